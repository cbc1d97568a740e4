#include "source/Component/GameLogicComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "source/App.h"
#include "source/Component/GameLogicHooks.h"
#include "source/gui/GameMenu.h"
#include "source/gui/GemCounter.h"
#include "source/gui/HudSlides.h"
#include "source/gui/ToolBar.h"
#include "source/gui/ConsoleLoggers.h"
#include "source/net/ConnectFlow.h"
#include "source/net/ENetClient.h"
#include "source/net/KeyValueText.h"
#include "source/net/NetMessage.h"
#include "source/net/UpdatePacket.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MathTypes.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/platform/PlatformServices.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
using Kind = Variant::Kind;

// The functions the server may call on the game logic and the kinds of their arguments.
struct RemoteFunction
{
    const char* name;
    std::vector<Kind> arguments;
};

const std::vector<RemoteFunction>& RemoteFunctions()
{
    static const std::vector<RemoteFunction> table = {
        {"OnReconnect", {}},
        {"OnSpawn", {Kind::String}},
        {"OnRemove", {Kind::String}},
        {"OnRequestWorldSelectMenu", {Kind::String}},
        {"OnConsoleMessage", {Kind::String}},
        {"OnTalkBubble", {Kind::Uint32, Kind::String, Kind::Uint32, Kind::Uint32}},
        {"OnDialogRequest", {Kind::String}},
        {"OnZoomCamera", {Kind::Float, Kind::Uint32}},
        {"OnFailedToEnterWorld", {}},
        {"SetHasQuillID", {Kind::Uint32, Kind::String, Kind::String}},
        {"OnInitialLogonAccepted", {Kind::Uint32, Kind::String, Kind::String}},
        {"OnSetBux", {Kind::Int32}},
    };
    return table;
}

const RemoteFunction* FindRemoteFunction(const std::string& name)
{
    for (const RemoteFunction& function : RemoteFunctions())
        if (name == function.name)
            return &function;
    return nullptr;
}

// Each listed argument is of its kind or missing (None, read as 0 or "").
bool ArgumentsFit(const RemoteFunction& function, const VariantList& arguments)
{
    for (size_t i = 0; i < function.arguments.size(); i++)
    {
        const Kind kind = arguments.Get(static_cast<int>(i)).GetKind();
        if (kind != Kind::None && kind != function.arguments[i])
            return false;
    }
    return true;
}

// The account call carries the password: whoever describes its arguments sees "(hidden)" in its place.
std::string DescribeCall(const std::string& name, const VariantList& arguments)
{
    if (name != "SetHasQuillID")
        return arguments.DescribeForLog();
    VariantList shown(arguments);
    if (shown.Get(2).GetKind() != Kind::None)
        shown.Get(2) = Variant("(hidden)");
    return shown.DescribeForLog();
}

uint32_t ArgUint32(VariantList* list, int index)
{
    return list && list->Get(index).GetKind() == Kind::Uint32 ? list->Get(index).GetUint32() : 0;
}

int32_t ArgInt32(VariantList* list, int index)
{
    return list && list->Get(index).GetKind() == Kind::Int32 ? list->Get(index).GetInt32() : 0;
}

float ArgFloat(VariantList* list, int index)
{
    return list && list->Get(index).GetKind() == Kind::Float ? list->Get(index).GetFloat() : 0.0f;
}

std::string ArgString(VariantList* list, int index)
{
    return list && list->Get(index).GetKind() == Kind::String ? list->Get(index).GetString() : std::string();
}

// A non-negative decimal net id; anything else is refused.
bool ReadNetId(const std::string& text, int32_t& netId)
{
    std::string value;
    if (!GetTextValue(text, "netID|", value) || value.empty() || value.size() > 9)
        return false;
    for (char c : value)
        if (c < '0' || c > '9')
            return false;
    netId = std::atoi(value.c_str());
    return true;
}

const char* const kTalkTestLines[] = {"Hello from the talk test", "Is anyone here?", "Nice world!",
                                      "Testing, one two three"};

const float kDefaultAvatarSize = 50.0f;
const float kMaxAvatarSize = 256.0f;

ENetPeer* ServerPeer()
{
    ENetClient* client = ENetClientInstance();
    return client ? client->GetPeer() : nullptr;
}

