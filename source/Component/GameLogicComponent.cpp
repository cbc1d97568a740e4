/*
 * Runs the game screen's per-frame logic and its reactions to the server. OnAttach connects the
 * entity's update, render, pinch and screen-size functions and this component's own
 * server-callable functions. OnUpdate pumps the ENet client and then advances net objects, the
 * world, the lag warning, the texts and the effects, and OnRender draws in the same layering.
 * Control texts go through HandleTextMessage, and update packets go through HandleUpdatePacket,
 * which dispatches each type to the world, inventory, avatar and pickup handlers. The zoom is kept
 * in the parent entity's "scale2d" var and eased by an "ic_scale" component.
 */
#include "source/Component/GameLogicComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "source/App.h"
#include "source/Avatar/GameAvatarEnvironment.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/EffectManager.h"
#include "source/Component/GameWorld.h"
#include "source/Component/LevelTouchComponent.h"
#include "source/Component/TextManager.h"
#include "source/Server/ItemInfo.h"
#include "source/Server/ItemInfoManager.h"
#include "source/Server/NetObjectManager.h"
#include "source/Server/World.h"
#include "source/gui/ConsoleLoggers.h"
#include "source/gui/GameMenu.h"
#include "source/gui/HudSlides.h"
#include "source/gui/InputBindings.h"
#include "source/gui/ToolBar.h"
#include "source/gui/WorldSelectMenu.h"
#include "source/net/ENetClient.h"
#include "source/net/KeyValueText.h"
#include "source/net/RemoteCallArgs.h"
#include "source/net/UpdatePacket.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/ByteReader.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/ArcadeInputComponent.h"
#include "vantor/gui/BlinkComponent.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/TouchHandlerArcadeComponent.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/PlatformServices.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/PreciseClock.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
using Kind = Variant::Kind;

// RunTalkTest picks from these lines with rand() % 4, so the count of lines and that modulus must
// match.
const char* const kTalkTestLines[] = {"Hello from the talk test", "Is anyone here?", "Nice world!",
                                      "Testing, one two three"};

// This is null while there is no client or no peer. The senders below pass it on as it is.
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

// Because this uses the signed difference, it works across counter wrap. A deadline equal to now
// is not yet past.
bool IsPast(uint32_t deadline, uint32_t now) { return static_cast<int32_t>(now - deadline) > 0; }

}  // namespace

// Returns 1 at the view's centre and falls with normalised distance from it. The horizontal
// distance is divided by half the width plus 192, and the vertical distance by the full height
// plus 192. For example, in an 800×600 view at the origin, a sound at (992, 300) gives nx =
// -592/592, which is a volume of 0. Farther sounds give negative values.
float PositionedSoundVolume(const Rect& view, float x, float y)
{
    const float w = view.right - view.left;
    const float h = view.bottom - view.top;
    const float nx = (view.left + w / 2 - x) / (w / 2 + 192);
    const float ny = (view.top + h / 2 - y) / (h + 192);
    return 1.0f - std::sqrt(nx * nx + ny * ny);
}

// The avatar environment is built from *m_netObjects, which works only while m_netObjects is
// declared ahead of it in the class.
GameLogicComponent::GameLogicComponent()
    : m_netObjects(std::make_unique<NetObjectManager>()),
      m_avatarEnvironment(std::make_unique<GameAvatarEnvironment>(*m_netObjects)),
      m_playerItems(ItemInfoManagerInstance()),
      m_textManager(std::make_unique<TextManager>()),
      m_effectManager(std::make_unique<EffectManager>())
{
    SetName("GameLogic");
}

// The avatars go before the environment they refer to.
GameLogicComponent::~GameLogicComponent() { m_netObjects->RemoveAll(); }

void GameLogicComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    // These set defaults only where the entity has no value yet. size2d starts as the whole
    // screen.
    parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    parent->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)));
    parent->GetVarWithDefault("size2d", Variant(GetScreenSizeF()));
    Connect(*parent->GetFunction("OnUpdate"), this, &GameLogicComponent::OnUpdate);
    Connect(*parent->GetFunction("OnRender"), this, &GameLogicComponent::OnRender);
    Connect(*parent->GetFunction("OnPinchMod"), this, &GameLogicComponent::OnPinchMod);
    Connect(*parent->GetFunction("OnScreenSizeChanged"), this, &GameLogicComponent::OnScreenSizeChanged);

    using Handler = void (GameLogicComponent::*)(VariantList*);
    // These are functions of this component, reached through its own GetFunction, whereas the
    // connections above are on the parent entity.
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
        {kAttemptCallFunction, &GameLogicComponent::OnAttemptCallDue},
    };
    for (const auto& function : functions)
        Connect(*GetFunction(function.first), this, function.second);
    m_textManager->Init();
}

// ---- Every frame ----

void GameLogicComponent::OnUpdate(VariantList*)
{
    // The client is pumped first, so packets received this frame are applied before the objects
    // and the world advance.
    ENetClient* client = ENetClientInstance();
    if (client)
        client->Update();
    // The avatars move first, so the camera and the bubbles follow where they are in this frame.
    m_netObjects->UpdateAll();
    if (m_world)
        m_world->Update(GetScreenSizeF().x, GetScreenSizeF().y, GetZoom());
    UpdateLagWarning();
    m_textManager->Update();
    RunTalkTest();
    m_effectManager->Update();
}

void GameLogicComponent::UpdateLagWarning()
{
    bool wanted = false;
    // The peer goes away 500 ms after a "logon_fail" while the world stays: no peer, no warning.
    ENetPeer* peer = ServerPeer();
    // The warning is wanted only with a world, a peer, the quiet period after a world load over,
    // and a round trip above the threshold. If any of these fails, the warning is hidden.
    if (m_hasWorld && peer && IsPast(m_warningQuietUntil, GetTickMs(GetPreferredTiming())))
        wanted = peer->lastRoundTripTime > kLagWarningRoundTripMs;
    SetNetworkWarning(wanted);
}

void GameLogicComponent::RunTalkTest()
{
    App* app = AppInstance();
    // This fires on about one frame in a thousand, and only while the app's talk test is on.
    if (!app || !app->GetTalkTest() || std::rand() % 1000 != 0)
        return;
    const std::string line = kTalkTestLines[std::rand() % 4];
    SendTextPacket(NetMessageKind::ActionText, "action|input\n|text|" + line, ServerPeer());
}

void GameLogicComponent::OnRender(VariantList*)
{
    // The world (with the avatars, sky and particles it draws), then the bubbles and the effects over it, drawn
    // together: the bubbles join the runs of the avatars' names.
    if (m_world)
        m_world->Render();
    m_textManager->Render();
    m_effectManager->Render();
    // A single flush after all three layers sends their batched draws out in this frame.
    GetSharedBatcher().Flush();
}

const WorldCamera* GameLogicComponent::GetWorldCamera() const
{
    return m_world ? &m_world->GetRenderer().GetCamera() : nullptr;
}

// The box is left untouched when the id is unknown. The effect manager's findNetObject comes
// through here.
bool GameLogicComponent::FindNetObjectBox(int32_t netId, Rect& box)
{
    NetBase* object = m_netObjects->Get(netId);
    if (!object)
        return false;
    box = object->GetRect();
    return true;
}

// Pinching zooms immediately in proportion to the current zoom. For example, zoom 2 with a pinch
// value of 0.05 adds 0.3, and the result is then clamped.
void GameLogicComponent::OnPinchMod(VariantList* list) { ZoomCamera(GetZoom() * 3.0f * ArgFloat(list, 1), true); }

void GameLogicComponent::OnScreenSizeChanged(VariantList*)
{
    // The zoom is not refitted without a world, after the server set the zoom by value, or before
    // a default zoom is known.
    if (!m_hasWorld || m_zoomSetByValue || m_zoomDefault <= 0.0f)
        return;
    const float newDefault = DefaultZoom();
    if (newDefault == m_zoomDefault)
        return;
    // The player's wheel or pinch zoom keeps its share of the default.
    const float zoom = ClampZoom(ZoomTarget() * newDefault / m_zoomDefault);
    m_zoomDefault = newDefault;
    SetZoom(zoom);
}

