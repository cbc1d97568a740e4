#pragma once

#include <string>

#include "tools/common/RasterImage.h"

// The avatar's sheets, all of 32-pixel frames unless said otherwise. The skin parts ("head": the body, 4 x 1
// frames plain, with shirt, with pants, with both; "arm": 8 x 14; "puncharm": 16 x 48; "extraleg": two
// 8 x 2 leg strips) are white with light grey rims so the skin colour tints them. The 8 x 8 sheets "hair",
// "shirt", "pants", "faceitem", "handitem" and "feet" (two rows per item: back foot, front foot; frame 0 the
// bare feet) draw the local server's clothing at its frames; "face" holds the mouths 0 to 5 and 8 and the
// emoticon faces 8 to 12. "overlay" is the 4 x 1 tile grid overlay (reach, place, use, background), white
// around a clear centre. False for an unknown kind.
bool DrawAvatarImage(const std::string& kind, RasterImage* out);

// A country flag (48 x 32, simple bands) for the codes the game ships: "us", "de", "fr". False for others.
bool DrawFlagImage(const std::string& code, RasterImage* out);

// Puts the local server's clothing icons on a 256 x 256 item sheet, each at its own frame, over a cleared
// frame; what was drawn there before is replaced.
void DrawClothingIcons(RasterImage& sheet);
