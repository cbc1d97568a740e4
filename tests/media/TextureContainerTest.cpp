/*
 * Checks ParseTextureContainer on files built by BuildQVTexContainer. A whole two-level file must
 * yield its header fields and level records, with each level's data pointing into the given
 * buffer. Each table entry breaks one copy of that file, either by cutting it short or by
 * overwriting a field through PutInt32. Parsing must then fail, log a rejection and stay inside
 * its buffer. The last test shows that the level size check depends on the pixel format.
 */
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "tools/common/QVTexWriter.h"
#include "tests/media/MediaTestSupport.h"
#include "vantor/media/TextureContainer.h"
#include "tests/support/LogCapture.h"

namespace
{

// Stores v little-endian over four existing bytes, so -2 becomes FE FF FF FF; offset + 4 must stay
// within b, as it does for every offset used below.
void PutInt32(std::vector<uint8_t>& b, size_t offset, int32_t v)
{
    for (int i = 0; i < 4; i++)
        b[offset + i] = uint8_t(uint32_t(v) >> (8 * i));
}

// A 4 x 2 RGBA texture with two complete levels (4 x 2 and 2 x 1).
std::vector<uint8_t> ValidContainer()
{
    // Four bytes a pixel: 32 bytes here and 8 for level 1. Each level has a 24-byte record in
    // front of it, and level 0's record starts at 100, so its data starts at 124 and level 1's at
    // 180, 188 bytes in all.
    QVTexLevel l0{4, 2, std::vector<uint8_t>(4 * 2 * 4, 0x7F)};
    QVTexLevel l1{2, 1, std::vector<uint8_t>(2 * 1 * 4, 0x3F)};
    return BuildQVTexContainer(4, 2, 5121, 3, 2, true, 2, {l0, l1});
}

}  // namespace

TEST(TextureContainer, ParsesHeaderAndLevelsOfAValidFile)
{
    const std::vector<uint8_t> file = ValidContainer();
    TextureContainer c;
    ASSERT_TRUE(ParseTextureContainer(file.data(), int32_t(file.size()), c));
    EXPECT_EQ(c.textureWidth, 4);
    EXPECT_EQ(c.textureHeight, 2);
    EXPECT_EQ(c.imageWidth, 3);
    EXPECT_EQ(c.imageHeight, 2);
    EXPECT_TRUE(c.hasAlpha);
    ASSERT_EQ(c.levels.size(), 2u);
    EXPECT_EQ(c.levels[0].width, 4);
    EXPECT_EQ(c.levels[0].height, 2);
    // The parser points into the caller's buffer rather than copying, so file must outlive c.
    EXPECT_EQ(c.levels[0].data, file.data() + 124);
    EXPECT_EQ(c.levels[1].dataSize, 8);
    EXPECT_EQ(c.levels[1].data, file.data() + 124 + 32 + 24);
}

// One table entry: name becomes the test name's suffix, and apply breaks a fresh valid file in
// place.
struct Damage
{
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
};

class TextureContainerDamage : public ::testing::TestWithParam<Damage>
{};

TEST_P(TextureContainerDamage, FailsWithALogLineAndReadsOnlyItsBuffer)
{
    std::vector<uint8_t> file = ValidContainer();
    GetParam().apply(file);
    // An exact-size heap copy, so the sanitizer sees any read past the end.
    std::vector<uint8_t> exact(file.begin(), file.end());
    exact.shrink_to_fit();
    LogCapture log;
    TextureContainer c;
    EXPECT_FALSE(ParseTextureContainer(exact.data(), int32_t(exact.size()), c));
    // Every damaged file must also log this phrase, not just return false.
    EXPECT_TRUE(log.Contains("Texture container rejected"));
}