Entity* FindEntity(const std::string& name)
{
    Entity* root = GetRootEntity();
    return root ? root->FindEntityByName(name) : nullptr;
}

bool IsPast(uint32_t deadline, uint32_t now) { return static_cast<int32_t>(now - deadline) > 0; }

}  // namespace

float PositionedSoundVolume(const Rect& view, float x, float y)
{
    const float w = view.right - view.left;
    const float h = view.bottom - view.top;
    const float nx = (view.left + w / 2 - x) / (w / 2 + 192);
    const float ny = (view.top + h / 2 - y) / (h + 192);
    return 1.0f - std::sqrt(nx * nx + ny * ny);
}

GameLogicComponent::GameLogicComponent() { SetName("GameLogic"); }

// The world and its objects belong to their receivers; nothing of them is left to free here.
GameLogicComponent::~GameLogicComponent() = default;

void GameLogicComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    parent->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
    parent->GetVarWithDefault("size2d", Variant(GetScreenSizeF()));
    Connect(*parent->GetFunction("OnUpdate"), this, &GameLogicComponent::OnUpdate);
    Connect(*parent->GetFunction("OnRender"), this, &GameLogicComponent::OnRender);
    Connect(*parent->GetFunction("OnPinchMod"), this, &GameLogicComponent::OnPinchMod);

    using Handler = void (GameLogicComponent::*)(VariantList*);
    const std::pair<const char*, Handler> functions[] = {
        {"OnReconnect", &GameLogicComponent::OnReconnect},
        {"OnSpawn", &GameLogicComponent::OnSpawn},
        {"OnRemove", &GameLogicComponent::OnRemove},
        {"OnRequestWorldSelectMenu", &GameLogicComponent::OnRequestWorldSelectMenu},
        {"OnConsoleMessage", &GameLogicComponent::OnConsoleMessage},
        {"OnTalkBubble", &GameLogicComponent::OnTalkBubble},
        {"OnDialogRequest", &GameLogicComponent::OnDialogRequest},
        {"OnZoomCamera", &GameLogicComponent::OnZoomCamera},
        {"OnFailedToEnterWorld", &GameLogicComponent::OnFailedToEnterWorld},
        {"SetHasQuillID", &GameLogicComponent::SetHasQuillID},
        {"OnInitialLogonAccepted", &GameLogicComponent::OnInitialLogonAccepted},
        {"OnSetBux", &GameLogicComponent::OnSetBux},
    };
    for (const auto& function : functions)
        Connect(*GetFunction(function.first), this, function.second);
}

// ---- Every frame ----

void GameLogicComponent::OnUpdate(VariantList*)
{
    ENetClient* client = ENetClientInstance();
    if (client)
        client->Update();
    UpdateLagWarning();
    RunTalkTest();
}

void GameLogicComponent::UpdateLagWarning()
{
    bool wanted = false;
    // The peer goes away 500 ms after a "logon_fail" while the world stays: no peer, no warning.
    ENetPeer* peer = ServerPeer();
    if (m_hasWorld && peer && IsPast(m_warningQuietUntil, GetTickMs(GetPreferredTiming())))
        wanted = peer->lastRoundTripTime > kLagWarningRoundTripMs;
    SetNetworkWarning(wanted);
}

void GameLogicComponent::RunTalkTest()
{
    App* app = AppInstance();
    if (!app || !app->GetTalkTest() || std::rand() % 1000 != 0)
        return;
    const std::string line = kTalkTestLines[std::rand() % 4];
    SendTextPacket(NetMessageKind::ActionText, "action|input\n|text|" + line, ServerPeer());
}

void GameLogicComponent::OnRender(VariantList*)
{
    // The world renderer, bubbles and effects draw here once they exist.
}

void GameLogicComponent::OnPinchMod(VariantList* list) { ZoomCamera(GetZoom() * 3.0f * ArgFloat(list, 1), true); }

