#pragma once

// GUI tests that draw: a hidden 1024 x 768 window with a fixed-function GL context (run under Xvfb), the
// 2D mode entered over the whole screen, and the test font in the app's font slots 0 and 1.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/GLWindow.h"
#include "tests/gui/GuiTestSupport.h"


class GuiGLTest : public GuiAppTest
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    void SetUp() override;
    void TearDown() override;

    // Clears to opaque black.
    void ClearScreen();
    // Runs the app's render signal (the tree's "OnRender") and flushes the shared batcher.
    void Render();
    // 0xRRGGBBFF of the pixel at screen (x, y), y downwards (the window's alpha is not shown).
    uint32_t ReadPixel(int x, int y);
    // Writes the screen as a PNG file.
    bool SaveScreen(const std::string& fileName);
    // Writes a w x h RGBA .qvtex image into the app's directory and returns its full path.
    std::string WriteImage(const std::string& name, int w, int h, uint32_t (*pixel)(int x, int y));

    TestGLWindow m_gl;
};

// The GUI test font: codes ' ' to 'z', line height 20, every glyph 10 x 14 at y offset 3 advancing 10
// (the space too), colour codes 'o' (250, 240, 230), '4' red, 'w' blue; the glyph image is opaque white.
// Slot 1 gets the same font with glyphs advancing 16 and a line height of 30.
std::vector<uint8_t> MakeGuiTestFont(int advance = 10, int lineHeight = 20);

