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
}  // namespace ScreenHooks
