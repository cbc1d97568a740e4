#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Platform ids: the devices the framework serves, whose screen size and behaviour a video mode can take on.
namespace PlatformId
{
constexpr int32_t None = -1;  // no emulated platform
constexpr int32_t Windows = 0;
constexpr int32_t IPhone = 1;  // iPhone and iPad
constexpr int32_t Osx = 2;
constexpr int32_t OtherDesktop = 3;  // a desktop without a video mode of its own
constexpr int32_t Android = 4;
constexpr int32_t WebOs = 6;  // Pre, Pixi and Touchpad
constexpr int32_t Playbook = 7;
constexpr int32_t Flash = 8;
}  // namespace PlatformId

// The platform layer's program-wide state: window size, flags the main loop and the window procedure share,
// the frame cap and the emulated platform id.
struct PlatformState
{
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    bool fullscreen = false;  // the last fullscreen argument of SetupGLWindow
    // Remembered by BaseApp::ToggleFullscreen when it goes fullscreen.
    int32_t windowedWidthBeforeFullscreen = 0;
    int32_t windowedHeightBeforeFullscreen = 0;

    bool glWindowReady = true;
    bool windowMinimized = false;
    bool quitRequested = false;
    bool mouseInsideWindow = true;
    // Alt+Q and Alt+Enter pressed among the events of the last pump: a tap shorter than a frame is over
    // before the next key-state check.
    bool quitKeyTapped = false;
    bool fullscreenKeyTapped = false;

    int32_t frameRateCap = 0;    // frames per second, 0 = no cap
    double nextFrameTimeMs = 0;  // on the GetPreciseTickMs clock; double so it neither wraps nor coarsens
    double nextHeapCheckMs = 0;  // same clock: when ReturnFreedHeap looks at the allocator next
    size_t heapFreeAfterReturn = 0;
    bool heapReturnRequested = false;  // the next look hands back what is free, however little grew

    int32_t emulatedPlatformId = PlatformId::None;
    std::string nativeKeyboardText;
    std::string cacheRootDirectory;

    // Window procedure state.
    bool leftButtonHeld = false;
    bool rightButtonHeld = false;
};

PlatformState& GetPlatformState();
// Back to the start values (tests, and nothing else).
void ResetPlatformState();

// The native platform id of this build (Windows-compatible desktop).
constexpr int32_t kNativePlatformId = PlatformId::Windows;

int32_t GetActivePlatformId();
void OverridePlatformId(int32_t id);
bool IsDesktopPlatform();
float GetDeviceVersionNumber();
bool HasDimension960();

int32_t GetWindowPixelWidth();
int32_t GetWindowPixelHeight();
// The window size the next SetupGLWindow uses (written by SelectVideoMode and the app's BeforeVideoInit).
void SetWindowPixelSize(int32_t width, int32_t height);
bool IsWindowFullscreen();
// The desktop size, for the fullscreen toggle.
void GetDesktopPixelSize(int32_t& width, int32_t& height);
