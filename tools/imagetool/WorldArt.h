#pragma once

#include <string>

#include "tools/common/RasterImage.h"

// The world's sheets.
// Kinds: "fallback", "crack", "lockoutline", "pickupbox", "seed", "treetrunks", "treegreens" (shipped);
// "autotile", "strip", "page", "gems" (item sheets the server serves). The tint colours the item sheets.
// False for an unknown kind.
bool DrawWorldSheet(const std::string& kind, unsigned tint, RasterImage* out);
