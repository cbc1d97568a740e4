// An idle window at the 60 fps frame cap: how much of one core the program uses while it waits for the next
// frame (CPU time over 5 s against the wall time of the same run), and how evenly the frames come (each
// interval against the cap's 1/60 s).

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Services.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/SdlBackend.h"

namespace
{
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
}  // namespace

int main()
{
    SetProgramDirectoryOverride(VANTOR_BIN_DIR);
    SdlBackend backend;
    InstallPlatformBackend(&backend);
    if (!StartUp(""))
    {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    // Let the cap take hold (it is set by the app's first frames).
    for (int i = 0; i < 30; ++i)
        RunIteration();

    // Frames are timed where they are drawn.
    const double frameMs = 1000.0 / 60.0;
    std::vector<double> intervals;
    Clock::time_point last;
    bool measuring = false;
    GetLiveBaseApp()->onRender.Connect([&](VariantList*) {
        const Clock::time_point now = Clock::now();
        if (measuring)
            intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        measuring = true;
    });
    const Clock::time_point start = Clock::now();
    const double cpuStart = CpuSeconds();
    bool running = true;
    while (running && Clock::now() - start < std::chrono::seconds(5))
        running = RunIteration();
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();

    std::sort(intervals.begin(), intervals.end());
    double sum = 0;
    for (double v : intervals)
        sum += v;
    const double mean = intervals.empty() ? 0 : sum / static_cast<double>(intervals.size());
    auto at = [&intervals](double q) {
        return intervals.empty() ? 0.0 : intervals[static_cast<size_t>(q * static_cast<double>(intervals.size() - 1))];
    };
    std::printf("idle window, 60 fps cap, %.2f s wall\n", wall);
    std::printf("  CPU time / wall time: %.3f of one core (target below 0.25)\n", wall > 0 ? cpu / wall : 0.0);
    std::printf("  frames: %zu, mean interval / (1/60 s): %.3f\n", intervals.size(), mean / frameMs);
    std::printf("  interval / (1/60 s): min %.3f, median %.3f, 95th percentile %.3f, max %.3f\n", at(0) / frameMs,
                at(0.5) / frameMs, at(0.95) / frameMs, at(1.0) / frameMs);

    ShutDown();
    AudioManagerInstance()->Kill();
    GamepadManagerInstance()->Kill();
    backend.ShutdownVideo();
    InstallPlatformBackend(nullptr);
    return 0;
}
