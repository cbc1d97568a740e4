#include "source/Component/GameLogicHooks.h"

#include "source/net/UpdatePacket.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"

namespace
{
void NotBuiltYet(const char* name) { DebugLog("Not built yet: %s", name); }
}  // namespace

namespace GameLogicHooks
{
bool ReadInventory(const uint8_t*, size_t size)
{
    DebugLog("Not built yet: ReadInventory (%d bytes)", int(size));
    return true;
}
void RemoveInventoryItem(int32_t itemId, int32_t count)
{
    DebugLog("Not built yet: RemoveInventoryItem %d x %d", itemId, count);
}

void CreateGameMenu(Entity*) { NotBuiltYet("CreateGameMenu"); }
void KillGameMenu(bool keepHud) { DebugLog("Not built yet: KillGameMenu(%s)", keepHud ? "true" : "false"); }
void RebuildInventoryDisplay() { NotBuiltYet("RebuildInventoryDisplay"); }
void ShowCountNow(uint32_t gems) { DebugLog("Not built yet: ShowCountNow %u", gems); }
void SlideToolBar(bool show) { DebugLog("Not built yet: SlideToolBar(%s)", show ? "true" : "false"); }

float GetToolBarScale()
{
    NotBuiltYet("GetToolBarScale");
    return 1.0f;
}
void RestartGemCountUp() { NotBuiltYet("RestartGemCountUp"); }

void AddTouchHandlers() { NotBuiltYet("AddTouchHandlers"); }
void RemoveTouchHandler() { NotBuiltYet("RemoveTouchHandler"); }
}  // namespace GameLogicHooks
