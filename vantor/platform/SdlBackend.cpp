/*
 * Implements the platform backend over SDL2, Linux procfs, POSIX calls and glibc's allocator.
 * InitVideo must run before input, events, the clipboard or close requests; each of these checks
 * m_videoInitialised and does nothing before it. A window comes before its GL context, and
 * ShutdownVideo tears down in reverse: context, window, SDL. SDL events are drained in PollEvent
 * and turned by TranslateEvent into platform events carrying Windows virtual-key codes from the
 * key table. Message boxes are shown at once only while the process has a single thread; otherwise
 * they are queued and shown at the end of ShutdownVideo.
 */
#include "vantor/platform/SdlBackend.h"

#include <SDL.h>
#include <dirent.h>
#include <errno.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "vantor/core/KeyCodes.h"
#include "vantor/core/Logging.h"
#include "vantor/platform/SdlKeyTable.h"

namespace
{
// Free memory at the heap's top kept before the allocator trims it by itself, and the size from which a block is
// mapped on its own (and unmapped when freed).
const int kHeapTrimThreshold = 64 << 20;
// 64 << 20 is 64 MiB and 4 << 20 is 4 MiB.
const int kHeapMapThreshold = 4 << 20;

// KMOD_CTRL and KMOD_SHIFT match either side, so both Ctrl keys and both Shift keys count. Only
// the left Alt sets the Alt bit.
uint32_t ModifierBitsFromSdl(uint16_t mod)
{
    uint32_t bits = 0;
    if (mod & KMOD_CTRL)
        bits |= ModifierCtrl;
    // Right Alt is AltGr, never the Alt of hot keys and system keys.
    if (mod & KMOD_LALT)
        bits |= ModifierAlt;
    if (mod & KMOD_SHIFT)
        bits |= ModifierShift;
    return bits;
}

// Right Alt or SDL's Mode key, the two ways AltGr is reported.
bool AltGrHeld(uint16_t mod) { return (mod & (KMOD_RALT | KMOD_MODE)) != 0; }

// Threads of this process now (the GL driver's among them while a context or its display is open).
int ThreadCount()
{
    // Each entry of /proc/self/task is one thread; "." and ".." are skipped. An unreadable
    // directory gives -1, which the callers' test for 1 treats as "not single-threaded".
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.')
            count++;
    closedir(tasks);
    return count;
}

// Icon None leaves the flags at 0. No parent window is given, so the box stands alone.
void ShowSdlMessageBox(const std::string& text, const std::string& caption, MessageBoxIcon icon)
{
    Uint32 flags = 0;
    switch (icon)
    {
    case MessageBoxIcon::Warning:
        flags = SDL_MESSAGEBOX_WARNING;
        break;
    case MessageBoxIcon::Information:
        flags = SDL_MESSAGEBOX_INFORMATION;
        break;
    case MessageBoxIcon::Error:
        flags = SDL_MESSAGEBOX_ERROR;
        break;
    case MessageBoxIcon::None:
        break;
    }
    SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr);
}

// Gives an empty string both for a file that cannot be opened and for an empty file.
std::string ReadFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::string();
    return line;
}
}  // namespace

// Delegates with the two standard machine-id locations, tried in this order.
SdlBackend::SdlBackend() : SdlBackend("/etc/machine-id", "/var/lib/dbus/machine-id") {}

SdlBackend::SdlBackend(const std::string& firstSerialFile, const std::string& secondSerialFile)
{
    // Only a set, non-empty value switches boxes off; an empty value keeps them on.
    const char* noBox = std::getenv("VANTOR_NO_MESSAGE_BOX");
    if (noBox && *noBox)
        m_messageBoxesShown = false;
    m_serialFiles[0] = firstSerialFile;
    m_serialFiles[1] = secondSerialFile;
}

// Deletes the context before the window it was made for. SDL itself is not shut down here; that is
// ShutdownVideo's job.
SdlBackend::~SdlBackend()
{
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
}

// Hints are set before SDL_Init so that they are in force when the video subsystem starts.
bool SdlBackend::InitVideo()
{
    // Windows does not capture the mouse during a drag: a button released outside the window is never seen.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    // Gamepads are optional; their absence must not stop the program.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "SDL joystick init failed: %s\n", SDL_GetError());
    // Characters come from the keyboard layout through SDL's text events.
    SDL_StartTextInput();
    // SDL_RegisterEvents gives (Uint32)-1 when no event number is free. TranslateEvent and
    // PostCloseRequest test for both 0 and -1 and then fall back to SDL_QUIT.
    m_closeEventType = SDL_RegisterEvents(1);
    m_videoInitialised = true;
    return true;
}

