#include <GL/gl.h>

#include <gtest/gtest.h>

#include "tests/media/MediaTestSupport.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/Surface.h"
#include "tests/support/services/TestApp.h"

namespace
{

class RenderBatcherTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(a.CreateBlank(8, 8));
        ASSERT_TRUE(b.CreateBlank(8, 8));
        ASSERT_TRUE(c.CreateBlank(8, 8));
    }
    void Quad(RenderBatcher& batcher, Surface* s, uint32_t color = 0xFFFFFFFF)
    {
        batcher.AddQuad(s, 0, 0, 10, 10, 0, 0, 8, 8, color);
    }
    Surface a, b, c;
    Surface empty;  // never loaded: no texture and no file name
};

struct QuadStep
{
    char surface;  // 'a', 'b', 'c' or 'e' (empty)
    int repeat;
    uint8_t alpha;
};

struct RunCase
{
    const char* name;
    std::vector<QuadStep> steps;
    std::vector<int32_t> runCounts;
};

class RenderBatcherRuns : public RenderBatcherTest, public ::testing::WithParamInterface<RunCase>
{};

TEST_P(RenderBatcherRuns, QuadsFormRunsAndOneDrawCallEach)
{
    RenderBatcher batcher;
    for (const QuadStep& step : GetParam().steps)
    {
        Surface* s = step.surface == 'a' ? &a : step.surface == 'b' ? &b : step.surface == 'c' ? &c : &empty;
        for (int i = 0; i < step.repeat; i++)
            Quad(batcher, s, 0xFFFFFF00 | step.alpha);
    }
    std::vector<int32_t> counts;
    int32_t total = 0;
    for (const BatchRun& run : batcher.GetRuns())
    {
        counts.push_back(run.count);
        total += run.count;
    }
    EXPECT_EQ(counts, GetParam().runCounts);
    EXPECT_EQ(size_t(total), batcher.GetVertices().size());

    batcher.Flush();
    EXPECT_EQ(batcher.GetDrawCallCount(), int32_t(GetParam().runCounts.size()));
    EXPECT_TRUE(batcher.GetRuns().empty());
    EXPECT_TRUE(batcher.GetVertices().empty());
    if (total > 0)
    {
        EXPECT_GE(batcher.GetVertices().capacity(), size_t(total));  // storage kept for the next frame
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RenderBatcherRuns,
    ::testing::Values(RunCase{"GlyphsImageGlyphs", {{'a', 10, 255}, {'b', 1, 255}, {'a', 10, 255}}, {60, 6, 60}},
                      RunCase{"AlphaZeroAddsNothing", {{'a', 1, 255}, {'b', 1, 0}, {'a', 1, 255}}, {12}},
                      RunCase{"SurfaceWithoutTextureSkipped", {{'a', 1, 255}, {'e', 1, 255}, {'c', 1, 255}}, {6, 6}},
                      RunCase{"Nothing", {}, {}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

struct CullCase
{
    const char* name;
    float top, bottom;
    uint8_t alpha;
    bool added;
};

class RenderBatcherCull : public RenderBatcherTest, public ::testing::WithParamInterface<CullCase>
{};

TEST_P(RenderBatcherCull, SkipsQuadsWhollyOffTheScreenOrInvisible)
{
    RenderBatcher batcher;
    batcher.AddQuad(&a, 0, GetParam().top, 10, GetParam().bottom, 0, 0, 8, 8, 0xFFFFFF00 | GetParam().alpha);
    EXPECT_EQ(batcher.GetVertices().size(), GetParam().added ? 6u : 0u);
    EXPECT_EQ(batcher.GetRuns().size(), GetParam().added ? 1u : 0u);
    batcher.Flush();
}

// The 2D view of the fixture is 128 pixels high.
INSTANTIATE_TEST_SUITE_P(Table, RenderBatcherCull,
                         ::testing::Values(CullCase{"BottomAtZeroDrawn", -10, 0, 255, true},
                                           CullCase{"TopAtHeightDrawn", 128, 140, 255, true},
                                           CullCase{"BottomAboveScreen", -10, -0.5f, 255, false},
                                           CullCase{"TopBelowScreen", 128.5f, 140, 255, false},
                                           CullCase{"AlphaZero", 10, 20, 0, false},
                                           CullCase{"AlphaOne", 10, 20, 1, true}),
                         [](const ::testing::TestParamInfo<CullCase>& info) { return std::string(info.param.name); });

struct ColorCase
{
    const char* name;
    int32_t blendMode;
    uint32_t color;
    uint8_t r, g, b, a;
};

class RenderBatcherColors : public RenderBatcherTest, public ::testing::WithParamInterface<ColorCase>
{};

TEST_P(RenderBatcherColors, VertexColourBytes)
{
    a.SetBlendMode(GetParam().blendMode);
    RenderBatcher batcher;
    Quad(batcher, &a, GetParam().color);
    ASSERT_EQ(batcher.GetVertices().size(), 6u);
    for (const BatchVertex& v : batcher.GetVertices())
    {
        EXPECT_EQ(v.color[0], GetParam().r);
        EXPECT_EQ(v.color[1], GetParam().g);
        EXPECT_EQ(v.color[2], GetParam().b);
        EXPECT_EQ(v.color[3], GetParam().a);
        EXPECT_EQ(v.z, 0.0f);
    }
    batcher.Flush();
}

INSTANTIATE_TEST_SUITE_P(
    Table, RenderBatcherColors,
    ::testing::Values(ColorCase{"PremultipliedHalf", 2, ColorWord(255, 255, 255, 128), 128, 128, 128, 128},
                      ColorCase{"PremultipliedOpaque", 2, ColorWord(200, 100, 50, 255), 200, 100, 50, 255},
                      ColorCase{"PremultipliedTruncates", 2, ColorWord(200, 100, 51, 128), 100, 50, 25, 128},
                      ColorCase{"NormalKeepsBytes", 0, ColorWord(255, 255, 255, 128), 255, 255, 255, 128},
                      ColorCase{"AdditiveKeepsBytes", 1, ColorWord(10, 20, 30, 40), 10, 20, 30, 40}),
    [](const ::testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

TEST_F(RenderBatcherTest, TrianglesAndTextureCoordinatesOfAQuad)
{
    // 8 x 8 texture: source pixels map to u = x / 8, v = 1 - y / 8.
    RenderBatcher batcher;
    batcher.AddQuad(&a, 10, 20, 30, 40, 2, 4, 6, 8, 0xFFFFFFFF);
    const std::vector<BatchVertex>& v = batcher.GetVertices();
    ASSERT_EQ(v.size(), 6u);
    const float expect[6][4] = {{10, 20, 0.25f, 0.5f}, {30, 20, 0.75f, 0.5f}, {30, 40, 0.75f, 0.0f},
                                {10, 20, 0.25f, 0.5f}, {30, 40, 0.75f, 0.0f}, {10, 40, 0.25f, 0.0f}};
    for (int i = 0; i < 6; i++)
    {
        EXPECT_FLOAT_EQ(v[i].x, expect[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expect[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].u, expect[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].v, expect[i][3]) << i;
    }
    batcher.Flush();
}

TEST_F(RenderBatcherTest, PixelSnapRoundsOnlyRightAndBottomUp)
{
    GetTestApp()->SetSnapToPixels(true);
    RenderBatcher batcher;
    batcher.AddQuad(&a, 10.2f, 20.4f, 30.2f, 40.6f, 0, 0, 8, 8, 0xFFFFFFFF);
    GetTestApp()->SetSnapToPixels(false);
    const std::vector<BatchVertex>& v = batcher.GetVertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 10.2f);
    EXPECT_FLOAT_EQ(v[0].y, 20.4f);
    EXPECT_FLOAT_EQ(v[2].x, 31.0f);
    EXPECT_FLOAT_EQ(v[2].y, 41.0f);
    batcher.Flush();
}

TEST_F(RenderBatcherTest, ScaledImageGoesIntoTheGivenBatcherAboutItsAnchor)
{
    // The 8 x 8 image centred on (40, 50) and doubled covers (32, 42) to (48, 58).
    RenderBatcher batcher;
    a.DrawScaledAt(40, 50, 2, 2, 1, 0xFFFFFFFF, 0, 0, 0, &batcher);
    const std::vector<BatchVertex>& v = batcher.GetVertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 32);
    EXPECT_FLOAT_EQ(v[0].y, 42);
    EXPECT_FLOAT_EQ(v[2].x, 48);
    EXPECT_FLOAT_EQ(v[2].y, 58);
    EXPECT_FLOAT_EQ(v[2].u, 1.0f);
    EXPECT_FLOAT_EQ(v[2].v, 0.0f);
    batcher.Flush();
}

TEST_F(RenderBatcherTest, FlushingAnEmptyBatcherLeavesGLStateAlone)
{
    RenderBatcher batcher;
    glEnable(GL_BLEND);
    glEnableClientState(GL_COLOR_ARRAY);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    batcher.Flush();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    GLfloat color[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_FLOAT_EQ(color[0], 0.25f);
    EXPECT_EQ(batcher.GetDrawCallCount(), 0);

    // A flush that drew something cleans up after itself.
    Quad(batcher, &a);
    batcher.Flush();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    glDisableClientState(GL_COLOR_ARRAY);
}

TEST_F(RenderBatcherTest, ASurfaceDestroyedBeforeTheFlushLeavesTheQueue)
{
    RenderBatcher batcher;
    Quad(batcher, &a);
    {
        Surface doomed;
        ASSERT_TRUE(doomed.CreateBlank(4, 4));
        Quad(batcher, &doomed);
        Quad(batcher, &doomed);
    }
    Quad(batcher, &a);
    ASSERT_EQ(batcher.GetRuns().size(), 1u);
    EXPECT_EQ(batcher.GetRuns().front().count, 12);
    EXPECT_EQ(batcher.GetVertices().size(), 12u);
    batcher.Flush();
    EXPECT_EQ(batcher.GetDrawCallCount(), 1);
}

uint32_t TwoRows(int, int y) { return y == 0 ? Rgba(255, 0, 0, 255) : Rgba(0, 0, 255, 255); }

TEST_F(RenderBatcherTest, BatchedQuadShowsTheImagesFirstRowAtTheTop)
{
    Surface s;
    s.SetTextureMode(Surface::TextureNearestClamp);
    const std::vector<uint8_t> file = MakeQVTex(MakeImage(4, 2, 4, TwoRows));
    ASSERT_TRUE(s.LoadFromMemory(file.data(), int32_t(file.size())));
    RenderBatcher batcher;
    batcher.AddQuad(&s, 0, 0, 128, 128, 0, 0, 4, 2, 0xFFFFFFFF);
    batcher.Flush();
    EXPECT_EQ(ReadPixel(64, 10), Rgba(255, 0, 0, 255));
    EXPECT_EQ(ReadPixel(64, 118), Rgba(0, 0, 255, 255));
}

uint32_t Checker3x3(int x, int y) { return Rgba(uint8_t(40 + x * 100), uint8_t(40 + y * 100), 200, 255); }

TEST_F(RenderBatcherTest, NonPowerOfTwoImageLooksTheSameBatchedAndImmediate)
{
    // 3 x 3 image padded into a 4 x 4 texture.
    Surface s;
    s.SetTextureMode(Surface::TextureNearestClamp);
    const std::vector<uint8_t> file = MakeQVTex(MakeImage(3, 3, 4, Checker3x3));
    ASSERT_TRUE(s.LoadFromMemory(file.data(), int32_t(file.size())));
    ASSERT_EQ(s.GetTextureWidth(), 4);
    ASSERT_EQ(s.GetWidth(), 3);

    RenderBatcher batcher;
    batcher.AddQuad(&s, 0, 0, 60, 60, 0, 0, 3, 3, 0xFFFFFFFF);
    batcher.Flush();
    s.DrawRegion(Rect(64, 0, 124, 60), Rect(0, 0, 3, 3), 0xFFFFFFFF);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++)
        {
            const int px = 10 + x * 20, py = 10 + y * 20;
            EXPECT_EQ(ReadPixel(px, py), Checker3x3(x, y)) << "batched " << x << "," << y;
            EXPECT_TRUE(NearColor(ReadPixel(64 + px, py), Checker3x3(x, y))) << "immediate " << x << "," << y;
        }
}

uint32_t Green(int, int) { return Rgba(0, 255, 0, 255); }

TEST_F(RenderBatcherTest, TranslucentQuadIsBlendedWhateverTheRunsFirstQuad)
{
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Surface withAlpha;
    withAlpha.SetTextureMode(Surface::TextureNearestClamp);
    std::vector<uint8_t> file = MakeQVTex(MakeImage(4, 4, 4, [](int, int) -> uint32_t { return 0xFFFFFF80; }));
    ASSERT_TRUE(withAlpha.LoadFromMemory(file.data(), int32_t(file.size())));
    Surface rgb;
    rgb.SetTextureMode(Surface::TextureNearestClamp);
    file = MakeQVTex(MakeImage(4, 4, 3, Green));
    ASSERT_TRUE(rgb.LoadFromMemory(file.data(), int32_t(file.size())));
    ASSERT_FALSE(rgb.HasAlpha());

    RenderBatcher batcher;
    batcher.AddQuad(&withAlpha, 0, 0, 10, 10, 0, 0, 4, 4, 0xFFFFFFFF);
    batcher.AddQuad(&rgb, 20, 0, 30, 10, 0, 0, 4, 4, 0xFFFFFFFF);
    batcher.AddQuad(&rgb, 40, 0, 80, 40, 0, 0, 4, 4, ColorWord(255, 255, 255, 128));
    ASSERT_EQ(batcher.GetRuns().size(), 2u);
    batcher.Flush();

    EXPECT_EQ(ReadPixel(25, 5), Rgba(0, 255, 0, 255));
    uint8_t p[4];
    ReadPixelBytes(60, 20, p);
    EXPECT_NEAR(p[0], 127, 2);  // half the red background shows through
    EXPECT_NEAR(p[1], 128, 2);
    EXPECT_EQ(p[2], 0);
}

}  // namespace
