#pragma once

// ENet's range coder with four program-wide byte counters (shown by the pause menu). They start at 0 and are
// never reset. Datagrams that the coder cannot shrink go out as they are and are not counted.

#include <cstdint>

#include <enet/enet.h>

// Installs the counting compressor on the host; false when the coder could not be made.
bool InstallCountingCompressor(ENetHost* host);

uint32_t GetPackedBytesSent();
uint32_t GetUnpackedBytesSent();
uint32_t GetPackedBytesReceived();
uint32_t GetUnpackedBytesReceived();
