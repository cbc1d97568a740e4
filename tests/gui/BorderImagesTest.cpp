#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vantor/core/FileManager.h"
#include "vantor/media/TextureContainer.h"

namespace
{
struct Image
{
    std::vector<uint8_t> bytes;
    TextureContainer tex;
    // RGBA of image pixel (x, y), y downwards (the container stores the bottom row first).
    const uint8_t* At(int x, int y) const
    {
        const TextureContainerLevel& level = tex.levels[0];
        return level.data + (size_t(level.height - 1 - y) * level.width + x) * 4;
    }
};

bool LoadImage(const std::string& name, Image* image)
{
    FileManager files;
    int32_t size = 0;
    uint8_t* data = files.LoadFile(std::string(VANTOR_BIN_DIR) + "/" + name, &size, false, true);
    if (!data)
        return false;
    image->bytes.assign(data, data + size);
    delete[] data;
    return ParseTextureContainer(image->bytes.data(), int32_t(image->bytes.size()), image->tex) &&
           image->tex.format == 5121 && image->tex.hasAlpha;
}
}  // namespace

// The border images boxes are framed with: 30 x 30 (nine 10 x 10 frames), opaque from the outer edge to 8
// pixels in, clear inside and beyond the rounded corners.
TEST(BorderImages, ShapeAndColours)
{
    for (const char* name : {"game/gui_box_white.qvtex", "game/gui_box_upwhite.qvtex", "game/gui_box.qvtex"})
    {
        SCOPED_TRACE(name);
        Image image;
        ASSERT_TRUE(LoadImage(name, &image));
        EXPECT_EQ(image.tex.imageWidth, 30);
        EXPECT_EQ(image.tex.imageHeight, 30);
        EXPECT_EQ(image.At(0, 0)[3], 0);     // rounded corner
        EXPECT_EQ(image.At(15, 0)[3], 255);  // outer edge
        EXPECT_EQ(image.At(15, 7)[3], 255);  // 8 pixels in
        EXPECT_EQ(image.At(7, 15)[3], 255);
        EXPECT_EQ(image.At(15, 8)[3], 0);  // inside
        EXPECT_EQ(image.At(15, 15)[3], 0);
        EXPECT_EQ(image.At(21, 15)[3], 0);
        EXPECT_EQ(image.At(22, 15)[3], 255);
        EXPECT_EQ(image.At(29, 15)[3], 255);
        // The edge frames stretch, so each is the same along its length.
        for (int x = 10; x < 20; x++)
            for (int y = 0; y < 10; y++)
                EXPECT_EQ(std::vector<uint8_t>(image.At(x, y), image.At(x, y) + 4),
                          std::vector<uint8_t>(image.At(10, y), image.At(10, y) + 4));
    }

    Image white, raised;
    ASSERT_TRUE(LoadImage("game/gui_box_white.qvtex", &white));
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 30; x++)
            if (white.At(x, y)[3] > 0)
            {
                EXPECT_EQ(white.At(x, y)[0] & white.At(x, y)[1] & white.At(x, y)[2], 255) << x << "," << y;
            }
    ASSERT_TRUE(LoadImage("game/gui_box_upwhite.qvtex", &raised));
    EXPECT_GT(raised.At(15, 3)[0], raised.At(15, 26)[0]);
    EXPECT_GT(raised.At(3, 15)[0], raised.At(26, 15)[0]);
    EXPECT_EQ(raised.At(15, 3)[0], raised.At(15, 3)[2]);  // grey
}