// The context is deleted while its window still exists, and the window is destroyed before
// SDL_Quit.
void SdlBackend::ShutdownVideo()
{
    if (m_context)
    {
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_window)
    {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_videoInitialised)
        SDL_Quit();
    m_videoInitialised = false;
    // The window system and the GL driver's threads are gone: what waited can be shown now.
    std::vector<WaitingMessageBox> waiting;
    // Swapping empties the queue first. If the process still has other threads, the waiting boxes
    // are dropped, and a box asked for later is queued anew.
    waiting.swap(m_waitingBoxes);
    if (ThreadCount() == 1)
        for (const WaitingMessageBox& box : waiting)
            ShowSdlMessageBox(box.text, box.caption, box.icon);
}

// readlink writes no terminating NUL, so the string is built from the returned length.
std::string SdlBackend::GetExecutablePath()
{
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    return std::string(buffer, static_cast<size_t>(length));
}

// An empty path fails without calling chdir.
bool SdlBackend::SetWorkingDirectory(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

bool SdlBackend::InitNetworking()
{
    // A send to a peer that closed the connection must fail, not kill the process.
    signal(SIGPIPE, SIG_IGN);
    return true;
}

void SdlBackend::ShutdownNetworking() {}

// Milliseconds on the monotonic clock, cut to 32 bits. The value wraps about every 49.7 days, so
// callers should compare by unsigned difference.
uint32_t SdlBackend::TickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void SdlBackend::SleepMs(uint32_t ms) { SDL_Delay(ms); }

// Splits the count into seconds and nanoseconds: 1500000 becomes 1 s and 500000000 ns.
void SdlBackend::SleepMicroseconds(uint32_t microseconds)
{
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(microseconds / 1000000u);
    wait.tv_nsec = static_cast<long>(microseconds % 1000000u) * 1000L;
    // Woken early by a signal: sleep the rest.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &wait, &wait) == EINTR)
    {}
}

void SdlBackend::YieldCpu() { sched_yield(); }

// fordblks is the total of free chunks malloc holds in its heap, not counting separately mapped
// blocks.
size_t SdlBackend::HeapFreeBytes() { return mallinfo2().fordblks; }

// A pad of 0 hands back all free memory at the heap top, plus whole free pages inside the heap.
void SdlBackend::ReturnFreeHeap() { malloc_trim(0); }

void SdlBackend::TuneHeap()
{
    // glibc's defaults (128 KiB, the map threshold moving with what was freed) made some runs trim and regrow the
    // heap top every frame, costing an idle world five times its main-thread time. The main loop and the world
    // load hand freed memory back on their own (ReturnFreeHeap).
    mallopt(M_TRIM_THRESHOLD, kHeapTrimThreshold);
    mallopt(M_MMAP_THRESHOLD, kHeapMapThreshold);
}

bool SdlBackend::WindowExists() { return m_window != nullptr; }

// Compares SDL's window size in screen coordinates; with no window there is nothing to match.
bool SdlBackend::ClientSizeIs(int32_t width, int32_t height)
{
    if (!m_window)
        return false;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return w == width && h == height;
}

// Desktop fullscreen keeps the desktop's video mode. Leaving it restores the border and resizing.
void SdlBackend::SetWindowStyle(bool fullscreen)
{
    if (!m_window)
        return;
    SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_SetWindowBordered(m_window, fullscreen ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowResizable(m_window, fullscreen ? SDL_FALSE : SDL_TRUE);
}

// An existing window is kept as it is, with its old title and size, and still reports success.
bool SdlBackend::CreateAppWindow(const std::string& title, int32_t width, int32_t height, bool fullscreen)
{
    if (m_window)
        return true;
    // Double buffer, 16-bit depth, no alpha or stencil, and no profile mask: a compatibility context.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // The window starts hidden until ShowAppWindow. Only a windowed window is resizable, matching
    // SetWindowStyle.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    flags |= fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
    m_window = SDL_CreateWindow(title.c_str(), 0, 0, width, height, flags);
    if (!m_window)
    {
        DebugLog("SDL_CreateWindow failed: %s", SDL_GetError());
        return false;
    }
    return true;
}

// The GL context is left alone, so ReleaseGLContext should come first.
void SdlBackend::DestroyAppWindow()
{
    if (m_window)
        SDL_DestroyWindow(m_window);
    m_window = nullptr;
}

bool SdlBackend::GLContextExists() { return m_context != nullptr; }

// A missing window reports NoPixelFormat. A context that is created but cannot be made current
// stays in m_context, so ReleaseGLContext or the destructor still deletes it.
GLSetupResult SdlBackend::CreateGLContext()
{
    if (!m_window)
        return GLSetupResult::NoPixelFormat;
    SDL_GLContext context = SDL_GL_CreateContext(m_window);
    if (!context)
    {
        DebugLog("SDL_GL_CreateContext failed: %s", SDL_GetError());
        return GLSetupResult::ContextNotCreated;
    }
    m_context = context;
    if (SDL_GL_MakeCurrent(m_window, context) != 0)
    {
        DebugLog("SDL_GL_MakeCurrent failed: %s", SDL_GetError());
        return GLSetupResult::ContextNotCurrent;
    }
    int doubleBuffer = 0;
    int depth = 0;
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    // The attributes asked for are only requests, so the result is checked. A context without
    // double buffering or with less than 16 depth bits is unbound and deleted.
    if (doubleBuffer != 1 || depth < 16)
    {
        DebugLog("GL context has double buffer %d, depth %d", doubleBuffer, depth);
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
        return GLSetupResult::NoPixelFormat;
    }
    // Only the frame cap paces frames.
    SDL_GL_SetSwapInterval(0);
    return GLSetupResult::Ok;
}

// With no context this is a success. The context is deleted even when unbinding fails; the result
// reports only the unbind.
bool SdlBackend::ReleaseGLContext()
{
    if (!m_context)
        return true;
    bool ok = SDL_GL_MakeCurrent(m_window, nullptr) == 0;
    SDL_GL_DeleteContext(m_context);
    m_context = nullptr;
    return ok;
}

// Does nothing unless both a window and a context exist.
void SdlBackend::SwapBuffers()
{
    if (m_window && m_context)
        SDL_GL_SwapWindow(m_window);
}

PlatformBackend::GLProcLookup SdlBackend::GetGLProcLookup() { return &SDL_GL_GetProcAddress; }

// Raising the window also asks for input focus.
void SdlBackend::ShowAppWindow()
{
    if (!m_window)
        return;
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
}

// Uses the display that holds the window, or display 0 without a window or when SDL cannot tell.
// Both sizes stay 0 if the mode cannot be read.
void SdlBackend::GetDesktopSize(int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    if (display < 0)
        display = 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0)
        return;
    width = mode.w;
    height = mode.h;
}

// Adds the frame to the client size. For example, 800 x 600 with a 30-pixel top and 1-pixel other
// borders gives 802 x 631. Where SDL cannot report borders, the client size is used as is.
void SdlBackend::GetWindowOuterSize(int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    if (!m_window)
        return;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    width = w + left + right;
    height = h + top + bottom;
}

void SdlBackend::SetWindowPosition(int32_t x, int32_t y)
{
    if (m_window)
        SDL_SetWindowPosition(m_window, x, y);
}

// SDL's key array is indexed by scancode and reflects the events pumped so far. The count check
// keeps both lookups inside it, and keys the table gives no scancode for always read as up.
bool SdlBackend::IsKeyDown(uint32_t virtualKey)
{
    if (!m_videoInitialised)
        return false;
    SDL_Scancode first;
    SDL_Scancode second;
    ScancodesForKey(virtualKey, first, second);
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    bool down = false;
    if (first != SDL_SCANCODE_UNKNOWN && first < count)
        down = down || state[first] != 0;
    if (second != SDL_SCANCODE_UNKNOWN && second < count)
        down = down || state[second] != 0;
    return down;
}

// True only for left Alt with no Ctrl and neither AltGr signal.
bool SdlBackend::IsAltOnlyDown()
{
    if (!m_videoInitialised)
        return false;
    SDL_Keymod mod = SDL_GetModState();
    return (mod & KMOD_LALT) && !(mod & KMOD_CTRL) && !(mod & KMOD_MODE) && !(mod & KMOD_RALT);
}

// Desktop coordinates, readable even when the pointer is outside the window.
bool SdlBackend::GetCursorScreenPos(int32_t& x, int32_t& y)
{
    if (!m_videoInitialised)
        return false;
    int cx = 0;
    int cy = 0;
    SDL_GetGlobalMouseState(&cx, &cy);
    x = cx;
    y = cy;
    return true;
}

// Right and bottom lie one past the last pixel: a window at (100, 50) of 800 x 600 gives 100, 50,
// 900, 650.
bool SdlBackend::GetClientRectScreen(ScreenRect& rect)
{
    if (!m_window)
        return false;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    SDL_GetWindowSize(m_window, &w, &h);
    rect.left = x;
    rect.top = y;
    rect.right = x + w;
    rect.bottom = y + h;
    return true;
}

// Drains SDL's queue until one event translates. Events that do not translate are consumed and
// lost. False means the queue is empty.
bool SdlBackend::PollEvent(PlatformEvent& event)
{
    if (!m_videoInitialised)
        return false;
    SDL_Event in;
    while (SDL_PollEvent(&in))
    {
        if (TranslateEvent(in, event))
            return true;
    }
    return false;
}

bool SdlBackend::TranslateEvent(const SDL_Event& in, PlatformEvent& out)
{
    // Clearing first keeps fields from an earlier event out of this one.
    out = PlatformEvent();
    // Checked before the switch because the registered event number is not a constant.
    if (in.type == SDL_QUIT ||
        (m_closeEventType != 0 && in.type == m_closeEventType && m_closeEventType != static_cast<uint32_t>(-1)))
    {
        out.kind = PlatformEventKind::Close;
        return true;
    }
    switch (in.type)
    {
    case SDL_WINDOWEVENT:
        // A window re-created by a video-mode switch must not hear the old one's late events (a stale size
        // would ask for yet another switch).
        if (m_window && in.window.windowID != SDL_GetWindowID(m_window))
            return false;
        switch (in.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            out.kind = PlatformEventKind::Close;
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            out.kind = PlatformEventKind::Minimized;
            return true;
        case SDL_WINDOWEVENT_RESTORED:
            out.kind = PlatformEventKind::Restored;
            return true;
        case SDL_WINDOWEVENT_LEAVE:
            out.kind = PlatformEventKind::MouseLeave;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            out.kind = PlatformEventKind::Exposed;
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.kind = PlatformEventKind::FocusGained;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.kind = PlatformEventKind::FocusLost;
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.kind = PlatformEventKind::SizeChanged;
            out.x = static_cast<float>(in.window.data1);
            out.y = static_cast<float>(in.window.data2);
            return true;
        default:
            return false;
        }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const SDL_Keysym& key = in.key.keysym;
        uint32_t vk = TranslateSdlKey(key.sym, key.scancode, (key.mod & KMOD_NUM) != 0);
        if (vk == 0)
            return false;
        // Windows delivers only the key-up of Print Screen.
        if (vk == WinKey::PrintScreen && in.type == SDL_KEYDOWN)
            return false;
        out.kind = in.type == SDL_KEYDOWN ? PlatformEventKind::KeyDown : PlatformEventKind::KeyUp;
        out.virtualKey = vk;
        out.repeat = in.key.repeat != 0;
        out.mods = ModifierBitsFromSdl(key.mod);
        out.capsLock = (key.mod & KMOD_CAPS) != 0;
        out.altGr = AltGrHeld(key.mod);
        bool alt = (key.mod & KMOD_LALT) != 0;
        bool ctrl = (key.mod & KMOD_CTRL) != 0;
        // F10, the Alt key itself, or anything pressed with left Alt but without Ctrl counts as a
        // system key.
        out.sysKey = vk == WinKey::F10 || vk == WinKey::Alt || (alt && !ctrl);
        // Only presses update the remembered modifiers, so text typed by a key still carries the
        // modifiers of its press after the key is released.
        if (in.type == SDL_KEYDOWN)
        {
            m_lastKeyMods = out.mods;
            m_lastKeyAltGr = out.altGr;
        }
        return true;
    }
    case SDL_TEXTINPUT:
        out.kind = PlatformEventKind::TextInput;
        out.text = in.text.text;
        out.mods = m_lastKeyMods;
        out.altGr = m_lastKeyAltGr;
        // SDL delivers the text as UTF-8; an empty string is dropped.
        return !out.text.empty();
    case SDL_MOUSEMOTION:
        out.kind = PlatformEventKind::MouseMove;
        out.x = static_cast<float>(in.motion.x);
        out.y = static_cast<float>(in.motion.y);
        out.mods = ModifierBitsFromSdl(SDL_GetModState());
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Only left (0) and right (1) buttons pass; middle and extra buttons are dropped.
        if (in.button.button != SDL_BUTTON_LEFT && in.button.button != SDL_BUTTON_RIGHT)
            return false;
        out.kind = in.type == SDL_MOUSEBUTTONDOWN ? PlatformEventKind::ButtonDown : PlatformEventKind::ButtonUp;
        out.button = in.button.button == SDL_BUTTON_LEFT ? 0 : 1;
        out.x = static_cast<float>(in.button.x);
        out.y = static_cast<float>(in.button.y);
        out.mods = ModifierBitsFromSdl(SDL_GetModState());
        return true;
    case SDL_MOUSEWHEEL:
    {
        // Windows reports 120 per notch, positive away from the user.
        long delta = std::lround(static_cast<double>(in.wheel.preciseY) * 120.0);
        if (in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            delta = -delta;
        if (delta == 0)
            return false;
        out.kind = PlatformEventKind::Wheel;
        out.wheelDelta = static_cast<int32_t>(delta);
        out.mods = ModifierBitsFromSdl(SDL_GetModState());
        return true;
    }
    default:
        return false;
    }
}

// Pushes the registered close event when there is one, else SDL_QUIT; TranslateEvent turns either
// into Close.
void SdlBackend::PostCloseRequest()
{
    if (!m_videoInitialised)
        return;
    SDL_Event event;
    SDL_zero(event);
    bool ownEvent = m_closeEventType != 0 && m_closeEventType != static_cast<uint32_t>(-1);
    event.type = ownEvent ? m_closeEventType : static_cast<uint32_t>(SDL_QUIT);
    SDL_PushEvent(&event);
}

void SdlBackend::ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxIcon icon)
{
    // Boxes that are switched off are dropped, not queued.
    if (!m_messageBoxesShown)
        return;
    if (ThreadCount() == 1)
        ShowSdlMessageBox(text, caption, icon);
    else
        m_waitingBoxes.push_back({text, caption, icon});
}

