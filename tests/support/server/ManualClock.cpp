/*
 * Replaces the precise and net clocks with one file-wide time, installed by the constructor and
 * removed by the destructor; Advance and Set move it.
 */
#include "tests/support/server/ManualClock.h"

#include "vantor/net/NetClock.h"
#include "vantor/platform/PreciseClock.h"

namespace
{
double g_nowMs = 1000.0;

double PreciseNow() { return g_nowMs; }
// Truncates, so 1234.9 ms reads as 1234.
uint32_t NetNow() { return static_cast<uint32_t>(static_cast<uint64_t>(g_nowMs)); }
}  // namespace

ManualClock::ManualClock(double startMs)
{
    g_nowMs = startMs;
    SetPreciseClockOverride(&PreciseNow);
    SetNetClockOverride(&NetNow);
}

ManualClock::~ManualClock()
{
    SetPreciseClockOverride(nullptr);
    SetNetClockOverride(nullptr);
}

void ManualClock::Advance(double ms) { g_nowMs += ms; }
void ManualClock::Set(double ms) { g_nowMs = ms; }
double ManualClock::Now() const { return g_nowMs; }
