/*
 * Builds a bitmap font from a FreeType face: each character in [firstChar, endChar) is rendered to
 * a grayscale coverage bitmap, the bitmaps are shelf-packed into the smallest power-of-two atlas,
 * and each glyph's atlas place, offsets and advance become a record. Kerning pairs between
 * characters in the range are added when the face has them, then the atlas is encoded as the
 * font's glyph image. FreeTypeSession owns the library and face for the whole build, so every
 * early return frees them.
 */
#include "tools/common/FontBuilder.h"

#include <algorithm>
#include <cstdlib>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/common/QVTexWriter.h"

namespace
{
// One rendered character; atlasX and atlasY are filled in by PackRows and stay 0 for glyphs with
// no bitmap.
struct RenderedGlyph
{
    int code = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;  // rows top first
    int atlasX = 0;
    int atlasY = 0;
};

// Shelf packing into a width; returns the height used, or -1 when a glyph is wider than the atlas.
int PackRows(std::vector<RenderedGlyph*>& order, int width, int padding)
{
    int x = padding, y = padding, rowHeight = 0;
    for (RenderedGlyph* glyph : order)
    {
        // A glyph that cannot fit even alone on a row makes this width unusable.
        if (glyph->width + 2 * padding > width)
            return -1;
        // Empty glyphs take no atlas space and all point at (0, 0).
        if (glyph->width == 0 || glyph->height == 0)
        {
            glyph->atlasX = 0;
            glyph->atlasY = 0;
            continue;
        }
        // Starts a new shelf below the tallest glyph of the current one.
        if (x + glyph->width + padding > width)
        {
            x = padding;
            y += rowHeight + padding;
            rowHeight = 0;
        }
        glyph->atlasX = x;
        glyph->atlasY = y;
        x += glyph->width + padding;
        rowHeight = std::max(rowHeight, glyph->height);
    }
    // Example: width 64, padding 1, two 30 x 10 glyphs go at x 1 and 32 on one shelf, giving 1 +
    // 10 + 1 = 12.
    return y + rowHeight + padding;
}

class FreeTypeSession
{
public:
    // The face is freed before the library that created it.
    ~FreeTypeSession()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};
}  // namespace

