// Every screen driven as a player drives it: the program's own start-up and main loop on the fake backend (with a
// hidden GL window for its drawing), mouse and key events queued on the backend, the controls clicked at the middle
// of where they are drawn, and this test's servers answering the road into a world. One table: screen x control
// x window size (the window resized before the screen opens, or between two frames while it shows).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "source/App.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Component/GameWorld.h"
#include "source/Server/World.h"
#include "source/gui/ConsoleWindow.h"
#include "source/gui/GemCounter.h"
#include "source/gui/MenuBlocks.h"
#include "source/net/ENetClient.h"
#include "source/net/NetMessage.h"
#include "source/net/UpdatePacket.h"
#include "source/render/WorldCamera.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/PlayerInput.h"
#include "tests/game/ScriptedRoad.h"
#include "tests/game/endtoend/ProgramFolder.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FileText.h"
#include "tests/support/GLWindow.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestTime.h"
#include "tests/support/server/AddressServiceReplies.h"
#include "tests/support/server/DriveLoop.h"
#include "tests/support/server/ManualClock.h"
#include "tests/support/server/TestItems.h"
#include "tests/support/server/TestServers.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "tools/localserver/LocalDialogs.h"
#include "vantor/core/Console.h"
#include "vantor/core/Entity.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// The server's dialog: a field, a box, a button, a player picker, hidden data, Cancel and OK.
const char* const kShopDialog = "add_label|big|Shop|left\n"
                                "add_text_input|amount|Amount:||3\n"
                                "add_checkbox|gift|Gift wrap|0\n"
                                "add_button|buy|Buy now|x\n"
                                "add_player_picker|target|Give to...\n"
                                "embed_data|tilex|5\n"
                                "end_dialog|shop|Cancel|OK\n";
// What OK sends with nothing changed.
const char* const kShopReply = "action|dialog_return\ndialog_name|shop\ntilex|5|\namount|\ngift|0\n";

struct WindowSize
{
    const char* name;
    int32_t width;
    int32_t height;
    // The window had this size when the screen opened, and takes the other between two frames while it shows.
    int32_t openedWidth;
    int32_t openedHeight;
};

const WindowSize kSizes[] = {
    {"At800x600", 800, 600, 800, 600},
    {"At1024x768", 1024, 768, 1024, 768},
    {"At1280x1024", 1280, 1024, 1280, 1024},
    {"Resized1280x1024To800x600", 800, 600, 1280, 1024},
};

enum class Screen
{
    Title,
    Logon,
    WorldSelect,
    TitleOptions,
    About,
    PopUp,
    World,
    PauseMenu,
    WorldOptions,
    Dialog,
    DialogOverWorldSelect,
    PlayerPicker,
};

class ScreenRoadTest;
using Step = std::function<void(ScreenRoadTest&)>;

struct InputCase
{
    const char* name;
    Screen screen;
    Step act;    // the player's input
    Step check;  // what the program shows or sends then
};

// The program started on the fake backend, this test's servers answering, the title screen up.
class ScreenRoadTest : public ::testing::Test
{
public:
    // --- The road and the screens ---

    // One frame of the program: its main-loop iteration, then the servers and their answers.
    void Frame()
    {
        Step();
        m_servers.Pump();
    }
    // The main loop's iteration; the HTTP client's clock follows the backend's, then the server answers.
    void Step()
    {
        m_running = m_running && RunIteration();
        m_clock.Set(m_backend->nowMs);
        m_road.Answer();
    }
    // Frames until done, bounded in frames and in real time.
    ::testing::AssertionResult RunUntil(const std::string& what, const std::function<bool()>& done)
    {
        DriveLimits limits;
        limits.advanceMs = 0;  // the program's clock is the backend's, which each frame moves
        return DriveUntil(
            what, m_servers, m_clock, [this] { Step(); }, done, limits);
    }
    // Frames for about ms of the program's time (a frame is a sixtieth of a second).
    void Wait(int ms) { m_input->Frames(ms * 60 / 1000 + 1); }

    Entity* Root() { return AppInstance()->GetEntityRoot(); }
    Entity* Find(const std::string& name) { return Root()->FindEntityByName(name); }
    Entity* In(const std::string& screen, const std::string& name)
    {
        Entity* s = Find(screen);
        return s ? s->FindEntityByName(name) : nullptr;
    }
    PlayerInput& Input() { return *m_input; }
    bool Click(Entity* control, const std::string& what)
    {
        const ::testing::AssertionResult clicked = m_input->Click(control, what);
        EXPECT_TRUE(clicked);
        return clicked;
    }
    bool ClickIn(const std::string& screen, const std::string& name) { return Click(In(screen, name), name); }
    bool Running() { return m_running && m_backend->closeRequests == 0; }
    std::vector<std::string> Texts(uint32_t kind)
    {
        std::vector<std::string> out;
        for (const ReceivedGamePacket& p : m_servers.Game().ReceivedOfKind(kind))
            out.push_back(p.Text());
        return out;
    }
    int CountStarting(uint32_t kind, const std::string& start)
    {
        int n = 0;
        for (const std::string& t : Texts(kind))
            n += t.rfind(start, 0) == 0 ? 1 : 0;
        return n;
    }
    bool ServerHas(uint32_t kind, const std::string& text)
    {
        for (const std::string& t : Texts(kind))
            if (t == text)
                return true;
        return false;
    }
    // Sends a marker and runs until it arrives: what the client sent before is at the server then.
    void Settle()
    {
        const std::string marker = "test|marker|" + std::to_string(++m_markers) + "\n";
        SendTextPacket(NetMessageKind::ActionText, marker, ENetClientInstance()->GetPeer());
        EXPECT_TRUE(RunUntil("the marker", [&] { return ServerHas(kServerActionText, marker); }));
    }
    Entity* DialogContent()
    {
        Entity* dialog = Find("GenericDialog");
        return dialog ? dialog->FindEntityByName("scroll_child") : nullptr;
    }
    bool DialogClick(const std::string& name)
    {
        Entity* content = DialogContent();
        return Click(content ? content->FindEntityByName(name) : nullptr, name);
    }
    void OpenDialog(const char* description = kShopDialog)
    {
        ASSERT_TRUE(m_servers.Game().SendRemoteCall(RemoteCall("OnDialogRequest").String(1, description)));
        ASSERT_TRUE(RunUntil("the dialog", [&] { return Find("GenericDialog") != nullptr; }));
        Wait(1200);  // it bounces open
    }

    // Opens the screen by the player's road to it, at the size the window has then.
    void Open(Screen screen)
    {
        switch (screen)
        {
        case Screen::Title:
            return;
        case Screen::Logon:
            ASSERT_TRUE(ClickIn("MainMenu", "Online"));
            Wait(700);
            return;
        case Screen::TitleOptions:
            ASSERT_TRUE(ClickIn("MainMenu", "Options"));
            Wait(700);
            return;
        case Screen::About:
            ASSERT_TRUE(ClickIn("MainMenu", "About"));
            Wait(700);
            return;
        case Screen::PopUp:
            Open(Screen::About);
            ASSERT_TRUE(ClickIn("AboutMenu", "about_game"));
            Wait(800);
            return;
        case Screen::WorldSelect:
            Open(Screen::Logon);
            ASSERT_TRUE(ClickIn("OnlineMenu", "Start"));
            ASSERT_TRUE(RunUntil("the world select screen", [&] { return Find("WorldSelectMenu") != nullptr; }));
            Wait(1800);  // slid in, floaters faded in
            return;
        case Screen::World:
            Open(Screen::WorldSelect);
            ASSERT_TRUE(ClickIn("WorldSelectMenu", "Start"));
            ASSERT_TRUE(RunUntil("the world and the avatar", [&] {
                GameLogicComponent* logic = GameLogicInstance();
                return logic && logic->GetLocalAvatar() && Find("MENU") && !Find("WorldSelectDeleting");
            }));
            Wait(1300);  // the HUD faded in
            return;
        case Screen::PauseMenu:
            Open(Screen::World);
            ASSERT_TRUE(Click(Find("MENU"), "MENU"));
            Wait(600);
            return;
        case Screen::WorldOptions:
            Open(Screen::PauseMenu);
            ASSERT_TRUE(ClickIn("PauseMenu", "Options"));
            Wait(700);
            return;
        case Screen::Dialog:
            Open(Screen::World);
            OpenDialog();
            return;
        case Screen::DialogOverWorldSelect:
            Open(Screen::WorldSelect);
            OpenDialog();
            return;
        case Screen::PlayerPicker:
            Open(Screen::Dialog);
            ASSERT_TRUE(DialogClick("player_picker_target"));
            Wait(700);
            return;
        }
    }

    // The window first at its opened size, the screen opened by the player's road, beforeResize run, and the
    // window then given its size between two frames.
    void OpenAndResize(Screen screen, const WindowSize& size, const std::function<void()>& beforeResize = {})
    {
        if (size.openedWidth != 1024 || size.openedHeight != 768)
            m_input->Resize(size.openedWidth, size.openedHeight);
        Open(screen);
        ASSERT_FALSE(HasFatalFailure());
        if (beforeResize)
            beforeResize();
        ASSERT_FALSE(HasFatalFailure());
        if (size.width != size.openedWidth || size.height != size.openedHeight)
            m_input->Resize(size.width, size.height);
        ASSERT_EQ(GetScreenWidth(), size.width);
        ASSERT_EQ(GetScreenHeight(), size.height);
    }

    void SetUp() override
    {
        PauseLeakChecks(true);
        std::string error;
        ASSERT_TRUE(m_gl.Open("screen input", 160, 120, &error)) << error;
        ASSERT_TRUE(m_servers.IsReady());
        m_scope = std::make_unique<GameAppScope>();
        // The program's data, and the item sheet in its cache as an earlier run left it.
        ASSERT_TRUE(LinkProgramFolders(m_scope->dir()));
        mkdir((m_scope->dir() + "cache").c_str(), 0755);
        mkdir((m_scope->dir() + "cache/game").c_str(), 0755);
        ASSERT_TRUE(WriteFileText(
            m_scope->dir() + "cache/game/tiles_page1.qvtex",
            ReadFileText(std::string(VANTOR_TOOLS_DIR) + "/localserver_content/game/tiles_page1.qvtex")));
        // The backend's clock drives the program from here on.
        m_backend = std::make_unique<FakeBackend>();
        m_backend->nowMs = 1000;
        ResetPlatformState();
        ResetScreenState();
        ResetOrtho2DState();
        m_input = std::make_unique<PlayerInput>(*m_backend, [this] { Frame(); });
        m_servers.AddressService().AddReply(
            AddressServiceReply(AddressServiceBody(m_servers.GetAddress(), uint32_t(m_servers.Game().GetPort()))));
        ASSERT_TRUE(StartUp("service=" + m_servers.ServiceOption()));
        Wait(1600);  // the title screen's buttons came in
    }

