#include "tools/imagetool/InterfaceArt.h"

#include <algorithm>
#include <cmath>

#include "tools/imagetool/Drawing.h"

// One 40 x 40 item box: a rounded frame with a translucent dark inside, anti-aliased at the corners.
namespace
{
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
}  // namespace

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

// The check box: two 32 x 32 frames side by side, an empty light box with a dark rounded rim, and the same
// box with a green tick.
RasterImage DrawCheckbox()
{
    RasterImage image(64, 32, 4);
    const Rgb rim{50, 56, 70}, inside{236, 238, 242}, tick{40, 170, 60};
    const double size = 28.0, radius = 5.0, rimWidth = 3.0, origin = 2.0;
    for (int frame = 0; frame < 2; ++frame)
    {
        for (int y = 0; y < 32; ++y)
        {
            for (int x = 0; x < 32; ++x)
            {
                const double px = x + 0.5 - origin, py = y + 0.5 - origin;
                // Signed distance to the rounded square (negative inside).
                const double qx = std::abs(px - size / 2) - (size / 2 - radius);
                const double qy = std::abs(py - size / 2) - (size / 2 - radius);
                const double outside =
                    std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
                const double alpha = Coverage(outside);
                if (alpha <= 0.0)
                    continue;
                Rgb color = Mix(rim, inside, std::clamp(-outside - rimWidth + 0.5, 0.0, 1.0));
                if (frame == 1)
                {
                    const double d = std::min(SegmentDistance(px, py, 6.5, 14.5, 12.0, 21.0),
                                              SegmentDistance(px, py, 12.0, 21.0, 22.0, 7.0));
                    color = Mix(color, tick, Coverage(d - 2.2));
                }
                PutPixel(image, frame * 32 + x, y, color, alpha);
            }
        }
    }
    return image;
}

// The scroll bar caps: a white disc filling 16 x 16, cut in halves by the bar.
RasterImage DrawScrollBarCaps()
{
    RasterImage image(16, 16, 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            PutPixel(image, x, y, Rgb{255, 255, 255}, Coverage(std::hypot(x + 0.5 - 8.0, y + 0.5 - 8.0) - 8.0));
    return image;
}

// The slider knob: a 48 x 48 light disc with a darker rim and a soft highlight at the top.
RasterImage DrawSliderKnob()
{
    RasterImage image(48, 48, 4);
    const Rgb rim{96, 104, 120}, face{226, 230, 238}, light{250, 251, 253};
    for (int y = 0; y < 48; ++y)
    {
        for (int x = 0; x < 48; ++x)
        {
            const double d = std::hypot(x + 0.5 - 24.0, y + 0.5 - 24.0) - 22.0;
            const double alpha = Coverage(d);
            if (alpha <= 0.0)
                continue;
            Rgb color = Mix(face, light, std::clamp((24.0 - (y + 0.5)) / 24.0, 0.0, 1.0) * 0.8);
            color = Mix(rim, color, std::clamp(-d - 3.0 + 0.5, 0.0, 1.0));
            PutPixel(image, x, y, color, alpha);
        }
    }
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

// The 64 x 64 network warning: a red disc with three white signal bars rising to the right and a dark slash
// across them, transparent outside the disc.
RasterImage DrawNetworkIcon()
{
    const int size = 64;
    const double centre = 32.0, radius = 30.0;
    RasterImage image(size, size, 4);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const double px = x + 0.5, py = y + 0.5;
            const double disc = Coverage(std::hypot(px - centre, py - centre) - radius);
            if (disc <= 0.0)
                continue;
            double r = 200, g = 30, b = 30;
            // Bars 8 wide with 4 between them, bottoms on y = 46, heights 10, 18 and 26.
            const double bars[3][2] = {{16, 10}, {28, 18}, {40, 26}};
            for (const auto& bar : bars)
            {
                const double inside =
                    std::min(std::min(px - bar[0], bar[0] + 8 - px), std::min(py - (46 - bar[1]), 46 - py));
                const double cover = Coverage(-inside);
                r += (255 - r) * cover;
                g += (255 - g) * cover;
                b += (255 - b) * cover;
            }
            const double slash = Coverage(SegmentDistance(px, py, 14, 14, 50, 50) - 3.0);
            r += (40 - r) * slash;
            g += (16 - g) * slash;
            b += (16 - b) * slash;
            uint8_t* pixel = image.At(x, y);
            pixel[0] = static_cast<uint8_t>(std::lround(r));
            pixel[1] = static_cast<uint8_t>(std::lround(g));
            pixel[2] = static_cast<uint8_t>(std::lround(b));
            pixel[3] = static_cast<uint8_t>(std::lround(disc * 255.0));
        }
    }
    return image;
}
