/*
 * Tests of the game's App: save variables (defaults created on a first load, kinds kept on
 * write-back, the password sealed with a per-user key file, no save before a load), the entity
 * tree built by the first frame, cache paths, font choice by screen size, gem index, version and
 * exit request, command-line options, and the click trigger for buttons. GameAppScope provides a
 * fresh app and folder; Restart gives a new app reading the same folder with a given key file, and
 * SetClock moves the clock that frames read.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sys/stat.h>

#include "source/App.h"
#include "source/CommandLine.h"
#include "tests/game/GameTestSupport.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/audio/SdlAudioManager.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/VariantDB.h"
#include "vantor/gui/Button2DComponent.h"
#include "vantor/gui/FocusComponents.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/platform/PlatformBackend.h"
#include "vantor/platform/ScreenScaling.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"

namespace
{
// Records what the app hands to the audio manager.
class RecordingAudio : public AudioManager
{
public:
    // Every call is appended, so a test sees both how often and with what value the app called;
    // the tests expect exactly one call each.
    void EnableSounds(bool on) override { soundsOn.push_back(on); }
    void SetMusicVolume(float volume) override { musicVolumes.push_back(volume); }
    std::vector<bool> soundsOn;
    std::vector<float> musicVolumes;
};

// True only when stat succeeds and the path is a directory; a missing path gives false.
bool IsDirectory(const std::string& path)
{
    struct stat st
    {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

TEST(GameApp, FirstRunCreatesTheDefaultsAndWritesThemBack)
{
    GameAppScope scope;
    App* app = scope.app();
    // With no save.dat yet, loading creates the defaults: graphic_detail and music_vol as floats
    // at 1, soundDisabled as uint32 0.
    app->LoadSaveVariables();

    EXPECT_EQ(app->GetSaveVar("graphic_detail")->GetKind(), Variant::Kind::Float);
    EXPECT_FLOAT_EQ(app->GetSaveVar("graphic_detail")->GetFloat(), 1.0f);
    EXPECT_FLOAT_EQ(app->GetGraphicDetail(), 1.0f);
    EXPECT_EQ(app->GetSaveVar("music_vol")->GetKind(), Variant::Kind::Float);
    EXPECT_FLOAT_EQ(app->GetSaveVar("music_vol")->GetFloat(), 1.0f);
    EXPECT_EQ(app->GetSaveVar("soundDisabled")->GetKind(), Variant::Kind::Uint32);
    EXPECT_EQ(app->GetSaveVar("soundDisabled")->GetUint32(), 0u);

    RecordingAudio audio;
    // soundDisabled 0 becomes EnableSounds(true) and music_vol 1 becomes the music volume.
    app->ApplyAudioSettings(audio);
    EXPECT_EQ(audio.soundsOn, std::vector<bool>{true});
    EXPECT_EQ(audio.musicVolumes, std::vector<float>{1.0f});

    ASSERT_TRUE(app->SaveSaveVariables());
    // The restarted app reads back what was written; the test checks the kinds, so a float must
    // not come back as another type.
    App* next = scope.Restart(scope.dir() + "key/save.key");
    next->LoadSaveVariables();
    EXPECT_EQ(next->GetSaveVar("graphic_detail")->GetKind(), Variant::Kind::Float);
    EXPECT_EQ(next->GetSaveVar("music_vol")->GetKind(), Variant::Kind::Float);
    EXPECT_EQ(next->GetSaveVar("soundDisabled")->GetKind(), Variant::Kind::Uint32);
}

TEST(GameApp, SavedSettingsReachTheAudioManager)
{
    GameAppScope scope;
    {
        VariantDB stored;
        // Written with a plain VariantDB under the relative name the app loads, before the app has
        // read anything.
        stored.GetOrCreateVariable("soundDisabled")->Assign(uint32_t(1));
        stored.GetOrCreateVariable("music_vol")->Assign(0.25f);
        stored.GetOrCreateVariable("graphic_detail")->Assign(0.3f);
        ASSERT_TRUE(stored.Save("save.dat"));
    }
    App* app = scope.app();
    app->LoadSaveVariables();
    RecordingAudio audio;
    app->ApplyAudioSettings(audio);
    // soundDisabled 1 becomes EnableSounds(false), while the 0.25 music volume and the 0.3 graphic
    // detail pass through unchanged.
    EXPECT_EQ(audio.soundsOn, std::vector<bool>{false});
    EXPECT_EQ(audio.musicVolumes, std::vector<float>{0.25f});
    EXPECT_FLOAT_EQ(app->GetGraphicDetail(), 0.3f);
}

TEST(GameApp, PasswordIsSealedInTheFileAndOnlyThisUserOpensIt)
{
    GameAppScope scope;
    App* app = scope.app();
    app->LoadSaveVariables();
    app->GetSaveVar("krellid_password")->Assign(std::string("Tr0ub4dor&3"));
    app->GetSaveVar("krellid_name")->Assign(std::string("player1"));
    app->GetSaveVar("name")->Assign(std::string("Quill"));
    ASSERT_TRUE(app->SaveSaveVariables());

    // The raw file must not hold the password text, yet it holds the variable's name and a "v1:"
    // marker, and other strings stay readable.
    const std::string bytes = ReadFileText(scope.dir() + "save.dat");
    EXPECT_EQ(bytes.find("Tr0ub4dor&3"), std::string::npos);
    EXPECT_NE(bytes.find("krellid_password"), std::string::npos);
    EXPECT_NE(bytes.find("v1:"), std::string::npos);
    EXPECT_NE(bytes.find("player1"), std::string::npos);

    // The next run of the same user reads it back.
    App* sameUser = scope.Restart(scope.dir() + "key/save.key");
    sameUser->LoadSaveVariables();
    EXPECT_EQ(sameUser->GetSaveVar("krellid_password")->GetString(), "Tr0ub4dor&3");

    // Another user (another key file) gets the empty text and every other variable.
    App* otherUser = scope.Restart(scope.dir() + "otherkey/save.key");
    otherUser->LoadSaveVariables();
    EXPECT_EQ(otherUser->GetSaveVar("krellid_password")->GetKind(), Variant::Kind::String);
    EXPECT_EQ(otherUser->GetSaveVar("krellid_password")->GetString(), "");
    EXPECT_EQ(otherUser->GetSaveVar("krellid_name")->GetString(), "player1");
    EXPECT_EQ(otherUser->GetSaveVar("name")->GetString(), "Quill");
    EXPECT_FLOAT_EQ(otherUser->GetSaveVar("music_vol")->GetFloat(), 1.0f);
}

// The password variable is created empty by the logon menu, or only looked at; either way saving leaves it out,
// and the log does not name it.
TEST(GameApp, AnUnsetPasswordIsNotNamedInTheLog)
{
    // Covers a password variable only looked up and one assigned empty text.
    for (bool emptyText : {false, true})
    {
        SCOPED_TRACE(emptyText ? "empty text" : "never set");
        GameAppScope scope;
        App* app = scope.app();
        app->LoadSaveVariables();
        Variant* password = app->GetSaveVar("krellid_password");
        if (emptyText)
            password->Assign(std::string());
        app->GetSaveVar("krellid_name")->Assign(std::string());
        LogCapture log;
        ASSERT_TRUE(app->SaveSaveVariables());
        // Neither case names the password in the log or in the file, while the empty krellid_name
        // gets the never-set warning.
        EXPECT_FALSE(log.Contains("krellid_password"));
        EXPECT_TRUE(
            log.HasLine("Warning: Not going to save variant krellid_name because it was never actually set a value"));
        EXPECT_EQ(ReadFileText(scope.dir() + "save.dat").find("krellid_password"), std::string::npos);
    }
}

TEST(GameApp, NothingIsSavedBeforeTheSaveFileWasLoaded)
{
    GameAppScope scope;
    {
        // A save.dat exists but was never loaded, so SaveSaveVariables must fail and leave its
        // bytes untouched.
        std::ofstream out(scope.dir() + "save.dat", std::ios::binary);
        out << "player's settings";
    }
    EXPECT_FALSE(scope.app()->SaveSaveVariables());
    EXPECT_EQ(ReadFileText(scope.dir() + "save.dat"), "player's settings");
}

TEST(GameApp, FirstFrameBuildsTheEntityRootsOnce)
{
    GameAppScope scope;
    App* app = scope.app();
    // Two frames, yet the root has exactly three children and GUI two, so the second frame builds
    // nothing again.
    app->UpdateFrame();
    app->UpdateFrame();

    Entity* root = app->GetEntityRoot();
    std::vector<std::string> names;
    for (Entity* child : root->GetChildren())
        names.push_back(child->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"GameLogic", "InputMenu", "GUI"}));
    Entity* gui = root->FindEntityByName("GUI");
    ASSERT_NE(gui, nullptr);
    // The title screen is built once, under "GUI".
    ASSERT_EQ(gui->GetChildren().size(), 2u);
    EXPECT_EQ(gui->GetChildren()[0]->GetName(), "WorldSpecificGUI");
    EXPECT_EQ(gui->GetChildren()[1]->GetName(), "MainMenu");
    EXPECT_NE(root->FindComponentByName("FocusUpdate"), nullptr);
    EXPECT_NE(root->FindComponentByName("FocusRender"), nullptr);
    EXPECT_NE(root->FindComponentByName("FocusInput"), nullptr);
    EXPECT_TRUE(app->GetSnapToPixels());
    // The first frame also creates the cache folder, and GetCachePath returns the relative
    // "cache/" path.
    EXPECT_TRUE(IsDirectory(scope.dir() + "cache"));
    EXPECT_EQ(app->GetCachePath("items.dat"), "cache/items.dat");
}

TEST(GameApp, CachedCopyWinsOverTheProgramDirectory)
{
    GameAppScope scope;
    App* app = scope.app();
    app->UpdateFrame();
    // With no cached copy the path resolves under the program folder; once the file exists under
    // cache/game the relative cache path wins. mkdir relies on cache having been made by the first
    // frame.
    EXPECT_EQ(app->GetCachedOrBasePath("game/tileset_1.qvtex"), scope.dir() + "game/tileset_1.qvtex");

    mkdir((scope.dir() + "cache/game").c_str(), 0755);
    std::ofstream(scope.dir() + "cache/game/tileset_1.qvtex") << "x";
    EXPECT_EQ(app->GetCachedOrBasePath("game/tileset_1.qvtex"), "cache/game/tileset_1.qvtex");
}

TEST(GameApp, FontFilesFollowTheScreenSize)
{
    // 480x320 gives the base font files and 1024x768 the x2 ones; ResetScreenState undoes the size
    // for later tests.
    SetScreenSizeAndOrientation(480, 320, 3);
    EXPECT_EQ(GetFontFileName(0), "interface/font_century_gothic.qvfont");
    EXPECT_EQ(GetFontFileName(1), "interface/font_century_gothic_big.qvfont");
    SetScreenSizeAndOrientation(1024, 768, 3);
    EXPECT_EQ(GetFontFileName(0), "interface/font_century_gothicx2.qvfont");
    EXPECT_EQ(GetFontFileName(1), "interface/font_century_gothic_bigx2.qvfont");
    ResetScreenState();
}

TEST(GameApp, GemIndexByAmount)
{
    GameAppScope scope;
    // Amounts 1, 5, 10, 50 and 100 map to 0 through 4; any other amount, such as 7 or 0, gives 0.
    const std::pair<int32_t, int32_t> table[] = {{1, 0}, {5, 1}, {10, 2}, {50, 3}, {100, 4}, {7, 0}, {0, 0}};
    for (const auto& row : table)
        EXPECT_EQ(GetGemIndex(row.first), row.second) << row.first;
}

TEST(GameApp, VersionAndExitRequest)
{
    GameAppScope scope;
    App* app = scope.app();
    EXPECT_FLOAT_EQ(app->GetVersion(), 0.01f);
    EXPECT_EQ(app->GetVersionString(), "V0.01");
    // RequestExit does not end the program here; it queues exactly one ExitProgram platform
    // message.
    app->RequestExit(nullptr);
    ASSERT_EQ(app->GetPlatformMessages().size(), 1u);
    EXPECT_EQ(app->GetPlatformMessages().front().type, PlatformRequestType::ExitProgram);
}

// --- command line ---

struct CommandLineCase
{
    // One token and what parsing it alone must leave: scripted-run flag, server override, device
    // id override, talk test and the window move logged by the backend.
    const char* token;
    bool scripted;
    const char* server;
    int32_t deviceId;
    bool talkTest;
    const char* windowMove;  // the backend call, or "" for none
};

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase>
{};

TEST_P(CommandLineTable, OptionHasItsEffectOnly)
{
    const CommandLineCase& c = GetParam();
    FakeBackend backend;
    {
        GameAppScope scope(&backend);
        App* app = scope.app();
        app->AddCommandLineArg(c.token);
        ParseCommandLine();
        EXPECT_EQ(app->GetScriptedRun(), c.scripted);
        EXPECT_EQ(app->GetServerOverride(), c.server);
        EXPECT_EQ(app->GetDeviceIdOverride(), c.deviceId);
        EXPECT_EQ(app->GetTalkTest(), c.talkTest);
        EXPECT_EQ(backend.LogWith({"SetWindowPosition"}),
                  c.windowMove[0] ? std::vector<std::string>{c.windowMove} : std::vector<std::string>{});
        // None of these tokens may leave a pending system message, unlike die with a positive
        // count.
        EXPECT_EQ(MessageManagerInstance()->GetPendingCount(TimingSystem::System), 0u);
    }
    // Clears the platform backend before backend, passed to the scope, is destroyed at the end of
    // the test.
    InstallPlatformBackend(nullptr);
}

// A missing or unreadable setpos coordinate becomes 0; die with zero, a negative or a non-number
// posts nothing; sethash needs a number; option names are case-sensitive, so "Server=" does
// nothing; unknown and empty tokens have no effect.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTable,
    ::testing::Values(
        CommandLineCase{"setpos=10,20", true, "", 0, false, "SetWindowPosition 10,20"},
        CommandLineCase{"setpos=10", true, "", 0, false, "SetWindowPosition 10,0"},
        CommandLineCase{"setpos=-5,x", true, "", 0, false, "SetWindowPosition -5,0"},
        CommandLineCase{"die=0", false, "", 0, false, ""}, CommandLineCase{"die=abc", false, "", 0, false, ""},
        CommandLineCase{"die=-3", false, "", 0, false, ""}, CommandLineCase{"sethash=123", false, "", 123, false, ""},
        CommandLineCase{"sethash=x", false, "", 0, false, ""}, CommandLineCase{"automated", true, "", 0, false, ""},
        CommandLineCase{"server=10.0.0.2", false, "10.0.0.2", 0, false, ""},
        CommandLineCase{"talktest", false, "", 0, true, ""}, CommandLineCase{"Server=1.2.3.4", false, "", 0, false, ""},
        CommandLineCase{"foo", false, "", 0, false, ""}, CommandLineCase{"", false, "", 0, false, ""}),
    // The token with every character that may not stand in a test name as "_" ("setpos=10,20": setpos_10_20).
    [](const ::testing::TestParamInfo<CommandLineCase>& info) {
        // "setpos=-5,x" becomes "setpos__5_x"; an empty token becomes "Empty".
        std::string name = info.param.token;
        for (char& c : name)
        {
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name.empty() ? std::string("Empty") : name;
    });

TEST(GameCommandLine, DieClosesThroughTheExitRequestAfterItsSeconds)
{
    GameAppScope scope;
    App* app = scope.app();
    app->AddCommandLineArg("die=5");
    app->UpdateFrame();  // starts the clocks at 1000 ms
    // The first frame posts messages of its own (the title screen's); the option adds one.
    const size_t pending = MessageManagerInstance()->GetPendingCount(TimingSystem::System);
    ParseCommandLine();
    // The die option adds exactly one pending system message.
    EXPECT_EQ(MessageManagerInstance()->GetPendingCount(TimingSystem::System), pending + 1);

    // At 4999 ms past the start no exit is requested; at 5000 ms exactly one is, so die=5 waits 5
    // * 1000 ms from the first frame's 1000 ms.
    GameAppScope::SetClock(1000.0 + 4999.0);
    app->UpdateFrame();
    EXPECT_TRUE(app->GetPlatformMessages().empty());
    GameAppScope::SetClock(1000.0 + 5000.0);
    app->UpdateFrame();
    ASSERT_EQ(app->GetPlatformMessages().size(), 1u);
    EXPECT_EQ(app->GetPlatformMessages().front().type, PlatformRequestType::ExitProgram);
}

TEST(GameCommandLine, DieDelayDoesNotOverflow)
{
    // Seconds times 1000, with 0 for zero and negatives; 2147484 gives 2147484000, above INT32_MAX
    // but within 32 unsigned bits, and 2147483647 stops at 4294967295 instead of wrapping.
    EXPECT_EQ(DieDelayMs(0), 0u);
    EXPECT_EQ(DieDelayMs(-1), 0u);
    EXPECT_EQ(DieDelayMs(5), 5000u);
    EXPECT_EQ(DieDelayMs(2147483), 2147483000u);
    EXPECT_EQ(DieDelayMs(2147484), 2147484000u);
    EXPECT_EQ(DieDelayMs(2147483647), 4294967295u);
}

TEST(GameCommandLine, NoSoundReleasesTheAudioDevice)
{
    GameAppScope scope;
    auto* audio = static_cast<SdlAudioManager*>(AudioManagerInstance());
    // The device is opened first, so the test can see nosound close it.
    ASSERT_TRUE(audio->Init());
    ASSERT_TRUE(audio->HasDevice());
    scope.app()->AddCommandLineArg("nosound");
    ParseCommandLine();
    EXPECT_FALSE(audio->HasDevice());
    // Nor is it looked for after the first frame.
    EXPECT_EQ(scope.app()->GetAudioStart(), BaseApp::AudioStart::Off);
}

TEST(GameCommandLine, ServiceAddress)
{
    struct Row
    {
        const char* value;
        bool ok;
        const char* host;
        uint16_t port;
    };
    // A value without a port gets 80; the port must be digits from 1 to 65535, and an empty host,
    // an empty port or an empty value fails.
    const Row rows[] = {{"example.net", true, "example.net", 80},
                        {"127.0.0.1:8080", true, "127.0.0.1", 8080},
                        {"host:0", false, "", 0},
                        {"host:65536", false, "", 0},
                        {":80", false, "", 0},
                        {"host:", false, "", 0},
                        {"host:8a", false, "", 0},
                        {"", false, "", 0}};
    for (const Row& row : rows)
    {
        std::string host;
        uint16_t port = 0;
        EXPECT_EQ(ParseServiceAddress(row.value, host, port), row.ok) << row.value;
        if (row.ok)
        {
            EXPECT_EQ(host, row.host);
            EXPECT_EQ(port, row.port);
        }
    }

    GameAppScope scope;
    App* app = scope.app();
    EXPECT_EQ(app->GetServiceHost(), "127.0.0.1");
    EXPECT_EQ(app->GetServicePort(), 80);
    app->AddCommandLineArg("service=svc.local:8081");
    ParseCommandLine();
    EXPECT_EQ(app->GetServiceHost(), "svc.local");
    EXPECT_EQ(app->GetServicePort(), 8081);
}

// Buttons made after the game has started click on release, not on press.
TEST(GameApp, ButtonsClickOnRelease)
{
    GameAppScope scope;
    App* app = scope.app();
    // Starts at OnPress, so a click on press would show that Initialize did not choose release.
    SetDefaultClickTrigger(static_cast<uint32_t>(Button2DComponent::ClickTrigger::OnPress));
    app->Initialize();  // no fonts here: it stops early, after choosing the click trigger
    Entity* root = app->GetEntityRoot();
    EnsureEntityFocus(root, false, 0, 0);
    Entity* e = root->AddChild(new Entity("button"));
    e->GetVar("pos2d")->Assign(Vector2(100, 100));
    e->GetVar("size2d")->Assign(Vector2(100, 40));
    e->AttachComponent(new TouchHandlerComponent());
    auto* button = new Button2DComponent();
    e->AttachComponent(button);
    EXPECT_EQ(button->GetVar("buttonStyle")->GetUint32(), 0u);
    int selected = 0;
    e->GetFunction("OnButtonSelected")->Connect([&selected](VariantList*) { selected++; });
    // The touches are posted on system timing and the game timer is paused; each touch gets two
    // frames with SetClock between them, selected stays 0 after the press and becomes 1 only after
    // the release.
    app->GetGameTimer().SetPaused(true);
    MessageManagerInstance()->PostGUIWithParm(MessageType::TouchStart, 150, 120, 0, 0, TimingSystem::System);
    app->UpdateFrame();
    GameAppScope::SetClock(1010);
    app->UpdateFrame();
    EXPECT_EQ(selected, 0);
    MessageManagerInstance()->PostGUIWithParm(MessageType::TouchEnd, 150, 120, 0, 0, TimingSystem::System);
    app->UpdateFrame();
    GameAppScope::SetClock(1020);
    app->UpdateFrame();
    EXPECT_EQ(selected, 1);
}
