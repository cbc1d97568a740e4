#pragma once

#include <cstdint>
#include <string>

// Loopback addresses for test servers. Each call gives another 127.x.y.z: x and y from the process id, z from a
// counter, so test programs running side by side under ctest -j never share one.
std::string NextLoopbackAddress();
// True for a dotted 127.x.y.z address; servers bind and target nothing else.
bool IsLoopbackAddress(const std::string& address);
// A non-blocking TCP socket listening on a loopback address (port 0: an ephemeral one); -1 when the address is no
// loopback one or the socket cannot listen (then bindError holds errno). boundPort gets the port it listens on.
int ListenOnLoopback(const std::string& address, uint16_t port, uint16_t& boundPort, int& bindError);
