/*
 * Builds the world's sheets on a grid of 32-pixel frames. Put writes straight RGBA values rather
 * than blending, so a later write replaces an earlier one. DrawWorldSheet picks a sheet by kind,
 * replaces out with a new image of that sheet's size and fills it. The block sheets lay Block's
 * speckled tint first and Borders' darker bands over it. The page and tree sheets come from the
 * item and avatar painters.
 */
#include "tools/imagetool/WorldArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/imagetool/AvatarArt.h"
#include "tools/imagetool/ItemArt.h"

namespace
{
struct Rgba
{
    // The channels are ints so that shaded sums may leave 0 to 255 until Put clamps them.
    int r, g, b, a;
};

void Put(RasterImage& image, int x, int y, Rgba c)
{
    // Writes outside the image are ignored, so drawing may run past an edge.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return;
    uint8_t* p = image.At(x, y);
    p[0] = uint8_t(std::clamp(c.r, 0, 255));
    p[1] = uint8_t(std::clamp(c.g, 0, 255));
    p[2] = uint8_t(std::clamp(c.b, 0, 255));
    p[3] = uint8_t(std::clamp(c.a, 0, 255));
}

void Fill(RasterImage& image, int x0, int y0, int w, int h, Rgba c)
{
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
            Put(image, x, y, c);
}

Rgba Tint(unsigned tint, int shade)
{
    // For example, 0x808080 with shade -70 gives 58, 58, 58.
    return {int((tint >> 16) & 0xFF) + shade, int((tint >> 8) & 0xFF) + shade, int(tint & 0xFF) + shade, 255};
}

// A block tile with a little texture: speckles from a fixed hash.
void Block(RasterImage& image, int x0, int y0, unsigned tint)
{
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
        {
            // The hash mixes the pixel with the frame's origin, so neighbouring frames speckle
            // differently. (h >> 28) & 7 is 0 to 7, which gives shades from -14 to +14 in steps of
            // 4.
            unsigned h = unsigned(x * 7349 + y * 1931 + x0 * 31 + y0 * 17) * 2654435761u;
            Put(image, x0 + x, y0 + y, Tint(tint, int((h >> 28) & 7) * 4 - 14));
        }
}

// Edges in the order right, below, left, above; corners below-right, below-left, above-left, above-right.
void Borders(RasterImage& image, int x0, int y0, unsigned edges, unsigned corners, unsigned tint)
{
    // Each set bit draws a 4-pixel band in the tint darkened by 70. Edges run the full 32 pixels
    // of a side, corners are 4 x 4 squares, and overlapping bits simply paint the same pixels
    // again.
    const Rgba dark = Tint(tint, -70);
    if (edges & 1)
        Fill(image, x0 + 28, y0, 4, 32, dark);
    if (edges & 2)
        Fill(image, x0, y0 + 28, 32, 4, dark);
    if (edges & 4)
        Fill(image, x0, y0, 4, 32, dark);
    if (edges & 8)
        Fill(image, x0, y0, 32, 4, dark);
    if (corners & 1)
        Fill(image, x0 + 28, y0 + 28, 4, 4, dark);
    if (corners & 2)
        Fill(image, x0, y0 + 28, 4, 4, dark);
    if (corners & 4)
        Fill(image, x0, y0, 4, 4, dark);
    if (corners & 8)
        Fill(image, x0 + 28, y0, 4, 4, dark);
}

// The 47 auto-tile frames: which edges differ (bits right, below, left, above) and which corner notches show
// (bits below-right, below-left, above-left, above-right), row by row of the variant table.
const unsigned kAutoTileEdges[47][2] = {
    {0, 0},  {8, 0},  {2, 0},  {4, 0},  {1, 0},  {12, 0}, {9, 0},  {6, 0}, {3, 0}, {5, 0},  {13, 0}, {7, 0},
    {15, 0}, {0, 4},  {0, 8},  {0, 2},  {0, 1},  {0, 12}, {0, 3},  {0, 6}, {0, 9}, {0, 5},  {0, 10}, {0, 11},
    {0, 7},  {0, 13}, {0, 14}, {0, 15}, {10, 0}, {14, 0}, {11, 0}, {4, 8}, {4, 1}, {4, 9},  {1, 4},  {1, 2},
    {1, 6},  {8, 2},  {8, 1},  {8, 3},  {2, 4},  {2, 8},  {2, 12}, {6, 8}, {3, 4}, {12, 1}, {9, 2},
};

void QuestionMark(RasterImage& image, int x0, int y0)
{
    // The 8 x 8 glyph is scaled by 3 and offset by 4, so it sits centred on the magenta cell.
    Fill(image, x0, y0, 32, 32, {255, 0, 255, 255});
    const char* rows[] = {"  ####  ", " ##  ## ", "     ## ", "    ##  ",
                          "   ##   ", "   ##   ", "        ", "   ##   "};
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++)
            if (rows[r][c] == '#')
                Fill(image, x0 + c * 3 + 4, y0 + r * 3 + 4, 3, 3, {0, 0, 0, 255});
}
}  // namespace