void GameLogicComponent::SetNetworkWarning(bool show)
{
    // This acts only on a change of state. While the HUD is missing, m_lagWarningShown stays
    // false, so the next frame tries again.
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
    Vector2 pos = bux->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)))->GetVector2();
    // The icon sits a thirteenth of the screen height below the gem counter's position.
    pos.y += GetScreenHeightF() / 13.0f;
    Entity* warning = AddImageEntity(gameMenu, "NetworkWarning", "interface/large/network.qvtex", pos.x, pos.y);
    SetEntityAlignment(warning, static_cast<uint32_t>(Alignment::TopRight));
    warning->AttachComponent(new BlinkComponent());
}

// ---- Control texts ----

void GameLogicComponent::HandleTextMessage(const std::string& text)
{
    std::string action;
    // A text without an "action|" value is rejected as a whole.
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
        // "stop" is checked before the safe-name test, so it is never taken for a file.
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
        // A missing "delayMS|" leaves the delay at 0, and a negative delay is clamped to 0 before
        // the unsigned cast.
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
        // Logoff ends the attempt and drops the connection at once, whereas logon_fail only asks
        // for a disconnect.
        EndConnectionAttempt("the server logged us off");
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
    // Empty extra data is passed on as a null pointer with size 0.
    const uint8_t* extra = record.extraData.empty() ? nullptr : record.extraData.data();
    const size_t extraSize = record.extraData.size();
    switch (static_cast<UpdatePacketType>(record.packetType))
    {
    case UpdatePacketType::AvatarState:
        // State packets only reach avatars whose id has spawned and that are not marked deleted.
        if (HasSpawned(record.netId) && GetAvatar(record.netId))
            GetAvatar(record.netId)->OnStatePacket(record);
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
        if (m_world)
            m_world->GetWorld().RefreshTile(record.tileX, record.tileY, extra, extraSize);
        break;
    case UpdatePacketType::TileRefreshList:
        if (m_world)
            m_world->GetWorld().RefreshTileList(extra, extraSize);
        break;
    case UpdatePacketType::TileHit:
        // Dust and the sound follow only when the world accepted the hit and the hitter has
        // spawned. The tile coordinates times 32 give the world position that the sound's volume
        // is measured from.
        if (m_world && m_world->GetWorld().HitTile(record) && HasSpawned(record.netId))
        {
            const Tile* tile = m_world->GetWorld().GetTileMap().GetTile(record.tileX, record.tileY);
            if (tile && GetAvatar(record.netId))
                m_avatarEnvironment->EmitHitDust(*tile);
            PlayPositionedSound(record.tileX * 32.0f, record.tileY * 32.0f, "audio/wood_damage.wav");
        }
        break;
    case UpdatePacketType::InventoryData:
        HandleInventory(record);
        break;
    case UpdatePacketType::TreeUpdate:
        if (!m_world)
            break;
        if (record.value == 1)
            PlayPositionedSound(record.tileX * 32.0f, record.tileY * 32.0f, "audio/wood_damage.wav");
        // The harvest runs before HandlePacket, so Harvest sees the tile as it was before the
        // change.
        if (record.value == -1)
        {
            Tile* tile = m_world->GetWorld().GetTileMap().GetTile(record.tileX, record.tileY);
            if (NetAvatar* harvester = GetAvatar(record.netId); harvester && tile)
                harvester->Harvest(*tile);
        }
        if (!m_world->GetWorld().HandlePacket(record))
            DebugLog("Error handling tree state change");
        break;
    case UpdatePacketType::InventoryRemove:
        HandleInventoryRemove(record);
        break;
    case UpdatePacketType::DroppedObjectChange:
        HandleDroppedObjectChange(record);
        break;
    case UpdatePacketType::LockArea:
        if (m_world)
            m_world->GetWorld().HandlePacket(record);
        break;
    case UpdatePacketType::ItemData:
        ReceiveItemData(extra, extraSize);
        break;
    default:
        // Unknown types are only logged, and nothing else changes.
        LogWarning("Server sent game packet type %d, we don't know how to handle it yet.", int(record.packetType));
        break;
    }
}

