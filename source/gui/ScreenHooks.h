#pragma once

// Calls of the menus into screens and game parts that are not built yet. Each one only writes a debug line
// "Not built yet: <name>" so that a run (and a test) shows that the menu reached it; the issue that builds the
// real function replaces the call and removes the hook.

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
// The sky behind the title screen.
void AttachMapBackground(Entity* menu);
// The options menu; the title screen comes straight back until it exists.
void CreateOptionsMenu(Entity* parent, bool fromMainMenu);
// The connect flow and the game logic.
void StartConnection();
void ResetWorld(bool keepHud);
void SetActiveItem(int itemId);
void SetQuickSlot(int slot, int itemId);
}  // namespace ScreenHooks