bool BuildFontData(const FontBuildOptions& options, const std::vector<QVFontColor>& colors, QVFontData* out,
                   std::string* error)
{
    auto fail = [error](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    // endChar is exclusive, so 0..256 covers every byte value.
    if (options.firstChar < 0 || options.endChar <= options.firstChar || options.endChar > 256)
        return fail("character range must lie within 0..256");
    if (options.pixelSize < 4 || options.pixelSize > 256)
        return fail("pixel size must be 4 to 256");

    FreeTypeSession ft;
    if (FT_Init_FreeType(&ft.library) != 0)
        return fail("FreeType initialisation failed");
    if (FT_New_Face(ft.library, options.fontPath.c_str(), 0, &ft.face) != 0)
        return fail("can't open font " + options.fontPath);
    if (!options.metricsPath.empty() && FT_Attach_File(ft.face, options.metricsPath.c_str()) != 0)
        return fail("can't attach metrics " + options.metricsPath);
    if (FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(options.pixelSize)) != 0)
        return fail("can't set pixel size");

    const FT_Size_Metrics& metrics = ft.face->size->metrics;
    // Metrics are 26.6 fixed point: the ascender rounds up (1000 units is 15.625 px, giving 16),
    // the descender's arithmetic shift floors, and the height rounds to nearest.
    int ascender = static_cast<int>((metrics.ascender + 63) >> 6);
    const int descender = static_cast<int>(metrics.descender >> 6);  // negative below the baseline
    int lineHeight = static_cast<int>((metrics.height + 32) >> 6);

    std::vector<RenderedGlyph> glyphs;
    // Used for blank glyphs unless the font's own space has a positive advance.
    int spaceAdvance = std::max(1, options.pixelSize / 4);
    for (int code = options.firstChar; code < options.endChar; ++code)
    {
        RenderedGlyph glyph;
        glyph.code = code;
        // A missing or unloadable character still adds an empty record, so glyphs stays indexed by
        // code minus firstChar.
        const FT_UInt index = FT_Get_Char_Index(ft.face, static_cast<FT_ULong>(code));
        if (index != 0 && FT_Load_Glyph(ft.face, index, FT_LOAD_RENDER) == 0)
        {
            const FT_GlyphSlot slot = ft.face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
            // Only 8-bit gray bitmaps are copied; any other mode leaves the glyph empty but keeps
            // its advance.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.width > 0 && bitmap.rows > 0)
            {
                glyph.width = static_cast<int>(bitmap.width);
                glyph.height = static_cast<int>(bitmap.rows);
                glyph.left = slot->bitmap_left;
                glyph.top = slot->bitmap_top;
                glyph.coverage.resize(size_t(glyph.width) * glyph.height);
                // Row by row because the bitmap's pitch can be wider than its width.
                for (int row = 0; row < glyph.height; ++row)
                    std::copy(bitmap.buffer + row * bitmap.pitch, bitmap.buffer + row * bitmap.pitch + glyph.width,
                              glyph.coverage.begin() + size_t(row) * glyph.width);
                ascender = std::max(ascender, glyph.top);
            }
            if (code == ' ' && glyph.advance > 0)
                spaceAdvance = glyph.advance;
        }
        glyphs.push_back(std::move(glyph));
    }
    // Glyphs reaching above the face's ascender move the baseline down so that every y offset stays >= 0.
    lineHeight = std::max(lineHeight, ascender - descender);

    // Tallest first packs shelves tightly; pick the power-of-two atlas of least area.
    std::vector<RenderedGlyph*> order;
    for (RenderedGlyph& glyph : glyphs)
        order.push_back(&glyph);
    // stable_sort keeps character order among glyphs of equal height, so packing is repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [](const RenderedGlyph* a, const RenderedGlyph* b) { return a->height > b->height; });
    int bestWidth = 0, bestHeight = 0;
    for (int width = 16; width <= 4096; width *= 2)
    {
        const int used = PackRows(order, width, options.padding);
        const int height = NextPowerOfTwo(used);
        if (used < 0 || height > 4096)
            continue;
        // Least area wins; at equal area the squarer atlas wins, and an exact tie keeps the
        // narrower width tried first.
        if (bestWidth == 0 || int64_t(width) * height < int64_t(bestWidth) * bestHeight ||
            (int64_t(width) * height == int64_t(bestWidth) * bestHeight &&
             std::abs(width - height) < std::abs(bestWidth - bestHeight)))
        {
            bestWidth = width;
            bestHeight = height;
        }
    }
    if (bestWidth == 0)
        return fail("glyphs do not fit a 4096 x 4096 atlas");
    // The search loop left positions from the last width it tried, so the chosen width is packed
    // again.
    PackRows(order, bestWidth, options.padding);

    RasterImage atlas(bestWidth, bestHeight, 4);
    // Colour is white everywhere, so the alpha written from coverage alone shapes each glyph.
    for (size_t i = 0; i < atlas.pixels.size(); i += 4)
        atlas.pixels[i] = atlas.pixels[i + 1] = atlas.pixels[i + 2] = 255;
    for (const RenderedGlyph& glyph : glyphs)
        for (int row = 0; row < glyph.height; ++row)
            for (int col = 0; col < glyph.width; ++col)
                atlas.At(glyph.atlasX + col, glyph.atlasY + row)[3] = glyph.coverage[size_t(row) * glyph.width + col];

    QVFontData font;
    font.lineHeight = static_cast<int16_t>(lineHeight);
    font.firstChar = static_cast<int16_t>(options.firstChar);
    font.endChar = static_cast<int16_t>(options.endChar);
    font.blankAdvance = static_cast<int16_t>(spaceAdvance);
    for (const RenderedGlyph& glyph : glyphs)
    {
        QVFontGlyph record;
        record.x = static_cast<int16_t>(glyph.atlasX);
        record.y = static_cast<int16_t>(glyph.atlasY);
        record.width = static_cast<int16_t>(glyph.width);
        record.height = static_cast<int16_t>(glyph.height);
        record.xOffset = static_cast<int16_t>(glyph.left);
        // Distance from the line's top to the bitmap's top: ascender 16 and bitmap top 12 give 4.
        record.yOffset = static_cast<int16_t>(glyph.width > 0 ? ascender - glyph.top : 0);
        // An advance of 0 would mean "advance by the width"; a blank glyph still has to move the pen.
        int advance = glyph.advance;
        if (advance <= 0)
            advance = glyph.width > 0 ? glyph.width : spaceAdvance;
        record.advance = static_cast<int16_t>(advance);
        font.glyphs.push_back(record);
    }

    if (FT_HAS_KERNING(ft.face))
    {
        for (int first = options.firstChar; first < options.endChar; ++first)
        {
            const FT_UInt left = FT_Get_Char_Index(ft.face, static_cast<FT_ULong>(first));
            if (left == 0)
                continue;
            for (int second = options.firstChar; second < options.endChar; ++second)
            {
                const FT_UInt right = FT_Get_Char_Index(ft.face, static_cast<FT_ULong>(second));
                FT_Vector kerning;
                if (right == 0 || FT_Get_Kerning(ft.face, left, right, FT_KERNING_DEFAULT, &kerning) != 0)
                    continue;
                // Rounds half away from zero: -96 (-1.5 px) gives (-96 - 32) / 64 = -2.
                const long pixels = (kerning.x >= 0 ? kerning.x + 32 : kerning.x - 32) / 64;
                // Clamped to the signed 8-bit range; pairs that round to 0 are dropped below.
                const int amount = static_cast<int>(std::clamp<long>(pixels, -128, 127));
                if (amount == 0)
                    continue;
                QVFontKerningPair pair;
                pair.first = static_cast<int16_t>(first);
                pair.second = static_cast<int16_t>(second);
                pair.amount = static_cast<int16_t>(amount);
                font.kerning.push_back(pair);
            }
        }
    }
    // Caps the list at 32767 pairs, the largest int16 value.
    if (font.kerning.size() > 32767)
        font.kerning.resize(32767);
    font.colors = colors;

    std::string texError;
    // out is written only after the atlas encodes, so on any failure the caller's font is left
    // untouched.
    if (!BuildQVTex(atlas, false, &font.glyphImage, &texError))
        return fail("glyph atlas: " + texError);
    *out = std::move(font);
    return true;
}