void GameLogicComponent::HandleWorldData(const KrellUpdatePacket& record)
{
    // The precise clock: the frame clock stands still while one frame loads the world.
    const double start = GetPreciseTickMs();
    ItemInfoManager* items = ItemInfoManagerInstance();
    TileSheetManager* sheets = TileSheetManagerInstance();
    if (!items || !sheets)
        return;
    // The blob loads into a world of its own first: a damaged one changes nothing else, and the player stays
    // where they were (world select gets its start button back).
    std::unique_ptr<World> world = std::make_unique<World>(*items);
    const uint8_t* extra = record.extraData.empty() ? nullptr : record.extraData.data();
    // The new World has touched nothing yet, so a failed load simply returns.
    if (!world->Load(extra, record.extraData.size(), true))
    {
        // With a world already loaded, the player stays in it and world select is left alone.
        if (!m_hasWorld)
            ::EnableWorldSelectStart();
        return;
    }
    if (ArcadeInputInstance())
        ArcadeInputInstance()->ReleaseAllDirectionKeys(false);
    ::KillWorldSelectMenu();
    // NewWorld resets the old world, net objects and texts, and keeps the HUD when there was a
    // world. Only then is the new world installed.
    NewWorld(m_hasWorld);
    m_world = std::make_unique<GameWorld>(std::move(world), *sheets);
    // This first Update fits the new world to the current screen and zoom before it is rendered.
    m_world->Update(GetScreenSizeF().x, GetScreenSizeF().y, GetZoom());
    App* app = AppInstance();
    if (app)
    {
        const Variant* send = app->GetSaveVars().FindVariable("sendSkinColor");
        // The skin colour is sent only when the saved flag is a non-zero uint32. Clearing the flag
        // afterwards means it is sent once.
        if (send && send->GetKind() == Kind::Uint32 && send->GetUint32() != 0)
        {
            SendSkinColor();
            app->GetSaveVar("sendSkinColor")->Assign(uint32_t(0));
        }
    }
    // The lag warning stays quiet for a while after each world load.
    m_warningQuietUntil = GetTickMs(GetPreferredTiming()) + kLagWarningQuietMs;
    // The blob and the old world are freed by the next frame: their memory goes back to the system.
    ReturnFreeHeapSoon();
    DebugLog("Took %d ms to perform map load and processing - (%s, line %d)",
             int(GetPreciseTickMs() - start), __FILE__, __LINE__);
}

void GameLogicComponent::HandleTileEdit(const KrellUpdatePacket& record)
{
    if (!m_world)
    {
        LogToConsole("No worldedit, ignoring packet");
        return;
    }
    World& world = m_world->GetWorld();
    Tile* tile = world.GetTileMap().GetTile(record.tileX, record.tileY);
    const ItemInfo* item = ItemInfoManagerInstance()->GetItemSafe(record.itemOrDelay);
    // An id the table does not know gives type -1, which matches neither the fist case nor the
    // seed case below.
    const int32_t type = item ? item->type : -1;
    // A punch raises dust from what the tile holds before the edit takes it.
    if (type == static_cast<int32_t>(ItemType::Fist) && tile && GetAvatar(record.netId))
        m_avatarEnvironment->EmitTileDust(*tile);
    UsePlacedItem(record);
    // The layers are saved before EditTile so that a punch can tell which one it removed.
    const uint16_t oldForeground = tile ? tile->foreground : 0;
    const uint16_t oldBackground = tile ? tile->background : 0;
    if (!world.EditTile(record))
        return;
    std::string sound = "audio/tile_created.wav";
    if (type == static_cast<int32_t>(ItemType::Fist))
    {
        // The background is compared first, so a punch that changed both layers uses the
        // background's material. Material 1 plays the glass sound.
        int32_t removed = -1;
        if (tile->background != oldBackground)
            removed = oldBackground;
        else if (tile->foreground != oldForeground)
            removed = oldForeground;
        const ItemInfo* removedItem = ItemInfoManagerInstance()->GetItemSafe(removed);
        sound = removedItem && removedItem->material == 1 ? "audio/punch_glass.wav" : "audio/wood_break.wav";
    }
    else if (type == static_cast<int32_t>(ItemType::Seed))
    {
        sound = "audio/tree_plant.wav";
    }
    PlayPositionedSound(record.tileX * 32.0f, record.tileY * 32.0f, sound);
}

