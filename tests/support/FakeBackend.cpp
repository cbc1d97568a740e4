/*
 * Implements the test backend: each call appends a text entry to log and answers from fields the
 * test has set, while sleeps and yields move the manual clock forward. Construction installs the
 * object as the platform backend and points the precise clock at nowMs through a file-level
 * pointer. Destruction undoes both only while this object is still the current one. Events come
 * from a queue the test fills, and static helpers build them with the usual fields.
 */
#include "tests/support/FakeBackend.h"

#include "vantor/platform/PreciseClock.h"

namespace
{
// Set by each constructor and cleared only by the destructor of the object it still points to.
FakeBackend* currentFake = nullptr;

// Reads 0 when no fake is current.
double FakeClock() { return currentFake ? currentFake->nowMs : 0.0; }

// Finds no GL function for any name; handed out when failExtensions is set, otherwise the look-up
// is nullptr.
void* LookupNothing(const char*) { return nullptr; }
}  // namespace

FakeBackend::FakeBackend()
{
    currentFake = this;
    InstallPlatformBackend(this);
    SetPreciseClockOverride(&FakeClock);
}

FakeBackend::~FakeBackend()
{
    // If a later fake has taken over the pointer, its installation is left in place.
    if (currentFake == this)
    {
        currentFake = nullptr;
        InstallPlatformBackend(nullptr);
        SetPreciseClockOverride(nullptr);
    }
}

PlatformEvent FakeBackend::Key(PlatformEventKind kind, uint32_t vk, uint32_t mods, bool repeat)
{
    PlatformEvent event;
    event.kind = kind;
    event.virtualKey = vk;
    event.mods = mods;
    event.repeat = repeat;
    bool alt = (mods & ModifierAlt) != 0;
    bool ctrl = (mods & ModifierCtrl) != 0;
    // System key when vk is 121 or 18, or when Alt is held without Ctrl; e.g. Alt alone with vk 65
    // gives true, Alt+Ctrl with vk 65 gives false.
    event.sysKey = vk == 121 || vk == 18 || (alt && !ctrl);
    return event;
}

PlatformEvent FakeBackend::Mouse(PlatformEventKind kind, float x, float y, int32_t button, uint32_t mods)
{
    PlatformEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    event.mods = mods;
    return event;
}

PlatformEvent FakeBackend::Simple(PlatformEventKind kind, float x, float y)
{
    PlatformEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
}

std::vector<std::string> FakeBackend::LogWith(const std::vector<std::string>& prefixes) const
{
    std::vector<std::string> out;
    for (const std::string& entry : log)
    {
        for (const std::string& prefix : prefixes)
        {
            // Compares the first prefix.size() characters, so an entry shorter than the prefix
            // never matches and an empty prefix matches every entry.
            if (entry.compare(0, prefix.size(), prefix) == 0)
            {
                out.push_back(entry);
                // Stop at the first matching prefix so an entry matching several prefixes is
                // copied once.
                break;
            }
        }
    }
    return out;
}

bool FakeBackend::InitVideo()
{
    log.push_back("InitVideo");
    return initVideoResult;
}

void FakeBackend::ShutdownVideo() { log.push_back("ShutdownVideo"); }

std::string FakeBackend::GetExecutablePath() { return executablePath; }

bool FakeBackend::SetWorkingDirectory(const std::string& path)
{
    log.push_back("SetWorkingDirectory " + path);
    return true;
}

bool FakeBackend::InitNetworking()
{
    log.push_back("InitNetworking");
    return true;
}

void FakeBackend::ShutdownNetworking() { log.push_back("ShutdownNetworking"); }

// Truncates the manual clock; 2.75 ms reads as 2.
uint32_t FakeBackend::TickCount() { return static_cast<uint32_t>(nowMs); }

void FakeBackend::SleepMs(uint32_t ms)
{
    log.push_back("SleepMs " + std::to_string(ms));
    nowMs += ms;
}

void FakeBackend::SleepMicroseconds(uint32_t microseconds)
{
    log.push_back("SleepMicroseconds " + std::to_string(microseconds));
    // Converts to milliseconds without rounding: 1500 microseconds adds 1.5.
    nowMs += microseconds / 1000.0;
}

void FakeBackend::YieldCpu()
{
    log.push_back("YieldCpu");
    // With the default step of 0.25, four yields move nowMs by 1.
    nowMs += yieldStepMs;
}

bool FakeBackend::WindowExists() { return windowExists; }

bool FakeBackend::ClientSizeIs(int32_t width, int32_t height)
{
    return windowExists && clientWidth == width && clientHeight == height;
}

void FakeBackend::SetWindowStyle(bool fullscreen)
{
    log.push_back(std::string("SetWindowStyle ") + (fullscreen ? "1" : "0"));
    fullscreenStyle = fullscreen;
}

bool FakeBackend::CreateAppWindow(const std::string& title, int32_t width, int32_t height, bool fullscreen)
{
    log.push_back("CreateAppWindow " + title + " " + std::to_string(width) + "x" + std::to_string(height) +
                  (fullscreen ? " fullscreen" : ""));
    // The attempt is logged before this check, so a failed creation still shows in log.
    if (failCreateWindow)
        return false;
    windowExists = true;
    clientWidth = width;
    clientHeight = height;
    fullscreenStyle = fullscreen;
    // A new window starts at the origin, which GetClientRectScreen reports until SetWindowPosition
    // moves it.
    windowX = 0;
    windowY = 0;
    return true;
}

