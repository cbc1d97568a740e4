#pragma once

// Key codes, defined once. WinKey: the Windows virtual-key codes the platform backend reports keys with
// (letters and digits are their upper-case ASCII codes). VirtualKey: the framework's own codes (500000 and
// up) that Escape, the arrows, Shift, Ctrl, F1 to F12 and gamepad buttons arrive as in GUI messages.

#include <cstdint>

namespace WinKey
{
constexpr uint32_t Backspace = 8;
constexpr uint32_t Tab = 9;
constexpr uint32_t Clear = 12;  // keypad 5 with Num Lock off
constexpr uint32_t Return = 13;
constexpr uint32_t Shift = 16;
constexpr uint32_t Control = 17;
constexpr uint32_t Alt = 18;
constexpr uint32_t Pause = 19;
constexpr uint32_t CapsLock = 20;
constexpr uint32_t Escape = 27;
constexpr uint32_t Space = 32;
constexpr uint32_t PageUp = 33;
constexpr uint32_t PageDown = 34;
constexpr uint32_t End = 35;
constexpr uint32_t Home = 36;
constexpr uint32_t Left = 37;
constexpr uint32_t Up = 38;
constexpr uint32_t Right = 39;
constexpr uint32_t Down = 40;
constexpr uint32_t PrintScreen = 44;
constexpr uint32_t Insert = 45;
constexpr uint32_t Delete = 46;
constexpr uint32_t Digit0 = 48;  // to Digit0 + 9
constexpr uint32_t A = 65;       // to A + 25
constexpr uint32_t C = 67;
constexpr uint32_t D = 68;
constexpr uint32_t F = 70;
constexpr uint32_t Q = 81;
constexpr uint32_t V = 86;
constexpr uint32_t W = 87;
constexpr uint32_t Z = 90;
constexpr uint32_t LeftWindows = 91;
constexpr uint32_t RightWindows = 92;
constexpr uint32_t Apps = 93;
constexpr uint32_t Numpad0 = 96;  // to Numpad0 + 9
constexpr uint32_t Multiply = 106;
constexpr uint32_t Add = 107;
constexpr uint32_t Subtract = 109;
constexpr uint32_t Decimal = 110;
constexpr uint32_t Divide = 111;
constexpr uint32_t F1 = 112;  // to F1 + 23 (F24)
constexpr uint32_t F10 = 121;
constexpr uint32_t F12 = 123;
constexpr uint32_t F13 = 124;
constexpr uint32_t F24 = 135;
constexpr uint32_t NumLock = 144;
constexpr uint32_t ScrollLock = 145;
constexpr uint32_t Semicolon = 186;  // the US layout's key: ;:
constexpr uint32_t Equals = 187;     // =+
constexpr uint32_t Comma = 188;      // ,<
constexpr uint32_t Minus = 189;      // -_
constexpr uint32_t Period = 190;     // .>
constexpr uint32_t Slash = 191;      // /?
constexpr uint32_t Backquote = 192;  // `~
constexpr uint32_t LeftBracket = 219;
constexpr uint32_t Backslash = 220;
constexpr uint32_t RightBracket = 221;
constexpr uint32_t Quote = 222;
constexpr uint32_t Last = 254;  // the highest code a key can have
}  // namespace WinKey

namespace VirtualKey
{
constexpr uint32_t Back = 500000;  // Escape
constexpr uint32_t Up = 500004;
constexpr uint32_t Down = 500005;
constexpr uint32_t Left = 500006;
constexpr uint32_t Right = 500007;
constexpr uint32_t DeviceButtonA = 500008;  // a handheld's own button
constexpr uint32_t Shift = 500011;
constexpr uint32_t Control = 500013;
constexpr uint32_t Action = 500014;  // the game's punch
constexpr uint32_t Action2 = 500015;  // a second action button: only logged
constexpr uint32_t F1 = 500019;      // to F1 + 11 (F12)
constexpr uint32_t F12 = 500030;
constexpr uint32_t FirstGamepadButton = 500036;  // to FirstGamepadButton + 15
constexpr uint32_t Jump = 500056;                // the game's jump
}  // namespace VirtualKey
