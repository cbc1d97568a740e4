#include "vantor/platform/MainLoop.h"

#include <cmath>

#include "vantor/core/KeyCodes.h"
#include "vantor/core/Logging.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/core/TextUtils.h"
#include "vantor/media/QVGLESExt.h"
#include "vantor/media/TextureAtlas.h"
#include "vantor/platform/GLWindow.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/PlatformServices.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/PreciseClock.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/platform/VideoModes.h"
#include "vantor/platform/WindowProc.h"

namespace
{
bool shellFailed = false;

// The part of the wait for the next frame that is not slept.
constexpr double kFrameWaitSpinMs = 1.0;

// How often the allocator's free memory is looked at, and how much more of it than after the last hand-back
// makes the next one: a screen or a world that went away leaves its memory free inside the heap, where the
// allocator keeps it.
constexpr double kHeapCheckIntervalMs = 1000.0;
constexpr size_t kHeapReturnBytes = size_t(4) << 20;

void CloseWindowNow()
{
    PlatformEvent close;
    close.kind = PlatformEventKind::Close;
    HandleWindowEvent(close);
}
}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    if (commandLine.empty())
        return std::vector<std::string>();
    return SplitText(commandLine, " ");
}

bool ShellFailed() { return shellFailed; }

bool StartUp(const std::string& commandLine)
{
    PlatformBackend& backend = GetPlatformBackend();
    PlatformApp& app = GetPlatformApp();
    shellFailed = false;
    backend.TuneHeap();
    // Up to the first frame nothing is drawn: the images loaded until then make each atlas page as large as they
    // need, not as large as a page may grow.
    TextureAtlas::SizeNewPagesToShelves(true);

    // The video-mode table reads the desktop size, so the video system comes first. Without it no window
    // can be made, which step 8 reports.
    if (!backend.InitVideo())
        DebugLog("Video initialisation failed");

    if (!backend.SetWorkingDirectory(GetProgramDirectory()))
        DebugLog("Cannot change to %s", GetProgramDirectory().c_str());
    // A log that cannot be deleted cannot be written either: what was just said is all the reader needs.
    if (DeleteLocalFile("log.txt", false) == DeleteFileResult::AccessDenied)
        SetLogFileFailureTold();

    for (const std::string& arg : SplitCommandLine(commandLine))
        app.AddCommandLineArg(arg);

    FillVideoModeTable();

    backend.InitNetworking();
    SeedRandomGenerator(backend.TickCount());

    if (!SetupGLWindow(GetWindowPixelWidth(), GetWindowPixelHeight(), false, 0.0f))
    {
        shellFailed = true;
        return false;
    }
    if (!app.Initialize())
    {
        ShowPlatformMessage("Error initializing the game.  Did you unzip everything right?", "Unable to load stuff",
                            MessageBoxIcon::None);
        shellFailed = true;
        return false;
    }
    if (!g_glesExt.InitExtensions(backend.GetGLProcLookup()))
    {
        ShowPlatformMessage("Error initializing GL extensions. Update your GL drivers!", "Missing GL Extensions",
                            MessageBoxIcon::None);
        shellFailed = true;
        return false;
    }
    return true;
}

bool RunIteration()
{
    PlatformBackend& backend = GetPlatformBackend();
    PlatformApp& app = GetPlatformApp();
    PlatformState& state = GetPlatformState();

    // Hot keys read only our own window's keyboard, and need Alt without Ctrl or AltGr (AltGr+Q types "@").
    // A press is seen held now or among the last pump's key events, so that a short tap counts too.
    const bool quitTapped = state.quitKeyTapped;
    const bool fullscreenTapped = state.fullscreenKeyTapped;
    state.quitKeyTapped = false;
    state.fullscreenKeyTapped = false;
    if ((backend.IsKeyDown(WinKey::Q) && backend.IsAltOnlyDown()) || quitTapped)
        CloseWindowNow();
    if ((backend.IsKeyDown(WinKey::Return) && backend.IsAltOnlyDown()) || fullscreenTapped)
    {
        DebugLog("Toggle fullscreen");
        app.PostGUI(MessageType::FullscreenToggle, 0, 0);
    }
    if (state.quitRequested)
        return false;

    if (state.glWindowReady)
    {
        UpdateMouseInsideWindow();
        app.UpdateFrame();
        TextureAtlas::SizeNewPagesToShelves(false);
        if (!state.windowMinimized)
            app.RenderFrame();
    }
    else
    {
        backend.SleepMs(50);
    }

    ApplyFrameCap();

    DrainResult drained = DrainPlatformMessages();
    if (drained == DrainResult::SwitchFailed)
        return false;
    if (drained == DrainResult::Emptied && state.glWindowReady && !state.windowMinimized)
        backend.SwapBuffers();

    ReturnFreedHeap();
    PumpWindowEvents();

    backend.YieldCpu();
    return true;
}

