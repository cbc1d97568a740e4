#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Longest text the file form of a length-prefixed text may hold; a longer stored length is refused.
constexpr int32_t kMaxFileTextLength = 1024 * 1024;

// Read 4, 8, 12 or 16 bytes from an open file; false on a short read (logged unless nothing was left).
bool ReadFixed4(void* destination, FILE* file);
bool ReadFixed8(void* destination, FILE* file);
bool ReadFixed12(void* destination, FILE* file);
bool ReadFixed16(void* destination, FILE* file);

// File form: int32 little-endian length, then the bytes, no terminator. A stored length below 1 is the empty
// text. Both return false (logged) when the file is short or a write stores fewer bytes than given; the reader
// also refuses a length above kMaxFileTextLength.
bool WriteLengthPrefixedText(const std::string& text, FILE* file);
bool ReadLengthPrefixedText(std::string& text, FILE* file);

// Buffer form: uint16 little-endian length, then the bytes, no terminator, at buffer + *offset; the offset
// advances by 2 + length. toBuffer writes the text into the buffer, otherwise the text is read from it.
// Returns false (logged, nothing copied, offset unchanged) when the record would pass bufferSize, the offset
// is negative or the text is longer than 65535 bytes.
bool CopyShortText(std::string& text, void* buffer, int32_t bufferSize, int32_t* offset, bool toBuffer);

// Copies size bytes from data to buffer + *offset (toBuffer) or back, and advances the offset by size.
// Size 0 does nothing. Returns false (logged, nothing copied) when the block would pass bufferSize or the size
// or offset is negative.
bool CopyBlockAtOffset(void* data, void* buffer, int32_t size, int32_t bufferSize, int32_t* offset, bool toBuffer);
