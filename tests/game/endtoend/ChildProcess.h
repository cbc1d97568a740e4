#pragma once

// Waiting for a child process of a test (the program, Xvfb, xdotool) within a real-time limit.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestTime.h"

// Waits for a child to end: its exit status (128 + signal when killed), or -1 while it still runs after the limit
// (a real-time limit: take it from TestTimeLimit) or once until, when given, holds.
inline int WaitForChild(pid_t pid, std::chrono::milliseconds limit, const std::function<bool()>& until = nullptr)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() >= end || (until && until()))
            return -1;
        usleep(20 * 1000);
    }
}

// In a forked child: becomes xdotool with the arguments on the display; exits 127 when it cannot start.
[[noreturn]] inline void ExecXdotool(const std::string& display, const std::vector<std::string>& args)
{
    setenv("DISPLAY", display.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>("xdotool")};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp("xdotool", argv.data());
    _exit(127);
}

// SIGTERM, then SIGKILL when it has not ended within the test time limit.
inline void StopChild(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (WaitForChild(pid, TestTimeLimit(std::chrono::seconds(10))) == -1)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}
