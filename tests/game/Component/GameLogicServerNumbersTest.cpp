// Numbers from the server at and around the limits of their types, through the game logic's packet handler: the
// world, the avatars and the items take them without an undefined sum, product or conversion (the sanitizers
// of the test build stop the test at one).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "source/Component/GameWorld.h"
#include "source/Server/World.h"
#include "tests/game/Component/GameLogicTestSupport.h"

namespace
{
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();

class GameLogicServerNumbersTest : public GameLogicTest
{
protected:
    void SetUp() override
    {
        GameLogicTest::SetUp();
        ASSERT_TRUE(LoadItems(TestItemRecords()));
    }

    // A 2 x 2 world with a crate at (0, 0).
    void LoadCrateWorld()
    {
        std::vector<ServerTile> tiles(4);
        tiles[0].foreground = uint16_t(TestItem::Crate);
        Handle(ReceivedRecord(UpdatePacketType::WorldData, -1, 0, WorldBlobWriter::Write("TEST", 2, 2, tiles, {}, 0)));
        ASSERT_TRUE(logic().HasWorld());
    }

    void Hit(int32_t tileX, int32_t tileY, int32_t damage)
    {
        KrellUpdatePacket hit = ReceivedRecord(UpdatePacketType::TileHit, -1, damage);
        hit.tileX = tileX;
        hit.tileY = tileY;
        Handle(hit);
    }

    Tile& At(int32_t x, int32_t y) { return *logic().GetWorld()->GetWorld().GetTileMap().GetTile(x, y); }
};

struct TwoHits
{
    int32_t first;
    int32_t second;
    int expectedHits;
};
}  // namespace

// The test items break after 3 hits: the damage of hits sums up to that, whatever the server sends.
TEST_F(GameLogicServerNumbersTest, TileDamageSumsSaturate)
{
    const TwoHits cases[] = {
        {1, kMaxInt, 3},  // the sum that overflowed
        {kMaxInt, kMaxInt, 3},
        {2, kMaxInt - 1, 3},
        {kMinInt, kMaxInt, 3},
        {1, 1, 2},
        {2, 1, 3},
        {1, 0, 1},
        {1, -1, 1},  // negative damage counts as none
        {1, kMinInt, 1},
        {kMinInt, kMinInt, 0},
    };
    for (const TwoHits& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.first << " then " << c.second);
        LoadCrateWorld();
        Hit(0, 0, c.first);
        Hit(0, 0, c.second);
        EXPECT_EQ(At(0, 0).hits, c.expectedHits);
    }
}