void GameLogicComponent::HandleDroppedObjectChange(const KrellUpdatePacket& record)
{
    if (!m_world)
        return;
    World& world = m_world->GetWorld();
    // A netId of -1 marks a new drop. Any other change must name an object the world already
    // holds.
    if (record.netId != -1 && !world.GetObjects().Find(static_cast<uint32_t>(record.itemOrDelay)))
    {
        DebugLog("Bad object change request: %d", record.itemOrDelay);
        return;
    }
    // A collected object flies to the bar (and joins our items) or into the avatar that took it.
    ApplyPickup(record);
    // A new drop sounds where it lands, once the world took it (not one at a position it refused).
    if (world.HandlePacket(record) && record.netId == -1)
        PlayPositionedSound(record.x, record.y, "audio/object_spawn2.wav");
}

// The display is refreshed even when the inventory blob fails to parse. Sorting and quick-slot
// checks run only after a successful parse.
void GameLogicComponent::HandleInventory(const KrellUpdatePacket& record)
{
    CloseInitConnection();
    ByteReader reader(record.extraData.data(), record.extraData.size());
    if (m_playerItems.Serialize(reader))
    {
        m_playerItems.Sort();
        m_playerItems.ValidateQuickSlots();
    }
    RefreshInventoryDisplay();
}

void GameLogicComponent::HandleInventoryRemove(const KrellUpdatePacket& record)
{
    if (!m_hasWorld)
        return;
    // A result of 0 means the item was removed, as in UsePlacedItem, and only then is the display
    // redrawn.
    if (m_playerItems.RemoveItem(record.itemOrDelay, record.count) == 0)
        RefreshInventoryDisplay();
}

void GameLogicComponent::UsePlacedItem(const KrellUpdatePacket& record)
{
    ItemInfoManager* table = ItemInfoManagerInstance();
    const ItemInfo* item = table ? table->GetItemSafe(record.itemOrDelay) : nullptr;
    if (!item || item->type == static_cast<int32_t>(ItemType::Fist))
        return;
    // Only the local player's own placements of items that are consumed when placed take one from
    // the inventory.
    if (m_localNetId < 0 || record.netId != m_localNetId || !item->IsConsumedWhenPlaced())
        return;
    // After a successful removal, the first quick slot becomes the active item and the level touch
    // stops.
    if (m_playerItems.RemoveItem(record.itemOrDelay, 1) != 0)
        return;
    SetActiveItem(m_playerItems.GetQuickSlot(0));
    StopLevelTouch();
    SelectQuickSlotItem(0);
    RefreshInventoryDisplay();
}

void GameLogicComponent::ApplyPickup(const KrellUpdatePacket& record)
{
    // Nothing happens before the local avatar's id is known, or for a change that names no
    // collector.
    if (record.netId < 0 || m_localNetId < 0)
        return;
    World* world = m_world ? &m_world->GetWorld() : nullptr;
    // Only the low 16 bits of the value name the object. The lookup runs before
    // World::HandlePacket, while the object can still be found.
    const WorldObject* object = world ? world->GetObjects().Find(static_cast<uint32_t>(record.itemOrDelay) & 0xFFFF)
                                      : nullptr;
    if (!object)
        return;
    if (record.netId != m_localNetId)
    {
        // Other players' pickups fly only to avatars that have spawned.
        if (HasSpawned(record.netId))
            m_effectManager->AddRemotePickup(object->itemId, object->amount, object->pos.x, object->pos.y, record.netId);
        return;
    }
    m_effectManager->AddLocalPickup(object->itemId, object->amount, object->pos.x, object->pos.y);
    // Gems only add to the count: they are never held, so they never take a quick slot.
    if (object->itemId == kGemItemId)
    {
        m_gems += object->amount;
        return;
    }
    const bool wasHeld = m_playerItems.FindItem(object->itemId) != nullptr;
    m_playerItems.AddItem(object->itemId, object->amount);
    // This is a new stack only when the item was absent before and AddItem really produced it.
    // Only then does the inventory need sorting and redrawing.
    const bool newStack = !wasHeld && m_playerItems.FindItem(object->itemId);
    if (newStack)
        m_playerItems.Sort();
    m_playerItems.PushRecentItem(object->itemId);
    if (newStack)
        RefreshInventoryDisplay();
}

