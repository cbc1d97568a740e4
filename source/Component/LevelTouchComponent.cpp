/*
 * Turns touches on the world into the local avatar's tile actions, and the mouse wheel into zoom.
 * OnAttach hooks the handlers onto the parent entity's touch, update and input functions. A touch
 * start first offers a net object under the finger to the game logic's onNetObjectTapped
 * listeners, then calls HandleWorldTouch. While m_active stays set, OnUpdate repeats
 * HandleWorldTouch every frame from the latest finger position. HandleWorldTouch picks the acting
 * item and checks freeze, reach and the tile's contents; an accepted action ends in a tile edit
 * sent through the game logic. Fingers already down at a world change stay masked in
 * m_heldOverWorldChange until OnInput sees their release.
 */
#include "source/Component/LevelTouchComponent.h"

#include <algorithm>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/GameWorld.h"
#include "source/Server/ItemInfo.h"
#include "source/Server/NetObjectManager.h"
#include "source/Server/Tile.h"
#include "source/Server/TileCollision.h"
#include "source/Server/World.h"
#include "source/render/WorldCamera.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageTypes.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"

namespace
{
// The fist and wrench as item ids: what ItemForTile returns with nothing selected, and what a tile
// edit can carry instead of the selected item.
constexpr int32_t kFistId = static_cast<int32_t>(SpecialItemId::Fist);
constexpr int32_t kWrenchId = static_cast<int32_t>(SpecialItemId::Wrench);

// Read by the reach overlay; cleared at the start of each frame's touch handling.
bool g_inReach = false;

// Null without game logic or before the local avatar spawns; each touch handler checks it before
// acting.
NetAvatar* LocalAvatar()
{
    GameLogicComponent* logic = GameLogicInstance();
    return logic ? logic->GetLocalAvatar() : nullptr;
}

// The loaded world's data, or null when the game logic has no GameWorld.
World* CurrentWorld()
{
    GameLogicComponent* logic = GameLogicInstance();
    return logic && logic->GetWorld() ? &logic->GetWorld()->GetWorld() : nullptr;
}

// Ids outside 0..0xFFFF get no info rather than being truncated to 16 bits, so a negative or
// oversized item reads as unknown.
const ItemInfo* InfoOf(World& world, int32_t id)
{
    return id >= 0 && id <= 0xFFFF ? world.GetItem(static_cast<uint16_t>(id)) : nullptr;
}

// -1 when the item has no info.
int32_t TypeOf(World& world, int32_t id)
{
    const ItemInfo* info = InfoOf(world, id);
    return info ? info->type : -1;
}

// Doors, locks and signs: what the wrench works on and what an unselected touch turns into the
// wrench.
bool IsWrenchable(int32_t type)
{
    return type == static_cast<int32_t>(ItemType::Door) || type == static_cast<int32_t>(ItemType::Lock) ||
           type == static_cast<int32_t>(ItemType::Sign);
}

// The finger id is the list's third element when it is a Uint32; otherwise 0, so a list without it
// counts as the first finger.
uint32_t FingerOf(VariantList* list)
{
    return list && list->Get(2).GetKind() == Variant::Kind::Uint32 ? list->Get(2).GetUint32() : 0;
}
}  // namespace

LevelTouchComponent::LevelTouchComponent() { SetName("LevelTouch"); }

LevelTouchComponent::~LevelTouchComponent() = default;

void LevelTouchComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    // Makes sure the parent has a pos2d variable; the default is the origin.
    parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    // Each handler is connected to the parent function of the same name.
    Connect(*parent->GetFunction("OnTouchStart"), this, &LevelTouchComponent::OnTouchStart);
    Connect(*parent->GetFunction("OnOverMove"), this, &LevelTouchComponent::OnOverMove);
    Connect(*parent->GetFunction("OnOverEnd"), this, &LevelTouchComponent::OnOverEnd);
    Connect(*parent->GetFunction("OnTouchEnd"), this, &LevelTouchComponent::OnTouchEnd);
    Connect(*parent->GetFunction("OnUpdate"), this, &LevelTouchComponent::OnUpdate);
    Connect(*parent->GetFunction("OnInput"), this, &LevelTouchComponent::OnInput);
}

// The position comes from the app's touch slot, not from the list. On failure m_touchPoint keeps
// its last value, and OnOverMove ignores the result, so the last known point stays in use.
bool LevelTouchComponent::TakeFingerPosition(VariantList* list)
{
    BaseApp* app = BaseAppInstance();
    TouchSlot* slot = app ? app->GetTouchSlot(static_cast<int32_t>(FingerOf(list))) : nullptr;
    if (!slot)
        return false;
    m_touchPoint = slot->GetPosition();
    return true;
}

