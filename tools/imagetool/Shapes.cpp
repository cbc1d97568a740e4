/*
 * Draws anti-aliased shapes by scanning a box of pixels and blending one colour into each pixel.
 * The blend weight comes from Coverage, applied to a signed distance sampled at the pixel's
 * centre. Shape is the core of this: RoundBox, Capsule, Disc and Triangle each call it with their
 * own distance lambda and a box padded by one pixel. FillBox skips the distance step and blends at
 * full weight.
 */
#include "tools/imagetool/Shapes.h"

#include <algorithm>
#include <cmath>

void FillBox(RasterImage& image, int x0, int y0, int w, int h, Rgb c)
{
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
            Blend(image, x, y, c, 1.0);
}

void Shape(RasterImage& image, int x0, int y0, int x1, int y1, Rgb c, const std::function<double(double, double)>& d)
{
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            Blend(image, x, y, c, Coverage(d(x + 0.5, y + 0.5)));
}

void RoundBox(RasterImage& image, double x, double y, double w, double h, double r, Rgb fill, Rgb rim, double rimWidth)
{
    // The box reaches one pixel past the shape on each side, so the soft fringe just outside the
    // edge is still painted.
    const int x0 = int(x) - 1, y0 = int(y) - 1, x1 = int(x + w) + 1, y1 = int(y + h) + 1;
    // The rim is painted as the whole outer shape, and the fill then covers all of it except a
    // band rimWidth wide. With rimWidth 0, only the fill is drawn, at full size.
    if (rimWidth > 0)
        Shape(image, x0, y0, x1, y1, rim,
              [&](double px, double py) { return RoundedRectDistance(px - x, py - y, w, h, r); });
    Shape(image, x0, y0, x1, y1, fill, [&](double px, double py) {
        // The inner corner radius shrinks by the rim width so the band stays even. It is clamped
        // at 0: for example, r 3 with a rim of 5 gives square inner corners.
        return RoundedRectDistance(px - x - rimWidth, py - y - rimWidth, w - 2 * rimWidth, h - 2 * rimWidth,
                                   std::max(0.0, r - rimWidth));
    });
}

void Capsule(RasterImage& image, double ax, double ay, double bx, double by, double radius, Rgb c)
{
    if (ax == bx && ay == by)
        by += 1e-3;  // a disc: the segment needs a length
    const int x0 = int(std::min(ax, bx) - radius) - 1, x1 = int(std::max(ax, bx) + radius) + 1;
    const int y0 = int(std::min(ay, by) - radius) - 1, y1 = int(std::max(ay, by) + radius) + 1;
    Shape(image, x0, y0, x1, y1, c,
          [&](double px, double py) { return SegmentDistance(px, py, ax, ay, bx, by) - radius; });
}

// A disc is a capsule of zero length, which Capsule stretches to 0.001 so the segment distance has
// a direction.
void Disc(RasterImage& image, double cx, double cy, double radius, Rgb c) { Capsule(image, cx, cy, cx, cy, radius, c); }

void Triangle(RasterImage& image, double ax, double ay, double bx, double by, double cx, double cy, Rgb c)
{
    // Signed distance to each edge, inside negative whichever way the corners wind.
    const double area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    // For clockwise corners the sign flips, so each edge's distance is negative on the triangle's
    // side. A flat triangle (area 0) takes sign +1.
    const double sign = area < 0 ? -1.0 : 1.0;
    auto edge = [&](double px, double py, double x0, double y0, double x1, double y1) {
        const double length = std::hypot(x1 - x0, y1 - y0);
        return -sign * ((x1 - x0) * (py - y0) - (y1 - y0) * (px - x0)) / length;
    };
    const int x0 = int(std::min({ax, bx, cx})) - 1, x1 = int(std::max({ax, bx, cx})) + 1;
    const int y0 = int(std::min({ay, by, cy})) - 1, y1 = int(std::max({ay, by, cy})) + 1;
    Shape(image, x0, y0, x1, y1, c, [&](double px, double py) {
        // The largest of the three edge distances is negative only for a point inside all three
        // edges.
        return std::max({edge(px, py, ax, ay, bx, by), edge(px, py, bx, by, cx, cy), edge(px, py, cx, cy, ax, ay)});
    });
}