// Offsets follow ValidContainer's layout: header fields from 8 to 32, level 0's record at 100, its
// pixels at 124. Each cut stops just short of a boundary; for example, 155 is one byte before
// level 0's pixels end. 1 << 30 and 8 are powers of two, so those cases fail on size alone, and
// 124 + 0x7FFFFFF0 exceeds the int32 range.
INSTANTIATE_TEST_SUITE_P(
    Table, TextureContainerDamage,
    ::testing::Values(
        Damage{"Empty", [](std::vector<uint8_t>& b) { b.resize(6); }},
        Damage{"HeaderCut", [](std::vector<uint8_t>& b) { b.resize(99); }},
        Damage{"LevelHeaderCut", [](std::vector<uint8_t>& b) { b.resize(110); }},
        Damage{"FirstLevelDataCut", [](std::vector<uint8_t>& b) { b.resize(124 + 31); }},
        Damage{"SecondLevelMissing", [](std::vector<uint8_t>& b) { b.resize(124 + 32); }},
        Damage{"LastByteMissing", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        Damage{"TextureHeightZero", [](std::vector<uint8_t>& b) { PutInt32(b, 8, 0); }},
        Damage{"TextureHeightNegative", [](std::vector<uint8_t>& b) { PutInt32(b, 8, -2); }},
        Damage{"TextureWidthNotPowerOfTwo", [](std::vector<uint8_t>& b) { PutInt32(b, 12, 6); }},
        Damage{"TextureWidthHuge", [](std::vector<uint8_t>& b) { PutInt32(b, 12, 1 << 30); }},
        Damage{"ImageHeightNegative", [](std::vector<uint8_t>& b) { PutInt32(b, 20, -1); }},
        Damage{"ImageWiderThanTexture", [](std::vector<uint8_t>& b) { PutInt32(b, 24, 5); }},
        Damage{"NoLevels", [](std::vector<uint8_t>& b) { PutInt32(b, 32, 0); }},
        Damage{"NegativeLevels", [](std::vector<uint8_t>& b) { PutInt32(b, 32, -3); }},
        Damage{"MoreLevelsThanStored", [](std::vector<uint8_t>& b) { PutInt32(b, 32, 3); }},
        Damage{"LevelCountHuge", [](std::vector<uint8_t>& b) { PutInt32(b, 32, 0x7FFFFFFF); }},
        Damage{"LevelWiderThanTexture", [](std::vector<uint8_t>& b) { PutInt32(b, 104, 8); }},
        Damage{"LevelHeightNegative", [](std::vector<uint8_t>& b) { PutInt32(b, 100, -2); }},
        Damage{"DataSizeNegative", [](std::vector<uint8_t>& b) { PutInt32(b, 108, -32); }},
        Damage{"DataSizePastEnd", [](std::vector<uint8_t>& b) { PutInt32(b, 108, 0x7FFFFFF0); }},
        Damage{"DataSmallerThanPixels", [](std::vector<uint8_t>& b) {
                   // Level 0 claims 31 bytes for 4 x 2 RGBA pixels; level 1 follows right after.
                   PutInt32(b, 108, 31);
                   // Dropping one byte keeps level 1's record right after the 31 claimed bytes, so
                   // only the pixel-size check can reject.
                   b.erase(b.begin() + 124 + 31);
               }},
        Damage{"BadMagic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(TextureContainer, DataSizeCheckFollowsThePixelFormat)
{
    // 4-4-4-4 pixels take 2 bytes: 4 x 2 x 2 = 16 bytes suffice; RGB 8-bit needs 24.
    QVTexLevel l0{4, 2, std::vector<uint8_t>(16, 0)};
    std::vector<uint8_t> packed = BuildQVTexContainer(4, 2, 32819, 4, 2, true, 1, {l0});
    TextureContainer c;
    EXPECT_TRUE(ParseTextureContainer(packed.data(), int32_t(packed.size()), c));

    // Format 5121 without alpha with the same 16 bytes: only the format changed, so the level size
    // check is what fails.
    std::vector<uint8_t> rgb = BuildQVTexContainer(4, 2, 5121, 4, 2, false, 1, {l0});
    LogCapture log;
    EXPECT_FALSE(ParseTextureContainer(rgb.data(), int32_t(rgb.size()), c));
}
