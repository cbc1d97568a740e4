/*
 * Wraps bytes in a QVPACK container: zlib's compress2 packs the payload into a buffer sized by
 * compressBound, and a 32-byte header with both sizes goes before it. WriteAssetFile writes either
 * the raw bytes or that packed form.
 */
#include "tools/common/QVPackWriter.h"

#include <zlib.h>

#include "tools/common/ByteIO.h"

bool BuildQVPack(const uint8_t* data, size_t size, std::vector<uint8_t>* out, std::string* error, int level)
{
    // Both sizes are stored as uint32.
    if (size > 0xFFFFFFFFu)
    {
        if (error)
            *error = "input too large";
        return false;
    }
    uLongf packedSize = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> packed(packedSize);
    // An empty vector's data() may be null, so a one-byte dummy is passed instead; with size 0 it
    // is never read.
    static const uint8_t empty = 0;
    const int result = compress2(packed.data(), &packedSize, size ? data : &empty, static_cast<uLong>(size), level);
    if (result != Z_OK)
    {
        if (error)
            *error = "zlib compress failed (" + std::to_string(result) + ")";
        return false;
    }
    out->clear();
    PutBytes(*out, "QVPACK", 6);
    PutZeros(*out, 2);
    // compress2 has replaced packedSize with the length it actually wrote.
    PutU32(*out, static_cast<uint32_t>(packedSize));
    PutU32(*out, static_cast<uint32_t>(size));
    PutZeros(*out, 16);
    PutBytes(*out, packed.data(), packedSize);
    return true;
}

bool WriteAssetFile(const std::string& path, const std::vector<uint8_t>& data, bool pack, std::string* error)
{
    if (!pack)
        return WriteFileBytes(path, data, error);
    std::vector<uint8_t> packed;
    return BuildQVPack(data.data(), data.size(), &packed, error) && WriteFileBytes(path, packed, error);
}
