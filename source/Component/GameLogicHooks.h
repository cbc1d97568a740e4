#pragma once

// Receivers of the game logic whose parts are not built yet: the world and its drops, net objects and
// avatars, the player's items, the HUD, bubbles, effects, the camera, world select and dialogs, arcade input
// and touch handlers. Each writes the debug line "Not built yet: <name>" so a run (and a test) shows that the
// game logic reached it; the issue that builds the receiver replaces the call.

#include <cstddef>
#include <cstdint>
#include <string>

struct KrellUpdatePacket;
struct Tile;
class Entity;
class Rect;
class Vector2;
class World;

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

// The world the player is in (its tiles and dropped objects); null before there is one.
World* GetWorld();
// The camera's screen-to-world conversion; false before there is a camera.
bool ScreenToWorld(const Vector2& screen, Vector2& world);
// The net object whose rectangle holds the world point; -1 for none.
int32_t GetNetObjectAtPoint(float x, float y);

// The local avatar as world touches need it: its rectangle (false without one), whether its pose and freeze
// state let it act, its facing, and the actions a touch starts.
bool GetLocalAvatarRect(Rect& rect);
bool LocalAvatarCanAct();
bool IsLocalAvatarFacingLeft();
void AvatarPunch(Tile& tile);
void AvatarPlace(Tile& tile);
void AvatarEnterDoor(Tile& door);

// Pick-up effects: to the tool bar or gem counter, or to another player's avatar.
void AddLocalPickupEffect(int32_t itemId, int32_t amount, const Vector2& from);
void AddRemotePickupEffect(int32_t itemId, int32_t amount, const Vector2& from, int32_t netId);

// The HUD.
void CreateGameMenu(Entity* worldSpecificGui);
void KillGameMenu(bool keepHud);
void RebuildInventoryDisplay();
void ShowCountNow(uint32_t gems);
void SlideToolBar(bool show);
void SelectToolBarSlot(int32_t slot);

// Speech bubbles, effects.
void AddBubble(int32_t netId, const std::string& text, uint32_t kind, bool replace);
void RemoveAllBubbles();

// World select and dialogs.
void CreateWorldSelectMenu(const std::string& worldList);
void KillWorldSelectMenu();
void EnableWorldSelectStart();
void AddScreenFade(Entity* parent, const std::string& name);
void CreateGenericDialog(Entity* parent, const std::string& description);

// Arcade input.
void ReleaseArcadeDirections();

// The network warning's picture and blink.
void DecorateNetworkWarning(Entity* warning);
}  // namespace GameLogicHooks
