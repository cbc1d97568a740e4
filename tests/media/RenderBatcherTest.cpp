#include <GL/gl.h>

#include <cstring>
#include <memory>
#include <random>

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
    void ExpectTheCallOrdersPicture(int perBatch, int immediateEvery);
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

// The setting is read at a batch's first quad: switched off before the batch is drawn, it still rounds the batch's
// later quads; the next batch goes by the new setting.
TEST_F(RenderBatcherTest, PixelSnapIsReadOnceABatch)
{
    GetTestApp()->SetSnapToPixels(true);
    RenderBatcher batcher;
    batcher.AddQuad(&a, 10.2f, 20.4f, 30.2f, 40.6f, 0, 0, 8, 8, 0xFFFFFFFF);
    GetTestApp()->SetSnapToPixels(false);
    batcher.AddQuad(&a, 50.2f, 20.4f, 70.2f, 40.6f, 0, 0, 8, 8, 0xFFFFFFFF);
    {
        const std::vector<BatchVertex>& v = batcher.GetVertices();
        ASSERT_EQ(v.size(), 12u);
        EXPECT_EQ(v[2].x, 31.0f);
        EXPECT_EQ(v[2].y, 41.0f);
        EXPECT_EQ(v[6].x, 50.2f);
        EXPECT_EQ(v[8].x, 71.0f);
        EXPECT_EQ(v[8].y, 41.0f);
    }
    batcher.Flush();
    batcher.AddQuad(&a, 10.2f, 20.4f, 30.2f, 40.6f, 0, 0, 8, 8, 0xFFFFFFFF);
    const std::vector<BatchVertex>& v = batcher.GetVertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[2].x, 30.2f);
    EXPECT_EQ(v[2].y, 40.6f);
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

// Quads of a run may be drawn ahead of quads of other surfaces queued between, but only where nothing queued in
// between shares a pixel with them.
struct PlacedQuad
{
    char surface;
    float left, top, right, bottom;
};

struct ReorderCase
{
    const char* name;
    std::vector<PlacedQuad> quads;
    std::vector<int32_t> runCounts;
};

class RenderBatcherReorder : public RenderBatcherTest, public ::testing::WithParamInterface<ReorderCase>
{};

