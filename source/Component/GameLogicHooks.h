#pragma once

// Receivers of the game logic whose parts are not built yet: the world and its drops, net objects and
// avatars, the player's items, the HUD, bubbles, effects, the camera, world select and dialogs, arcade input
// and touch handlers. Each writes the debug line "Not built yet: <name>" so a run (and a test) shows that the
// game logic reached it; the issue that builds the receiver replaces the call.

#include <cstddef>
#include <cstdint>
#include <string>

struct KrellUpdatePacket;
class Entity;
class Rect;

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

// Net objects and avatars.
void DeliverStatePacket(const KrellUpdatePacket& record);
void PostToNetObject(int32_t netId, const std::string& function, uint32_t delayMs);
void CreateAvatar(int32_t netId, bool local, const std::string& name, float width, float height, float x, float y);
void DeleteNetObject(int32_t netId);
void DeleteAllNetObjects();
void SetFaceFromText(int32_t netId, const std::string& text);
void AddPendingFlags(int32_t netId, uint32_t flags);

// The player's items.
bool ReadInventory(const uint8_t* data, size_t size);
void RemoveInventoryItem(int32_t itemId, int32_t count);

// Speech bubbles, effects.
void AddBubble(int32_t netId, const std::string& text, uint32_t kind, bool replace);
void RemoveAllBubbles();

// World select and dialogs.
void CreateWorldSelectMenu(const std::string& worldList);
void KillWorldSelectMenu();
void EnableWorldSelectStart();
void AddScreenFade(Entity* parent, const std::string& name);
void CreateGenericDialog(Entity* parent, const std::string& description);

// Arcade input and touch handlers.
void ReleaseArcadeDirections();
void AddTouchHandlers();
void RemoveTouchHandler();

// The network warning's picture and blink.
void DecorateNetworkWarning(Entity* warning);
}  // namespace GameLogicHooks