void GameLogicComponent::SetNetworkWarning(bool show)
{
    if (show == m_lagWarningShown)
        return;
    if (!show)
    {
        m_lagWarningShown = false;
        Entity* warning = FindEntity("NetworkWarning");
        if (warning)
            warning->MarkForDeletion();
        return;
    }
    // The warning sits below the gem counter of the HUD; without the HUD it waits until the HUD is there.
    Entity* gameMenu = FindEntity("GameMenu");
    Entity* bux = FindEntity("BuxEnt");
    if (!gameMenu || !bux)
        return;
    m_lagWarningShown = true;
    Entity* warning = gameMenu->AddChild(new Entity("NetworkWarning"));
    Vector2 pos = bux->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)))->GetVector2();
    pos.y += GetScreenHeightF() / 13.0f;
    warning->GetVar("pos2d")->Assign(pos);
    warning->GetVar("alignment")->Assign(uint32_t(3));
    warning->GetVar("fileName")->Assign(std::string("interface/large/network.qvtex"));
    GameLogicHooks::DecorateNetworkWarning(warning);
}

// ---- Control texts ----

void GameLogicComponent::HandleTextMessage(const std::string& text)
{
    std::string action;
    if (!GetTextValue(text, "action|", action))
    {
        ReportError("bad net game message");
        return;
    }
    if (action == "log")
    {
        std::string message;
        GetTextValue(text, "msg|", message);
        LogToConsole("%s", message.c_str());
    }
    else if (action == "play_music")
    {
        std::string file;
        GetTextValue(text, "file|", file);
        if (file == "stop")
        {
            if (AudioManagerInstance())
                AudioManagerInstance()->StopMusic();
        }
        else if (!IsSafeRelativeName(file))
        {
            DebugLog("Server named music file %s, which is no safe name; not playing it", file.c_str());
        }
        else if (MessageManagerInstance())
        {
            MessageManagerInstance()->PostSystemText(MessageType::PlayMusic, file, 0, TimingSystem::Game);
        }
    }
    else if (action == "play_sfx")
    {
        std::string file;
        int32_t delayMs = 0;
        GetTextValue(text, "file|", file);
        GetTextValueInt(text, "delayMS|", delayMs);
        if (!IsSafeRelativeName(file))
            DebugLog("Server named sound file %s, which is no safe name; not playing it", file.c_str());
        else if (MessageManagerInstance())
            MessageManagerInstance()->PostSystemText(
                MessageType::PlaySound, file, static_cast<uint32_t>(delayMs < 0 ? 0 : delayMs), TimingSystem::Game);
    }
    else if (action == "add_notification")
    {
        // Accepted; this client shows no notifications.
    }
    else if (action == "logoff")
    {
        if (ENetClientInstance())
            ENetClientInstance()->DropConnectionNow();
    }
    else if (action == "logon_fail")
    {
        if (ENetClientInstance())
            ENetClientInstance()->Disconnect();
    }
    else
    {
        DebugLog("Unknown server message: %s", text.c_str());
    }
}

// ---- Update packets ----

void GameLogicComponent::HandleUpdatePacket(const KrellUpdatePacket& record)
{
    const uint8_t* extra = record.extraData.empty() ? nullptr : record.extraData.data();
    const size_t extraSize = record.extraData.size();
    switch (static_cast<UpdatePacketType>(record.packetType))
    {
    case UpdatePacketType::AvatarState:
        if (HasSpawned(record.netId))
            GameLogicHooks::DeliverStatePacket(record);
        break;
    case UpdatePacketType::RemoteCall:
        HandleRemoteCall(record);
        break;
    case UpdatePacketType::TileEdit:
        HandleTileEdit(record);
        break;
    case UpdatePacketType::WorldData:
        HandleWorldData(record);
        break;
    case UpdatePacketType::TileRefresh:
        if (m_hasWorld)
            GameLogicHooks::RefreshTile(record);
        break;
    case UpdatePacketType::TileRefreshList:
        if (m_hasWorld)
            GameLogicHooks::RefreshTileList(record);
        break;
    case UpdatePacketType::TileHit:
        if (m_hasWorld)
            GameLogicHooks::ApplyTileHit(record);
        break;
    case UpdatePacketType::InventoryData:
        HandleInventory(record);
        break;
    case UpdatePacketType::TreeUpdate:
        if (!m_hasWorld)
            break;
        if (record.value == 1)
            PlayPositionedSound(record.tileX * 32.0f, record.tileY * 32.0f, "audio/wood_damage.wav");
        GameLogicHooks::ApplyTreeUpdate(record);
        break;
    case UpdatePacketType::InventoryRemove:
        if (m_hasWorld)
            GameLogicHooks::RemoveInventoryItem(record.itemOrDelay, record.count);
        break;
    case UpdatePacketType::DroppedObjectChange:
        HandleDroppedObjectChange(record);
        break;
    case UpdatePacketType::LockArea:
        if (m_hasWorld)
            GameLogicHooks::ApplyLockArea(record);
        break;
    case UpdatePacketType::ItemData:
        ReceiveItemData(extra, extraSize);
        break;
    default:
        LogWarning("Server sent game packet type %d, we don't know how to handle it yet.", int(record.packetType));
        break;
    }
}

