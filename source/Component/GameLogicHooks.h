#pragma once

// Receivers of the game logic whose parts are not built yet: the world and its drops, the player's items, the
// HUD, bubbles, effects, the camera, world select and dialogs, and touch handlers. Each writes the debug line "Not built yet: <name>" so a run (and a test) shows that the
// game logic reached it; the issue that builds the receiver replaces the call.

#include <cstddef>
#include <cstdint>
#include <string>

struct KrellUpdatePacket;
class Entity;
class Rect;
class World;
class WorldCamera;

namespace GameLogicHooks
{
// The world and the objects dropped in it.
void CreateWorld();
void DestroyWorld();
// The world blob of update type 4 (network form); false when it does not read.
bool LoadWorld(const uint8_t* data, size_t size);
void ApplyTileEdit(const KrellUpdatePacket& record);
void RefreshTile(const KrellUpdatePacket& record);
void RefreshTileList(const KrellUpdatePacket& record);
void ApplyTileHit(const KrellUpdatePacket& record);
void ApplyTreeUpdate(const KrellUpdatePacket& record);
void ApplyDroppedObjectChange(const KrellUpdatePacket& record);
void ApplyLockArea(const KrellUpdatePacket& record);
// The camera's view in world pixels; false before there is one.
bool GetCameraView(Rect& view);
// The world the avatars move in; null before there is one.
World* GetCurrentWorld();

// The player's items.
bool ReadInventory(const uint8_t* data, size_t size);
void RemoveInventoryItem(int32_t itemId, int32_t count);

// The HUD.
void CreateGameMenu(Entity* worldSpecificGui);
void KillGameMenu(bool keepHud);
void RebuildInventoryDisplay();
void ShowCountNow(uint32_t gems);
void SlideToolBar(bool show);

// What bubbles and flying pick-ups follow: the world renderer's camera (null without one) and a net object's
// collision box in world pixels (false when there is none).
const WorldCamera* GetWorldCamera();
bool FindNetObjectBox(int32_t netId, Rect& box);
// The tool bar's layout scale the flying pick-ups take on (1 without a tool bar), and the gem counter's
// count-up to the new total once a gem pick-up has arrived.
float GetToolBarScale();
void RestartGemCountUp();
// The dropped object of the id: its item, amount and world position; false when there is none.
bool FindDroppedObject(uint32_t objectId, uint32_t& itemId, int32_t& amount, float& x, float& y);

// World select.
void CreateWorldSelectMenu(const std::string& worldList);
void KillWorldSelectMenu();
void EnableWorldSelectStart();
void AddScreenFade(Entity* parent, const std::string& name);

// Touch handlers.
void AddTouchHandlers();
void RemoveTouchHandler();

// The network warning's picture and blink.
void DecorateNetworkWarning(Entity* warning);
}  // namespace GameLogicHooks
