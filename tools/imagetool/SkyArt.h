#pragma once

#include <string>

#include "tools/common/RasterImage.h"

// The sky behind the world and the title screen, and the world's particle sprites.
// Kinds: "sun" (161 x 161, a yellow disc with a soft rim), "hills1", "hills2", "hills3" (512 x 192, seamless
// left to right, near to far from deep to pale green, clear above the ridge), "cloud" (197 x 100) and
// "particles" (16 x 1 frames of 32: 0 to 8 a dust puff growing and fading, 10 a spark, 11 and 12 a spirit).
// False for an unknown kind.
bool DrawSkyImage(const std::string& kind, RasterImage* out);
