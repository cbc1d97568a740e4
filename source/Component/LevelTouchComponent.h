#pragma once

// LevelTouchComponent ("LevelTouch"): turns touches and clicks on the world into the local player's actions
// (punch, wrench use, placing blocks, backgrounds and seeds) and the mouse wheel into zoom. It sits on the game
// logic's entity next to a TouchHandlerArcadeComponent, whose touch functions it answers, and works on the game
// logic's world, camera and local avatar; a held finger acts every frame on whatever tile is under it.

#include <cstdint>

#include "vantor/core/EntityComponent.h"
#include "vantor/core/MathTypes.h"

class VariantList;
class World;
struct Tile;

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
    LevelTouchComponent();
    ~LevelTouchComponent() override;

    void OnAttach(Entity* parent) override;

    void Stop() { m_active = false; }
    // The world changed: the touch stops, and every finger down now acts on nothing until it is released.
    void HoldTouchesUntilReleased();

private:
    void OnTouchStart(VariantList* list);
    void OnOverMove(VariantList* list);
    void OnOverEnd(VariantList* list);
    void OnTouchEnd(VariantList* list);
    void OnUpdate(VariantList* list);
    void OnInput(VariantList* list);
    // The finger's screen position into touchPoint; false when the list names no finger.
    bool TakeFingerPosition(VariantList* list);
    // The touch point through the world camera; false without a world.
    bool WorldPoint(Vector2& world);
    // Acts on the tile under a world point with the active item; isStart for the first touch of a gesture.
    void HandleWorldTouch(float worldX, float worldY, bool isStart);
    // The item a touch on this tile acts as: with none selected, the wrench on doors, locks and signs, else
    // the fist.
    int32_t ItemForTile(World& world, const Tile& tile, int32_t activeItem);
    void Refuse();
    // One bit per touch slot: fingers that went down before the world changed.
    static uint32_t FingerBit(uint32_t finger);

    int32_t m_lastTileIndex = -1;
    bool m_active = false;
    Vector2 m_touchPoint;
    uint32_t m_heldOverWorldChange = 0;
};

// The world touch on the game logic's entity stops following its finger.
void StopLevelTouch();
// The last touch landed near the avatar but out of reach (the reach overlay shows the hint).
bool IsTouchInReach();
