#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The one bounded reader of outside bytes (files, packets, replies). It never reads past the end it was given:
// a read that does not fit fails, sets the sticky failed flag and returns zero (or empty); after that every read
// fails the same way, so a parser may read a whole record and check Failed() once. Multi-byte values are
// little-endian.
class ByteReader
{
public:
    ByteReader(const void* data, size_t size);

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    int32_t ReadI32();
    float ReadF32();

    // Copies size bytes into destination; on failure destination is zero-filled.
    bool ReadBlock(void* destination, size_t size);
    // Moves past size bytes.
    bool Skip(size_t size);

    // uint16 length, then that many bytes, no terminator (item and world data).
    std::string ReadShortText();
    // int32 length, then that many bytes, no terminator (the variable file). A length below 1 is the empty
    // text; a length above maxLength fails.
    std::string ReadLongText(int32_t maxLength);

    // A pointer to the next size bytes, which the reader then passes; null (and failed) when they do not fit.
    const uint8_t* Take(size_t size);
    // The bytes before the next delimiter, looked for among the next maxSize bytes at most: the reader passes
    // them (size), and the delimiter too when it was there (found). Never fails; at the end size is 0.
    const uint8_t* TakeUntil(uint8_t delimiter, size_t maxSize, size_t& size, bool& found);

    bool Failed() const { return m_failed; }
    size_t Remaining() const { return m_failed ? 0 : m_size - m_offset; }
    size_t Offset() const { return m_offset; }
    bool AtEnd() const { return Remaining() == 0; }
    // Marks the data as bad (a parser's own check failed); reads fail from now on.
    void Fail() { m_failed = true; }

private:
    bool Fits(size_t size);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
    bool m_failed = false;
};
