#include "source/Component/LevelTouchComponent.h"

#include <cmath>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/GameWorld.h"
#include "source/Server/NetObjectManager.h"
#include "source/render/WorldCamera.h"
#include "source/Server/ItemInfo.h"
#include "source/Server/Tile.h"
#include "source/Server/World.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageTypes.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"

namespace
{
NetAvatar* LocalAvatar()
{
    GameLogicComponent* logic = GameLogicInstance();
    return logic ? logic->GetLocalAvatar() : nullptr;
}

constexpr int32_t kFistId = static_cast<int32_t>(SpecialItemId::Fist);
constexpr int32_t kWrenchId = static_cast<int32_t>(SpecialItemId::Wrench);

// Read by the reach overlay; cleared at the start of each frame's touch handling.
bool g_inReach = false;

// The running game: the game logic's world, camera and local avatar.
class GameTouchContext : public LevelTouchContext
{
public:
    World* GetWorld() override
    {
        GameLogicComponent* logic = GameLogicInstance();
        return logic && logic->GetWorld() ? &logic->GetWorld()->GetWorld() : nullptr;
    }
    bool ScreenToWorld(const Vector2& screen, Vector2& world) override
    {
        GameLogicComponent* logic = GameLogicInstance();
        const WorldCamera* camera = logic ? logic->GetWorldCamera() : nullptr;
        if (!camera)
            return false;
        world = camera->ScreenToWorld(screen.x, screen.y);
        return true;
    }
    int32_t GetNetObjectAtPoint(const Vector2& world) override
    {
        GameLogicComponent* logic = GameLogicInstance();
        NetBase* object = logic ? logic->GetNetObjects().GetObjectAtPoint(world) : nullptr;
        return object ? object->GetNetId() : -1;
    }
    bool GetLocalAvatarRect(Rect& rect) override
    {
        NetAvatar* avatar = LocalAvatar();
        if (!avatar)
            return false;
        rect = avatar->GetRect();
        return true;
    }
    bool LocalAvatarCanAct() override
    {
        NetAvatar* avatar = LocalAvatar();
        return avatar && avatar->GetRenderer().CanAct();
    }
    bool IsLocalAvatarFacingLeft() override
    {
        NetAvatar* avatar = LocalAvatar();
        return avatar && avatar->IsFacingLeft();
    }
    void Punch(Tile& tile) override
    {
        if (NetAvatar* avatar = LocalAvatar())
            avatar->Punch(tile);
    }
    void Place(Tile& tile) override
    {
        if (NetAvatar* avatar = LocalAvatar())
            avatar->Place(tile);
    }
    void EnterDoor(Tile& door) override
    {
        if (NetAvatar* avatar = LocalAvatar())
            avatar->EnterDoor(door);
    }
    void PlaySound(const std::string& file) override
    {
        if (AudioManagerInstance())
            AudioManagerInstance()->Play(file, false, false, true);
    }
};

int32_t TypeOf(World& world, int32_t id)
{
    const ItemInfo* info = id >= 0 && id <= 0xFFFF ? world.GetItem(static_cast<uint16_t>(id)) : nullptr;
    return info ? info->type : -1;
}

bool IsWrenchable(int32_t type)
{
    return type == static_cast<int32_t>(ItemType::Door) || type == static_cast<int32_t>(ItemType::Lock) ||
           type == static_cast<int32_t>(ItemType::Sign);
}

uint32_t FingerOf(VariantList* list)
{
    return list && list->Get(2).GetKind() == Variant::Kind::Uint32 ? list->Get(2).GetUint32() : 0;
}
}  // namespace

std::unique_ptr<LevelTouchContext> MakeGameTouchContext() { return std::make_unique<GameTouchContext>(); }

LevelTouchComponent::LevelTouchComponent(std::unique_ptr<LevelTouchContext> context)
    : m_context(context ? std::move(context) : MakeGameTouchContext())
{
    SetName("LevelTouch");
}

LevelTouchComponent::~LevelTouchComponent() = default;

void LevelTouchComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    Connect(*parent->GetFunction("OnTouchStart"), this, &LevelTouchComponent::OnTouchStart);
    Connect(*parent->GetFunction("OnOverMove"), this, &LevelTouchComponent::OnOverMove);
    Connect(*parent->GetFunction("OnOverEnd"), this, &LevelTouchComponent::OnOverEnd);
    Connect(*parent->GetFunction("OnTouchEnd"), this, &LevelTouchComponent::OnTouchEnd);
    Connect(*parent->GetFunction("OnUpdate"), this, &LevelTouchComponent::OnUpdate);
    Connect(*parent->GetFunction("OnInput"), this, &LevelTouchComponent::OnInput);
}

bool LevelTouchComponent::TakeFingerPosition(VariantList* list)
{
    BaseApp* app = BaseAppInstance();
    TouchSlot* slot = app ? app->GetTouchSlot(static_cast<int32_t>(FingerOf(list))) : nullptr;
    if (!slot)
        return false;
    m_touchPoint = slot->GetPosition();
    return true;
}

bool LevelTouchComponent::WorldPoint(Vector2& world) { return m_context->ScreenToWorld(m_touchPoint, world); }

