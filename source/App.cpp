/*
 * Implements the game's single app object and the global accessors that reach it and the
 * program-wide managers. BaseAppInstance creates the App on its first call; every other accessor
 * only reads g_app and returns null when there is none. Start-up runs BeforeVideoInit (platform
 * and window size), then Initialize (orientation, fonts, save variables with the password sealed,
 * audio settings, gamepad provider, command line). The first UpdateFrame builds the network
 * client, the game-logic entity, the input bindings and the GUI. Shutdown disconnects, saves,
 * deletes the client and hands off to BaseApp.
 */
#include "source/App.h"

#include <GL/gl.h>

#include "source/CacheFolder.h"
#include "source/CommandLine.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/InputBindings.h"
#include "source/gui/ConsoleLoggers.h"
#include "source/gui/MainMenu.h"
#include "source/net/ENetClient.h"
#include "vantor/audio/SdlAudioManager.h"
#include "vantor/core/FileManager.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/TextUtils.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/gamepad/SdlGamepadProvider.h"
#include "vantor/gui/Button2DComponent.h"
#include "vantor/gui/FocusComponents.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/Surface.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/PlatformServices.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// Program-wide objects, built before main in this order and destroyed in reverse after it.
MessageManager g_messageManager;
FileManager g_fileManager;
GamepadManager g_gamepadManager;
SdlAudioManager g_audioManager;

// Set only by BaseAppInstance; cleared by the destructor and by Shutdown, after which the
// accessors below return null.
App* g_app = nullptr;

// The save variable whose value is stored sealed in the file and kept as plain text in memory.
const char* const kPasswordKey = "krellid_password";
}  // namespace

BaseApp* BaseAppInstance()
{
    // Lazy creation: every later call returns the same App until g_app is cleared, and then the
    // next call builds a new one.
    if (!g_app)
        g_app = new App();
    return g_app;
}

MessageManager* MessageManagerInstance() { return &g_messageManager; }
FileManager* FileManagerInstance() { return &g_fileManager; }
GamepadManager* GamepadManagerInstance() { return &g_gamepadManager; }
AudioManager* AudioManagerInstance() { return &g_audioManager; }
std::string GetAppTitle() { return "Quillmoor"; }

App* AppInstance() { return g_app; }

ItemInfoManager* ItemInfoManagerInstance() { return g_app ? &g_app->GetItemInfoManager() : nullptr; }

TileSheetManager* TileSheetManagerInstance() { return g_app ? &g_app->GetTileSheets() : nullptr; }

GameLogicComponent* GameLogicInstance() { return g_app ? g_app->GetGameLogic() : nullptr; }

PlayerItems* PlayerItemsInstance()
{
    GameLogicComponent* logic = GameLogicInstance();
    return logic ? &logic->GetPlayerItems() : nullptr;
}

ENetClient* ENetClientInstance() { return g_app ? g_app->GetClient() : nullptr; }

// Any slot other than 0 gets the big font; for example, slot 1 on a screen over 480 gives
// "font_century_gothic_bigx2.qvfont".
std::string GetFontFileName(int32_t slot)
{
    const bool large = IsScreenOver480();
    if (slot == 0)
        return large ? "interface/font_century_gothicx2.qvfont" : "interface/font_century_gothic.qvfont";
    return large ? "interface/font_century_gothic_bigx2.qvfont" : "interface/font_century_gothic_big.qvfont";
}

// m_itemInfoManager is declared before m_tileSheets, so the reference passed here is already
// built. The loader lambda captures this and asks the resource manager only when a sheet is
// loaded.
App::App()
    : m_passwordVault(PasswordVault::DefaultKeyFilePath()),
      // Sheets come from the cache (downloaded item files) before the program directory; pixel art wants
      // nearest filtering.
      m_tileSheets(
          m_itemInfoManager,
          [this](const std::string& name) {
              return GetResourceManager().GetSurfaceResource(GetCachedOrBasePath(name), Surface::TextureNearestClamp,
                                                             false);
          },
          [](const std::string& line) { LogToConsole("%s", line.c_str()); })
{}

