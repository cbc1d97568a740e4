/*
 * Turns SDL key events into Windows virtual-key codes, and maps a few virtual keys back to
 * scancodes for polling. Translation tries three tables in turn: the keypad, where NumLock
 * decides, then the layout's keycode, then the physical scancode. The last catches keys whose
 * character the first two do not know. A result of 0 means no key, and the backend drops such
 * events.
 */
#include "vantor/platform/SdlKeyTable.h"

#include <SDL.h>

#include "vantor/core/KeyCodes.h"

namespace
{
// Digits rely on the virtual keys Numpad0 to Numpad9 being consecutive. The operators and Enter do
// not depend on NumLock, and keypad Enter gives the same Return as the main Enter key.
uint32_t KeypadKey(int32_t keycode, bool numLock)
{
    // With NumLock off the keypad is the navigation block, as on Windows.
    switch (keycode)
    {
    case SDLK_KP_0:
        return numLock ? WinKey::Numpad0 + 0 : WinKey::Insert;
    case SDLK_KP_1:
        return numLock ? WinKey::Numpad0 + 1 : WinKey::End;
    case SDLK_KP_2:
        return numLock ? WinKey::Numpad0 + 2 : WinKey::Down;
    case SDLK_KP_3:
        return numLock ? WinKey::Numpad0 + 3 : WinKey::PageDown;
    case SDLK_KP_4:
        return numLock ? WinKey::Numpad0 + 4 : WinKey::Left;
    case SDLK_KP_5:
        return numLock ? WinKey::Numpad0 + 5 : WinKey::Clear;
    case SDLK_KP_6:
        return numLock ? WinKey::Numpad0 + 6 : WinKey::Right;
    case SDLK_KP_7:
        return numLock ? WinKey::Numpad0 + 7 : WinKey::Home;
    case SDLK_KP_8:
        return numLock ? WinKey::Numpad0 + 8 : WinKey::Up;
    case SDLK_KP_9:
        return numLock ? WinKey::Numpad0 + 9 : WinKey::PageUp;
    case SDLK_KP_PERIOD:
        return numLock ? WinKey::Decimal : WinKey::Delete;
    case SDLK_KP_MULTIPLY:
        return WinKey::Multiply;
    case SDLK_KP_PLUS:
        return WinKey::Add;
    case SDLK_KP_MINUS:
        return WinKey::Subtract;
    case SDLK_KP_DIVIDE:
        return WinKey::Divide;
    case SDLK_KP_ENTER:
        return WinKey::Return;
    default:
        return 0;
    }
}

// SDL's keycodes for letters and for digits are consecutive ASCII values, so an offset maps each
// range. F13 to F24 need their own range because SDL does not number them straight after F12. Left
// and right copies of Shift, Ctrl and Alt merge into one key each.
uint32_t KeyFromKeycode(int32_t keycode)
{
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return static_cast<uint32_t>(WinKey::A + (keycode - SDLK_a));
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return static_cast<uint32_t>(WinKey::Digit0 + (keycode - SDLK_0));
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return static_cast<uint32_t>(WinKey::F1 + (keycode - SDLK_F1));
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24)
        return static_cast<uint32_t>(WinKey::F13 + (keycode - SDLK_F13));
    switch (keycode)
    {
    case SDLK_BACKSPACE:
        return WinKey::Backspace;
    case SDLK_TAB:
        return WinKey::Tab;
    case SDLK_RETURN:
        return WinKey::Return;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return WinKey::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return WinKey::Control;
    case SDLK_LALT:
    case SDLK_RALT:
        return WinKey::Alt;
    case SDLK_PAUSE:
        return WinKey::Pause;
    case SDLK_CAPSLOCK:
        return WinKey::CapsLock;
    case SDLK_ESCAPE:
        return WinKey::Escape;
    case SDLK_SPACE:
        return WinKey::Space;
    case SDLK_PAGEUP:
        return WinKey::PageUp;
    case SDLK_PAGEDOWN:
        return WinKey::PageDown;
    case SDLK_END:
        return WinKey::End;
    case SDLK_HOME:
        return WinKey::Home;
    case SDLK_LEFT:
        return WinKey::Left;
    case SDLK_UP:
        return WinKey::Up;
    case SDLK_RIGHT:
        return WinKey::Right;
    case SDLK_DOWN:
        return WinKey::Down;
    case SDLK_PRINTSCREEN:
        return WinKey::PrintScreen;
    case SDLK_INSERT:
        return WinKey::Insert;
    case SDLK_DELETE:
        return WinKey::Delete;
    case SDLK_LGUI:
        return WinKey::LeftWindows;
    case SDLK_RGUI:
        return WinKey::RightWindows;
    case SDLK_APPLICATION:
        return WinKey::Apps;
    case SDLK_NUMLOCKCLEAR:
        return WinKey::NumLock;
    case SDLK_SCROLLLOCK:
        return WinKey::ScrollLock;
    case SDLK_SEMICOLON:
        return WinKey::Semicolon;
    case SDLK_EQUALS:
        return WinKey::Equals;
    case SDLK_COMMA:
        return WinKey::Comma;
    case SDLK_MINUS:
        return WinKey::Minus;
    case SDLK_PERIOD:
        return WinKey::Period;
    case SDLK_SLASH:
        return WinKey::Slash;
    case SDLK_BACKQUOTE:
        return WinKey::Backquote;
    case SDLK_LEFTBRACKET:
        return WinKey::LeftBracket;
    case SDLK_BACKSLASH:
        return WinKey::Backslash;
    case SDLK_RIGHTBRACKET:
        return WinKey::RightBracket;
    case SDLK_QUOTE:
        return WinKey::Quote;
    default:
        return 0;
    }
}

