#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/GLWindow.h"
#include "tools/common/RasterImage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"


// A hidden window with a fixed-function GL context, the 2D mode entered over a 128 x 128 screen, and the
// program directory pointed at a temporary directory.
class GLTest : public ::testing::Test
{
protected:
    static constexpr int kSize = 128;

    void SetUp() override;
    void TearDown() override;

    // Clears the colour buffer to opaque black.
    void ClearScreen();
    // RGBA of the pixel at screen (x, y), y downwards, after drawing.
    uint32_t ReadPixel(int x, int y);
    void ReadPixelBytes(int x, int y, uint8_t rgba[4]);

    TempDir m_dir;
    TestGLWindow m_gl;
};

// An image filled by a function of (x, y) returning 0xRRGGBBAA.
RasterImage MakeImage(int width, int height, int channels, uint32_t (*pixel)(int x, int y));
// Whole .qvtex file for an image, written by the texture tool's writer.
std::vector<uint8_t> MakeQVTex(const RasterImage& image, bool mipmaps = false);

// Packs bytes into the colour word layout (alpha in byte 0).
inline uint32_t ColorWord(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t(a) | (uint32_t(r) << 8) | (uint32_t(g) << 16) | (uint32_t(b) << 24);
}
inline uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a;
}

// 8 x 8 image of four 4 x 4 frames, opaque but for one pixel of alpha 254 at the top right (in frame (1, 0)) and a
// transparent one at the bottom left (in frame (0, 1)).
inline uint32_t TwoHoles(int x, int y)
{
    if (x == 7 && y == 0)
        return Rgba(200, 10, 10, 254);
    if (x == 0 && y == 7)
        return Rgba(0, 0, 0, 0);
    return Rgba(10, 200, 10, 255);
}

// A small font for measuring and drawing tests. Codes '!' (33) to 'z' (122), no space glyph (blank
// advance 4), line height 12. Every glyph is 6 x 8 with y offset 2 and advance 6, except 'i' (2 wide,
// advance 3) and 'W' (10 x 10, y offset 0). Kerning: "ab" -1 and "4b" -3. Colours: 'o' (250, 240, 230)
// first, '4' red, 'w' blue. The glyph image is 16 x 16 opaque white.
struct TestFontOptions
{
    bool colors = true;
    bool spaceGlyph = false;  // start at ' ' with a space glyph of advance 5
    // 28 more kerning pairs after the two: 'A' to 'Z' before 'o' (1, 2, 3, 4, 1, 2, ... from 'A' on), then "Ao"
    // again as 7 and byte 200 before 'b' as -5.
    bool manyKerningPairs = false;
};
std::vector<uint8_t> MakeTestFont(const TestFontOptions& options = TestFontOptions());