void GameLogicComponent::HandleRemoteCall(const KrellUpdatePacket& record)
{
    VariantList call;
    if (record.extraData.empty() ||
        !call.ReadFromBuffer(record.extraData.data(), static_cast<uint32_t>(record.extraData.size())))
    {
        DebugLog("Error reading function packet, ignoring");
        return;
    }
    const std::string name = call.Get(0).GetKind() == Kind::String ? call.Get(0).GetString() : std::string();
    VariantList arguments;
    call.CopyTailTo(arguments, 1);

    if (record.netId == -1)
    {
        const RemoteFunction* function = FindRemoteFunction(name);
        if (!function)
            return;
        if (!ArgumentsFit(*function, arguments))
        {
            DebugLog("Server called %s with arguments of the wrong kinds, ignoring", name.c_str());
            return;
        }
        if (record.itemOrDelay == -1)
        {
            (*GetFunction(name))(&arguments);
            return;
        }
        // Any other negative delay would never come due: it runs at the next delivery instead.
        const uint32_t delayMs = record.itemOrDelay < 0 ? 0 : static_cast<uint32_t>(record.itemOrDelay);
        if (MessageManagerInstance())
            MessageManagerInstance()->CallComponentFunctionLater(this, delayMs, name, &arguments, GetPreferredTiming());
        return;
    }
    if (HasSpawned(record.netId))
    {
        GameLogicHooks::PostToNetObject(record.netId, name, static_cast<uint32_t>(record.itemOrDelay));
        return;
    }
    LogWarning("Server wants to call %s with the parms of %s on netObj %d, but it doesn't exist", name.c_str(),
               DescribeCall(name, arguments).c_str(), record.netId);
}

void GameLogicComponent::HandleWorldData(const KrellUpdatePacket& record)
{
    GameLogicHooks::ReleaseArcadeDirections();
    const uint32_t start = GetTickMs(TimingSystem::System);
    NewWorld(m_hasWorld);
    const uint8_t* extra = record.extraData.empty() ? nullptr : record.extraData.data();
    if (!GameLogicHooks::LoadWorld(extra, record.extraData.size()))
    {
        DebugLog("World data did not read, leaving the world");
        ResetWorld(true);
        return;
    }
    App* app = AppInstance();
    if (app)
    {
        const Variant* send = app->GetSaveVars().FindVariable("sendSkinColor");
        if (send && send->GetKind() == Kind::Uint32 && send->GetUint32() != 0)
        {
            SendSkinColor();
            app->GetSaveVar("sendSkinColor")->Assign(uint32_t(0));
        }
    }
    m_warningQuietUntil = GetTickMs(GetPreferredTiming()) + kLagWarningQuietMs;
    DebugLog("Took %d ms to perform map load and processing - (%s, line %d)",
             int(GetTickMs(TimingSystem::System) - start), __FILE__, __LINE__);
}

void GameLogicComponent::HandleTileEdit(const KrellUpdatePacket& record)
{
    if (!m_hasWorld)
    {
        LogToConsole("No worldedit, ignoring packet");
        return;
    }
    GameLogicHooks::ApplyTileEdit(record);
}

void GameLogicComponent::HandleDroppedObjectChange(const KrellUpdatePacket& record)
{
    if (!m_hasWorld)
        return;
    if (record.netId == -1)
        PlayPositionedSound(record.x, record.y, "audio/object_spawn2.wav");
    GameLogicHooks::ApplyDroppedObjectChange(record);
}

