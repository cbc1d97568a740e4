/*
 * Moves and draws the icons of picked-up items. AddLocalPickup and AddRemotePickup each push one
 * PickupEffect with a random starting throw. Update advances every live effect once per frame,
 * through UpdateOnScreen for mode 0 or UpdateInWorld for mode 1, and then erases those that are
 * done or expired. Render draws the remaining icons through the surroundings' painter. The clock,
 * camera, screen and game lookups are all reached through the EffectSurroundings function objects,
 * and each one is tested before use, so surroundings with some of them left empty still work. The
 * default constructor fills them from the game's singletons.
 */
#include "source/Component/EffectManager.h"

#include <algorithm>
#include <cmath>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/GemCounter.h"
#include "source/gui/HudLayout.h"
#include "source/Server/ItemInfo.h"
#include "source/Server/ItemInfoManager.h"
#include "source/render/ItemIcon.h"
#include "source/render/SceneDrawTarget.h"
#include "source/render/TileSheetManager.h"
#include "source/render/WorldCamera.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Logging.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// A zero-length vector has no direction and stays (0, 0).
Vector2 UnitOrZero(const Vector2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // A NaN length fails the length > 0 test and an infinite one is refused as well, so the result
    // never holds NaN.
    if (!(length > 0) || !std::isfinite(length))
        return Vector2(0, 0);
    return Vector2(v.x / length, v.y / length);
}

float Length(const Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Shrinks the vector to the limit and keeps its direction. For example, (30, 40) has length 50,
// and a limit of 10 makes it (6, 8).
void CapLength(Vector2& v, float limit)
{
    const float length = Length(v);
    if (length > limit)
        v = Vector2(v.x / length * limit, v.y / length * limit);
}

// Moves the value by at most step without passing target. For example, with target 0.01 and step
// 0.1, a value of 0.5 becomes 0.4 and a value of 0.05 becomes 0.01.
void StepToward(float& value, float target, float step)
{
    if (value > target)
        value = std::max(target, value - step);
    else
        value = std::min(target, value + step);
}

// The image loader handed to the game's painter. It returns null while the app or the resource
// manager is missing.
SurfaceAnim* LoadCachedOrBase(const std::string& name)
{
    App* app = AppInstance();
    ResourceManager* resources = GetResourceManager();
    if (!app || !resources)
        return nullptr;
    return resources->GetCachedSurfaceAnim(app->GetCachedOrBasePath(name), false);
}
}  // namespace

// target is declared before painter, so target is already constructed when the painter's
// constructor receives it.
struct EffectManager::GamePainter
{
    GamePainter(ItemInfoManager& items, TileSheetManager& sheets) : painter(items, sheets, &LoadCachedOrBase, target)
    {}
    BatchedSceneDrawTarget target;
    ItemIconPainter painter;
};

EffectManager::EffectManager()
{
    // Each of these lambdas asks the live singletons on every call, so a game logic or HUD that
    // appears later is still found.
    m_surroundings.now = [] { return GetTickMs(TimingSystem::System); };
    m_surroundings.frameStep = [] {
        BaseApp* app = GetLiveBaseApp();
        return app ? app->GetGameTimer().GetFrameStep() : 1.0f;
    };
    m_surroundings.screenSize = [] { return GetScreenSizeF(); };
    m_surroundings.camera = []() -> const WorldCamera* { return GameLogicInstance() ? GameLogicInstance()->GetWorldCamera() : nullptr; };
    m_surroundings.findNetObject = [](int32_t netId, Rect& box) { return GameLogicInstance() && GameLogicInstance()->FindNetObjectBox(netId, box); };
    m_surroundings.toolBarScale = [] { return GetHudLayout().toolBarScale; };
    m_surroundings.gemsArrived = [] {
        if (RenderBuxComponent* bux = GetRenderBux())
            bux->SetFinished(false);
    };
    m_surroundings.items = ItemInfoManagerInstance();
    TileSheetManager* sheets = TileSheetManagerInstance();
    // Without the item table or the tile sheets, the painter stays null and Render draws nothing.
    if (m_surroundings.items && sheets)
    {
        m_gamePainter = std::make_unique<GamePainter>(*m_surroundings.items, *sheets);
        m_surroundings.painter = &m_gamePainter->painter;
    }
}

