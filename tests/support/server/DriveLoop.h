#pragma once

// The loop tests wait in: pump the servers, run one client step, advance the manual clock, sleep briefly.
// ENet retransmits on real time, so the loop is bounded both in steps and in real time, and names the
// condition it waited for when it gives up.

#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TestTime.h"
#include "tests/support/server/ManualClock.h"
#include "tests/support/server/TestServers.h"

// The drive loop's real-time limit before scaling.
constexpr int kDriveLoopRealMs = 120000;

struct DriveLimits
{
    double advanceMs = 10.0;  // manual clock per step
    int maxSteps = 3000;
    // Real time before scaling: DriveUntil waits TestTimeLimitMs(maxRealMs). A step of a program on the software
    // renderer can take a second on a busy machine, so the default is generous.
    int maxRealMs = kDriveLoopRealMs;
    int sleepUs = 200;
};

template <typename Step, typename Done>
::testing::AssertionResult DriveUntil(const std::string& condition, TestServers& servers, ManualClock& clock, Step step,
                                      Done done, DriveLimits limits = DriveLimits())
{
    const auto start = std::chrono::steady_clock::now();
    const auto limit = TestTimeLimit(std::chrono::milliseconds(limits.maxRealMs));
    for (int i = 0; i < limits.maxSteps; i++)
    {
        if (done())
            return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() - start > limit)
            return ::testing::AssertionFailure() << "gave up waiting for: " << condition << " (real-time limit of "
                                                 << limit.count() << " ms, " << i << " steps)";
        servers.Pump();
        step();
        clock.Advance(limits.advanceMs);
        usleep(limits.sleepUs);
    }
    if (done())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "gave up waiting for: " << condition << " (" << limits.maxSteps
                                         << " steps)";
}
