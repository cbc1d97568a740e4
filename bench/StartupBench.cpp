// Start-up to the first frame on screen. Each round starts fresh processes of this same program (so loading the
// libraries costs all of them alike): the program's own start-up and first main-loop iteration (the title screen
// drawn and swapped), once with the default search for a sound device (SDL_AUDIODRIVER unset: on a machine without
// sound every driver is tried) and once with no sound driver to find (dummy), against the reference, a bare SDL
// window with a GL context that clears and swaps once. A last row opens the sound device before the first frame,
// as start-up did before it left the search until after that frame. Each child reports the moment its first frame was swapped;
// the time counts from just before it was started.

#include <GL/gl.h>
#include <SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vantor/audio/AudioManager.h"
#include "vantor/core/Services.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/SdlBackend.h"

namespace
{
const int kRounds = 9;

double MonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void Report(int fd)
{
    const double now = MonotonicMs();
    if (write(fd, &now, sizeof(now)) != static_cast<ssize_t>(sizeof(now)))
        _exit(3);
    _exit(0);
}

int RunBareWindow(int fd)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (window == nullptr || SDL_GL_CreateContext(window) == nullptr)
        return 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    Report(fd);
    return 0;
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
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const double start = MonotonicMs();
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        // The program's log lines would bury the figures.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        if (variant.audioDriver)
            setenv("SDL_AUDIODRIVER", variant.audioDriver, 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        const std::string fd = std::to_string(fds[1]);
        execl("/proc/self/exe", "startup", variant.mode, fd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    double reported = 0;
    const bool got = read(fds[0], &reported, sizeof(reported)) == static_cast<ssize_t>(sizeof(reported));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return reported - start;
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
