#pragma once

// Receivers of the game logic whose parts are not built yet: the player's items, the HUD and touch handlers.
// Each writes the debug line "Not built yet: <name>" so a run (and a test) shows that the game logic reached it;
// the issue that builds the receiver replaces the call.

#include <cstddef>
#include <cstdint>
#include <string>

struct KrellUpdatePacket;
class Entity;
class Rect;

namespace GameLogicHooks
{
// The player's items.
bool ReadInventory(const uint8_t* data, size_t size);
void RemoveInventoryItem(int32_t itemId, int32_t count);

// The HUD.
void CreateGameMenu(Entity* worldSpecificGui);
void KillGameMenu(bool keepHud);
void RebuildInventoryDisplay();
void ShowCountNow(uint32_t gems);
void SlideToolBar(bool show);

// The tool bar's layout scale the flying pick-ups take on (1 without a tool bar), and the gem counter's
// count-up to the new total once a gem pick-up has arrived.
float GetToolBarScale();
void RestartGemCountUp();


// Touch handlers.
void AddTouchHandlers();
void RemoveTouchHandler();
}  // namespace GameLogicHooks
