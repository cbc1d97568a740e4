/*
 * Serialises QVFontData into the .qvfont layout, appending little-endian fields with the ByteIO
 * Put helpers. BuildQVFont checks the counts first, then writes the header, glyph records, kerning
 * pairs and colour entries in that order, and ends with the glyph image copied unchanged.
 * QVFontImageOffset gives where that image starts for the same counts.
 */
#include "tools/common/QVFontWriter.h"

#include "tools/common/ByteIO.h"

uint32_t FontColorWord(uint8_t red, uint8_t green, uint8_t blue)
{
    // Red goes to byte 1, green to byte 2 and blue to byte 3, leaving byte 0 (alpha) zero; e.g.
    // (255, 0, 0) gives 0x0000FF00.
    return (uint32_t(red) << 8) | (uint32_t(green) << 16) | (uint32_t(blue) << 24);
}

size_t QVFontImageOffset(size_t glyphCount, size_t kerningCount, size_t colorCount)
{
    return kQVFontHeaderSize + kQVFontGlyphSize * glyphCount + kQVFontKerningSize * kerningCount +
           kQVFontColorSize * colorCount;
}

bool BuildQVFont(const QVFontData& font, std::vector<uint8_t>* out, std::string* error)
{
    auto fail = [error](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    // endChar is checked against firstChar before subtracting, so the difference cannot go
    // negative; e.g. 32 to 127 needs exactly 95 glyphs.
    if (font.endChar < font.firstChar || font.glyphs.size() != size_t(font.endChar - font.firstChar))
        return fail("glyph count does not match the code range");
    // The counts are stored as int16, so 32767 is the largest that fits.
    if (font.kerning.size() > 32767 || font.colors.size() > 32767)
        return fail("too many kerning pairs or colours");
    if (font.glyphImage.empty())
        return fail("glyph image missing");

    std::vector<uint8_t> data;
    // Header: 6 + 4 + 2 + 6 + 5 * 2 + 124 = 152 bytes.
    PutBytes(data, "QVFONT", 6);
    PutZeros(data, 4);
    PutI16(data, font.lineHeight);
    PutZeros(data, 6);
    PutI16(data, font.firstChar);
    PutI16(data, font.endChar);
    PutI16(data, font.blankAdvance);
    PutI16(data, static_cast<int16_t>(font.colors.size()));
    PutI16(data, static_cast<int16_t>(font.kerning.size()));
    PutZeros(data, 124);
    for (const QVFontGlyph& glyph : font.glyphs)
    {
        // Six int16 fields (12 bytes), 16 zero bytes, the advance and 2 zero bytes make the
        // 32-byte record.
        PutI16(data, glyph.x);
        PutI16(data, glyph.y);
        PutI16(data, glyph.width);
        PutI16(data, glyph.height);
        PutI16(data, glyph.xOffset);
        PutI16(data, glyph.yOffset);
        PutZeros(data, 16);
        PutI16(data, glyph.advance);
        PutZeros(data, 2);
    }
    for (const QVFontKerningPair& pair : font.kerning)
    {
        PutI16(data, pair.first);
        PutI16(data, pair.second);
        PutI16(data, pair.amount);
    }
    for (const QVFontColor& color : font.colors)
    {
        PutU32(data, color.color);
        PutU8(data, color.code);
        PutZeros(data, 3);
    }
    PutBytes(data, font.glyphImage.data(), font.glyphImage.size());
    *out = std::move(data);
    return true;
}
