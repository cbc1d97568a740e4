#pragma once

#include <cstdint>

#include "vantor/platform/PlatformBackend.h"

// The window procedure: turns window, mouse and keyboard events into GUI messages (posted through the
// platform app, no delay, system clock) and keeps the quit and minimised flags. The left button is finger
// 0, the right button finger 1.

void HandleWindowEvent(const PlatformEvent& event);

// Framework key codes for the Windows virtual keys that have one (Shift, Ctrl, Escape, arrows, F1 to F12).
uint32_t TranslateVirtualKey(uint32_t virtualKey);
// The character a US keyboard gives for the key with this modifier state; Ctrl+letter gives its control
// code. A key with no translation gives the key code itself; keys outside 1 to 254 give 0.
int32_t TranslateKeyToChar(int32_t virtualKey, bool shift, bool ctrl, bool alt, bool capsLock);

// Edges of a window frame being dragged (Windows' sizing codes).
enum SizingEdge : int32_t
{
    SizingLeft = 1,
    SizingRight = 2,
    SizingTop = 3,
    SizingTopLeft = 4,
    SizingTopRight = 5,
    SizingBottom = 6,
    SizingBottomLeft = 7,
    SizingBottomRight = 8
};

// Keeps the window's aspect ratio (windowWidth / windowHeight) while a frame edge is dragged: corrects the
// proposed outer rectangle in place. frameWidth/Height = outer size minus client size. With Shift held the
// window sizes freely. (SDL reports no drag in progress, so the SDL build does not call this yet.)
void KeepAspectWhileSizing(int32_t edge, ScreenRect& rect, int32_t windowWidth, int32_t windowHeight,
                           int32_t frameWidth, int32_t frameHeight, bool shiftHeld);
