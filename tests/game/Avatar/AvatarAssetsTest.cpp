#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/Server/ItemInfo.h"
#include "source/Server/ItemInfoManager.h"
#include "tests/support/FileText.h"
#include "tools/common/LocalClothing.h"
#include "tools/localserver/LocalItems.h"
#include "vantor/media/TextureContainer.h"

namespace
{
// A converted image of the build, read back pixel by pixel (rows are stored bottom first).
class BuiltImage
{
public:
    explicit BuiltImage(const std::string& path) : m_bytes(ReadFileText(path))
    {
        m_ok = ParseTextureContainer(reinterpret_cast<const uint8_t*>(m_bytes.data()),
                                     static_cast<int32_t>(m_bytes.size()), m_tex) &&
               m_tex.hasAlpha && m_tex.format == 5121;
    }

    bool Ok() const { return m_ok; }
    int Width() const { return m_tex.imageWidth; }
    int Height() const { return m_tex.imageHeight; }
    // R, G, B, A of image pixel (x, y), y from the top.
    const uint8_t* At(int x, int y) const
    {
        const int row = m_tex.textureHeight - 1 - y;
        return m_tex.levels[0].data + (size_t(row) * m_tex.textureWidth + x) * 4;
    }
    // Opaque pixels in the 32 x 32 frame (column, row).
    int OpaqueInFrame(int column, int row) const
    {
        int count = 0;
        for (int y = row * 32; y < row * 32 + 32; y++)
            for (int x = column * 32; x < column * 32 + 32; x++)
                count += At(x, y)[3] == 255 ? 1 : 0;
        return count;
    }

private:
    std::string m_bytes;
    TextureContainer m_tex;
    bool m_ok = false;
};

std::string Bin(const std::string& name) { return std::string(VANTOR_BIN_DIR) + "/" + name; }

const char* SheetOf(ClothingSlot slot)
{
    switch (slot)
    {
    case ClothingSlot::Hair:
        return "game/player_hair.qvtex";
    case ClothingSlot::Shirt:
        return "game/player_shirt.qvtex";
    case ClothingSlot::Pants:
        return "game/player_pants.qvtex";
    case ClothingSlot::Feet:
        return "game/player_feet.qvtex";
    case ClothingSlot::FaceItem:
        return "game/player_faceitem.qvtex";
    case ClothingSlot::HandItem:
        return "game/player_handitem.qvtex";
    }
    return "";
}

struct Expected
{
    const char* name;
    int width, height;
};

TEST(AvatarAssets, EveryImageIsBuiltWithItsSize)
{
    const Expected images[] = {
        {"game/player_head.qvtex", 128, 32},      {"game/player_hair.qvtex", 256, 256},
        {"game/player_shirt.qvtex", 256, 256},    {"game/player_pants.qvtex", 256, 256},
        {"game/player_faceitem.qvtex", 256, 256}, {"game/player_feet.qvtex", 256, 256},
        {"game/player_handitem.qvtex", 256, 256}, {"game/player_face.qvtex", 256, 256},
        {"game/player_arm.qvtex", 8, 14},         {"game/player_puncharm.qvtex", 16, 48},
        {"game/player_extraleg.qvtex", 16, 2},    {"game/tile_grid_overlay.qvtex", 128, 32},
        {"interface/flags/us.qvtex", 48, 32},     {"interface/flags/de.qvtex", 48, 32},
        {"interface/flags/fr.qvtex", 48, 32},
    };
    for (const Expected& e : images)
    {
        SCOPED_TRACE(e.name);
        BuiltImage image(Bin(e.name));
        ASSERT_TRUE(image.Ok());
        EXPECT_EQ(image.Width(), e.width);
        EXPECT_EQ(image.Height(), e.height);
    }
}

// The skin colour tints the body, so its torso is opaque white in every body frame, around the point half way
// up a 30-unit avatar (15 above the feet at the frame's bottom centre) and below it.
TEST(AvatarAssets, TorsoIsOpaqueWhiteInEveryBodyFrame)
{
    BuiltImage body(Bin("game/player_head.qvtex"));
    ASSERT_TRUE(body.Ok());
    for (int frame = 0; frame < 4; frame++)
        for (int y = 17; y <= 23; y++)
            for (int x = 13; x <= 19; x++)
            {
                const uint8_t* p = body.At(frame * 32 + x, y);
                EXPECT_EQ(p[0] & p[1] & p[2] & p[3], 255) << "frame " << frame << " at " << x << ", " << y;
            }
    // Arms and leg strips are skin too: their lightest pixel is white.
    for (const char* name : {"game/player_arm.qvtex", "game/player_puncharm.qvtex", "game/player_extraleg.qvtex"})
    {
        BuiltImage part(Bin(name));
        ASSERT_TRUE(part.Ok()) << name;
        bool white = false;
        for (int y = 0; y < part.Height(); y++)
            for (int x = 0; x < part.Width(); x++)
                white = white || (part.At(x, y)[0] & part.At(x, y)[1] & part.At(x, y)[2] & part.At(x, y)[3]) == 255;
        EXPECT_TRUE(white) << name;
    }
}

// Each local clothing item is drawn on its slot's sheet at its frame (feet: both rows), and its icon on the item
// sheet sits at the same frame; an empty slot's frame 0 draws nothing, except the bare feet.
TEST(AvatarAssets, ClothingFramesAndIconsAreDrawn)
{
    BuiltImage page(std::string(VANTOR_TOOLS_DIR) + "/localserver_content/game/tiles_page1.qvtex");
    ASSERT_TRUE(page.Ok());
    for (const LocalClothingItem& item : kLocalClothing)
    {
        SCOPED_TRACE(item.name);
        BuiltImage sheet(Bin(SheetOf(item.slot)));
        ASSERT_TRUE(sheet.Ok());
        if (item.slot == ClothingSlot::Feet)
        {
            EXPECT_GT(sheet.OpaqueInFrame(item.textureX, 2 * item.textureY), 10);
            EXPECT_GT(sheet.OpaqueInFrame(item.textureX, 2 * item.textureY + 1), 10);
            EXPECT_GT(sheet.OpaqueInFrame(0, 0), 10);
            EXPECT_GT(sheet.OpaqueInFrame(0, 1), 10);
        }
        else
        {
            EXPECT_GT(sheet.OpaqueInFrame(item.textureX, item.textureY), 10);
            EXPECT_EQ(sheet.OpaqueInFrame(0, 0), 0);
        }
        // The icon is the piece on a clear frame: its corners are transparent, unlike a block's.
        EXPECT_GT(page.OpaqueInFrame(item.textureX, item.textureY), 10);
        EXPECT_EQ(page.At(item.textureX * 32, item.textureY * 32)[3], 0);
    }
}

TEST(AvatarAssets, FaceSheetHasTheMouthsAndEmoticons)
{
    BuiltImage faces(Bin("game/player_face.qvtex"));
    ASSERT_TRUE(faces.Ok());
    std::set<std::vector<uint8_t>> distinct;
    for (int frame : {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12})
    {
        EXPECT_GT(faces.OpaqueInFrame(frame % 8, frame / 8), 3) << frame;
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                pixels.insert(pixels.end(), faces.At((frame % 8) * 32 + x, (frame / 8) * 32 + y),
                              faces.At((frame % 8) * 32 + x, (frame / 8) * 32 + y) + 4);
        distinct.insert(pixels);
    }
    EXPECT_EQ(distinct.size(), 11u);
    for (int frame : {6, 7, 13})
        EXPECT_EQ(faces.OpaqueInFrame(frame % 8, frame / 8), 0) << frame;
}

// The overlay marks tiles without hiding them: each frame draws near its edges and leaves the centre clear.
TEST(AvatarAssets, OverlayFramesLeaveTheTileCentreClear)
{
    BuiltImage overlay(Bin("game/tile_grid_overlay.qvtex"));
    ASSERT_TRUE(overlay.Ok());
    for (int frame = 0; frame < 4; frame++)
    {
        EXPECT_GT(overlay.OpaqueInFrame(frame, 0), 40) << frame;
        for (int y = 10; y < 22; y++)
            for (int x = 10; x < 22; x++)
                EXPECT_EQ(overlay.At(frame * 32 + x, y)[3], 0) << frame << " at " << x << ", " << y;
    }
}

// The local server's item data gives the client one clothing item per slot at the frames above.
TEST(AvatarAssets, LocalServerWearsOneItemPerSlot)
{
    const std::vector<uint8_t> blob = ItemDataWriter::Write(LocalItems(false));
    ItemInfoManager items;
    ASSERT_TRUE(items.Load(blob.data(), blob.size()));
    std::set<int> slots;
    for (const LocalClothingItem& item : kLocalClothing)
    {
        SCOPED_TRACE(item.name);
        const ItemInfo* info = items.GetItemSafe(item.id);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->type, static_cast<int32_t>(ItemType::Clothing));
        EXPECT_EQ(info->clothingSlot, static_cast<uint8_t>(item.slot));
        EXPECT_EQ(info->textureFile, "tiles_page1.qvtex");
        EXPECT_LT(info->textureX, 8);
        EXPECT_LT(info->textureY, item.slot == ClothingSlot::Feet ? 4 : 8);
        slots.insert(info->clothingSlot);
    }
    EXPECT_EQ(slots.size(), 6u);
}
}  // namespace
