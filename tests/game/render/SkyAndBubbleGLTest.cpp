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
#include "source/render/WorldSkyLayers.h"
#include "tests/support/GLWindow.h"
#include "tests/game/GameTestSupport.h"
#include "tools/common/ByteIO.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/ResourceManager.h"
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

    // The whole screen, RGBA rows from the bottom.
    std::vector<uint8_t> Screen()
    {
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<uint8_t> pixels(size_t(kScreen) * kScreen * 4);
        glReadPixels(0, 0, kScreen, kScreen, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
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
// The sky's images as the game's image cache holds them: read from their files, which they can be read from again.
class HiddenSkyGL : public SkyAndBubbleGL
{
protected:
    void TearDown() override
    {
        m_cache.RemoveAllResources();
        SkyAndBubbleGL::TearDown();
    }

    SurfaceAnim* Cached(const std::string& name)
    {
        return m_cache.GetCachedSurfaceAnim(std::string(VANTOR_BIN_DIR) + "/" + name, false);
    }

    // The cached image, without loading one that is not.
    SurfaceAnim* Found(const std::string& name)
    {
        return m_cache.FindSurfaceAnim(std::string(VANTOR_BIN_DIR) + "/" + name);
    }

    std::vector<SurfaceAnim*> SkyImages(const std::function<SurfaceAnim*(const std::string&)>& load)
    {
        return {load(kSunImage), load(kHillImages[0]), load(kHillImages[1]), load(kHillImages[2]), load(kCloudImage)};
    }

    // One frame of the sky at full detail, the camera at the world's top left; the picture it left.
    std::vector<uint8_t> DrawSkyFrame(WorldSkyLayers& sky)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        sky.DrawSky(Vector2(0, 0), Vector2(kScreen, kScreen), 1.0f);
        GetSharedBatcher().Flush();
        return Screen();
    }

    static int WithTexture(const std::vector<SurfaceAnim*>& images)
    {
        int count = 0;
        for (SurfaceAnim* image : images)
            count += image->HasTexture() ? 1 : 0;
        return count;
    }

    ResourceManager m_cache;
};

// A sky under a world that hides it gives its five images' textures back once it has gone undrawn for half a second
// of updates, and shows the same picture, pixel for pixel, when it is drawn again; one drawn every frame keeps them.
TEST_F(HiddenSkyGL, SkyHiddenHalfASecondGivesItsTexturesBackAndShowsTheSamePictureAgain)
{
    LeakChecksPaused driver;
    BatchedSceneDrawTarget target;
    WorldSkyLayers sky([this](const std::string& name) { return Cached(name); }, target);
    sky.Init(Rect(0, 0, 2000, 2000));
    // No frame step: the clouds stay where they are.
    const float dt = 0.125f;
    DrawSkyFrame(sky);
    const std::vector<SurfaceAnim*> images = SkyImages([this](const std::string& name) { return Cached(name); });
    ASSERT_EQ(WithTexture(images), 5);
    const int32_t bytesShown = AppInstance()->GetTextureBytes();

    std::vector<uint8_t> first;
    for (int frame = 0; frame < 20; frame++)
    {
        sky.Update(dt, 0);
        first = DrawSkyFrame(sky);
    }
    EXPECT_EQ(WithTexture(images), 5) << "drawn every frame for 2.5 s";

    // The update of the frame that drew it, then 0.125, 0.25 and 0.375 s hidden.
    for (int update = 0; update < 4; update++)
        sky.Update(dt, 0);
    EXPECT_EQ(WithTexture(images), 5) << "hidden 0.375 s";
    sky.Update(dt, 0);
    EXPECT_EQ(WithTexture(images), 0) << "hidden 0.5 s";
    EXPECT_EQ(AppInstance()->GetTextureBytes(), bytesShown - (256 * 256 + 3 * 512 * 256 + 256 * 128) * 4);

    EXPECT_TRUE(DrawSkyFrame(sky) == first) << "the sky drawn again";
    EXPECT_EQ(WithTexture(images), 5);
    EXPECT_EQ(AppInstance()->GetTextureBytes(), bytesShown);

    // Hidden again after it showed: given back again, and shown again the same.
    for (int update = 0; update < 5; update++)
        sky.Update(dt, 0);
    EXPECT_EQ(WithTexture(images), 0) << "hidden again";
    EXPECT_TRUE(DrawSkyFrame(sky) == first) << "the sky drawn a second time";
}

// A world whose sky was hidden from the start never drew it: what it gives back are the images the title's sky left
// in the cache. With none there it loads none just to give them back.
TEST_F(HiddenSkyGL, NeverDrawnSkyGivesBackTheImagesTheTitlesSkyLoadedAndLoadsNone)
{
    LeakChecksPaused driver;
    BatchedSceneDrawTarget target;
    auto cached = [this](const std::string& name) { return Cached(name); };
    auto found = [this](const std::string& name) { return Found(name); };
    {
        WorldSkyLayers first(cached, target, found);
        for (int update = 0; update < 10; update++)
            first.Update(0.125f, 0);
    }
    EXPECT_EQ(m_cache.GetResourceCount(), 0u);

    Background title(cached);
    title.SetWorldRect(Rect(0, 0, 2000, 2000));
    title.InitClouds(20);
    auto drawTitle = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        title.Render(target, Vector2(kScreen, kScreen), 0, 0, 1.0f);
        GetSharedBatcher().Flush();
        return Screen();
    };
    drawTitle();
    const std::vector<uint8_t> shown = drawTitle();
    const std::vector<SurfaceAnim*> images = SkyImages(cached);
    ASSERT_EQ(m_cache.GetResourceCount(), 5u);
    ASSERT_EQ(WithTexture(images), 5);

    WorldSkyLayers world(cached, target, found);
    for (int update = 0; update < 5; update++)
        world.Update(0.125f, 0);
    EXPECT_EQ(WithTexture(images), 0);
    EXPECT_TRUE(drawTitle() == shown) << "the title's sky drawn again";
    EXPECT_EQ(WithTexture(images), 5);
}

// Images loaded from memory have no file to read again: a hidden sky of them keeps their textures.
TEST_F(HiddenSkyGL, SkyOfImagesWithoutAFileKeepsThemWhileHidden)
{
    LeakChecksPaused driver;
    BatchedSceneDrawTarget target;
    WorldSkyLayers sky([this](const std::string& name) { return Load(name); }, target);
    sky.Init(Rect(0, 0, 2000, 2000));
    DrawSkyFrame(sky);
    const std::vector<uint8_t> first = DrawSkyFrame(sky);
    const std::vector<SurfaceAnim*> images = SkyImages([this](const std::string& name) { return Load(name); });
    for (int update = 0; update < 10; update++)
        sky.Update(0.125f, 0);
    EXPECT_EQ(WithTexture(images), 5);
    EXPECT_TRUE(DrawSkyFrame(sky) == first);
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