// ---- World ----

void GameLogicComponent::ResetWorld(bool keepHud)
{
    // Avatars hold a pointer to the World, so they are removed before the world is destroyed.
    m_netObjects->RemoveAll();
    m_world.reset();
    m_hasWorld = false;
    m_localNetId = -1;
    m_spawned.clear();
    m_textManager->Clear();
    KillGameMenu(keepHud);
}

void GameLogicComponent::NewWorld(bool hadWorld)
{
    ResetWorld(hadWorld);
    if (AudioManagerInstance())
        AudioManagerInstance()->StopMusic();
    // The game menu is created only when coming from no world. On a world change, ResetWorld kept
    // it.
    if (!hadWorld)
        CreateGameMenu(FindEntity("WorldSpecificGUI"));
    AddTouchHandlers();
    EntityComponent* touch = GetParent() ? GetParent()->FindComponentByName("LevelTouch") : nullptr;
    // Touches already down when the world appears are held until they are released.
    if (auto* levelTouch = dynamic_cast<LevelTouchComponent*>(touch))
        levelTouch->HoldTouchesUntilReleased();
    m_hasWorld = true;
    // This is the same zoom request a server OnZoomCamera call makes, here with the server's
    // default zoom and 1000.
    VariantList zoom(Variant(kServerDefaultZoom), Variant(uint32_t(1000)));
    OnZoomCamera(&zoom);
}

void GameLogicComponent::AddTouchHandlers()
{
    Entity* parent = GetParent();
    if (!parent)
        return;
    // The world takes touches anywhere on the screen, also when the screen size was not known at attach.
    parent->GetVar("size2d")->Assign(GetScreenSizeF());
    // Each handler is added only when it is missing, so repeated world loads do not stack
    // handlers.
    if (!parent->FindComponentByName("TouchHandlerArcade"))
    {
        // The world only follows the finger: buttons and controls over it may still take it.
        auto* handler = new TouchHandlerArcadeComponent();
        handler->GetVar("dontClaimOwnerShip")->Assign(uint32_t(1));
        parent->AttachComponent(handler);
    }
    if (!parent->FindComponentByName("LevelTouch"))
        parent->AttachComponent(new LevelTouchComponent());
}

void GameLogicComponent::RemoveTouchHandler()
{
    if (GetParent())
        GetParent()->DeleteComponentByName("TouchHandlerArcade");
}

NetAvatar* GameLogicComponent::GetAvatar(int32_t netId)
{
    // An object that is marked deleted counts as absent.
    NetBase* object = m_netObjects->Get(netId);
    // Every net object this client makes is an avatar.
    return object && !object->IsDeleted() ? static_cast<NetAvatar*>(object) : nullptr;
}

NetAvatar* GameLogicComponent::GetLocalAvatar() { return m_localNetId < 0 ? nullptr : GetAvatar(m_localNetId); }

void GameLogicComponent::DeleteNetObject(int32_t netId)
{
    // This only marks the object. GetAvatar already treats it as absent.
    NetBase* object = m_netObjects->Get(netId);
    if (object)
        object->MarkDeleted();
}

void GameLogicComponent::CreateAvatar(int32_t netId, int32_t userId, bool local, const std::string& name,
                                      const std::string& country, float width, float height, float x, float y)
{
    // An avatar created without a world gets a null World pointer.
    auto avatar = std::make_unique<NetAvatar>(*m_avatarEnvironment, m_world ? &m_world->GetWorld() : nullptr, local);
    avatar->SetNetId(netId);
    avatar->SetUserId(userId);
    avatar->SetName(name);
    avatar->SetSize(width, height);
    avatar->SetPos(Vector2(x, y));
    if (!country.empty())
        avatar->SetCountry(country);
    m_netObjects->Add(std::move(avatar));
}

bool GameLogicComponent::HasSpawned(int32_t netId) const
{
    // This is a linear scan of the spawned ids.
    for (int32_t id : m_spawned)
        if (id == netId)
            return true;
    return false;
}

// ---- Camera and sound ----

float GameLogicComponent::GetZoom()
{
    Entity* parent = GetParent();
    // This reads the x of scale2d, and 1 without a parent.
    return parent ? parent->GetVarWithDefault("scale2d", Variant(Vector2(1, 1)))->GetVector2().x : 1.0f;
}

