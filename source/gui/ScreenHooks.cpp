/*
 * Each hook writes a "Not built yet: <name>" debug line; AddItemIcon returns null and draws
 * nothing.
 */
#include "source/gui/ScreenHooks.h"

#include "vantor/core/Logging.h"

namespace
{
void NotBuiltYet(const char* name) { DebugLog("Not built yet: %s", name); }
}  // namespace

namespace ScreenHooks
{
Entity* AddItemIcon(Entity*, int32_t, float, float, float)
{
    NotBuiltYet("AddItemIcon");
    return nullptr;
}
}  // namespace ScreenHooks
