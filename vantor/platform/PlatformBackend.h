#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Everything the platform shell asks of the operating system. The shell's logic (start-up, main loop,
// video-mode switch, window procedure) is written once above this interface; SdlBackend implements it for
// the real program and the tests use a fake with a manual clock and scripted events.

// Modifier bits carried by input events and GUI messages: bit 0 Ctrl, bit 1 Alt, bit 2 Shift. Alt is the left
// Alt key; the right one is AltGr (PlatformEvent::altGr), which types a layout's third-level characters.
enum ModifierBits : uint32_t
{
    ModifierCtrl = 1,
    ModifierAlt = 2,
    ModifierShift = 4
};

enum class PlatformEventKind
{
    None,
    Close,  // the window's close box, SIGINT/SIGTERM, or our own close request
    Minimized,
    Restored,
    SizeChanged,  // x, y = new client size
    MouseLeave,
    Exposed,
    FocusGained,
    FocusLost,
    KeyDown,     // virtualKey, repeat, sysKey, mods, capsLock
    KeyUp,       // virtualKey, sysKey, mods
    MouseMove,   // x, y, mods
    ButtonDown,  // button (0 left, 1 right), x, y, mods
    ButtonUp,    // button, x, y, mods
    Wheel,       // wheelDelta (120 per notch, positive away from the user), mods
    TextInput    // text (UTF-8) the keyboard layout typed, with the mods and altGr of the key press behind it
};

struct PlatformEvent
{
    PlatformEventKind kind = PlatformEventKind::None;
    uint32_t virtualKey = 0;  // Windows virtual-key code
    bool repeat = false;      // key auto-repeat
    bool sysKey = false;      // a key Windows would deliver as a system key (F10, or Alt held without Ctrl)
    bool capsLock = false;
    uint32_t mods = 0;  // ModifierBits at the time of the event
    int32_t button = 0;
    float x = 0;
    float y = 0;
    int32_t wheelDelta = 0;
    bool altGr = false;  // AltGr (right Alt) held
    std::string text;
};

enum class MessageBoxIcon
{
    None,
    Warning,
    Information,
    Error
};

enum class GLSetupResult
{
    Ok,
    NoPixelFormat,
    PixelFormatNotSet,
    ContextNotCreated,
    ContextNotCurrent
};

enum class DeleteFileResult
{
    Ok,
    AccessDenied,
    OtherFailure
};

struct ScreenRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class PlatformBackend
{
public:
    virtual ~PlatformBackend() = default;

    // Process.
    virtual bool InitVideo() = 0;  // before the video-mode table reads the desktop size
    virtual void ShutdownVideo() = 0;
    virtual std::string GetExecutablePath() = 0;
    virtual bool SetWorkingDirectory(const std::string& path) = 0;
    virtual bool InitNetworking() = 0;
    virtual void ShutdownNetworking() = 0;

    // Time.
    virtual uint32_t TickCount() = 0;  // ms since boot, seeds the random generator
    virtual void SleepMs(uint32_t ms) = 0;
    virtual void SleepMicroseconds(uint32_t microseconds) = 0;
    virtual void YieldCpu() = 0;

    // Memory the allocator holds free (freed by the program, not yet handed back to the system), and handing
    // it back.
    virtual size_t HeapFreeBytes() = 0;
    virtual void ReturnFreeHeap() = 0;
    // Sets the allocator's thresholds once, first thing at start-up: freed memory at the top of the heap is kept
    // rather than handed back and asked for again at every frame (the GL driver allocates and frees buffers per
    // draw), and only large blocks are mapped on their own.
    virtual void TuneHeap() = 0;

    // Window and GL context.
    virtual bool WindowExists() = 0;
    virtual bool ClientSizeIs(int32_t width, int32_t height) = 0;
    virtual void SetWindowStyle(bool fullscreen) = 0;
    virtual bool CreateAppWindow(const std::string& title, int32_t width, int32_t height, bool fullscreen) = 0;
    virtual void DestroyAppWindow() = 0;
    virtual bool GLContextExists() = 0;
    virtual GLSetupResult CreateGLContext() = 0;
    virtual bool ReleaseGLContext() = 0;  // false when the context could not be made non-current
    virtual void SwapBuffers() = 0;
    // The GL driver's entry-point look-up (null: take what the GL library exports).
    using GLProcLookup = void* (*)(const char* name);
    virtual GLProcLookup GetGLProcLookup() = 0;
    virtual void ShowAppWindow() = 0;
    virtual void GetDesktopSize(int32_t& width, int32_t& height) = 0;
    virtual void GetWindowOuterSize(int32_t& width, int32_t& height) = 0;
    virtual void SetWindowPosition(int32_t x, int32_t y) = 0;

    // Input.
    virtual bool IsKeyDown(uint32_t virtualKey) = 0;  // our focused window's keyboard only
    virtual bool IsAltOnlyDown() = 0;                 // Alt held without Ctrl and without AltGr
    virtual bool GetCursorScreenPos(int32_t& x, int32_t& y) = 0;
    virtual bool GetClientRectScreen(ScreenRect& rect) = 0;
    virtual bool PollEvent(PlatformEvent& event) = 0;
    virtual void PostCloseRequest() = 0;

    // Services.
    // A box for the user to read and close. The backend shows it where that is safe, possibly only once the window
    // system has been shut down; the caller has logged its text (ShowPlatformMessage).
    virtual void ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxIcon icon) = 0;
    virtual bool OpenUrl(const std::string& name) = 0;
    virtual std::string ClipboardText() = 0;
    virtual DeleteFileResult DeleteFile(const std::string& path) = 0;
    virtual bool CreateDir(const std::string& fullPath) = 0;
    virtual bool FullPath(const std::string& path, std::string& fullPath) = 0;
    // Device serial sources, tried in order; the first that reads answers.
    virtual int32_t DeviceSerialCandidateCount() = 0;
    virtual bool ReadDeviceSerial(int32_t candidate, uint32_t& serial) = 0;
};

// The backend the platform functions use: main installs the SDL backend, tests a fake. Using the platform
// functions with none installed is a programming error: it is reported on stderr and the program aborts.
void InstallPlatformBackend(PlatformBackend* backend);
PlatformBackend& GetPlatformBackend();
