/*
 * Draws the hollow marker that frames the chosen skin swatch. For each pixel it measures the
 * signed distance to a rounded rectangle the size of the image and keeps only the band between
 * that outer edge and a hole inset by the frame width. Pixels near either edge of the band get the
 * dark rim colour and the rest are white.
 */
#include "tools/imagetool/DialogArt.h"

#include <algorithm>
#include <cmath>

#include "tools/imagetool/Drawing.h"

RasterImage DrawSkinSelectedMarker()
{
    const int w = 108;
    const int h = 76;
    const double radius = 10.0;
    const double frame = 5.0;
    const double rim = 1.5;
    RasterImage image(w, h, 4);
    for (int y = 0; y < h; y++)
    {
        for (int x = 0; x < w; x++)
        {
            const double d = RoundedRectDistance(x + 0.5, y + 0.5, w, h, radius);
            // Inside the outer edge and outside the hole: the band of the frame, dark at both its edges.
            const double outer = Coverage(d);
            // Coverage(-(d + frame)) is 1 once d is above -frame + 0.5, so it is full outside the
            // hole and fades across the hole's edge; multiplied with the outer coverage it leaves
            // only the soft-edged band.
            const double inner = Coverage(-(d + frame));
            const double alpha = outer * inner;
            // Pixels outside the band, including the whole hole, are never written and keep
            // whatever the new image holds.
            if (alpha <= 0.0)
                continue;
            // fromEdge is the depth to the nearer edge of the band. For example, d = -1 gives
            // min(1, 4) = 1, which is under the rim and so dark, while d = -2.5 gives 2.5, which
            // is white.
            const double fromEdge = std::min(-d, d + frame);
            const Rgb white{255, 255, 255};
            const Rgb dark{40, 32, 24};
            PutPixel(image, x, y, fromEdge < rim ? dark : white, alpha);
        }
    }
    return image;
}