    void TearDown() override
    {
        if (AppInstance())
            ShutDown();
        m_input.reset();
        m_scope.reset();
        m_backend.reset();
        ResetOrtho2DState();
        ResetScreenState();
        ResetPlatformState();
        m_gl.Close();
        PauseLeakChecks(false);
    }

    TestGLWindow m_gl;
    std::unique_ptr<GameAppScope> m_scope;
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<PlayerInput> m_input;
    TestServers m_servers;
    ScriptedRoad m_road{m_servers};
    ManualClock m_clock{1000.0};
    LogCapture m_log;
    bool m_running = true;
    int m_markers = 0;
};

// --- Checks ---

Step Shows(const std::string& screen)
{
    return [screen](ScreenRoadTest& t) {
        EXPECT_NE(t.Find(screen), nullptr) << screen;
        EXPECT_TRUE(t.Running());
    };
}
Step Gone(const std::string& screen, const std::string& stays)
{
    return [screen, stays](ScreenRoadTest& t) {
        t.Wait(600);
        EXPECT_EQ(t.Find(screen), nullptr) << screen;
        EXPECT_NE(t.Find(stays), nullptr) << stays;
        EXPECT_TRUE(t.Running());
    };
}
Step Sent(uint32_t kind, const std::string& text)
{
    return [kind, text](ScreenRoadTest& t) {
        t.Settle();
        EXPECT_TRUE(t.ServerHas(kind, text)) << text;
        EXPECT_TRUE(t.Running());
    };
}
Step Saved(const std::string& key, uint32_t value)
{
    return [key, value](ScreenRoadTest& t) {
        EXPECT_EQ(AppInstance()->GetSaveVar(key)->GetUint32(), value) << key;
        EXPECT_TRUE(t.Running());
    };
}
Step Exits()
{
    return [](ScreenRoadTest& t) {
        t.Wait(100);
        EXPECT_FALSE(t.Running());
    };
}

// --- Inputs ---

Step ClickOn(const std::string& screen, const std::string& name)
{
    return [screen, name](ScreenRoadTest& t) { t.ClickIn(screen, name); };
}
Step ClickDialog(const std::string& name)
{
    return [name](ScreenRoadTest& t) { t.DialogClick(name); };
}
Step Escape()
{
    return [](ScreenRoadTest& t) { t.Input().Escape(); };
}

// --- The title screen sliding back in after Back on the options ---

// Frames until the program's clock reads at least ms.
void RunToMs(ScreenRoadTest& t, double ms)
{
    while (t.m_backend->nowMs < ms)
        t.Input().Frames(1);
}
// The middle of the part of the title button's box drawn inside the window; (-1, -1) when none of it is.
Vector2 TitleButtonDrawn(ScreenRoadTest& t, const std::string& name)
{
    Entity* box = t.In("MainMenu", "BGRect" + name);
    if (!box)
        return Vector2(-1, -1);
    const Rect drawn = PlayerInput::DrawnRect(box);
    const float left = std::max(drawn.left, 0.0f);
    const float right = std::min(drawn.right, GetScreenWidthF());
    if (right - left < 2.0f)
        return Vector2(-1, -1);
    return Vector2(0.5f * (left + right), 0.5f * (drawn.top + drawn.bottom));
}
// A player's click: the button pressed at the point, held a tenth of a second, released there.
void HoldClickAt(ScreenRoadTest& t, const Vector2& at)
{
    t.m_backend->events.push_back(FakeBackend::Mouse(PlatformEventKind::MouseMove, at.x, at.y));
    t.m_backend->events.push_back(FakeBackend::Mouse(PlatformEventKind::ButtonDown, at.x, at.y));
    t.Wait(100);
    t.m_backend->events.push_back(FakeBackend::Mouse(PlatformEventKind::MouseMove, at.x, at.y));
    t.m_backend->events.push_back(FakeBackend::Mouse(PlatformEventKind::ButtonUp, at.x, at.y));
    t.Wait(50);
}
// The window takes the other of two sizes between two frames.
void ResizeToTheOther(ScreenRoadTest& t)
{
    t.Input().Resize(GetScreenWidth() == 800 ? 1024 : 800, GetScreenWidth() == 800 ? 768 : 600);
}
// The button clicked, the window given the other size at once when resized, then frames until ms after the click.
bool ClickAndRunFor(ScreenRoadTest& t, const std::string& screen, const std::string& name, int ms, bool resized)
{
    const double clicked = t.m_backend->nowMs;
    if (!t.ClickIn(screen, name))
        return false;
    if (resized)
        ResizeToTheOther(t);
    RunToMs(t, clicked + ms);
    return true;
}
// A leaving menu's control clicked at its middle, which must still be in the window.
void ClickLeaving(ScreenRoadTest& t, Entity* control, const std::string& name, int ms)
{
    ASSERT_NE(control, nullptr) << "the leaving menu's " << name;
    const Vector2 at = PlayerInput::Middle(control);
    ASSERT_TRUE(at.x >= 0 && at.x < GetScreenWidthF()) << name << " is not drawn " << ms << " ms after";
    t.m_log.Clear();
    HoldClickAt(t, at);
}
// Back on the options, then ms after it the button clicked where it is drawn; with resized, the window takes
// another size between two frames as the title starts to slide in (it lays itself out anew).
InputCase TitleSlideInRow(const char* row, const std::string& name, int ms, const std::string& opens,
                          bool resized = false)
{
    return {row, Screen::TitleOptions,
            [name, ms, resized](ScreenRoadTest& t) {
                ASSERT_TRUE(ClickAndRunFor(t, "OptionsMenu", "Back", ms, resized));
                const Vector2 at = TitleButtonDrawn(t, name);
                ASSERT_GE(at.x, 0.0f) << name << " is not drawn " << ms << " ms after Back";
                t.m_log.Clear();
                HoldClickAt(t, at);
            },
            [name, opens](ScreenRoadTest& t) {
                EXPECT_TRUE(t.m_log.Contains("Clicked " + name + " entity")) << t.m_log.Output();
                t.Wait(600);
                Shows(opens)(t);
            }};
}
// Back on the options, then ms after it the leaving menu's control clicked where it is still drawn; with
// resized, the window takes another size between two frames as the menu starts to leave (it lays itself out anew).
InputCase LeavingOptionsRow(const char* row, const std::string& name, int ms, bool resized = false)
{
    return {row, Screen::TitleOptions,
            [name, ms, resized](ScreenRoadTest& t) {
                ASSERT_TRUE(ClickAndRunFor(t, "OptionsMenu", "Back", ms, resized));
                ClickLeaving(t, t.In(kLeavingMenuName, name), name, ms);
            },
            [name](ScreenRoadTest& t) {
                t.Wait(600);
                EXPECT_FALSE(t.m_log.Contains("Clicked " + name + " entity")) << t.m_log.Output();
                EXPECT_NE(AppInstance()->GetSaveVar("skinColor")->GetUint32(), 0x32394BFFu) << "the skin changed";
                EXPECT_EQ(AppInstance()->GetSaveVar("soundDisabled")->GetUint32(), 0u) << "the sound went off";
                EXPECT_EQ(t.Find("OptionsMenu"), nullptr);
                EXPECT_EQ(t.Find(kLeavingMenuName), nullptr);
                EXPECT_NE(t.Find("MainMenu"), nullptr);
                EXPECT_TRUE(t.Running());
            }};
}

// Play Online on the title, then ms after it the leaving title's button clicked where its box is still drawn
// (resized: the window takes another size as the title starts to leave): it presses nothing.
InputCase LeavingTitleRow(const char* row, const std::string& name, int ms, bool resized = false)
{
    return {row, Screen::Title,
            [name, ms, resized](ScreenRoadTest& t) {
                ASSERT_TRUE(ClickAndRunFor(t, "MainMenu", "Online", ms, resized));
                ClickLeaving(t, t.In(kLeavingMenuName, "BGRect" + name), name, ms);
            },
            [name](ScreenRoadTest& t) {
                t.Wait(600);
                EXPECT_FALSE(t.m_log.Contains("Clicked " + name + " entity")) << t.m_log.Output();
                EXPECT_EQ(t.Find("MainMenu"), nullptr);
                EXPECT_EQ(t.Find("AboutMenu"), nullptr);
                EXPECT_EQ(t.Find("OptionsMenu"), nullptr);
                EXPECT_NE(t.Find("OnlineMenu"), nullptr);
                EXPECT_TRUE(t.Running());
            }};
}
// How many entities of the name the screens hold.
int CountNamed(ScreenRoadTest& t, const std::string& name)
{
    int n = 0;
    std::function<void(Entity*)> walk = [&](Entity* e) {
        n += e->GetName() == name ? 1 : 0;
        for (Entity* child : e->GetChildren())
            walk(child);
    };
    walk(t.Root());
    return n;
}

