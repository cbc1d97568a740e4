#pragma once

#include <cstdint>

// The millisecond clock of the HTTP client: the system tick that measures socket idle time. Tests replace it
// with a manual clock.
using NetTickSource = uint32_t (*)();

uint32_t GetNetSocketTick();

// Null restores the real clock.
void SetNetClockOverride(NetTickSource source);