void GameLogicComponent::SetZoom(float zoom)
{
    Entity* parent = GetParent();
    if (!parent)
        return;
    // A running eased zoom would overwrite the new value on its next frame.
    parent->DeleteComponentByName("ic_scale");
    parent->GetVar("scale2d")->Assign(Vector2(zoom, zoom));
}

// The eased zoom starts after kZoomStartDelayMs and runs from the current zoom.
void GameLogicComponent::EaseZoom(float zoom, uint32_t durationMs, Variant::Interpolation easing)
{
    // An interpolation of no duration stands still: a zoom over 0 ms is set at once.
    if (durationMs == 0)
        SetZoom(zoom);
    else if (GetParent())
        ScaleEntityUniform(GetParent(), GetZoom(), zoom, durationMs, kZoomStartDelayMs, easing);
}

// This is the end value of a running ease, or the current zoom when none is running.
float GameLogicComponent::ZoomTarget()
{
    EntityComponent* easing = GetParent() ? GetParent()->FindComponentByName("ic_scale") : nullptr;
    Variant* target = easing ? easing->GetVariantDB()->FindVariable("target") : nullptr;
    return target && target->GetKind() == Variant::Kind::Vector2 ? target->GetVector2().x : GetZoom();
}

float GameLogicComponent::ClampZoom(float zoom) const
{
    // On desktop the lower bound is fixed, and elsewhere it is half the default. For example, a
    // default of 2 gives 1. The upper bound is applied last, so it wins if the lower bound ever
    // exceeds it.
    const float lower = IsDesktopPlatform() ? kMinDesktopZoom : DefaultZoom() * 0.5f;
    return std::min(std::max(zoom, lower), kMaxZoom);
}

void GameLogicComponent::ZoomCamera(float delta, bool instant)
{
    const float zoom = ClampZoom(GetZoom() + delta);
    if (instant)
        SetZoom(zoom);
    else
        EaseZoom(zoom, kZoomCameraEaseMs, Variant::Interpolation::EaseOut);
}

float GameLogicComponent::DefaultZoom() const
{
    // Later checks override earlier ones. For example, a 320×480 screen above 300 ppi gets 2, and
    // any screen wider than 1600 gets 4.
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
    // The name is checked before the world, so an unsafe name is logged even without a world.
    if (!IsSafeRelativeName(file))
    {
        DebugLog("Sound file %s is no safe name; not playing it", file.c_str());
        return;
    }
    if (!m_world)
        return;
    const Rect view = m_world->GetCameraView();
    const float volume = PositionedSoundVolume(view, x, y);
    AudioManager* audio = AudioManagerInstance();
    App* app = AppInstance();
    // A negative volume means the sound is too far outside the view, so it is not played.
    if (volume < 0.0f || !audio || !app)
        return;
    // The path already names the program directory or the cache.
    const uint32_t handle = audio->Play(app->GetCachedOrBasePath(file), false, false, false);
    audio->SetVolume(handle, std::min(volume, 1.0f));
}

// ---- Senders ----

void GameLogicComponent::SendTileEdit(int32_t tileX, int32_t tileY, int32_t itemId, bool facingLeft)
{
    // Tile edits wait for the local avatar's id. Tile use and item activation below are sent
    // regardless.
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
    // collectTime doubles as a once-flag. A tick of 0 is stored as 1, so the flag never reads as
    // "not collected" again.
    if (collectTime != 0)
        return;
    PlayPositionedSound(x, y, "audio/object_collect.wav");
    if (GetLocalAvatar())
        GetLocalAvatar()->AddPendingFlags(FlagBit(UpdatePacketFlag::Collected));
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
    // A missing or non-uint32 saved colour is sent as 0.
    const uint32_t value = color && color->GetKind() == Kind::Uint32 ? color->GetUint32() : 0;
    SendTextPacket(NetMessageKind::ActionText, "action|setSkin\ncolor|" + std::to_string(value) + "\n", ServerPeer());
}

// Forwards to the free function of the same name.
void GameLogicComponent::SlideToolBar(bool show) { ::SlideToolBar(show); }