bool SdlBackend::OpenUrl(const std::string& name) { return SDL_OpenURL(name.c_str()) == 0; }

std::string SdlBackend::ClipboardText()
{
    if (!m_videoInitialised || !SDL_HasClipboardText())
        return std::string();
    // SDL hands over a buffer that must be released with SDL_free, so the text is copied out
    // first.
    char* text = SDL_GetClipboardText();
    if (!text)
        return std::string();
    std::string result(text);
    SDL_free(text);
    return result;
}

DeleteFileResult SdlBackend::DeleteFile(const std::string& path)
{
    if (unlink(path.c_str()) == 0)
        return DeleteFileResult::Ok;
    // errno is read straight after unlink, before any other call can change it.
    if (errno == EACCES || errno == EPERM || errno == EROFS)
        return DeleteFileResult::AccessDenied;
    return DeleteFileResult::OtherFailure;
}

bool SdlBackend::CreateDir(const std::string& fullPath)
{
    // Makes one level only: missing parents or an existing directory make it fail. The 0755 mode
    // is further narrowed by the process umask.
    return !fullPath.empty() && mkdir(fullPath.c_str(), 0755) == 0;
}

// Joins without normalising "." or "..". Working directory "/work" and path "saves" give
// "/work/saves"; a root directory already ends in '/', so no second slash is added.
bool SdlBackend::FullPath(const std::string& path, std::string& fullPath)
{
    if (path.empty())
        return false;
    if (path[0] == '/')
    {
        fullPath = path;
        return true;
    }
    // Not realpath: the directory to be made does not exist yet.
    char buffer[4096];
    if (!getcwd(buffer, sizeof(buffer)))
        return false;
    fullPath = buffer;
    if (fullPath.empty() || fullPath.back() != '/')
        fullPath += '/';
    fullPath += path;
    return true;
}

int32_t SdlBackend::DeviceSerialCandidateCount() { return 2; }

// Reads the first eight characters of the file's first line as hex, most significant digit first:
// "0a1b2c3d…" gives 0x0A1B2C3D. Anything after them is ignored, and any non-hex character among
// them fails.
bool SdlBackend::ReadDeviceSerial(int32_t candidate, uint32_t& serial)
{
    if (candidate < 0 || candidate > 1)
        return false;
    std::string line = ReadFirstLine(m_serialFiles[candidate]);
    if (line.size() < 8)
        return false;
    uint32_t value = 0;
    for (size_t i = 0; i < 8; ++i)
    {
        char c = line[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            return false;
        value = value * 16 + digit;
    }
    serial = value;
    return true;
}
