// A window at the 60 fps frame cap: what the program's main loop costs while it waits for the next frame, and
// what the title screen costs against a raw GL program showing the same picture at the same rate.
//
// 1. The loop's wait: the game with nothing on the screen (the title screen's entities taken away), so each frame
//    is a clear and a swap; against a raw loop that clears and swaps at 60 fps, sleeping the same way.
// 2. The title screen (its sky, sun, hills, clouds and menu): one frame is recorded as GL receives it and replayed
//    by the raw loop from two texture atlases (bench/support/AtlasReference.h).
// 3. A world with 30 avatars (bench/support/BenchWorld.h), entered from the title as a player does, likewise.
// For each: CPU time of the whole process (the software renderer's threads included) and of the main thread, per
// second of wall time, over 5 s each, and their ratios game / raw. Goals for the title screen and the world:
// process at most 1.2 and main thread at most 1.5 times the raw program's. Also how evenly the title's frames come (each interval
// against the cap's 1/60 s).

#include <GL/gl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "bench/support/AtlasReference.h"
#include "bench/support/BenchWorld.h"
#include "bench/support/GLFrameRecorder.h"
#include "bench/support/ProgramFolder.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/Surface.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/PlatformBackend.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/SdlBackend.h"

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double kSeconds = 5.0;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int32_t kAvatars = 30;

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Load
{
    double process = 0;  // CPU seconds per wall second
    double mainThread = 0;
};

// Runs iterations for kSeconds and returns the CPU used per wall second.
Load Measure(const std::function<bool()>& iteration)
{
    const Clock::time_point start = Clock::now();
    const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    while (Clock::now() - start < std::chrono::duration<double>(kSeconds))
        if (!iteration())
            break;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return {(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process) / wall, (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread) / wall};
}

// A raw program's frame loop: draw, swap, then sleep until 1 ms before the next frame and yield until it.
class RawLoop
{
public:
    RawLoop(PlatformBackend& backend, std::function<void()> draw) : m_backend(backend), m_draw(std::move(draw)) {}

    bool operator()()
    {
        m_draw();
        m_backend.SwapBuffers();
        const Clock::time_point now = Clock::now();
        if (m_next < now)
            m_next = now;
        std::this_thread::sleep_until(m_next - std::chrono::milliseconds(1));
        while (Clock::now() < m_next)
            std::this_thread::yield();
        m_next += std::chrono::microseconds(int64_t(kFrameMs * 1000));
        return true;
    }

private:
    PlatformBackend& m_backend;
    std::function<void()> m_draw;
    Clock::time_point m_next = Clock::now();
};

// One frame of the game as GL receives it, replayed by the raw loop from atlases for kSeconds.
Load MeasureRawReplay(BaseApp& app, PlatformBackend& backend, DrawCallCounts& counts, size_t& quads)
{
    GLFrameRecorder& recorder = GLFrameRecorder::Get();
    recorder.ResetCounts();
    recorder.StartRecording();
    app.RenderFrame();
    GetSharedBatcher().Flush();
    recorder.StopRecording();
    counts = recorder.Counts();
    quads = recorder.Quads().size();
    Load raw;
    {
        AtlasReference atlas(recorder.Quads());
        RawLoop loop(backend, [&atlas] {
            EnterOrtho2D();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            atlas.Draw();
        });
        raw = Measure(loop);
    }
    Surface::ResetBoundTexture();
    return raw;
}

void PrintRow(const char* name, const Load& game, const Load& raw)
{
    std::printf("%-34s process %.3f (raw %.3f, ratio %.2f), main thread %.3f (raw %.3f, ratio %.2f)\n", name,
                game.process, raw.process, raw.process > 0 ? game.process / raw.process : 0.0, game.mainThread,
                raw.mainThread, raw.mainThread > 0 ? game.mainThread / raw.mainThread : 0.0);
}
}  // namespace

