// The end of a rendered frame: the app's own texts over the tree's drawing, then the shared batcher flushed.
#include <GL/gl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/media/MediaTestSupport.h"
#include "tests/support/services/TestApp.h"
#include "vantor/core/BaseApp.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/ProgramPaths.h"

namespace
{

class FrameEndTest : public GLTest
{
protected:
    // Reads the whole 128 x 128 back buffer in GL's bottom-up row order. Expected and drawn frames
    // go through the same read, so their bytes compare directly.
    std::vector<uint8_t> ReadScreen()
    {
        std::vector<uint8_t> pixels(kSize * kSize * 4);
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

struct TextAt
{
    float y;
    std::string text;
};

}  // namespace

TEST_F(FrameEndTest, DrawsTheFrameRateAndMemoryTextsAndFlushesTheBatcher)
{
    SetProgramDirectoryOverride(VANTOR_BIN_DIR);
    BaseApp* app = GetTestApp();
    QVFont* font = app->GetFont(0);
    ASSERT_TRUE(font->Load("interface/font_century_gothic.qvfont"));
    // Memory figures of 1.5 MiB in main memory and 3 MiB in textures.
    app->ModifySoftSurfaceBytes(1572864 - app->GetSoftSurfaceBytes());
    app->ModifyTextureBytes(3145728 - app->GetTextureBytes());

    struct Case
    {
        bool showFps;
        int32_t memoryLowState;
        std::vector<TextAt> texts;  // all at x 2, scale 0.7, white
    };
    const Case cases[] = {
        {true, BaseApp::MemoryLow, {{2, "fps: 0 - M: 1.50, T: 3.00 A: 0.00 F: 0.00"}, {14, "LOW MEM!"}}},
        {false, BaseApp::StorageLow, {{14, "LOW STORAGE SPACE!"}}},
        {true, 0, {{2, "fps: 0 - M: 1.50, T: 3.00 A: 0.00 F: 0.00"}}},
        {false, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("fps " + std::to_string(c.showFps) + " memory state " + std::to_string(c.memoryLowState));
        ClearScreen();
        // The expected picture comes from drawing the same strings through a private batcher onto
        // a cleared screen, so the frame's own output must match it byte for byte.
        RenderBatcher reference;
        for (const TextAt& text : c.texts)
            font->DrawString(2, text.y, text.text, 0.7f, 0xFFFFFFFF, nullptr, &reference);
        EnterOrtho2D();
        reference.Flush();
        const std::vector<uint8_t> expected = ReadScreen();

        ClearScreen();
        app->SetShowFps(c.showFps);
        app->SetMemoryLowState(c.memoryLowState);
        // The shared batcher's draw-call count is taken before the frame, so only calls made by
        // this frame count towards the check below.
        const int32_t drawCalls = GetSharedBatcher().GetDrawCallCount();
        app->RenderFrame();
        // Everything drawn this frame reached the screen: nothing waits in the shared batcher.
        EXPECT_TRUE(GetSharedBatcher().IsEmpty());
        EXPECT_EQ(GetSharedBatcher().GetDrawCallCount() > drawCalls, !c.texts.empty());
        const std::vector<uint8_t> drawn = ReadScreen();
        EXPECT_TRUE(drawn == expected);
        // drawn[i] is the red byte of each pixel. White text lights more than 50 of them, while a
        // frame with no texts stays black.
        size_t lit = 0;
        for (size_t i = 0; i < drawn.size(); i += 4)
            lit += drawn[i] > 128;
        EXPECT_EQ(lit > 50, !c.texts.empty()) << lit;
    }
}
