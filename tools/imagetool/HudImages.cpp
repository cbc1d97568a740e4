/*
 * Draws the HUD buttons and touch-control icons as stacks of filled shapes. Each shape is a
 * distance function that FillShape evaluates at every pixel centre and blends in with its colour's
 * alpha. Later fills are composited over earlier ones, so the order of calls builds the picture: a
 * rim shape first, then a smaller plate over it, then the light symbols, and sometimes dark fills
 * that cut grooves or outlines into them. DrawHudImage picks the picture by name.
 */
#include "tools/imagetool/HudImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/imagetool/Drawing.h"

namespace
{
// The alpha is multiplied into each shape's coverage, so a translucent colour stays translucent
// even at full coverage.
struct Rgba
{
    uint8_t r, g, b, a;
};

// Source-over blend of one pixel of a colour with its own alpha.
void Blend(RasterImage& image, int x, int y, Rgba c, double coverage = 1.0)
{
    ::Blend(image, x, y, Rgb{c.r, c.g, c.b}, c.a / 255.0 * std::min(coverage, 1.0));
}

// Antialiased by distance: inside(x, y) gives the signed distance to the shape's edge (negative inside).
template <typename Distance> void FillShape(RasterImage& image, Rgba c, Distance distance)
{
    // The whole image is scanned for every shape, and the coverage passed on is 0.5 minus the
    // distance. Coverage of zero or less is skipped by the base Blend.
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            Blend(image, x, y, c, 0.5 - distance(x + 0.5, y + 0.5));
}

double RoundRectDistance(double px, double py, double x0, double y0, double x1, double y1, double r)
{
    // The point is clamped into the rectangle inset by r. Anywhere inside that inset area the
    // result is -r rather than the true depth, which still gives full coverage for any r above
    // 0.5.
    const double cx = std::max(x0 + r, std::min(px, x1 - r));
    const double cy = std::max(y0 + r, std::min(py, y1 - r));
    return std::hypot(px - cx, py - cy) - r;
}

double DiscDistance(double px, double py, double cx, double cy, double r) { return std::hypot(px - cx, py - cy) - r; }

// Inside a convex polygon given clockwise or anticlockwise: the largest edge distance (negative inside).
double PolygonDistance(double px, double py, const double (*pts)[2], int n)
{
    // The shoelace sum's sign gives the winding, so edge distances point outwards whichever way
    // the corners are listed.
    double area = 0;
    for (int i = 0; i < n; i++)
        area += pts[i][0] * pts[(i + 1) % n][1] - pts[(i + 1) % n][0] * pts[i][1];
    const double sign = area > 0 ? 1 : -1;
    // The result is the largest signed distance over all edges. For a convex polygon this is
    // negative only when the point is inside every edge.
    double worst = -1e9;
    for (int i = 0; i < n; i++)
    {
        const double ax = pts[i][0], ay = pts[i][1];
        const double bx = pts[(i + 1) % n][0], by = pts[(i + 1) % n][1];
        const double len = std::hypot(bx - ax, by - ay);
        // The cross product divided by the edge length is the perpendicular distance from that
        // edge's line.
        const double d = -sign * ((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / len;
        worst = std::max(worst, d);
    }
    return worst;
}

// The plate's alpha of 0xE6 leaves it slightly see-through, while the rim and symbols are opaque.
const Rgba kPlate = {0x27, 0x7D, 0x9F, 0xE6};
const Rgba kRim = {0x87, 0xB8, 0xCC, 0xFF};  // the HUD border colour
const Rgba kLight = {0xF4, 0xF4, 0xEC, 0xFF};
const Rgba kDisc = {0x10, 0x14, 0x1C, 0xA0};

RasterImage MenuButton()
{
    RasterImage image(128, 64, 4);
    // The plate is inset 4 pixels inside the rim shape, so drawing it second leaves a 4-pixel ring
    // of rim colour.
    FillShape(image, kRim, [](double x, double y) { return RoundRectDistance(x, y, 2, 2, 126, 62, 14); });
    FillShape(image, kPlate, [](double x, double y) { return RoundRectDistance(x, y, 6, 6, 122, 58, 11); });
    for (int i = 0; i < 3; i++)
    {
        // There are three bars, 7 pixels high, with tops at y = 16, 29 and 42.
        const double y0 = 16 + i * 13;
        FillShape(image, kLight, [y0](double x, double y) { return RoundRectDistance(x, y, 34, y0, 94, y0 + 7, 3.5); });
    }
    return image;
}

RasterImage ChatButton()
{
    RasterImage image(128, 128, 4);
    // The tail triangle reaches below the balloon. It is filled in the rim colour, and the plate
    // drawn next covers only the body, so the tail stays rim-coloured.
    const double tail[3][2] = {{36, 86}, {60, 92}, {26, 116}};
    FillShape(image, kRim, [](double x, double y) { return RoundRectDistance(x, y, 8, 16, 120, 98, 26); });
    FillShape(image, kRim, [&tail](double x, double y) { return PolygonDistance(x, y, tail, 3); });
    FillShape(image, kPlate, [](double x, double y) { return RoundRectDistance(x, y, 13, 21, 115, 93, 22); });
    for (int i = 0; i < 3; i++)
    {
        // The dots are discs of radius 7 centred at x = 40, 64 and 88 on y = 57.
        const double cx = 40 + i * 24;
        FillShape(image, kLight, [cx](double x, double y) { return DiscDistance(x, y, cx, 57, 7); });
    }
    return image;
}

RasterImage Handle()
{
    RasterImage image(64, 16, 4);
    FillShape(image, kRim, [](double x, double y) { return RoundRectDistance(x, y, 1, 1, 63, 15, 6); });
    FillShape(image, kPlate, [](double x, double y) { return RoundRectDistance(x, y, 3, 3, 61, 13, 4); });
    for (int i = 0; i < 5; i++)
    {
        // There are five ridges, 2 pixels wide and 5 pixels apart, spanning x = 20 to 42.
        const double x0 = 20 + i * 5;
        FillShape(image, kLight, [x0](double x, double y) { return RoundRectDistance(x, y, x0, 5, x0 + 2, 11, 1); });
    }
    return image;
}

RasterImage GemIcon()
{
    RasterImage image(32, 32, 4);
    // The last point repeats the first, but the fill passes n = 5, so it is never read; the modulo
    // in PolygonDistance closes the outline.
    const double outline[6][2] = {{16, 2}, {29, 11}, {24, 29}, {8, 29}, {3, 11}, {16, 2}};
    FillShape(image, {0x1A, 0x6E, 0x3C, 0xFF}, [&outline](double x, double y) { return PolygonDistance(x, y, outline, 5); });
    const double top[4][2] = {{16, 5}, {26, 12}, {16, 16}, {6, 12}};
    FillShape(image, {0x6B, 0xE8, 0x9A, 0xFF}, [&top](double x, double y) { return PolygonDistance(x, y, top, 4); });
    const double left[3][2] = {{7, 14}, {15, 18}, {10, 27}};
    FillShape(image, {0x2F, 0xB0, 0x62, 0xFF}, [&left](double x, double y) { return PolygonDistance(x, y, left, 3); });
    const double right[3][2] = {{25, 14}, {22, 27}, {17, 18}};
    FillShape(image, {0x23, 0x8F, 0x4F, 0xFF}, [&right](double x, double y) { return PolygonDistance(x, y, right, 3); });
    // A small translucent white disc on the top facet serves as the highlight.
    FillShape(image, {0xFF, 0xFF, 0xFF, 0xD0}, [](double x, double y) { return DiscDistance(x, y, 12, 9, 1.6); });
    return image;
}

// A dark translucent disc (or a pill on a wide image) with a light rim.
RasterImage ControlBase(int w, int h)
{
    RasterImage image(w, h, 4);
    // The inner fill's corner radius, r - 2 = h / 2 - 5, equals half its height, so the inner
    // shape is a full pill. It is a disc when w equals h; for 128 x 128 the outer radius is 62 and
    // the inner one 59.
    const double r = h / 2.0 - 3;
    FillShape(image, {0xE0, 0xE0, 0xE0, 0xC0},
              [w, h](double x, double y) { return RoundRectDistance(x, y, 2, 2, w - 2, h - 2, h / 2.0 - 2); });
    FillShape(image, kDisc, [w, h, r](double x, double y) { return RoundRectDistance(x, y, 5, 5, w - 5, h - 5, r - 2); });
    return image;
}

RasterImage Arrow(bool left)
{
    RasterImage image = ControlBase(128, 128);
    // For the right arrow, x is mirrored as 128 - x, giving {44, 30}, {44, 98} and {92, 64}.
    double pts[3][2] = {{84, 30}, {84, 98}, {36, 64}};
    if (!left)
        for (auto& p : pts)
            p[0] = 128 - p[0];
    FillShape(image, kLight, [&pts](double x, double y) { return PolygonDistance(x, y, pts, 3); });
    return image;
}

RasterImage Jump(int w, int h)
{
    RasterImage image = ControlBase(w, h);
    const double cx = w / 2.0;
    // s scales the design laid out for a height of 128. For "jumpwide" (256 x 64), s = 0.5 and the
    // symbol is centred at x = 128.
    const double s = h / 128.0;
    const double head[3][2] = {{cx, 22 * s}, {cx + 34 * s, 62 * s}, {cx - 34 * s, 62 * s}};
    FillShape(image, kLight, [&head](double x, double y) { return PolygonDistance(x, y, head, 3); });
    FillShape(image, kLight,
              [cx, s](double x, double y) { return RoundRectDistance(x, y, cx - 11 * s, 58 * s, cx + 11 * s, 104 * s, 3 * s); });
    return image;
}

// A fist seen from the front: four fingers curled over the palm, the thumb across them, the wrist below.
RasterImage Punch()
{
    RasterImage image = ControlBase(128, 128);
    // The wrist is drawn first, then the palm, and then the fingers over both.
    FillShape(image, kLight, [](double x, double y) { return RoundRectDistance(x, y, 50, 84, 82, 104, 4); });
    FillShape(image, kLight, [](double x, double y) { return RoundRectDistance(x, y, 34, 46, 94, 92, 14); });
    for (int i = 0; i < 4; i++)
    {
        const double x0 = 34 + i * 15;
        FillShape(image, kLight, [x0](double x, double y) { return RoundRectDistance(x, y, x0, 32, x0 + 15, 62, 7); });
        // Dark grooves 2 pixels wide separate neighbouring fingers; the first finger has no left
        // neighbour and gets none.
        if (i > 0)
            FillShape(image, kDisc,
                      [x0](double x, double y) { return RoundRectDistance(x, y, x0 - 1, 38, x0 + 1, 58, 1); });
    }
    // The thumb, outlined so that it shows over the fingers.
    FillShape(image, kDisc, [](double x, double y) { return RoundRectDistance(x, y, 34, 60, 80, 78, 9); });
    // The light thumb is 2 pixels smaller on each side than the dark fill under it, which leaves a
    // 2-pixel dark outline.
    FillShape(image, kLight, [](double x, double y) { return RoundRectDistance(x, y, 36, 62, 78, 76, 7); });
    return image;
}
}  // namespace

RasterImage DrawHudImage(const std::string& kind)
{
    if (kind == "menubutton")
        return MenuButton();
    if (kind == "chatbutton")
        return ChatButton();
    if (kind == "handle")
        return Handle();
    if (kind == "gemicon")
        return GemIcon();
    if (kind == "leftarrow")
        return Arrow(true);
    if (kind == "rightarrow")
        return Arrow(false);
    if (kind == "jumpicon")
        return Jump(128, 128);
    if (kind == "jumpwide")
        return Jump(256, 64);
    if (kind == "punchicon")
        return Punch();
    // An unknown kind returns a default RasterImage, which main detects with IsValid and reports
    // as a usage error.
    return RasterImage();
}
