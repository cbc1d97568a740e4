// The world's sheets as imagetool draws them: pictures only, nothing left in them for tests to find frames by,
// and the item sheet's fist and worn mark told apart.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/SheetArt.h"
#include "tests/support/server/TestItems.h"
#include "tools/common/LocalPageFrames.h"
#include "tools/localserver/LocalItems.h"

namespace
{
struct Sheet
{
    const char* stem;
    int frameSize;
};

// Every world sheet, shipped or served, with the size of its frames.
const Sheet kSheets[] = {
    {"tiles_page1", 32}, {"tiles_dirt", 32}, {"tiles_wall", 32},  {"tiles_rail", 32},
    {"gems", 32},        {"tileset_1", 32},  {"crack", 32},       {"lock_outline", 32},
    {"pickup_box", 20},  {"seed", 16},       {"tree_trunks", 32}, {"tree_greens", 32},
};

// A square of 4 x 4 pixels in the middle of the frame, all of one colour that names the frame: red the column
// x 32 + 16, green the row x 32 + 16, blue 0xA0.
bool HasNamingSquare(const RasterImage& sheet, int column, int row, int frameSize)
{
    const int left = column * frameSize + frameSize / 2 - 2, top = row * frameSize + frameSize / 2 - 2;
    for (int y = top; y < top + 4; y++)
        for (int x = left; x < left + 4; x++)
        {
            const uint8_t* p = sheet.At(x, y);
            if (p[0] != column * 32 + 16 || p[1] != row * 32 + 16 || p[2] != 0xA0 || p[3] != 255)
                return false;
        }
    return true;
}

int OpaqueIn(const RasterImage& sheet, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = top; y < top + height; y++)
        for (int x = left; x < left + width; x++)
            count += sheet.At(x, y)[3] == 255 ? 1 : 0;
    return count;
}
}  // namespace

TEST(WorldSheets, NoFrameCarriesAMarkerNamingIt)
{
    for (const Sheet& entry : kSheets)
    {
        SCOPED_TRACE(entry.stem);
        const RasterImage sheet = LoadSheetArt(entry.stem);
        ASSERT_TRUE(sheet.IsValid());
        for (int row = 0; row < sheet.height / entry.frameSize; row++)
            for (int column = 0; column < sheet.width / entry.frameSize; column++)
                EXPECT_FALSE(HasNamingSquare(sheet, column, row, entry.frameSize)) << column << ", " << row;
    }
}

// The game draws frame (2, 2) of the fist's sheet over every worn item's icon: the fist's own icon lies
// elsewhere, and the mark leaves the middle of the icon under it clear.
TEST(WorldSheets, FistAndWornMarkAreDistinctAndTheMarkLetsTheIconShow)
{
    const std::vector<ItemDataRecord> items = LocalItems(false);
    const ItemDataRecord& fist = items[size_t(TestItem::Fist)];
    ASSERT_EQ(fist.textureFile, "tiles_page1.qvtex");
    EXPECT_FALSE(fist.textureX == 2 && fist.textureY == 2);
    const RasterImage page = LoadSheetArt("tiles_page1");
    ASSERT_TRUE(page.IsValid());
    EXPECT_GT(OpaqueIn(page, fist.textureX * 32, fist.textureY * 32, 32, 32), 200) << "the fist's picture";
    EXPECT_GT(OpaqueIn(page, 2 * 32, 2 * 32, 32, 32), 60) << "the worn mark's rim";
    for (int y = 2 * 32 + 8; y < 2 * 32 + 20; y++)
        for (int x = 2 * 32 + 6; x < 2 * 32 + 20; x++)
            EXPECT_EQ(page.At(x, y)[3], 0) << "the worn mark's middle at " << x << ", " << y;
}
