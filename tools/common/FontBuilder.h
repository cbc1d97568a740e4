#pragma once

#include <string>
#include <vector>

#include "tools/common/QVFontWriter.h"

struct FontBuildOptions
{
    std::string fontPath;
    std::string metricsPath;  // optional: a metrics file FreeType attaches (e.g. the kerning of a Type 1 font)
    int pixelSize = 16;
    int firstChar = 32;
    int endChar = 127;  // exclusive
    int padding = 1;    // transparent pixels between glyphs, since sampling is linear
};

// Renders the font with FreeType into font data: a power-of-two RGBA glyph atlas (RGB 255, alpha coverage,
// image size = texture size) embedded as a .qvtex, one glyph record per code, the non-zero kerning pairs and
// the given colour table.
bool BuildFontData(const FontBuildOptions& options, const std::vector<QVFontColor>& colors, QVFontData* out,
                   std::string* error);
