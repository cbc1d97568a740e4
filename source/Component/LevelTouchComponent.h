#pragma once

// LevelTouchComponent ("LevelTouch"): turns touches and clicks on the world into the local player's actions
// (punch, wrench use, placing blocks, backgrounds and seeds) and the mouse wheel into zoom. It sits on the game
// logic's entity next to a TouchHandlerArcadeComponent, whose touch functions it answers; a held finger acts
// every frame on whatever tile is under it.

#include <cstdint>
#include <memory>
#include <string>

#include "vantor/core/EntityComponent.h"
#include "vantor/core/MathTypes.h"

class GameLogicComponent;
class VariantList;
class World;
struct ItemInfo;
struct Tile;

// What a world touch needs of the world, the camera and the local avatar.
class LevelTouchContext
{
public:
    virtual ~LevelTouchContext() = default;
    // Null outside a world.
    virtual World* GetWorld() = 0;
    virtual bool ScreenToWorld(const Vector2& screen, Vector2& world) = 0;
    // -1 when no net object lies under the world point.
    virtual int32_t GetNetObjectAtPoint(const Vector2& world) = 0;
    // False without a local avatar.
    virtual bool GetLocalAvatarRect(Rect& rect) = 0;
    // Its pose allows acting and it is not frozen.
    virtual bool LocalAvatarCanAct() = 0;
    virtual bool IsLocalAvatarFacingLeft() = 0;
    virtual void Punch(Tile& tile) = 0;
    virtual void Place(Tile& tile) = 0;
    virtual void EnterDoor(Tile& door) = 0;
    // A sound without position, from the program's files.
    virtual void PlaySound(const std::string& file) = 0;
};

// The context of the running game: the game logic's world, camera and avatar.
std::unique_ptr<LevelTouchContext> MakeGameTouchContext();

constexpr const char* kRefusedPlacementSound = "audio/cant_place_tile.wav";
// Tiles this far around the avatar's rectangle are in reach; a touch nearer than kReachHintDistance to the
// avatar but on no such tile only shows the reach hint.
constexpr float kTouchReachMargin = 64.0f;
constexpr float kReachHintDistance = 150.0f;
// One wheel notch zooms by this much of the current zoom.
constexpr float kWheelZoomStep = 0.1f;

class LevelTouchComponent : public EntityComponent
{
public:
    // Without a context the running game's is used.
    explicit LevelTouchComponent(std::unique_ptr<LevelTouchContext> context = nullptr);
    ~LevelTouchComponent() override;

    void OnAttach(Entity* parent) override;

    // Acts on the tile under a world point with the active item; isStart for the first touch of a gesture.
    void HandleWorldTouch(float worldX, float worldY, bool isStart);
    void Stop() { m_active = false; }
    bool IsActive() const { return m_active; }

private:
    void OnTouchStart(VariantList* list);
    void OnOverMove(VariantList* list);
    void OnOverEnd(VariantList* list);
    void OnTouchEnd(VariantList* list);
    void OnUpdate(VariantList* list);
    void OnInput(VariantList* list);
    // The finger's screen position into touchPoint; false when the list names no finger.
    bool TakeFingerPosition(VariantList* list);
    bool WorldPoint(Vector2& world);
    // The item a touch on this tile acts as: with none selected, the wrench on doors, locks and signs, else
    // the fist.
    int32_t ItemForTile(World& world, const Tile& tile, int32_t activeItem);
    void Refuse();

    std::unique_ptr<LevelTouchContext> m_context;
    int32_t m_lastTileIndex = -1;
    bool m_active = false;
    Vector2 m_touchPoint;
};

// The world touch on the game logic's entity stops following its finger.
void StopLevelTouch();
// The last touch landed near the avatar but out of reach (the reach overlay shows the hint).
bool IsTouchInReach();
