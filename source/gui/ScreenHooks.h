#pragma once

// Calls of the menus into screens and game parts that are not built yet. Each one only writes a debug line
// "Not built yet: <name>" so that a run (and a test) shows that the menu reached it; the issue that builds the
// real function replaces the call and removes the hook.

#include <cstdint>

class Entity;

namespace ScreenHooks
{
// The server dialog: closes an open one as cancelled.
void CloseGenericDialog();
// The pause menu under parent; null until it exists.
Entity* CreatePauseMenu(Entity* parent);
// An item's icon with its box, amount and worn mark; only the debug line (once) until icons are drawn.
void DrawItemIcon(int32_t itemId, float x, float y, float scale, uint32_t color, int32_t boxFrame, int32_t amount,
                  bool worn);
// The inventory box frame by item type: 12 -> 1, 13 -> 3, 14 -> 5, any other -> 0.
int32_t GetItemBoxFrame(int32_t itemType);
// The sky behind the title screen.
void AttachMapBackground(Entity* menu);
// The options menu; the title screen comes straight back until it exists.
void CreateOptionsMenu(Entity* parent, bool fromMainMenu);
// The connect flow and the game logic.
void StartConnection();
void ResetWorld(bool keepHud);
void RemoveTouchHandler();
void SetActiveItem(int itemId);
void SetQuickSlot(int slot, int itemId);
}  // namespace ScreenHooks