App::~App()
{
    // The client, whose listener is the GameLogic component, is deleted before the entity tree
    // destroys that component.
    delete m_client;
    m_client = nullptr;
    // Entities and their components may still reach the app's members while they go.
    DestroyEntityTree();
    m_gameLogic = nullptr;
    // Only clears the global when it points at this object, so destroying some other App leaves it
    // alone.
    if (g_app == this)
        g_app = nullptr;
}

// The save-file lambdas read m_passwordVault each time they run, so a replaced vault applies to
// every later load and save.
void App::SetPasswordKeyFile(const std::string& path) { m_passwordVault = PasswordVault(path); }

void App::SetServiceAddress(const std::string& host, uint16_t port)
{
    m_serviceHost = host;
    m_servicePort = port;
}

Variant* App::GetSaveVar(const std::string& key) { return m_saveVars.GetOrCreateVariable(key); }

bool App::BeforeVideoInit()
{
    BaseApp::BeforeVideoInit();
    OverridePlatformId(kNativePlatformId);
    SetWindowPixelSize(1024, 768);
    return true;
}

void App::ProtectPasswordInSaveFile()
{
    // The file holds the sealed form; memory holds the plain text.
    m_saveVars.SetFileTransform(
        kPasswordKey,
        [this](const Variant& value) {
            // A non-string password is written as an empty Variant; on reading, a non-string value
            // becomes an empty string.
            if (value.GetKind() != Variant::Kind::String)
                return Variant();
            return Variant(m_passwordVault.Seal(value.GetString()));
        },
        [this](const Variant& value) {
            if (value.GetKind() != Variant::Kind::String)
                return Variant(std::string());
            return Variant(m_passwordVault.Open(value.GetString()));
        });
}

bool App::Initialize()
{
    // The game's buttons click on release unless a screen says otherwise.
    SetDefaultClickTrigger(static_cast<uint32_t>(Button2DComponent::ClickTrigger::OnRelease));
    SetFrameRateCap(60);

    // For example, WebOs on a 768x1024 or 1024x768 screen unlocks landscape and sets the window
    // size with orientation 1. Other WebOs sizes, and unlisted platforms, lock landscape.
    switch (GetActivePlatformId())
    {
    case PlatformId::Osx:
    case PlatformId::Android:
        LockLandscapeOrientation(false);
        break;
    case PlatformId::Playbook:
        LockLandscapeOrientation(false);
        SetScreenSizeAndOrientation(GetWindowPixelWidth(), GetWindowPixelHeight(), 1);
        break;
    case PlatformId::WebOs:
        if ((GetScreenWidth() == 1024 && GetScreenHeight() == 768) ||
            (GetScreenWidth() == 768 && GetScreenHeight() == 1024))
        {
            LockLandscapeOrientation(false);
            SetScreenSizeAndOrientation(GetWindowPixelWidth(), GetWindowPixelHeight(), 1);
        }
        else
        {
            LockLandscapeOrientation(true);
        }
        break;
    default:
        LockLandscapeOrientation(true);
        break;
    }

    // The orientation code above runs on every call; everything below runs only once.
    if (IsInitialized())
        return true;
    if (!BaseApp::Initialize())
        return false;

    // Save files are named without a folder, so they land in the working directory unless a save directory is set.
    const std::string savePath = GetSaveDirectory().empty() ? GetWorkingDirectory() : GetSaveDirectory();
    DebugLog("Save path is %s", savePath.c_str());
    if (!IsDirectoryWritable(savePath))
        DebugLog("Settings will not be kept: %s is read-only, so save.dat cannot be written", savePath.c_str());

    GetFont(0)->GetSurface().SetBlendMode(Surface::BlendPremultiplied);
    GetFont(1)->GetSurface().SetBlendMode(Surface::BlendPremultiplied);
    // A failed font load returns before LoadSaveVariables, so m_saveLoaded stays false and
    // SaveSaveVariables will refuse to write.
    if (!GetFont(0)->Load(GetFontFileName(0)) || !GetFont(1)->Load(GetFontFileName(1)))
        return false;

    // This must come before ApplyAudioSettings, which reads "soundDisabled" and "music_vol", whose
    // defaults are created here.
    LoadSaveVariables();
    // The device itself opens after the first frame (StartAudio); the settings hold from then on.
    ApplyAudioSettings(*AudioManagerInstance());

    GamepadManagerInstance()->AddProvider(new SdlGamepadProvider(GamepadManagerInstance()));

    ParseCommandLine();
    return true;
}

