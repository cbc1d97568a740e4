#pragma once

// Calls of the menus into screens and game parts that are not built yet. Each one only writes a debug line
// "Not built yet: <name>" so that a run (and a test) shows that the menu reached it; the issue that builds the
// real function replaces the call and removes the hook.

#include <cstdint>
#include <string>

class Entity;

namespace ScreenHooks
{
// The console window (its log, drag handle and lower band).
void CreateConsoleLog();
void RemoveConsoleLog();
void HideConsoleGrab();
void MoveConsoleGrabToLowerBand();
// The console layout values the world select menu places its name row below; 0 until the console exists.
float ConsoleGrabHeight();
float ConsoleLowerBandHeight();
// The HUD's slide off screen while a dialog or menu is over the world, and back.
void SlideHudOut();
void SlideHudIn();
// The icon of an item in front of a dialog label, scaled to lineHeight; null until item icons exist.
Entity* AddItemIcon(Entity* parent, int32_t itemId, float x, float y, float lineHeight);
// The name of the loaded world; empty until the world model is reachable from here.
std::string LoadedWorldName();
// The player's items.
void SetActiveItem(int itemId);
void SetQuickSlot(int slot, int itemId);
}  // namespace ScreenHooks
