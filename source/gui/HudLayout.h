#pragma once

// The layout values the console window and the tool bar publish for the rest of the HUD: the chat bar, the
// touch controls, the world select menu and the effects read them. One program-wide object; the builders
// write it, everything else reads it.

#include <cstdint>

#include "vantor/core/MathTypes.h"

struct HudLayout
{
    // Written by the console window.
    float consoleWidth = 0;
    float consoleHeight = 0;
    float upperBandHeight = 0;
    float lowerBandHeight = 0;
    // The console handle's; the tool bar overwrites it with its own handle's height.
    float dragHandleHeight = 0;
    float grabMinY = 0;
    float grabMaxY = 0;

    // Written by the tool bar.
    float toolBarScale = 1;
    float cell = 32;
    float gap = 8;
    float margin = 6;
    float buttonMargin = 18;
    // The side of a quick slot as drawn: its cell and the rim of the item box round it.
    float slotBox = 40;
    // The margin round the cells on the bar: the margin, but never less than a box's rim.
    float barMargin = 6;
    Vector2 barSize;
    float barX = 0;
    int32_t columns = 1;
    Vector2 gridSize;
    Vector2 panelSize;
    float panelInset = 16;
    float totalHeight = 0;
    Vector2 buttonSize;
    Vector2 buttonPanelSize;

    // The rest positions SlideHudOut remembers; slidOut until SlideHudIn.
    bool slidOut = false;
    Vector2 toolBarRest;
    Vector2 grabRest;
    bool hasToolBarRest = false;
    bool hasGrabRest = false;
};

HudLayout& GetHudLayout();