void GameLogicComponent::HandleInventory(const KrellUpdatePacket& record)
{
    CloseInitConnection();
    const uint8_t* extra = record.extraData.empty() ? nullptr : record.extraData.data();
    if (!GameLogicHooks::ReadInventory(extra, record.extraData.size()))
        DebugLog("Inventory data did not read, ignoring it");
    RefreshInventoryDisplay();
}

// ---- World ----

void GameLogicComponent::ResetWorld(bool keepHud)
{
    GameLogicHooks::DeleteAllNetObjects();
    if (m_hasWorld)
        GameLogicHooks::DestroyWorld();
    m_hasWorld = false;
    m_localNetId = -1;
    m_spawned.clear();
    GameLogicHooks::RemoveAllBubbles();
    KillGameMenu(keepHud);
}

void GameLogicComponent::NewWorld(bool hadWorld)
{
    ResetWorld(hadWorld);
    if (AudioManagerInstance())
        AudioManagerInstance()->StopMusic();
    GameLogicHooks::KillWorldSelectMenu();
    if (!hadWorld)
        CreateGameMenu(FindEntity("WorldSpecificGUI"));
    GameLogicHooks::CreateWorld();
    m_hasWorld = true;
    VariantList zoom(Variant(kServerDefaultZoom), Variant(uint32_t(1000)));
    OnZoomCamera(&zoom);
}

void GameLogicComponent::AddTouchHandlers() { GameLogicHooks::AddTouchHandlers(); }

void GameLogicComponent::RemoveTouchHandler() { GameLogicHooks::RemoveTouchHandler(); }

bool GameLogicComponent::HasSpawned(int32_t netId) const
{
    for (int32_t id : m_spawned)
        if (id == netId)
            return true;
    return false;
}

// ---- Camera and sound ----

float GameLogicComponent::GetZoom()
{
    Entity* parent = GetParent();
    return parent ? parent->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)))->GetVector2().x : 1.0f;
}

// Eased moves need the interpolation; until it exists, the zoom takes its end value at once.
void GameLogicComponent::SetZoom(float zoom)
{
    if (GetParent())
        GetParent()->GetVar("scale2d")->Assign(Vector2(zoom, zoom));
}

void GameLogicComponent::ZoomCamera(float delta, bool)
{
    const float lower = IsDesktopPlatform() ? kMinDesktopZoom : DefaultZoom() * 0.5f;
    float zoom = GetZoom() + delta;
    zoom = std::min(std::max(zoom, lower), kMaxZoom);
    SetZoom(zoom);
}

float GameLogicComponent::DefaultZoom() const
{
    float zoom = 2.0f;
    const int32_t w = GetScreenWidth();
    const int32_t h = GetScreenHeight();
    if ((w == 320 && h == 480) || (w == 480 && h == 320))
        zoom = 1.0f;
    if (EstimateScreenPPI() > 300)
        zoom = 2.0f;
    if (w > 1600)
        zoom = 4.0f;
    return zoom;
}

void GameLogicComponent::PlayPositionedSound(float x, float y, const std::string& file)
{
    if (!IsSafeRelativeName(file))
    {
        DebugLog("Sound file %s is no safe name; not playing it", file.c_str());
        return;
    }
    Rect view;
    if (!GameLogicHooks::GetCameraView(view))
        return;
    const float volume = PositionedSoundVolume(view, x, y);
    AudioManager* audio = AudioManagerInstance();
    App* app = AppInstance();
    if (volume < 0.0f || !audio || !app)
        return;
    const uint32_t handle = audio->Play(app->GetCachedOrBasePath(file), false, false);
    audio->SetVolume(handle, std::min(volume, 1.0f));
}

// ---- Senders ----

void GameLogicComponent::SendTileEdit(int32_t tileX, int32_t tileY, int32_t itemId, bool facingLeft)
{
    if (m_localNetId < 0)
        return;
    KrellUpdatePacket record;
    record.packetType = static_cast<uint8_t>(UpdatePacketType::TileEdit);
    record.tileX = tileX;
    record.tileY = tileY;
    record.itemOrDelay = itemId;
    if (facingLeft)
        record.flags |= FlagBit(UpdatePacketFlag::FacingLeft);
    SendUpdatePacket(NetMessageKind::UpdatePacket, record, nullptr, ServerPeer(), true);
}