int main()
{
    ProgramFolder folder;
    if (folder.Path().empty())
    {
        std::fprintf(stderr, "IdleWindowBench: no program folder\n");
        return 1;
    }
    SetProgramDirectoryOverride(folder.Path());
    SetDebugOutputSink([](const char*) {});
    SdlBackend backend;
    InstallPlatformBackend(&backend);
    if (!StartUp(""))
    {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    // Let the cap take hold (it is set by the app's first frames) and the title screen slide in.
    for (int i = 0; i < 90; ++i)
        RunIteration();
    BaseApp& app = *GetLiveBaseApp();

    // The title screen, its frames timed where they are drawn.
    std::vector<double> intervals;
    Clock::time_point last;
    bool measuring = false;
    boost::signals2::scoped_connection timing = app.onRender.Connect([&](VariantList*) {
        const Clock::time_point now = Clock::now();
        if (measuring)
            intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        measuring = true;
    });
    const Load title = Measure([] { return RunIteration(); });
    timing.disconnect();

    DrawCallCounts titleCounts;
    size_t titleQuads = 0;
    const Load titleRaw = MeasureRawReplay(app, backend, titleCounts, titleQuads);

    // The loop's wait: nothing on the screen.
    if (Entity* gui = app.GetEntityRoot()->FindEntityByName("GUI"))
        gui->DeleteAllChildren();
    for (int i = 0; i < 10; ++i)
        RunIteration();
    const Load empty = Measure([] { return RunIteration(); });
    RawLoop rawEmpty(backend, [] {
        EnterOrtho2D();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    });
    const Load emptyRaw = Measure(rawEmpty);

    // A world, entered from the (now empty) title.
    if (!AppInstance() || !GameLogicInstance() || !BenchWorld::Enter(*AppInstance(), *GameLogicInstance(), kAvatars))
    {
        std::fprintf(stderr, "IdleWindowBench: could not enter the world\n");
        return 1;
    }
    for (int i = 0; i < 60; ++i)
        RunIteration();
    const Load world = Measure([] { return RunIteration(); });
    DrawCallCounts worldCounts;
    size_t worldQuads = 0;
    const Load worldRaw = MeasureRawReplay(app, backend, worldCounts, worldQuads);

    std::printf("window 1024 x 768 at the 60 fps cap, CPU seconds per wall second over %.0f s each\n", kSeconds);
    PrintRow("loop's wait (nothing drawn)", empty, emptyRaw);
    PrintRow("title screen", title, titleRaw);
    std::printf("  title frame: %zu quads, %lld draw calls, %lld immediate (goals: ratios 1.2 and 1.5 or less)\n",
                titleQuads, static_cast<long long>(titleCounts.drawCalls),
                static_cast<long long>(titleCounts.immediateDraws));
    PrintRow("world, 30 avatars", world, worldRaw);
    std::printf("  world frame: %zu quads, %lld draw calls, %lld immediate (goals: ratios 1.2 and 1.5 or less)\n",
                worldQuads, static_cast<long long>(worldCounts.drawCalls),
                static_cast<long long>(worldCounts.immediateDraws));

    std::sort(intervals.begin(), intervals.end());
    double sum = 0;
    for (double v : intervals)
        sum += v;
    const double mean = intervals.empty() ? 0 : sum / static_cast<double>(intervals.size());
    auto at = [&intervals](double q) {
        return intervals.empty() ? 0.0 : intervals[static_cast<size_t>(q * static_cast<double>(intervals.size() - 1))];
    };
    std::printf("  title frames: %zu, mean interval / (1/60 s): %.3f\n", intervals.size(), mean / kFrameMs);
    std::printf("  interval / (1/60 s): min %.3f, median %.3f, 95th percentile %.3f, max %.3f\n", at(0) / kFrameMs,
                at(0.5) / kFrameMs, at(0.95) / kFrameMs, at(1.0) / kFrameMs);

    ShutDown();
    AudioManagerInstance()->Kill();
    GamepadManagerInstance()->Kill();
    backend.ShutdownVideo();
    InstallPlatformBackend(nullptr);
    return 0;
}
