#pragma once

#include <string>

#include "tools/common/RasterImage.h"

// The world's sheets. Every frame carries a 4 x 4 marker at its centre whose colour names the frame:
// red = column x 32 + 16, green = row x 32 + 16, blue = kFrameMarkerBlue; tests read it back from the screen.
constexpr int kFrameMarkerBlue = 0xA0;
constexpr int kFrameMarkerSize = 4;

// Kinds: "fallback", "crack", "lockoutline", "pickupbox", "seed", "treetrunks", "treegreens" (shipped);
// "autotile", "strip", "page", "gems" (item sheets the server serves). The tint colours the item sheets.
// False for an unknown kind.
bool DrawWorldSheet(const std::string& kind, unsigned tint, RasterImage* out);
