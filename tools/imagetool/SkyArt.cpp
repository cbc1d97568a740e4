/*
 * Paints the sky sprites into new RGBA images: a sun, three hill strips, a cloud and a strip of
 * particle frames. Each is built from soft discs or from coverage worked out per pixel.
 * DrawSkyImage picks the painter by kind and writes its image through out.
 */
#include "tools/imagetool/SkyArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/imagetool/Drawing.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;


// Coverage ramps from 0 at the radius to 1 at soft pixels inside, and is then scaled by opacity.
// For example, with radius 80 and soft 30, a pixel 65 from the centre gets (80 - 65) / 30 = 0.5.
// With soft 0 the ramp is one pixel wide, centred on the radius.
void Disc(RasterImage& image, double cx, double cy, double radius, double soft, Rgb c, double opacity)
{
    for (int y = int(cy - radius - 2); y <= int(cy + radius + 2); y++)
        for (int x = int(cx - radius - 2); x <= int(cx + radius + 2); x++)
        {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const double edge = soft > 0 ? (radius - d) / soft : (radius - d + 0.5);
            Blend(image, x, y, c, std::clamp(edge, 0.0, 1.0) * opacity);
        }
}

RasterImage Sun()
{
    RasterImage image(161, 161, 4);
    // The wide faint disc makes the glow and the solid one drawn over it makes the body. The
    // centre at 80.5 in a 161-pixel image puts the glow's 80 radius flush with the edges.
    Disc(image, 80.5, 80.5, 80, 30, {255, 236, 140}, 0.6);
    Disc(image, 80.5, 80.5, 52, 2, {255, 220, 40}, 1.0);
    return image;
}

// Layer 1 is the nearest and darkest, layer 3 the farthest and palest. The ridge is a sum of whole sine
// periods over 512 pixels, so copies join without a seam.
RasterImage Hills(int layer)
{
    RasterImage image(512, 192, 4);
    const Rgb colours[3] = {{46, 128, 40}, {86, 170, 70}, {150, 206, 128}};
    // layer must be 1 to 3, the only values DrawSkyImage passes.
    const Rgb c = colours[layer - 1];
    auto lighter = [](uint8_t v) { return uint8_t(std::min(v + 30, 255)); };
    // Each channel is raised by 30 and capped at 255.
    const Rgb rim = {lighter(c.r), lighter(c.g), lighter(c.b)};
    const double phase = layer * 1.7;
    for (int x = 0; x < 512; x++)
    {
        // u makes one full turn across the width, and the harmonics 2, 5 and 9 are whole numbers,
        // so the ridge height at x 0 equals its height at x 512.
        const double u = 2 * kPi * x / 512.0;
        // The amplitudes sum to 60, so the ridge stays between rows 36 and 156 of the 192.
        const double ridge = 96 + 34 * std::sin(u * 2 + phase) + 18 * std::sin(u * 5 + phase * 2) +
                             8 * std::sin(u * 9 + phase * 3);
        for (int y = 0; y < 192; y++)
        {
            const double inside = y + 0.5 - ridge;
            // Rows more than a pixel above the ridge stay transparent.
            if (inside < -1)
                continue;
            // The first 4 rows under the ridge take the lighter rim colour. The coverage ramp
            // spans the single pixel at the ridge.
            const Rgb colour = inside < 4 ? rim : c;
            Blend(image, x, y, colour, std::clamp(inside + 1, 0.0, 1.0));
        }
    }
    return image;
}

RasterImage Cloud()
{
    RasterImage image(197, 100, 4);
    // Each puff is {x, y, radius}, and every one fits inside 197 x 100.
    const double puffs[][3] = {{50, 62, 30}, {90, 48, 40}, {135, 56, 34}, {160, 70, 24}, {70, 74, 22},
                               {115, 72, 28}, {30, 76, 18}};
    for (const auto& puff : puffs)
        Disc(image, puff[0], puff[1], puff[2], 3, {255, 255, 255}, 1.0);
    return image;
}

RasterImage Particles()
{
    RasterImage image(512, 32, 4);
    // Dust: a grey-brown puff growing and fading over frames 0 to 8.
    for (int f = 0; f <= 8; f++)
    {
        // Frame f is centred at x f * 32 + 16. For example, frame 8 has radius 15.4 and opacity
        // 0.2.
        const double radius = 5 + f * 1.3;
        const double opacity = 1.0 - f / 10.0;
        Disc(image, f * 32 + 16, 16, radius, 4, {200, 186, 160}, opacity);
    }
    // Spark: a bright yellow-white star.
    for (int i = -12; i <= 12; i++)
    {
        // The two arms of frame 10 are 25 pixels long and 3 wide, fading from 1 at the centre to
        // 1/13 at the tips.
        const double fade = 1.0 - std::abs(i) / 13.0;
        for (int w = -1; w <= 1; w++)
        {
            Blend(image, 10 * 32 + 16 + i, 16 + w, {255, 230, 120}, fade);
            Blend(image, 10 * 32 + 16 + w, 16 + i, {255, 230, 120}, fade);
        }
    }
    Disc(image, 10 * 32 + 16, 16, 4, 1, {255, 255, 230}, 1.0);
    // Spirit: a pale ghost, its tail swaying between the two frames.
    for (int f = 11; f <= 12; f++)
    {
        // Frames 11 and 12 lean the tail opposite ways.
        const double sway = f == 11 ? -2 : 2;
        Disc(image, f * 32 + 16, 12, 8, 1, {235, 245, 255}, 1.0);
        for (int y = 12; y < 30; y++)
        {
            // The tail's half-width narrows from 8 at row 12 to 1.2 at row 29, while its centre
            // shifts by sway * 17 / 18 at the bottom.
            const double half = 8 * (1 - (y - 12) / 20.0);
            const double cx = f * 32 + 16 + sway * (y - 12) / 18.0;
            for (int x = int(cx - half); x <= int(cx + half); x++)
                Blend(image, x, y, {235, 245, 255}, 1.0);
        }
        // The eyes are drawn last, over the body.
        Disc(image, f * 32 + 13, 11, 1.5, 0, {40, 40, 60}, 1.0);
        Disc(image, f * 32 + 19, 11, 1.5, 0, {40, 40, 60}, 1.0);
    }
    return image;
}
}  // namespace

bool DrawSkyImage(const std::string& kind, RasterImage* out)
{
    // For the hill kinds, the layer number is the kind's last character.
    if (kind == "sun")
        *out = Sun();
    else if (kind == "hills1" || kind == "hills2" || kind == "hills3")
        *out = Hills(kind.back() - '0');
    else if (kind == "cloud")
        *out = Cloud();
    else if (kind == "particles")
        *out = Particles();
    else
        return false;
    return true;
}
