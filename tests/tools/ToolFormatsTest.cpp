/*
 * Checks the asset tools' output formats byte by byte. ParseTex reads a texture container
 * independently of the writer and rejects any size that disagrees with the bytes. LevelPixel then
 * maps screen coordinates into a level's bottom-first rows. These two check BuildQVTex directly,
 * the texturetool executable run through std::system, and the image embedded at the end of each
 * font file. ExpectSoundFont applies the same whole-file checks to a font built from an installed
 * TrueType file and to the fonts the build generates. Separate tests pin the font writer's field
 * offsets, the default colour table, PNG load and save, the pack tool and the WAV header.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "tools/common/ByteIO.h"
#include "tools/common/FontBuilder.h"
#include "tools/common/FontColorTable.h"
#include "tools/common/ImageFile.h"
#include "tools/common/QVFontWriter.h"
#include "tools/common/QVPackWriter.h"
#include "tools/common/QVTexWriter.h"
#include "tools/common/WavWriter.h"
#include "vantor/core/FileManager.h"
#include "vantor/core/NumberUtils.h"
#include "tests/support/Bytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace
{
// The container as a reader sees it, with every size checked against the bytes.
struct ParsedTex
{
    // Fields are listed in the order they are read, from header offsets 8 through 32.
    int32_t textureHeight = 0, textureWidth = 0, format = 0, imageHeight = 0, imageWidth = 0, mipCount = 0;
    bool hasAlpha = false;
    std::vector<QVTexLevel> levels;
};

::testing::AssertionResult ParseTex(const uint8_t* data, size_t size, ParsedTex* out)
{
    // The whole header must be present before any field is read, and its first 6 bytes must match
    // the tag.
    if (size < size_t(kQVTexHeaderSize) || std::memcmp(data, "QVTXTR", 6) != 0)
        return ::testing::AssertionFailure() << "no container header";
    out->textureHeight = GetI32(data, 8);
    out->textureWidth = GetI32(data, 12);
    out->format = GetI32(data, 16);
    out->imageHeight = GetI32(data, 20);
    out->imageWidth = GetI32(data, 24);
    // One byte at offset 28 serves as the flag, and any nonzero value counts as alpha.
    out->hasAlpha = data[28] != 0;
    out->mipCount = GetI32(data, 32);
    size_t offset = kQVTexHeaderSize;
    // A mip count of 0 or below still means one level.
    const int32_t levels = out->mipCount < 1 ? 1 : out->mipCount;
    for (int32_t i = 0; i < levels; ++i)
    {
        // The check is written as size - offset so it cannot overflow; offset never passes size,
        // because every earlier step was checked the same way.
        if (size - offset < size_t(kQVTexLevelHeaderSize))
            return ::testing::AssertionFailure() << "level " << i << " header cut short";
        QVTexLevel level;
        level.height = GetI32(data, offset);
        level.width = GetI32(data, offset + 4);
        const int32_t dataSize = GetI32(data, offset + 8);
        offset += kQVTexLevelHeaderSize;
        // A negative size is rejected before the cast, where it would otherwise turn into a huge
        // size_t.
        if (dataSize < 0 || size_t(dataSize) > size - offset)
            return ::testing::AssertionFailure() << "level " << i << " data runs past the file";
        level.data.assign(data + offset, data + offset + dataSize);
        offset += dataSize;
        out->levels.push_back(std::move(level));
    }
    // Trailing bytes fail the parse, so the level sizes must account for the file exactly.
    if (offset != size)
        return ::testing::AssertionFailure() << (size - offset) << " bytes after the last level";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ParseTex(const std::vector<uint8_t>& bytes, ParsedTex* out)
{
    return ParseTex(bytes.data(), bytes.size(), out);
}

// Pixel (x, y) of an image as shown on screen (y = 0 the top row) inside a bottom-first level.
const uint8_t* LevelPixel(const QVTexLevel& level, int32_t bpp, int32_t x, int32_t y)
{
    // Levels store the bottom row first, so screen row y is stored row height - 1 - y; in a 4-row
    // level, y = 0 is stored row 3. The row stride is level.width with no padding.
    return level.data.data() + (size_t(level.height - 1 - y) * level.width + x) * bpp;
}

// Each channel gets 1 + 40x + 7y + 3c cut to its low byte, so neighbouring pixels and channels
// differ; for example, (2, 1) channel 0 is 88.
RasterImage Gradient(int32_t width, int32_t height, int32_t channels)
{
    RasterImage image(width, height, channels);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t c = 0; c < channels; ++c)
                image.At(x, y)[c] = static_cast<uint8_t>(1 + x * 40 + y * 7 + c * 3);
    return image;
}
}  // namespace

// The first four fields describe the input image; textureWidth, textureHeight and levels are what
// the writer must produce for it.
struct TexCase
{
    const char* name;
    int32_t width, height, channels;
    bool mipmaps;
    int32_t textureWidth, textureHeight, levels;
};

class QVTexWriterTest : public ::testing::TestWithParam<TexCase>
{};

TEST_P(QVTexWriterTest, HeaderLevelsAndPlacement)
{
    const TexCase& c = GetParam();
    const RasterImage image = Gradient(c.width, c.height, c.channels);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BuildQVTex(image, c.mipmaps, &bytes, nullptr));
    ParsedTex tex;
    ASSERT_TRUE(ParseTex(bytes, &tex));
    EXPECT_EQ(tex.textureWidth, c.textureWidth);
    EXPECT_EQ(tex.textureHeight, c.textureHeight);
    EXPECT_EQ(tex.imageWidth, c.width);
    EXPECT_EQ(tex.imageHeight, c.height);
    EXPECT_EQ(tex.format, 5121);
    EXPECT_EQ(tex.hasAlpha, c.channels == 4);
    EXPECT_EQ(tex.mipCount, c.levels);
    ASSERT_EQ(tex.levels.size(), size_t(c.levels));
    size_t expectedSize = kQVTexHeaderSize;
    for (int32_t i = 0; i < c.levels; ++i)
    {
        const QVTexLevel& level = tex.levels[i];
        // Each level halves the previous sides but never goes below 1; MipChainPadded's 8 x 4
        // texture becomes 4 x 2, then 2 x 1, then 1 x 1.
        EXPECT_EQ(level.width, std::max(1, c.textureWidth >> i)) << i;
        EXPECT_EQ(level.height, std::max(1, c.textureHeight >> i)) << i;
        // Rows are packed tightly, so RgbOddWidth's 4 x 1 RGB level takes 12 bytes with no row
        // alignment.
        EXPECT_EQ(level.data.size(), size_t(level.width) * level.height * c.channels) << i;
        expectedSize += kQVTexLevelHeaderSize + level.data.size();
    }
    // The file holds the header and each level's header plus data, with nothing between or after
    // them.
    EXPECT_EQ(bytes.size(), expectedSize);

    // Level 0: the image in the top-left corner as seen on screen, zero padding elsewhere.
    const QVTexLevel& top = tex.levels[0];
    for (int32_t y = 0; y < top.height; ++y)
        for (int32_t x = 0; x < top.width; ++x)
        {
            const uint8_t* pixel = LevelPixel(top, c.channels, x, y);
            for (int32_t ch = 0; ch < c.channels; ++ch)
            {
                // Texels outside the image must be 0; for NonPowerOfTwo, 5 x 3 inside 8 x 4, that
                // is columns 5 to 7 and row 3.
                const uint8_t expected = (x < c.width && y < c.height) ? image.At(x, y)[ch] : 0;
                ASSERT_EQ(pixel[ch], expected) << "x " << x << " y " << y << " channel " << ch;
            }
        }
}

// Texture sides round up to powers of two (5 to 8, 3 to 4, 6 to 8), and mip chains run down to 1 x
// 1, so 4 x 2 gives 3 levels and 8 x 4 gives 4.
INSTANTIATE_TEST_SUITE_P(Images, QVTexWriterTest,
                         ::testing::Values(TexCase{"RgbaNonSquare", 8, 2, 4, false, 8, 2, 1},
                                           TexCase{"Rgb", 4, 16, 3, false, 4, 16, 1},
                                           TexCase{"NonPowerOfTwo", 5, 3, 4, false, 8, 4, 1},
                                           TexCase{"RgbOddWidth", 3, 1, 3, false, 4, 1, 1},
                                           TexCase{"MipChain", 4, 2, 4, true, 4, 2, 3},
                                           TexCase{"MipChainPadded", 6, 3, 3, true, 8, 4, 4}),
                         [](const ::testing::TestParamInfo<TexCase>& info) { return std::string(info.param.name); });

TEST(QVTexWriter, SmallestFileAndMipAverages)
{
    RasterImage image(2, 2, 4);
    const uint8_t pixels[16] = {0, 0, 0, 0, 100, 100, 100, 100, 200, 200, 200, 200, 255, 255, 255, 255};
    std::memcpy(image.pixels.data(), pixels, 16);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BuildQVTex(image, false, &bytes, nullptr));
    // 140 bytes is 124 bytes of container and level header, followed by 2 x 2 x 4 bytes of pixel
    // data.
    EXPECT_EQ(bytes.size(), 140u);
    // Bottom row first: the image's second row (200, 255) leads the data.
    EXPECT_EQ(bytes[124], 200);
    // Pixels are 4 bytes each, so 124 and 128 start the bottom row and 132 and 136 start the top
    // row.
    EXPECT_EQ(bytes[128], 255);
    EXPECT_EQ(bytes[132], 0);
    EXPECT_EQ(bytes[136], 100);

    // With mipmaps, a 2 x 2 image gets a second, 1 x 1 level.
    ASSERT_TRUE(BuildQVTex(image, true, &bytes, nullptr));
    ParsedTex tex;
    ASSERT_TRUE(ParseTex(bytes, &tex));
    ASSERT_EQ(tex.levels.size(), 2u);
    // The + 2 rounds to the nearest value: 555 / 4 is 138.75, which gives 139 rather than 138.
    EXPECT_EQ(tex.levels[1].data, std::vector<uint8_t>(4, 139));  // (0 + 100 + 200 + 255 + 2) / 4
}

TEST(QVTexWriter, RejectsUnusableImages)
{
    std::vector<uint8_t> bytes;
    // An empty image is rejected.
    EXPECT_FALSE(BuildQVTex(RasterImage(), false, &bytes, nullptr));
    // Two channels are rejected.
    EXPECT_FALSE(BuildQVTex(RasterImage(4, 4, 2), false, &bytes, nullptr));
    // A side one beyond kQVTexMaxSide is rejected.
    EXPECT_FALSE(BuildQVTex(RasterImage(kQVTexMaxSide + 1, 1, 4), false, &bytes, nullptr));
    RasterImage wrongSize(4, 4, 4);
    wrongSize.pixels.pop_back();
    // A pixel buffer one byte short of width x height x channels is rejected.
    EXPECT_FALSE(BuildQVTex(wrongSize, false, &bytes, nullptr));
}

TEST(ImageFile, PngRoundTripAndAlphaDetection)
{
    TempDir dir;
    RasterImage image = Gradient(7, 5, 4);
    image.At(6, 4)[3] = 128;
    std::string error;
    ASSERT_TRUE(SavePngFile(dir.Path("a/b.png"), image, &error)) << error;
    RasterImage loaded;
    ASSERT_TRUE(LoadImageFile(dir.Path("a/b.png"), &loaded, &error)) << error;
    EXPECT_EQ(loaded.width, 7);
    EXPECT_EQ(loaded.height, 5);
    EXPECT_EQ(loaded.pixels, image.pixels);
    EXPECT_TRUE(ImageUsesAlpha(loaded));
    // Every fourth byte is the alpha channel; with all of them at 255, ImageUsesAlpha reports
    // false.
    for (size_t i = 3; i < loaded.pixels.size(); i += 4)
        loaded.pixels[i] = 255;
    EXPECT_FALSE(ImageUsesAlpha(loaded));
    const RasterImage rgb = ConvertChannels(loaded, 3);
    EXPECT_EQ(rgb.channels, 3);
    // Converting to 3 channels keeps the colour values, checked here on one pixel.
    EXPECT_EQ(rgb.At(2, 3)[1], loaded.At(2, 3)[1]);

    dir.Write("bad.png", std::string("not a png"));
    // A file that is not a PNG and a file that does not exist must both fail to load.
    EXPECT_FALSE(LoadImageFile(dir.Path("bad.png"), &loaded, &error));
    EXPECT_FALSE(LoadImageFile(dir.Path("missing.png"), &loaded, &error));
}

// The texture tool itself: RGB for an opaque image, RGBA when asked, QVPACK that the file manager unpacks.
TEST(TextureTool, ConvertsAndPacks)
{
    TempDir dir;
    // The gradient is made RGBA here, so the tool is handed four channels and must still choose
    // RGB output.
    RasterImage opaque = ConvertChannels(Gradient(6, 3, 3), 4);
    ASSERT_TRUE(SavePngFile(dir.Path("opaque.png"), opaque, nullptr));
    const std::string tool = std::string(VANTOR_TOOLS_DIR) + "/texturetool";
    // The tool path is quoted so a path with spaces still runs; a status of 0 means success.
    auto run = [&](const std::string& args) { return std::system(("\"" + tool + "\" " + args).c_str()); };

    ASSERT_EQ(run("\"" + dir.Path("opaque.png") + "\" \"" + dir.Path("rgb.qvtex") + "\""), 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(dir.Path("rgb.qvtex"), &bytes, nullptr));
    ParsedTex tex;
    ASSERT_TRUE(ParseTex(bytes, &tex));
    EXPECT_FALSE(tex.hasAlpha);
    // The 6 x 3 image pads to 8 x 4, at 3 bytes per pixel.
    EXPECT_EQ(tex.levels[0].data.size(), 8u * 4u * 3u);

    ASSERT_EQ(run("--rgba --mipmaps --pack \"" + dir.Path("opaque.png") + "\" \"" + dir.Path("rgba.qvtex") + "\""), 0);
    FileManager manager;
    int32_t size = 0;
    // The fourth argument asks for the unpacked contents, and the caller frees the buffer with
    // delete[].
    uint8_t* unpacked = manager.LoadFile(dir.Path("rgba.qvtex"), &size, false, true);
    ASSERT_NE(unpacked, nullptr);
    ParsedTex packed;
    EXPECT_TRUE(ParseTex(unpacked, size_t(size), &packed));
    delete[] unpacked;
    EXPECT_TRUE(packed.hasAlpha);
    EXPECT_EQ(packed.mipCount, 4);  // 8 x 4, 4 x 2, 2 x 1, 1 x 1
    EXPECT_EQ(packed.imageWidth, 6);

    // A missing input file and a call with no arguments must both end with a nonzero status;
    // stderr goes to /dev/null to keep the test output quiet.
    EXPECT_NE(run("\"" + dir.Path("missing.png") + "\" \"" + dir.Path("x.qvtex") + "\" 2>/dev/null"), 0);
    EXPECT_NE(run("2>/dev/null"), 0);
}

TEST(PackTool, PackedFileLoadsBack)
{
    TempDir dir;
    // The long run of one letter makes the packed file smaller than the text, which the check
    // further down relies on.
    const std::string text = "some text that packs: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    dir.Write("plain.txt", text);
    const std::string tool = std::string(VANTOR_TOOLS_DIR) + "/packtool";
    ASSERT_EQ(std::system(("\"" + tool + "\" \"" + dir.Path("plain.txt") + "\" \"" + dir.Path("p.pak") + "\"").c_str()),
              0);
    FileManager manager;
    int32_t size = 0;
    // With false, the bytes come back as stored, still packed.
    uint8_t* raw = manager.LoadFile(dir.Path("p.pak"), &size, false, false);
    ASSERT_NE(raw, nullptr);
    EXPECT_TRUE(IsQVPackData(raw, size));
    EXPECT_LT(size, static_cast<int32_t>(text.size()));
    delete[] raw;
    uint8_t* data = manager.LoadFile(dir.Path("p.pak"), &size, false, true);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data)), text);
    delete[] data;
    EXPECT_NE(
        std::system(
            ("\"" + tool + "\" \"" + dir.Path("none.txt") + "\" \"" + dir.Path("q.pak") + "\" 2>/dev/null").c_str()),
        0);
}

namespace
{
// A tiny hand-made font: glyphs for 'A'..'C', one kerning pair of -1, two colours.
QVFontData TinyFont()
{
    // endChar is one past the last glyph, so 'A' to 'D' covers 3 glyphs. The x values are 1, 6 and
    // 11, the heights 6, 7 and 8, the x offsets -1, 0 and 1, and glyph C's advance is 0.
    QVFontData font;
    font.lineHeight = 10;
    font.firstChar = 'A';
    font.endChar = 'D';
    font.blankAdvance = 3;
    for (int i = 0; i < 3; ++i)
    {
        QVFontGlyph glyph;
        glyph.x = static_cast<int16_t>(1 + i * 5);
        glyph.y = 1;
        glyph.width = 4;
        glyph.height = static_cast<int16_t>(6 + i);
        glyph.xOffset = static_cast<int16_t>(i - 1);
        glyph.yOffset = 2;
        glyph.advance = static_cast<int16_t>(i == 2 ? 0 : 5);
        font.glyphs.push_back(glyph);
    }
    font.kerning.push_back({'A', 'B', -1});
    font.colors.push_back({FontColorWord(255, 255, 255), '0'});
    font.colors.push_back({FontColorWord(255, 0, 0), '4'});
    // The glyph image is a 16 x 8 RGBA texture made by the same texture writer.
    EXPECT_TRUE(BuildQVTex(RasterImage(16, 8, 4), false, &font.glyphImage, nullptr));
    return font;
}
}  // namespace

TEST(QVFontWriter, LayoutOfEveryPart)
{
    const QVFontData font = TinyFont();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BuildQVFont(font, &bytes, nullptr));
    // The offset is the 152-byte header, plus 3 glyphs of 32 bytes, 1 kerning pair of 6 bytes and
    // 2 colours of 8 bytes, which is 270.
    const size_t imageOffset = QVFontImageOffset(3, 1, 2);
    ASSERT_EQ(imageOffset, 152u + 96u + 6u + 16u);
    ASSERT_EQ(bytes.size(), imageOffset + font.glyphImage.size());
    EXPECT_EQ(std::memcmp(bytes.data(), "QVFONT", 6), 0);
    // These are the header fields: line height at offset 10, first and end characters at 18 and
    // 20, blank advance at 22, colour count at 24 and kerning count at 26.
    EXPECT_EQ(GetI16(bytes.data(), 10), 10);
    EXPECT_EQ(GetI16(bytes.data(), 18), 'A');
    EXPECT_EQ(GetI16(bytes.data(), 20), 'D');
    EXPECT_EQ(GetI16(bytes.data(), 22), 3);
    EXPECT_EQ(GetI16(bytes.data(), 24), 2);
    EXPECT_EQ(GetI16(bytes.data(), 26), 1);
    // Every header byte after the counts, up to the glyph table, must be 0.
    for (size_t i = 28; i < 152; ++i)
        ASSERT_EQ(bytes[i], 0) << i;

    // Glyph C is the third 32-byte record; its x, y, width, height, x offset and y offset are at 0
    // to 10 and its advance is at 28.
    const uint8_t* glyphC = bytes.data() + 152 + 2 * 32;
    EXPECT_EQ(GetI16(glyphC, 0), 11);
    EXPECT_EQ(GetI16(glyphC, 2), 1);
    EXPECT_EQ(GetI16(glyphC, 4), 4);
    EXPECT_EQ(GetI16(glyphC, 6), 8);
    EXPECT_EQ(GetI16(glyphC, 8), 1);
    EXPECT_EQ(GetI16(glyphC, 10), 2);
    EXPECT_EQ(GetI16(glyphC, 28), 0);
    EXPECT_EQ(GetI16(bytes.data() + 152, 8), -1);  // glyph A's x offset

    const uint8_t* pair = bytes.data() + 152 + 96;
    EXPECT_EQ(GetI16(pair, 0), 'A');
    EXPECT_EQ(GetI16(pair, 2), 'B');
    EXPECT_EQ(static_cast<int8_t>(pair[4]), -1);  // the low byte, read as signed
    // One byte holds the amount, so -1 is stored as 0xFF.
    EXPECT_EQ(pair[4], 0xFF);

    const uint8_t* colors = pair + 6;
    // White packs as 0xFFFFFF00 with the low byte 0; each entry is the 4-byte word followed by its
    // code byte at offset 4.
    EXPECT_EQ(GetU32(colors, 0), 0xFFFFFF00u);
    EXPECT_EQ(colors[4], '0');
    EXPECT_EQ(GetU32(colors, 8), 0x0000FF00u);  // red sits in byte 1
    EXPECT_EQ(colors[12], '4');

    ParsedTex tex;
    // The image must take up the rest of the file exactly, because ParseTex fails on trailing
    // bytes.
    EXPECT_TRUE(ParseTex(bytes.data() + imageOffset, bytes.size() - imageOffset, &tex));
}

TEST(QVFontWriter, RejectsAMismatchedGlyphTable)
{
    QVFontData font = TinyFont();
    std::vector<uint8_t> bytes;
    // The glyph table is one short of endChar - firstChar.
    font.glyphs.pop_back();
    EXPECT_FALSE(BuildQVFont(font, &bytes, nullptr));
    font = TinyFont();
    // endChar is below firstChar.
    font.endChar = 'A' - 1;
    EXPECT_FALSE(BuildQVFont(font, &bytes, nullptr));
    font = TinyFont();
    // There is no glyph image.
    font.glyphImage.clear();
    EXPECT_FALSE(BuildQVFont(font, &bytes, nullptr));
}

TEST(FontColorTable, DefaultsAndGameCodes)
{
    const std::vector<QVFontColor>& table = DefaultFontColorTable();
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0].color, 0xFFFFFF00u);  // any white draw uses the first entry
    std::set<uint8_t> codes;
    auto find = [&](char code) -> const QVFontColor* {
        for (const QVFontColor& entry : table)
            if (entry.code == static_cast<uint8_t>(code))
                return &entry;
        return nullptr;
    };
    for (const QVFontColor& entry : table)
    {
        EXPECT_EQ(entry.color & 0xFF, 0u) << entry.code;  // alpha 0: the call's alpha is added
        // insert returns false in .second when the code is already in the set.
        EXPECT_TRUE(codes.insert(entry.code).second) << "duplicate code " << entry.code;
        EXPECT_NE(entry.code, '`');
    }
    for (char code : std::string("wo4$7#0123456789"))
        ASSERT_NE(find(code), nullptr) << code;
    EXPECT_EQ(find('w')->color, 0xFFFFFF00u);
    EXPECT_NE(find('o')->color, find('w')->color);
    EXPECT_NE(find('7')->color, find('w')->color);
    const uint32_t red = find('4')->color;
    // The red word keeps red in byte 1, green in byte 2 and blue in byte 3, and red must be more
    // than twice each of the others.
    EXPECT_GT((red >> 8) & 0xFF, 2 * ((red >> 16) & 0xFF));  // red well above green and blue
    EXPECT_GT((red >> 8) & 0xFF, 2 * ((red >> 24) & 0xFF));
    std::set<uint32_t> digitColors;
    for (char code : std::string("0123456789"))
        digitColors.insert(find(code)->color);
    // The ten digit codes must map to ten distinct colours.
    EXPECT_EQ(digitColors.size(), 10u);
}

namespace
{
// Checks a whole font file as a careful loader would, and that the glyphs use their atlas sensibly.
void ExpectSoundFont(const std::vector<uint8_t>& bytes, int minLineHeight)
{
    ASSERT_GE(bytes.size(), size_t(kQVFontHeaderSize));
    ASSERT_EQ(std::memcmp(bytes.data(), "QVFONT", 6), 0);
    const int16_t lineHeight = GetI16(bytes.data(), 10);
    const int16_t first = GetI16(bytes.data(), 18);
    const int16_t end = GetI16(bytes.data(), 20);
    const int16_t blank = GetI16(bytes.data(), 22);
    const int16_t colorCount = GetI16(bytes.data(), 24);
    const int16_t kerningCount = GetI16(bytes.data(), 26);
    EXPECT_GE(lineHeight, minLineHeight);
    // The end is exclusive, so 32 to 127 gives 95 glyphs, ending at 126.
    EXPECT_EQ(first, 32);
    EXPECT_EQ(end, 127);
    EXPECT_GT(blank, 0);
    ASSERT_GE(kerningCount, 0);
    ASSERT_EQ(colorCount, static_cast<int16_t>(DefaultFontColorTable().size()));
    // The glyph count passed here is end - first, which is 95.
    const size_t imageOffset = QVFontImageOffset(size_t(end - first), size_t(kerningCount), size_t(colorCount));
    ASSERT_LT(imageOffset, bytes.size());
    ParsedTex tex;
    ASSERT_TRUE(ParseTex(bytes.data() + imageOffset, bytes.size() - imageOffset, &tex));
    // The atlas is a power-of-two square or rectangle that the image fills completely, with one
    // level and alpha.
    EXPECT_TRUE(tex.textureWidth > 0 && IsPowerOfTwo(static_cast<uint32_t>(tex.textureWidth)));
    EXPECT_TRUE(tex.textureHeight > 0 && IsPowerOfTwo(static_cast<uint32_t>(tex.textureHeight)));
    EXPECT_EQ(tex.imageWidth, tex.textureWidth);
    EXPECT_EQ(tex.imageHeight, tex.textureHeight);
    EXPECT_EQ(tex.format, 5121);
    EXPECT_TRUE(tex.hasAlpha);
    EXPECT_EQ(tex.mipCount, 1);

    int inked = 0;
    for (int i = 0; i < end - first; ++i)
    {
        // Glyph records follow the header back to back, kQVFontGlyphSize bytes each.
        const uint8_t* glyph = bytes.data() + kQVFontHeaderSize + i * kQVFontGlyphSize;
        const int16_t x = GetI16(glyph, 0), y = GetI16(glyph, 2), w = GetI16(glyph, 4), h = GetI16(glyph, 6);
        const int16_t yOffset = GetI16(glyph, 10), advance = GetI16(glyph, 28);
        const int code = first + i;
        EXPECT_GT(advance, 0) << code;  // a blank glyph must still move the pen
        // A glyph of width 0 has no atlas rectangle to check, but it is still required to advance.
        if (w == 0)
            continue;
        ++inked;
        // A one-pixel margin is kept around the atlas edge: x is at least 1 and x + w is at most
        // width - 1.
        EXPECT_GE(x, 1) << code;
        EXPECT_GE(y, 1) << code;
        EXPECT_LE(x + w, tex.imageWidth - 1) << code;
        EXPECT_LE(y + h, tex.imageHeight - 1) << code;
        EXPECT_GE(yOffset, 0) << code;
        // The glyph may reach at most 1.5 line heights below the top; for a line height of 16 that
        // is 24.
        EXPECT_LE(yOffset + h, lineHeight + lineHeight / 2) << code;
        // Some pixel of the glyph's rectangle is inked; the atlas is white with alpha coverage.
        int maxAlpha = 0;
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col)
            {
                // Atlas rows are given as screen y, and LevelPixel turns them into bottom-first
                // storage.
                const uint8_t* pixel = LevelPixel(tex.levels[0], 4, col, row);
                maxAlpha = std::max<int>(maxAlpha, pixel[3]);
                ASSERT_EQ(pixel[0], 255);
            }
        EXPECT_GT(maxAlpha, 128) << code;
    }
    EXPECT_EQ(inked, 94);  // every printable character but the space
    // Kerning pairs lie in the table's range and are never 0.
    for (int i = 0; i < kerningCount; ++i)
    {
        // Kerning pairs follow the glyph table, kQVFontKerningSize bytes each.
        const uint8_t* pair =
            bytes.data() + kQVFontHeaderSize + (end - first) * kQVFontGlyphSize + i * kQVFontKerningSize;
        EXPECT_GE(GetI16(pair, 0), first);
        // The second character must be below end because end is exclusive.
        EXPECT_LT(GetI16(pair, 2), end);
        EXPECT_NE(static_cast<int8_t>(pair[4]), 0);
    }
}
}  // namespace

TEST(FontBuilder, RendersAnInstalledFont)
{
    const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // GTEST_SKIP ends the test as skipped when the font file is absent.
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    FontBuildOptions options;
    options.fontPath = path;
    options.pixelSize = 16;
    QVFontData font;
    std::string error;
    ASSERT_TRUE(BuildFontData(options, DefaultFontColorTable(), &font, &error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BuildQVFont(font, &bytes, &error)) << error;
    ExpectSoundFont(bytes, 16);
    // DejaVu kerns "AV" tighter.
    bool foundAV = false;
    for (const QVFontKerningPair& pair : font.kerning)
        if (pair.first == 'A' && pair.second == 'V')
        {
            foundAV = true;
            EXPECT_LT(pair.amount, 0);
        }
    EXPECT_TRUE(foundAV);

    options.fontPath = "/nonexistent/font.ttf";
    EXPECT_FALSE(BuildFontData(options, DefaultFontColorTable(), &font, &error));
    options.fontPath = path;
    options.endChar = 300;
    // An endChar of 300 must make the build fail as well.
    EXPECT_FALSE(BuildFontData(options, DefaultFontColorTable(), &font, &error));
}

// The data the build generates into the program directory.
TEST(GeneratedAssets, FontsSoundAndItemBox)
{
    const std::string bin = std::string(VANTOR_BIN_DIR) + "/";
    const struct
    {
        const char* name;
        int minLineHeight;
    } fonts[] = {{"interface/font_century_gothic.qvfont", 12},
                 {"interface/font_century_gothic_big.qvfont", 20},
                 {"interface/font_century_gothicx2.qvfont", 24},
                 {"interface/font_century_gothic_bigx2.qvfont", 40}};
    for (const auto& font : fonts)
    {
        SCOPED_TRACE(font.name);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(bin + font.name, &bytes, nullptr));
        ExpectSoundFont(bytes, font.minLineHeight);
    }

    FileManager manager;
    int32_t size = 0;
    uint8_t* itembox = manager.LoadFile(bin + "game/gui_itembox.qvtex", &size, false, true);
    ASSERT_NE(itembox, nullptr);
    ParsedTex tex;
    EXPECT_TRUE(ParseTex(itembox, size_t(size), &tex));
    delete[] itembox;
    EXPECT_EQ(tex.imageWidth, 120);  // 3 x 2 frames of 40 x 40
    EXPECT_EQ(tex.imageHeight, 80);
    // 120 and 80 both round up to 128.
    EXPECT_EQ(tex.textureWidth, 128);
    EXPECT_EQ(tex.textureHeight, 128);
    EXPECT_TRUE(tex.hasAlpha);

    std::vector<uint8_t> wav;
    ASSERT_TRUE(ReadFileBytes(bin + "audio/click.wav", &wav, nullptr));
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    // The RIFF size at offset 4 is the file size minus 8, and the data size at offset 40 is the
    // file size minus 44, so the samples start right after a 44-byte header.
    EXPECT_EQ(GetU32(wav.data(), 4), wav.size() - 8);
    EXPECT_EQ(GetU32(wav.data(), 40), wav.size() - 44);
}

TEST(WavWriter, HeaderFields)
{
    const std::vector<uint8_t> wav = BuildWav16({0, 1000, -1000}, 22050, 1);
    // Three 16-bit mono samples take 6 bytes after the 44-byte header, which is 50 bytes.
    ASSERT_EQ(wav.size(), 50u);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(GetU16(wav.data(), 20), 1);       // PCM
    EXPECT_EQ(GetU16(wav.data(), 22), 1);       // channels
    EXPECT_EQ(GetU32(wav.data(), 24), 22050u);  // rate
    // The byte rate is 22050 samples times 1 channel times 2 bytes, which is 44100.
    EXPECT_EQ(GetU32(wav.data(), 28), 44100u);  // bytes per second
    EXPECT_EQ(GetU16(wav.data(), 34), 16);      // bits
    // The samples sit at offsets 44, 46 and 48, so 46 and 48 hold the second and third samples.
    EXPECT_EQ(GetI16(wav.data(), 46), 1000);
    EXPECT_EQ(GetI16(wav.data(), 48), -1000);
}
