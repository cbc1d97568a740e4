#pragma once

// The interface's simple images: item boxes, border images, check box, scroll caps, slider knob, the connect
// overlay's backdrop and the network warning icon.

#include <string>

#include "tools/common/RasterImage.h"

// Six 40 x 40 item boxes with differently coloured frames, 3 x 2 on a 120 x 80 sheet.
RasterImage DrawItemBoxSheet();
// A 30 x 30 border image in the style "white", "upwhite" or "dark".
RasterImage DrawBorderImage(const std::string& style);
RasterImage DrawCheckbox();
RasterImage DrawScrollBarCaps();
RasterImage DrawSliderKnob();
RasterImage DrawGenericMenu();
RasterImage DrawNetworkIcon();