void LevelTouchComponent::OnTouchStart(VariantList* list)
{
    m_lastTileIndex = -1;
    Rect avatar;
    if (!m_context->GetLocalAvatarRect(avatar))
    {
        DebugLog("Can't touch yet");
        return;
    }
    if (!TakeFingerPosition(list))
        return;
    Vector2 world;
    if (!WorldPoint(world))
        return;
    GameLogicComponent* logic = GameLogicInstance();
    const int32_t netId = m_context->GetNetObjectAtPoint(world);
    if (netId >= 0 && logic)
    {
        VariantList tapped{Variant(netId), Variant(FingerOf(list))};
        logic->onNetObjectTapped(&tapped);
        // The player picker takes the tap; without one the touch goes on to the tile under the player.
        if (!logic->onNetObjectTapped.Empty())
            return;
    }
    HandleWorldTouch(world.x, world.y, true);
    m_active = true;
}

void LevelTouchComponent::OnOverMove(VariantList* list)
{
    Rect avatar;
    if (!m_context->GetLocalAvatarRect(avatar))
    {
        DebugLog("Can't touch yet");
        return;
    }
    TakeFingerPosition(list);
}

void LevelTouchComponent::OnOverEnd(VariantList*) { m_active = false; }

void LevelTouchComponent::OnTouchEnd(VariantList*)
{
    Rect avatar;
    if (!m_context->GetLocalAvatarRect(avatar))
        DebugLog("Can't touch yet");
}

void LevelTouchComponent::OnUpdate(VariantList*)
{
    g_inReach = false;
    if (!m_active)
        return;
    Rect avatar;
    if (!m_context->GetLocalAvatarRect(avatar))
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
    if (!list || list->Get(0).GetKind() != Variant::Kind::Float ||
        list->Get(0).GetFloat() != static_cast<float>(MessageType::MouseWheel))
        return;
    GameLogicComponent* logic = GameLogicInstance();
    if (!logic)
        return;
    float step = kWheelZoomStep * logic->GetZoom();
    if (list->Get(1).GetKind() == Variant::Kind::Vector2 && list->Get(1).GetVector2().x < 0)
        step = -step;
    logic->ZoomCamera(step, true);
}

int32_t LevelTouchComponent::ItemForTile(World& world, const Tile& tile, int32_t activeItem)
{
    if (activeItem != 0)
        return activeItem;
    return IsWrenchable(TypeOf(world, tile.foreground)) ? kWrenchId : kFistId;
}

void LevelTouchComponent::Refuse() { m_context->PlaySound(kRefusedPlacementSound); }

void LevelTouchComponent::HandleWorldTouch(float worldX, float worldY, bool isStart)
{
    g_inReach = false;
    GameLogicComponent* logic = GameLogicInstance();
    World* world = m_context->GetWorld();
    Rect avatar;
    if (!logic || !world || !m_context->GetLocalAvatarRect(avatar) || !m_context->LocalAvatarCanAct())
        return;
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
    m_lastTileIndex = tile->index;

    if (isStart && isFist)
    {
        const Vector2 centre((avatar.left + avatar.right) / 2, (avatar.top + avatar.bottom) / 2);
        Tile* under = world->GetTileMap().GetTileAtPoint(centre.x, centre.y);
        if (under == tile && tile->IsDoor())
        {
            m_context->EnterDoor(*tile);
            return;
        }
    }

    const Rect reach(avatar.left - kTouchReachMargin, avatar.top - kTouchReachMargin,
                     avatar.right + kTouchReachMargin, avatar.bottom + kTouchReachMargin);
    if (!tile->Overlaps(reach))
    {
        const float dx = worldX - avatar.left;
        const float dy = worldY - avatar.top;
        if (std::sqrt(dx * dx + dy * dy) < kReachHintDistance)
            g_inReach = true;
        return;
    }

    const bool isWrench = type == static_cast<int32_t>(ItemType::Wrench);
    const bool isBackground = type == static_cast<int32_t>(ItemType::Background);
    if (isFist)
    {
        m_context->Punch(*tile);
    }
    else if (tile->foreground == 0)
    {
        if (isWrench)
        {
            Refuse();
            return;
        }
        if (isBackground && tile->background == item)
            return;
        m_context->Place(*tile);
    }
    else if (isWrench)
    {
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
        m_context->Place(*tile);
    }
    else if (IsWrenchable(TypeOf(*world, tile->foreground)))
    {
        // Anything else on a door, lock or sign uses it, once per touch.
        if (!isStart)
        {
            Refuse();
            return;
        }
        item = kWrenchId;
    }
    else if (type != static_cast<int32_t>(ItemType::Seed))
    {
        Refuse();
        return;
    }
    logic->SendTileEdit(tile->x, tile->y, item, m_context->IsLocalAvatarFacingLeft());
}

void StopLevelTouch()
{
    GameLogicComponent* logic = GameLogicInstance();
    Entity* entity = logic ? logic->GetParent() : nullptr;
    auto* touch = entity ? dynamic_cast<LevelTouchComponent*>(entity->FindComponentByName("LevelTouch")) : nullptr;
    if (touch)
        touch->Stop();
}

bool IsTouchInReach() { return g_inReach; }