// Uses the stored m_touchPoint, so OnUpdate follows the latest OnOverMove.
bool LevelTouchComponent::WorldPoint(Vector2& world)
{
    GameLogicComponent* logic = GameLogicInstance();
    const WorldCamera* camera = logic ? logic->GetWorldCamera() : nullptr;
    if (!camera)
        return false;
    world = camera->ScreenToWorld(m_touchPoint.x, m_touchPoint.y);
    return true;
}

uint32_t LevelTouchComponent::FingerBit(uint32_t finger)
{
    // Ids beyond the last slot share it, as the app's slots do.
    return 1u << std::min(finger, static_cast<uint32_t>(BaseApp::kTouchSlotCount - 1));
}

// Rebuilds the mask from scratch: only fingers down at this moment are held, and bits of fingers
// since released are dropped.
void LevelTouchComponent::HoldTouchesUntilReleased()
{
    m_active = false;
    m_heldOverWorldChange = 0;
    BaseApp* app = BaseAppInstance();
    for (int32_t finger = 0; app && finger < BaseApp::kTouchSlotCount; finger++)
        if (app->GetTouchSlot(finger)->IsDown())
            m_heldOverWorldChange |= FingerBit(static_cast<uint32_t>(finger));
}

void LevelTouchComponent::OnTouchStart(VariantList* list)
{
    // Reset first, even for a held finger, so the first tile of any new gesture always acts.
    m_lastTileIndex = -1;
    // A finger held from the last world (on a door, or on the world select screen) is not a touch of this one.
    if (m_heldOverWorldChange & FingerBit(FingerOf(list)))
        return;
    if (!LocalAvatar())
    {
        DebugLog("Can't touch yet");
        return;
    }
    Vector2 world;
    if (!TakeFingerPosition(list) || !WorldPoint(world))
        return;
    GameLogicComponent* logic = GameLogicInstance();
    NetBase* object = logic->GetNetObjects().GetObjectAtPoint(world);
    if (object)
    {
        // The tapped list: the object's net id, then the finger.
        VariantList tapped{Variant(object->GetNetId()), Variant(FingerOf(list))};
        logic->onNetObjectTapped(&tapped);
        // The player picker takes the tap; without one the touch goes on to the tile under the player.
        if (!logic->onNetObjectTapped.Empty())
            return;
    }
    // isStart is true only here; door entry and using a door, lock or sign need it.
    HandleWorldTouch(world.x, world.y, true);
    // Set only after a world touch: a tap a listener took leaves OnUpdate idle.
    m_active = true;
}

void LevelTouchComponent::OnOverMove(VariantList* list)
{
    if (!LocalAvatar())
    {
        DebugLog("Can't touch yet");
        return;
    }
    TakeFingerPosition(list);
}

// The held touch ends here. OnTouchEnd leaves m_active as it is.
void LevelTouchComponent::OnOverEnd(VariantList*) { m_active = false; }

void LevelTouchComponent::OnTouchEnd(VariantList*)
{
    if (!LocalAvatar())
        DebugLog("Can't touch yet");
}

void LevelTouchComponent::OnUpdate(VariantList*)
{
    // Cleared each frame even when idle, so the hint lasts only while a touch keeps setting it.
    g_inReach = false;
    if (!m_active)
        return;
    if (!LocalAvatar())
    {
        DebugLog("Can't touch yet");
        m_active = false;
        return;
    }
    // Recomputed each frame: a camera moving under a held finger acts on new tiles.
    Vector2 world;
    if (WorldPoint(world))
        HandleWorldTouch(world.x, world.y, false);
}

void LevelTouchComponent::OnInput(VariantList* list)
{
    if (!list || list->Get(0).GetKind() != Variant::Kind::Float)
        return;
    // Every release reaches the world's entity, also of a finger its touch handler does not follow.
    if (list->Get(0).GetFloat() == static_cast<float>(MessageType::TouchEnd))
        m_heldOverWorldChange &= ~FingerBit(FingerOf(list));
    if (list->Get(0).GetFloat() != static_cast<float>(MessageType::MouseWheel))
        return;
    GameLogicComponent* logic = GameLogicInstance();
    if (!logic)
        return;
    // The step is proportional to the current zoom (at zoom 2.0 a notch is 0.2), so each notch
    // changes the zoom by the same fraction. A negative x in the second element reverses it.
    float step = kWheelZoomStep * logic->GetZoom();
    if (list->Get(1).GetKind() == Variant::Kind::Vector2 && list->Get(1).GetVector2().x < 0)
        step = -step;
    logic->ZoomCamera(step, true);
}

int32_t LevelTouchComponent::ItemForTile(World& world, const Tile& tile, int32_t activeItem)
{
    // A selected item is returned as is, even one the world has no info for.
    if (activeItem != 0)
        return activeItem;
    return IsWrenchable(TypeOf(world, tile.foreground)) ? kWrenchId : kFistId;
}

