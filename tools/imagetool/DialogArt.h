#pragma once

// The server dialogs' and the options menu's images.

#include "tools/common/RasterImage.h"

// The marker over the chosen skin swatch: 108 x 76, a white rounded frame with a dark rim, hollow inside, sized to
// frame a 102 x 72 swatch (a 1024 x 768 window's).
RasterImage DrawSkinSelectedMarker();
