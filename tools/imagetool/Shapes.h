#pragma once

// Anti-aliased shapes for the item and avatar art, drawn over what is there (straight alpha).

#include <functional>

#include "tools/imagetool/Drawing.h"

// An opaque rectangle of whole pixels.
void FillBox(RasterImage& image, int x0, int y0, int w, int h, Rgb c);
// A shape given by its signed distance (negative inside) over a box of pixels.
void Shape(RasterImage& image, int x0, int y0, int x1, int y1, Rgb c, const std::function<double(double, double)>& d);
// A rounded rectangle with a rim of another colour (rim width 0: none).
void RoundBox(RasterImage& image, double x, double y, double w, double h, double r, Rgb fill, Rgb rim, double rimWidth);
// A line with round ends.
void Capsule(RasterImage& image, double ax, double ay, double bx, double by, double radius, Rgb c);
void Disc(RasterImage& image, double cx, double cy, double radius, Rgb c);
// A filled triangle.
void Triangle(RasterImage& image, double ax, double ay, double bx, double by, double cx, double cy, Rgb c);
