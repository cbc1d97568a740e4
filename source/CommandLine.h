#pragma once

#include <cstdint>
#include <string>

// Applies the app's command-line tokens ("key" or "key=value", names compared exactly).
void ParseCommandLine();

// "die": N seconds as a delay in milliseconds, clamped to what the message manager can hold; 0 when N <= 0.
uint32_t DieDelayMs(int32_t seconds);

// "service": host or host:port; false for an empty host or a port outside 1 to 65535.
bool ParseServiceAddress(const std::string& value, std::string& host, uint16_t& port);