bool DrawWorldSheet(const std::string& kind, unsigned tint, RasterImage* out)
{
    RasterImage& image = *out;
    if (kind == "autotile")
    {
        image = RasterImage(256, 256, 4);
        // There are 64 cells, 8 by 8. Cells 47 to 63 get the texture only, and cell 0 ({0, 0}) has
        // no borders either.
        for (int f = 0; f < 64; f++)
        {
            int column = f % 8, row = f / 8;
            Block(image, column * 32, row * 32, tint);
            if (f < 47)
                Borders(image, column * 32, row * 32, kAutoTileEdges[f][0], kAutoTileEdges[f][1], tint);
        }
        return true;
    }
    if (kind == "page")
    {
        // The items' pictures, and the clothing items' icons at the frames their avatar sheets use.
        image = RasterImage(256, 256, 4);
        DrawPagePictures(image);
        DrawClothingIcons(image);
        return true;
    }
    if (kind == "strip")
    {
        image = RasterImage(128, 32, 4);
        const unsigned edges[4] = {4, 0, 1, 5};  // left end, middle, right end, single piece
        for (int f = 0; f < 4; f++)
        {
            Block(image, f * 32, 0, tint);
            // OR-ing 10 adds the below (2) and above (8) bits to every frame. For example, the
            // left end becomes 4 | 10 = 14, bordered on the left, top and bottom.
            Borders(image, f * 32, 0, edges[f] | 10, 0, tint);
        }
        return true;
    }
    if (kind == "gems")
    {
        image = RasterImage(160, 32, 4);
        for (int f = 0; f < 5; f++)
        {
            int radius = 4 + f * 2;
            // A diamond where |x| + |y| <= radius, with radii 4 to 12. Shading by (x + y) * 4
            // darkens the upper left and lightens the lower right.
            for (int y = -radius; y <= radius; y++)
                for (int x = -radius; x <= radius; x++)
                    if (std::abs(x) + std::abs(y) <= radius)
                        Put(image, f * 32 + 16 + x, 16 + y, Tint(tint, (x + y) * 4));
        }
        return true;
    }
    if (kind == "fallback")
    {
        image = RasterImage(128, 128, 4);
        for (int f = 0; f < 16; f++)
        {
            // Every fallback cell is a grey block, and the question mark then covers the
            // bottom-left cell at (0, 96).
            Block(image, (f % 4) * 32, (f / 4) * 32, 0x808080);
        }
        QuestionMark(image, 0, 96);
        return true;
    }
    if (kind == "crack")
    {
        image = RasterImage(128, 32, 4);
        // Frames are opaque white, with the cracks drawn in grey over them.
        Fill(image, 0, 0, 128, 32, {255, 255, 255, 255});
        for (int f = 0; f < 4; f++)
        {
            // Cracks grow from the centre: longer and more branches frame by frame.
            int length = 5 + f * 4;
            for (int branch = 0; branch <= f + 1; branch++)
            {
                // Branches are 2.4 radians apart. Frame f has f + 2 branches, each 5 + 4f long;
                // for example, frame 3 has 5 branches of 17.
                double angle = branch * 2.4 + 0.5;
                for (int t = 0; t < length; t++)
                    Put(image, f * 32 + 16 + int(std::lround(std::cos(angle) * t)),
                        16 + int(std::lround(std::sin(angle) * t)), {90, 90, 90, 255});
            }
        }
        return true;
    }
    if (kind == "lockoutline")
    {
        image = RasterImage(128, 128, 4);
        for (int row = 0; row < 4; row++)
            for (int side = 0; side < 4; side++)
                for (int t = 0; t < 32; t++)
                {
                    // The dashes run 4 on, 4 off, shifted 2 pixels per row. Row 1, for example,
                    // draws t 0 to 1, then 6 to 9.
                    if (((t + row * 2) / 4) % 2 != 0)
                        continue;  // the moving dash
                    int x0 = side * 32, y0 = row * 32;
                    Rgba white = {255, 255, 255, 255};
                    // Sides 0 to 3 draw the right, bottom, left and top edges, each 2 pixels thick
                    // and each in its own column of frames.
                    if (side == 0)
                        Fill(image, x0 + 30, y0 + t, 2, 1, white);
                    else if (side == 1)
                        Fill(image, x0 + t, y0 + 30, 1, 2, white);
                    else if (side == 2)
                        Fill(image, x0, y0 + t, 2, 1, white);
                    else
                        Fill(image, x0 + t, y0, 1, 2, white);
                }
        return true;
    }
    if (kind == "pickupbox")
    {
        image = RasterImage(100, 20, 4);
        const Rgba colors[5] = {{200, 200, 200, 255},
                                {230, 230, 230, 255},
                                {120, 200, 255, 255},
                                {230, 140, 255, 255},
                                {130, 230, 110, 255}};
        for (int f = 0; f < 5; f++)
        {
            // Each 20-pixel cell gets a one-pixel square outline, inset by one pixel.
            Fill(image, f * 20 + 1, 1, 18, 1, colors[f]);
            Fill(image, f * 20 + 1, 18, 18, 1, colors[f]);
            Fill(image, f * 20 + 1, 1, 1, 18, colors[f]);
            Fill(image, f * 20 + 18, 1, 1, 18, colors[f]);
        }
        return true;
    }
    if (kind == "seed")
    {
        image = RasterImage(128, 32, 4);
        for (int f = 0; f < 8; f++)
        {
            // Across the 16-pixel frames, rx cycles 3 to 5 and ry alternates 5 and 4. The ellipse
            // sits in rows up to 13, and 4 + f dots scatter over rows 20 to 27.
            int rx = 3 + f % 3, ry = 5 - f % 2;
            for (int y = -ry; y <= ry; y++)
                for (int x = -rx; x <= rx; x++)
                    if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry)
                        Put(image, f * 16 + 8 + x, 8 + y, {255, 255, 255, 255});
            for (int k = 0; k < 4 + f; k++)
                Put(image, f * 16 + 4 + (k * 5) % 8, 20 + (k * 3) % 8, {255, 255, 255, 255});
        }
        return true;
    }
    if (kind == "treetrunks")
    {
        image = DrawTreeTrunks();
        return true;
    }
    if (kind == "treegreens")
    {
        image = DrawTreeCrowns();
        return true;
    }
    // When the kind is unknown, out is left untouched.
    return false;
}
