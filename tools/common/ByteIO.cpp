/*
 * Appends integers to byte vectors and reads them back from raw buffers, all little-endian, and
 * moves whole files to and from byte vectors. Put and Get pairs mirror each other: signed values
 * go through the unsigned writers and readers by a cast, keeping their two's-complement bits. The
 * file helpers report failure through their return value and an optional error string.
 */
#include "tools/common/ByteIO.h"

#include <cstdio>
#include <filesystem>

void PutU8(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }

void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    // Low byte first: 0x1234 appends 0x34, then 0x12.
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutI16(std::vector<uint8_t>& out, int16_t value) { PutU16(out, static_cast<uint16_t>(value)); }

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    // Shifts 0, 8, 16, 24 emit 0x12345678 as 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
}

void PutI32(std::vector<uint8_t>& out, int32_t value) { PutU32(out, static_cast<uint32_t>(value)); }

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

void PutZeros(std::vector<uint8_t>& out, size_t count) { out.insert(out.end(), count, 0); }

uint16_t GetU16(const uint8_t* data, size_t offset)
{
    return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

int16_t GetI16(const uint8_t* data, size_t offset) { return static_cast<int16_t>(GetU16(data, offset)); }

uint32_t GetU32(const uint8_t* data, size_t offset)
{
    // Each byte is widened to uint32 before shifting so the top byte shifted by 24 cannot reach
    // the sign bit of a promoted int.
    return static_cast<uint32_t>(data[offset]) | (static_cast<uint32_t>(data[offset + 1]) << 8) |
           (static_cast<uint32_t>(data[offset + 2]) << 16) | (static_cast<uint32_t>(data[offset + 3]) << 24);
}

int32_t GetI32(const uint8_t* data, size_t offset) { return static_cast<int32_t>(GetU32(data, offset)); }

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out, std::string* error)
{
    // Cleared first, so an open failure leaves it empty; after a read error it holds whatever was
    // read before the error.
    out->clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        if (error)
            *error = "can't open " + path;
        return false;
    }
    uint8_t chunk[65536];
    size_t got = 0;
    // fread returns 0 at both end of file and error; ferror below tells the two apart.
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        out->insert(out->end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed && error)
        *error = "can't read " + path;
    return !failed;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& data, std::string* error)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
    {
        std::error_code ec;
        // A failure here is not reported itself; it shows up as the fopen failure below.
        std::filesystem::create_directories(parent, ec);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        if (error)
            *error = "can't create " + path;
        return false;
    }
    // An empty buffer skips fwrite and still leaves an empty file.
    const bool wrote = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // Buffered writes can first fail when fclose flushes them, so its result counts too.
    const bool closed = std::fclose(file) == 0;
    if (!(wrote && closed))
    {
        if (error)
            *error = "can't write " + path;
        return false;
    }
    return true;
}
