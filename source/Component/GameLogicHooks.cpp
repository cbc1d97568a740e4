#include "source/Component/GameLogicHooks.h"

#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"

namespace
{
void NotBuiltYet(const char* name) { DebugLog("Not built yet: %s", name); }
}  // namespace

namespace GameLogicHooks
{
void CreateGameMenu(Entity*) { NotBuiltYet("CreateGameMenu"); }
void KillGameMenu(bool keepHud) { DebugLog("Not built yet: KillGameMenu(%s)", keepHud ? "true" : "false"); }
void RebuildInventoryDisplay() { NotBuiltYet("RebuildInventoryDisplay"); }
void ShowCountNow(uint32_t gems) { DebugLog("Not built yet: ShowCountNow %u", gems); }
void SlideToolBar(bool show) { DebugLog("Not built yet: SlideToolBar(%s)", show ? "true" : "false"); }
void SelectToolBarSlot(int32_t slot) { DebugLog("Not built yet: SelectToolBarSlot %d", slot); }

float GetToolBarScale()
{
    NotBuiltYet("GetToolBarScale");
    return 1.0f;
}
void RestartGemCountUp() { NotBuiltYet("RestartGemCountUp"); }
}  // namespace GameLogicHooks
