#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// The hash of one file taken in steps of a bounded number of bytes, so that a large file can be hashed across
// frames without a long one. The file is read through the file manager (no directory prefix, no unpacking) and
// stays open from Start until the last byte or a read error, Reset or the job's end.
class FileHashJob
{
public:
    enum class State
    {
        Idle,
        Running,
        Done,    // GetHash is the file's hash
        Failed,  // the file could not be opened or read, or it was cut or grown while it was read
    };

    FileHashJob() = default;
    ~FileHashJob() { Reset(); }
    FileHashJob(const FileHashJob&) = delete;
    FileHashJob& operator=(const FileHashJob&) = delete;

    // Opens the file (closing one still open) and takes its size; false, and Failed, when it cannot be opened.
    bool Start(const std::string& fileName);
    // Reads and hashes at most maxBytes more; returns the state after. Done or Failed closes the file. Done only
    // when exactly the size taken at Start was read: fewer bytes, or more, is Failed.
    State Step(size_t maxBytes);
    // Closes the file; back to Idle.
    void Reset();

    State GetState() const { return m_state; }
    uint32_t GetHash() const { return m_hasher.Value(); }
    // Bytes hashed since Start.
    uint64_t GetBytesRead() const { return m_bytesRead; }

private:
    void Finish(State state);

    FILE* m_file = nullptr;
    StringHasher m_hasher;
    State m_state = State::Idle;
    uint64_t m_bytesRead = 0;
    uint64_t m_size = 0;
};

// Hash of a whole file, read through the file manager (no directory prefix, no unpacking) in blocks, so the
// file may be of any size and is never held in memory; 0 when the file cannot be read. An empty file hashes to
// 0x55555555.
uint32_t HashFileContents(const std::string& fileName);
