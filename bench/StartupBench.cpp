// Start-up to the first frame on screen. Each round starts fresh processes of this same program (so loading the
// libraries costs all of them alike): the program's own start-up and first main-loop iteration (the title screen
// drawn and swapped), once with the default search for a sound device (SDL_AUDIODRIVER unset: on a machine without
// sound every driver is tried) and once with no sound driver to find (dummy), against the reference, a bare SDL
// window with a GL context that clears and swaps once. A last row opens the sound device before the first frame,
// as start-up did before it left the search until after that frame. Each child reports the moment its first frame was swapped;
// the time counts from just before it was started.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/ChildProcess.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/Services.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/SdlBackend.h"

namespace
{
const int kRounds = 15;

double MonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

[[noreturn]] void Report(int fd) { ReportToParent(fd, MonotonicMs()); }

int RunBareWindow(int fd)
{
    if (!OpenBareWindowAndDrawOneFrame())
        return 1;
    Report(fd);
}

// searchFirst opens the sound device before the first frame, as start-up did before it waited for that frame.
int RunProgram(int fd, bool searchFirst)
{
    SetProgramDirectoryOverride(VANTOR_BIN_DIR);
    SdlBackend backend;
    InstallPlatformBackend(&backend);
    if (!StartUp(""))
        return 1;
    if (searchFirst)
        AudioManagerInstance()->Init();
    if (!RunIteration())
        return 1;
    Report(fd);
    return 0;
}

struct Case
{
    const char* label;
    const char* mode;
    const char* audioDriver;  // null: unset
};

// Milliseconds from just before the start to the child's first frame; negative when it failed.
double TimeOne(const Case& variant)
{
    const double start = MonotonicMs();
    double reported = 0;
    const bool got = RunChild(variant.mode, reported, [&variant] {
        if (variant.audioDriver)
            setenv("SDL_AUDIODRIVER", variant.audioDriver, 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    });
    return got ? reported - start : -1;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3)
    {
        const int fd = std::atoi(argv[2]);
        if (std::strcmp(argv[1], "bare") == 0)
            return RunBareWindow(fd);
        if (std::strcmp(argv[1], "program") == 0 || std::strcmp(argv[1], "searchfirst") == 0)
            return RunProgram(fd, std::strcmp(argv[1], "searchfirst") == 0);
        return 2;
    }

    const Case variants[] = {
        {"bare SDL window with a GL context (reference)", "bare", nullptr},
        {"program, default sound device search", "program", nullptr},
        {"program, no sound driver (dummy)", "program", "dummy"},
        {"program, default search before the first frame", "searchfirst", nullptr},
    };
    const int count = int(sizeof(variants) / sizeof(variants[0]));
    std::vector<std::vector<double>> times(static_cast<size_t>(count));
    // Interleaved rounds, so a change in the machine's load touches every variant alike.
    for (int round = 0; round < kRounds; round++)
    {
        for (int v = 0; v < count; v++)
        {
            const double ms = TimeOne(variants[v]);
            if (ms < 0)
            {
                std::fprintf(stderr, "%s: the child failed\n", variants[v].label);
                return 1;
            }
            times[size_t(v)].push_back(ms);
        }
    }
    for (std::vector<double>& t : times)
        std::sort(t.begin(), t.end());
    const double referenceFastest = times[0].front();
    const double referenceMedian = times[0][times[0].size() / 2];
    std::printf("start-up to the first frame, %d rounds (fastest and median; ratio to the reference)\n", kRounds);
    for (int v = 0; v < count; v++)
    {
        const std::vector<double>& t = times[size_t(v)];
        const double fastest = t.front();
        const double median = t[t.size() / 2];
        std::printf("  %-48s fastest %7.1f ms (%.2fx)  median %7.1f ms (%.2fx)\n", variants[v].label, fastest,
                    fastest / referenceFastest, median, median / referenceMedian);
    }
    std::printf("  target: the program with the default sound device search <= 1.25x the reference\n");
    return 0;
}
