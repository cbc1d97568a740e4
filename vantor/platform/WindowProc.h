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
