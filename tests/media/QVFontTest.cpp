/*
 * Tests QVFont: loading the font file written by MakeTestFont, measuring, word wrapping, counting
 * what fits, placing glyph quads, colouring them through backquote colour codes, and rejecting
 * damaged files. Most tests inspect the vertices a draw queues in a private RenderBatcher. Draws
 * that use the default batcher go to g_sharedBatcher, are flushed, and are sometimes followed by a
 * pixel read. The QVFontTest fixture loads the default test font from the temporary directory in
 * SetUp, and the parameterised suites derive from it, so every case measures against the same
 * tables. The expected numbers derive from the glyph sizes listed with TestFontOptions.
 */
#include <deque>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "vantor/core/BaseApp.h"
#include "tests/media/MediaTestSupport.h"
#include "tools/common/QVTexWriter.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/RenderBatcher.h"
#include "tests/support/LogCapture.h"
#include "tests/support/services/TestApp.h"

namespace
{

// These colour words have alpha 0. Tests OR in 255, the low alpha byte, to get the opaque word a
// quad carries for that code.
const uint32_t kFirstColor = ColorWord(250, 240, 230, 0);
const uint32_t kRed = ColorWord(255, 0, 0, 0);
const uint32_t kBlue = ColorWord(0, 0, 255, 0);

class QVFontTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        std::filesystem::create_directory(m_dir.Path("interface"));
        m_dir.Write("interface/test.qvfont", MakeTestFont());
        // A fatal failure here skips the test body, leaving the fixture's font unloaded.
        ASSERT_TRUE(font.Load("interface/test.qvfont"));
    }

    // A test font of these options written under the name and loaded into the font.
    bool LoadWith(QVFont& into, const std::string& name, const TestFontOptions& options)
    {
        m_dir.Write(name, MakeTestFont(options));
        return into.Load(name);
    }

    Rect Measure(const std::string& text, float scale = 1.0f)
    {
        // Every edge starts at -1, so a measurement that leaves any edge unwritten shows up.
        Rect r(-1, -1, -1, -1);
        font.MeasureTextString(&r, text, scale);
        return r;
    }

    // The colour word of every quad queued in the batcher.
    static std::vector<uint32_t> QuadColors(const RenderBatcher& batcher)
    {
        std::vector<uint32_t> colors;
        const std::vector<BatchVertex>& v = batcher.GetVertices();
        // Six vertices make one quad, and the first vertex's colour stands for the quad. The i + 5
        // bound skips a trailing partial quad.
        for (size_t i = 0; i + 5 < v.size(); i += 6)
            colors.push_back(ColorWord(v[i].color[0], v[i].color[1], v[i].color[2], v[i].color[3]));
        return colors;
    }

    QVFont font;
};

TEST_F(QVFontTest, LoadReadsTheTables)
{
    // endChar is one past the last glyph, so 123 - 33 gives the 90 glyphs. Line height 12 at scale
    // 2 gives 24.
    EXPECT_EQ(font.GetFirstChar(), 33);
    EXPECT_EQ(font.GetEndChar(), 123);
    EXPECT_EQ(font.GetGlyphs().size(), 90u);
    EXPECT_FALSE(font.HasSpaceGlyph());
    EXPECT_FLOAT_EQ(font.GetLineHeight(2), 24.0f);
    // The pair written as 0xFF reads as -1. Kerning is ordered, so 'b' before 'a' has none.
    EXPECT_EQ(font.GetKerning('a', 'b'), -1);
    EXPECT_EQ(font.GetKerning('b', 'a'), 0);
    ASSERT_EQ(font.GetColorCodes().size(), 3u);
    EXPECT_EQ(font.GetColorCodes()[1].code, '4');
    EXPECT_EQ(font.GetSurface().GetTextureMode(), Surface::TextureLinearClamp);
    EXPECT_EQ(font.GetSurface().GetBlendMode(), Surface::BlendPremultiplied);
    EXPECT_EQ(font.GetSurface().GetWidth(), 16);
}

