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
void SlideHudOut() { NotBuiltYet("SlideHudOut"); }
void SlideHudIn() { NotBuiltYet("SlideHudIn"); }
Entity* AddItemIcon(Entity*, int32_t, float, float, float)
{
    NotBuiltYet("AddItemIcon");
    return nullptr;
}
std::string LoadedWorldName()
{
    NotBuiltYet("LoadedWorldName");
    return std::string();
}
void SetActiveItem(int) { NotBuiltYet("SetActiveItem"); }
void SetQuickSlot(int, int) { NotBuiltYet("SetQuickSlot"); }
}  // namespace ScreenHooks
