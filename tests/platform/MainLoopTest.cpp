/*
 * Drives the platform main loop one iteration at a time against the fake backend and recording app
 * from PlatformTest. Each test checks the order of calls through the backend's log, filtered by
 * name prefix. Tests push events into backend.events, queue requests on app, and set keys, cursor,
 * clock and heap figures on the backend. They then call RunIteration, DrainPlatformMessages,
 * ApplyFrameCap or UpdateMouseInsideWindow, and read back the log, app.posts, app.requests and the
 * program-wide platform state. OpenWindow runs first in almost every test so that a window and
 * context exist and the log starts empty.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vantor/platform/GLWindow.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/PlatformServices.h"
#include "tests/platform/PlatformTestFixture.h"

namespace
{
using Strings = std::vector<std::string>;

// Adds only a filter that picks the loop's own steps out of the shared backend log.
class MainLoopTest : public PlatformTest
{
protected:
    Strings LoopSteps() const
    {
        // Keeps, in log order, only the entries that start with one of these names, so other
        // backend calls cannot disturb the comparison.
        return Log({"IsKeyDown", "GetCursorScreenPos", "UpdateFrame", "RenderFrame", "SleepMs", "Request",
                    "SwapBuffers", "PollEvent", "PostGUI", "YieldCpu"});
    }
};

TEST_F(MainLoopTest, OneIterationRunsItsStepsInOrder)
{
    OpenWindow();
    app.Queue(PlatformRequestType::ShowNativeKeyboard);
    backend.events.push_back(FakeBackend::Simple(PlatformEventKind::Wheel));

    EXPECT_TRUE(RunIteration());

    // The trace reads as follows: the key states of 'Q' (code 81) and Enter (13) are read, then
    // the cursor is sampled, the app updates and renders, and the queued keyboard request is
    // drained. Buffers swap, then the pump polls until a poll comes back empty, posting the wheel
    // event on the way, and a yield ends the iteration. No SleepMs appears because the window is
    // ready and no cap is set.
    EXPECT_EQ(LoopSteps(), (Strings{"IsKeyDown 81", "IsKeyDown 13", "GetCursorScreenPos", "UpdateFrame", "RenderFrame",
                                    "Request 1", "SwapBuffers", "PollEvent", "PostGUI 46", "PollEvent", "YieldCpu"}));
}

TEST_F(MainLoopTest, MinimisedWindowIsUpdatedButNeitherDrawnNorSwapped)
{
    OpenWindow();
    GetPlatformState().windowMinimized = true;
    EXPECT_TRUE(RunIteration());
    // Filtering on all three names shows that render and swap are absent, not just reordered.
    EXPECT_EQ(Log({"UpdateFrame", "RenderFrame", "SwapBuffers"}), Strings{"UpdateFrame"});
}

TEST_F(MainLoopTest, WindowNotReadySleepsInsteadOfRunningTheApp)
{
    OpenWindow();
    // With glWindowReady false the iteration sleeps 50 ms in place of update, render and swap, and
    // still returns true, so the loop goes on.
    GetPlatformState().glWindowReady = false;
    EXPECT_TRUE(RunIteration());
    EXPECT_EQ(Log({"UpdateFrame", "RenderFrame", "SleepMs", "SwapBuffers"}), Strings{"SleepMs 50"});
}

TEST_F(MainLoopTest, AltQEndsTheLoopInTheSameIterationBeforeTheUpdate)
{
    OpenWindow();
    backend.keysDown = {'Q'};
    // altOnly is the backend's report that Alt is held without Ctrl or AltGr; together with Q
    // held, it requests the quit.
    backend.altOnly = true;
    // The key check is the first step, so RunIteration returns false and quitRequested is set
    // before UpdateFrame is reached.
    EXPECT_FALSE(RunIteration());
    EXPECT_TRUE(GetPlatformState().quitRequested);
    EXPECT_TRUE(Log({"UpdateFrame"}).empty());
}

TEST_F(MainLoopTest, QWithAltGrOrCtrlAltDoesNotClose)
{
    OpenWindow();
    // Key 18 is in the held list, yet with altOnly false, holding Q does not close; the held list
    // alone is not enough.
    backend.keysDown = {'Q', 18};
    backend.altOnly = false;  // AltGr, or Ctrl held with Alt
    EXPECT_TRUE(RunIteration());
    EXPECT_FALSE(GetPlatformState().quitRequested);
}

TEST_F(MainLoopTest, HoldingAltEnterPostsAFullscreenToggleEveryIteration)
{
    OpenWindow();
    backend.keysDown = {13};
    backend.altOnly = true;
    // The key state is read fresh each iteration, so a held Alt+Enter posts a toggle every time,
    // three in all, each with zero coordinates.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(RunIteration());
    ASSERT_EQ(app.posts.size(), 3u);
    for (const FakePlatformApp::GuiPost& post : app.posts)
    {
        EXPECT_EQ(post.type, MessageType::FullscreenToggle);
        EXPECT_EQ(post.x, 0.0f);
        EXPECT_EQ(post.y, 0.0f);
    }
}

// A tap shorter than a frame: its key-down and key-up arrive in one pump and the key is up again by the next
// key-state check (10 ms against 16 ms frames).
TEST_F(MainLoopTest, HotKeyTapsShorterThanAFrameCountOnce)
{
    // toggles is the expected count of FullscreenToggle posts over three iterations, and quits
    // says whether the loop must have stopped.
    struct Case
    {
        const char* name;
        uint32_t vk;
        uint32_t mods;
        bool altGr;
        size_t toggles;
        bool quits;
    };
    const Case cases[] = {
        {"AltEnter", 13, ModifierAlt, false, 1, false},
        {"AltQ", 'Q', ModifierAlt, false, 0, true},
        {"AltGrQ", 'Q', 0, true, 0, false},
        {"CtrlAltQ", 'Q', ModifierAlt | ModifierCtrl, false, 0, false},
        {"Enter", 13, 0, false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh platform state, so the quit from the AltQ case cannot carry
        // into the cases after it.
        ResetPlatformState();
        OpenWindow();
        app.posts.clear();
        PlatformEvent down = FakeBackend::Key(PlatformEventKind::KeyDown, c.vk, c.mods);
        down.altGr = c.altGr;
        PlatformEvent up = FakeBackend::Key(PlatformEventKind::KeyUp, c.vk, c.mods);
        up.altGr = c.altGr;
        // Down and up arrive in one pump, so the later key-state checks never see the key held;
        // any toggle or quit has to come from the pumped events themselves.
        backend.events = {down, up};
        EXPECT_TRUE(RunIteration());  // pumps the tap
        // Two more iterations give the posted toggle or quit time to act; && skips the last call
        // once the loop has ended.
        bool running = RunIteration();
        running = running && RunIteration();
        size_t toggles = 0;
        for (const FakePlatformApp::GuiPost& post : app.posts)
            toggles += post.type == MessageType::FullscreenToggle ? 1 : 0;
        EXPECT_EQ(toggles, c.toggles);
        EXPECT_EQ(!running, c.quits);
        EXPECT_EQ(GetPlatformState().quitRequested, c.quits);
    }
}

TEST_F(MainLoopTest, CloseFromThePumpEndsTheNextIteration)
{
    OpenWindow();
    backend.events.push_back(FakeBackend::Simple(PlatformEventKind::Close));
    // The Close is read in this iteration's pump, which comes after its update, so this iteration
    // still returns true.
    EXPECT_TRUE(RunIteration());
    backend.log.clear();
    // The next iteration stops at its start, before UpdateFrame.
    EXPECT_FALSE(RunIteration());
    EXPECT_TRUE(Log({"UpdateFrame"}).empty());
}

TEST_F(MainLoopTest, DrainHandlesEachRequestType)
{
    OpenWindow();
    // Native input is already shown, so the queued Show changes nothing and does not notify; only
    // the Hide, which is a change, logs onNativeInputChanged 0.
    SetNativeInputShown(true);
    app.Queue(PlatformRequestType::ShowNativeKeyboard);
    app.Queue(PlatformRequestType::HideNativeKeyboard);
    app.Queue(PlatformRequestType::RequestConnection);
    // 59.9 is stored as the integer cap 59: truncated, not rounded.
    app.Queue(PlatformRequestType::CapFrameRate, 59.9f);
    app.Queue(static_cast<PlatformRequestType>(5));  // unknown types are skipped
    app.Queue(static_cast<PlatformRequestType>(8));
    app.Queue(PlatformRequestType::ExitProgram);
    app.Queue(PlatformRequestType::CloseAppWindow);
    backend.log.clear();

    // Emptied means every queued request was taken and none stopped the drain.
    EXPECT_EQ(DrainPlatformMessages(), DrainResult::Emptied);

    EXPECT_TRUE(app.requests.empty());
    EXPECT_FALSE(IsNativeInputShown());
    EXPECT_EQ(Log({"onNativeInputChanged"}), Strings{"onNativeInputChanged 0"});
    ASSERT_EQ(app.posts.size(), 1u);
    // RequestConnection is answered at once with a ConnectionResult post carrying 1 and 0.
    EXPECT_EQ(app.posts[0].type, MessageType::ConnectionResult);
    EXPECT_EQ(app.posts[0].x, 1.0f);
    EXPECT_EQ(app.posts[0].y, 0.0f);
    EXPECT_EQ(GetPlatformState().frameRateCap, 59);
    // Exit and close each post a close, noticed after the next pump.
    EXPECT_EQ(backend.closeRequests, 2);
    EXPECT_FALSE(GetPlatformState().quitRequested);
}

TEST_F(MainLoopTest, VideoModeSwitchRecreatesWindowAndContextInOrderAndStopsTheDrain)
{
    OpenWindow();
    app.alive = true;
    // 800.9 and 600.2 show up as 800x600 in CreateAppWindow, the window width and the screen
    // height, so the size is truncated.
    app.Queue(PlatformRequestType::SwitchVideoMode, 800.9f, 600.2f, false, 1.5f);
    app.Queue(PlatformRequestType::RequestConnection);

    EXPECT_TRUE(RunIteration());

    // The switch first swaps and renders one frame, then suspends the app, unloads surfaces, and
    // releases the context before destroying the window. The new window gets its context and
    // default GL state before it is placed, shown and sized; resuming and reloading surfaces come
    // last, and the pump still runs afterwards.
    EXPECT_EQ(Log({"Request", "SwapBuffers", "RenderFrame", "Suspend", "onUnloadSurfaces", "ReleaseGLContext",
                   "DestroyAppWindow", "CreateAppWindow", "CreateGLContext", "SetDefaultGLState", "SetWindowPosition",
                   "ShowAppWindow", "ApplyScreenSize", "EnterOrtho2D", "Resume", "onReloadSurfaces", "PollEvent"}),
              (Strings{"RenderFrame", "Request 7", "SwapBuffers", "RenderFrame", "Suspend", "onUnloadSurfaces",
                       "ReleaseGLContext", "DestroyAppWindow", "CreateAppWindow Quillmoor 800x600", "CreateGLContext",
                       "SetDefaultGLState", "SetWindowPosition 560,240", "ShowAppWindow", "ApplyScreenSize 800x600 1",
                       "EnterOrtho2D", "Resume", "onReloadSurfaces", "PollEvent"}));
    EXPECT_TRUE(GetPlatformState().glWindowReady);
    EXPECT_EQ(GetWindowPixelWidth(), 800);
    EXPECT_EQ(GetScreenHeight(), 600);
    // The request behind the switch waits for the next iteration.
    ASSERT_EQ(app.requests.size(), 1u);
    EXPECT_TRUE(app.posts.empty());
    RunIteration();
    EXPECT_TRUE(app.requests.empty());
    ASSERT_EQ(app.posts.size(), 1u);
    EXPECT_EQ(app.posts[0].type, MessageType::ConnectionResult);
}

TEST_F(MainLoopTest, TwoSwitchesInOneFrameTakeTwoIterationsWithoutTheEndOfFrameSwap)
{
    OpenWindow();
    app.Queue(PlatformRequestType::SwitchVideoMode, 800, 600);
    app.Queue(PlatformRequestType::SwitchVideoMode, 640, 480);

    // Each switch stops the drain, so the second switch waits for the second iteration.
    RunIteration();
    EXPECT_EQ(GetWindowPixelWidth(), 800);
    RunIteration();
    EXPECT_EQ(GetWindowPixelWidth(), 640);
    // Only the switches' own swaps: one per iteration.
    EXPECT_EQ(Log({"SwapBuffers"}).size(), 2u);
    EXPECT_EQ(Log({"CreateGLContext"}).size(), 2u);
    // A plain iteration adds the regular end-of-frame swap, making three.
    RunIteration();
    EXPECT_EQ(Log({"SwapBuffers"}).size(), 3u);
}

TEST_F(MainLoopTest, SwitchWhileMinimisedSwapsAndRendersThenIsDropped)
{
    OpenWindow();
    // While minimised, the switch draws and swaps a frame and is then removed without touching the
    // window or context.
    GetPlatformState().windowMinimized = true;
    app.Queue(PlatformRequestType::SwitchVideoMode, 800, 600);
    app.Queue(PlatformRequestType::RequestConnection);
    backend.log.clear();

    // The drain still reports StoppedBySwitch, so the connection request behind the switch stays
    // queued.
    EXPECT_EQ(DrainPlatformMessages(), DrainResult::StoppedBySwitch);

    EXPECT_EQ(Log({"SwapBuffers", "RenderFrame", "Suspend", "ReleaseGLContext", "CreateGLContext"}),
              (Strings{"SwapBuffers", "RenderFrame"}));
    // The width is still the 1024 that OpenWindow set.
    EXPECT_EQ(GetWindowPixelWidth(), 1024);
    EXPECT_EQ(app.requests.size(), 1u);
}

TEST_F(MainLoopTest, SwitchToTheSameSizeKeepsTheWindowAndOnlyChangesItsStyle)
{
    OpenWindow();
    // The request asks for the current 1024x768 with fullscreen on, so the window is kept and only
    // its style changes, logged with 1.
    ASSERT_TRUE(SwitchVideoMode(PlatformRequest{PlatformRequestType::SwitchVideoMode, 1024, 768, 0, true}));
    EXPECT_TRUE(Log({"DestroyAppWindow", "CreateAppWindow", "SetWindowPosition"}).empty());
    EXPECT_EQ(Log({"SetWindowStyle"}), Strings{"SetWindowStyle 1"});
    EXPECT_TRUE(IsWindowFullscreen());
}

TEST_F(MainLoopTest, FailedSwitchShowsItsBoxAndEndsTheProgramWithFailure)
{
    OpenWindow();
    // Context creation is made to fail, so the first message box comes from that failure and the
    // second from the switch.
    backend.glSetupResult = GLSetupResult::ContextNotCreated;
    app.Queue(PlatformRequestType::SwitchVideoMode, 800, 600);

    // The failed switch ends the loop with ShellFailed set before the pump is reached, so no
    // PollEvent is logged.
    EXPECT_FALSE(RunIteration());

    ASSERT_EQ(backend.messageBoxes.size(), 2u);
    EXPECT_EQ(backend.messageBoxes[0].text, "Can't Create A GL Rendering Context.");
    EXPECT_EQ(backend.messageBoxes[1].text, "Error changing video mode");
    EXPECT_EQ(backend.messageBoxes[1].caption, "Error");
    EXPECT_TRUE(ShellFailed());
    EXPECT_TRUE(Log({"PollEvent"}).empty());
}

TEST_F(MainLoopTest, FrameCapSpacesFramesOnTheManualClock)
{
    OpenWindow();
    // A cap of 60 gives a target spacing of 1000/60, about 16.67 ms.
    app.Queue(PlatformRequestType::CapFrameRate, 60);
    for (int i = 0; i < 12; ++i)
        RunIteration();
    ASSERT_EQ(app.renderTimes.size(), 12u);
    // The cap takes effect from the third frame (set in the first drain, first deadline in the second).
    for (size_t i = 3; i < app.renderTimes.size(); ++i)
    {
        double gap = app.renderTimes[i] - app.renderTimes[i - 1];
        // Each gap is at least the spacing, less a tiny allowance for floating point, and under it
        // plus two yield steps, since the wait ends in yields of yieldStepMs on the manual clock.
        EXPECT_GE(gap, 1000.0 / 60.0 - 1e-9) << "frame " << i;
        EXPECT_LT(gap, 1000.0 / 60.0 + 2 * backend.yieldStepMs) << "frame " << i;
    }
}

TEST_F(MainLoopTest, FrameCapSleepsAllButTheLastMillisecondAndYieldsOnlyThrough)
{
    // Time left before the next frame when the wait starts, the sleep it takes and the yields (0.25 ms each) that
    // wait out the rest; a whole-millisecond sleep would leave up to two milliseconds to yield through.
    struct Row
    {
        double remainingMs;
        const char* sleep;  // nullptr: none
        size_t yields;
    };
    // Worked: 16.5 ms left sleeps 15.5 ms (15500 microseconds) and passes the last 1 ms as four
    // 0.25 ms yields. 1.0 ms left sleeps nothing and yields four times, and 0.75 ms yields three
    // times. A deadline already 3 ms past neither sleeps nor yields.
    const Row rows[] = {
        {16.5, "SleepMicroseconds 15500", 4},
        {15.75, "SleepMicroseconds 14750", 4},
        {2.5, "SleepMicroseconds 1500", 4},
        {1.5, "SleepMicroseconds 500", 4},
        {1.0, nullptr, 4},
        {0.75, nullptr, 3},
        {-3.0, nullptr, 0},
    };
    OpenWindow();
    GetPlatformState().frameRateCap = 60;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.remainingMs);
        backend.log.clear();
        // The deadline is set against the backend's manual clock, so remainingMs is exactly the
        // time left when ApplyFrameCap starts.
        GetPlatformState().nextFrameTimeMs = backend.nowMs + row.remainingMs;
        ApplyFrameCap();
        const Strings sleeps = Log({"SleepMs", "SleepMicroseconds"});
        EXPECT_EQ(sleeps, row.sleep ? Strings{row.sleep} : Strings{});
        EXPECT_EQ(Log({"YieldCpu"}).size(), row.yields);
    }
}

TEST_F(MainLoopTest, FrameCapKeepsWorkingAfterDaysAndPastTheThirtyTwoBitWrap)
{
    // A float deadline stops capping after 2^29 ms; a 32-bit clock wraps at 2^32 ms and then hangs the wait.
    for (double start : {536870912.0, 4294967296.0 - 40.0})
    {
        SCOPED_TRACE(start);
        OpenWindow();
        // The clock jumps to the trial's start while nextFrameTimeMs is 0, a deadline long past,
        // so the gaps are checked only from the fourth render. The second start lies 40 ms below
        // 2^32, so the eight frames cross the 32-bit wrap.
        backend.nowMs = start;
        app.renderTimes.clear();
        GetPlatformState().frameRateCap = 60;
        GetPlatformState().nextFrameTimeMs = 0;
        for (int i = 0; i < 8; ++i)
            RunIteration();
        for (size_t i = 3; i < app.renderTimes.size(); ++i)
        {
            double gap = app.renderTimes[i] - app.renderTimes[i - 1];
            EXPECT_GE(gap, 1000.0 / 60.0 - 1e-6);
            EXPECT_LT(gap, 1000.0 / 60.0 + 2 * backend.yieldStepMs);
        }
    }
}

TEST_F(MainLoopTest, FreedHeapGoesBackOnceItGrewByFourMiBLookedAtOnceASecond)
{
    struct Step
    {
        double atMs;
        double freeMiB;
        size_t handBacksSoFar;
    };
    // Worked: the look at 0 finds 1 MiB free. At 1000, 6 MiB is 5 above that, so the heap goes
    // back and 6 becomes the mark. 9 at 2000 is only 3 above it, and 3 at 3000 lowers the mark.
    // 7.5 at 4000 is 4.5 above and triggers the second hand-back, and 7.5 at 5000 adds nothing.
    const Step steps[] = {
        {0, 1, 0},       // little free
        {500, 6, 0},     // not looked at within a second of the last look
        {1000, 6, 1},    // 4 MiB or more freed since the start
        {2000, 9, 1},    // 3 MiB more than after the hand-back
        {3000, 3, 1},    // reused: the count starts again from here
        {4000, 7.5, 2},  // 4.5 MiB more than that
        {5000, 7.5, 2},
    };
    OpenWindow();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.atMs);
        backend.nowMs = step.atMs;
        // The MiB figure is converted to the byte count the backend reports as free heap.
        backend.heapFreeBytes = size_t(step.freeMiB * 1024 * 1024);
        ASSERT_TRUE(RunIteration());
        EXPECT_EQ(Log({"ReturnFreeHeap"}).size(), step.handBacksSoFar);
    }
}

TEST_F(MainLoopTest, AskedForHandBackHappensAtTheNextLookOnly)
{
    OpenWindow();
    // 1 MiB free is far below the 4 MiB growth, so only the request can cause a hand-back.
    backend.heapFreeBytes = size_t(1) << 20;
    ASSERT_TRUE(RunIteration());
    // The request waits for the next once-a-second look and is used up by it.
    ReturnFreeHeapSoon();
    backend.nowMs = 500;  // within the second since the last look
    ASSERT_TRUE(RunIteration());
    EXPECT_TRUE(Log({"ReturnFreeHeap"}).empty());
    backend.nowMs = 1000;
    ASSERT_TRUE(RunIteration());
    EXPECT_EQ(Log({"ReturnFreeHeap"}).size(), 1u);
    backend.nowMs = 2000;
    ASSERT_TRUE(RunIteration());
    // At 2000 the request has already been used, so the count stays at one.
    EXPECT_EQ(Log({"ReturnFreeHeap"}).size(), 1u);
}

TEST_F(MainLoopTest, NoCapMeansNoWaiting)
{
    OpenWindow();
    for (int i = 0; i < 5; ++i)
        RunIteration();
    // Only the yield that ends each iteration.
    EXPECT_EQ(Log({"YieldCpu"}).size(), 5u);
}

TEST_F(MainLoopTest, MouseLeavingTheWindowReleasesTouchesOnceAndEdgesCountAsInside)
{
    OpenWindow();
    struct Step
    {
        int32_t x, y;
        bool inside;
        size_t releases;
    };
    // The window is 1024x768: x 1024 and y 768 still count as inside, while 1025, 769 and -1 do
    // not. Leaving releases touches once. Staying outside at (2000,10) and (10,-1) releases
    // nothing more, and returning inside at (512,384) allows the next release at (10,769).
    const Step steps[] = {
        {1024, 768, true, 0}, {0, 0, true, 0},     {1025, 10, false, 1}, {2000, 10, false, 1},
        {10, -1, false, 1},   {512, 384, true, 1}, {10, 769, false, 2},
    };
    for (const Step& step : steps)
    {
        backend.cursorX = step.x;
        backend.cursorY = step.y;
        UpdateMouseInsideWindow();
        EXPECT_EQ(GetPlatformState().mouseInsideWindow, step.inside) << step.x << "," << step.y;
        EXPECT_EQ(Log({"ReleaseAllTouches"}).size(), step.releases) << step.x << "," << step.y;
    }
    // When the cursor position cannot be read, the mouse counts as outside, whatever the stored
    // coordinates are.
    backend.cursorReadable = false;
    backend.cursorX = 512;
    UpdateMouseInsideWindow();
    EXPECT_FALSE(GetPlatformState().mouseInsideWindow);
}

TEST_F(MainLoopTest, NewWindowIsCentredWithIntegerDivision)
{
    backend.desktopWidth = 1921;
    backend.desktopHeight = 1081;
    backend.frameWidth = 8;
    backend.frameHeight = 31;
    ASSERT_TRUE(SetupGLWindow(801, 601, false, 0));
    // x = 1921 / 2 - 809 / 2 = 960 - 404, y = 1081 / 2 - 632 / 2 = 540 - 316
    EXPECT_EQ(Log({"SetWindowPosition"}), Strings{"SetWindowPosition 556,224"});
    // A fullscreen window is never centred.
    backend.log.clear();
    // The windowed window is released before the fullscreen setup, so the second SetupGLWindow
    // starts over.
    ReleaseGLWindow(true);
    ASSERT_TRUE(SetupGLWindow(1921, 1081, true, 0));
    EXPECT_TRUE(Log({"SetWindowPosition"}).empty());
}

TEST_F(MainLoopTest, ShutDownAfterTheLoopReleasesEverythingAndExitsZero)
{
    // The Close already queued ends the loop after the first pump, and RunProgram returns 0. The
    // filter is compared in full to pin the release order: app suspended and shut down, then
    // context, window, and networking last.
    app.alive = true;
    backend.events.push_back(FakeBackend::Simple(PlatformEventKind::Close));
    EXPECT_EQ(RunProgram(""), 0);
    EXPECT_TRUE(backend.messageBoxes.empty());
    EXPECT_EQ(Log({"Suspend", "Shutdown", "ReleaseGLContext", "DestroyAppWindow", "ShutdownNetworking"}),
              (Strings{"Suspend", "Shutdown", "ReleaseGLContext", "DestroyAppWindow", "ShutdownNetworking"}));
}
}  // namespace
