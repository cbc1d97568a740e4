#pragma once

#include <cstdint>

// The two millisecond clocks of the HTTP client: the system tick that measures socket idle time, and the
// app's system tick that paces the reply parsing. Tests replace both with one manual clock.
using NetTickSource = uint32_t (*)();

uint32_t GetNetSocketTick();
uint32_t GetNetPollTick();

// Null restores the real clocks.
void SetNetClockOverride(NetTickSource source);
