/*
 * Keeps one PlatformState and exposes its fields through small accessors. Platform checks go
 * through GetActivePlatformId, which turns the None sentinel into the native id.
 */
#include "vantor/platform/PlatformState.h"

#include "vantor/platform/PlatformBackend.h"

namespace
{
PlatformState& StateInstance()
{
    // A function-local static, created on its first use.
    static PlatformState state;
    return state;
}
}  // namespace

PlatformState& GetPlatformState() { return StateInstance(); }

// Assigning a default-constructed value returns every field to its initialiser, the strings
// included.
void ResetPlatformState() { StateInstance() = PlatformState(); }

int32_t GetActivePlatformId()
{
    int32_t id = StateInstance().emulatedPlatformId;
    // None (-1) means no emulated platform, so the native id of the build (Windows) is used.
    return id == PlatformId::None ? kNativePlatformId : id;
}

void OverridePlatformId(int32_t id) { StateInstance().emulatedPlatformId = id; }

bool IsDesktopPlatform()
{
    int32_t id = GetActivePlatformId();
    return id == PlatformId::Windows || id == PlatformId::Osx || id == PlatformId::OtherDesktop;
}

// 3.05 for WebOs, 0 for every other platform.
float GetDeviceVersionNumber() { return GetActivePlatformId() == PlatformId::WebOs ? 3.05f : 0.0f; }

bool HasDimension960()
{
    const PlatformState& state = StateInstance();
    // True when either side is exactly 960 pixels, e.g. 640 x 960 or 960 x 640.
    return state.windowWidth == 960 || state.windowHeight == 960;
}

int32_t GetWindowPixelWidth() { return StateInstance().windowWidth; }

int32_t GetWindowPixelHeight() { return StateInstance().windowHeight; }

void SetWindowPixelSize(int32_t width, int32_t height)
{
    StateInstance().windowWidth = width;
    StateInstance().windowHeight = height;
}

bool IsWindowFullscreen() { return StateInstance().fullscreen; }

void GetDesktopPixelSize(int32_t& width, int32_t& height) { GetPlatformBackend().GetDesktopSize(width, height); }
