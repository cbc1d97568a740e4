#pragma once

// The menus' images: the confirm pop-up's panel and button, the about screen's pictures and the title plaque.

#include <string>

#include "tools/common/RasterImage.h"

RasterImage DrawPopupBackground();
RasterImage DrawPopupButton();
RasterImage DrawAboutGame();
RasterImage DrawAboutFramework();
// The title word rendered with FreeType from the given font; an invalid image when the font cannot be used.
RasterImage DrawTitlePlaque(const std::string& fontPath, const std::string& metricsPath);
