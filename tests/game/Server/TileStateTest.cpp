/*
 * Tests the tile-level rules of the world map through the shared WorldFixture. It covers how
 * UpdateVariants picks an auto-tile variant from the eight neighbours, how Punch and GetHealth
 * count and forget damage, and how momentary and toggling tiles flip their Triggered flag. It also
 * covers how GetFrame chooses a sprite index and reports sounds through a TileFrameContext, and
 * how tree ripeness, tree text and fruit offsets are derived. Most tests load an empty map with
 * LoadEmpty, place items with SetTile and read tiles back through At. Times are passed as
 * milliseconds, so each case fixes the clock through its arguments.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/Server/WorldTestSupport.h"

namespace
{
// Neighbours in the order right, below, left, above, below-right, below-left, above-left, above-right:
// 's' same, 'd' differs, '-' does not matter (a corner beside a differing edge).
struct VariantRow
{
    // Expected foreground variant for the pattern.
    int variant;
    const char* neighbours;
};

// Each variant from 0 to 46 appears once and in order, so a row's array index equals its variant.
const VariantRow kVariantRows[47] = {
    {0, "ssssssss"},  {1, "sssdss--"},  {2, "sdss--ss"},  {3, "ssdss--s"},  {4, "dsss-ss-"},  {5, "ssdds---"},
    {6, "dssd-s--"},  {7, "sdds---s"},  {8, "ddss--s-"},  {9, "dsds----"},  {10, "dsdd----"}, {11, "ddds----"},
    {12, "dddd----"}, {13, "ssssssds"}, {14, "sssssssd"}, {15, "sssssdss"}, {16, "ssssdsss"}, {17, "ssssssdd"},
    {18, "ssssddss"}, {19, "sssssdds"}, {20, "ssssdssd"}, {21, "ssssdsds"}, {22, "sssssdsd"}, {23, "ssssddsd"},
    {24, "ssssddds"}, {25, "ssssdsdd"}, {26, "sssssddd"}, {27, "ssssdddd"}, {28, "sdsd----"}, {29, "sddd----"},
    {30, "ddsd----"}, {31, "ssdss--d"}, {32, "ssdsd--s"}, {33, "ssdsd--d"}, {34, "dsss-sd-"}, {35, "dsss-ds-"},
    {36, "dsss-dd-"}, {37, "sssdsd--"}, {38, "sssdds--"}, {39, "sssddd--"}, {40, "sdss--ds"}, {41, "sdss--sd"},
    {42, "sdss--dd"}, {43, "sdds---d"}, {44, "ddss--d-"}, {45, "ssddd---"}, {46, "dssd-d--"},
};

// Neighbour offsets in the table's order.
const int kDx[8] = {1, 0, -1, 0, 1, -1, -1, 1};
// y grows downward, so 'below' is +1 and index 4, below-right, is the offset (1, 1).
const int kDy[8] = {0, 1, 0, -1, 1, 1, -1, -1};

using AutoTile = WorldFixture;

TEST_F(AutoTile, EveryRowOfTheBlockTableGivesItsVariant)
{
    // On a 3 x 3 map, (1, 1) is the middle tile, so all eight neighbours are real tiles and no map
    // edge enters the pattern.
    LoadEmpty(3, 3);
    WorldTileMap& map = m_world.GetTileMap();
    for (const VariantRow& row : kVariantRows)
    {
        std::string pattern = row.neighbours;
        // Indices of the corners that do not matter; bit k of choice decides corner loose[k], so a
        // row with n loose corners is checked 2^n times.
        std::vector<int> loose;
        for (int i = 0; i < 8; i++)
            if (pattern[i] == '-')
                loose.push_back(i);
        // Every choice for the corners that do not matter gives the same variant.
        for (int choice = 0; choice < (1 << loose.size()); choice++)
        {
            for (int i = 0; i < 8; i++)
            {
                bool same = pattern[i] == 's';
                // For row 1, "sssdss--", loose is {6, 7}; choice 2 sets only bit 1, so above-right
                // (7) gets dirt and above-left (6) stays empty.
                for (size_t k = 0; k < loose.size(); k++)
                    if (loose[k] == i)
                        same = (choice >> k) & 1;
                // Empty (0) is the 'differs' neighbour; all eight neighbours are rewritten on
                // every pass, so nothing from the previous row leaks into this one.
                map.GetTile(1 + kDx[i], 1 + kDy[i])->foreground = same ? Id(TestItem::Dirt) : 0;
            }
            // Only the centre's variant is recomputed, so the neighbours' own variants play no
            // part in the check.
            map.GetTile(1, 1)->foreground = Id(TestItem::Dirt);
            map.UpdateVariants(1, 1);
            EXPECT_EQ(map.GetTile(1, 1)->foregroundVariant, row.variant) << row.neighbours << " choice " << choice;
        }
    }
}

TEST_F(AutoTile, StripRuleAndMapEdges)
{
    // On a 4 x 1 map every rail has the top and bottom map edges beside it, so only its left and
    // right neighbours choose its variant.
    LoadEmpty(4, 1);
    WorldTileMap& map = m_world.GetTileMap();
    struct Case
    {
        const char* row;  // 'r' a rail, '.' empty
        int x;
        int variant;
    };
    // The cases imply the strip numbering: 0 joins right only, 1 joins both sides, 2 joins left
    // only, 3 joins neither; a map edge counts as joining, so "r..." at 0 gives 2 and "...r" at 3
    // gives 0.
    const Case cases[] = {
        {".rr.", 1, 0}, {"rrr.", 1, 1}, {".rr.", 2, 2}, {".r.r", 1, 3},
        {"r...", 0, 2}, {"...r", 3, 0}, {"rrrr", 0, 1}, {"rrrr", 3, 1},
    };
    for (const Case& c : cases)
    {
        for (int x = 0; x < 4; x++)
            map.GetTile(x, 0)->foreground = c.row[x] == 'r' ? Id(TestItem::Rail) : 0;
        // Writing foreground directly does not re-tile, so every tile is re-tiled after the row is
        // rewritten.
        map.UpdateAllVariants();
        EXPECT_EQ(map.GetTile(c.x, 0)->foregroundVariant, c.variant) << c.row << " at " << c.x;
    }
}

TEST_F(AutoTile, LoneBlocksAndEmptyLayers)
{
    LoadEmpty(3, 3);
    WorldTileMap& map = m_world.GetTileMap();
    map.SetTile(1, 1, Id(TestItem::Dirt));
    // A lone dirt block with four empty edges matches table row 12, "dddd----".
    EXPECT_EQ(At(1, 1).foregroundVariant, 12);
    map.SetTile(1, 1, Id(TestItem::Rail));
    // Rail follows the strip rule instead: both sides differ, so variant 3.
    EXPECT_EQ(At(1, 1).foregroundVariant, 3);
    map.SetTile(1, 1, Id(TestItem::Crate));
    // The test expects a crate to stay at 0 even with no neighbours.
    EXPECT_EQ(At(1, 1).foregroundVariant, 0);
    // Whole map of one block: every tile joins everything, edges included.
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++)
            At(x, y).foreground = Id(TestItem::Dirt);
    // The fields were set directly, so UpdateAllVariants must run before the variants are read.
    map.UpdateAllVariants();
    EXPECT_EQ(At(0, 0).foregroundVariant, 0);
    EXPECT_EQ(At(2, 2).foregroundVariant, 0);
}

using TileDamage = WorldFixture;

TEST_F(TileDamage, PunchHealthAndCrackColumn)
{
    LoadEmpty(2, 1);
    m_world.GetTileMap().SetTile(0, 0, Id(TestItem::Dirt));  // 3 hits, heals after 8 s
    Tile& tile = At(0, 0);
    // An untouched tile reads full health, 1.0.
    EXPECT_EQ(tile.GetHealth(m_world, 1000), 1.0f);
    tile.Punch(1, m_world, 1000);
    EXPECT_EQ(tile.hits, 1);
    // For a block that breaks in 3 hits, one hit leaves 1 - 1/3 = 2/3.
    EXPECT_FLOAT_EQ(tile.GetHealth(m_world, 1000), 2.0f / 3.0f);
    // Damage 5 on top of 1 hit would make 6, but hits stop at the 3 needed to break the block.
    tile.Punch(5, m_world, 1000);
    EXPECT_EQ(tile.hits, 3);
    EXPECT_EQ(tile.GetHealth(m_world, 1000), 0.0f);
    tile.Punch(-40, m_world, 1000);
    EXPECT_EQ(tile.hits, 3) << "negative damage counts as none";

    struct Crack
    {
        float health;
        int column;
    };
    // 0.75 still gives column 0 and 0.5 still gives column 1, so each boundary value belongs to
    // the healthier column.
    const Crack cracks[] = {{0.99f, 0}, {0.75f, 0}, {0.74f, 1}, {0.5f, 1}, {0.3f, 2}, {0.2f, 3}, {0.0f, 3}};
    for (const Crack& c : cracks)
        EXPECT_EQ(Tile::GetCrackColumn(c.health), c.column) << c.health;
}

TEST_F(TileDamage, DamageIsForgottenAfterTheHealTime)
{
    LoadEmpty(1, 1);
    m_world.GetTileMap().SetTile(0, 0, Id(TestItem::Dirt));
    Tile& tile = At(0, 0);
    tile.Punch(2, m_world, 1000);
    // Punched at 1000 with an 8 s heal time, the tile still shows damage at 9000, exactly 8000 ms
    // later.
    EXPECT_LT(tile.GetHealth(m_world, 9000), 1.0f);
    // One millisecond past the heal time, health is full again, and reading it has also reset hits
    // to 0.
    EXPECT_EQ(tile.GetHealth(m_world, 9001), 1.0f);
    EXPECT_EQ(tile.hits, 0);
    tile.Punch(2, m_world, 1000);
    // 9500 is 8500 ms after the punches at 1000, so those two hits are dropped before this one
    // counts.
    tile.Punch(1, m_world, 9500);
    EXPECT_EQ(tile.hits, 1) << "the next punch after healing starts from 0";
}

TEST_F(TileDamage, HitsToBreakZeroAndBackgroundDamage)
{
    LoadEmpty(1, 1);
    ItemInfo& wall = m_items.GetItem(Id(TestItem::Wall));
    // The change is made on the shared item data before the tile is placed; with 0, the test
    // expects punches to record no hits and health to stay full.
    wall.hitsToBreak = 0;
    m_world.GetTileMap().SetTile(0, 0, Id(TestItem::Wall));
    Tile& tile = At(0, 0);
    tile.Punch(3, m_world, 1000);
    EXPECT_EQ(tile.hits, 0);
    EXPECT_EQ(tile.GetHealth(m_world, 1000), 1.0f);
}

TEST_F(TileDamage, MomentaryTileHitTwiceWithinItsIntervalTogglesOnce)
{
    LoadEmpty(1, 1);
    m_world.GetTileMap().SetTile(0, 0, Id(TestItem::Bell));  // 500 ms
    Tile& tile = At(0, 0);
    // The bell's interval is 500 ms, so the first punch at 1000 sets toggleTime to 1500.
    tile.Punch(1, m_world, 1000);
    EXPECT_TRUE(tile.HasFlag(TileFlag::Triggered));
    EXPECT_EQ(tile.toggleTime, 1500u);
    // A punch at 1200 falls inside the interval: the flag stays set and toggleTime is not pushed
    // out.
    tile.Punch(1, m_world, 1200);
    EXPECT_TRUE(tile.HasFlag(TileFlag::Triggered));
    EXPECT_EQ(tile.toggleTime, 1500u);
    // At 1500 the interval has run out, and this punch leaves the tile untriggered.
    tile.Punch(1, m_world, 1500);
    EXPECT_FALSE(tile.HasFlag(TileFlag::Triggered));
}

TEST_F(TileDamage, TogglingTileTogglesOnEveryHit)
{
    LoadEmpty(1, 1);
    m_world.GetTileMap().SetTile(0, 0, Id(TestItem::Lamp));
    Tile& tile = At(0, 0);
    // A lamp has no interval gate: each punch flips Triggered, even 1 ms apart.
    tile.Punch(1, m_world, 1000);
    EXPECT_TRUE(tile.HasFlag(TileFlag::Triggered));
    tile.Punch(1, m_world, 1001);
    EXPECT_FALSE(tile.HasFlag(TileFlag::Triggered));
}

// Records what drawing a frame set off.
class RecordingFrameContext : public TileFrameContext
{
public:
    bool HasLocalAvatar() const override { return m_hasAvatar; }
    int32_t GetLocalUserId() const override { return m_userId; }
    Vector2 GetLocalAvatarPos() const override { return m_avatarPos; }
    uint32_t GetSystemMs() const override { return m_systemMs; }
    // Each sound is recorded as file@x with x truncated to an int, so tests can compare whole
    // strings.
    void PlayPositionedSound(const std::string& file, const Vector2& pos) override
    {
        m_sounds.push_back(file + "@" + std::to_string(int(pos.x)));
    }
    // Each loop records its distance the same way, e.g. "audio/lamp_loop.wav@100".
    void OfferLoopSound(const std::string& file, float distance) override
    {
        m_loops.push_back(file + "@" + std::to_string(int(distance)));
    }

    // Public fields let a test set what GetFrame will see before calling it.
    bool m_hasAvatar = true;
    int32_t m_userId = 0;
    Vector2 m_avatarPos;
    uint32_t m_systemMs = 0;
    std::vector<std::string> m_sounds;
    std::vector<std::string> m_loops;
};

using TileFrames = WorldFixture;

TEST_F(TileFrames, LockFramesByWhoLooks)
{
    LoadEmpty(2, 1);
    m_world.GetTileMap().SetTile(1, 0, Id(TestItem::Lock));  // frame (4, 0) of an 8-wide sheet
    Tile& lock = At(1, 0);
    lock.extra->owner = 7;
    lock.extra->accessList = {9};
    RecordingFrameContext context;
    struct Case
    {
        bool hasAvatar;
        int32_t userId;
        int32_t frame;
    };
    // With base frame 4, owner 7 gets 7 (base + 3), user 9 on the access list gets 5 (base + 1)
    // and anyone else gets 6 (base + 2); without a local avatar, even the owner's id gives 6.
    const Case cases[] = {{true, 7, 7}, {true, 9, 5}, {true, 3, 6}, {false, 7, 6}};
    for (const Case& c : cases)
    {
        context.m_hasAvatar = c.hasAvatar;
        context.m_userId = c.userId;
        EXPECT_EQ(lock.GetFrame(false, m_world, 1000, 8, context), c.frame) << c.userId;
    }
}

TEST_F(TileFrames, MomentaryFramePlaysItsSoundOnce)
{
    LoadEmpty(2, 1);
    m_world.GetTileMap().SetTile(1, 0, Id(TestItem::Bell));  // frame (0, 2): 16
    Tile& bell = At(1, 0);
    RecordingFrameContext context;
    bell.Punch(1, m_world, 1000);
    // Frame (0, 2) on an 8-wide sheet is 2 * 8 + 0 = 16; while triggered, the next frame, 17, is
    // shown until toggleTime 1500.
    EXPECT_EQ(bell.GetFrame(false, m_world, 1000, 8, context), 17);
    EXPECT_EQ(bell.GetFrame(false, m_world, 1499, 8, context), 17);
    EXPECT_EQ(bell.GetFrame(false, m_world, 1500, 8, context), 16);
    // Three draws play one sound, at the tile's x of 32 (column 1 times 32 pixels).
    EXPECT_EQ(context.m_sounds, std::vector<std::string>({"audio/bell.wav@32"}));
}

TEST_F(TileFrames, TogglingFrameAlternatesAndOffersItsLoop)
{
    LoadEmpty(2, 1);
    m_world.GetTileMap().SetTile(1, 0, Id(TestItem::Lamp));  // frame (0, 3): 24; 400 ms
    Tile& lamp = At(1, 0);
    RecordingFrameContext context;
    context.m_avatarPos = Vector2(32, 100);
    // The base frame is 3 * 8 = 24; untriggered, the lamp shows 24 and offers no loop.
    EXPECT_EQ(lamp.GetFrame(false, m_world, 1000, 8, context), 24) << "off";
    EXPECT_TRUE(context.m_loops.empty());
    lamp.Punch(1, m_world, 1000);
    // When triggered, the frame alternates by system time in 400 ms steps: 399 gives 26, 400 gives
    // 25.
    context.m_systemMs = 399;
    EXPECT_EQ(lamp.GetFrame(false, m_world, 1000, 8, context), 26);
    context.m_systemMs = 400;
    EXPECT_EQ(lamp.GetFrame(false, m_world, 1000, 8, context), 25);
    // Both triggered draws offer the loop; distance 100 matches the avatar at (32, 100) and the
    // lamp tile at x 32, y 0.
    EXPECT_EQ(context.m_loops, std::vector<std::string>({"audio/lamp_loop.wav@100", "audio/lamp_loop.wav@100"}));
    // An interval of 0 shows the triggered frame steadily.
    m_items.GetItem(Id(TestItem::Lamp)).toggleIntervalMs = 0;
    EXPECT_EQ(lamp.GetFrame(false, m_world, 1000, 8, context), 26);
    // No avatar: no loop.
    context.m_hasAvatar = false;
    context.m_loops.clear();
    lamp.GetFrame(false, m_world, 1000, 8, context);
    EXPECT_TRUE(context.m_loops.empty());
}

using Trees = WorldFixture;

TEST_F(Trees, RipenessAndTreeText)
{
    LoadEmpty(1, 1);
    m_world.GetTileMap().SetTile(0, 0, Id(TestItem::AppleSeed));  // ripe after 60 s
    Tile& tree = At(0, 0);
    // Ripeness 0 at 1000 and 0.5 at 31000 put the planting at 1000 and show a linear rise over the
    // 60 s.
    EXPECT_EQ(tree.GetRipeness(m_world, 1000), 0.0f);
    EXPECT_FLOAT_EQ(tree.GetRipeness(m_world, 31000), 0.5f);
    // Long past ripe, the value is clamped to 1.
    EXPECT_EQ(tree.GetRipeness(m_world, 500000), 1.0f);
    // At 1000 a full 60 s remain, shown as "1 min".
    EXPECT_EQ(tree.GetTreeText(m_world, 1000), "`7Apple Tree\n1 min to harvest``");
    EXPECT_EQ(tree.GetTreeText(m_world, 62000), "`7Apple Tree (`wPunch to harvest``)``");
    // A ripening time of 0 is ripe at once.
    m_items.GetItem(Id(TestItem::AppleSeed)).matureTimeSec = 0;
    EXPECT_EQ(tree.GetRipeness(m_world, 1000), 1.0f);
    EXPECT_EQ(tree.GetTreeText(m_world, 1000), "`7Apple Tree (`wPunch to harvest``)``");
}

// Ages near the int32 limit, from a blob or a tree update, stay ripe as time passes.
TEST_F(Trees, AgesNearTheLimitStayRipe)
{
    ServerTile tree;
    tree.foreground = Id(TestItem::AppleSeed);
    tree.flags = 0x1;
    tree.kind = ServerExtraKind::Tree;
    // 0xFFFFFFF0 does not fit an int32 age; the load is expected to saturate it to INT32_MAX
    // rather than wrap it negative.
    tree.treeAge = 0xFFFFFFF0u;
    LoadTiles(2, 1, {tree, ServerTile()});
    Tile& fromBlob = At(0, 0);
    EXPECT_EQ(fromBlob.extra->GetAge(1000), INT32_MAX);
    // 99 s later, the age still cannot grow past INT32_MAX.
    EXPECT_EQ(fromBlob.extra->GetAge(100000), INT32_MAX);
    EXPECT_EQ(fromBlob.GetRipeness(m_world, 100000), 1.0f);

    m_world.GetTileMap().SetTile(1, 0, Id(TestItem::AppleSeed));
    KrellUpdatePacket update = WorldPacket(WorldPacketType::TreeUpdate, 1, 0, 2);
    // Set at s_now 2000, this age plus the 10 s up to 12000 would pass INT32_MAX, so GetAge is
    // expected to clamp it.
    update.value = INT32_MAX - 5;
    update.count2 = 1;
    WorldTestClock::s_now = 2000;
    ASSERT_TRUE(m_world.HandlePacket(update));
    Tile& updated = At(1, 0);
    EXPECT_EQ(updated.extra->GetAge(12000), INT32_MAX);
    EXPECT_EQ(updated.GetRipeness(m_world, 12000), 1.0f);
    // After Rebase moves the base time to 12000, the age stays at the limit.
    updated.extra->Rebase(12000);
    EXPECT_EQ(updated.extra->GetAge(20000), INT32_MAX);
    // A negative age is no age.
    update.value = -7;
    ASSERT_TRUE(m_world.HandlePacket(update));
    EXPECT_EQ(updated.extra->GetAge(WorldTestClock::s_now), 0);
}

TEST(FruitSpots, SixthAndLaterShareTheFifth)
{
    // Index 4, (28, 14), is the last distinct spot; indices 5 and 6 repeat it.
    const Vector2 expected[7] = {Vector2(10, 3),  Vector2(22, 3),  Vector2(4, 14), Vector2(15, 14),
                                 Vector2(28, 14), Vector2(28, 14), Vector2(28, 14)};
    for (int i = 0; i < 7; i++)
    {
        EXPECT_EQ(GetFruitOffset(i).x, expected[i].x) << i;
        EXPECT_EQ(GetFruitOffset(i).y, expected[i].y) << i;
    }
}
}  // namespace