TEST_F(QVFontTest, FontWithoutColoursGetsTheDefaultEntry)
{
    TestFontOptions options;
    options.colors = false;
    QVFont plain;
    ASSERT_TRUE(LoadWith(plain, "plain.qvfont", options));
    ASSERT_EQ(plain.GetColorCodes().size(), 1u);
    // A file with no colours still yields one entry, code '0', white with alpha 0.
    EXPECT_EQ(plain.GetColorCodes()[0].color, 0xFFFFFF00u);
    EXPECT_EQ(plain.GetColorCodes()[0].code, '0');
}

// Many pairs share the table's slots: each is found as given, the later of two equal pairs wins, a pair of bytes
// above 127 is found, and a pair not given has none. Layout reads the same amounts.
TEST_F(QVFontTest, EveryKerningPairIsFoundAmongMany)
{
    TestFontOptions options;
    options.manyKerningPairs = true;
    QVFont kerned;
    ASSERT_TRUE(LoadWith(kerned, "kerned.qvfont", options));
    struct Pair
    {
        uint8_t previous, character;
        int32_t amount;
    };
    // Amounts come from 1 + (c - 'A') % 4: 'B' 2, 'C' 3, 'D' 4, 'E' 1, 'M' and 'Y' 1 (12 % 4 and
    // 24 % 4 are 0), 'Z' 2. 'A' returns the later 7, and swapped or absent pairs give 0.
    const Pair pairs[] = {{'a', 'b', -1}, {'4', 'b', -3}, {'A', 'o', 7}, {'B', 'o', 2}, {'C', 'o', 3},
                          {'D', 'o', 4},  {'E', 'o', 1},  {'M', 'o', 1}, {'Y', 'o', 1}, {'Z', 'o', 2},
                          {200, 'b', -5}, {'o', 'A', 0},  {'b', 'a', 0}, {'Z', 'p', 0}, {'b', 200, 0}};
    for (const Pair& pair : pairs)
        EXPECT_EQ(kerned.GetKerning(pair.previous, pair.character), pair.amount)
            << pair.previous << " before " << pair.character;
    // 'A' (advance 6), 7 more, then 'o' (6 wide); 'Z' 6, 2 more, 'o'.
    EXPECT_FLOAT_EQ(kerned.MeasureTextSize("Ao", 1).x, 19.0f);
    // At scale 2 every amount doubles: (6 + 2 + 6) x 2 = 28.
    EXPECT_FLOAT_EQ(kerned.MeasureTextSize("Zo", 2).x, 28.0f);
}

struct MeasureCase
{
    const char* name;
    std::string text;
    float scale;
    float width, height;
};

class QVFontMeasure : public QVFontTest, public ::testing::WithParamInterface<MeasureCase>
{};

TEST_P(QVFontMeasure, Size)
{
    // Worked cases: "a`4b" is 6, then b kerned -3 after the code character '4', plus 6, giving 9.
    // "ab\na" takes the wider line, 11, and is 12 + 10 high. "a\xC3\xA9{b\xFF" keeps only a and b,
    // because '{' and the high bytes lie at or past endChar. "`Q" measures both characters, since
    // Q names no colour.
    const Rect r = Measure(GetParam().text, GetParam().scale);
    EXPECT_FLOAT_EQ(r.left, 0);
    EXPECT_FLOAT_EQ(r.top, 0);
    EXPECT_FLOAT_EQ(r.right, GetParam().width);
    // One line is 10 high because glyphs span offset 2 plus 8 rows; 'W' reaches the same 10 from
    // offset 0.
    EXPECT_FLOAT_EQ(r.bottom, GetParam().height);
}

