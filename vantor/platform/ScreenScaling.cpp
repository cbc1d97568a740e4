/*
 * Keeps one process-wide record of the logical screen: its size, orientation, cached
 * pixels-per-inch guess and native-input state. Everything else here is derived from that record.
 * SetScreenSizeAndOrientation is the writer. It samples the window's pixel size, drops the cached
 * estimate when the size changes, and hands the new size to the platform app if the app is alive.
 * The getters, the PPI estimate, the tablet test and the layout mappings all read the last values
 * it stored; before the first call, width and height are 0.
 */
#include "vantor/platform/ScreenScaling.h"

#include <cmath>

#include "vantor/platform/PlatformApp.h"
#include "vantor/platform/PlatformState.h"

namespace
{
// Starts as a 0 x 0 portrait screen with no override, no cached estimate and no native-input
// focus. ResetScreenState restores exactly these values.
struct ScreenState
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    int32_t orientation = 1;
    int32_t orientationOverride = 0;
    int32_t cachedPPI = 0;
    bool landscapeLocked = false;
    bool nativeInputShown = false;
    Entity* nativeInputFocus = nullptr;
};

// A function-local static, so it is built on first call whatever the order of static
// initialisation.
ScreenState& Screen()
{
    static ScreenState state;
    return state;
}

float Truncate(float v) { return std::trunc(v); }
}  // namespace

void ResetScreenState() { Screen() = ScreenState(); }

void SetScreenSizeAndOrientation(int32_t width, int32_t height, int32_t orientation)
{
    ScreenState& s = Screen();
    s.windowWidth = GetWindowPixelWidth();
    s.windowHeight = GetWindowPixelHeight();
    // The estimate belongs to a size: a window that changed size is laid out as if it had started at it.
    if (width != s.width || height != s.height)
        s.cachedPPI = 0;
    s.width = width;
    s.height = height;
    // A non-zero override replaces the stored orientation, but the app below still receives the
    // orientation as passed.
    s.orientation = s.orientationOverride != 0 ? s.orientationOverride : orientation;
    PlatformApp& app = GetPlatformApp();
    if (app.IsAlive())
        app.ApplyScreenSize(width, height, orientation);
}

int32_t GetScreenWidth() { return Screen().width; }

int32_t GetScreenHeight() { return Screen().height; }

float GetScreenWidthF() { return static_cast<float>(Screen().width); }

float GetScreenHeightF() { return static_cast<float>(Screen().height); }

Vector2 GetScreenSizeF() { return Vector2(GetScreenWidthF(), GetScreenHeightF()); }

Rect GetScreenRect() { return Rect(0, 0, GetScreenWidthF(), GetScreenHeightF()); }

// True when either side exceeds 480: 800 x 480 counts, 480 x 320 does not.
bool IsScreenOver480() { return Screen().width > 480 || Screen().height > 480; }

int32_t CurrentScreenOrientation() { return Screen().orientation; }

void SetOrientationOverride(int32_t orientation) { Screen().orientationOverride = orientation; }

int32_t GetOrientationOverride() { return Screen().orientationOverride; }

bool IsOrientationLandscape(int32_t orientation) { return orientation == 3 || orientation == 4; }

float GetOrientationAngle(int32_t orientation)
{
    switch (orientation)
    {
    case 2:
        return 180.0f;
    case 3:
        return -90.0f;
    case 4:
        return 90.0f;
    default:
        return 0.0f;
    }
}

void LockLandscapeOrientation(bool lock)
{
    Screen().landscapeLocked = lock;
    // Re-laying out the screen only matters when the app rotates by orientation, which this program never does.
    PlatformApp& app = GetPlatformApp();
    if (app.IsAlive() && app.RotateByOrientation())
        SetScreenSizeAndOrientation(Screen().width, Screen().height, Screen().orientation);
}

