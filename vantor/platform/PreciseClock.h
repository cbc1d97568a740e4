#pragma once

// Milliseconds since program start from the monotonic clock, as a double (keeps sub-millisecond
// resolution for years of uptime).
double GetPreciseTickMs();

// Tests install a manual clock here; null restores the real one.
using PreciseClockSource = double (*)();
void SetPreciseClockOverride(PreciseClockSource source);