void FakeBackend::DestroyAppWindow()
{
    log.push_back("DestroyAppWindow");
    windowExists = false;
}

bool FakeBackend::GLContextExists() { return contextExists; }

GLSetupResult FakeBackend::CreateGLContext()
{
    log.push_back("CreateGLContext");
    // Both Ok and ContextNotCurrent leave a context behind; any other scripted result reports
    // failure with no context.
    if (glSetupResult == GLSetupResult::Ok || glSetupResult == GLSetupResult::ContextNotCurrent)
        contextExists = true;
    return glSetupResult;
}

bool FakeBackend::ReleaseGLContext()
{
    log.push_back("ReleaseGLContext");
    // The context is gone even when failReleaseContext makes the call report failure.
    contextExists = false;
    return !failReleaseContext;
}

void FakeBackend::SwapBuffers() { log.push_back("SwapBuffers"); }

PlatformBackend::GLProcLookup FakeBackend::GetGLProcLookup() { return failExtensions ? &LookupNothing : nullptr; }

void FakeBackend::ShowAppWindow() { log.push_back("ShowAppWindow"); }

void FakeBackend::GetDesktopSize(int32_t& width, int32_t& height)
{
    width = desktopWidth;
    height = desktopHeight;
}

void FakeBackend::GetWindowOuterSize(int32_t& width, int32_t& height)
{
    // Client size plus frame; 800x600 with a 16x39 frame gives 816x639, and 0x0 without a window.
    width = windowExists ? clientWidth + frameWidth : 0;
    height = windowExists ? clientHeight + frameHeight : 0;
}

void FakeBackend::SetWindowPosition(int32_t x, int32_t y)
{
    log.push_back("SetWindowPosition " + std::to_string(x) + "," + std::to_string(y));
    windowX = x;
    windowY = y;
}

bool FakeBackend::IsKeyDown(uint32_t virtualKey)
{
    // Logged on each query so tests can check which keys were polled, then answered from keysDown.
    log.push_back("IsKeyDown " + std::to_string(virtualKey));
    return keysDown.count(virtualKey) != 0;
}

bool FakeBackend::IsAltOnlyDown() { return altOnly; }

bool FakeBackend::GetCursorScreenPos(int32_t& x, int32_t& y)
{
    log.push_back("GetCursorScreenPos");
    x = cursorX;
    y = cursorY;
    // x and y are written even when cursorReadable makes the call report failure.
    return cursorReadable;
}

bool FakeBackend::GetClientRectScreen(ScreenRect& rect)
{
    if (!windowExists)
        return false;
    rect.left = windowX;
    rect.top = windowY;
    // Right and bottom are origin plus client size, e.g. a 640x480 window at 100,50 gives 100,50
    // to 740,530.
    rect.right = windowX + clientWidth;
    rect.bottom = windowY + clientHeight;
    return true;
}

bool FakeBackend::PollEvent(PlatformEvent& event)
{
    log.push_back("PollEvent");
    // The PollEvent entry is logged even when the queue is empty; events come out first in, first
    // out.
    if (events.empty())
        return false;
    event = events.front();
    events.pop_front();
    return true;
}

void FakeBackend::PostCloseRequest()
{
    log.push_back("PostCloseRequest");
    ++closeRequests;
    // The Close event goes to the back of the queue, so events already scripted are polled before
    // it.
    events.push_back(Simple(PlatformEventKind::Close));
}

void FakeBackend::ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxIcon icon)
{
    log.push_back("ShowMessageBox " + text);
    messageBoxes.push_back(MessageBoxRecord{text, caption, icon});
}

bool FakeBackend::OpenUrl(const std::string& name)
{
    log.push_back("OpenUrl " + name);
    return openUrlResult;
}

std::string FakeBackend::ClipboardText() { return clipboard; }

DeleteFileResult FakeBackend::DeleteFile(const std::string& path)
{
    log.push_back("DeleteFile " + path);
    return deleteResult;
}

bool FakeBackend::CreateDir(const std::string& fullPath)
{
    log.push_back("CreateDir " + fullPath);
    // insert's second is false for a directory already in the set, so creating one twice reports
    // failure the second time.
    return directories.insert(fullPath).second;
}

bool FakeBackend::FullPath(const std::string& path, std::string& fullPath)
{
    if (path.empty())
        return false;
    // A leading slash keeps the path as is; otherwise it is joined to workingDirectory without
    // normalisation, e.g. data/x becomes /fake/cwd/data/x with the default.
    fullPath = path[0] == '/' ? path : workingDirectory + "/" + path;
    return true;
}

int32_t FakeBackend::DeviceSerialCandidateCount() { return static_cast<int32_t>(serialReadable.size()); }

bool FakeBackend::ReadDeviceSerial(int32_t candidate, uint32_t& serial)
{
    // A candidate is readable only inside serialReadable and when its flag is true.
    if (candidate < 0 || static_cast<size_t>(candidate) >= serialReadable.size() || !serialReadable[candidate])
        return false;
    // serials may be shorter than serialReadable; a readable candidate with no serial reads 0,
    // e.g. flags {true, true} and serials {7} give 0 for candidate 1.
    serial = candidate < static_cast<int32_t>(serials.size()) ? serials[candidate] : 0;
    return true;
}