TEST_P(RenderBatcherReorder, AQuadJoinsTheEarliestRunOfItsSurfaceThatNothingLaterOverlaps)
{
    RenderBatcher batcher;
    for (const PlacedQuad& q : GetParam().quads)
        batcher.AddQuad(q.surface == 'a' ? &a : q.surface == 'b' ? &b : &c, q.left, q.top, q.right, q.bottom, 0, 0,
                        8, 8, 0xFFFFFFFF);
    std::vector<int32_t> counts;
    for (const BatchRun& run : batcher.GetRuns())
        counts.push_back(run.count);
    EXPECT_EQ(counts, GetParam().runCounts);
    batcher.Flush();
    EXPECT_EQ(batcher.GetDrawCallCount(), int32_t(GetParam().runCounts.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RenderBatcherReorder,
    ::testing::Values(
        ReorderCase{"ApartJoins", {{'a', 0, 0, 10, 10}, {'b', 20, 0, 30, 10}, {'a', 40, 0, 50, 10}}, {12, 6}},
        ReorderCase{"OverTheOtherStaysAfterIt", {{'a', 0, 0, 10, 10}, {'b', 5, 5, 15, 15}, {'a', 12, 12, 20, 20}},
                    {6, 6, 6}},
        ReorderCase{"EdgesThatOnlyTouchDoNotOverlap",
                    {{'a', 0, 0, 10, 10}, {'b', 10, 0, 20, 10}, {'a', 20, 0, 30, 10}, {'b', 0, 10, 10, 20}},
                    {12, 12}},
        ReorderCase{"TilesOfTwoSheetsInterleaved",
                    {{'a', 0, 0, 32, 32}, {'b', 32, 0, 64, 32}, {'a', 64, 0, 96, 32}, {'b', 96, 0, 128, 32},
                     {'a', 0, 32, 32, 64}, {'b', 32, 32, 64, 64}},
                    {18, 18}},
        // The second 'a' lies under the 'b' queued before it: it goes after that 'b', and the third 'a'
        // (apart from everything) joins the first run, the earliest one.
        ReorderCase{"JoinsTheEarliestPossibleRun",
                    {{'a', 0, 0, 10, 10}, {'b', 30, 30, 50, 50}, {'a', 40, 40, 45, 45}, {'a', 100, 100, 110, 110}},
                    {12, 6, 6}},
        // Two quads of a run one above the other count as one rectangle in the overlap test: a 'b' over the
        // upper one still goes after them, not into the earlier run of 'b'.
        ReorderCase{"QuadsOfARunAboveEachOtherStillOverlap",
                    {{'b', 40, 40, 44, 44}, {'a', 0, 0, 16, 16}, {'a', 0, 16, 16, 32}, {'b', 4, 4, 12, 12}},
                    {6, 12, 6}},
        // Two quads of a run side by side with a gap between: the 'b' in the gap overlaps neither and joins the
        // first run of 'b'.
        ReorderCase{"GapBetweenQuadsOfARunOverlapsNothing",
                    {{'b', 30, 0, 40, 8}, {'a', 0, 0, 8, 8}, {'a', 12, 0, 20, 8}, {'b', 9, 0, 11, 8}},
                    {12, 12}},
        // Three states taking turns, nothing overlapping: each joins its first run.
        ReorderCase{"ThreeStatesTakingTurnsApart",
                    {{'a', 0, 0, 10, 10}, {'b', 20, 0, 30, 10}, {'c', 40, 0, 50, 10}, {'a', 0, 20, 10, 30},
                     {'b', 20, 20, 30, 30}, {'c', 40, 20, 50, 30}},
                    {12, 12, 12}},
        // A stretch of 'b' in a row joins its run in turn; the 'a' coming back over the stretch's last quad still
        // goes after it, and the 'b' after that, apart from everything, joins the first run of 'b'.
        ReorderCase{"AStateComingBackOverAStretchOfAnotherStaysAfterIt",
                    {{'a', 0, 0, 10, 10}, {'b', 20, 0, 30, 10}, {'b', 40, 0, 50, 10}, {'b', 100, 100, 110, 110},
                     {'a', 105, 105, 115, 115}, {'b', 60, 0, 70, 10}},
                    {6, 24, 6}},
        // Off the screen to the right nothing can overlap: it joins the first run.
        ReorderCase{"OutsideTheViewOverlapsNothing",
                    {{'a', 0, 0, 10, 10}, {'b', 0, 0, 200, 100}, {'a', 140, 0, 150, 10}},
                    {12, 6}},
        // The 'a' lies within the span of the run of 'b' but between its two quads: it joins the first run.
        ReorderCase{"BetweenTheQuadsOfALaterRunJoinsTheFirst",
                    {{'a', 0, 0, 10, 10}, {'b', 20, 0, 30, 10}, {'b', 20, 40, 30, 50}, {'a', 22, 20, 28, 30}},
                    {12, 12}},
        // The second 'b' joins its run apart from everything, with no search; the last 'a' lies over it alone and
        // goes after it, into the second run of 'a'.
        ReorderCase{"OverAQuadJoinedWithoutASearchStaysAfterIt",
                    {{'a', 0, 0, 10, 10}, {'b', 20, 0, 30, 10}, {'a', 22, 2, 28, 8}, {'b', 100, 0, 110, 10},
                     {'a', 102, 2, 108, 8}},
                    {6, 12, 12}},
        // A row of 'b' quads in one place, as the glyphs of a name: the 'a' after them lies within their bounds but
        // under none of them (a sprite's top beside a descender) and joins the first run of 'a'.
        ReorderCase{"WithinAStretchOfAnotherStateButUnderNoneOfItsQuadsJoinsTheFirst",
                    {{'a', 40, 40, 50, 50}, {'b', 0, 0, 4, 4}, {'b', 8, 8, 12, 12}, {'a', 8, 0, 12, 4}},
                    {12, 12}},
        // The same 'a' under the stretch's second quad goes after it.
        ReorderCase{"UnderTheSecondQuadOfAStretchOfAnotherStaysAfterIt",
                    {{'a', 40, 40, 50, 50}, {'b', 0, 0, 4, 4}, {'b', 8, 8, 12, 12}, {'a', 9, 9, 10, 10}},
                    {6, 12, 6}},
        // Two states in turn, each over the quad before: four runs in call order. An 'a' apart from all of them
        // then joins the first run.
        ReorderCase{"StatesInTurnEachOverTheLast",
                    {{'a', 0, 0, 10, 10}, {'b', 5, 0, 15, 10}, {'a', 10, 0, 20, 10}, {'b', 15, 0, 25, 10},
                     {'a', 100, 100, 110, 110}},
                    {12, 6, 6, 6}}),
    [](const ::testing::TestParamInfo<ReorderCase>& info) { return std::string(info.param.name); });

// More surfaces than a frame usually has: each keeps finding its one run when it comes back later, apart from
// everything queued in between.
TEST_F(RenderBatcherTest, ManySurfacesComingBackJoinTheirOwnRuns)
{
    constexpr int kSurfaces = 100;
    std::vector<std::unique_ptr<Surface>> images;
    for (int i = 0; i < kSurfaces; i++)
    {
        images.push_back(std::make_unique<Surface>());
        ASSERT_TRUE(images.back()->CreateBlank(8, 8));
    }
    RenderBatcher batcher;
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < kSurfaces; i++)
        {
            // Sixteen to a row 8 apart, rows 16 apart, the second pass 8 lower: at most 16 quads share a cell of
            // the overlap grid.
            const float left = float(i % 16) * 8, top = float(i / 16) * 16 + float(pass) * 8;
            batcher.AddQuad(images[size_t(i)].get(), left, top, left + 2, top + 2, 0, 0, 8, 8, 0xFFFFFFFF);
        }
    ASSERT_EQ(batcher.GetRuns().size(), size_t(kSurfaces));
    for (const BatchRun& run : batcher.GetRuns())
        EXPECT_EQ(run.count, 12);
    batcher.Flush();
    EXPECT_EQ(batcher.GetDrawCallCount(), kSurfaces);
}

// Translucent quads of three images, many of them overlapping, drawn through the batcher in one flush and then
// each in a flush of its own (the order of the calls): the same picture, bit for bit.
uint32_t RedRamp(int x, int y) { return Rgba(uint8_t(60 + x * 40), 20, uint8_t(30 * y), uint8_t(100 + 30 * y)); }
uint32_t GreenChecks(int x, int y) { return (x + y) % 2 ? Rgba(10, 230, 40, 255) : Rgba(0, 90, 0, 128); }
uint32_t BlueSolid(int, int) { return Rgba(40, 60, 220, 255); }

// 300 random overlapping quads of three images queued in batches of `perBatch`, every `immediateEvery`-th one (0:
// none) as an immediate draw's quad: the picture is the one flushing each quad by itself gives.
void RenderBatcherTest::ExpectTheCallOrdersPicture(int perBatch, int immediateEvery)
{
    std::vector<std::unique_ptr<Surface>> images;
    for (auto pixel : {RedRamp, GreenChecks, BlueSolid})
    {
        images.push_back(std::make_unique<Surface>());
        images.back()->SetTextureMode(Surface::TextureNearestClamp);
        const std::vector<uint8_t> file = MakeQVTex(MakeImage(4, 4, 4, pixel));
        ASSERT_TRUE(images.back()->LoadFromMemory(file.data(), int32_t(file.size())));
    }
    std::mt19937 random(20261215);
    auto coordinate = [&random](int range) { return float(int(random() % uint32_t(range)) - 8); };
    struct Quad
    {
        Surface* surface;
        float l, t, r, b;
        uint32_t color;
        bool immediate;
    };
    std::vector<Quad> quads;
    for (int i = 0; i < 300; i++)
    {
        const float l = coordinate(140), t = coordinate(140);
        const uint32_t color = ColorWord(uint8_t(random()), uint8_t(random()), uint8_t(random()),
                                         i % 3 == 0 ? 255 : uint8_t(60 + random() % 190));
        quads.push_back({images[random() % 3].get(), l, t, l + 2 + float(random() % 24), t + 2 + float(random() % 24),
                         color, immediateEvery > 0 && i % immediateEvery == 0});
    }
    auto add = [](RenderBatcher& batcher, const Quad& q) {
        if (q.immediate)
            batcher.AddImmediateQuad(q.surface, Rect(q.l, q.t, q.r, q.b), Rect(0, 0, 4, 4), q.color);
        else
            batcher.AddQuad(q.surface, q.l, q.t, q.r, q.b, 0, 0, 4, 4, q.color);
    };
    auto readScreen = [this] {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kSize; y++)
            for (int x = 0; x < kSize; x++)
                pixels.push_back(ReadPixel(x, y));
        return pixels;
    };

    ClearScreen();
    RenderBatcher batched;
    for (size_t i = 0; i < quads.size(); i++)
    {
        add(batched, quads[i]);
        if ((i + 1) % size_t(perBatch) == 0)
            batched.Flush();
    }
    batched.Flush();
    const std::vector<uint32_t> together = readScreen();
    EXPECT_LT(batched.GetDrawCallCount(), 200) << "runs were merged";

    ClearScreen();
    RenderBatcher single;
    for (const Quad& q : quads)
    {
        add(single, q);
        single.Flush();
    }
    const std::vector<uint32_t> oneByOne = readScreen();
    int differing = 0;
    for (size_t i = 0; i < together.size(); i++)
        differing += together[i] != oneByOne[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

TEST_F(RenderBatcherTest, ReorderedBatchDrawsThePictureOfTheCallOrder) { ExpectTheCallOrdersPicture(300, 0); }

// Immediate quads (float colours) among the byte-coloured ones of reordered runs, over three batches whose runs
// hold different mixes: each batch draws each quad with its own colour.
TEST_F(RenderBatcherTest, ReorderedBatchesWithImmediateQuadsDrawThePictureOfTheCallOrder)
{
    ExpectTheCallOrdersPicture(100, 4);
}

// However quads of different runs interleave, the vertices come out in the order the quads were added.
TEST_F(RenderBatcherTest, VerticesComeInTheOrderTheQuadsWereAdded)
{
    RenderBatcher batcher;
    batcher.AddQuad(&a, 0, 0, 10, 10, 0, 0, 8, 8, 0xFFFFFFFF);
    batcher.AddQuad(&b, 20, 0, 30, 10, 0, 0, 8, 8, 0xFFFFFFFF);
    batcher.AddQuad(&a, 40, 0, 50, 10, 0, 0, 8, 8, 0xFFFFFFFF);
    batcher.AddQuad(&c, 60, 0, 70, 10, 0, 0, 8, 8, 0xFFFFFFFF);
    batcher.AddQuad(&b, 80, 0, 90, 10, 0, 0, 8, 8, 0xFFFFFFFF);
    ASSERT_EQ(batcher.GetRuns().size(), 3u);
    EXPECT_EQ(batcher.GetQuadRuns(), std::vector<int32_t>({0, 1, 0, 2, 1}));
    const std::vector<BatchVertex>& v = batcher.GetVertices();
    ASSERT_EQ(v.size(), 30u);
    const float lefts[5] = {0, 20, 40, 60, 80};
    for (size_t quad = 0; quad < 5; quad++)
    {
        // Left-top, right-top, right-bottom, left-top, right-bottom, left-bottom.
        const float x[6] = {lefts[quad], lefts[quad] + 10, lefts[quad] + 10,
                            lefts[quad], lefts[quad] + 10, lefts[quad]};
        const float y[6] = {0, 0, 10, 0, 10, 10};
        for (size_t i = 0; i < 6; i++)
        {
            EXPECT_EQ(v[quad * 6 + i].x, x[i]) << "quad " << quad << " vertex " << i;
            EXPECT_EQ(v[quad * 6 + i].y, y[i]) << "quad " << quad << " vertex " << i;
        }
    }
    batcher.Flush();
    EXPECT_EQ(batcher.GetDrawCallCount(), 3);
}

// Runs of surfaces with different blend modes, opaque ones among them, overlapping in turn: one flush of them
// all draws the picture of one flush per quad, whatever blending the run before left behind.
uint32_t Opaque(int x, int y) { return Rgba(uint8_t(50 + 60 * x), uint8_t(200 - 40 * y), 90, 255); }
uint32_t HalfGrey(int, int) { return Rgba(160, 160, 160, 128); }

TEST_F(RenderBatcherTest, RunsOfEveryBlendModeDrawThePictureOfOneFlushEach)
{
    struct Kind
    {
        int32_t blendMode;
        int channels;
        uint32_t (*pixel)(int, int);
    };
    const Kind kinds[] = {{Surface::BlendNormal, 3, Opaque},           {Surface::BlendAdditive, 4, HalfGrey},
                          {Surface::BlendNormal, 4, HalfGrey},         {Surface::BlendMultiply, 3, Opaque},
                          {Surface::BlendPremultiplied, 4, HalfGrey},  {Surface::BlendMultiplyAlpha, 4, HalfGrey}};
    std::vector<std::unique_ptr<Surface>> images;
    for (const Kind& kind : kinds)
    {
        images.push_back(std::make_unique<Surface>());
        images.back()->SetTextureMode(Surface::TextureNearestClamp);
        const std::vector<uint8_t> file = MakeQVTex(MakeImage(4, 4, kind.channels, kind.pixel));
        ASSERT_TRUE(images.back()->LoadFromMemory(file.data(), int32_t(file.size())));
        images.back()->SetBlendMode(kind.blendMode);
    }
    ASSERT_FALSE(images[0]->NeedsBlending(0xFFFFFFFF));
    // Each quad overlaps the one before: six runs, twice over, the opaque one after every other kind.
    struct Quad
    {
        size_t image;
        float left;
        uint32_t color;
    };
    std::vector<Quad> quads;
    for (int round = 0; round < 2; round++)
        for (size_t image = 1; image < images.size(); image++)
        {
            const float left = float(round * 60 + int(image) * 8);
            quads.push_back({image, left, image % 2 ? 0xFFFFFFFF : ColorWord(200, 220, 240, 180)});
            quads.push_back({0, left + 4, 0xFFFFFFFF});
        }
    auto draw = [&](bool flushEach) {
        glClearColor(0.2f, 0.4f, 0.6f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        RenderBatcher batcher;
        for (const Quad& q : quads)
        {
            batcher.AddQuad(images[q.image].get(), q.left, 10, q.left + 12, 40, 0, 0, 4, 4, q.color);
            if (flushEach)
                batcher.Flush();
        }
        batcher.Flush();
        std::vector<uint32_t> pixels;
        for (int x = 0; x < kSize; x++)
            pixels.push_back(ReadPixel(x, 20));
        return pixels;
    };
    const std::vector<uint32_t> together = draw(false);
    const std::vector<uint32_t> oneByOne = draw(true);
    for (int x = 0; x < kSize; x++)
        EXPECT_EQ(together[size_t(x)], oneByOne[size_t(x)]) << "x " << x;
    // The last quad, opaque, shows its texel (3, 1) unblended: 3 pixels a texel across from x 104, 7.5 down
    // from y 10.
    EXPECT_EQ(together[114], Opaque(3, 1));
}

// A turned quad lies where the immediate draw turned by GL puts it, in the batch.
TEST_F(RenderBatcherTest, RotatedQuadCornersAreTurnedAboutTheCentre)
{
    RenderBatcher batcher;
    batcher.AddRotatedQuad(&a, Rect(40, 50, 60, 90), Rect(0, 0, 8, 8), 0xFFFFFFFF, 90, 50, 70);
    const std::vector<BatchVertex>& v = batcher.GetVertices();
    ASSERT_EQ(v.size(), 6u);
    // Corners left-top, right-top, right-bottom, then left-top, right-bottom, left-bottom; a quarter turn about
    // (50, 70) maps (x, y) to (50 - (y - 70), 70 + (x - 50)).
    const float expect[6][2] = {{70, 60}, {70, 80}, {30, 80}, {70, 60}, {30, 80}, {30, 60}};
    for (int i = 0; i < 6; i++)
    {
        EXPECT_NEAR(v[i].x, expect[i][0], 1e-4) << i;
        EXPECT_NEAR(v[i].y, expect[i][1], 1e-4) << i;
    }
    EXPECT_FLOAT_EQ(v[1].u, 1.0f);
    EXPECT_FLOAT_EQ(v[1].v, 1.0f);
    batcher.Flush();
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

// The colour an immediate draw gives GL, written down: each byte / 256, premultiplied by alpha / 256 for
// premultiplied blending, and plain white where the image needs no blending at all.
TEST_F(RenderBatcherTest, ImmediateColourIsEachByteOver256)
{
    struct Case
    {
        const char* name;
        int32_t blendMode;
        uint32_t color;
        float rgba[4];
    };
    const Case cases[] = {
        {"normal", Surface::BlendNormal, ColorWord(128, 64, 255, 128), {0.5f, 0.25f, 0.99609375f, 0.5f}},
        {"normal white", Surface::BlendNormal, ColorWord(255, 255, 255, 255),
         {0.99609375f, 0.99609375f, 0.99609375f, 0.99609375f}},
        {"premultiplied", Surface::BlendPremultiplied, ColorWord(128, 64, 32, 128), {0.25f, 0.125f, 0.0625f, 0.5f}},
        {"additive", Surface::BlendAdditive, ColorWord(32, 0, 16, 64), {0.125f, 0.0f, 0.0625f, 0.25f}},
    };
    for (const Case& c : cases)
    {
        a.SetBlendMode(c.blendMode);  // a blank surface has alpha, so it always blends
        float rgba[4] = {};
        a.GetImmediateColor(c.color, rgba);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(rgba[i], c.rgba[i]) << c.name << " channel " << i;
    }

    Surface opaque;
    const std::vector<uint8_t> file = MakeQVTex(MakeImage(4, 4, 3, [](int, int) { return Rgba(9, 9, 9, 255); }));
    ASSERT_TRUE(opaque.LoadFromMemory(file.data(), int32_t(file.size())));
    float rgba[4] = {};
    opaque.GetImmediateColor(0xFFFFFFFF, rgba);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(rgba[i], 1.0f) << "an opaque image in white is not blended; channel " << i;
}

// Overlapping images drawn at once, each with its own draw call, and the same draws queued in one batcher (with
// a quad queued the batcher's own way among them): the same picture, bit for bit, for every kind of image,
// blending and colour, over a background of many colours. The run's first quad is white, so whether a later
// quad is blended cannot follow from the first one.
struct ImmediateCase
{
    const char* name;
    int channels;
    int32_t textureMode;
    int32_t blendMode;  // -1: as loaded
    uint32_t color;
};

class RenderBatcherImmediate : public RenderBatcherTest, public ::testing::WithParamInterface<ImmediateCase>
{
protected:
    std::vector<uint8_t> ReadScreen()
    {
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

uint32_t Rainbow(int x, int y) { return Rgba(uint8_t(x * 60 + 13), uint8_t(y * 70 + 7), uint8_t(200 - x * y * 10), 255); }
uint32_t SoftEdges(int x, int y) { return Rgba(uint8_t(250 - x * 30), uint8_t(90 + y * 40), 140, uint8_t(40 + (x + y) * 30)); }

TEST_P(RenderBatcherImmediate, QueuedImageLooksLikeTheImmediateDraw)
{
    const ImmediateCase& param = GetParam();
    Surface background;
    background.SetTextureMode(Surface::TextureNearestClamp);
    std::vector<uint8_t> file = MakeQVTex(MakeImage(4, 4, 3, Rainbow));
    ASSERT_TRUE(background.LoadFromMemory(file.data(), int32_t(file.size())));
    Surface image;
    image.SetTextureMode(param.textureMode);
    file = MakeQVTex(MakeImage(4, 4, param.channels, param.channels == 3 ? Rainbow : SoftEdges));
    ASSERT_TRUE(image.LoadFromMemory(file.data(), int32_t(file.size())));
    if (param.blendMode >= 0)
        image.SetBlendMode(param.blendMode);

    const Rect src(0, 0, 4, 4);
    const Rect quads[] = {Rect(5.5f, 6.25f, 70, 60), Rect(30.75f, 20, 100.5f, 90), Rect(50, 40.5f, 123, 120)};
    const uint32_t colors[] = {0xFFFFFFFF, param.color, param.color};
    const Rect byteQuad(20, 70, 60, 110);  // queued the batcher's way, between the second and third

    // A run before the image's leaves blending off behind it (the blank image is wholly transparent).
    const Rect blankQuad(0, 0, 8, 8);
    ClearScreen();
    background.DrawRegion(Rect(0, 0, kSize, kSize), src);
    a.DrawRegion(blankQuad, src);
    for (int i = 0; i < 3; i++)
    {
        if (i == 2)
        {
            RenderBatcher single;
            single.AddQuad(&image, byteQuad, src, param.color);
            single.Flush();
        }
        image.DrawRegion(quads[i], src, colors[i]);
    }
    const std::vector<uint8_t> immediate = ReadScreen();

    ClearScreen();
    background.DrawRegion(Rect(0, 0, kSize, kSize), src);
    RenderBatcher batcher;
    a.DrawRegion(blankQuad, src, 0xFFFFFFFF, 0, 0, 0, &batcher);
    for (int i = 0; i < 3; i++)
    {
        if (i == 2)
            batcher.AddQuad(&image, byteQuad, src, param.color);
        image.DrawRegion(quads[i], src, colors[i], 0, 0, 0, &batcher);
    }
    ASSERT_EQ(batcher.GetRuns().size(), 2u) << "nothing was drawn at once";
    batcher.Flush();
    const std::vector<uint8_t> batched = ReadScreen();

    int differing = 0;
    for (size_t i = 0; i < immediate.size(); i += 4)
        differing += std::memcmp(&immediate[i], &batched[i], 3) != 0 ? 1 : 0;
    EXPECT_EQ(differing, 0) << "pixels of the batched picture unlike the immediate one";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RenderBatcherImmediate,
    ::testing::Values(
        ImmediateCase{"OpaqueImageWhite", 3, Surface::TextureNearestClamp, -1, 0xFFFFFFFF},
        ImmediateCase{"OpaqueImageGrey", 3, Surface::TextureNearestClamp, -1, ColorWord(128, 128, 128, 255)},
        ImmediateCase{"OpaqueImageTranslucent", 3, Surface::TextureLinearClamp, -1, ColorWord(255, 64, 32, 128)},
        ImmediateCase{"AlphaImageWhite", 4, Surface::TextureNearestClamp, -1, 0xFFFFFFFF},
        ImmediateCase{"AlphaImageTinted", 4, Surface::TextureNearestClamp, -1, ColorWord(200, 100, 50, 200)},
        ImmediateCase{"PremultipliedFaded", 4, Surface::TextureLinearClamp, -1, ColorWord(255, 255, 255, 160)},
        ImmediateCase{"PremultipliedTinted", 4, Surface::TextureLinearClamp, -1, ColorWord(90, 180, 250, 255)},
        ImmediateCase{"Additive", 4, Surface::TextureNearestClamp, Surface::BlendAdditive, ColorWord(255, 128, 64, 200)}),
    [](const ::testing::TestParamInfo<ImmediateCase>& info) { return std::string(info.param.name); });

}  // namespace
