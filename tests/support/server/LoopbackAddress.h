#pragma once

#include <string>

// Loopback addresses for test servers. Each call gives another 127.x.y.z: x and y from the process id, z from a
// counter, so test programs running side by side under ctest -j never share one.
std::string NextLoopbackAddress();
// True for a dotted 127.x.y.z address; servers bind and target nothing else.
bool IsLoopbackAddress(const std::string& address);
