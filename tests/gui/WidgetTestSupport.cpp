/*
 * Builds the fixtures the GUI tests share: font and texture files assembled in memory with the
 * tool writers, input lists in the shape the app passes to OnInput, and a GL fixture around a
 * fresh test app. MakeWidgetTestFont feeds LoadWidgetTestFont, which installs the bytes in one of
 * the app's font slots, so a test calls it after SetUp has created the app. SetUp and TearDown run
 * in mirrored order, destroying the app before the window closes and resetting screen and platform
 * state afterwards. ReadPixel reads the back buffer that the tests draw into.
 */
#include "tests/gui/WidgetTestSupport.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cstdio>

#include "tests/support/services/TestApp.h"
#include "tools/common/QVFontWriter.h"
#include "tools/common/QVTexWriter.h"
#include "tools/common/RasterImage.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/ScreenScaling.h"

std::vector<uint8_t> MakeWidgetTestFont(int16_t lineHeight, const std::string& blankChars)
{
    QVFontData font;
    font.lineHeight = lineHeight;
    font.firstChar = 32;
    font.endChar = 127;
    font.blankAdvance = 8;
    // endChar is exclusive, so the glyphs run from 32 to 126, 95 in all.
    for (int c = font.firstChar; c < font.endChar; c++)
    {
        QVFontGlyph g;
        g.width = 8;
        const bool blank = blankChars.find(static_cast<char>(c)) != std::string::npos;
        // A lineHeight of 20 gives glyphs 16 high, while 4 or less gives 1 so a drawn glyph keeps
        // some height. Blank characters get height 0, so they show nothing but still advance 8.
        g.height = static_cast<int16_t>(blank ? 0 : lineHeight > 4 ? lineHeight - 4 : 1);
        g.yOffset = 2;
        g.advance = 8;
        font.glyphs.push_back(g);
    }
    font.colors.push_back(QVFontColor{FontColorWord(255, 255, 255), '0'});
    font.colors.push_back(QVFontColor{FontColorWord(255, 0, 0), '4'});
    // The glyph image is 32 x 32 RGBA with every byte 255, so it is opaque white. EXPECT_TRUE is
    // non-fatal, so a failed build still returns whatever the output vector holds.
    RasterImage image(32, 32, 4);
    for (uint8_t& byte : image.pixels)
        byte = 255;
    std::string error;
    EXPECT_TRUE(BuildQVTex(image, false, &font.glyphImage, &error)) << error;
    std::vector<uint8_t> out;
    EXPECT_TRUE(BuildQVFont(font, &out, &error)) << error;
    return out;
}

std::vector<uint8_t> MakeSolidQVTex(int32_t width, int32_t height, uint32_t rgba)
{
    RasterImage image(width, height, 4);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
        {
            uint8_t* p = image.At(x, y);
            // The value splits high byte first: 0xFF000080 gives red 255, green 0, blue 0 and
            // alpha 128.
            p[0] = uint8_t(rgba >> 24);
            p[1] = uint8_t(rgba >> 16);
            p[2] = uint8_t(rgba >> 8);
            p[3] = uint8_t(rgba);
        }
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(BuildQVTex(image, false, &out, &error)) << error;
    return out;
}

void LoadWidgetTestFont(int32_t slot, int16_t lineHeight, const std::string& blankChars)
{
    const std::vector<uint8_t> data = MakeWidgetTestFont(lineHeight, blankChars);
    // ASSERT_TRUE in a void helper only returns from the helper. The calling test keeps running
    // unless it checks for a fatal failure.
    ASSERT_TRUE(BaseAppInstance()->GetFont(slot)->LoadFromMemory(data.data(), static_cast<int32_t>(data.size())));
}

VariantList TouchInput(uint32_t type, const Vector2& position, uint32_t finger)
{
    // The message type travels as a float in the first slot, followed by the position, the finger
    // and a trailing zero. CharInput and PasteInput keep the same four-slot shape with a zero
    // position.
    return VariantList(Variant(static_cast<float>(type)), Variant(position), Variant(finger), Variant(uint32_t(0)));
}

VariantList CharInput(uint32_t character)
{
    return VariantList(Variant(static_cast<float>(MessageType::CharTyped)), Variant(Vector2(0, 0)), Variant(character),
                       Variant(uint32_t(0)));
}

VariantList PasteInput(const std::string& text)
{
    return VariantList(Variant(static_cast<float>(MessageType::PasteText)), Variant(Vector2(0, 0)), Variant(text),
                       Variant(uint32_t(0)));
}

void WidgetGLTest::SetUp()
{
    // Leak checks stay paused from here until the end of TearDown. The directory override is set
    // before the window opens and again once the app exists.
    PauseLeakChecks(true);
    SetProgramDirectoryOverride(m_dir.Dir());
    std::string error;
    ASSERT_TRUE(m_gl.Open("gui test", kWidth, kHeight, &error)) << error;
    // The scissor test is turned off before the app is created, so clears and pixel reads cover
    // the whole window.
    glDisable(GL_SCISSOR_TEST);
    CreateTestApp();
    SetProgramDirectoryOverride(m_dir.Dir());
    ResetOrtho2DState();
    SetWindowPixelSize(kWidth, kHeight);
    SetScreenSizeAndOrientation(kWidth, kHeight, 1);
    EnterOrtho2D();
    ClearScreen();
}

void WidgetGLTest::TearDown()
{
    // The app goes first, while the GL context it drew with still exists. Screen, platform and
    // directory state are reset after the window closes, so the next test starts from defaults.
    DestroyTestApp();
    ResetOrtho2DState();
    m_gl.Close();
    ResetScreenState();
    ResetPlatformState();
    SetProgramDirectoryOverride("");
    PauseLeakChecks(false);
}

void WidgetGLTest::ClearScreen()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

uint32_t WidgetGLTest::ReadPixel(int x, int y)
{
    uint8_t p[4] = {};
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom, so screen y 0 reads GL row 767. glFinish makes pending
    // drawing land before the read, and alignment 1 keeps the single pixel tightly packed.
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // Red goes in the top byte (0xRRGGBBAA), which is not the framework's colour word layout built
    // by ColorWordOf.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

