#pragma once

// The font fuzz targets load into the app: codes ' ' to '~', every glyph 10 x 14 advancing 10, line height 20,
// colour codes 'o' (250, 240, 230) and '4' red, drawn from a white glyph image.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/QVFontWriter.h"
#include "tools/common/QVTexWriter.h"
#include "tools/common/RasterImage.h"
#include "vantor/media/QVFont.h"

inline std::vector<uint8_t> MakeFuzzFont()
{
    QVFontData font;
    font.lineHeight = 20;
    font.firstChar = 32;
    font.endChar = 127;
    font.blankAdvance = 10;
    for (int c = font.firstChar; c < font.endChar; c++)
    {
        QVFontGlyph g;
        g.width = 10;
        g.height = 14;
        g.yOffset = 3;
        g.advance = 10;
        font.glyphs.push_back(g);
    }
    font.colors.push_back(QVFontColor{FontColorWord(250, 240, 230), 'o'});
    font.colors.push_back(QVFontColor{FontColorWord(255, 0, 0), '4'});
    RasterImage glyphs(16, 16, 4);
    glyphs.pixels.assign(glyphs.pixels.size(), 255);
    std::string error;
    BuildQVTex(glyphs, false, &font.glyphImage, &error);
    std::vector<uint8_t> out;
    BuildQVFont(font, &out, &error);
    return out;
}
