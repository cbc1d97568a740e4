#pragma once

#include <string>

#include "tools/common/RasterImage.h"

// The in-world HUD's pictures: "menubutton" (128 x 64, a rounded plate with three bars), "chatbutton"
// (128 x 128, a speech balloon with three dots), "handle" (64 x 16, a ridged grip), "gemicon" (32 x 32, a
// faceted gem) and the touch controls "leftarrow", "rightarrow", "jumpicon", "punchicon" (128 x 128) and
// "jumpwide" (256 x 64): light symbols on a dark translucent disc. Invalid for another kind.
RasterImage DrawHudImage(const std::string& kind);
