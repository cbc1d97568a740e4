#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Whole-file reads for textures, fonts and data files, with optional QVPACK unpacking.
//
// Every buffer returned here is allocated with new[] (free it with delete[]); it holds size + 1 bytes, the
// last one 0, so a text file can be used as a C string. Reported sizes never count that 0 byte.
class FileManager
{
public:
    FileManager();
    virtual ~FileManager();

    // Returns the file's bytes (unpacked when `unpack` is set and the file is QVPACK data) or null.
    // `sizeOut` (may be null) receives the size of the returned data.
    uint8_t* LoadFile(const std::string& fileName, int32_t* sizeOut, bool addBasePath = true, bool unpack = true);

    // Opens a regular file for reading in binary mode, for a caller that reads it in pieces; null (reported)
    // when it cannot be opened. The caller closes it.
    FILE* OpenFile(const std::string& fileName, bool addBasePath = true);

    // True when the name is a regular file that can be opened for reading.
    bool HasFile(const std::string& fileName, bool addBasePath = true);

    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;
};

// The program-wide file manager (defined by the application module).
FileManager* FileManagerInstance();

// `FileManager::HasFile` without the program directory prefix.
bool IsFilePresent(const std::string& fileName);

// A whole file owned in memory, loaded with QVPACK unpacking on.
class FileBuffer
{
public:
    FileBuffer();
    explicit FileBuffer(const std::string& fileName);
    FileBuffer(const std::string& fileName, bool addBasePath);
    ~FileBuffer();

    // Frees anything held, then loads; true when data was read.
    bool Load(const std::string& fileName, bool addBasePath = true);
    void Release();

    uint8_t* GetData() { return m_data; }
    const uint8_t* GetData() const { return m_data; }
    int32_t GetSize() const { return m_size; }

    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

private:
    uint8_t* m_data = nullptr;
    int32_t m_size = 0;
};

// QVPACK container: "QVPACK", 2 ignored bytes, uint32 packed size, uint32 unpacked size, 16 ignored bytes,
// then one zlib stream of the packed size. All little-endian.
constexpr int32_t kQVPackHeaderSize = 32;
// Largest unpacked size accepted from a header.
constexpr uint32_t kQVPackMaxUnpackedSize = 256u * 1024u * 1024u;
// A zlib stream expands at most about 1032 times; a header claiming more than that of its packed size (plus a
// little for very short streams) is refused before anything is allocated for it.
constexpr uint64_t kQVPackMaxExpansion = 1032;
constexpr uint64_t kQVPackExpansionSlack = 1024;

// True when the data starts with "QVPACK"; stops at a 0 byte, so a shorter NUL-terminated buffer tests false.
bool IsQVPackData(const uint8_t* data);
// Same test that reads at most `size` bytes.
bool IsQVPackData(const uint8_t* data, int32_t size);

// Unpacks a whole QVPACK file of `size` bytes into a new buffer (unpacked size + 1 bytes, last one 0,
// bytes past the inflated data zero). `sizeOut` (may be null) receives the header's unpacked size,
// or 0 when the header itself is unusable (including an unpacked size its packed size cannot hold). Returns null on any failure; never reads past `size` bytes.
uint8_t* UnpackQVPackBuffer(const uint8_t* data, int32_t size, int32_t* sizeOut);

// Inflates one complete zlib stream into a new zeroed buffer of outputSize + 1 bytes.
// A stream that ends before its end marker while output room is left (truncated) fails.
uint8_t* InflateToBuffer(const uint8_t* input, uint32_t inputSize, uint32_t outputSize);