// Only plays the refusal sound; callers return after it.
void LevelTouchComponent::Refuse()
{
    if (AudioManagerInstance())
        AudioManagerInstance()->Play(kRefusedPlacementSound, false, false, true);
}

void LevelTouchComponent::HandleWorldTouch(float worldX, float worldY, bool isStart)
{
    g_inReach = false;
    GameLogicComponent* logic = GameLogicInstance();
    World* world = CurrentWorld();
    NetAvatar* avatar = LocalAvatar();
    // A frozen avatar (in a door, or held by the server) does nothing, as with the action key.
    if (!logic || !world || !avatar || !avatar->GetRenderer().CanAct() ||
        avatar->GetFreezeState() != static_cast<int32_t>(FreezeState::Normal))
        return;
    // A point off the map finds no tile and does nothing.
    Tile* tile = world->GetTileMap().GetTileAtPoint(worldX, worldY);
    if (!tile)
        return;
    // No item selected acts as the fist, or as the wrench on what the wrench works on.
    int32_t item = ItemForTile(*world, *tile, logic->GetActiveItem());
    const int32_t type = TypeOf(*world, item);
    const bool isFist = type == static_cast<int32_t>(ItemType::Fist);
    // A drag acts on each tile once; the fist keeps hitting.
    if (!isFist && tile->index == m_lastTileIndex)
        return;
    // Recorded before the checks below, so a refused or out-of-reach tile is not retried while the
    // drag stays on it.
    m_lastTileIndex = tile->index;

    const Rect body = avatar->GetRect();
    // Only a fist gesture's first touch, on the door tile at the avatar's own centre, enters the
    // door; no tile edit is sent.
    if (isStart && isFist)
    {
        Tile* under = avatar->GetTileAtCenter();
        if (under == tile && tile->IsDoor())
        {
            avatar->EnterDoor(*tile);
            return;
        }
    }

    // Example: a body spanning x 100..132 reaches tiles overlapping x 36..196.
    const Rect reach(body.left - kTouchReachMargin, body.top - kTouchReachMargin, body.right + kTouchReachMargin,
                     body.bottom + kTouchReachMargin);
    // Out of reach, nothing is sent. A point within kReachHintDistance of the avatar only raises
    // the hint flag.
    if (!tile->Overlaps(reach))
    {
        if (avatar->DistanceTo(worldX, worldY) < kReachHintDistance)
            g_inReach = true;
        return;
    }

    const bool isWrench = type == static_cast<int32_t>(ItemType::Wrench);
    const bool isBackground = type == static_cast<int32_t>(ItemType::Background);
    // Cases in order: the fist punches any tile; an empty foreground takes a placement; the wrench
    // needs a wrenchable foreground; a background goes behind anything; other items on a door,
    // lock or sign become the wrench; seeds go onto an occupied foreground; anything else is
    // refused.
    if (isFist)
    {
        avatar->Punch(*tile);
    }
    else if (tile->foreground == 0)
    {
        if (isWrench)
        {
            Refuse();
            return;
        }
        // The same background already there is a silent no-op, without the refusal sound.
        if (isBackground && tile->background == item)
            return;
        // A solid block on the avatar's own tiles would shut it in.
        const ItemInfo* info = InfoOf(*world, item);
        if (!isBackground && info && info->collisionType == kSolidCollision && tile->Overlaps(body))
        {
            Refuse();
            return;
        }
        avatar->Place(*tile);
    }
    else if (isWrench)
    {
        // A wrench on a door, lock or sign falls through and sends the edit with the wrench id.
        if (!IsWrenchable(TypeOf(*world, tile->foreground)))
        {
            Refuse();
            return;
        }
    }
    else if (isBackground)
    {
        if (tile->background == item)
            return;
        avatar->Place(*tile);
    }
    else if (IsWrenchable(TypeOf(*world, tile->foreground)))
    {
        // Anything else on a door, lock or sign uses it, once per touch.
        if (!isStart)
        {
            Refuse();
            return;
        }
        // The edit carries the wrench in place of the selected item.
        item = kWrenchId;
    }
    else if (type != static_cast<int32_t>(ItemType::Seed))
    {
        Refuse();
        return;
    }
    // Every case that did not return ends here: the edit carries the tile, the possibly
    // substituted item and the avatar's facing.
    logic->SendTileEdit(tile->x, tile->y, item, avatar->IsFacingLeft());
}

// Does nothing when the game logic, its entity or the named component is missing.
void StopLevelTouch()
{
    GameLogicComponent* logic = GameLogicInstance();
    Entity* entity = logic ? logic->GetParent() : nullptr;
    auto* touch = entity ? dynamic_cast<LevelTouchComponent*>(entity->FindComponentByName("LevelTouch")) : nullptr;
    if (touch)
        touch->Stop();
}

// The flag as the latest touch handling or frame update left it.
bool IsTouchInReach() { return g_inReach; }