// Glyphs: 6 wide (advance 6), 8 high with y offset 2; "W" 10 x 10 at offset 0; "ab" kerns -1, "4b" -3;
// no space glyph, blank advance 4; line height 12.
INSTANTIATE_TEST_SUITE_P(
    Table, QVFontMeasure,
    ::testing::Values(MeasureCase{"Empty", "", 1, 0, 0}, MeasureCase{"OnlyCodes", "`4`w````", 1, 0, 0},
                      MeasureCase{"Kerning", "ab", 1, 11, 10}, MeasureCase{"NoPair", "ba", 1, 12, 10},
                      MeasureCase{"CodeCharacterKerns", "a`4b", 1, 9, 10},
                      MeasureCase{"BlankAdvanceBreaksKerning", "a b", 1, 16, 10},
                      MeasureCase{"BlankAdvanceScales", "a b", 2, 32, 20},
                      MeasureCase{"Newline", "ab\na", 1, 11, 22},
                      MeasureCase{"BelowFirstSkipped",
                                  "a\x01"
                                  "b",
                                  1, 12, 10},
                      MeasureCase{"PastEndSkipped", "a\xC3\xA9{b\xFF", 1, 12, 10},
                      MeasureCase{"TallestGlyph", "aW", 1, 16, 10}, MeasureCase{"Scaled", "ab", 2, 22, 20},
                      MeasureCase{"TrailingBackQuote", "a`", 1, 6, 10},
                      MeasureCase{"UnknownCodeIsText", "`Q", 1, 12, 10}),
    [](const ::testing::TestParamInfo<MeasureCase>& info) { return std::string(info.param.name); });

struct ColorCase
{
    const char* name;
    std::string text;
    uint32_t color;
    std::vector<uint32_t> quads;
};

class QVFontColors : public QVFontTest, public ::testing::WithParamInterface<ColorCase>
{};

TEST_P(QVFontColors, QuadColours)
{
    RenderBatcher batcher;
    // Drawing into the private batcher must leave the shared one empty. In WhiteWithAlpha a white
    // tint keeps the font's first colour and premultiplies it by alpha 128, so 250, 240, 230
    // become 125, 120, 115.
    font.DrawString(10, 10, GetParam().text, 1, GetParam().color, nullptr, &batcher);
    EXPECT_EQ(QuadColors(batcher), GetParam().quads);
    EXPECT_TRUE(g_sharedBatcher.IsEmpty());
    batcher.Flush();
}

