#pragma once

#include <cstdint>
#include <string>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Console.h"
#include "vantor/core/VariantDB.h"
#include "source/PasswordVault.h"
#include "source/Server/GemValues.h"
#include "source/Server/ItemInfoManager.h"
#include "source/net/ConnectFlow.h"
#include "source/net/GameConnectEnvironment.h"
#include "source/render/TileSheetManager.h"

class AudioManager;
class ENetClient;
class GameLogicComponent;
class PlayerItems;

// The game's application: the single app object of the program. It loads the fonts, the save variables and
// the audio settings at start-up, builds the entity roots on its first frame, and saves on shut-down.
class App : public BaseApp
{
public:
    App();
    ~App() override;

    bool Initialize() override;
    void Shutdown() override;
    bool BeforeVideoInit() override;
    void RenderFrame() override;
    void UpdateFrame() override;

    // Get-or-create: an unknown key gives a new None variable.
    Variant* GetSaveVar(const std::string& key);
    VariantDB& GetSaveVars() { return m_saveVars; }
    Console& GetGameConsole() { return m_gameConsole; }

    float GetVersion() const { return 0.01f; }
    std::string GetVersionString() const { return "V0.01"; }

    void SetServerOverride(const std::string& server) { m_serverOverride = server; }
    std::string GetServerOverride() const { return m_serverOverride; }
    void SetScriptedRun(bool scripted) { m_scriptedRun = scripted; }
    bool GetScriptedRun() const { return m_scriptedRun; }
    void SetDeviceIdOverride(int32_t id) { m_deviceIdOverride = id; }
    int32_t GetDeviceIdOverride() const { return m_deviceIdOverride; }
    void SetTalkTest(bool on) { m_talkTest = on; }
    bool GetTalkTest() const { return m_talkTest; }
    void SetGraphicDetail(float detail) { m_graphicDetail = detail; }
    float GetGraphicDetail() const { return m_graphicDetail; }

    // The server-address web service ("service" option): 127.0.0.1 port 80 unless set.
    void SetServiceAddress(const std::string& host, uint16_t port);
    const std::string& GetServiceHost() const { return m_serviceHost; }
    uint16_t GetServicePort() const { return m_servicePort; }

    ItemInfoManager& GetItemInfoManager() { return m_itemInfoManager; }
    // The items' tile sheets, for every world, the HUD and the effects.
    TileSheetManager& GetTileSheets() { return m_tileSheets; }
    ConnectFlow& GetConnectFlow() { return m_connectFlow; }

    // The cache folder followed by the platform-adjusted name.
    std::string GetCachePath(const std::string& name);
    // The cached copy when present, else the file under the program directory.
    std::string GetCachedOrBasePath(const std::string& name);

    // Posts the exit request to the platform layer; the argument is ignored.
    void RequestExit(VariantList* unused);

    // Where the account password's key lives; tests point it elsewhere before Initialize.
    void SetPasswordKeyFile(const std::string& path);

    bool IsFirstFrameDone() const { return m_firstFrameDone; }

    // Both null until the first frame; the entity "GameLogic" owns the component, the app owns the client.
    GameLogicComponent* GetGameLogic() const { return m_gameLogic; }
    ENetClient* GetClient() const { return m_client; }

    // Reads "save.dat" (a missing file is no error) and creates the defaults of the settings.
    void LoadSaveVariables();
    // Writes "save.dat"; does nothing (false) unless it was loaded, so a failed start-up keeps the file.
    bool SaveSaveVariables();
    // Sound switch and music volume from the save variables.
    void ApplyAudioSettings(AudioManager& audio);

protected:
    // Opens the device and preloads the click of the buttons.
    void StartAudio() override;

private:
    void RunFirstFrameSetUp();
    void ProtectPasswordInSaveFile();

    GameLogicComponent* m_gameLogic = nullptr;
    ENetClient* m_client = nullptr;
    Console m_gameConsole;
    bool m_firstFrameDone = false;
    VariantDB m_saveVars;
    // Set once "save.dat" was read, so a failed start-up never overwrites the player's file.
    bool m_saveLoaded = false;
    bool m_scriptedRun = false;
    std::string m_serverOverride;
    int32_t m_deviceIdOverride = 0;
    bool m_talkTest = false;
    float m_graphicDetail = 1.0f;
    std::string m_serviceHost = "127.0.0.1";
    uint16_t m_servicePort = 80;
    PasswordVault m_passwordVault;
    ItemInfoManager m_itemInfoManager;
    TileSheetManager m_tileSheets;
    GameConnectEnvironment m_connectEnvironment{*this};
    ConnectFlow m_connectFlow{m_connectEnvironment};
};

// Through the existing app; none of these creates it.
App* AppInstance();
// The item table of the existing app; null without one.
ItemInfoManager* ItemInfoManagerInstance();
// The existing app's item tile sheets; null without one.
TileSheetManager* TileSheetManagerInstance();
// Through the existing app; null before its first frame.
GameLogicComponent* GameLogicInstance();
// The local player's items, held by the game logic; null without one.
PlayerItems* PlayerItemsInstance();
ENetClient* ENetClientInstance();

// The font file of slot 0 (normal) or 1 (big); the "x2" files on screens over 480.
std::string GetFontFileName(int32_t slot);