const InputCase kCases[] = {
    // The title screen.
    {"TitlePlayOnline", Screen::Title, ClickOn("MainMenu", "Online"), Shows("OnlineMenu")},
    {"TitleOptions", Screen::Title, ClickOn("MainMenu", "Options"), Shows("OptionsMenu")},
    {"TitleAbout", Screen::Title, ClickOn("MainMenu", "About"), Shows("AboutMenu")},
    {"TitleEscape", Screen::Title, Escape(), Exits()},
    // A second Escape while the title slides out is the logon screen's: it goes back, the program runs on.
    {"TitleEscapeWhileItSlidesOut", Screen::Title,
     [](ScreenRoadTest& t) {
         t.ClickIn("MainMenu", "Online");
         t.Input().Escape();
     },
     Gone("OnlineMenu", "MainMenu")},

    // The logon screen.
    {"LogonConnect", Screen::Logon, ClickOn("OnlineMenu", "Start"),
     [](ScreenRoadTest& t) {
         EXPECT_TRUE(t.RunUntil("the logon text", [&] { return !t.Texts(kServerActionText).empty(); }));
     }},
    {"LogonBack", Screen::Logon, ClickOn("OnlineMenu", "Back"), Gone("OnlineMenu", "MainMenu")},
    {"LogonAccountBox", Screen::Logon, ClickOn("OnlineMenu", "check_krellid"),
     [](ScreenRoadTest& t) {
         EXPECT_TRUE(IsCheckboxChecked(t.In("OnlineMenu", "check_krellid")));
         EntityComponent* account = t.In("OnlineMenu", "krellid_name")->FindComponentByName("InputTextRender");
         EXPECT_EQ(account->GetVar("disabled")->GetUint32(), 0u);
     }},
    {"LogonNameField", Screen::Logon, ClickOn("OnlineMenu", "name_input_box"),
     [](ScreenRoadTest& t) { EXPECT_EQ(GetNativeInputFocusEntity(), t.In("OnlineMenu", "name_input_box")); }},
    {"LogonEscape", Screen::Logon, Escape(), Gone("OnlineMenu", "MainMenu")},

    // The world select screen.
    {"WorldSelectEnterWorld", Screen::WorldSelect, ClickOn("WorldSelectMenu", "Start"),
     [](ScreenRoadTest& t) {
         ASSERT_TRUE(t.RunUntil("the join", [&] { return !t.m_road.Joins().empty(); }));
         EXPECT_EQ(t.m_road.Joins()[0], "action|join_request\nname|START\n");
     }},
    {"WorldSelectBack", Screen::WorldSelect, ClickOn("WorldSelectMenu", "Back"), Gone("WorldSelectMenu", "OnlineMenu")},
    {"WorldSelectFloater", Screen::WorldSelect, ClickOn("WorldSelectMenu", "button|SANDBOX"),
     [](ScreenRoadTest& t) {
         EntityComponent* field = t.In("WorldSelectMenu", "name_input_box")->FindComponentByName("InputTextRender");
         EXPECT_EQ(field->GetVar("text")->GetString(), "SANDBOX");
     }},
    {"WorldSelectNameField", Screen::WorldSelect, ClickOn("WorldSelectMenu", "name_input_box"),
     [](ScreenRoadTest& t) { EXPECT_EQ(GetNativeInputFocusEntity(), t.In("WorldSelectMenu", "name_input_box")); }},
    {"WorldSelectEscape", Screen::WorldSelect, Escape(), Gone("WorldSelectMenu", "OnlineMenu")},

    // The options from the title screen.
    {"TitleOptionsBack", Screen::TitleOptions, ClickOn("OptionsMenu", "Back"), Gone("OptionsMenu", "MainMenu")},
    {"TitleOptionsSoundOff", Screen::TitleOptions, ClickOn("OptionsMenu", "sound_0"),
     Saved("soundDisabled", 1)},
    {"TitleOptionsSoundOn", Screen::TitleOptions,
     [](ScreenRoadTest& t) {
         t.ClickIn("OptionsMenu", "sound_0");
         t.Wait(300);
         t.ClickIn("OptionsMenu", "sound_1");
     },
     Saved("soundDisabled", 0)},
    {"TitleOptionsSwatch", Screen::TitleOptions, ClickOn("OptionsMenu", "5"),
     Saved("skinColor", 0x505C78FF)},
    {"TitleOptionsEscape", Screen::TitleOptions, Escape(), Gone("OptionsMenu", "MainMenu")},
    // Options again the first moment it is drawn while the title slides back in: the new menu, not the old, marks
    // the chosen skin, and its Back works.
    {"TitleOptionsReopenedAtOnce", Screen::TitleOptions,
     [](ScreenRoadTest& t) {
         t.ClickIn("OptionsMenu", "5");
         t.ClickIn("OptionsMenu", "Back");
         ASSERT_TRUE(t.RunUntil("Options drawn in the window", [&] { return TitleButtonDrawn(t, "Options").x > 0; }));
         HoldClickAt(t, TitleButtonDrawn(t, "Options"));
         t.Wait(600);
     },
     [](ScreenRoadTest& t) {
         EXPECT_NE(t.In("OptionsMenu", "SkinSelected"), nullptr);
         t.ClickIn("OptionsMenu", "Back");
         Gone("OptionsMenu", "MainMenu")(t);
     }},
    // Back on the options, then a title button clicked where it is drawn (the middle of the part of its box
    // inside the window) ms after Back, while the title and the button's box slide in and its text is still
    // fading in: the button takes the click.
    TitleSlideInRow("TitleOnline400msAfterBack", "Online", 400, "OnlineMenu"),
    TitleSlideInRow("TitleOnline500msAfterBack", "Online", 500, "OnlineMenu"),
    TitleSlideInRow("TitleOnline550msAfterBack", "Online", 550, "OnlineMenu"),
    TitleSlideInRow("TitleOptions650msAfterBack", "Options", 650, "OptionsMenu"),
    TitleSlideInRow("TitleOptions750msAfterBack", "Options", 750, "OptionsMenu"),
    TitleSlideInRow("TitleOptions850msAfterBack", "Options", 850, "OptionsMenu"),
    TitleSlideInRow("TitleAbout950msAfterBack", "About", 950, "AboutMenu"),
    TitleSlideInRow("TitleAbout1050msAfterBack", "About", 1050, "AboutMenu"),
    TitleSlideInRow("TitleAbout1150msAfterBack", "About", 1150, "AboutMenu"),
    // The options sliding out after Back: a click on what it still draws presses nothing of it.
    LeavingOptionsRow("LeavingOptionsSwatch120msAfterBack", "2", 120),
    LeavingOptionsRow("LeavingOptionsSwatch250msAfterBack", "2", 250),
    LeavingOptionsRow("LeavingOptionsSoundOff120msAfterBack", "sound_0", 120),
    LeavingOptionsRow("LeavingOptionsSoundOff250msAfterBack", "sound_0", 250),
    LeavingOptionsRow("LeavingOptionsResizedSwatch120msAfterBack", "2", 120, true),
    LeavingOptionsRow("LeavingOptionsResizedSoundOff120msAfterBack", "sound_0", 120, true),
    // A size change as the title starts to slide in: each button still takes a click where it is drawn.
    TitleSlideInRow("TitleOnlineResized500msAfterBack", "Online", 500, "OnlineMenu", true),
    TitleSlideInRow("TitleOptionsResized750msAfterBack", "Options", 750, "OptionsMenu", true),
    TitleSlideInRow("TitleAboutResized1050msAfterBack", "About", 1050, "AboutMenu", true),
    // The title sliding out after Play Online: a click on a box it still draws presses nothing of it.
    LeavingTitleRow("LeavingTitleAbout120msAfterOnline", "About", 120),
    LeavingTitleRow("LeavingTitleOptions250msAfterOnline", "Options", 250),
    LeavingTitleRow("LeavingTitleResizedAbout120msAfterOnline", "About", 120, true),
    // Back twice in quick succession: one title screen comes, and the second click presses nothing.
    {"TitleOptionsBackTwice", Screen::TitleOptions,
     [](ScreenRoadTest& t) {
         const Vector2 at = PlayerInput::Middle(t.In("OptionsMenu", "Back"));
         t.m_log.Clear();
         t.Input().ClickAt(at);
         t.Input().ClickAt(at);
     },
     [](ScreenRoadTest& t) {
         t.Wait(1500);
         EXPECT_EQ(CountNamed(t, "MainMenu"), 1);
         EXPECT_EQ(t.Find("OptionsMenu"), nullptr);
         EXPECT_EQ(t.m_log.Count("Clicked Back entity"), 1u) << t.m_log.Output();
         EXPECT_TRUE(t.Running());
     }},
    // Escape as the title slides back in is the title's: the program ends.
    {"TitleEscapeWhileItSlidesIn", Screen::TitleOptions,
     [](ScreenRoadTest& t) {
         t.Input().Escape();
         t.Input().Escape();
     },
     Exits()},
    // Escape as the options slide in is theirs: back to the title, which then takes a click.
    {"TitleOptionsEscapeWhileTheySlideIn", Screen::Title,
     [](ScreenRoadTest& t) {
         t.ClickIn("MainMenu", "Options");
         t.Input().Escape();
     },
     [](ScreenRoadTest& t) {
         Gone("OptionsMenu", "MainMenu")(t);
         t.Wait(600);  // its buttons slid in
         EXPECT_TRUE(t.ClickIn("MainMenu", "Online"));
         t.Wait(600);
         EXPECT_NE(t.Find("OnlineMenu"), nullptr);
     }},

    // The about screen and its pop-up.
    {"AboutBack", Screen::About, ClickOn("AboutMenu", "Back"), Gone("AboutMenu", "MainMenu")},
    {"AboutRowPicture", Screen::About, ClickOn("AboutMenu", "about_game"), Shows("ConfirmMenu")},
    {"AboutEscape", Screen::About, Escape(), Gone("AboutMenu", "MainMenu")},
    {"PopUpCancel", Screen::PopUp, ClickOn("ConfirmMenu", "cancel"),
     [](ScreenRoadTest& t) {
         Gone("ConfirmMenu", "AboutMenu")(t);
         EXPECT_TRUE(t.m_backend->LogWith({"OpenUrl"}).empty());
     }},
    {"PopUpLaunch", Screen::PopUp, ClickOn("ConfirmMenu", "url"),
     [](ScreenRoadTest& t) {
         Gone("ConfirmMenu", "AboutMenu")(t);
         EXPECT_EQ(t.m_backend->LogWith({"OpenUrl"}).size(), 1u);
     }},
    {"PopUpEscape", Screen::PopUp, Escape(), Gone("ConfirmMenu", "AboutMenu")},
    // A drag on the page beside the pop-up: the shade keeps it from the page, which stays where it was.
    {"PopUpShadeKeepsThePageStill", Screen::PopUp,
     [](ScreenRoadTest& t) {
         t.Input().DragAt(Vector2(10, 0.82f * GetScreenHeightF()), Vector2(0, -0.4f * GetScreenHeightF()));
     },
     [](ScreenRoadTest& t) {
         t.Wait(500);
         EXPECT_EQ(GetEntityPosition(t.In("AboutMenu", "scroll_child")), Vector2(0, 0));
         EXPECT_NE(t.Find("ConfirmMenu"), nullptr);
     }},
    // The shade still fades, but keeps no finger from the screen coming back under it.
    {"PopUpCancelThenBackAtOnce", Screen::PopUp,
     [](ScreenRoadTest& t) {
         t.ClickIn("ConfirmMenu", "cancel");
         t.ClickIn("AboutMenu", "Back");
     },
     Gone("AboutMenu", "MainMenu")},

    // In a world: the HUD.
    {"WorldMenu", Screen::World, [](ScreenRoadTest& t) { t.Click(t.Find("MENU"), "MENU"); }, Shows("PauseMenu")},
    {"WorldChat", Screen::World, [](ScreenRoadTest& t) { t.Click(t.Find("CHAT"), "CHAT"); }, Shows("ConsoleInputBG")},
    {"WorldToolBarSlot", Screen::World, [](ScreenRoadTest& t) { t.Click(t.Find("Tool0"), "quick slot 0"); },
     [](ScreenRoadTest&) { EXPECT_EQ(GameLogicInstance()->GetActiveItem(), 32); }},
    {"WorldEscape", Screen::World, Escape(), Exits()},

    // The pause menu.
    {"PauseExitWorld", Screen::PauseMenu, ClickOn("PauseMenu", "Quit"),
     [](ScreenRoadTest& t) {
         Sent(kServerControlText, "action|quit_to_exit")(t);
         EXPECT_NE(t.Find("WorldSelectMenu"), nullptr);
     }},
    {"PauseRespawn", Screen::PauseMenu, ClickOn("PauseMenu", "Respawn"), Sent(kServerActionText, "action|respawn\n")},
    {"PauseOptions", Screen::PauseMenu, ClickOn("PauseMenu", "Options"), Shows("OptionsMenu")},
    {"PauseGetAccount", Screen::PauseMenu, ClickOn("PauseMenu", "quillID"), Sent(kServerActionText, "action|quillid\n")},
    {"PauseBack", Screen::PauseMenu, ClickOn("PauseMenu", "Back"), Gone("PauseMenu", "GameMenu")},
    {"PauseEscape", Screen::PauseMenu, Escape(), Gone("PauseMenu", "GameMenu")},
    // Its shade keeps the HUD under it from the pointer.
    {"PauseShadeKeepsTheHud", Screen::PauseMenu, [](ScreenRoadTest& t) { t.Input().ClickAt(PlayerInput::Middle(t.Find("CHAT"))); },
     [](ScreenRoadTest& t) {
         EXPECT_EQ(t.Find("ConsoleInputBG"), nullptr);
         EXPECT_NE(t.Find("PauseMenu"), nullptr);
     }},
    {"PauseBackThenChatAtOnce", Screen::PauseMenu,
     [](ScreenRoadTest& t) {
         t.ClickIn("PauseMenu", "Back");
         t.Click(t.Find("CHAT"), "CHAT");
     },
     Shows("ConsoleInputBG")},

    // The options from a world.
    {"WorldOptionsSwatchAndBack", Screen::WorldOptions,
     [](ScreenRoadTest& t) {
         t.ClickIn("OptionsMenu", "5");
         t.ClickIn("OptionsMenu", "Back");
     },
     Sent(kServerActionText, "action|setSkin\ncolor|1348237567\n")},
    {"WorldOptionsEscape", Screen::WorldOptions, Escape(), Gone("OptionsMenu", "GameMenu")},

    // The server's dialog in a world.
    {"DialogOk", Screen::Dialog, ClickDialog("button_ok"), Sent(kServerActionText, kShopReply)},
    {"DialogCheckBoxThenOk", Screen::Dialog,
     [](ScreenRoadTest& t) {
         t.DialogClick("input_checkbox|gift");
         t.DialogClick("button_ok");
     },
     Sent(kServerActionText, "action|dialog_return\ndialog_name|shop\ntilex|5|\namount|\ngift|1\n")},
    {"DialogButton", Screen::Dialog, ClickDialog("_button_buy"),
     Sent(kServerActionText, "action|dialog_return\ndialog_name|shop\ntilex|5|\nbuttonClicked|buy\namount|\ngift|0\n")},
    {"DialogCancel", Screen::Dialog, ClickDialog("button_cancel"),
     [](ScreenRoadTest& t) {
         Gone("GenericDialog", "GameMenu")(t);
         t.Settle();
         EXPECT_EQ(t.CountStarting(kServerActionText, "action|dialog_return"), 0);
     }},
    {"DialogField", Screen::Dialog, ClickDialog("input_string|amount"),
     [](ScreenRoadTest& t) {
         t.Input().Type("7");
         t.DialogClick("button_ok");
         Sent(kServerActionText, "action|dialog_return\ndialog_name|shop\ntilex|5|\namount|7\ngift|0\n")(t);
     }},
    {"DialogPlayerPicker", Screen::Dialog, ClickDialog("player_picker_target"), Shows("PlayerPick")},
    // Escape cancels it; a second one during its collapse does not end the program.
    {"DialogEscapeTwice", Screen::Dialog,
     [](ScreenRoadTest& t) {
         t.Input().Escape();
         t.Input().Escape();
     },
     Gone("GenericDialog", "GameMenu")},
    {"PickerCancel", Screen::PlayerPicker,
     [](ScreenRoadTest& t) { t.Click(t.In("PlayerPick", "cancel"), "the picker's Cancel"); },
     Gone("PlayerPick", "GenericDialog")},
    // Escape is the picker's Cancel, also after the window changed size under it: the dialog set aside under the
    // picker comes back and answers the player again.
    {"PickerEscape", Screen::PlayerPicker, Escape(),
     [](ScreenRoadTest& t) {
         Gone("PlayerPick", "GenericDialog")(t);
         t.Wait(1000);
         EXPECT_TRUE(t.DialogClick("button_ok"));
         Sent(kServerActionText, kShopReply)(t);
     }},

    // The dialog over the world select screen, which is usable again after it.
    {"DialogOverWorldSelectOk", Screen::DialogOverWorldSelect, ClickDialog("button_ok"),
     [](ScreenRoadTest& t) {
         Sent(kServerActionText, kShopReply)(t);
         t.Wait(1000);
         t.ClickIn("WorldSelectMenu", "button|SANDBOX");
         EntityComponent* field = t.In("WorldSelectMenu", "name_input_box")->FindComponentByName("InputTextRender");
         EXPECT_EQ(field->GetVar("text")->GetString(), "SANDBOX");
     }},
    {"DialogOverWorldSelectEscape", Screen::DialogOverWorldSelect, Escape(),
     Gone("GenericDialog", "WorldSelectMenu")},
    // The shade over the world select screen keeps its name field from the pointer.
    {"DialogOverWorldSelectShade", Screen::DialogOverWorldSelect,
     [](ScreenRoadTest& t) { t.ClickIn("WorldSelectMenu", "name_input_box"); },
     [](ScreenRoadTest& t) {
         EXPECT_NE(GetNativeInputFocusEntity(), t.In("WorldSelectMenu", "name_input_box"));
         EXPECT_NE(t.Find("GenericDialog"), nullptr);
     }},
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const WindowSize& size, std::ostream* out) { *out << size.name; }