// The glyph image is premultiplied, so vertex colours are premultiplied by the alpha byte.
INSTANTIATE_TEST_SUITE_P(
    Table, QVFontColors,
    ::testing::Values(
        ColorCase{"CodeAndPop", "x`wy``z", 0xFFFFFFFF, {kFirstColor | 255, kBlue | 255, kFirstColor | 255}},
        ColorCase{"LeadingPopKeepsBottom", "``x", 0xFFFFFFFF, {kFirstColor | 255}},
        ColorCase{"TrailingBackQuote", "x`", 0xFFFFFFFF, {kFirstColor | 255}},
        ColorCase{"OnlyCodes", "`4``", 0xFFFFFFFF, {}},
        ColorCase{"UnknownCodeDrawn", "`Q", 0xFFFFFFFF, {kFirstColor | 255, kFirstColor | 255}},
        ColorCase{"WhiteWithAlpha", "x", 0xFFFFFF80, {ColorWord(125, 120, 115, 128)}},
        // Nested deeper than the stack keeps inside itself: 18 codes, then 17 pops back to the first.
        ColorCase{"DeepNesting",
                  "`4`w`4`w`4`w`4`w`4`w`4`w`4`w`4`w`4`w"
                  "x``````````````````````````````````y",
                  0xFFFFFFFF,
                  {kBlue | 255, kRed | 255}},
        ColorCase{"OtherColourUsedAsItIs", "x`4y", ColorWord(0, 255, 0, 255), {ColorWord(0, 255, 0, 255), kRed | 255}}),
    [](const ::testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

TEST_F(QVFontTest, SharedStackCarriesColoursAcrossCalls)
{
    RenderBatcher batcher;
    ColorCodeStack stack;
    // The stack outlives each call: "a`4b" leaves red on it, so 'c' in the next call is red.
    // AdvanceColorState then pops with "``", passes 'x' without queuing a quad, and pushes blue
    // for 'd'.
    font.DrawString(0, 0, "a`4b", 1, 0xFFFFFFFF, &stack, &batcher);
    font.DrawString(0, 20, "c", 1, 0xFFFFFFFF, &stack, &batcher);
    font.AdvanceColorState("``x`w", 0xFFFFFFFF, &stack);
    font.DrawString(0, 40, "d", 1, 0xFFFFFFFF, &stack, &batcher);
    EXPECT_EQ(QuadColors(batcher), (std::vector<uint32_t>{kFirstColor | 255, kRed | 255, kRed | 255, kBlue | 255}));

    // Solid: every glyph in the call's colour, codes still hidden.
    RenderBatcher solid;
    font.DrawStringSolid(0, 0, "x`4y", 1, ColorWord(10, 20, 30, 255), nullptr, &solid);
    EXPECT_EQ(QuadColors(solid), (std::vector<uint32_t>{ColorWord(10, 20, 30, 255), ColorWord(10, 20, 30, 255)}));
    batcher.Flush();
    solid.Flush();
}

TEST_F(QVFontTest, GlyphsArePlacedAtThePenWithOffsetsAndScale)
{
    RenderBatcher batcher;
    font.DrawString(10, 20, "aWb", 2, 0xFFFFFFFF, nullptr, &batcher);
    const std::vector<BatchVertex>& v = batcher.GetVertices();
    // The 18 vertices are three quads of six.
    ASSERT_EQ(v.size(), 18u);
    // a at pen 10: 12 x 16 starting 4 below the pen.
    EXPECT_FLOAT_EQ(v[0].x, 10);
    // y 24 is the pen at 20 plus the y offset 2 at scale 2. The opposite corner, v[2], is 12
    // across and 16 down from it.
    EXPECT_FLOAT_EQ(v[0].y, 24);
    EXPECT_FLOAT_EQ(v[2].x, 22);
    EXPECT_FLOAT_EQ(v[2].y, 40);
    // W at pen 22, no offset; b at 22 + 20 = 42 (no "Wb" pair).
    EXPECT_FLOAT_EQ(v[6].x, 22);
    EXPECT_FLOAT_EQ(v[6].y, 20);
    EXPECT_FLOAT_EQ(v[12].x, 42);
    batcher.Flush();
}

TEST_F(QVFontTest, DrawAdvancesBlanksSkipsMissingGlyphsKernsAndBreaksLines)
{
    RenderBatcher batcher;
    // The blank advances 4 and breaks the "ab" pair; \x01 has no glyph; after "`4" the code character kerns.
    font.DrawString(10, 20,
                    "a b\n\x01"
                    "ab`4b",
                    1, 0xFFFFFFFF, nullptr, &batcher);
    const std::vector<BatchVertex>& v = batcher.GetVertices();
    // Five quads: a and b on the first line, then a, b and b on the second. \x01 queues none.
    ASSERT_EQ(v.size(), 30u);
    // Lefts: b after the blank sits at 10 + 6 + 4. On line two b sits at 10 + 6 - 1, and the last
    // b at 15 + 6 - 3. Tops are the pen 20 plus offset 2, then one line of 12 lower.
    const float lefts[] = {10, 20, 10, 15, 18};
    const float tops[] = {22, 22, 34, 34, 34};
    for (size_t i = 0; i < 5; i++)
    {
        EXPECT_FLOAT_EQ(v[i * 6].x, lefts[i]) << "glyph " << i;
        EXPECT_FLOAT_EQ(v[i * 6].y, tops[i]) << "glyph " << i;
    }
    batcher.Flush();
}

TEST_F(QVFontTest, AlignedDrawCentresATwoLineBlock)
{
    RenderBatcher batcher;
    // "ab\nab" measures 11 x 22: centred on (64, 64) it starts at (58.5, 53).
    font.DrawStringAligned(64, 64, "ab\nab", 1, 1, 0xFFFFFFFF, nullptr, &batcher);
    const std::vector<BatchVertex>& v = batcher.GetVertices();
    ASSERT_EQ(v.size(), 24u);
    // The first quad's y is the block top 53 plus offset 2. The second line's first quad, at
    // vertex 12, is 12 lower.
    EXPECT_FLOAT_EQ(v[0].x, 58.5f);
    EXPECT_FLOAT_EQ(v[0].y, 55.0f);
    EXPECT_FLOAT_EQ(v[12].x, 58.5f);
    EXPECT_FLOAT_EQ(v[12].y, 67.0f);
    batcher.Flush();
}

struct WrapCase
{
    const char* name;
    std::string text;
    float bound;
    std::vector<std::string> lines;
    float width;
};

class QVFontWrap : public QVFontTest, public ::testing::WithParamInterface<WrapCase>
{};

TEST_P(QVFontWrap, Lines)
{
    std::deque<std::string> lines;
    Vector2 size(-1, -1);
    // The call fills the deque and sets size to the widest line and 12 per line. Passed a null
    // deque, it must still measure the same.
    font.MeasureTextAndAddByLinesIntoDeque(GetParam().bound, GetParam().text, &lines, 1, size);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), GetParam().lines);
    EXPECT_FLOAT_EQ(size.y, 12.0f * float(GetParam().lines.size()));
    // In LongWordCut, "abc" is 6 + 5 + 6 = 17, within 20, and adding 'd' would pass it. The widest
    // line, "def", is 18. EmptyLinesKept keeps the empty line between two newlines, while a
    // trailing newline adds none.
    EXPECT_FLOAT_EQ(size.x, GetParam().width);

    Vector2 measured(-1, -1);
    font.MeasureTextAndAddByLinesIntoDeque(GetParam().bound, GetParam().text, nullptr, 1, measured);
    EXPECT_EQ(measured, size);
}

