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
void DrawItemIcon(int32_t, float, float, float, uint32_t, int32_t, int32_t, bool)
{
    // Every frame draws icons: one line is enough to show the call is reached.
    static bool logged = false;
    if (!logged)
        NotBuiltYet("DrawItemIcon");
    logged = true;
}
int32_t GetItemBoxFrame(int32_t itemType)
{
    switch (itemType)
    {
    case 12:
        return 1;
    case 13:
        return 3;
    case 14:
        return 5;
    default:
        return 0;
    }
}
}  // namespace ScreenHooks
