#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FileText.h"
#include "vantor/media/TextureContainer.h"

namespace
{

struct Pixel
{
    uint8_t r, g, b, a;
};

// Pixel (x, y) of the top level, y counted from the image's top (rows are stored bottom first).
Pixel At(const TextureContainer& tex, int x, int y)
{
    const TextureContainerLevel& level = tex.levels[0];
    const uint8_t* p = level.data + (size_t(level.height - 1 - y) * level.width + x) * 4;
    return Pixel{p[0], p[1], p[2], p[3]};
}

}  // namespace

// The interface images the build draws into the program directory.
TEST(InterfaceImages, CheckBoxScrollBarCapsAndSliderKnob)
{
    const std::string bin = std::string(VANTOR_BIN_DIR) + "/interface/";
    struct Expected
    {
        const char* name;
        int width, height;
    };
    for (const Expected& e : {Expected{"checkbox.qvtex", 64, 32}, Expected{"scroll_bar_caps.qvtex", 16, 16},
                              Expected{"slider_button.qvtex", 48, 48}})
    {
        SCOPED_TRACE(e.name);
        const std::string bytes = ReadFileText(bin + e.name);
        TextureContainer tex;
        ASSERT_TRUE(ParseTextureContainer(reinterpret_cast<const uint8_t*>(bytes.data()),
                                          static_cast<int32_t>(bytes.size()), tex));
        EXPECT_EQ(tex.imageWidth, e.width);
        EXPECT_EQ(tex.imageHeight, e.height);
        EXPECT_TRUE(tex.hasAlpha);
        ASSERT_EQ(TextureContainerBytesPerPixel(tex.format, tex.hasAlpha), 4);
        if (std::string(e.name) == "checkbox.qvtex")
        {
            // Two 32 x 32 frames: the empty one light in the middle, the ticked one green there.
            const Pixel empty = At(tex, 16, 20), ticked = At(tex, 32 + 14, 22);
            EXPECT_EQ(empty.a, 255);
            EXPECT_GT(empty.r, 200);
            EXPECT_GT(empty.b, 200);
            EXPECT_EQ(ticked.a, 255);
            EXPECT_GT(ticked.g, 140);
            EXPECT_LT(ticked.r, 100);
            EXPECT_LT(ticked.b, 100);
            EXPECT_EQ(At(tex, 0, 0).a, 0);  // rounded corner
        }
        if (std::string(e.name) == "scroll_bar_caps.qvtex")
        {
            // A white disc: its halves are the round caps.
            EXPECT_EQ(At(tex, 8, 8).a, 255);
            EXPECT_EQ(At(tex, 8, 8).r, 255);
            EXPECT_EQ(At(tex, 0, 0).a, 0);
            EXPECT_EQ(At(tex, 8, 0).a > 0, true);
        }
    }
}
