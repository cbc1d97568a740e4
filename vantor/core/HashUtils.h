#pragma once

#include <cstdint>
#include <string>

// The string hash the game server also computes over item data and item files; it must match bit for bit.
// A null pointer gives 0. A length of 0 hashes up to the first 0 byte; any other length hashes exactly that
// many bytes, zero bytes included. Callers hashing binary data that may be empty must special-case length 0.
uint32_t ComputeStringHash(const void* data, int32_t length);

// Hash of a whole file read through the file manager (no directory prefix, no unpacking); 0 when the file
// cannot be read. An empty file hashes to 0x55555555.
uint32_t HashFileContents(const std::string& fileName);
