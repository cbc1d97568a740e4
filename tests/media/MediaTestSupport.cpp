/*
 * Implements the GLTest fixture and the builders the media tests share. SetUp opens a 128 x 128 GL
 * window, creates the test app and enters the 2D mode; TearDown undoes this in reverse, so each
 * test gets a fresh app and screen. MakeImage fills a RasterImage from a pixel function, MakeQVTex
 * turns it into a texture file with the tool writer, and MakeTestFont wraps such an image with
 * glyph, kerning and colour tables into a font file. Pixel reads flip y, so tests can use top-down
 * screen coordinates.
 */
#include "tests/media/MediaTestSupport.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cstdio>

#include "tools/common/QVTexWriter.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/ScreenScaling.h"
#include "tests/support/services/TestApp.h"

void GLTest::SetUp()
{
    // The directory override is set before the window opens and again once the app exists.
    SetProgramDirectoryOverride(m_dir.Dir());
    std::string error;
    ASSERT_TRUE(m_gl.Open("media test", kSize, kSize, &error)) << error;
    CreateTestApp();
    SetProgramDirectoryOverride(m_dir.Dir());
    ResetOrtho2DState();
    SetScreenSizeAndOrientation(kSize, kSize, 1);
    EnterOrtho2D();
    ClearScreen();
}

void GLTest::TearDown()
{
    // The app releases its cached textures while the GL context still exists.
    DestroyTestApp();
    ResetOrtho2DState();
    m_gl.Close();
    SetProgramDirectoryOverride("");
}

void GLTest::ClearScreen()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLTest::ReadPixelBytes(int x, int y, uint8_t rgba[4])
{
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows count from the bottom, so screen y 0 is GL row 127. glFinish lets queued drawing
    // land before the read.
    glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

uint32_t GLTest::ReadPixel(int x, int y)
{
    uint8_t p[4] = {};
    ReadPixelBytes(x, y, p);
    return Rgba(p[0], p[1], p[2], p[3]);
}

RasterImage MakeImage(int width, int height, int channels, uint32_t (*pixel)(int x, int y))
{
    RasterImage image(width, height, channels);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
        {
            const uint32_t c = pixel(x, y);
            uint8_t* p = image.At(x, y);
            // The value splits high byte first. A 3-channel image drops the alpha byte, so
            // 0x0AC80AFF gives just (10, 200, 10).
            p[0] = uint8_t(c >> 24);
            p[1] = uint8_t(c >> 16);
            p[2] = uint8_t(c >> 8);
            if (channels == 4)
                p[3] = uint8_t(c);
        }
    return image;
}

std::vector<uint8_t> MakeQVTex(const RasterImage& image, bool mipmaps)
{
    std::vector<uint8_t> out;
    std::string error;
    // The check is non-fatal: on failure the test is marked failed and the vector is still
    // returned as it stands.
    EXPECT_TRUE(BuildQVTex(image, mipmaps, &out, &error)) << error;
    return out;
}

#include "tools/common/QVFontWriter.h"

std::vector<uint8_t> MakeTestFont(const TestFontOptions& options)
{
    QVFontData font;
    font.lineHeight = 12;
    font.firstChar = options.spaceGlyph ? 32 : 33;
    // endChar is exclusive, so the default font has 90 glyphs (33 to 122), and a space glyph makes
    // it 91. '{' (123) and every code above it have no glyph.
    font.endChar = 123;
    font.blankAdvance = 4;
    for (int c = font.firstChar; c < font.endChar; c++)
    {
        QVFontGlyph g;
        g.width = 6;
        g.height = 8;
        g.yOffset = 2;
        if (c == 'i')
        {
            g.width = 2;
            g.advance = 3;
        }
        else if (c == 'W')
        {
            g.width = 10;
            g.height = 10;
            g.yOffset = 0;
        }
        else if (c == ' ')
        {
            g.width = 0;
            g.height = 0;
            g.advance = 5;
        }
        font.glyphs.push_back(g);
    }
    // Although stored as 0xFF, this pair reads back from GetKerning as -1.
    font.kerning.push_back(QVFontKerningPair{'a', 'b', 0xFF});
    font.kerning.push_back(QVFontKerningPair{'4', 'b', -3});
    if (options.manyKerningPairs)
    {
        for (int16_t c = 'A'; c <= 'Z'; c++)
            font.kerning.push_back(QVFontKerningPair{c, 'o', int16_t(1 + (c - 'A') % 4)});
        font.kerning.push_back(QVFontKerningPair{'A', 'o', 7});
        font.kerning.push_back(QVFontKerningPair{200, 'b', -5});
    }
    if (options.colors)
    {
        font.colors.push_back(QVFontColor{FontColorWord(250, 240, 230), 'o'});
        font.colors.push_back(QVFontColor{FontColorWord(255, 0, 0), '4'});
        font.colors.push_back(QVFontColor{FontColorWord(0, 0, 255), 'w'});
    }
    font.glyphImage = MakeQVTex(MakeImage(16, 16, 4, [](int, int) -> uint32_t { return 0xFFFFFFFF; }));
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(BuildQVFont(font, &out, &error)) << error;
    return out;
}


// Mesa's software rasteriser allocates from the code it compiles at run time, which leak reports cannot
// attribute to a library; this program's GL-heavy tests therefore run without leak detection.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
