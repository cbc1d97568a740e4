// Draws the simple source images of the game's interface as PNG files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/common/ImageFile.h"
#include "tools/common/ToolArgs.h"
#include "tools/imagetool/HudImages.h"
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

// Coverage of a pixel by a shape whose signed distance (negative inside) at the pixel centre is d.
double Coverage(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

void PutPixel(RasterImage& image, int x, int y, Rgb c, double alpha)
{
    uint8_t* p = image.At(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
}

Rgb Mix(Rgb a, Rgb b, double t)
{
    auto mix = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return Rgb{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// Distance from p to the segment a-b.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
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

// Signed distance to a w x h rectangle with rounded corners of radius r (negative inside).
double RoundedRectDistance(double px, double py, double w, double h, double r)
{
    const double qx = std::abs(px - w / 2) - (w / 2 - r);
    const double qy = std::abs(py - h / 2) - (h / 2 - r);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

// The confirm pop-up's panel: 512 x 384, opaque, a dark rim, a light inner line and a warm face.
RasterImage DrawPopupBackground()
{
    RasterImage image(512, 384, 4);
    const Rgb rim{62, 44, 28}, line{236, 214, 160}, face{250, 240, 214}, shade{232, 214, 176};
    for (int y = 0; y < 384; ++y)
    {
        for (int x = 0; x < 512; ++x)
        {
            const double edge = std::min(std::min(x + 0.5, 512 - x - 0.5), std::min(y + 0.5, 384 - y - 0.5));
            Rgb color = Mix(face, shade, (y + 0.5) / 384.0);
            if (edge < 12.0)
                color = rim;
            else if (edge < 16.0)
                color = line;
            PutPixel(image, x, y, color, 1.0);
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

// The pop-up's button: a 200 x 66 rounded plate, lighter at the top, with a darker rim.
RasterImage DrawPopupButton()
{
    RasterImage image(200, 66, 4);
    const Rgb rim{30, 52, 92}, top{104, 150, 214}, bottom{58, 98, 166};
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
    RasterImage image;
    if (args.Ok() && positionals.size() == 3 && mode == "box" &&
        (positionals[1] == "white" || positionals[1] == "upwhite" || positionals[1] == "dark"))
        image = DrawBorderImage(positionals[1]);
    else if (args.Ok() && positionals.size() == 2 && mode == "itembox")
        image = DrawItemBoxSheet();
    else if (args.Ok() && positionals.size() == 2 && mode == "checkbox")
        image = DrawCheckbox();
    else if (args.Ok() && positionals.size() == 2 && mode == "scrollcaps")
        image = DrawScrollBarCaps();
    else if (args.Ok() && positionals.size() == 2 && mode == "sliderknob")
        image = DrawSliderKnob();
    else if (args.Ok() && positionals.size() == 2 && mode == "genericmenu")
        image = DrawGenericMenu();
    else if (args.Ok() && positionals.size() == 2 && mode == "network")
        image = DrawNetworkIcon();
    else if (args.Ok() && (positionals.size() == 3 || positionals.size() == 4) && mode == "title")
        image = DrawTitlePlaque(positionals[1], positionals.size() == 4 ? positionals[2] : std::string());
    else if (args.Ok() && positionals.size() == 2 && mode == "popupbg")
        image = DrawPopupBackground();
    else if (args.Ok() && positionals.size() == 2 && mode == "popupbutton")
        image = DrawPopupButton();
    else if (args.Ok() && positionals.size() == 2 && mode == "aboutgame")
        image = DrawAboutGame();
    else if (args.Ok() && positionals.size() == 2 && mode == "aboutframework")
        image = DrawAboutFramework();
    else if (args.Ok() && positionals.size() == 3 && mode == "hud")
        image = DrawHudImage(positionals[1]);
    if (!image.IsValid())
    {
        std::fprintf(stderr,
                     "usage: imagetool itembox|checkbox|scrollcaps|sliderknob|genericmenu|network|popupbg|popupbutton|"
                     "aboutgame|aboutframework output.png\n"
                     "       imagetool box white|upwhite|dark output.png\n"
                     "       imagetool hud <kind> output.png\n"
                     "       imagetool title font [metrics] output.png\n"
                     "       imagetool worldsheet <kind> [tint rrggbb] output.png\n");
        return 2;
    }
    std::string error;
    if (!SavePngFile(positionals.back(), image, &error))
    {
        std::fprintf(stderr, "imagetool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
