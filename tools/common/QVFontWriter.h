#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The .qvfont file, little-endian:
//   header (152 bytes): "QVFONT", 4 zero bytes, int16 line height, 6 zero bytes, int16 first code, int16 end code
//   (exclusive), int16 blank advance, int16 colour count, int16 kerning count, 124 zero bytes;
//   (end - first) glyph records of 32 bytes; kerning pairs of 6 bytes; colour entries of 8 bytes;
//   then the glyph image as a plain .qvtex container up to the end of the file.
constexpr int32_t kQVFontHeaderSize = 152;
constexpr int32_t kQVFontGlyphSize = 32;
constexpr int32_t kQVFontKerningSize = 6;
constexpr int32_t kQVFontColorSize = 8;

struct QVFontGlyph
{
    int16_t x = 0;  // rectangle in the glyph image, y measured down from its top row
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t xOffset = 0;  // drawn relative to the pen, whose y is the top of the line box
    int16_t yOffset = 0;
    int16_t advance = 0;  // 0 means advance by the width
};

struct QVFontKerningPair
{
    int16_t first = 0;
    int16_t second = 0;
    int16_t amount = 0;  // only the low byte is read, as a signed 8-bit pixel count
};

struct QVFontColor
{
    uint32_t color = 0;  // colour word with alpha byte 0: R << 8 | G << 16 | B << 24
    uint8_t code = 0;
};

struct QVFontData
{
    int16_t lineHeight = 0;
    int16_t firstChar = 32;
    int16_t endChar = 127;
    int16_t blankAdvance = 0;
    std::vector<QVFontGlyph> glyphs;  // one per code from firstChar up to endChar - 1
    std::vector<QVFontKerningPair> kerning;
    std::vector<QVFontColor> colors;
    std::vector<uint8_t> glyphImage;  // a complete .qvtex container
};

// A colour word with alpha 0, as font colour entries store it.
uint32_t FontColorWord(uint8_t red, uint8_t green, uint8_t blue);

// Byte offset of the glyph image in a file with these counts.
size_t QVFontImageOffset(size_t glyphCount, size_t kerningCount, size_t colorCount);

// Fails when the glyph count does not match the code range or a count does not fit the header.
bool BuildQVFont(const QVFontData& font, std::vector<uint8_t>* out, std::string* error);
