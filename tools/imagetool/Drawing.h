#pragma once

// Small anti-aliased drawing helpers shared by the image generators.

#include <cstdint>

#include "tools/common/RasterImage.h"

struct Rgb
{
    uint8_t r, g, b;
};

// Coverage of a pixel by a shape whose signed distance (negative inside) at the pixel centre is d.
double Coverage(double d);
// Writes colour c with the given alpha (0..1) at (x, y).
void PutPixel(RasterImage& image, int x, int y, Rgb c, double alpha);
// Blends colour c over what is there with the given coverage (0..1), keeping the image straight-alpha; points
// outside the image are ignored.
void Blend(RasterImage& image, int x, int y, Rgb c, double coverage);
// a blended towards b by t (0..1).
Rgb Mix(Rgb a, Rgb b, double t);
// Distance from p to the segment a-b.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by);
// Signed distance to a w x h rectangle with rounded corners of radius r (negative inside).
double RoundedRectDistance(double px, double py, double w, double h, double r);
// Depth of a pixel centre below the outer edge of a size x size square with rounded corners (negative outside).
double RoundedDepth(double px, double py, double size, double radius);