// Layouts whose keys carry other characters (the digit row of AZERTY, umlauts on the OEM keys) still
// report the US key in the same place, as Windows virtual-key codes do for digits.
uint32_t KeyFromScancode(int32_t scancode)
{
    // SDL numbers scancodes 1 to 9 first and 0 after them, so 0 is handled in the switch.
    // SDL_SCANCODE_3 becomes Digit0 + 1 + 2, that is the 3 key.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<uint32_t>(WinKey::A + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<uint32_t>(WinKey::Digit0 + 1 + (scancode - SDL_SCANCODE_1));
    switch (scancode)
    {
    case SDL_SCANCODE_0:
        return WinKey::Digit0;
    case SDL_SCANCODE_SEMICOLON:
        return WinKey::Semicolon;
    case SDL_SCANCODE_EQUALS:
        return WinKey::Equals;
    case SDL_SCANCODE_COMMA:
        return WinKey::Comma;
    case SDL_SCANCODE_MINUS:
        return WinKey::Minus;
    case SDL_SCANCODE_PERIOD:
        return WinKey::Period;
    case SDL_SCANCODE_SLASH:
        return WinKey::Slash;
    case SDL_SCANCODE_GRAVE:
        return WinKey::Backquote;
    case SDL_SCANCODE_LEFTBRACKET:
        return WinKey::LeftBracket;
    case SDL_SCANCODE_BACKSLASH:
        return WinKey::Backslash;
    case SDL_SCANCODE_RIGHTBRACKET:
        return WinKey::RightBracket;
    case SDL_SCANCODE_APOSTROPHE:
        return WinKey::Quote;
    default:
        return 0;
    }
}
}  // namespace

// Scancodes whose state answers IsKeyDown for a virtual key (two for keys with a left and right copy).
void ScancodesForKey(uint32_t virtualKey, SDL_Scancode& first, SDL_Scancode& second)
{
    // Both start unknown, so an unlisted key reads as never down.
    first = SDL_SCANCODE_UNKNOWN;
    second = SDL_SCANCODE_UNKNOWN;
    if (virtualKey >= WinKey::A && virtualKey <= WinKey::Z)
    {
        // Letters go through the current layout, so on AZERTY the virtual key A polls the key that
        // types "a", not the key in the US A position.
        first = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(SDLK_a + (virtualKey - WinKey::A)));
        return;
    }
    switch (virtualKey)
    {
    case WinKey::Return:
        first = SDL_SCANCODE_RETURN;
        second = SDL_SCANCODE_KP_ENTER;
        return;
    case WinKey::Shift:
        first = SDL_SCANCODE_LSHIFT;
        second = SDL_SCANCODE_RSHIFT;
        return;
    case WinKey::Control:
        first = SDL_SCANCODE_LCTRL;
        second = SDL_SCANCODE_RCTRL;
        return;
    case WinKey::Alt:
        first = SDL_SCANCODE_LALT;
        return;  // right Alt is AltGr on many layouts
    case WinKey::Escape:
        first = SDL_SCANCODE_ESCAPE;
        return;
    case WinKey::Space:
        first = SDL_SCANCODE_SPACE;
        return;
    default:
        return;
    }
}

// Order matters: the keypad comes first so NumLock can turn digits into navigation keys. The
// keycode comes next so the layout decides letters. The scancode is used only when the layout's
// character has no entry, such as an accented letter on the digit row.
uint32_t TranslateSdlKey(int32_t sdlKeycode, int32_t sdlScancode, bool numLock)
{
    uint32_t key = KeypadKey(sdlKeycode, numLock);
    if (key != 0)
        return key;
    key = KeyFromKeycode(sdlKeycode);
    if (key != 0)
        return key;
    return KeyFromScancode(sdlScancode);
}