// A table of known resolutions, computed once per size and kept until the size changes. 2048 x
// 1536 and 1024 x 600 return at once and skip every rule after them. A size that no rule matches
// gets 163.
int32_t EstimateScreenPPI()
{
    ScreenState& s = Screen();
    if (s.cachedPPI != 0)
        return s.cachedPPI;
    const int32_t w = s.width;
    const int32_t h = s.height;
    int32_t ppi = 0;
    // Later rules replace earlier ones, in this order.
    if ((w == 640 && h == 960) || (w == 640 && h == 1136) || (w == 960 && h == 640) || (w == 1136 && h == 640))
        ppi = 326;
    if ((w == 1024 && h == 768) || (w == 768 && h == 1024))
        ppi = 132;
    if (w == 2048 && h == 1536)
    {
        s.cachedPPI = 264;
        return s.cachedPPI;
    }
    if ((w == 320 && h == 480) || (w == 480 && h == 320))
        ppi = 163;
    if ((w == 1280 && h == 800) || (w == 800 && h == 1280))
        ppi = 149;
    // These two tests match on one side alone. So 320 x 480 first gets 163, then 265 from its
    // height, then 235; 800 x 1280 gets 149 and then 235 from its width.
    if (w == 854 || h == 480)
        ppi = 265;
    if (w == 800 || h == 480)
        ppi = 235;
    if ((w == 1024 && h == 600) || (w == 600 && h == 1024))
    {
        s.cachedPPI = 169;
        return s.cachedPPI;
    }
    if (ppi == 0)
        ppi = 163;
    s.cachedPPI = ppi;
    return ppi;
}

// Either side must reach 1024, and then a density of 270 or less decides. 1024 x 768 is a tablet
// (132); 1136 x 640 is not (326).
bool IsTabletScreen()
{
    if (Screen().width < 1024 && Screen().height < 1024)
        return false;
    return EstimateScreenPPI() <= 270;
}

void ConvertWindowToScreen(float& /*x*/, float& /*y*/)
{
    // The logical screen is the window: no rotation, no emulated screen.
}

void ConvertWindowToScreenInt(int32_t& x, int32_t& y)
{
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    ConvertWindowToScreen(fx, fy);
    x = static_cast<int32_t>(fx);
    y = static_cast<int32_t>(fy);
}

Rect VirtualToWindowRect(const Rect& rect) { return rect; }

// Truncates before dividing, so the result keeps a fraction. On an 800-wide screen, v = 1 gives
// 800 / 480 = 1.666…, whereas MapFrom480x320 truncates after dividing and gives 1.
float MapXFrom480(float v) { return Truncate(GetScreenWidthF() * v) / 480.0f; }

float MapYFrom320(float v) { return Truncate(GetScreenHeightF() * v) / 320.0f; }

float MapXFrom1024(float v) { return Truncate(GetScreenWidthF() * v) / 1024.0f; }

float MapYFrom768(float v) { return Truncate(GetScreenHeightF() * v) / 768.0f; }

Vector2 MapFrom480x320(float x, float y)
{
    return Vector2(Truncate(GetScreenWidthF() * x / 480.0f), Truncate(GetScreenHeightF() * y / 320.0f));
}

Vector2 MapFrom480x320XY(const Vector2& v) { return MapFrom480x320(v.x, v.y); }

Vector2 MapFrom1024x768(float x, float y)
{
    return Vector2(Truncate(GetScreenWidthF() * x / 1024.0f), Truncate(GetScreenHeightF() * y / 768.0f));
}

Vector2 MapFrom1024x768XY(const Vector2& v) { return MapFrom1024x768(v.x, v.y); }

// On screens over 480 a value roughly doubles: 10 becomes trunc(6490) / 320 = 20.28125. Smaller
// screens get it back unchanged.
float ScaleForLargeScreen(float v)
{
    if (IsScreenOver480())
        return Truncate(v * 649.0f) / 320.0f;
    return v;
}

// The app hears only real changes; setting the same value twice emits once.
void SetNativeInputShown(bool shown)
{
    if (Screen().nativeInputShown == shown)
        return;
    Screen().nativeInputShown = shown;
    GetPlatformApp().EmitNativeInputChanged(shown);
}

bool IsNativeInputShown() { return Screen().nativeInputShown; }

// The previous holder is told it lost focus only when notify is set and focus passes from one
// entity to another. Clearing the focus to null never notifies.
void SetNativeInputFocusEntity(Entity* entity, bool notify)
{
    ScreenState& s = Screen();
    if (entity == s.nativeInputFocus)
        return;
    if (notify && entity && s.nativeInputFocus)
        GetPlatformApp().NotifyLosingNativeFocus(s.nativeInputFocus);
    s.nativeInputFocus = entity;
}

Entity* GetNativeInputFocusEntity() { return Screen().nativeInputFocus; }
