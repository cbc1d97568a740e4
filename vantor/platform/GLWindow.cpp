/*
 * Builds or rebuilds the single app window and its GL context, releases them, centres the window,
 * and tracks whether the cursor is over it. SetupGLWindow records the size and fullscreen flag in
 * the shared PlatformState. It then either restyles an existing window of the same client size or
 * replaces it, makes a GL context, clears the Ortho2D bookkeeping, and gives the app its default
 * GL state and screen size. All window work goes through the installed PlatformBackend, and each
 * failure shows a message box and returns false.
 */
#include "vantor/platform/GLWindow.h"

#include "vantor/core/Logging.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/PlatformApp.h"
#include "vantor/platform/PlatformBackend.h"
#include "vantor/platform/PlatformServices.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

bool SetupGLWindow(int32_t width, int32_t height, bool fullscreen, float aspect)
{
    DebugLog("Setting native video mode to %d, %d - Fullscreen: %d  Aspect Ratio: %.2f", width, height,
             fullscreen ? 1 : 0, static_cast<double>(aspect));
    PlatformBackend& backend = GetPlatformBackend();
    PlatformApp& app = GetPlatformApp();
    PlatformState& state = GetPlatformState();
    SetWindowPixelSize(width, height);
    state.fullscreen = fullscreen;
    state.glWindowReady = true;

    bool isNew = false;
    if (backend.WindowExists())
    {
        // A window of the same size is only restyled. One of another size is destroyed here and
        // made again below, since it is never resized in place.
        if (backend.ClientSizeIs(width, height))
            backend.SetWindowStyle(fullscreen);
        else
            backend.DestroyAppWindow();
    }
    if (!backend.WindowExists())
    {
        if (!backend.CreateAppWindow(app.GetTitle(), width, height, fullscreen))
        {
            ShowPlatformMessage("Failed to create the device context", "Error", MessageBoxIcon::Warning);
            return false;
        }
        // isNew limits centring to windows made here, so a re-used window keeps its position.
        isNew = true;
    }

    // Each context failure shows its own message and returns before the Ortho2D state, the app's
    // GL state or the screen size is touched.
    switch (backend.CreateGLContext())
    {
    case GLSetupResult::Ok:
        break;
    case GLSetupResult::NoPixelFormat:
        ShowPlatformMessage("Can't Find A Suitable PixelFormat.", "ERROR", MessageBoxIcon::Warning);
        return false;
    case GLSetupResult::PixelFormatNotSet:
        ShowPlatformMessage("Can't Set The PixelFormat.", "ERROR", MessageBoxIcon::Warning);
        return false;
    case GLSetupResult::ContextNotCreated:
        ShowPlatformMessage("Can't Create A GL Rendering Context.", "ERROR", MessageBoxIcon::Warning);
        return false;
    case GLSetupResult::ContextNotCurrent:
        ShowPlatformMessage("Can't Activate The GL Rendering Context.", "ERROR", MessageBoxIcon::Warning);
        return false;
    }
    // A fresh context has empty matrix stacks: nothing of the old 2D mode is left to pop.
    ResetOrtho2DState();

    // The app sets up its GL state on the new context before the window is shown.
    app.SetDefaultGLState();
    // Fullscreen windows are not centred.
    if (!fullscreen && isNew)
        CenterWindowOnDesktop();
    backend.ShowAppWindow();
    // Passes the new size on together with the current orientation.
    SetScreenSizeAndOrientation(width, height, CurrentScreenOrientation());
    return true;
}

void ReleaseGLWindow(bool destroyWindow)
{
    PlatformBackend& backend = GetPlatformBackend();
    // The release is attempted only when a context exists. A failed release is reported, but the
    // window is still destroyed when the flag asks for it.
    if (backend.GLContextExists() && !backend.ReleaseGLContext())
        ShowPlatformMessage("Release Of DC And RC Failed.", "SHUTDOWN ERROR", MessageBoxIcon::Information);
    if (destroyWindow && backend.WindowExists())
        backend.DestroyAppWindow();
}

void CenterWindowOnDesktop()
{
    PlatformBackend& backend = GetPlatformBackend();
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    backend.GetDesktopSize(desktopWidth, desktopHeight);
    backend.GetWindowOuterSize(windowWidth, windowHeight);
    // Integer halves of each size: a desktop 1920 wide and a window 805 wide give x = 960 - 402 =
    // 558.
    backend.SetWindowPosition(desktopWidth / 2 - windowWidth / 2, desktopHeight / 2 - windowHeight / 2);
}

void UpdateMouseInsideWindow()
{
    PlatformBackend& backend = GetPlatformBackend();
    int32_t x = 0;
    int32_t y = 0;
    // If the cursor or the client rectangle cannot be read, the previous inside/outside state is
    // kept.
    if (!backend.GetCursorScreenPos(x, y))
        return;
    ScreenRect client;
    if (!backend.GetClientRectScreen(client))
        return;
    PlatformState& state = GetPlatformState();
    const bool inside = x >= client.left && x <= client.right && y >= client.top && y <= client.bottom;
    // Only the change from inside to outside releases touches, and it does so once; staying
    // outside does nothing more.
    if (!inside && state.mouseInsideWindow)
    {
        state.mouseInsideWindow = false;
        GetPlatformApp().ReleaseAllTouches();
    }
    else if (inside && !state.mouseInsideWindow)
    {
        state.mouseInsideWindow = true;
    }
}