// The given surroundings are used as they are, and m_gamePainter stays empty.
EffectManager::EffectManager(EffectSurroundings surroundings) : m_surroundings(std::move(surroundings)) {}

EffectManager::~EffectManager() = default;

bool EffectManager::IsItemType(uint32_t itemId, int32_t type) const
{
    // This is false without an item table or for an id the table does not know.
    const ItemInfo* item = m_surroundings.items ? m_surroundings.items->GetItemSafe(int32_t(itemId)) : nullptr;
    return item && item->type == type;
}

// Without a camera no effect is added, because the world position cannot be turned into a screen
// position.
void EffectManager::AddLocalPickup(uint32_t itemId, int32_t amount, float worldX, float worldY)
{
    const WorldCamera* camera = m_surroundings.camera ? m_surroundings.camera() : nullptr;
    if (!camera)
        return;
    const Vector2 screen = m_surroundings.screenSize ? m_surroundings.screenSize() : Vector2();
    PickupEffect effect;
    effect.itemId = itemId;
    effect.amount = amount;
    effect.mode = 0;
    effect.pos = camera->WorldToScreen(worldX, worldY);
    // Gems head for a point near the top right of the screen, and every other item heads for the
    // bottom centre.
    if (IsItemType(itemId, static_cast<int32_t>(ItemType::Gems)))
        effect.target = Vector2(0.95f * screen.x, 0.2f * screen.y);
    else
        effect.target = Vector2(0.5f * screen.x, screen.y);
    const float zoom = camera->GetZoom().x;
    effect.scale = IsItemType(itemId, static_cast<int32_t>(ItemType::Seed)) ? zoom : zoom * 0.5f;
    // Thrown away from the target first, then pulled in.
    Vector2 d = UnitOrZero(effect.target - effect.pos);
    d.x += RandomFloatBetween(-3, 3);
    d.y += RandomFloatBetween(-3, 3);
    const float magnitude = RandomFloatBetween(17, 25);
    effect.speed = Vector2(-d.x * magnitude, -d.y * magnitude);
    effect.expireTime = (m_surroundings.now ? m_surroundings.now() : 0) + kPickupEffectLifeMs;
    m_effects.push_back(effect);
}

void EffectManager::AddRemotePickup(uint32_t itemId, int32_t amount, float worldX, float worldY, int32_t netId)
{
    PickupEffect effect;
    effect.itemId = itemId;
    effect.amount = amount;
    effect.mode = 1;
    effect.pos = Vector2(worldX, worldY);
    effect.netId = netId;
    effect.scale = IsItemType(itemId, static_cast<int32_t>(ItemType::Seed)) ? 1.0f : 0.5f;
    // d points from the object toward the world origin. The jitter and the magnitude of 3 to 5 are
    // applied, and negating the result points the speed away from the origin. For example, at
    // (100, 0) with jitter (-0.15, -0.15) and magnitude 4, the speed is (4.6, 0.6).
    Vector2 d = UnitOrZero(Vector2(-worldX, -worldY));
    d.x += RandomFloatBetween(-0.2f, -0.1f);
    d.y += RandomFloatBetween(-0.2f, -0.1f);
    const float magnitude = RandomFloatBetween(3, 5);
    effect.speed = Vector2(-d.x * magnitude, -d.y * magnitude);
    effect.expireTime = (m_surroundings.now ? m_surroundings.now() : 0) + kPickupEffectLifeMs;
    m_effects.push_back(effect);
}

void EffectManager::UpdateOnScreen(PickupEffect& effect, float k)
{
    const Vector2 d = UnitOrZero(effect.target - effect.pos);
    // The pull toward the target grows with the square of the frame step, while the move on the
    // next lines grows linearly with it.
    effect.speed.x += d.x * 2 * k * k;
    effect.speed.y += d.y * 2 * k * k;
    CapLength(effect.speed, 10);
    effect.pos.x += effect.speed.x * k;
    effect.pos.y += effect.speed.y * k;
    const float barScale = m_surroundings.toolBarScale ? m_surroundings.toolBarScale() : 1.0f;
    // The scale closes 1% of its gap to the tool bar's scale per unit of frame step.
    effect.scale += (barScale - effect.scale) * 0.01f * k;
    const float distance = Length(effect.target - effect.pos);
    const float screenWidth = m_surroundings.screenSize ? m_surroundings.screenSize().x : 0;
    // Because of min, alpha only ever falls. It falls once the icon is closer than a seventh of
    // the screen width. For example, on a screen 1400 wide that is 200 units, and at a distance of
    // 100 alpha is at most 0.5.
    if (screenWidth > 0)
        effect.alpha = std::min(effect.alpha, distance / (screenWidth / 7));
    if (distance < 10)
    {
        effect.done = true;
        // Only the special gem id triggers the gem counter. Other items just finish.
        if (effect.itemId == static_cast<uint32_t>(SpecialItemId::Gems) && m_surroundings.gemsArrived)
            m_surroundings.gemsArrived();
    }
}

