#include "source/Component/GameLogicComponent.h"

// The functions the server calls on the game logic: the table of their names and argument kinds, the dispatch
// of a remote call through it, and each function.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "source/App.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/TextManager.h"
#include "source/Server/WorldTileMap.h"
#include "source/gui/ConsoleLoggers.h"
#include "source/gui/ConsoleWindow.h"
#include "source/gui/GameMenu.h"
#include "source/gui/GemCounter.h"
#include "source/gui/GenericDialog.h"
#include "source/gui/WorldSelectMenu.h"
#include "source/net/KeyValueText.h"
#include "source/net/RemoteCallArgs.h"
#include "source/net/UpdatePacket.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/TouchHandlerArcadeComponent.h"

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

// The zooms "OnZoomCamera" accepts (besides the default zoom's 10000): from a view ten times the screen to one a
// twentieth of it; the player's own zoom keeps to 0.16 to 8.8, a door zooms to 10.5.
const float kMinServerZoom = 0.1f;
const float kMaxServerZoom = 20.0f;

const float kDefaultAvatarSize = 50.0f;
const float kMaxAvatarSize = 256.0f;
// The darkening behind a dialog over the world select screen.
const float kDialogFadeAlpha = 0.7f;
const uint32_t kDialogFadeMs = 500;

Entity* FindEntity(const std::string& name)
{
    Entity* root = GetRootEntity();
    return root ? root->FindEntityByName(name) : nullptr;
}
}  // namespace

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
        // Any other negative delay would never come due: it runs at the next delivery instead. A call still
        // waiting when its connection attempt ends is dropped.
        const uint32_t delayMs = record.itemOrDelay < 0 ? 0 : static_cast<uint32_t>(record.itemOrDelay);
        CallForAttempt(delayMs, name, arguments);
        return;
    }
    NetAvatar* avatar = HasSpawned(record.netId) ? GetAvatar(record.netId) : nullptr;
    if (avatar)
    {
        // Delay -1 is due at once: it runs at the next delivery.
        const uint32_t delayMs = record.itemOrDelay < 0 ? 0 : static_cast<uint32_t>(record.itemOrDelay);
        if (MessageManagerInstance())
            MessageManagerInstance()->CallComponentFunctionLater(&avatar->GetComponent(), delayMs, name, &arguments,
                                                                 GetPreferredTiming());
        return;
    }
    LogWarning("Server wants to call %s with the parms of %s on netObj %d, but it doesn't exist", name.c_str(),
               DescribeCall(name, arguments).c_str(), record.netId);
}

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
    // Avatars live in a world: one spawned before it would never collide, yet send its states.
    if (!m_world)
    {
        DebugLog("OnSpawn of netID %d with no world loaded, ignoring it", netId);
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
    if (!IsSaneWorldPosition(pos[0], pos[1]))
    {
        DebugLog("OnSpawn of netID %d at %g, %g, outside the world; ignoring it", netId, pos[0], pos[1]);
        return;
    }
    const bool local = type == "local";
    // The server's newest word wins: one local avatar, one object per net id.
    if (local && m_localNetId >= 0 && m_localNetId != netId)
    {
        DeleteNetObject(m_localNetId);
        m_spawned.erase(std::remove(m_spawned.begin(), m_spawned.end(), m_localNetId), m_spawned.end());
        m_localNetId = -1;
    }
    if (HasSpawned(netId))
    {
        DeleteNetObject(netId);
        m_spawned.erase(std::remove(m_spawned.begin(), m_spawned.end(), netId), m_spawned.end());
        if (m_localNetId == netId)
            m_localNetId = -1;
    }
    int32_t userId = 0;
    GetTextValueInt(text, "userID|", userId);
    CreateAvatar(netId, userId, local, name, country, width, height, pos[0], pos[1]);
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
    DeleteNetObject(netId);
    m_spawned.erase(std::remove(m_spawned.begin(), m_spawned.end(), netId), m_spawned.end());
    if (m_localNetId == netId)
        m_localNetId = -1;
}

void GameLogicComponent::OnRequestWorldSelectMenu(VariantList* list)
{
    ResetWorld(false);
    RemoveTouchHandler();
    ::CreateWorldSelectMenu(FindEntity("GUI"), ArgString(list, 0));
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
    if (GetAvatar(netId))
        GetAvatar(netId)->SetFaceFromText(text);
    StripEmoticons(text);
    if (!text.empty())
        m_textManager->AddBubble(netId, text, static_cast<int32_t>(ArgUint32(list, 2)), ArgUint32(list, 3) != 0);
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
        DisableMenuForDialog(worldSelect);
        parent = worldSelect->AddChild(new Entity("DialogParent"));
        if (Entity* fade = AddScreenFade(parent, 0.0f, kDialogFadeAlpha, kDialogFadeMs, false))
        {
            fade->SetName("WorldFader");
            CoverConsole(fade);
            // It keeps fingers from the menu under it (its name field would take the keyboard).
            fade->AttachComponent(new TouchHandlerArcadeComponent());
        }
    }
    else
    {
        parent = FindEntity("WorldSpecificGUI");
    }
    CreateGenericDialog(parent, ArgString(list, 0));
}

void GameLogicComponent::OnZoomCamera(VariantList* list)
{
    float zoom = ArgFloat(list, 0);
    // The zoom divides the screen size into the view and scales every tile drawn: beyond this range (or not a
    // number) the view or the tiles' screen sizes leave what the renderer can hold.
    if (zoom != kServerDefaultZoom && !(zoom >= kMinServerZoom && zoom <= kMaxServerZoom))
    {
        DebugLog("Ignoring camera zoom %g from the server", zoom);
        return;
    }
    m_zoomSetByValue = zoom != kServerDefaultZoom;
    if (zoom == kServerDefaultZoom)
    {
        zoom = DefaultZoom();
        m_zoomDefault = zoom;
    }
    EaseZoom(zoom, ArgUint32(list, 1), Variant::Interpolation::SmoothStep);
}

void GameLogicComponent::OnFailedToEnterWorld(VariantList*) { ::EnableWorldSelectStart(); }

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
