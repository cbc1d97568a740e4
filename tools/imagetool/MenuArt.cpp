#include "tools/imagetool/MenuArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/imagetool/Drawing.h"

// The confirm pop-up's panel: 512 x 384, opaque. A rim 16 pixels wide (a dark edge, a warm gold band and a
// light inner line) round a dark face, dark enough for white letters anywhere on it (contrast over 4.5:1).
RasterImage DrawPopupBackground()
{
    RasterImage image(512, 384, 4);
    const Rgb edge{62, 44, 28}, gold{200, 160, 90}, line{236, 214, 160}, face{58, 46, 38}, shade{38, 30, 26};
    for (int y = 0; y < 384; ++y)
    {
        for (int x = 0; x < 512; ++x)
        {
            const double inset = std::min(std::min(x + 0.5, 512 - x - 0.5), std::min(y + 0.5, 384 - y - 0.5));
            Rgb color = Mix(face, shade, (y + 0.5) / 384.0);
            if (inset < 4.0)
                color = edge;
            else if (inset < 12.0)
                color = gold;
            else if (inset < 16.0)
                color = line;
            PutPixel(image, x, y, color, 1.0);
        }
    }
    return image;
}

// The pop-up's button: a 200 x 66 plate with corners rounded 16, a light rim 3 wide round a deep blue face,
// lighter at the top, dark enough for its white label (contrast over 4.5:1).
RasterImage DrawPopupButton()
{
    RasterImage image(200, 66, 4);
    const Rgb rim{176, 200, 236}, top{46, 84, 150}, bottom{28, 52, 104};
    for (int y = 0; y < 66; ++y)
    {
        for (int x = 0; x < 200; ++x)
        {
            const double d = RoundedRectDistance(x + 0.5, y + 0.5, 200, 66, 16);
            const double alpha = Coverage(d);
            if (alpha <= 0.0)
                continue;
            const Rgb face = Mix(top, bottom, (y + 0.5) / 66.0);
            PutPixel(image, x, y, Mix(rim, face, std::clamp(-d - 3.0 + 0.5, 0.0, 1.0)), alpha);
        }
    }
    return image;
}

// The about screen's game picture, 64 x 64: a quill standing over a green hill.
RasterImage DrawAboutGame()
{
    RasterImage image(64, 64, 4);
    const Rgb hill{70, 160, 70}, hillTop{110, 200, 90}, quill{245, 238, 220}, spine{120, 90, 60};
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            const double px = x + 0.5, py = y + 0.5;
            // The hill: the top of a wide ellipse.
            const double hillD = (std::hypot((px - 32.0) / 34.0, (py - 70.0) / 24.0) - 1.0) * 24.0;
            if (Coverage(hillD) > 0.0)
                PutPixel(image, x, y, Mix(hillTop, hill, std::clamp((py - 46.0) / 18.0, 0.0, 1.0)), Coverage(hillD));
            // The quill: a feather (a thick tapered stroke) with its spine, tip down on the hill.
            const double along =
                std::clamp(((px - 22.0) * 22.0 + (py - 50.0) * -44.0) / (22.0 * 22.0 + 44.0 * 44.0), 0.0, 1.0);
            const double featherD = SegmentDistance(px, py, 22.0, 50.0, 44.0, 6.0) - (1.0 + 6.0 * along);
            if (Coverage(featherD) > 0.0)
            {
                const double spineD = SegmentDistance(px, py, 20.0, 54.0, 44.0, 6.0) - 1.0;
                PutPixel(image, x, y, Mix(quill, spine, Coverage(spineD)), Coverage(featherD));
            }
        }
    }
    return image;
}

