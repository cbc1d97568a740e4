#pragma once

// Benchmarks that measure a variant in a fresh process of their own program: the parent runs "/proc/self/exe
// <mode> <fd>", the child does its work and writes one plain value to the pipe <fd>. Also the reference most of
// them measure against: a bare SDL window with a GL context that draws one frame.

#include <GL/gl.h>
#include <SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "bench/support/ProgramFolder.h"

// In the child: sends the value to the parent and ends the process.
template <typename T>
[[noreturn]] void ReportToParent(int fd, const T& value)
{
    if (write(fd, &value, sizeof(value)) != static_cast<ssize_t>(sizeof(value)))
        _exit(3);
    _exit(0);
}

// Runs this program again with the mode; prepare runs in the child just before (its environment, say). True when
// the child reported a whole value and exited with 0. The child's program folder is one this process makes and
// removes when the child has ended, however it ended.
template <typename T>
bool RunChild(const char* mode, T& reported, const std::function<void()>& prepare = {})
{
    char folder[] = "/tmp/vantor_bench.XXXXXX";
    if (!mkdtemp(folder))
        return false;
    struct RemovedAtEnd
    {
        const char* path;
        ~RemovedAtEnd()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removed{folder};
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        setenv(ProgramFolder::kParentMadeVariable, folder, 1);
        // The program's log lines would bury the figures.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        if (prepare)
            prepare();
        const std::string fd = std::to_string(fds[1]);
        execl("/proc/self/exe", "bench", mode, fd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const bool got = read(fds[0], &reported, sizeof(reported)) == static_cast<ssize_t>(sizeof(reported));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A 1024 x 768 window with a double-buffered GL context that clears and swaps once; false when it could not open.
inline bool OpenBareWindowAndDrawOneFrame()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (window == nullptr || SDL_GL_CreateContext(window) == nullptr)
        return false;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    return true;
}
