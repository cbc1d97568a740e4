#pragma once

// The calling thread's CPU time, for the frame-time bounds of the tests: a busy machine takes real time from a
// frame, not the main thread's CPU time, so a bound on it stays green under any load.

#include <time.h>

inline double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) * 1e-6;
}
