/*
 * The GL fixture behind the GUI drawing tests. SetUp opens a window with a GL context before the
 * app fixture starts, sets up the 2D projection and loads two generated fonts. TearDown closes the
 * context only after the app fixture has torn down. ReadPixel and SaveScreen read the back buffer
 * after glFinish and turn GL's bottom-up rows into top-down screen rows. WriteImage and
 * MakeGuiTestFont build texture and font files in memory for the tests to load.
 */
#include "tests/gui/GuiGLTest.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cstdio>
#include <fstream>

#include "tools/common/ImageFile.h"
#include "tools/common/QVFontWriter.h"
#include "tools/common/QVTexWriter.h"
#include "tools/common/RasterImage.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// A failed encode is reported as a test failure carrying the builder's message, and the function
// returns whatever the builder left in out.
std::vector<uint8_t> QVTexOf(const RasterImage& image)
{
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(BuildQVTex(image, false, &out, &error)) << error;
    return out;
}
}  // namespace

void GuiGLTest::SetUp()
{
    std::string error;
    // If the window cannot be opened, ASSERT_TRUE returns from SetUp at once, so nothing after it
    // runs without a GL context.
    ASSERT_TRUE(m_gl.Open("gui test", kWidth, kHeight, &error)) << error;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GuiAppTest::SetUp();
    ResetOrtho2DState();
    SetScreenSizeAndOrientation(kWidth, kHeight, 3);
    EnterOrtho2D();
    ClearScreen();
    const std::vector<uint8_t> font = MakeGuiTestFont();
    // Font slot 0 gets the default test font, and slot 1 a wider one with 16-pixel advances and
    // 30-pixel lines.
    ASSERT_TRUE(App()->GetFont(0)->LoadFromMemory(font.data(), int32_t(font.size())));
    const std::vector<uint8_t> wide = MakeGuiTestFont(16, 30);
    ASSERT_TRUE(App()->GetFont(1)->LoadFromMemory(wide.data(), int32_t(wide.size())));
}

void GuiGLTest::TearDown()
{
    // Cached textures go while the GL context still exists.
    GuiAppTest::TearDown();
    ResetOrtho2DState();
    m_gl.Close();
}

void GuiGLTest::ClearScreen()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GuiGLTest::Render()
{
    App()->RenderFrame();
    GetSharedBatcher().Flush();
}

uint32_t GuiGLTest::ReadPixel(int x, int y)
{
    uint8_t p[4] = {};
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom, so screen row y is GL row kHeight - 1 - y. The bytes are
    // packed as 0xRRGGBBAA with alpha forced to 0xFF.
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | 0xFF;
}

bool GuiGLTest::SaveScreen(const std::string& fileName)
{
    RasterImage image(kWidth, kHeight, 4);
    std::vector<uint8_t> rows(size_t(kWidth) * kHeight * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    for (int y = 0; y < kHeight; y++)
        std::copy_n(rows.data() + size_t(kHeight - 1 - y) * kWidth * 4, kWidth * 4, image.At(0, y));
    std::string error;
    return SavePngFile(fileName, image, &error);
}

std::string GuiGLTest::WriteImage(const std::string& name, int w, int h, uint32_t (*pixel)(int x, int y))
{
    RasterImage image(w, h, 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
        {
            // The callback returns 0xRRGGBBAA, which is split into R, G, B and A bytes in that
            // order.
            const uint32_t c = pixel(x, y);
            uint8_t* p = image.At(x, y);
            p[0] = uint8_t(c >> 24);
            p[1] = uint8_t(c >> 16);
            p[2] = uint8_t(c >> 8);
            p[3] = uint8_t(c);
        }
    const std::vector<uint8_t> bytes = QVTexOf(image);
    // The path is the app's directory followed by the name; it is returned so tests can load the
    // file.
    const std::string path = m_app->GetDirectory() + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

std::vector<uint8_t> MakeGuiTestFont(int advance, int lineHeight)
{
    QVFontData font;
    font.lineHeight = int16_t(lineHeight);
    font.firstChar = 32;
    font.endChar = 123;
    font.blankAdvance = int16_t(advance);
    // Characters 32 to 122 each get a glyph. The space is empty, and every other character is a 10
    // x 14 box placed 3 pixels down; all share the same advance.
    for (int c = font.firstChar; c < font.endChar; c++)
    {
        QVFontGlyph g;
        g.width = c == ' ' ? 0 : 10;
        g.height = c == ' ' ? 0 : 14;
        g.yOffset = 3;
        g.advance = int16_t(advance);
        font.glyphs.push_back(g);
    }
    // Each colour entry pairs a colour word with one character.
    font.colors.push_back(QVFontColor{FontColorWord(250, 240, 230), 'o'});
    font.colors.push_back(QVFontColor{FontColorWord(255, 0, 0), '4'});
    font.colors.push_back(QVFontColor{FontColorWord(0, 0, 255), 'w'});
    // The 16 x 16 glyph image is opaque white throughout, so any glyph drawn from it is a solid
    // block.
    RasterImage glyphs(16, 16, 4);
    std::fill(glyphs.pixels.begin(), glyphs.pixels.end(), uint8_t(255));
    font.glyphImage = QVTexOf(glyphs);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(BuildQVFont(font, &out, &error)) << error;
    return out;
}


// Mesa's software rasteriser allocates from code it compiles at run time, which leak reports cannot
// attribute; this GL-heavy test program runs without leak detection.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
