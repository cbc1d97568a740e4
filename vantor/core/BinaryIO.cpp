/*
 * Reads and writes fixed-size values and length-prefixed texts, both to open files through stdio
 * and to caller buffers at a moving offset. File reads go through ReadFixed, which tells a clean
 * end of file from a damaged one. Buffer copies check their bounds with FitsInBuffer before
 * touching memory, then take their input through a ByteReader over the rest of the buffer. Lengths
 * are stored byte by byte, low byte first, so the stored form does not depend on the host's byte
 * order.
 */
#include "vantor/core/BinaryIO.h"

#include <cstring>

#include "vantor/core/ByteReader.h"
#include "vantor/core/Logging.h"

namespace
{

// A clean end of file (nothing read) fails quietly, since readers use it to find the end; a partial read is
// a damaged file and is logged.
bool ReadFixed(void* destination, size_t size, FILE* file)
{
    if (!file)
        return false;
    // fread may return fewer than size bytes; only exactly size counts as success, and on failure
    // destination may already hold the partial bytes.
    size_t read = fread(destination, 1, size, file);
    if (read == size)
        return true;
    if (read > 0)
        DebugLog("File ends inside a %d-byte value", static_cast<int>(size));
    return false;
}

// The offset and size leave room for count bytes inside the buffer.
bool FitsInBuffer(const void* buffer, int32_t bufferSize, const int32_t* offset, int64_t count)
{
    if (!buffer || !offset || *offset < 0 || bufferSize < 0 || count < 0)
        return false;
    // The sum is done in 64 bits so that a large offset plus a large count cannot wrap; e.g.
    // offset 10 and count 6 fit a 16-byte buffer exactly, while count 7 does not.
    return static_cast<int64_t>(*offset) + count <= bufferSize;
}

}  // namespace

bool ReadFixed4(void* destination, FILE* file) { return ReadFixed(destination, 4, file); }
bool ReadFixed8(void* destination, FILE* file) { return ReadFixed(destination, 8, file); }
bool ReadFixed12(void* destination, FILE* file) { return ReadFixed(destination, 12, file); }
bool ReadFixed16(void* destination, FILE* file) { return ReadFixed(destination, 16, file); }

bool WriteLengthPrefixedText(const std::string& text, FILE* file)
{
    if (!file)
        return false;
    // The length must fit the signed int32 prefix that readers decode with ReadI32.
    if (text.size() > static_cast<size_t>(INT32_MAX))
    {
        DebugLog("Text too long to write (%d bytes)", static_cast<int>(text.size() & 0x7FFFFFFF));
        return false;
    }
    uint32_t length = static_cast<uint32_t>(text.size());
    // A length of 300 (0x12C) gives the prefix bytes 2C 01 00 00.
    uint8_t prefix[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                         static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    // A zero-length text writes only the prefix; the short-circuit skips the second fwrite.
    if (fwrite(prefix, 1, 4, file) != 4 || (length > 0 && fwrite(text.data(), 1, length, file) != length))
    {
        DebugLog("Unable to write text of %d bytes to file", static_cast<int>(length));
        return false;
    }
    return true;
}

bool ReadLengthPrefixedText(std::string& text, FILE* file)
{
    uint8_t prefix[4];
    if (!ReadFixed4(prefix, file))
    {
        DebugLog("Unable to read text length from file");
        return false;
    }
    // The prefix decodes as signed, so a stored value with its top bit set comes out negative and
    // is taken below as the empty text.
    const int32_t length = ByteReader(prefix, sizeof prefix).ReadI32();
    if (length < 1)
    {
        text.clear();
        return true;
    }
    if (length > kMaxFileTextLength)
    {
        DebugLog("Refusing stored text of %d bytes", length);
        return false;
    }
    // The bytes go into a separate string that is swapped in only on success, so on any failure
    // the caller's text keeps its old content.
    std::string read(static_cast<size_t>(length), '\0');
    if (fread(&read[0], 1, read.size(), file) != read.size())
    {
        DebugLog("Unable to read text of %d bytes from file", length);
        return false;
    }
    text.swap(read);
    return true;
}

bool CopyShortText(std::string& text, void* buffer, int32_t bufferSize, int32_t* offset, bool toBuffer)
{
    // Both directions need at least the 2-byte prefix to fit; this also turns away a null buffer
    // or offset and a negative offset before any pointer is formed.
    if (!FitsInBuffer(buffer, bufferSize, offset, 2))
    {
        DebugLog("Short text does not fit in buffer of %d bytes", bufferSize);
        return false;
    }
    uint8_t* at = static_cast<uint8_t*>(buffer) + *offset;
    if (toBuffer)
    {
        // A written record takes 2 + length bytes; e.g. a 5-byte text at offset 10 needs
        // bufferSize of at least 17 and leaves the offset at 17.
        if (text.size() > 0xFFFF || !FitsInBuffer(buffer, bufferSize, offset, 2 + static_cast<int64_t>(text.size())))
        {
            DebugLog("Short text of %d bytes does not fit in buffer of %d bytes", static_cast<int>(text.size()),
                     bufferSize);
            return false;
        }
        uint16_t length = static_cast<uint16_t>(text.size());
        at[0] = static_cast<uint8_t>(length);
        at[1] = static_cast<uint8_t>(length >> 8);
        if (length)
            memcpy(at + 2, text.data(), length);
        *offset += 2 + length;
        return true;
    }
    // The reader covers only the bytes from the offset up to bufferSize, so a stored length larger
    // than what is left makes Take return null instead of reading past the buffer.
    ByteReader in(at, static_cast<size_t>(bufferSize - *offset));
    const uint16_t length = in.ReadU16();
    const uint8_t* bytes = in.Take(length);
    if (!bytes)
    {
        DebugLog("Short text of %d bytes runs past buffer of %d bytes", static_cast<int>(length), bufferSize);
        return false;
    }
    text.assign(reinterpret_cast<const char*>(bytes), length);
    *offset += 2 + length;
    return true;
}

bool CopyBlockAtOffset(void* data, void* buffer, int32_t size, int32_t bufferSize, int32_t* offset, bool toBuffer)
{
    // This returns before any check, so a zero size succeeds even with null data or a null buffer.
    if (size == 0)
        return true;
    if (!data || !FitsInBuffer(buffer, bufferSize, offset, size))
    {
        DebugLog("Block of %d bytes does not fit in buffer of %d bytes", size, bufferSize);
        return false;
    }
    uint8_t* at = static_cast<uint8_t*>(buffer) + *offset;
    if (toBuffer)
    {
        memmove(at, data, static_cast<size_t>(size));
    }
    else
    {
        ByteReader in(at, static_cast<size_t>(bufferSize - *offset));
        // Take cannot return null here, since FitsInBuffer already showed that size bytes are
        // left; memmove copes with data overlapping the buffer.
        memmove(data, in.Take(static_cast<size_t>(size)), static_cast<size_t>(size));
    }
    *offset += size;
    return true;
}
