#pragma once

// The console window at the top left: the log of the App's game Console in a framed rectangle ("LogRectBG" >
// "ConsoleLog" under "ConsoleLogParent") and the drag handle "ConsoleGrab" that pulls it open and shut. The
// window only shows the lines; the game Console keeps them across rebuilds. Its layout values go to the
// program-wide HudLayout.

#include <cstdint>

#include "vantor/core/MathTypes.h"

class Entity;
class VariantList;

constexpr uint32_t kHudPanelColor = 0x9F7D27A0;
constexpr uint32_t kHudBorderColor = 0xCCB887FF;
constexpr uint32_t kHudScrollBarColor = 0xFFE1A4FF;
// The height the collapsed console rectangle keeps.
constexpr float kMinConsoleRectHeight = 21.0f;

// Replaces any window with a new one at the top left (904 x 350 on small screens, else 934 x 350, both for
// 1024 x 768) and makes the world's touch area the whole screen.
void CreateConsoleLog();
Entity* BuildConsoleLog(const Vector2& position, const Vector2& size, bool scrolling);
// The window's size on this screen: 934 x 350 for 1024 x 768 (904 x 350 on screens up to 480 wide).
Vector2 ConsoleWindowSize();
// The band at the top of the screen that the world select menu leaves to the console: 0.16 of the height.
float ConsoleLowerBandHeight();
// After a change of the screen size: the window takes its size for the new screen, its letters and chat bar
// follow, and the handle keeps its height in proportion to the screen's.
void LayOutConsoleWindow(Entity* parent);
// Fits the console's handle to the screen's size and records its height as the handles' height (unless the tool
// bar's grip sets it); returns the handle, or null without a console.
Entity* FitConsoleGrabToScreen();
void RemoveConsoleLog();
// Runs on every handle move: the chat bar sits on the handle, the rectangle reaches down to the bar (or the
// handle), and the tool bar is kept two handle heights below the handle.
void LayoutConsoleLog();
// Places the lines in the window again (the frame-rate line came or went).
void PlaceConsoleLines();
// Moves the handle by dy, kept within 0 to 0.6 x the screen height.
void MoveConsoleGrab(float dx, float dy);
void OnConsoleGrabDrag(VariantList* list);
void ShowConsoleGrab();
void HideConsoleGrab();
// Marks a full-screen menu or a shade: while one exists, the console window is drawn under the screens and takes
// no touches, so that the screen over it takes them. (The world select screen is none: it leaves its top band to
// the console.)
void CoverConsole(Entity* screen);
// Font 0 at 1.0, shrunk so that 20 lines (30 on a tablet) fit the screen.
float GetConsoleFontScale();
