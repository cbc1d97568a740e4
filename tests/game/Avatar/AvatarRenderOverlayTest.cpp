#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/game/Avatar/AvatarRenderSupport.h"

namespace
{
// The local avatar 20 x 30 at (100, 450) stands on tile (3, 14) of a dirt floor on row 15. Its candidate tiles
// (its rectangle widened by 64) are columns 1 to 5, rows 12 to 16. Among them: a door (1, 14), a sign (2, 14),
// a crate (4, 14), a lock (3, 12) and a wall background alone on (5, 13).
class AvatarRenderOverlayTest : public AvatarRenderFixture
{
protected:
    NetAvatar& Scene()
    {
        std::vector<ServerTile> tiles(40 * 20);
        auto put = [&](int x, int y, TestItem foreground, TestItem background = TestItem::Blank) {
            tiles[x + y * 40].foreground = Id(foreground);
            tiles[x + y * 40].background = Id(background);
        };
        put(1, 14, TestItem::Door);
        put(2, 14, TestItem::Sign);
        put(4, 14, TestItem::Crate);
        put(3, 12, TestItem::Lock);
        put(5, 13, TestItem::Blank, TestItem::Wall);
        LoadFloor(40, 20, 15, &tiles);
        return AddAvatar(true, 100, 450);
    }

    // Marks drawn for each of the four frames.
    std::array<int, 4> Marks(const std::vector<SceneCall>& calls)
    {
        std::array<int, 4> counts{0, 0, 0, 0};
        for (const SceneCall& call : Of(calls, kReachOverlaySheet))
            if (call.frameX >= 0 && call.frameX < 4 && call.frameY == 0)
                counts[call.frameX]++;
        return counts;
    }

    static bool Marked(const std::vector<SceneCall>& calls, int tileX, int tileY, int frame)
    {
        for (const SceneCall& call : calls)
            if (call.image == kReachOverlaySheet && call.frameX == frame && call.dst.left == tileX * 32.0f &&
                call.dst.top == tileY * 32.0f)
                return true;
        return false;
    }
};

struct OverlayRow
{
    const char* name;
    int32_t activeItem;
    bool inReach;
    std::array<int, 4> marks;
};

class OverlayTable : public AvatarRenderOverlayTest, public ::testing::WithParamInterface<OverlayRow>
{};

TEST_P(OverlayTable, MarksTheTilesTheItemActsOn)
{
    const OverlayRow& row = GetParam();
    NetAvatar& avatar = Scene();
    render.activeItem = row.activeItem;
    render.inReach = row.inReach;
    EXPECT_EQ(Marks(Drawn(avatar)), row.marks);
}

// 25 candidates: 9 with a foreground (door, sign, lock, crate, five of the floor), 16 without, one of those
// under the avatar; 24 without a background.
INSTANTIATE_TEST_SUITE_P(
    Rows, OverlayTable,
    ::testing::Values(OverlayRow{"FistWithoutTheHint", 18, false, {0, 0, 0, 0}},
                      OverlayRow{"NothingSelectedIsTheFist", 0, false, {0, 0, 0, 0}},
                      // Every tile with a foreground or background.
                      OverlayRow{"FistWithTheHint", 18, true, {10, 0, 0, 0}},
                      // Doors, locks and signs.
                      OverlayRow{"Wrench", 32, false, {0, 0, 3, 0}},
                      // Empty tiles but the avatar's own, and doors, locks and signs.
                      OverlayRow{"Block", 6, false, {0, 15, 3, 0}},
                      // Only over solid tiles: the empty ones of row 14 (the avatar's own too) and the one on the
                      // crate; the door and sign of row 14.
                      OverlayRow{"SeedNeedsASolidTileBelow", 17, false, {0, 3, 2, 0}},
                      // Every tile without a background, foreground or not; never frame 2.
                      OverlayRow{"Background", 8, false, {0, 0, 0, 24}},
                      OverlayRow{"Clothing", static_cast<int32_t>(TestClothing::Shirt), true, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<OverlayRow>& info) { return std::string(info.param.name); });

TEST_F(AvatarRenderOverlayTest, MarksSitOnTheTilesAndPulseOnTheSystemClock)
{
    NetAvatar& avatar = Scene();
    render.activeItem = Id(TestItem::Crate);
    // A quarter of the 1400 ms period (sine 1) and 0.35 of the 1000 ms one (sine 0.809).
    render.systemMs = 350;
    std::vector<SceneCall> calls = Drawn(avatar);
    EXPECT_TRUE(Marked(calls, 1, 14, 2));
    EXPECT_TRUE(Marked(calls, 5, 14, 1));
    EXPECT_FALSE(Marked(calls, 3, 14, 1));
    for (const SceneCall& call : Of(calls, kReachOverlaySheet))
    {
        EXPECT_FLOAT_EQ(call.dst.Width(), 32);
        EXPECT_EQ(call.color, call.frameX == 2 ? 0xFFFFFFEFu : 0xFFFFFF46u) << call.frameX;
    }
    // The overlay comes first, then the avatar, the name tag last.
    avatar.SetName("Me");
    calls = Drawn(avatar);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().image, kReachOverlaySheet);
    EXPECT_EQ(calls.back().what, "coloredtext");
}

TEST_F(AvatarRenderOverlayTest, OnlyTheLocalPlayerSeesIt)
{
    Scene();
    NetAvatar& other = AddAvatar(false, 200, 450);
    render.activeItem = Id(TestItem::Crate);
    EXPECT_EQ(Marks(Drawn(other)), (std::array<int, 4>{0, 0, 0, 0}));
}
}  // namespace