void GameLogicComponent::SendTileUse(int32_t tileX, int32_t tileY)
{
    KrellUpdatePacket record;
    record.packetType = static_cast<uint8_t>(UpdatePacketType::TileUse);
    record.tileX = tileX;
    record.tileY = tileY;
    SendUpdatePacket(NetMessageKind::UpdatePacket, record, nullptr, ServerPeer(), true);
}

void GameLogicComponent::SendItemActivate(int32_t itemId)
{
    KrellUpdatePacket record;
    record.packetType = static_cast<uint8_t>(UpdatePacketType::ItemUse);
    record.itemOrDelay = itemId;
    SendUpdatePacket(NetMessageKind::UpdatePacket, record, nullptr, ServerPeer(), true);
}

void GameLogicComponent::CollectObject(uint32_t objectId, float x, float y, uint32_t& collectTime)
{
    if (collectTime != 0)
        return;
    PlayPositionedSound(x, y, "audio/object_collect.wav");
    if (m_localNetId >= 0)
        GameLogicHooks::AddPendingFlags(m_localNetId, FlagBit(UpdatePacketFlag::Collected));
    const uint32_t now = GetTickMs(GetPreferredTiming());
    collectTime = now != 0 ? now : 1;
    KrellUpdatePacket record;
    record.packetType = static_cast<uint8_t>(UpdatePacketType::ObjectPickup);
    record.itemOrDelay = static_cast<int32_t>(objectId);
    SendUpdatePacket(NetMessageKind::UpdatePacket, record, nullptr, ServerPeer(), true);
}

void GameLogicComponent::SendSkinColor()
{
    App* app = AppInstance();
    const Variant* color = app ? app->GetSaveVars().FindVariable("skinColor") : nullptr;
    const uint32_t value = color && color->GetKind() == Kind::Uint32 ? color->GetUint32() : 0;
    SendTextPacket(NetMessageKind::ActionText, "action|setSkin\ncolor|" + std::to_string(value) + "\n", ServerPeer());
}

void GameLogicComponent::SlideToolBar(bool show) { ::SlideToolBar(show); }

// ---- Functions the server calls ----

void GameLogicComponent::OnReconnect(VariantList*)
{
    KillGameMenu(false);
    StartConnection();
}

void GameLogicComponent::OnSpawn(VariantList* list)
{
    const std::string text = ArgString(list, 0);
    std::string spawn;
    GetTextValue(text, "spawn|", spawn);
    if (spawn != "avatar")
        return;
    int32_t netId = 0;
    if (!ReadNetId(text, netId))
    {
        DebugLog("OnSpawn without a usable netID, ignoring it");
        return;
    }
    std::string type, name, country;
    GetTextValue(text, "type|", type);
    GetTextValue(text, "name|", name);
    GetTextValue(text, "country|", country);
    float pos[2] = {0, 0};
    if (text.find("posXY|") != std::string::npos)
        GetTextValueFloatPair(text, "posXY|", pos);
    Rect colrect;
    if (text.find("colrect|") != std::string::npos)
        GetTextValueRect(text, "colrect|", colrect);
    float width = colrect.right - colrect.left;
    float height = colrect.bottom - colrect.top;
    if (!(width >= 1 && width <= kMaxAvatarSize && height >= 1 && height <= kMaxAvatarSize))
    {
        DebugLog("OnSpawn of netID %d has a collision size of %g x %g; keeping %g x %g", netId, width, height,
                 kDefaultAvatarSize, kDefaultAvatarSize);
        width = height = kDefaultAvatarSize;
    }
    const bool local = type == "local";
    // The server's newest word wins: one local avatar, one object per net id.
    if (local && m_localNetId >= 0 && m_localNetId != netId)
    {
        GameLogicHooks::DeleteNetObject(m_localNetId);
        m_spawned.erase(std::remove(m_spawned.begin(), m_spawned.end(), m_localNetId), m_spawned.end());
        m_localNetId = -1;
    }
    if (HasSpawned(netId))
    {
        GameLogicHooks::DeleteNetObject(netId);
        m_spawned.erase(std::remove(m_spawned.begin(), m_spawned.end(), netId), m_spawned.end());
        if (m_localNetId == netId)
            m_localNetId = -1;
    }
    GameLogicHooks::CreateAvatar(netId, local, name, width, height, pos[0], pos[1]);
    m_spawned.push_back(netId);
    if (local)
        m_localNetId = netId;
}

