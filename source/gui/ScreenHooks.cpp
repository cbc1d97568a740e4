#include "source/gui/ScreenHooks.h"

#include "vantor/core/Logging.h"

namespace
{
void NotBuiltYet(const char* name) { DebugLog("Not built yet: %s", name); }
}  // namespace

namespace ScreenHooks
{
void CreateConsoleLog() { NotBuiltYet("CreateConsoleLog"); }
void RemoveConsoleLog() { NotBuiltYet("RemoveConsoleLog"); }
void HideConsoleGrab() { NotBuiltYet("HideConsoleGrab"); }
void MoveConsoleGrabToLowerBand() { NotBuiltYet("MoveConsoleGrabToLowerBand"); }
float ConsoleGrabHeight() { return 0.0f; }
float ConsoleLowerBandHeight() { return 0.0f; }
void AttachMapBackground(Entity*) { NotBuiltYet("MapBGComponent"); }
void CreateOptionsMenu(Entity*, bool) { NotBuiltYet("CreateOptionsMenu"); }
void StartConnection() { NotBuiltYet("StartConnection"); }
void ResetWorld(bool) { NotBuiltYet("ResetWorld"); }
void SetActiveItem(int) { NotBuiltYet("SetActiveItem"); }
void SetQuickSlot(int, int) { NotBuiltYet("SetQuickSlot"); }
}  // namespace ScreenHooks