class ScreenInputTest : public ScreenRoadTest, public ::testing::WithParamInterface<std::tuple<InputCase, WindowSize>>
{};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<InputCase, WindowSize>>& info)
{
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}
}  // namespace

TEST_P(ScreenInputTest, TheControlAnswersThePlayer)
{
    const InputCase& c = std::get<0>(GetParam());
    OpenAndResize(c.screen, std::get<1>(GetParam()));
    ASSERT_FALSE(HasFatalFailure());
    c.act(*this);
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenInputTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kSizes)), CaseName);

// W held as the chat opens: the field takes the keyboard, and the jump it held lets go.
TEST_F(ScreenRoadTest, OpeningTheChatReleasesAHeldGameKey)
{
    Open(Screen::World);
    ASSERT_FALSE(HasFatalFailure());
    NetAvatar* avatar = GameLogicInstance()->GetLocalAvatar();
    ASSERT_NE(avatar, nullptr);
    Input().KeyDown(WinKey::W);
    ASSERT_TRUE(avatar->IsJumpHeld());
    Input().Key(WinKey::Return);
    ASSERT_NE(GetNativeInputFocusEntity(), nullptr) << "the chat field has the keyboard";
    EXPECT_FALSE(avatar->IsJumpHeld());
    // Its release now goes to the field, and the avatar stays released.
    Input().KeyUp(WinKey::W);
    Wait(500);
    EXPECT_FALSE(avatar->IsJumpHeld());
}

// ---------------------------------------------------------------------------------------------------------------
// Where the keyboard goes across a change of the window's size: text typed into a field, part before and part
// after a resize between two frames or an Alt+Enter, lands whole in that field and in no other, and one Enter
// answers one thing. No row clicks the field the keyboard is expected in: the dialog's field has it as the dialog
// opens, the chat's as the player types.

namespace
{
enum class SizeChange
{
    Resize,    // the window given another size between two frames
    AltEnter,  // full screen at the desktop's size (1920 x 1080 on the fake backend)
};

struct FocusSize
{
    const char* name;
    int32_t width;  // the window's size as the screen opens
    int32_t height;
    SizeChange change;
    int32_t toWidth;  // and after the change
    int32_t toHeight;
};

const FocusSize kFocusSizes[] = {
    {"At800x600ResizedTo1024x768", 800, 600, SizeChange::Resize, 1024, 768},
    {"At1024x768ResizedTo800x600", 1024, 768, SizeChange::Resize, 800, 600},
    {"At1280x1024ResizedTo800x600", 1280, 1024, SizeChange::Resize, 800, 600},
    {"At1920x1080ResizedTo1024x768", 1920, 1080, SizeChange::Resize, 1024, 768},
    {"At800x600AltEnter", 800, 600, SizeChange::AltEnter, 1920, 1080},
    {"At1024x768AltEnter", 1024, 768, SizeChange::AltEnter, 1920, 1080},
    {"At1280x1024AltEnter", 1280, 1024, SizeChange::AltEnter, 1920, 1080},
    {"At1920x1080AltEnter", 1920, 1080, SizeChange::AltEnter, 1920, 1080},
};

// A dialog with nothing to type into, answered by its OK.
const char* const kDoorDialog = "add_label|big|Door|left\n"
                                "add_textbox|It leads to GARDEN.|left\n"
                                "end_dialog|door||OK\n";

class ScreenFocusTest;
using FocusStep = std::function<void(ScreenFocusTest&)>;

struct FocusCase
{
    const char* name;
    Screen screen;
    FocusStep before;  // at the size the screen opened at
    FocusStep after;   // once the size changed
    FocusStep check;
};

class ScreenFocusTest : public ScreenRoadTest, public ::testing::WithParamInterface<std::tuple<FocusCase, FocusSize>>
{
public:
    void ChangeSize(const FocusSize& size)
    {
        if (size.change == SizeChange::Resize)
        {
            m_input->Resize(size.toWidth, size.toHeight);
        }
        else
        {
            // As the keyboard sends it: Alt down, Enter down and up with Alt held, Alt up.
            m_input->KeyDown(WinKey::Alt, ModifierAlt);
            m_input->Key(WinKey::Return, ModifierAlt);
            m_input->KeyUp(WinKey::Alt);
        }
        ASSERT_EQ(GetScreenWidth(), size.toWidth);
        ASSERT_EQ(GetScreenHeight(), size.toHeight);
    }
    EntityComponent* Field(Entity* field) { return field ? field->FindComponentByName("InputTextRender") : nullptr; }
    std::string TextOf(Entity* field)
    {
        EntityComponent* c = Field(field);
        return c ? c->GetVar("text")->GetString() : "(no field)";
    }
    Entity* DialogField()
    {
        return DialogContent() ? DialogContent()->FindEntityByName("input_string|amount") : nullptr;
    }
    // The field has the keyboard, holds text, and no chat bar opened beside it.
    void ExpectTypedInto(Entity* field, const std::string& what, const std::string& text)
    {
        ASSERT_NE(field, nullptr) << what;
        EXPECT_EQ(GetNativeInputFocusEntity(), field) << what << " lost the keyboard";
        EXPECT_EQ(Field(field)->GetVar("hasFocus")->GetUint32(), 1u) << what;
        EXPECT_EQ(TextOf(field), text) << what;
    }
};

void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const FocusSize& size, std::ostream* out) { *out << size.name; }