// The about screen's framework picture, 64 x 64: a "V" built of stacked square tiles.
RasterImage DrawAboutFramework()
{
    RasterImage image(64, 64, 4);
    const Rgb light{120, 170, 230}, dark{50, 90, 160}, rim{24, 36, 70};
    // Tile centres of the V: two arms of four tiles meeting at the bottom tile.
    const double tiles[7][2] = {{8, 8}, {16, 20}, {24, 32}, {32, 44}, {40, 32}, {48, 20}, {56, 8}};
    for (int i = 0; i < 7; ++i)
    {
        const double cx = tiles[i][0], cy = tiles[i][1];
        for (int y = 0; y < 64; ++y)
        {
            for (int x = 0; x < 64; ++x)
            {
                const double d = RoundedRectDistance(x + 0.5 - (cx - 7.0), y + 0.5 - (cy - 7.0), 14, 14, 2);
                const double alpha = Coverage(d);
                if (alpha <= 0.0)
                    continue;
                const Rgb face = (i % 2 == 0) ? light : dark;
                PutPixel(image, x, y, Mix(rim, face, std::clamp(-d - 1.5 + 0.5, 0.0, 1.0)), alpha);
            }
        }
    }
    return image;
}

// The title plaque, 512 x 192: a rounded plaque of one warm colour with "Quillmoor" in dark letters with a
// light outline, rendered with FreeType from the given font. An invalid image when the font cannot be used.
RasterImage DrawTitlePlaque(const std::string& fontPath, const std::string& metricsPath)
{
    const int width = 512, height = 192;
    const char* word = "Quillmoor";
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return RasterImage();
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0)
    {
        FT_Done_FreeType(library);
        return RasterImage();
    }
    if (!metricsPath.empty())
        FT_Attach_File(face, metricsPath.c_str());
    FT_Set_Pixel_Sizes(face, 0, 100);
    // Lay the word out on a coverage buffer, then centre it.
    std::vector<double> cover(size_t(width) * height, 0.0);
    int penX = 0;
    int minX = width, maxX = 0, minY = height, maxY = 0;
    const int baseline = 130;
    struct Placed
    {
        std::vector<uint8_t> bits;
        int w, h, x, y, pitch;
    };
    std::vector<Placed> placed;
    for (const char* c = word; *c; ++c)
    {
        if (FT_Load_Char(face, static_cast<FT_ULong>(*c), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        Placed p{std::vector<uint8_t>(g->bitmap.buffer, g->bitmap.buffer + size_t(g->bitmap.rows) * g->bitmap.pitch),
                 static_cast<int>(g->bitmap.width),
                 static_cast<int>(g->bitmap.rows),
                 penX + g->bitmap_left,
                 baseline - g->bitmap_top,
                 g->bitmap.pitch};
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x + p.w);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y + p.h);
        placed.push_back(p);
        penX += static_cast<int>(g->advance.x >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    const int shiftX = (width - (maxX - minX)) / 2 - minX;
    const int shiftY = (height - (maxY - minY)) / 2 - minY;
    for (const Placed& p : placed)
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
            {
                const int tx = p.x + x + shiftX, ty = p.y + y + shiftY;
                if (tx >= 0 && tx < width && ty >= 0 && ty < height)
                    cover[size_t(ty) * width + tx] =
                        std::max(cover[size_t(ty) * width + tx], p.bits[size_t(y) * p.pitch + x] / 255.0);
            }
    // The outline: the letters grown by 4 pixels.
    std::vector<double> outline(cover.size(), 0.0);
    const int grow = 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            double best = 0.0;
            for (int dy = -grow; dy <= grow && best < 1.0; ++dy)
                for (int dx = -grow; dx <= grow; ++dx)
                {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sx >= width || sy < 0 || sy >= height || dx * dx + dy * dy > grow * grow)
                        continue;
                    best = std::max(best, cover[size_t(sy) * width + sx]);
                }
            outline[size_t(y) * width + x] = best;
        }
    RasterImage image(width, height, 4);
    const Rgb plaque{236, 172, 72}, rim{150, 96, 36}, light{255, 246, 222}, ink{58, 34, 18};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const double d = RoundedRectDistance(x + 0.5, y + 0.5, width, height, 36);
            const double alpha = Coverage(d);
            if (alpha <= 0.0)
                continue;
            Rgb color = Mix(rim, plaque, std::clamp(-d - 5.0 + 0.5, 0.0, 1.0));
            color = Mix(color, light, outline[size_t(y) * width + x]);
            color = Mix(color, ink, cover[size_t(y) * width + x]);
            PutPixel(image, x, y, color, alpha);
        }
    return image;
}
