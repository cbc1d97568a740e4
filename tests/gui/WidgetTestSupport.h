#pragma once

// Shared helpers of the GUI component tests: a small bitmap font for the app's font slots, input lists, and a
// hidden 1024 x 768 GL window for the tests that look at GL state and pixels.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/GLWindow.h"
#include "tests/support/TempDir.h"
#include "vantor/core/MathTypes.h"
#include "vantor/core/Variant.h"

class Entity;

// A font with codes 32 to 126, every glyph 8 wide and lineHeight - 4 high with advance 8 (the space too), and
// the colour codes "`0" (white, the default) and "`4" (red). The glyph image is opaque white. The characters of
// blankChars draw nothing, though they take their 8 pixels.
std::vector<uint8_t> MakeWidgetTestFont(int16_t lineHeight, const std::string& blankChars = std::string());
// Loads that font into the app's slot (0 to 2).
void LoadWidgetTestFont(int32_t slot, int16_t lineHeight, const std::string& blankChars = std::string());

// A whole .qvtex file of one colour (0xRRGGBBAA).
std::vector<uint8_t> MakeSolidQVTex(int32_t width, int32_t height, uint32_t rgba);
// The framework's colour word (alpha in bits 0-7, red 8-15, green 16-23, blue 24-31).
inline uint32_t ColorWordOf(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t(a) | (uint32_t(r) << 8) | (uint32_t(g) << 16) | (uint32_t(b) << 24);
}

// "OnInput" lists as the app builds them.
VariantList TouchInput(uint32_t type, const Vector2& position, uint32_t finger = 0);
VariantList CharInput(uint32_t character);
VariantList PasteInput(const std::string& text);

// A hidden window with a fixed-function GL context of 1024 x 768, the 2D mode entered, a fresh test app and
// the program directory pointed at a temporary directory.
class WidgetGLTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    void SetUp() override;
    void TearDown() override;

    void ClearScreen();
    // 0xRRGGBBAA of the pixel at screen (x, y), y downwards.
    uint32_t ReadPixel(int x, int y);

    TempDir m_dir;
    TestGLWindow m_gl;
};