std::string FocusCaseName(const ::testing::TestParamInfo<std::tuple<FocusCase, FocusSize>>& info)
{
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

const FocusCase kFocusCases[] = {
    // The shop's Amount has the keyboard as the dialog opens: 1, the size change (the dialog is built again for
    // the new size), 2 and Enter. The field holds 12, no chat bar opens, and Enter is the dialog's OK alone.
    {"DialogFieldKeepsTheKeyboard", Screen::Dialog, [](ScreenFocusTest& t) { t.Input().Type("1"); },
     [](ScreenFocusTest& t) {
         t.Input().Type("2");
         t.ExpectTypedInto(t.DialogField(), "the dialog's Amount", "12");
         EXPECT_EQ(t.Find("ConsoleInputBG"), nullptr) << "the typing opened the chat";
         t.Input().Key(WinKey::Return);
     },
     [](ScreenFocusTest& t) {
         Sent(kServerActionText, "action|dialog_return\ndialog_name|shop\ntilex|5|\namount|12\ngift|0\n")(t);
         EXPECT_EQ(t.CountStarting(kServerActionText, "action|dialog_return"), 1);
         EXPECT_EQ(t.CountStarting(kServerActionText, "action|input"), 0) << "a chat line from the dialog's Enter";
     }},
    // Chat in the world: Enter opens the bar, abc, the size change, def, Enter sends the line whole.
    {"ChatFieldKeepsTheKeyboard", Screen::World,
     [](ScreenFocusTest& t) {
         t.Input().Key(WinKey::Return);
         t.Input().Type("abc");
     },
     [](ScreenFocusTest& t) {
         t.Input().Type("def");
         t.ExpectTypedInto(t.Find("ConsoleInputBox"), "the chat field", "abcdef");
         t.Input().Key(WinKey::Return);
     },
     [](ScreenFocusTest& t) {
         Sent(kServerActionText, "action|input\n|text|abcdef")(t);
         EXPECT_EQ(t.CountStarting(kServerActionText, "action|input"), 1);
     }},
    // The reverse: a dialog without a field (its OK answers Enter) open in the world, and the player chats beside
    // it across the size change. The chat's Enter sends the line and leaves the dialog open, unanswered.
    {"ChatBesideADialogKeepsTheKeyboard", Screen::World,
     [](ScreenFocusTest& t) {
         t.OpenDialog(kDoorDialog);
         ASSERT_FALSE(t.HasFatalFailure());
         t.Input().Type("hel");
     },
     [](ScreenFocusTest& t) {
         t.Input().Type("lo");
         t.ExpectTypedInto(t.Find("ConsoleInputBox"), "the chat field", "hello");
         t.Input().Key(WinKey::Return);
     },
     [](ScreenFocusTest& t) {
         Sent(kServerActionText, "action|input\n|text|hello")(t);
         EXPECT_EQ(t.CountStarting(kServerActionText, "action|input"), 1);
         EXPECT_EQ(t.CountStarting(kServerActionText, "action|dialog_return"), 0)
             << "the chat's Enter answered the dialog";
         EXPECT_NE(t.Find("GenericDialog"), nullptr);
     }},
    // The logon's Name: clicked, emptied, Qu, the size change, ill: Connect logs on as Quill.
    {"LogonNameKeepsTheKeyboard", Screen::Logon,
     [](ScreenFocusTest& t) {
         ASSERT_TRUE(t.ClickIn("OnlineMenu", "name_input_box"));
         for (int i = 0; i < 12; i++)
             t.Input().Key(WinKey::Backspace);
         t.Input().Type("Qu");
     },
     [](ScreenFocusTest& t) {
         t.Input().Type("ill");
         t.ExpectTypedInto(t.In("OnlineMenu", "name_input_box"), "the Name field", "Quill");
         EXPECT_EQ(t.TextOf(t.In("OnlineMenu", "krellid_name")), "");
     },
     [](ScreenFocusTest& t) {
         ASSERT_TRUE(t.ClickIn("OnlineMenu", "Start"));
         ASSERT_TRUE(t.RunUntil("the logon text", [&] { return !t.m_road.Logon().empty(); }));
         EXPECT_NE(t.m_road.Logon().find("requestedName|Quill\n"), std::string::npos) << t.m_road.Logon();
     }},
};
}  // namespace

TEST_P(ScreenFocusTest, TypingGoesOnIntoTheSameFieldAcrossTheSizeChange)
{
    const FocusCase& c = std::get<0>(GetParam());
    const FocusSize& size = std::get<1>(GetParam());
    if (size.width != 1024 || size.height != 768)
        m_input->Resize(size.width, size.height);
    Open(c.screen);
    ASSERT_FALSE(HasFatalFailure());
    c.before(*this);
    ASSERT_FALSE(HasFatalFailure());
    ChangeSize(size);
    ASSERT_FALSE(HasFatalFailure());
    c.after(*this);
    ASSERT_FALSE(HasFatalFailure());
    c.check(*this);
    EXPECT_TRUE(Running());
}

INSTANTIATE_TEST_SUITE_P(Focus, ScreenFocusTest,
                         ::testing::Combine(::testing::ValuesIn(kFocusCases), ::testing::ValuesIn(kFocusSizes)),
                         FocusCaseName);

// ---------------------------------------------------------------------------------------------------------------
// What a change of the window's size leaves behind, at each size and across a resize between two frames: the
// console's lines wrap to the new width, the tool bar pulled down to the window's bottom edge keeps its quick
// slots in view, and every control of the HUD and of the server's dialog lies inside the window.

namespace
{
const WindowSize kEverySize[] = {
    {"At800x600", 800, 600, 800, 600},
    {"At1024x768", 1024, 768, 1024, 768},
    {"At1280x1024", 1280, 1024, 1280, 1024},
    {"At1920x1080", 1920, 1080, 1920, 1080},
    {"Resized1024x768To800x600", 800, 600, 1024, 768},
    {"Resized800x600To1920x1080", 1920, 1080, 800, 600},
    // Alt+Enter from a full screen of 1920 x 1080 back to a 1024 x 768 window.
    {"Resized1920x1080To1024x768", 1024, 768, 1920, 1080},
};

// Two server lines long enough to wrap at every width, with colour codes inside; the console shows each in the
// console's colour.
const char* const kLongLine1 =
    "Welcome to `wSTART``, Tester! Type `w/dialog`` in the chat to open a dialog; the wrench "
    "edits the sign, and the door leads to `wGARDEN`` where the apple trees grow.";
const char* const kLongLine2 = "Can't load tilesheet game/tiles_page2.qvtex, using temp tiles until it arrives; the "
                               "world is drawn again once it has come, so keep playing meanwhile.";
const char* const kLongLinesShown =
    "`oWelcome to `wSTART``, Tester! Type `w/dialog`` in the chat to open a dialog; the "
    "wrench edits the sign, and the door leads to `wGARDEN`` where the apple trees "
    "grow.`` `oCan't load tilesheet game/tiles_page2.qvtex, using temp tiles until it "
    "arrives; the world is drawn again once it has come, so keep playing meanwhile.``";

class ScreenSizeTest;
using SizeStep = std::function<void(ScreenSizeTest&)>;

struct SizeCase
{
    const char* name;
    SizeStep before;  // at the size the world opened at, before any resize
    SizeStep act;     // the player's input after it
    SizeStep check;
};

std::string Join(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : " ") + line;
    return joined;
}

bool Inside(const Rect& inner, const Rect& outer)
{
    const float slack = 0.5f;
    return inner.left >= outer.left - slack && inner.top >= outer.top - slack && inner.right <= outer.right + slack &&
           inner.bottom <= outer.bottom + slack;
}