void EffectManager::UpdateInWorld(PickupEffect& effect, float k)
{
    Rect box;
    // When the collecting avatar can no longer be found, the effect ends at once.
    if (!m_surroundings.findNetObject || !m_surroundings.findNetObject(effect.netId, box))
    {
        effect.done = true;
        return;
    }
    // The target is re-read every frame as the top centre of the avatar's box, so the icon follows
    // a moving avatar.
    effect.target = Vector2(box.left + (box.right - box.left) / 2, box.top);
    const Vector2 d = UnitOrZero(effect.target - effect.pos);
    effect.speed.x += d.x * 5 * k;
    effect.speed.y += d.y * 5 * k;
    CapLength(effect.speed, 5);
    effect.pos.x += effect.speed.x * k;
    effect.pos.y += effect.speed.y * k;
    effect.scale += (0 - effect.scale) * 0.01f * k;
    // Within 20 units the icon shrinks and fades quickly. It finishes once its scale drops below
    // 0.1.
    if (Length(effect.target - effect.pos) < 20)
    {
        StepToward(effect.scale, 0.01f, 0.1f * k);
        StepToward(effect.alpha, 0.01f, 0.1f * k);
        if (effect.scale < 0.1f)
            effect.done = true;
    }
}

void EffectManager::Update()
{
    // The clock and the frame step are read once, so every effect in a frame advances by the same
    // amount.
    const uint32_t now = m_surroundings.now ? m_surroundings.now() : 0;
    const float k = m_surroundings.frameStep ? m_surroundings.frameStep() : 1.0f;
    for (PickupEffect& effect : m_effects)
    {
        // The signed difference keeps expiry correct across a wrap of the millisecond counter. For
        // example, with expireTime 0xFFFFFF00 and now 0x100, the difference is 0x200, which is
        // positive, so the effect has expired.
        if (static_cast<int32_t>(now - effect.expireTime) > 0)
            effect.done = true;
        if (effect.done)
            continue;
        if (effect.mode == 0)
            UpdateOnScreen(effect, k);
        else
            UpdateInWorld(effect, k);
    }
    // Finished effects are erased only after the loop, because erasing inside the range-for would
    // invalidate its iterators.
    m_effects.erase(std::remove_if(m_effects.begin(), m_effects.end(),
                                   [](const PickupEffect& effect) { return effect.done; }),
                    m_effects.end());
}

void EffectManager::Render()
{
    if (m_effects.empty() || !m_surroundings.painter)
        return;
    const WorldCamera* camera = m_surroundings.camera ? m_surroundings.camera() : nullptr;
    for (const PickupEffect& effect : m_effects)
    {
        if (effect.mode == 0)
        {
            // Alpha goes into the colour's low byte over white, clamped to 0 to 255. For example,
            // an alpha of 0.5 gives 127.
            const uint32_t alpha = uint32_t(std::clamp(int32_t(effect.alpha * 255), 0, 255));
            m_surroundings.painter->DrawItemIcon(int32_t(effect.itemId), effect.pos.x, effect.pos.y, effect.scale,
                                                 0xFFFFFF00u | alpha, kNoItemBox, effect.amount, kItemIconNoAmount);
        }
        else if (camera)
        {
            // World-mode effects are converted to the screen at draw time and scaled by the zoom.
            // They are drawn fully opaque and skipped while there is no camera.
            const Vector2 at = camera->WorldToScreen(effect.pos.x, effect.pos.y);
            m_surroundings.painter->DrawItemIcon(int32_t(effect.itemId), at.x, at.y,
                                                 effect.scale * camera->GetZoom().x, 0xFFFFFFFF, kNoItemBox,
                                                 effect.amount, kItemIconNoAmount);
        }
    }
}
