#pragma once

// Waiting for a child process of a test (the program, Xvfb, xdotool) within a real-time limit.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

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