void PumpWindowEvents()
{
    PlatformBackend& backend = GetPlatformBackend();
    PlatformEvent event;
    while (backend.PollEvent(event))
        HandleWindowEvent(event);
}

void ApplyFrameCap()
{
    PlatformState& state = GetPlatformState();
    if (state.frameRateCap == 0)
        return;
    PlatformBackend& backend = GetPlatformBackend();
    // Sleep through all but the last millisecond (a sleep may overrun by about that much), then wait out the
    // rest, so that an idle window does not keep a core busy and frames still start on time. The sleep is
    // measured to the microsecond: whole milliseconds left up to one more millisecond to wait out busily.
    const double remaining = state.nextFrameTimeMs - GetPreciseTickMs();
    if (remaining > kFrameWaitSpinMs)
        backend.SleepMicroseconds(static_cast<uint32_t>((remaining - kFrameWaitSpinMs) * 1000.0));
    while (GetPreciseTickMs() < state.nextFrameTimeMs)
        backend.YieldCpu();
    state.nextFrameTimeMs = GetPreciseTickMs() + 1000.0 / static_cast<double>(state.frameRateCap);
}

void ReturnFreedHeap()
{
    PlatformState& state = GetPlatformState();
    const double now = GetPreciseTickMs();
    if (now < state.nextHeapCheckMs)
        return;
    state.nextHeapCheckMs = now + kHeapCheckIntervalMs;
    PlatformBackend& backend = GetPlatformBackend();
    const size_t free = backend.HeapFreeBytes();
    if (free >= state.heapFreeAfterReturn + kHeapReturnBytes || state.heapReturnRequested)
    {
        state.heapReturnRequested = false;
        backend.ReturnFreeHeap();
        state.heapFreeAfterReturn = free;
    }
    else if (free < state.heapFreeAfterReturn)
    {
        // Reused since: what is freed from here on counts towards the next hand-back.
        state.heapFreeAfterReturn = free;
    }
}

DrainResult DrainPlatformMessages()
{
    PlatformApp& app = GetPlatformApp();
    PlatformRequest request;
    while (app.PopPlatformRequest(request))
    {
        switch (request.type)
        {
        case PlatformRequestType::ShowNativeKeyboard:
            break;
        case PlatformRequestType::HideNativeKeyboard:
            SetNativeInputShown(false);
            break;
        case PlatformRequestType::RequestConnection:
            app.PostGUI(MessageType::ConnectionResult, static_cast<float>(ConnectionResult::LinkUp), 0.0f);
            break;
        case PlatformRequestType::CapFrameRate:
            GetPlatformState().frameRateCap = TruncateToInt32(request.x);
            break;
        case PlatformRequestType::ExitProgram:
        case PlatformRequestType::CloseAppWindow:
            GetPlatformBackend().PostCloseRequest();
            break;
        case PlatformRequestType::SwitchVideoMode:
            return SwitchVideoMode(request) ? DrainResult::StoppedBySwitch : DrainResult::SwitchFailed;
        default:
            break;
        }
    }
    return DrainResult::Emptied;
}

bool SwitchVideoMode(const PlatformRequest& request)
{
    PlatformBackend& backend = GetPlatformBackend();
    PlatformApp& app = GetPlatformApp();
    PlatformState& state = GetPlatformState();

    backend.SwapBuffers();
    app.RenderFrame();
    state.glWindowReady = true;
    if (state.windowMinimized)
        return true;

    app.Suspend();
    app.EmitUnloadSurfaces();
    ReleaseGLWindow(false);
    state.glWindowReady = false;

    if (!SetupGLWindow(TruncateToInt32(request.x), TruncateToInt32(request.y), request.fullscreen, request.value))
    {
        ShowPlatformMessage("Error changing video mode", "Error", MessageBoxIcon::None);
        shellFailed = true;
        return false;
    }
    EnterOrtho2D();
    app.Resume();
    app.EmitReloadSurfaces();
    return true;
}

void ShutDown()
{
    PlatformApp& app = GetPlatformApp();
    if (app.IsAlive())
    {
        app.Suspend();
        app.Shutdown();
    }
    ReleaseGLWindow(true);
    GetPlatformBackend().ShutdownNetworking();
}

int RunProgram(const std::string& commandLine)
{
    if (StartUp(commandLine))
    {
        while (RunIteration())
        {}
    }
    ShutDown();
    return ShellFailed() ? 1 : 0;
}

int RunVantorMain(int argc, char** argv, PlatformBackend& backend)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    // Stays installed: the caller's clean-up after the run still goes through it.
    InstallPlatformBackend(&backend);
    return RunProgram(commandLine);
}
