// Draws the simple source images of the game's interface as PNG files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <string>
#include <vector>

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

// Depth of a pixel centre below the outer edge of a size x size square with rounded corners (negative
// outside).
double RoundedDepth(double px, double py, double size, double radius)
{
    const double cx = std::clamp(px, radius, size - radius);
    const double cy = std::clamp(py, radius, size - radius);
    if ((px > radius && px < size - radius) || (py > radius && py < size - radius))
        return std::min(std::min(px, size - px), std::min(py, size - py));
    return radius - std::hypot(px - cx, py - cy);
}

// A 30 x 30 border image, cut by its users into nine 10 x 10 frames: a rounded border, opaque from the
// outer edge to 8 pixels in (boxes start their fill 7 to 8 pixels in), and transparent inside it.
//   white:   white, for tinting;
//   upwhite: raised: light greys on the top and left edges, darker greys on the bottom and right;
//   dark:    a dark frame with a lighter outer line.
RasterImage DrawBorderImage(const std::string& style)
{
    const int size = 30;
    const double radius = 6.0, border = 8.0;
    RasterImage image(size, size, 4);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const double px = x + 0.5, py = y + 0.5;
            const double depth = RoundedDepth(px, py, size, radius);
            if (depth <= 0.0 || depth >= border)
                continue;
            const double coverage = std::clamp(depth + 0.5, 0.0, 1.0);
            Rgb color{255, 255, 255};
            if (style == "upwhite")
            {
                const bool light = std::min(px, py) <= std::min(size - px, size - py);
                const uint8_t grey = light ? 235 : 125;
                color = {grey, grey, grey};
            }
            else if (style == "dark")
            {
                color = depth < 1.5 ? Rgb{110, 120, 140} : Rgb{36, 40, 52};
            }
            uint8_t* pixel = image.At(x, y);
            pixel[0] = color.r;
            pixel[1] = color.g;
            pixel[2] = color.b;
            pixel[3] = static_cast<uint8_t>(std::lround(coverage * 255.0));
        }
    }
    return image;
}
}  // namespace

int main(int argc, char** argv)
{
    ToolArgs args(argc, argv, {});
    const std::vector<std::string>& positionals = args.Positionals();
    const std::string mode = positionals.empty() ? std::string() : positionals[0];
    // worldsheet <kind> [tint rrggbb] output.png
    if (args.Ok() && mode == "worldsheet" && (positionals.size() == 3 || positionals.size() == 4))
    {
        unsigned tint = positionals.size() == 4
                            ? static_cast<unsigned>(std::strtoul(positionals[2].c_str(), nullptr, 16))
                            : 0x9A7050u;
        RasterImage sheet;
        std::string error;
        if (!DrawWorldSheet(positionals[1], tint, &sheet))
        {
            std::fprintf(stderr, "imagetool: unknown world sheet %s\n", positionals[1].c_str());
            return 2;
        }
        if (!SavePngFile(positionals.back(), sheet, &error))
        {
            std::fprintf(stderr, "imagetool: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    const bool itembox = positionals.size() == 2 && mode == "itembox";
    const bool genericmenu = positionals.size() == 2 && mode == "genericmenu";
    const bool box = positionals.size() == 3 && mode == "box" &&
                     (positionals[1] == "white" || positionals[1] == "upwhite" || positionals[1] == "dark");
    if (!args.Ok() || (!itembox && !genericmenu && !box))
    {
        std::fprintf(stderr, "usage: imagetool itembox|genericmenu output.png\n"
                             "       imagetool box white|upwhite|dark output.png\n"
                             "       imagetool worldsheet <kind> [tint rrggbb] output.png\n");
        return 2;
    }
    std::string error;
    const RasterImage image =
        itembox ? DrawItemBoxSheet() : (genericmenu ? DrawGenericMenu() : DrawBorderImage(positionals[1]));
    if (!SavePngFile(positionals.back(), image, &error))
    {
        std::fprintf(stderr, "imagetool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
