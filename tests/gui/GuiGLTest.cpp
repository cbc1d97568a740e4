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
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    m_window = SDL_CreateWindow("gui test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(m_window, nullptr) << SDL_GetError();
    m_context = SDL_GL_CreateContext(m_window);
    ASSERT_NE(m_context, nullptr) << SDL_GetError();
    SDL_GL_MakeCurrent(m_window, m_context);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GuiAppTest::SetUp();
    ResetOrtho2DState();
    SetScreenSizeAndOrientation(kWidth, kHeight, 3);
    EnterOrtho2D();
    ClearScreen();
    const std::vector<uint8_t> font = MakeGuiTestFont();
    ASSERT_TRUE(App()->GetFont(0)->LoadFromMemory(font.data(), int32_t(font.size())));
    const std::vector<uint8_t> wide = MakeGuiTestFont(16, 30);
    ASSERT_TRUE(App()->GetFont(1)->LoadFromMemory(wide.data(), int32_t(wide.size())));
}

void GuiGLTest::TearDown()
{
    // Cached textures go while the GL context still exists.
    GuiAppTest::TearDown();
    ResetOrtho2DState();
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_Quit();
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
            const uint32_t c = pixel(x, y);
            uint8_t* p = image.At(x, y);
            p[0] = uint8_t(c >> 24);
            p[1] = uint8_t(c >> 16);
            p[2] = uint8_t(c >> 8);
            p[3] = uint8_t(c);
        }
    const std::vector<uint8_t> bytes = QVTexOf(image);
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
    for (int c = font.firstChar; c < font.endChar; c++)
    {
        QVFontGlyph g;
        g.width = c == ' ' ? 0 : 10;
        g.height = c == ' ' ? 0 : 14;
        g.yOffset = 3;
        g.advance = int16_t(advance);
        font.glyphs.push_back(g);
    }
    font.colors.push_back(QVFontColor{FontColorWord(250, 240, 230), 'o'});
    font.colors.push_back(QVFontColor{FontColorWord(255, 0, 0), '4'});
    font.colors.push_back(QVFontColor{FontColorWord(0, 0, 255), 'w'});
    RasterImage glyphs(16, 16, 4);
    std::fill(glyphs.pixels.begin(), glyphs.pixels.end(), uint8_t(255));
    font.glyphImage = QVTexOf(glyphs);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(BuildQVFont(font, &out, &error)) << error;
    return out;
}

::testing::AssertionResult NearRgba(uint32_t actual, uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance)
        {
            char text[64];
            std::snprintf(text, sizeof(text), "%08X is not near %08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// Mesa's software rasteriser allocates from code it compiles at run time, which leak reports cannot
// attribute; this GL-heavy test program runs without leak detection.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
