#pragma once

// The SDL backend's key translation tables: SDL keys to Windows virtual-key codes (WinKey) and back to the
// scancodes whose state answers for a key.

#include <SDL_scancode.h>

#include <cstdint>

// SDL keycode (with its scancode as fallback) to a Windows virtual-key code; 0 for unmapped keys. With Num
// Lock off the keypad is the navigation block.
uint32_t TranslateSdlKey(int32_t sdlKeycode, int32_t sdlScancode, bool numLock);
// Scancodes whose state answers IsKeyDown for a virtual key (two for keys with a left and right copy).
void ScancodesForKey(uint32_t virtualKey, SDL_Scancode& first, SDL_Scancode& second);