void GameLogicComponent::OnRemove(VariantList* list)
{
    int32_t netId = -1;
    GetTextValueInt(ArgString(list, 0), "netID|", netId);
    if (!HasSpawned(netId))
    {
        LogWarning("Unable to deliver message to netID %d", netId);
        return;
    }
    GameLogicHooks::DeleteNetObject(netId);
    m_spawned.erase(std::remove(m_spawned.begin(), m_spawned.end(), netId), m_spawned.end());
    if (m_localNetId == netId)
        m_localNetId = -1;
}

void GameLogicComponent::OnRequestWorldSelectMenu(VariantList* list)
{
    ResetWorld(false);
    RemoveTouchHandler();
    GameLogicHooks::CreateWorldSelectMenu(ArgString(list, 0));
}

void GameLogicComponent::OnConsoleMessage(VariantList* list) { AddConsoleLogLine(ArgString(list, 0)); }

void GameLogicComponent::OnTalkBubble(VariantList* list)
{
    const int32_t netId = static_cast<int32_t>(ArgUint32(list, 0));
    if (!HasSpawned(netId))
    {
        DebugLog("Unable to find netObj %d", netId);
        return;
    }
    std::string text = ArgString(list, 1);
    GameLogicHooks::SetFaceFromText(netId, text);
    StripEmoticons(text);
    if (!text.empty())
        GameLogicHooks::AddBubble(netId, text, ArgUint32(list, 2), ArgUint32(list, 3) != 0);
}

void GameLogicComponent::OnDialogRequest(VariantList* list)
{
    if (FindEntity("GenericDialog"))
    {
        DebugLog("Ignoring dialog request");
        return;
    }
    Entity* parent = nullptr;
    Entity* worldSelect = FindEntity("WorldSelectMenu");
    if (worldSelect)
    {
        parent = worldSelect->AddChild(new Entity("DialogParent"));
        GameLogicHooks::AddScreenFade(parent, "WorldFader");
    }
    else
    {
        parent = FindEntity("WorldSpecificGUI");
    }
    GameLogicHooks::CreateGenericDialog(parent, ArgString(list, 0));
}

void GameLogicComponent::OnZoomCamera(VariantList* list)
{
    float zoom = ArgFloat(list, 0);
    // The zoom divides the screen size into the view: only a finite positive one is usable.
    if (!std::isfinite(zoom) || zoom <= 0.0f)
    {
        DebugLog("Ignoring camera zoom %g from the server", zoom);
        return;
    }
    if (zoom == kServerDefaultZoom)
        zoom = DefaultZoom();
    SetZoom(zoom);
}

void GameLogicComponent::OnFailedToEnterWorld(VariantList*) { GameLogicHooks::EnableWorldSelectStart(); }

void GameLogicComponent::SetHasQuillID(VariantList* list)
{
    const uint32_t flag = ArgUint32(list, 0);
    m_hasAccount = flag != 0;
    App* app = AppInstance();
    if (!flag || !app)
        return;
    app->GetSaveVar("krellid_name")->Assign(ArgString(list, 1));
    app->GetSaveVar("krellid_password")->Assign(ArgString(list, 2));
    app->GetSaveVar("krellid_checkbox")->Assign(uint32_t(1));
}

void GameLogicComponent::OnInitialLogonAccepted(VariantList* list)
{
    CheckItemData(ArgUint32(list, 0), ArgString(list, 1), ArgString(list, 2));
}

void GameLogicComponent::OnSetBux(VariantList* list)
{
    const int32_t value = ArgInt32(list, 0);
    m_gems = value < 0 ? 0 : static_cast<uint32_t>(value);
    if (RenderBuxComponent* bux = GetRenderBux())
        bux->ShowCountNow();
}