void App::LoadSaveVariables()
{
    // The transform is registered before Load, so the sealed password in the file is opened as it
    // is read.
    ProtectPasswordInSaveFile();
    m_saveVars.Load("save.dat");
    m_saveLoaded = true;

    // "graphic_detail" defaults to 1.0 and is copied into the member once; SetGraphicDetail
    // changes only the member.
    m_graphicDetail = m_saveVars.GetOrCreateVariable("graphic_detail", Variant(1.0f))->GetFloat();
    m_saveVars.GetOrCreateVariable("music_vol", Variant(1.0f));
    m_saveVars.GetOrCreateVariable("soundDisabled", Variant(uint32_t(0)));
}

bool App::SaveSaveVariables()
{
    if (!m_saveLoaded)
        return false;
    return m_saveVars.Save("save.dat");
}

void App::StartAudio()
{
    BaseApp::StartAudio();
    AudioManagerInstance()->CacheSound("audio/click.wav", false, false, true, false);
}

void App::ApplyAudioSettings(AudioManager& audio)
{
    // Sounds are on only when "soundDisabled" is 0; any other value turns them off.
    audio.EnableSounds(GetSaveVar("soundDisabled")->Uint32Ref() == 0);
    audio.SetMusicVolume(GetSaveVar("music_vol")->FloatRef());
}

void App::UpdateFrame()
{
    BaseApp::UpdateFrame();
    GamepadManagerInstance()->Update();
    // Runs after the base update and the gamepad poll, and only once, because RunFirstFrameSetUp
    // sets the flag.
    if (!m_firstFrameDone)
        RunFirstFrameSetUp();
}

void App::RunFirstFrameSetUp()
{
    SetSnapToPixels(true);
    m_firstFrameDone = true;

    m_client = new ENetClient();
    m_client->InitENet();

    Entity* root = GetEntityRoot();
    m_gameLogic = new GameLogicComponent();
    // The new entity owns the component. Making it the client's listener routes network events to
    // the game logic.
    root->AddChild(new Entity("GameLogic"))->AttachComponent(m_gameLogic);
    m_client->SetListener(m_gameLogic);
    CreateInputBindings();

    EnsureEntityFocus(root, false, 0, 0);

    Entity* gui = root->AddChild(new Entity("GUI"));
    gui->AddChild(new Entity("WorldSpecificGUI"));
    // "WorldSpecificGUI" is created under "GUI" before the main menu.
    CreateMainMenu(gui, false);

    MakeDirectoryPath(GetCacheRootDirectory(), "cache");
}

void App::RenderFrame()
{
    LeaveOrtho2D();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    BaseApp::RenderFrame();
}

void App::Shutdown()
{
    // Skipped when there is no client or it is not connected.
    if (m_client && m_client->connected)
    {
        // Tell the server at once; the one more update lets the client notice.
        enet_peer_disconnect_now(m_client->GetPeer(), 0);
        m_client->Update();
    }
    // Saving happens before the client is deleted and before BaseApp::Shutdown. After that call no
    // member may be touched, so only the global is cleared.
    SaveSaveVariables();
    delete m_client;
    m_client = nullptr;

    BaseApp::Shutdown();  // deletes this app
    g_app = nullptr;
}

// Forwards to the free function of the same name.
std::string App::GetCachePath(const std::string& name) { return ::GetCachePath(name); }

std::string App::GetCachedOrBasePath(const std::string& name) { return ::GetCachedOrBasePath(name); }

void App::RequestExit(VariantList*)
{
    DebugLog("Exiting the app");
    // Only posts a request; the platform layer ends the program later.
    PlatformMessage message;
    message.type = PlatformRequestType::ExitProgram;
    PostPlatformMessage(message);
}
