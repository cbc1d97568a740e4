#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The string hash the game server also computes over item data and item files; it must match bit for bit.
// A null pointer gives 0. A length of 0 hashes up to the first 0 byte; any other length hashes exactly that
// many bytes, zero bytes included. Callers hashing binary data that may be empty must special-case length 0.
uint32_t ComputeStringHash(const void* data, int32_t length);

// The same hash over bytes that come in pieces, in constant memory and of any total length: after adding the
// pieces in order, Value() is the hash of all of them joined. Empty pieces change nothing; before any byte the
// value is the hash of nothing (0x55555555).
class StringHasher
{
public:
    void Add(const void* data, size_t size);
    uint32_t Value() const { return m_hash; }
    void Reset();

private:
    static constexpr uint32_t kStart = 0x55555555;
    uint32_t m_hash = kStart;
};

// Hash of a whole file, read through the file manager (no directory prefix, no unpacking) in blocks, so the
// file may be of any size and is never held in memory; 0 when the file cannot be read. An empty file hashes to
// 0x55555555.
uint32_t HashFileContents(const std::string& fileName);
