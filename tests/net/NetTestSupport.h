#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/server/LoopbackHttpServer.h"
#include "vantor/net/NetClock.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

// The manual clock that the HTTP client reads during these tests.
inline uint32_t& ManualNow()
{
    static uint32_t now = 1000;
    return now;
}
inline uint32_t ManualTick() { return ManualNow(); }

class ManualNetClock
{
public:
    ManualNetClock()
    {
        ManualNow() = 1000;
        SetNetClockOverride(ManualTick);
    }
    ~ManualNetClock() { SetNetClockOverride(nullptr); }
};

// Pumps the server, runs step, and moves the manual clock on by 50 ms per round, so that a poll step comes
// every seventh round and the idle time-out only after 300 rounds without socket traffic.
template <typename Step, typename Done>
void DriveLoop(LoopbackHttpServer& server, Step step, Done done, int maxRounds = 4000)
{
    for (int round = 0; round < maxRounds && !done(); round++)
    {
        server.Pump();
        step();
        ManualNow() += 50;
        usleep(300);
    }
}
