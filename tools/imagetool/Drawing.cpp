/*
 * Supplies the shared anti-aliasing helpers. The distance functions give a signed distance at a
 * pixel centre, Coverage turns that distance into a 0..1 fraction over a one-pixel ramp, and
 * PutPixel or Blend writes the result. PutPixel overwrites the pixel outright, while Blend
 * composites over what is already there and keeps straight alpha.
 */
#include "tools/imagetool/Drawing.h"

#include <algorithm>
#include <cmath>

// For example, d = -0.5 gives 1, d = 0 (centre on the edge) gives 0.5 and d = 0.5 gives 0.
double Coverage(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

void PutPixel(RasterImage& image, int x, int y, Rgb c, double alpha)
{
    // Unlike Blend, this does no bounds check, so x and y must already lie inside the image.
    uint8_t* p = image.At(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
}

void Blend(RasterImage& image, int x, int y, Rgb c, double coverage)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height || coverage <= 0)
        return;
    coverage = std::min(coverage, 1.0);
    uint8_t* p = image.At(x, y);
    const double a0 = p[3] / 255.0;
    // Source-over alpha: with coverage 0.5, an opaque pixel (a0 = 1) stays at a = 1, while an
    // empty one (a0 = 0) becomes a = 0.5.
    const double a = coverage + a0 * (1 - coverage);
    if (a <= 0)
        return;
    // The weighted sum is divided by the new alpha to undo the premultiplication. Over an empty
    // pixel the result is exactly c.
    auto mix = [&](int src, uint8_t dst) { return uint8_t(std::lround((src * coverage + dst * a0 * (1 - coverage)) / a)); };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = uint8_t(std::lround(a * 255));
}

Rgb Mix(Rgb a, Rgb b, double t)
{
    auto mix = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return Rgb{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    // t projects p onto the line through a and b, clamped so that points beyond either end measure
    // to that endpoint.
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

double RoundedRectDistance(double px, double py, double w, double h, double r)
{
    // Folding into one quadrant makes q the offset from a rectangle shrunk by r on each side, so
    // the corners become circles of radius r.
    const double qx = std::abs(px - w / 2) - (w / 2 - r);
    const double qy = std::abs(py - h / 2) - (h / 2 - r);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

double RoundedDepth(double px, double py, double size, double radius)
{
    const double cx = std::clamp(px, radius, size - radius);
    const double cy = std::clamp(py, radius, size - radius);
    // Between the corner zones, the depth is the distance to the nearest straight edge. In a
    // corner zone, it is the radius minus the distance from that corner circle's centre.
    if ((px > radius && px < size - radius) || (py > radius && py < size - radius))
        return std::min(std::min(px, size - px), std::min(py, size - py));
    return radius - std::hypot(px - cx, py - cy);
}
