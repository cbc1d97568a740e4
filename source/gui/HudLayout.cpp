/*
 * Returns the one function-local HudLayout, created on first call.
 */
#include "source/gui/HudLayout.h"

HudLayout& GetHudLayout()
{
    static HudLayout layout;
    return layout;
}
