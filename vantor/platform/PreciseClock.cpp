/*
 * Milliseconds on CLOCK_MONOTONIC, counted from a start value taken once. A source installed by
 * tests replaces the reading completely.
 */
#include "vantor/platform/PreciseClock.h"

#include <time.h>

namespace
{

double MonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1000000.0;
}

double StartMs()
{
    // As a static local, the first caller fixes the start value; normally that is g_startAtLoad's
    // initialiser.
    static const double start = MonotonicMs();
    return start;
}

// Takes the start value during static initialisation, before main runs.
const double g_startAtLoad = StartMs();

PreciseClockSource g_override = nullptr;

}  // namespace

double GetPreciseTickMs()
{
    // The override's value is returned as it is, without the start being subtracted.
    if (g_override != nullptr)
        return g_override();
    return MonotonicMs() - StartMs();
}

void SetPreciseClockOverride(PreciseClockSource source) { g_override = source; }
