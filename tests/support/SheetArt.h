#pragma once

// The source art of the world's sheets as the build draws it ("asset_sources/world_<stem>.png" in the build
// folder), and where a frame of it shows on a screen: tests tell drawn frames apart by the sheet's own pixels.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "tools/common/ImageFile.h"
#include "tools/common/RasterImage.h"

// The sheet "game/<stem>.qvtex" as drawn; an invalid image when it is missing.
inline RasterImage LoadSheetArt(const std::string& stem)
{
    RasterImage image;
    std::string error;
    if (!LoadImageFile(std::string(VANTOR_TOOLS_DIR) + "/asset_sources/world_" + stem + ".png", &image, &error))
        return RasterImage();
    return image;
}

// 0xRRGGBBFF of pixel (u, v) of the frame (column, row), as a screen picture gives its pixels.
inline uint32_t SheetPixel(const RasterImage& sheet, int column, int row, int u, int v, int frameSize = 32)
{
    const uint8_t* p = sheet.At(column * frameSize + u, row * frameSize + v);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | 0xFF;
}

// Each channel within the tolerance (drawing scales colours by 255 / 256).
inline bool NearPixel(uint32_t a, uint32_t b, int tolerance = 4)
{
    for (int shift = 8; shift <= 24; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// The frame of the sheet whose opaque pixels the screen shows with the frame's top-left at (left, top), each
// sheet pixel scale screen pixels wide (mirrored: flipped left to right). read(x, y) gives 0xRRGGBBFF of a
// screen pixel. A frame shows when at most one in missRatio of its opaque pixels differ (something else may be
// drawn over a few). (-1, -1) when no frame with opaque pixels shows there; the best one when several would.
template <typename Read>
std::pair<int, int> FrameOnScreen(const RasterImage& sheet, Read read, float left, float top, float scale,
                                  bool mirrored = false, int frameSize = 32, int missRatio = 50)
{
    std::pair<int, int> best(-1, -1);
    int bestMisses = 0;
    for (int row = 0; row < sheet.height / frameSize; row++)
        for (int column = 0; column < sheet.width / frameSize; column++)
        {
            int opaque = 0, misses = 0;
            for (int v = 0; v < frameSize; v++)
                for (int u = 0; u < frameSize; u++)
                {
                    if (sheet.At(column * frameSize + u, row * frameSize + v)[3] != 255)
                        continue;
                    opaque++;
                    const int drawnU = mirrored ? frameSize - 1 - u : u;
                    const uint32_t drawn = read(int(left + (drawnU + 0.5f) * scale), int(top + (v + 0.5f) * scale));
                    if (!NearPixel(drawn, SheetPixel(sheet, column, row, u, v, frameSize)))
                        misses++;
                }
            if (opaque >= 16 && misses * missRatio <= opaque && (best.first < 0 || misses < bestMisses))
            {
                best = {column, row};
                bestMisses = misses;
            }
        }
    return best;
}
