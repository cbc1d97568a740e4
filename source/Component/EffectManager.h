#pragma once

// Picked-up items flying from where they lay: to the inventory bar or the gem counter on the screen (the
// local player) or into the collecting avatar (other players). Each lives at most 2500 ms.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vantor/core/MathTypes.h"

class ItemIconPainter;
class ItemInfoManager;
class WorldCamera;

struct PickupEffect
{
    uint32_t itemId = 0;
    int32_t amount = 0;
    int32_t mode = 0;  // 0 screen (toward the bar or the gem counter), 1 world (toward an avatar)
    Vector2 pos;       // screen units in mode 0, world units in mode 1
    Vector2 target;
    Vector2 speed;
    float scale = 1.0f;
    float alpha = 1.0f;
    int32_t netId = -1;
    uint32_t expireTime = 0;
    bool done = false;
};

// What the effects need from around them.
struct EffectSurroundings
{
    std::function<uint32_t()> now;
    std::function<float()> frameStep;
    std::function<Vector2()> screenSize;
    // Null while there is no world renderer.
    std::function<const WorldCamera*()> camera;
    std::function<bool(int32_t netId, Rect& box)> findNetObject;
    // The tool bar's layout scale the flying icons grow or shrink to.
    std::function<float()> toolBarScale;
    // The gem counter counts up to the new total.
    std::function<void()> gemsArrived;
    ItemInfoManager* items = nullptr;
    ItemIconPainter* painter = nullptr;
};

constexpr uint32_t kPickupEffectLifeMs = 2500;

class EffectManager
{
public:
    // The painter of item icons the effects draw with (the HUD draws its icons with it too); null without one.
    ItemIconPainter* GetPainter() { return m_surroundings.painter; }
    // The game's surroundings: the app's clock, items and images, the game logic's camera and net objects.
    EffectManager();
    explicit EffectManager(EffectSurroundings surroundings);
    virtual ~EffectManager();

    void AddLocalPickup(uint32_t itemId, int32_t amount, float worldX, float worldY);
    void AddRemotePickup(uint32_t itemId, int32_t amount, float worldX, float worldY, int32_t netId);
    void Update();
    void Render();

    const std::vector<PickupEffect>& GetEffects() const { return m_effects; }

private:
    bool IsItemType(uint32_t itemId, int32_t type) const;
    void UpdateOnScreen(PickupEffect& effect, float k);
    void UpdateInWorld(PickupEffect& effect, float k);

    EffectSurroundings m_surroundings;
    // The game's own icon painter and what it draws with; empty when the surroundings bring one.
    struct GamePainter;
    std::unique_ptr<GamePainter> m_gamePainter;
    std::vector<PickupEffect> m_effects;
};
