#pragma once

// Calls of the menus into screens and game parts that are not built yet. Each one only writes a debug line
// "Not built yet: <name>" so that a run (and a test) shows that the menu reached it; the issue that builds the
// real function replaces the call and removes the hook.

#include <cstdint>

class Entity;

namespace ScreenHooks
{
// The icon of an item in front of a dialog label, scaled to lineHeight; null until item icons exist.
Entity* AddItemIcon(Entity* parent, int32_t itemId, float x, float y, float lineHeight);
// An item's icon with its box, amount and worn mark; only the debug line (once) until icons are drawn.
void DrawItemIcon(int32_t itemId, float x, float y, float scale, uint32_t color, int32_t boxFrame, int32_t amount,
                  bool worn);
// The inventory box frame by item type: 12 -> 1, 13 -> 3, 14 -> 5, any other -> 0.
int32_t GetItemBoxFrame(int32_t itemType);
}  // namespace ScreenHooks
