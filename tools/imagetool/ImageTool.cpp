// Draws the simple source images of the game's interface as PNG files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <string>

#include "tools/common/ImageFile.h"
#include "tools/common/ToolArgs.h"
#include "tools/imagetool/WorldArt.h"

namespace
{
struct Rgb
{
    uint8_t r, g, b;
};

// One 40 x 40 item box: a rounded frame with a translucent dark inside, anti-aliased at the corners.
void DrawItemBox(RasterImage& image, int originX, int originY, Rgb border)
{
    const double size = 40.0, radius = 7.0, thickness = 3.0;
    for (int y = 0; y < 40; ++y)
    {
        for (int x = 0; x < 40; ++x)
        {
            // Distance outside the rounded rectangle (negative inside).
            const double px = x + 0.5, py = y + 0.5;
            const double cx = std::clamp(px, radius, size - radius);
            const double cy = std::clamp(py, radius, size - radius);
            const double inside = radius - std::hypot(px - cx, py - cy);  // depth below the outer edge
            const double depth = (px > radius && px < size - radius) || (py > radius && py < size - radius)
                                     ? std::min(std::min(px, size - px), std::min(py, size - py))
                                     : inside;
            const double coverage = std::clamp(depth, 0.0, 1.0);
            if (coverage <= 0.0)
                continue;
            uint8_t* pixel = image.At(originX + x, originY + y);
            const double frame = std::clamp(thickness - depth + 1.0, 0.0, 1.0);  // 1 on the frame, 0 inside
            // Lighter top edge, darker bottom edge: a slight bevel.
            const double shade = 1.0 + 0.25 * (20.0 - py) / 20.0 * frame;
            pixel[0] = static_cast<uint8_t>(std::clamp(frame * border.r * shade + (1.0 - frame) * 20.0, 0.0, 255.0));
            pixel[1] = static_cast<uint8_t>(std::clamp(frame * border.g * shade + (1.0 - frame) * 24.0, 0.0, 255.0));
            pixel[2] = static_cast<uint8_t>(std::clamp(frame * border.b * shade + (1.0 - frame) * 36.0, 0.0, 255.0));
            pixel[3] = static_cast<uint8_t>(std::lround(coverage * (frame * 255.0 + (1.0 - frame) * 120.0)));
        }
    }
}

// Six frames of 40 x 40 in a 3 x 2 grid: 0 plain, 1 to 5 the variants the item types and selection use
// (frame 2 is the selected box).
RasterImage DrawItemBoxSheet()
{
    RasterImage image(120, 80, 4);
    const Rgb borders[6] = {{150, 160, 180}, {110, 200, 110}, {255, 210, 60},
                            {190, 120, 230}, {240, 150, 60},  {90, 210, 230}};
    for (int frame = 0; frame < 6; ++frame)
        DrawItemBox(image, (frame % 3) * 40, (frame / 3) * 40, borders[frame]);
    return image;
}

// The connect overlay's backdrop: 512 x 512, a dark blue-grey gradient from top to bottom inside a lighter
// 8-pixel frame; the game stretches it over the screen.
RasterImage DrawGenericMenu()
{
    const int size = 512, frame = 8;
    RasterImage image(size, size, 3);
    for (int y = 0; y < size; ++y)
    {
        const double t = static_cast<double>(y) / (size - 1);
        const Rgb fill = {static_cast<uint8_t>(std::lround(52 - 28 * t)),
                          static_cast<uint8_t>(std::lround(60 - 30 * t)),
                          static_cast<uint8_t>(std::lround(78 - 34 * t))};
        for (int x = 0; x < size; ++x)
        {
            const bool onFrame = x < frame || y < frame || x >= size - frame || y >= size - frame;
            const Rgb color = onFrame ? Rgb{112, 124, 148} : fill;
            uint8_t* pixel = image.At(x, y);
            pixel[0] = color.r;
            pixel[1] = color.g;
            pixel[2] = color.b;
        }
    }
    return image;
}
}  // namespace

int main(int argc, char** argv)
{
    ToolArgs args(argc, argv, {});
    const std::string mode = args.Positionals().empty() ? std::string() : args.Positionals()[0];
    // worldsheet <kind> [tint rrggbb] output.png
    if (args.Ok() && mode == "worldsheet" && (args.Positionals().size() == 3 || args.Positionals().size() == 4))
    {
        const std::vector<std::string>& p = args.Positionals();
        unsigned tint = p.size() == 4 ? static_cast<unsigned>(std::strtoul(p[2].c_str(), nullptr, 16)) : 0x9A7050u;
        RasterImage sheet;
        std::string error;
        if (!DrawWorldSheet(p[1], tint, &sheet))
        {
            std::fprintf(stderr, "imagetool: unknown world sheet %s\n", p[1].c_str());
            return 2;
        }
        if (!SavePngFile(p.back(), sheet, &error))
        {
            std::fprintf(stderr, "imagetool: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (!args.Ok() || args.Positionals().size() != 2 || (mode != "itembox" && mode != "genericmenu"))
    {
        std::fprintf(stderr, "usage: imagetool itembox|genericmenu output.png\n"
                             "       imagetool worldsheet <kind> [tint rrggbb] output.png\n");
        return 2;
    }
    std::string error;
    const RasterImage image = mode == "itembox" ? DrawItemBoxSheet() : DrawGenericMenu();
    if (!SavePngFile(args.Positionals()[1], image, &error))
    {
        std::fprintf(stderr, "imagetool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