std::string Describe(const Rect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") - (" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

class ScreenSizeTest : public ScreenRoadTest, public ::testing::WithParamInterface<std::tuple<SizeCase, WindowSize>>
{
public:
    Rect WindowRect() { return Rect(0, 0, GetScreenWidthF(), GetScreenHeightF()); }
    // The named control is drawn wholly inside area.
    void ExpectInside(const std::string& name, Entity* control, const Rect& area, const std::string& areaName)
    {
        ASSERT_NE(control, nullptr) << name;
        const Rect r = PlayerInput::DrawnRect(control);
        EXPECT_TRUE(Inside(r, area)) << name << " at " << Describe(r) << " outside " << areaName << " "
                                     << Describe(area);
    }
    // The console's lines from the newest back, as many as make up the text.
    std::vector<std::string> NewestConsoleLines(const std::string& text)
    {
        const Console& console = AppInstance()->GetGameConsole();
        std::vector<std::string> lines;
        for (uint32_t n = console.GetLineCount(); n > 0; n--)
        {
            lines.insert(lines.begin(), console.GetLine(n - 1));
            if (Join(lines).size() >= text.size())
                break;
        }
        return lines;
    }
};

const SizeCase kSizeCases[] = {
    // Lines already in the console wrap again to the width it has now: none is wider than the console, together
    // they hold the text given, and the newest still shows at the bottom.
    {"ConsoleLinesWrapToTheWindow",
     [](ScreenSizeTest& t) {
         ASSERT_TRUE(t.m_servers.Game().SendRemoteCall(RemoteCall("OnConsoleMessage").String(1, kLongLine1)));
         ASSERT_TRUE(t.m_servers.Game().SendRemoteCall(RemoteCall("OnConsoleMessage").String(1, kLongLine2)));
         ASSERT_TRUE(t.RunUntil("the lines in the console", [&] {
             return Join(t.NewestConsoleLines(kLongLinesShown)).find("keep playing") != std::string::npos;
         }));
     },
     [](ScreenSizeTest& t) { t.Wait(100); },
     [](ScreenSizeTest& t) {
         Entity* log = t.Find("ConsoleLog");
         ASSERT_NE(log, nullptr);
         t.ExpectInside("the console", log, t.WindowRect(), "the window");
         EntityComponent* display = log->FindComponentByName("LogDisplay");
         QVFont* font = AppInstance()->GetFont(int32_t(display->GetVar("font")->GetUint32()));
         ASSERT_NE(font, nullptr);
         const float scale = display->GetVar("fontScale")->GetFloat();
         const float width = GetEntitySize(log).x;
         const Console& console = AppInstance()->GetGameConsole();
         for (uint32_t i = 0; i < console.GetLineCount(); i++)
             EXPECT_LE(font->MeasureTextSize(console.GetLine(i), scale).x, width)
                 << "line " << i << " is cut: " << console.GetLine(i);
         const std::vector<std::string> shown = t.NewestConsoleLines(kLongLinesShown);
         EXPECT_EQ(Join(shown), kLongLinesShown);
         EXPECT_GE(shown.size(), 4u) << "each text wraps";
         // And each uses the width: the next line's first word would not have fitted after it.
         for (size_t i = 0; i + 1 < shown.size(); i++)
         {
             if (shown[i + 1].rfind("`oCan't", 0) == 0)
                 continue;  // the second text starts a line of its own
             const std::string longer = shown[i] + " " + shown[i + 1].substr(0, shown[i + 1].find(' '));
             EXPECT_GT(font->MeasureTextSize(longer, scale).x, width)
                 << "line " << i << " could hold more: " << shown[i];
         }
         // The scroll bar at its end: the newest line at the bottom.
         Entity* bar = log->FindEntityByName("Scrollbar");
         ASSERT_NE(bar, nullptr);
         EXPECT_FLOAT_EQ(bar->GetVar("progress2d")->GetVector2().y, 1.0f);
     }},

    // The inventory pulled open, then its grip pulled down to the window's bottom edge and let go: the bar rests
    // closed, its quick slots in view, and quick slot 0 answers a click.
    {"ToolBarDraggedToTheBottomEdge", [](ScreenSizeTest&) {},
     [](ScreenSizeTest& t) {
         // Low on the grip: the inventory pulled open pushes the console handle up against the grip, and the
         // handle's reach then covers the grip's upper half.
         const auto grip = [&t] {
             const Rect r = PlayerInput::DrawnRect(t.Find("InventoryGrab"));
             return Vector2(0.5f * (r.left + r.right), r.top + 0.75f * (r.bottom - r.top));
         };
         t.Input().DragAt(grip(), Vector2(0, 1 - grip().y), 40);
         t.Wait(300);
         t.Input().DragAt(grip(), Vector2(0, GetScreenHeightF() - 1 - grip().y), 40);
         t.Wait(300);
     },
     [](ScreenSizeTest& t) {
         Entity* bar = t.Find("ToolSelectMenu");
         t.ExpectInside("the quick slots' bar", bar, t.WindowRect(), "the window");
         // Closed: the bar on the window's bottom edge.
         EXPECT_NEAR(PlayerInput::DrawnRect(bar).bottom, GetScreenHeightF(), 0.5f);
         for (int i = 0; i < 4; i++)
             t.ExpectInside("quick slot " + std::to_string(i), t.Find("Tool" + std::to_string(i)), t.WindowRect(),
                            "the window");
         ASSERT_TRUE(t.Click(t.Find("Tool0"), "quick slot 0"));
         EXPECT_EQ(GameLogicInstance()->GetActiveItem(), 32);
     }},

    // Every control of the HUD inside the window; the quick slots, drawn as boxes round their icons, on their
    // bar.
    {"HudControlsInsideTheWindow", [](ScreenSizeTest&) {}, [](ScreenSizeTest& t) { t.Wait(600); },
     [](ScreenSizeTest& t) {
         for (const char* name :
              {"MENU", "CHAT", "ToolSelectMenu", "InventoryGrab", "ConsoleGrab", "LogRectBG", "ConsoleLog"})
             t.ExpectInside(name, t.Find(name), t.WindowRect(), "the window");
         Entity* bar = t.Find("ToolSelectMenu");
         ASSERT_NE(bar, nullptr);
         for (int i = 0; i < 4; i++)
             t.ExpectInside("quick slot " + std::to_string(i), t.Find("Tool" + std::to_string(i)),
                            PlayerInput::DrawnRect(bar), "its bar");
     }},

    // The local world's shop (its "/dialog"), taller than the road's, open while the window changes size: each of
    // its items shows inside the part of it that scrolls, without scrolling, and OK takes the click.
    {"DialogControlsInsideTheWindow",
     [](ScreenSizeTest& t) {
         ASSERT_TRUE(t.m_servers.Game().SendRemoteCall(RemoteCall("OnDialogRequest").String(1, kLocalShopDialog)));
         ASSERT_TRUE(t.RunUntil("the dialog", [&] { return t.Find("GenericDialog") != nullptr; }));
         t.Wait(1200);  // it bounces open
     },
     [](ScreenSizeTest& t) { t.Wait(100); },
     [](ScreenSizeTest& t) {
         Entity* dialog = t.Find("GenericDialog");
         ASSERT_NE(dialog, nullptr);
         Entity* scroll = dialog->FindEntityByName("scroll");
         t.ExpectInside("the dialog", dialog, t.WindowRect(), "the window");
         t.ExpectInside("its scrolling part", scroll, PlayerInput::DrawnRect(dialog), "the dialog");
         std::vector<Entity*> items;
         t.DialogContent()->CollectDescendants(items);
         ASSERT_GE(items.size(), 8u);
         for (Entity* item : items)
             t.ExpectInside(item->GetName(), item, PlayerInput::DrawnRect(scroll), "the dialog's scrolling part");
         ASSERT_TRUE(t.Input().Press(t.DialogContent()->FindEntityByName("button_ok"), "OK"));
         Sent(kServerActionText, "action|dialog_return\ndialog_name|shop\ntilex|5|\namount|\ngift|0\n")(t);
     }},
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

std::string SizeCaseName(const ::testing::TestParamInfo<std::tuple<SizeCase, WindowSize>>& info)
{
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}
}  // namespace

TEST_P(ScreenSizeTest, WhatTheSizeChangeLeavesShowsWhole)
{
    const SizeCase& c = std::get<0>(GetParam());
    OpenAndResize(Screen::World, std::get<1>(GetParam()), [&] { c.before(*this); });
    ASSERT_FALSE(HasFatalFailure());
    c.act(*this);
    ASSERT_FALSE(HasFatalFailure());
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenSizeTest,
                         ::testing::Combine(::testing::ValuesIn(kSizeCases), ::testing::ValuesIn(kEverySize)),
                         SizeCaseName);

// --- What a size change or a world change leaves behind: the world's zoom, the console under full-screen menus
// and shades, a touch held into a new world, at every size and across each resize. ---

namespace
{
// The zoom a world entered at this window size shows (a screen wider than 1600 pixels shows it twice as large).
float EnteringZoom(int32_t width, int32_t height)
{
    const struct
    {
        int32_t width, height;
        float zoom;
    } zooms[] = {{800, 600, 2.0f}, {1024, 768, 2.0f}, {1280, 1024, 2.0f}, {1920, 1080, 4.0f}};
    for (const auto& z : zooms)
        if (z.width == width && z.height == height)
            return z.zoom;
    ADD_FAILURE() << "no zoom written down for " << width << " x " << height;
    return 0.0f;
}

float CameraZoom()
{
    const WorldCamera* camera = GameLogicInstance() ? GameLogicInstance()->GetWorldCamera() : nullptr;
    return camera ? camera->GetZoom().x : 0.0f;
}

// The window goes to the size whose zoom differs from this one's, then comes back; after each change the
// world shows at the zoom expected at the size.
void ResizeThereAndBack(ScreenRoadTest& t, const std::function<float(int32_t, int32_t)>& expected)
{
    const int32_t w = GetScreenWidth(), h = GetScreenHeight();
    const int32_t otherW = w == 1920 ? 1024 : 1920, otherH = w == 1920 ? 768 : 1080;
    t.Wait(500);
    EXPECT_NEAR(CameraZoom(), expected(w, h), 1e-4) << "at " << w << " x " << h;
    t.Input().Resize(otherW, otherH);
    t.Wait(500);
    EXPECT_NEAR(CameraZoom(), expected(otherW, otherH), 1e-4) << "at " << otherW << " x " << otherH;
    t.Input().Resize(w, h);
    t.Wait(500);
    EXPECT_NEAR(CameraZoom(), expected(w, h), 1e-4) << "back at " << w << " x " << h;
}

Entity* Grip(ScreenRoadTest& t) { return t.Find("ConsoleGrab"); }

// The player drags the console's grip down by half the screen (at 800 x 600, (400, 8) to (400, 300)).
Step DragGripDown()
{
    return [](ScreenRoadTest& t) {
        EXPECT_TRUE(t.Input().Drag(Grip(t), "the console grip", Vector2(0, 0.5f * GetScreenHeightF())));
    };
}
// The screen stands over the console: its grip is drawn under it and stayed at the top edge, where the slid out
// HUD left it, so the console did not open over the screen.
Step StandsOverTheConsole(const std::string& screen)
{
    return [screen](ScreenRoadTest& t) {
        ASSERT_NE(t.Find(screen), nullptr) << screen;
        EXPECT_TRUE(IsDrawnUnder(Grip(t), t.Find(screen))) << "the grip is drawn over " << screen;
        EXPECT_FLOAT_EQ(GetEntityPosition(Grip(t)).y, 0.0f);
        EXPECT_FLOAT_EQ(GetEntitySize(t.Find("LogRectBG")).y, kMinConsoleRectHeight);
        EXPECT_TRUE(t.Running());
    };
}

// A world of 40 x 30 empty tiles on a dirt floor, the local avatar standing on it far enough from the edges for
// the camera to centre on it at every window size.
void SendWorld(ScreenRoadTest& t, const std::string& name, int floorRow, float x, float y)
{
    std::vector<ServerTile> tiles(40 * 30);
    for (int column = 0; column < 40; column++)
        tiles[static_cast<size_t>(column + floorRow * 40)].foreground = static_cast<uint16_t>(TestItem::Dirt);
    ServerUpdateRecord record;
    record.packetType = static_cast<uint8_t>(UpdatePacketType::WorldData);
    ASSERT_TRUE(t.m_servers.Game().SendUpdate(record, WorldBlobWriter::Write(name, 40, 30, tiles, {}, 0)));
    ASSERT_TRUE(t.m_servers.Game().SendRemoteCall(RemoteCall("OnSpawn").String(
        1, "spawn|avatar\nnetID|1\nuserID|1\ncolrect|0|0|20|30\nposXY|" + std::to_string(int(x)) + "|" +
               std::to_string(int(y)) + "\nname|Tester\ntype|local\n")));
    ASSERT_TRUE(t.RunUntil("the world " + name, [&] {
        GameLogicComponent* logic = GameLogicInstance();
        return logic->GetWorld() && logic->GetWorld()->GetWorld().GetName() == name && logic->GetLocalAvatar();
    }));
    t.Wait(1100);  // landed, the zoom eased in
}

// The tiles the client's tile edits named, in the order they came.
std::vector<std::string> EditedTiles(ScreenRoadTest& t)
{
    std::vector<std::string> tiles;
    for (const ReceivedGamePacket& p : t.m_servers.Game().ReceivedOfKind(kServerUpdatePacket))
    {
        if (p.bytes.size() < 60 || p.bytes[4] != static_cast<uint8_t>(UpdatePacketType::TileEdit))
            continue;
        auto at = [&p](size_t i) {
            return int32_t(uint32_t(p.bytes[i]) | uint32_t(p.bytes[i + 1]) << 8 | uint32_t(p.bytes[i + 2]) << 16 |
                           uint32_t(p.bytes[i + 3]) << 24);
        };
        tiles.push_back(std::to_string(at(48)) + "," + std::to_string(at(52)));
    }
    return tiles;
}

// The last tile edit the server received names this tile (a click's punch).
Step ClickedTile(const std::string& tile)
{
    return [tile](ScreenRoadTest& t) {
        t.Settle();
        const std::vector<std::string> tiles = EditedTiles(t);
        ASSERT_FALSE(tiles.empty());
        EXPECT_EQ(tiles.back(), tile) << "a new click";
    };
}

const InputCase kChangeCases[] = {
    // The zoom follows the window as entering the world at its new size would set it.
    {"WorldZoomFollowsTheWindow", Screen::World, [](ScreenRoadTest& t) { ResizeThereAndBack(t, &EnteringZoom); },
     [](ScreenRoadTest&) { EXPECT_FLOAT_EQ(CameraZoom(), EnteringZoom(GetScreenWidth(), GetScreenHeight())); }},
    // The player's own zoom, a wheel notch in (a tenth more), keeps its share of it.
    {"WheelZoomKeepsItsShareOverResizes", Screen::World,
     [](ScreenRoadTest& t) {
         PlatformEvent notch;
         notch.kind = PlatformEventKind::Wheel;
         notch.wheelDelta = 120;
         t.m_backend->events.push_back(notch);
         ResizeThereAndBack(t, [](int32_t w, int32_t h) { return 1.1f * EnteringZoom(w, h); });
     },
     [](ScreenRoadTest&) {
         EXPECT_NEAR(CameraZoom(), 1.1f * EnteringZoom(GetScreenWidth(), GetScreenHeight()), 1e-4);
     }},
    // A zoom the server set is kept.
    {"ServerZoomKeptOverResizes", Screen::World,
     [](ScreenRoadTest& t) {
         ASSERT_TRUE(t.m_servers.Game().SendRemoteCall(RemoteCall("OnZoomCamera").Float(1, 3.0f).Uint32(2, 0)));
         ASSERT_TRUE(t.RunUntil("the server's zoom", [] { return CameraZoom() == 3.0f; }));
         ResizeThereAndBack(t, [](int32_t, int32_t) { return 3.0f; });
     },
     [](ScreenRoadTest&) { EXPECT_FLOAT_EQ(CameraZoom(), 3.0f); }},

    // The options opened from a world cover the console; a drag on its grip goes to them.
    {"WorldOptionsOverTheConsoleGrip", Screen::WorldOptions, DragGripDown(), StandsOverTheConsole("OptionsMenu")},
    // So does the pause menu's shade; once it is closed, the grip pulls the console open again.
    {"PauseShadeOverTheConsoleGrip", Screen::PauseMenu, DragGripDown(),
     [](ScreenRoadTest& t) {
         StandsOverTheConsole("PauseMenu")(t);
         t.ClickIn("PauseMenu", "Back");
         t.Wait(700);
         ASSERT_EQ(t.Find("PauseMenu"), nullptr);
         const float rest = GetEntityPosition(Grip(t)).y;
         EXPECT_NEAR(rest, 0.2f * GetScreenHeightF(), 1.0f);
         t.Input().Drag(Grip(t), "the console grip", Vector2(0, 0.1f * GetScreenHeightF()));
         EXPECT_NEAR(GetEntityPosition(Grip(t)).y, 0.3f * GetScreenHeightF(), 2.0f);
     }},

    // The button held down on a tile while the server moves the player to another world (as a door does): the
    // touch punches nothing there until it is released; a new click then does.
    {"HeldTouchAcrossAWorldChange", Screen::World,
     [](ScreenRoadTest& t) {
         SendWorld(t, "ROOM", 11, 480, 320);
         // The tile right of the avatar, (16, 10), in reach.
         const Vector2 at = GameLogicInstance()->GetWorldCamera()->WorldToScreen(528, 336);
         t.m_backend->events.push_back(FakeBackend::Mouse(PlatformEventKind::MouseMove, at.x, at.y));
         t.m_backend->events.push_back(FakeBackend::Mouse(PlatformEventKind::ButtonDown, at.x, at.y));
         t.Wait(500);
         t.Settle();
         ASSERT_FALSE(EditedTiles(t).empty()) << "the held button punched nothing in the first world";
         // The same point shows tile (21, 15) of the second world.
         SendWorld(t, "HALL", 16, 640, 480);
         t.m_backend->events.push_back(FakeBackend::Mouse(PlatformEventKind::MouseMove, at.x + 1, at.y));
         t.Wait(500);
         t.Settle();
         for (const std::string& tile : EditedTiles(t))
             EXPECT_EQ(tile, "16,10") << "a tile edit in the second world";
         t.m_backend->events.push_back(FakeBackend::Mouse(PlatformEventKind::ButtonUp, at.x + 1, at.y));
         t.Wait(100);
         t.Input().ClickAt(at);
     },
     ClickedTile("21,15")},
    // The button held down on the world select screen while the world comes: sliding it onto the world
    // punches nothing until it is released.
    {"TouchHeldFromWorldSelectIntoTheWorld", Screen::WorldSelect,
     [](ScreenRoadTest& t) {
         // Where tile (21, 15) will show: 48 right of and 14 below the avatar's corner, at the screen's middle.
         const float zoom = EnteringZoom(GetScreenWidth(), GetScreenHeight());
         const Vector2 at(0.5f * GetScreenWidthF() + 48 * zoom, 0.5f * GetScreenHeightF() + 14 * zoom);
         t.m_backend->events.push_back(FakeBackend::Mouse(PlatformEventKind::MouseMove, at.x, at.y));
         t.m_backend->events.push_back(FakeBackend::Mouse(PlatformEventKind::ButtonDown, at.x, at.y));
         t.Wait(100);
         SendWorld(t, "HALL", 16, 640, 480);
         for (int step = 1; step <= 5; step++)
         {
             t.m_backend->events.push_back(FakeBackend::Mouse(PlatformEventKind::MouseMove, at.x + step, at.y));
             t.Wait(100);
         }
         t.Settle();
         EXPECT_TRUE(EditedTiles(t).empty()) << "a tile edit from the button held since the world select screen";
         t.m_backend->events.push_back(FakeBackend::Mouse(PlatformEventKind::ButtonUp, at.x + 5, at.y));
         t.Wait(100);
         t.Input().ClickAt(at);
     },
     ClickedTile("21,15")},
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(SizeAndWorldChanges, ScreenInputTest,
                         ::testing::Combine(::testing::ValuesIn(kChangeCases), ::testing::ValuesIn(kEverySize)),
                         CaseName);

// ---------------------------------------------------------------------------------------------------------------
// A press and its release that come between the same two frames (a quick click, a touchpad tap, a quick chord)
// count as one press: the punch button punches once, the jump button jumps, Ctrl+F toggles the frame-rate line
// once. A press held across frames does what it always did. At each size and across each resize.

namespace
{
// The events as the window system delivers them between two frames; then that frame and a few more.
void InOneFrame(ScreenRoadTest& t, const std::vector<PlatformEvent>& events)
{
    for (const PlatformEvent& event : events)
        t.m_backend->events.push_back(event);
    t.Input().Frames(4);
}

std::vector<PlatformEvent> QuickClickOn(ScreenRoadTest& t, const std::string& name)
{
    Entity* control = t.Find(name);
    EXPECT_NE(control, nullptr) << name;
    const Vector2 at = control ? PlayerInput::Middle(control) : Vector2(-1, -1);
    EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x < GetScreenWidthF() && at.y < GetScreenHeightF())
        << name << " at (" << at.x << ", " << at.y << ") is not in the window";
    return {FakeBackend::Mouse(PlatformEventKind::MouseMove, at.x, at.y),
            FakeBackend::Mouse(PlatformEventKind::ButtonDown, at.x, at.y),
            FakeBackend::Mouse(PlatformEventKind::ButtonUp, at.x, at.y)};
}

// Ctrl+F as a quick chord: Ctrl down, F down, then both let go; Ctrl first (as xdotool sends it) or F first.
std::vector<PlatformEvent> CtrlFChord(bool ctrlUpFirst)
{
    const PlatformEvent ctrlDown = FakeBackend::Key(PlatformEventKind::KeyDown, WinKey::Control, ModifierCtrl);
    const PlatformEvent fDown = FakeBackend::Key(PlatformEventKind::KeyDown, WinKey::F, ModifierCtrl);
    if (ctrlUpFirst)
        return {ctrlDown, fDown, FakeBackend::Key(PlatformEventKind::KeyUp, WinKey::Control, 0),
                FakeBackend::Key(PlatformEventKind::KeyUp, WinKey::F, 0)};
    return {ctrlDown, fDown, FakeBackend::Key(PlatformEventKind::KeyUp, WinKey::F, ModifierCtrl),
            FakeBackend::Key(PlatformEventKind::KeyUp, WinKey::Control, 0)};
}

// The punches the server received: each is a tile edit.
Step Punches(size_t count)
{
    return [count](ScreenRoadTest& t) {
        t.Wait(1000);  // a press taken for held would punch again by then
        t.Settle();
        EXPECT_EQ(EditedTiles(t).size(), count);
        EXPECT_TRUE(t.Running());
    };
}

Step ShowsFps(bool shown)
{
    return [shown](ScreenRoadTest& t) {
        t.Wait(300);
        EXPECT_EQ(AppInstance()->GetShowFps(), shown);
        EXPECT_TRUE(t.Running());
    };
}

const InputCase kPressCases[] = {
    // Press and release between two frames, in a world with room in front of the avatar.
    {"PunchQuickClick", Screen::World,
     [](ScreenRoadTest& t) {
         SendWorld(t, "ROOM", 11, 480, 320);
         InOneFrame(t, QuickClickOn(t, "PunchButton"));
     },
     Punches(1)},
    // Pressed in one frame, released in the next: one punch as before.
    {"PunchClickOverAFrame", Screen::World,
     [](ScreenRoadTest& t) {
         SendWorld(t, "ROOM", 11, 480, 320);
         t.Input().ClickAt(PlayerInput::Middle(t.Find("PunchButton")));
     },
     Punches(1)},
    // The avatar, standing, rises: a quick click on the round jump button jumps.
    {"JumpQuickClick", Screen::World,
     [](ScreenRoadTest& t) {
         NetAvatar* avatar = GameLogicInstance()->GetLocalAvatar();
         ASSERT_NE(avatar, nullptr);
         ASSERT_TRUE(avatar->IsOnGround());
         const float standing = avatar->GetPos().y;
         InOneFrame(t, QuickClickOn(t, "JumpButton"));
         float top = standing;
         for (int i = 0; i < 20; i++)
         {
             t.Input().Frames(1);
             top = std::min(top, avatar->GetPos().y);
         }
         EXPECT_LT(top, standing - 8) << "no jump";
     },
     [](ScreenRoadTest& t) { EXPECT_TRUE(t.Running()); }},
    // Ctrl let go first, as a quick chord often is: one toggle on, and the next chord one toggle off.
    {"CtrlFQuickChord", Screen::World, [](ScreenRoadTest& t) { InOneFrame(t, CtrlFChord(true)); },
     [](ScreenRoadTest& t) {
         ShowsFps(true)(t);
         InOneFrame(t, CtrlFChord(false));
         ShowsFps(false)(t);
     }},
    // Each key held over frames: one toggle.
    {"CtrlFHeld", Screen::World,
     [](ScreenRoadTest& t) {
         t.Input().KeyDown(WinKey::Control, ModifierCtrl);
         t.Input().KeyDown(WinKey::F, ModifierCtrl);
         t.Input().KeyUp(WinKey::F, ModifierCtrl);
         t.Input().KeyUp(WinKey::Control, 0);
     },
     ShowsFps(true)},
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(PressesWithinAFrame, ScreenInputTest,
                         ::testing::Combine(::testing::ValuesIn(kPressCases), ::testing::ValuesIn(kEverySize)),
                         CaseName);

// ---------------------------------------------------------------------------------------------------------------
// The HUD after a size change is the HUD of entering the world at that size, and no two of its controls overlap,
// with the inventory closed or pulled open; the frame-rate line covers none of the console's lines.

namespace
{
// The HUD's controls as the player sees them. The inventory's grip stands on the tool bar's edge: one control.
const char* const kHudControls[] = {"LogRectBG",    "ConsoleGrab",   "MENU",           "CHAT",
                                    "BuxEnt",       "ToolSelectMenu", "InventoryGrab", "InventoryBGMenu",
                                    "InventoryButtonBGMenu", "TouchLeft", "TouchRight", "JumpWideButton",
                                    "JumpButton",   "PunchButton"};

bool PartsOfOneControl(const std::string& a, const std::string& b)
{
    return (a == "InventoryGrab" && b == "ToolSelectMenu") || (a == "ToolSelectMenu" && b == "InventoryGrab");
}

bool Overlap(const Rect& a, const Rect& b)
{
    const float slack = 0.5f;
    return a.left < b.right - slack && b.left < a.right - slack && a.top < b.bottom - slack &&
           b.top < a.bottom - slack;
}

// Drawn: visible, not faded out, and on the screen.
bool Shown(ScreenSizeTest& t, Entity* control)
{
    for (Entity* e = control; e; e = e->GetParent())
    {
        Variant* visible = e->GetVariantDB()->FindVariable("visible");
        if (visible && visible->GetKind() == Variant::Kind::Uint32 && visible->GetUint32() == 0)
            return false;
    }
    Variant* alpha = control->GetVariantDB()->FindVariable("alpha");
    if (alpha && alpha->GetKind() == Variant::Kind::Float && alpha->GetFloat() < 0.01f)
        return false;
    return Overlap(PlayerInput::DrawnRect(control), t.WindowRect());
}

// Every control shown is apart from every other; those named must be shown.
void ExpectHudControlsApart(ScreenSizeTest& t, const std::vector<std::string>& mustShow)
{
    std::vector<std::pair<std::string, Rect>> shown;
    for (const char* name : kHudControls)
    {
        Entity* control = t.Find(name);
        if (control && Shown(t, control))
            shown.emplace_back(name, PlayerInput::DrawnRect(control));
    }
    for (const std::string& name : mustShow)
    {
        bool found = false;
        for (const auto& s : shown)
            found = found || s.first == name;
        EXPECT_TRUE(found) << name << " is not shown";
    }
    for (size_t i = 0; i < shown.size(); i++)
        for (size_t j = i + 1; j < shown.size(); j++)
            if (!PartsOfOneControl(shown[i].first, shown[j].first))
                EXPECT_FALSE(Overlap(shown[i].second, shown[j].second))
                    << shown[i].first << " at " << Describe(shown[i].second) << " overlaps " << shown[j].first
                    << " at " << Describe(shown[j].second);
}

// The inventory's grip pulled up to the window's top edge and let go: the inventory rests fully open.
void OpenInventory(ScreenSizeTest& t)
{
    const Rect r = PlayerInput::DrawnRect(t.Find("InventoryGrab"));
    const Vector2 grip(0.5f * (r.left + r.right), r.top + 0.75f * (r.bottom - r.top));
    t.Input().DragAt(grip, Vector2(0, 1 - grip.y), 40);
    t.Wait(600);
}

// What entering the world at each size shows (written down from worlds entered at that size): the two grips'
// size and the touch arrows' drawn rectangles, the tool bar closed.
struct EnteredHud
{
    int32_t width, height;
    Vector2 grip;
    Rect left, right;
};
const EnteredHud kEnteredHuds[] = {
    {800, 600, Vector2(94.67f, 23.67f), Rect(23, 496.33f, 108.5f, 581.83f), Rect(131.5f, 496.33f, 217, 581.83f)},
    {1024, 768, Vector2(67.2f, 16.8f), Rect(30, 651.2f, 146.8f, 768), Rect(195.2f, 651.2f, 312, 768)},
    {1280, 1024, Vector2(75.47f, 18.87f), Rect(37, 890.1f, 170.9f, 1024), Rect(263.41f, 890.1f, 397.3f, 1024)},
    {1920, 1080, Vector2(75.47f, 18.87f), Rect(56, 946.1f, 189.9f, 1080), Rect(564.41f, 946.1f, 698.3f, 1080)},
};

void ExpectNear(const std::string& what, const Rect& actual, const Rect& expected)
{
    const float tolerance = 0.5f;
    EXPECT_TRUE(std::fabs(actual.left - expected.left) <= tolerance &&
                std::fabs(actual.top - expected.top) <= tolerance &&
                std::fabs(actual.right - expected.right) <= tolerance &&
                std::fabs(actual.bottom - expected.bottom) <= tolerance)
        << what << " at " << Describe(actual) << ", entered at this size at " << Describe(expected);
}

const SizeCase kHudCases[] = {
    {"HudControlsApartInventoryClosed", [](ScreenSizeTest&) {}, [](ScreenSizeTest& t) { t.Wait(600); },
     [](ScreenSizeTest& t) {
         ExpectHudControlsApart(t, {"LogRectBG", "ConsoleGrab", "MENU", "CHAT", "BuxEnt", "ToolSelectMenu",
                                    "InventoryGrab", "TouchLeft", "TouchRight", "JumpWideButton", "JumpButton",
                                    "PunchButton"});
     }},
    // Pulled open before the size changes (where it changes). The touch controls go up with the tool bar as far
    // as they have room below the console and the buttons beside it; one that has none is not shown.
    {"HudControlsApartInventoryOpen", [](ScreenSizeTest& t) { OpenInventory(t); },
     [](ScreenSizeTest& t) { t.Wait(600); },
     [](ScreenSizeTest& t) {
         EXPECT_LT(PlayerInput::DrawnRect(t.Find("InventoryBGMenu")).top, 0.5f * GetScreenHeightF())
             << "the inventory is not open";
         ExpectHudControlsApart(t, {"LogRectBG", "ConsoleGrab", "MENU", "CHAT", "BuxEnt", "ToolSelectMenu",
                                    "InventoryGrab", "InventoryBGMenu", "InventoryButtonBGMenu"});
     }},
    // The same with the local server's 150 gems and with a count of many digits: the counter's number keeps
    // beside the console, clear of the inventory's buttons.
    {"HudControlsApartInventoryOpenWithGems",
     [](ScreenSizeTest& t) {
         ASSERT_TRUE(t.m_servers.Game().SendRemoteCall(RemoteCall("OnSetBux").Int32(1, 150)));
         ASSERT_TRUE(t.RunUntil("150 gems", [] { return GetRenderBux() && GetRenderBux()->GetText() == "150"; }));
         OpenInventory(t);
     },
     [](ScreenSizeTest& t) {
         t.Wait(600);
         ExpectHudControlsApart(t, {"BuxEnt", "InventoryBGMenu", "InventoryButtonBGMenu"});
         ASSERT_TRUE(t.m_servers.Game().SendRemoteCall(RemoteCall("OnSetBux").Int32(1, 1500000)));
         ASSERT_TRUE(
             t.RunUntil("1,500,000 gems", [] { return GetRenderBux() && GetRenderBux()->GetText() == "1,500,000"; }));
     },
     [](ScreenSizeTest& t) {
         ExpectHudControlsApart(t, {"BuxEnt", "InventoryBGMenu", "InventoryButtonBGMenu"});
     }},
    {"GripsAndArrowsAsEnteredAtThisSize", [](ScreenSizeTest&) {}, [](ScreenSizeTest& t) { t.Wait(600); },
     [](ScreenSizeTest& t) {
         const EnteredHud* entered = nullptr;
         for (const EnteredHud& e : kEnteredHuds)
             if (e.width == GetScreenWidth() && e.height == GetScreenHeight())
                 entered = &e;
         ASSERT_NE(entered, nullptr);
         for (const char* grip : {"InventoryGrab", "ConsoleGrab"})
         {
             const Rect r = PlayerInput::DrawnRect(t.Find(grip));
             ExpectNear(std::string(grip) + "'s size", Rect(0, 0, r.Width(), r.Height()),
                        Rect(0, 0, entered->grip.x, entered->grip.y));
         }
         ExpectNear("TouchLeft", PlayerInput::DrawnRect(t.Find("TouchLeft")), entered->left);
         ExpectNear("TouchRight", PlayerInput::DrawnRect(t.Find("TouchRight")), entered->right);
     }},
    // Ctrl+F: the frame-rate line shows, and the console's lines start below it.
    {"FrameRateLineOverNoConsoleLine", [](ScreenSizeTest&) {},
     [](ScreenSizeTest& t) {
         InOneFrame(t, CtrlFChord(true));
         t.Wait(300);
     },
     [](ScreenSizeTest& t) {
         ASSERT_TRUE(AppInstance()->GetShowFps());
         const Rect readout = AppInstance()->GetFpsReadoutRect();
         EXPECT_GT(readout.Width(), 50.0f);
         EXPECT_GT(readout.Height(), 5.0f);
         const Rect lines = PlayerInput::DrawnRect(t.Find("ConsoleLog"));
         EXPECT_FALSE(Overlap(readout, lines))
             << "the frame-rate line at " << Describe(readout) << " covers the console's lines at " << Describe(lines);
         EXPECT_GT(lines.Height(), 20.0f) << "room for the console's lines";
         for (const char* name : kHudControls)
         {
             Entity* control = t.Find(name);
             if (std::string(name) != "LogRectBG" && control && Shown(t, control))
                 EXPECT_FALSE(Overlap(readout, PlayerInput::DrawnRect(control))) << name;
         }
     }},
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(Hud, ScreenSizeTest,
                         ::testing::Combine(::testing::ValuesIn(kHudCases), ::testing::ValuesIn(kEverySize)),
                         SizeCaseName);
