/*
 * Implements the bounded reader: every read goes through Take, which checks the request against
 * the bytes left using Fits and only then advances the offset, so the offset never passes the
 * size. Values are built from single bytes, low byte first.
 */
#include "vantor/core/ByteReader.h"

#include <algorithm>
#include <cstring>

// A null pointer with a nonzero size starts the reader already failed; a null pointer with size 0
// is just an empty reader.
ByteReader::ByteReader(const void* data, size_t size)
    : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0), m_failed(data == nullptr && size > 0)
{}

bool ByteReader::Fits(size_t size)
{
    if (m_failed)
        return false;
    // m_offset never exceeds m_size, so the subtraction cannot wrap, and comparing this way avoids
    // overflowing m_offset + size.
    if (size > m_size - m_offset)
    {
        m_failed = true;
        return false;
    }
    return true;
}

const uint8_t* ByteReader::Take(size_t size)
{
    if (!Fits(size))
        return nullptr;
    const uint8_t* start = m_data + m_offset;
    m_offset += size;
    return start;
}

const uint8_t* ByteReader::TakeUntil(uint8_t delimiter, size_t maxSize, size_t& size, bool& found)
{
    // Remaining() is 0 once failed, so a failed reader finds nothing and does not move.
    const size_t window = std::min(maxSize, Remaining());
    const uint8_t* start = m_data + m_offset;
    const void* at = window > 0 ? std::memchr(start, delimiter, window) : nullptr;
    found = at != nullptr;
    size = found ? static_cast<size_t>(static_cast<const uint8_t*>(at) - start) : window;
    // The delimiter is passed but not counted in size; e.g. "ab,c" with ',' gives size 2 and
    // leaves the offset at 3.
    m_offset += size + (found ? 1 : 0);
    return start;
}

uint8_t ByteReader::ReadU8()
{
    const uint8_t* p = Take(1);
    return p ? p[0] : 0;
}

uint16_t ByteReader::ReadU16()
{
    const uint8_t* p = Take(2);
    // The bytes 34 12 read as 0x1234.
    return p ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
}

uint32_t ByteReader::ReadU32()
{
    const uint8_t* p = Take(4);
    if (!p)
        return 0;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

int32_t ByteReader::ReadI32() { return static_cast<int32_t>(ReadU32()); }

float ByteReader::ReadF32()
{
    uint32_t bits = ReadU32();
    float value;
    // The four bytes are the float's bit pattern, copied rather than converted.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool ByteReader::ReadBlock(void* destination, size_t size)
{
    const uint8_t* p = Take(size);
    if (!p)
    {
        if (destination && size > 0)
            std::memset(destination, 0, size);
        return false;
    }
    if (size > 0)
        std::memcpy(destination, p, size);
    return true;
}

bool ByteReader::Skip(size_t size) { return Take(size) != nullptr; }

std::string ByteReader::ReadShortText()
{
    uint16_t length = ReadU16();
    const uint8_t* p = Take(length);
    return p ? std::string(reinterpret_cast<const char*>(p), length) : std::string();
}

std::string ByteReader::ReadLongText(int32_t maxLength)
{
    int32_t length = ReadI32();
    if (m_failed)
        return std::string();
    if (length < 1)
        return std::string();
    // An over-long length fails the reader even when that many bytes are present.
    if (length > maxLength)
    {
        m_failed = true;
        return std::string();
    }
    const uint8_t* p = Take(static_cast<size_t>(length));
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(length)) : std::string();
}