// "aaa b" measures 28, "aaa bb" 34; "abc" 17 ("ab" kerns -1).
INSTANTIATE_TEST_SUITE_P(Table, QVFontWrap,
                         ::testing::Values(WrapCase{"BreakAtSpace", "aaa bbb", 30, {"aaa", "bbb"}, 28},
                                           WrapCase{"LongWordCut", "abcdefgh", 20, {"abc", "def", "gh"}, 18},
                                           WrapCase{"TrailingNewlineAddsNoLine", "aaa\n", 100, {"aaa"}, 18},
                                           WrapCase{"EmptyLinesKept", "a\n\nb", 100, {"a", "", "b"}, 6},
                                           WrapCase{"NarrowerThanAGlyphStillEnds", "abc", 1, {"a", "b", "c"}, 0},
                                           WrapCase{"CodesTakeNoWidth", "`4aaa`w bbb", 30, {"`4aaa`w", "bbb"}, 28},
                                           WrapCase{"NegativeBoundEnds", "ab", -5, {"a", "b"}, 0}),
                         [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST_F(QVFontTest, WrapWithZeroBoundReportsAndGivesNothing)
{
    LogCapture log;
    std::deque<std::string> lines;
    Vector2 size(5, 5);
    // A zero bound is refused: size is set to zero, nothing is added and an error line is logged.
    font.MeasureTextAndAddByLinesIntoDeque(0, "abc", &lines, 1, size);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(size, Vector2(0, 0));
    EXPECT_TRUE(log.Contains("ERROR: MeasureTextAndAddByLinesIntoDeque: Can't word wrap with boundsX being 0!"));
}

struct FitCase
{
    const char* name;
    std::string text;
    float width;
    int32_t count;
    float scale = 1;
};

class QVFontFit : public QVFontTest, public ::testing::WithParamInterface<FitCase>
{};

TEST_P(QVFontFit, Count)
{
    // Characters are counted while the summed advance stays below the width. For "abc" at 12: a
    // gives 6, b brings it to 11, and c would reach 17, so 2. At width 11 the sum of 11 reaches
    // the width, so 1. Codes count as characters of no width, so "`4ab" at 8 gives 3.
    EXPECT_EQ(font.CountCharsThatFit(GetParam().width, GetParam().text, GetParam().scale), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Table, QVFontFit,
                         ::testing::Values(FitCase{"StopsWhereTheSumReachesTheWidth", "abc", 12, 2},
                                           FitCase{"ExactWidthDoesNotFit", "abc", 11, 1},
                                           FitCase{"WholeTextFits", "abc", 100, 3}, FitCase{"ZeroWidth", "abc", 0, 0},
                                           FitCase{"NegativeWidth", "abc", -3, 0},
                                           FitCase{"CodesCountWithNoWidth", "`4ab", 8, 3},
                                           // "a b" at twice the size: 12, then the blank 8, then 12 more.
                                           FitCase{"BlankAdvanceScales", "a b", 30, 2, 2}),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST_F(QVFontTest, DrawWrappedInRectCentresAndMovesTheRectangle)
{
    RectInt rect(0, 0, 30, 100);
    Vector2 size;
    const Vector2 result = font.DrawWrappedInRect(&size, rect, "aaa `4bbb", true, true, 0xFFFFFFFF, 1, false);
    EXPECT_EQ(result, size);
    EXPECT_FLOAT_EQ(size.y, 24);
    // (100 - 24) / 2 = 38; two lines of 12.
    EXPECT_EQ(rect.top, 62);
    // Six quads of six vertices: three for "aaa" and three for "bbb". The code queues none, and
    // the last quad takes its red.
    const std::vector<BatchVertex>& v = g_sharedBatcher.GetVertices();
    ASSERT_EQ(v.size(), 36u);
    // "aaa" is 18 wide: (30 - 18) / 2 = 6; glyph y offset 2.
    EXPECT_FLOAT_EQ(v[0].x, 6);
    // y 40 is the offset 38 plus the glyph offset 2. The second line's first quad, vertex 18, is
    // 12 lower at 52.
    EXPECT_FLOAT_EQ(v[0].y, 40);
    EXPECT_FLOAT_EQ(v[18].y, 52);
    EXPECT_EQ(QuadColors(g_sharedBatcher).back(), kRed | 255);
    g_sharedBatcher.Flush();

    RectInt again(0, 0, 30, 100);
    // With both boolean options off and the last flag set, the call queues nothing and rect.top
    // stays 0.
    font.DrawWrappedInRect(nullptr, again, "aaa bbb", false, false, 0xFFFFFFFF, 1, true);
    EXPECT_EQ(again.top, 0);
    EXPECT_TRUE(g_sharedBatcher.IsEmpty());
}

// Extreme font values and scales measure and draw without signed overflow or out-of-range float-to-int casts
// (the sanitizer would stop the test): positions saturate at the int32 range.
TEST_F(QVFontTest, ExtremeLineHeightAndScaleStayInRange)
{
    std::vector<uint8_t> bytes = MakeTestFont();
    // Bytes 10 and 11 hold the height little-endian, 0xFF then 0x7F.
    bytes[10] = 0xFF;  // line height 32767
    bytes[11] = 0x7F;
    QVFont tall;
    ASSERT_TRUE(tall.LoadFromMemory(bytes.data(), int32_t(bytes.size())));

    // 70000 lines of 32767 pass the int32 range; the glyph on the last line is 8 high at y offset 2.
    Rect r;
    tall.MeasureTextString(&r, std::string(70000, '\n') + "a", 1);
    // 70000 x 32767 is 2293690000, past the int32 maximum of 2147483647, so the bottom is checked
    // as a float.
    EXPECT_FLOAT_EQ(r.bottom, 70000.0f * 32767.0f + 10.0f);

    RectInt rect(0, 0, 30, 100);
    Vector2 size;
    font.DrawWrappedInRect(&size, rect, "a", true, true, 0xFFFFFFFF, 1e30f, false);
    // The height is 12 x 1e30.
    EXPECT_FLOAT_EQ(size.y, 1.2e31f);
    // Centred by a height saturated at 2147483647: (100 - 2147483647) / 2, then one line of a saturated height.
    EXPECT_EQ(rect.top, -1073741773 + 2147483647);
    g_sharedBatcher.Flush();
}

TEST_F(QVFontTest, ColouredTextReadsBack)
{
    // Without a batcher argument the quads go to g_sharedBatcher, hence the flush before reading
    // pixels.
    font.DrawString(10, 10, "x`4x", 4, 0xFFFFFFFF);
    g_sharedBatcher.Flush();
    // Each x is 24 x 32 at scale 4, starting 8 below the pen.
    EXPECT_TRUE(NearColor(ReadPixel(20, 30), Rgba(250, 240, 230, 255)));
    // At scale 4 the first x spans 10 to 34 and the second 34 to 58, both from y 18 to 50. Pixel
    // (20, 12) lies above them and stays black.
    EXPECT_TRUE(NearColor(ReadPixel(44, 30), Rgba(255, 0, 0, 255)));
    EXPECT_EQ(ReadPixel(20, 12), Rgba(0, 0, 0, 255));
}

TEST_F(QVFontTest, GlyphImageComesBackAfterAContextReload)
{
    TestFontOptions options;
    options.colors = false;  // the image offset must follow the file's count of 0 colours
    QVFont plain;
    ASSERT_TRUE(LoadWith(plain, "plain.qvfont", options));
    const int32_t bytes = GetTestApp()->GetTextureBytes();

    // Unloading drops the textures of both loaded fonts. Reloading restores them, and the app's
    // texture byte count returns to its earlier figure.
    GetTestApp()->onUnloadSurfaces();
    EXPECT_FALSE(plain.GetSurface().HasTexture());
    EXPECT_FALSE(font.GetSurface().HasTexture());
    GetTestApp()->onReloadSurfaces();
    EXPECT_TRUE(plain.GetSurface().HasTexture());
    EXPECT_EQ(GetTestApp()->GetTextureBytes(), bytes);

    // A draw also brings it back.
    GetTestApp()->onUnloadSurfaces();
    plain.DrawString(10, 10, "x", 4, 0xFFFFFFFF);
    EXPECT_TRUE(plain.GetSurface().HasTexture());
    g_sharedBatcher.Flush();
    // The plain font's only colour entry is white, so the glyph reads back white.
    EXPECT_TRUE(NearColor(ReadPixel(20, 30), Rgba(255, 255, 255, 255)));
}

void PutInt16(std::vector<uint8_t>& b, size_t at, int16_t v)
{
    // Little-endian: -40 becomes 0xFFD8, written as 0xD8 then 0xFF.
    b[at] = uint8_t(uint16_t(v) & 0xFF);
    b[at + 1] = uint8_t(uint16_t(v) >> 8);
}

struct FontDamage
{
    const char* name;
    // Changes the intact file in place before it is written to disk.
    std::function<void(std::vector<uint8_t>&)> apply;
    // A substring expected in the captured log.
    const char* line;
};

class QVFontDamage : public GLTest, public ::testing::WithParamInterface<FontDamage>
{};

TEST_P(QVFontDamage, FailsCleanlyAndLeavesTheFontEmpty)
{
    // Worked from the table comment: 2880 / 90 gives 32 bytes per glyph, 12 / 2 gives 6 per
    // kerning pair and 24 / 3 gives 8 per colour. NoImage cuts the file where the image would
    // start, and ImageCut keeps the image's first 120 bytes.
    std::vector<uint8_t> file = MakeTestFont();
    GetParam().apply(file);
    m_dir.Write("bad.qvfont", file);
    LogCapture log;
    QVFont font;
    EXPECT_FALSE(font.Load("bad.qvfont"));
    EXPECT_FALSE(font.IsLoaded());
    EXPECT_TRUE(log.Contains(GetParam().line)) << GetParam().line;

    // After any failure the font must act as never loaded: measuring zeroes the rectangle and
    // logs, drawing queues nothing, and no texture bytes stay counted.
    Rect r(1, 1, 1, 1);
    font.MeasureTextString(&r, "abc");
    EXPECT_EQ(r, Rect(0, 0, 0, 0));
    EXPECT_TRUE(log.Contains("Error: Font not loaded!"));
    RenderBatcher batcher;
    font.DrawString(0, 0, "abc", 1, 0xFFFFFFFF, nullptr, &batcher);
    EXPECT_TRUE(batcher.IsEmpty());
    EXPECT_EQ(GetTestApp()->GetTextureBytes(), 0);
}

// The test font has 90 glyphs, 2 kerning pairs and 3 colours: its image starts at 152 + 2880 + 12 + 24.
INSTANTIATE_TEST_SUITE_P(
    Table, QVFontDamage,
    ::testing::Values(
        FontDamage{"BadMagic", [](std::vector<uint8_t>& b) { b[2] = 'X'; },
                   "ERROR: bad.qvfont fileName doesn't appear to be a valid font file"},
        FontDamage{"HeaderCut", [](std::vector<uint8_t>& b) { b.resize(100); }, "Font header is cut short"},
        FontDamage{"EndBeforeFirst", [](std::vector<uint8_t>& b) { PutInt16(b, 20, 20); }, "bad glyph range or count"},
        FontDamage{"FirstNegative", [](std::vector<uint8_t>& b) { PutInt16(b, 18, -40); }, "bad glyph range or count"},
        FontDamage{"GlyphRangePastFile", [](std::vector<uint8_t>& b) { PutInt16(b, 20, 32000); },
                   "Font tables run past the end of the file"},
        FontDamage{"ColourCountNegative", [](std::vector<uint8_t>& b) { PutInt16(b, 24, -1); },
                   "bad glyph range or count"},
        FontDamage{"ColourCountPastFile", [](std::vector<uint8_t>& b) { PutInt16(b, 24, 30000); },
                   "Font tables run past the end of the file"},
        FontDamage{"KerningCountNegative", [](std::vector<uint8_t>& b) { PutInt16(b, 26, -1); },
                   "bad glyph range or count"},
        FontDamage{"KerningCountPastFile", [](std::vector<uint8_t>& b) { PutInt16(b, 26, 30000); },
                   "Font tables run past the end of the file"},
        FontDamage{"NoImage", [](std::vector<uint8_t>& b) { b.resize(152 + 2880 + 12 + 24); },
                   "Font tables run past the end of the file"},
        FontDamage{"ImageCut", [](std::vector<uint8_t>& b) { b.resize(152 + 2880 + 12 + 24 + 120); },
                   "Texture container rejected"},
        FontDamage{"ImageNotAnImage", [](std::vector<uint8_t>& b) { b[152 + 2880 + 12 + 24] = 'Z'; },
                   "ERROR: Surface: Unknown file type"},
        // A 40 x 40 glyph image in a level of one pixel: its page copy would read far past the file.
        FontDamage{"ImageLevelUnderItsImage",
                   [](std::vector<uint8_t>& b) {
                       // The file is cut at the end of its tables, and a hand-built container is
                       // appended in place of the image.
                       b.resize(152 + 2880 + 12 + 24);
                       const std::vector<uint8_t> image =
                           BuildQVTexContainer(64, 64, 5121, 40, 40, true, 1, {QVTexLevel{1, 1, {9, 8, 7, 6}}});
                       b.insert(b.end(), image.begin(), image.end());
                   },
                   "Texture container rejected: first level smaller than the image"}),
    [](const ::testing::TestParamInfo<FontDamage>& info) { return std::string(info.param.name); });

TEST_F(QVFontTest, MissingFontFileIsLogged)
{
    LogCapture log;
    QVFont missing;
    // A missing file fails Load and logs its path.
    EXPECT_FALSE(missing.Load("interface/nothing.qvfont"));
    EXPECT_TRUE(log.Contains("Unable to load font interface/nothing.qvfont"));
}

TEST_F(QVFontTest, FontWithASpaceGlyphUsesIt)
{
    TestFontOptions options;
    options.spaceGlyph = true;
    QVFont spaced;
    ASSERT_TRUE(LoadWith(spaced, "spaced.qvfont", options));
    EXPECT_TRUE(spaced.HasSpaceGlyph());
    Rect r;
    spaced.MeasureTextString(&r, "a b");
    // The space glyph's advance of 5 replaces the blank advance of 4, so "a b" is 17 where the
    // font without it gives 16.
    EXPECT_FLOAT_EQ(r.right, 17);  // 6 + 5 + 6
}

}  // namespace
