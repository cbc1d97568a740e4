#pragma once

#include <cstdint>

// The one top-level window and its GL context.

// Creates or re-uses the window (a window already of this client size only changes style) and makes a new
// GL context current; shows its own message box and returns false on failure. The aspect is only logged.
bool SetupGLWindow(int32_t width, int32_t height, bool fullscreen, float aspect);
// Releases the GL context and, with the flag, destroys the window.
void ReleaseGLWindow(bool destroyWindow);
void CenterWindowOnDesktop();
// Notes whether the cursor is inside the window (edges count as inside); leaving it releases all touches.
void UpdateMouseInsideWindow();
