// Draws the sky and a speech bubble through GL with the generated art, and reads the colours back.
#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/Component/TextManager.h"
#include "source/render/Background.h"
#include "source/render/SceneDrawTarget.h"
#include "source/render/WorldCamera.h"
#include "tests/support/GLWindow.h"
#include "tests/game/GameTestSupport.h"
#include "tools/common/ByteIO.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/Surface.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
constexpr int kScreen = 256;

struct Rgb
{
    int r, g, b;
};

class SkyAndBubbleGL : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenWindow()); }

    // A window and context of its own, cleared to black.
    void OpenWindow()
    {
        std::string error;
        ASSERT_TRUE(m_gl.Open("sky test", kScreen, kScreen, &error)) << error;
        ResetOrtho2DState();
        SetScreenSizeAndOrientation(kScreen, kScreen, 1);
        EnterOrtho2D();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        m_surfaces.clear();  // textures go while the context exists
        ResetOrtho2DState();
        m_gl.Close();
    }

    // As the app's image cache loads them: linear and clamped, premultiplied.
    SurfaceAnim* Load(const std::string& name)
    {
        auto found = m_surfaces.find(name);
        if (found != m_surfaces.end())
            return found->second.get();
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(std::string(VANTOR_BIN_DIR) + "/" + name, &bytes, nullptr))
            return nullptr;
        auto surface = std::make_unique<SurfaceAnim>();
        surface->SetTextureMode(Surface::TextureLinearClamp);
        if (!surface->LoadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size())))
            return nullptr;
        return (m_surfaces[name] = std::move(surface)).get();
    }

    Rgb PixelAt(int x, int y)
    {
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        uint8_t p[4];
        glReadPixels(x, kScreen - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    static void ExpectNear(const Rgb& got, const Rgb& want, const char* what)
    {
        EXPECT_NEAR(got.r, want.r, 6) << what;
        EXPECT_NEAR(got.g, want.g, 6) << what;
        EXPECT_NEAR(got.b, want.b, 6) << what;
    }

    GameAppScope m_app;
    TestGLWindow m_gl;
    std::map<std::string, std::unique_ptr<SurfaceAnim>> m_surfaces;
};

TEST_F(SkyAndBubbleGL, SkySunHillsAndABubbleShowTheirColours)
{
    BatchedSceneDrawTarget target;
    WorldCamera camera;
    camera.Update(kScreen, kScreen, 1, 1, 1000, 1000, nullptr);
    {
        LeakChecksPaused driver;
        Background sky([this](const std::string& name) { return Load(name); });
        sky.SetWorldRect(Rect(0, 0, 2000, 2000));
        sky.InitClouds(20);
        sky.Render(target, Vector2(kScreen, kScreen), 0, 0, 0.3f);

        uint32_t now = 100000;
        TextManagerSurroundings s;
        s.now = [&now] { return now; };
        s.camera = [&camera]() -> const WorldCamera* { return &camera; };
        s.findNetObject = [](int32_t, Rect& box) {
            box = Rect(60, 200, 80, 250);
            return true;
        };
        s.loader = [this](const std::string& name) { return Load(name); };
        s.target = &target;
        TextManager bubbles(s);
        bubbles.Init();
        bubbles.AddBubble(1, "hi", 0, false);
        now += 500;  // faded in
        bubbles.Render();
        GetSharedBatcher().Flush();
    }

    ExpectNear(PixelAt(10, 5), {96, 215, 242}, "the sky above the sun");
    // The sun: 256 / 6 wide from (0.7, 0.1) of the screen; its core is the art's yellow.
    ExpectNear(PixelAt(200, 47), {255, 220, 40}, "the sun's centre");
    ExpectNear(PixelAt(3, 252), {46, 128, 40}, "the near hills at the bottom left");
    ExpectNear(PixelAt(200, 252), {46, 128, 40}, "the near hills at the bottom right");

    // Without a font the bubble's text area is 2 x 2, its left edge at 70 - 1 - 1 and its top 2 + 43 / 3 + 15
    // above the avatar, less 1; the narrow fill of its box covers it.
    const int32_t top = 200 - 2 - int32_t(MapYFrom768(43)) - 15 - 1;
    ExpectNear(PixelAt(69, top + 2), {39, 125, 159}, "the bubble's fill");
}
// A bubble's fill comes from a white block in the linear atlas page, premultiplied like the text over it (its
// colour bytes multiplied by alpha in 8 bits), where it used to be drawn from an image of its own with normal
// blending. At every alpha, over backgrounds of many colours, no pixel moves by more than one level.
TEST_F(SkyAndBubbleGL, FillFromThePageMovesNoPixelByMoreThanOneLevel)
{
    LeakChecksPaused driver;
    const uint32_t backgrounds[8] = {0x000000FF, 0xFFFFFFFF, 0x0000FFFF, 0x00FF00FF,
                                     0xFF0000FF, kSkyColor,  0x808080FF, 0x3C7A1EFF};
    auto read = [] {
        std::vector<uint8_t> pixels(size_t(kScreen) * kScreen * 4);
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kScreen, kScreen, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    // One column of pixels for each alpha from 1 to 255, over eight bands of background.
    auto draw = [&](const std::function<void(int32_t alpha, uint32_t color)>& fill) {
        for (int band = 0; band < 8; band++)
            FillRect2D(backgrounds[band], 0, float(band * 32), kScreen, 32);
        for (int32_t alpha = 1; alpha < 256; alpha++)
            fill(alpha, kBubbleFillColor | uint32_t(alpha));
        GetSharedBatcher().Flush();
        return read();
    };

    BatchedSceneDrawTarget target;
    const std::vector<uint8_t> fromPage = draw([&target](int32_t alpha, uint32_t color) {
        // The narrow box fills (left + 7, top + 8) to (right - 8, bottom - 8).
        target.DrawFramedBox(RectInt(alpha - 7, -8, alpha + 9, kScreen + 8), color, 0, nullptr);
    });
    // The image the fill was drawn from before: a 2 x 2 white bitmap without alpha.
    static const uint8_t kWhiteBmp[] = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,
        0, 0, 0, 0, 16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    SurfaceAnim plain;
    ASSERT_TRUE(plain.LoadFromMemory(kWhiteBmp, int32_t(sizeof(kWhiteBmp))));
    const std::vector<uint8_t> fromOwnImage = draw([&plain](int32_t alpha, uint32_t color) {
        GetSharedBatcher().AddQuad(&plain, Rect(float(alpha), 0, float(alpha + 1), kScreen), Rect(0, 0, 2, 2), color);
    });

    int largest[3] = {0, 0, 0};
    int moved = 0;
    for (size_t i = 0; i < fromPage.size(); i += 4)
    {
        bool differs = false;
        for (int c = 0; c < 3; c++)
        {
            const int difference = std::abs(int(fromPage[i + size_t(c)]) - int(fromOwnImage[i + size_t(c)]));
            largest[c] = std::max(largest[c], difference);
            differs = differs || difference != 0;
        }
        moved += differs ? 1 : 0;
    }
    std::cout << "bubble fill from the page: largest difference per channel (R, G, B) " << largest[0] << ", "
              << largest[1] << ", " << largest[2] << "; " << moved << " of " << fromPage.size() / 4
              << " pixels differ" << std::endl;
    for (int c = 0; c < 3; c++)
        EXPECT_LE(largest[c], 1) << "channel " << c;
    // The fill at full alpha is the colour itself, as before.
    ExpectNear(PixelAt(255, 5), {39, 125, 159}, "the opaque fill");
}
}  // namespace

// A target may outlive the app it first drew under, as the text manager's does. The next app's images (here the
// box of a target made under it) fill the linear page afresh in that app's context; the kept target's box is
// still filled there.
TEST_F(SkyAndBubbleGL, BoxOfATargetKeptFromTheLastAppIsFilledUnderTheNext)
{
    LeakChecksPaused driver;
    const uint32_t opaqueFill = kBubbleFillColor | 0xFF;
    const RectInt keptBox(20, 20, 80, 80), freshBox(120, 20, 180, 80);
    BatchedSceneDrawTarget kept;
    kept.DrawFramedBox(keptBox, opaqueFill, 0, nullptr);
    GetSharedBatcher().Flush();
    ExpectNear(PixelAt(50, 50), {39, 125, 159}, "the fill under the first app");

    m_app.Restart(m_app.dir() + "key/save.key");
    m_gl.Close();
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    BatchedSceneDrawTarget fresh;
    fresh.DrawFramedBox(freshBox, opaqueFill, 0, nullptr);
    kept.DrawFramedBox(keptBox, opaqueFill, 0, nullptr);
    GetSharedBatcher().Flush();
    ExpectNear(PixelAt(150, 50), {39, 125, 159}, "the fill of a target made under the next app");
    ExpectNear(PixelAt(50, 50), {39, 125, 159}, "the fill of the target kept from the first app");
}
