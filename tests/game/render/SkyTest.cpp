/*
 * Tests Background's sky drawing by recording its calls in a SceneRecorder. The images come from
 * an ImageShelf holding a 161 square sun, a 197 by 100 cloud and three 512 by 192 hill layers.
 * Each test builds a Background with the fixture's loader, usually gives it a world rect and
 * clouds, and renders frames through Frame, which empties the record first. It then checks the
 * recorded calls: the detail levels that bring in the sun, hills and clouds, where hill copies are
 * placed and how they move with the camera, how clouds wrap around and are coloured, and how far
 * the main menu's sky pans.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/gui/MapBGComponent.h"
#include "source/render/Background.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/render/SceneRecorder.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Variant.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// The screen size that Frame uses unless a test passes another.
const Vector2 kScreen(1024, 768);
// Ordered far to near. The index is the layer number that HillLayer returns and that the per-layer
// expectations use.
const char* const kHillNames[3] = {"game/hills3.qvtex", "game/hills2.qvtex", "game/hills1.qvtex"};

class SkyTest : public ::testing::Test
{
protected:
    SkyTest()
    {
        m_shelf.Add("game/sun.qvtex", 161, 161);
        m_shelf.Add("game/cloud.qvtex", 197, 100);
        for (const char* name : kHillNames)
            m_shelf.Add(name, 512, 192);
    }
    Background::Loader Loader()
    {
        return [this](const std::string& name) { return m_shelf.Load(name); };
    }
    // The record is cleared first, so m_calls holds only this frame. The camera's y is always 0.
    void Frame(Background& sky, float cameraX, float detail, const Vector2& screen = kScreen)
    {
        m_scene.m_calls.clear();
        sky.Render(m_scene, screen, cameraX, 0, detail);
    }
    // Returns -1 for every call that is not a hill copy: the fill, the sun and clouds.
    static int HillLayer(const SceneCall& call)
    {
        for (int layer = 0; layer < 3; layer++)
            if (call.image == kHillNames[layer])
                return layer;
        return -1;
    }

    ImageShelf m_shelf;
    SceneRecorder m_scene;
};

TEST_F(SkyTest, CloudsBrightenWithDepthToWhite)
{
    // The expected bytes are a tenth of each channel's gap to 255, rounded down. For red, (255 -
    // 0x60) × 0.1 = 15.9 gives 15; for blue, 13 × 0.1 gives 1.
    EXPECT_EQ(CloudColorAtDepth(1.0f), 0xFFFFFFFFu);
    // Red 0x60 + 15, green 0xD7 + 4, blue 0xF2 + 1: nearly the sky's own colour.
    EXPECT_EQ(CloudColorAtDepth(0.1f), 0xF3DB6FFFu);
}

TEST_F(SkyTest, DetailGatesSunHillsAndClouds)
{
    Background sky(Loader());
    sky.SetWorldRect(Rect(0, 0, 1024, 768));
    sky.InitClouds(20);

    // At detail 0.05 only a single screen-sized fill in the sky colour is drawn.
    Frame(sky, 0, 0.05f);
    ASSERT_EQ(m_scene.m_calls.size(), 1u);
    EXPECT_EQ(m_scene.m_calls[0].what, "fill");
    EXPECT_EQ(m_scene.m_calls[0].dst, Rect(0, 0, 1024, 768));
    // The sky colour is packed with blue in the high byte, then green, red and alpha, the same
    // packing as the cloud colours.
    EXPECT_EQ(m_scene.m_calls[0].color, 0xF2D760FFu);

    // Sun and the three hill layers, far to near, one screen-wide copy each; no clouds.
    Frame(sky, 0, 0.3f);
    ASSERT_EQ(m_scene.m_calls.size(), 5u);
    const SceneCall& sun = m_scene.m_calls[1];
    EXPECT_EQ(sun.image, "game/sun.qvtex");
    // The sun's left is 0.7 × 1024 and its top is 0.1 × 768; its width is 1024 / 6, about 170.67.
    EXPECT_FLOAT_EQ(sun.dst.left, 716.8f);
    EXPECT_FLOAT_EQ(sun.dst.top, 76.8f);
    EXPECT_NEAR(sun.dst.right - sun.dst.left, 1024.0f / 6, 0.01f);
    // Each copy is 384 tall and ends at these bottoms. Layer 1 ends at 890, below the 768-high
    // screen.
    const float bottoms[3] = {678, 890, 770};
    for (int layer = 0; layer < 3; layer++)
    {
        const SceneCall& hill = m_scene.m_calls[2 + layer];
        EXPECT_EQ(hill.image, kHillNames[layer]);
        EXPECT_EQ(hill.dst, Rect(0, bottoms[layer] - 384, 1024, bottoms[layer])) << "layer " << layer;
    }
    EXPECT_TRUE(m_scene.Of("game/cloud.qvtex").empty());

    // Clouds far to near, each hill layer right after the first cloud deeper than its threshold.
    Frame(sky, 0, 0.5f);
    // A cloud's depth is read back from its drawn width over the image's 197, so a cloud at depth
    // 0.5 is 98.5 wide.
    const float thresholds[3] = {0.2f, 0.4f, 0.6f};
    std::vector<float> depths;
    bool drawn[3] = {false, false, false};
    for (const SceneCall& call : m_scene.m_calls)
    {
        if (call.image == "game/cloud.qvtex")
        {
            depths.push_back((call.dst.right - call.dst.left) / 197.0f);
            EXPECT_EQ(call.color & 0xFFu, 0xFFu) << "opaque up to detail 0.8";
            continue;
        }
        const int layer = HillLayer(call);
        if (layer < 0)
            continue;
        drawn[layer] = true;
        for (int before = 0; before < layer; before++)
            EXPECT_TRUE(drawn[before]) << "layer " << layer << " before layer " << before;
        // This is checked only when the layer falls between clouds. A layer drawn before the first
        // cloud or after all 20 has no cloud to compare against.
        if (!depths.empty() && depths.size() < 20)
        {
            EXPECT_GT(depths.back(), thresholds[layer]);
            for (size_t i = 0; i + 1 < depths.size(); i++)
                EXPECT_LE(depths[i], thresholds[layer]) << "an earlier cloud already passed it";
        }
    }
    ASSERT_EQ(depths.size(), 20u);
    // Clouds come far to near, so depths never decrease, within a small float tolerance.
    for (size_t i = 1; i < depths.size(); i++)
        EXPECT_LE(depths[i - 1], depths[i] + 1e-5f);
    EXPECT_TRUE(drawn[0] && drawn[1] && drawn[2]);

    // Above 0.8 the clouds turn white and translucent by depth, and stay so at lower detail.
    for (float detail : {0.9f, 0.5f})
    {
        // The 0.5 frame follows the 0.9 one on the same sky, so whitening at 0.9 must persist. A
        // cloud at depth 0.5 then has alpha within 1.01 of 127.5.
        Frame(sky, 0, detail);
        for (const SceneCall& call : m_scene.Of("game/cloud.qvtex"))
        {
            const float depth = (call.dst.right - call.dst.left) / 197.0f;
            EXPECT_EQ(call.color & 0xFFFFFF00u, 0xFFFFFF00u);
            EXPECT_NEAR(float(call.color & 0xFFu), depth * 255, 1.01f) << "detail " << detail;
        }
    }
}

TEST_F(SkyTest, HillsCoverTheScreenForAnyCameraX)
{
    Background sky(Loader());
    sky.SetWorldRect(Rect(0, 0, 1024, 768));
    sky.InitClouds(5);
    // The cameras include negative, fractional and far-off values. In every case the first copy
    // starts in (-1024, 0], each later copy starts where the last ended, and together they reach
    // the right edge.
    for (float cameraX : {-5000.0f, -700.5f, -1.0f, 0.0f, 1.0f, 333.0f, 5000.0f})
    {
        Frame(sky, cameraX, 0.3f);
        for (int layer = 0; layer < 3; layer++)
        {
            float covered = 0;
            bool first = true;
            for (const SceneCall& call : m_scene.Of(kHillNames[layer]))
            {
                EXPECT_FLOAT_EQ(call.dst.right - call.dst.left, 1024.0f);
                if (first)
                {
                    EXPECT_LE(call.dst.left, 0.0f) << "camera " << cameraX << " layer " << layer;
                    EXPECT_GT(call.dst.left, -1024.0f) << "camera " << cameraX << " layer " << layer;
                    first = false;
                }
                else
                {
                    EXPECT_FLOAT_EQ(call.dst.left, covered);
                }
                covered = call.dst.right;
            }
            EXPECT_GE(covered, 1024.0f) << "camera " << cameraX << " layer " << layer;
        }
    }
}

TEST_F(SkyTest, NearHillsMoveFasterThanFarOnes)
{
    Background sky(Loader());
    sky.SetWorldRect(Rect(0, 0, 1024, 768));
    sky.InitClouds(5);
    struct Case
    {
        float cameraX;
        float starts[3];
    };
    // Layer 0 moves 0.2 of the camera, layer 1 0.4, layer 2 0.6.
    const Case cases[] = {{100, {-20, -40, -60}}, {200, {-40, -80, -120}}, {1000, {-200, -400, -600}}};
    for (const Case& c : cases)
    {
        Frame(sky, c.cameraX, 0.3f);
        for (int layer = 0; layer < 3; layer++)
        {
            std::vector<SceneCall> copies = m_scene.Of(kHillNames[layer]);
            ASSERT_FALSE(copies.empty());
            EXPECT_FLOAT_EQ(copies[0].dst.left, c.starts[layer]) << "camera " << c.cameraX << " layer " << layer;
        }
    }
}

TEST_F(SkyTest, ScreenWithoutWidthDrawsNoHills)
{
    Background sky(Loader());
    sky.SetWorldRect(Rect(0, 0, 1024, 768));
    sky.InitClouds(5);
    // A zero-width screen gives no hill copies at all. The following normal frame at camera 0
    // draws exactly one copy of the far layer.
    Frame(sky, 0, 0.3f, Vector2(0, 768));
    for (const char* name : kHillNames)
        EXPECT_TRUE(m_scene.Of(name).empty());
    Frame(sky, 0, 0.3f);
    EXPECT_EQ(m_scene.Of(kHillNames[0]).size(), 1u);

    // Before the clouds exist only the fill and the sun show.
    Background bare(Loader());
    Frame(bare, 0, 0.9f);
    ASSERT_EQ(m_scene.m_calls.size(), 2u);
    EXPECT_EQ(m_scene.m_calls[1].image, "game/sun.qvtex");
}

TEST_F(SkyTest, CloudsLeavingTheWorldComeBackFromTheRight)
{
    Background sky(Loader());
    sky.SetWorldRect(Rect(0, 0, 1024, 768));
    sky.InitClouds(10);
    for (const Background::Cloud& cloud : sky.GetClouds())
    {
        EXPECT_LE(cloud.speed, -0.05f);
        EXPECT_GE(cloud.speed, -1.0f);
        // Right after InitClouds, x times depth lies between 0 and 1024, the world's width, with a
        // small tolerance.
        EXPECT_GE(cloud.x * cloud.depth, -0.01f);
        EXPECT_LE(cloud.x * cloud.depth, 1024.01f);
    }
    // One huge step sends every cloud out of the world. Each comes back at x = 1024 / depth, which
    // puts x × depth at the world's right edge, and its colour is recomputed from its depth.
    sky.Update(100000.0f);
    for (const Background::Cloud& cloud : sky.GetClouds())
    {
        EXPECT_FLOAT_EQ(cloud.x, 1024.0f / cloud.depth);
        EXPECT_EQ(cloud.color, CloudColorAtDepth(cloud.depth));
    }
}

TEST_F(SkyTest, MenuSkyPansFiftyUnitsASecond)
{
    GameAppScope scope;
    // The app scope and screen size are set up before the component is built, because the
    // component reads them when it is attached.
    SetScreenSizeAndOrientation(1024, 768, 3);
    Entity menu("MainMenu");
    auto* component = new MapBGComponent(Loader(), &m_scene);
    menu.AttachComponent(component);
    ASSERT_NE(component->GetBackground().GetWorldRect(), nullptr);
    EXPECT_EQ(*component->GetBackground().GetWorldRect(), Rect(0, 0, 1024, 960));
    EXPECT_EQ(component->GetBackground().GetClouds().size(), 20u);

    // A fresh game timer's frame step is one 20 ms step: 50 frames are one second.
    VariantList at(Variant(Vector2(0, 0)));
    // 50 updates of 20 ms each make one second, so the pan reaches 50 and the world rect's left
    // follows it. The near layer then starts at -0.6 × 50 = -30.
    for (int frame = 0; frame < 50; frame++)
    {
        m_scene.m_calls.clear();
        (*menu.GetFunction("OnUpdate"))(nullptr);
        (*menu.GetFunction("OnRender"))(&at);
    }
    EXPECT_FLOAT_EQ(component->GetPan(), 50.0f);
    EXPECT_EQ(component->GetBackground().GetWorldRect()->left, 50.0f);
    std::vector<SceneCall> nearHills = m_scene.Of("game/hills1.qvtex");
    ASSERT_FALSE(nearHills.empty());
    EXPECT_FLOAT_EQ(nearHills[0].dst.left, -30.0f) << "the near layer at 0.6 of 50";
    EXPECT_FALSE(m_scene.Of("game/cloud.qvtex").empty()) << "the menu sky has full detail";
}
}  // namespace
