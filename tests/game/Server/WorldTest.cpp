/*
 * Tests loading a world from a blob and the edits made to it afterwards. It covers loading a
 * fixture map field by field, refusing cut or damaged blobs with a logged byte offset, unknown
 * item ids, tile geometry, SetTile by item type, tile-edit, tree and lock packets, and tile
 * refresh records. FixtureTiles and FixtureBlob build the reference map, and DamagedBlobs builds
 * byte-level blobs with BlobBytes so that each case knows the offset the loader must report. A
 * failed load is expected to leave the world with no tiles, objects or name. LockTest starts every
 * case from a placed lock whose area is tiles 0 and 2.
 */
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/Server/WorldTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
// A 3 x 1 map "TEST": a dirt block in the lock's area (its lock parent given twice), the lock of user 7
// allowing user 9, a door "EXIT"; one drop of 5 gems at (40, 8); last object id 1.
std::vector<ServerTile> FixtureTiles()
{
    ServerTile block;
    block.foreground = Id(TestItem::Dirt);
    block.background = Id(TestItem::Wall);
    block.flags = 0x2;
    block.lockParent = 2;  // the first copy is overridden
    block.secondLockParent = 1;
    ServerTile lock;
    lock.foreground = Id(TestItem::Lock);
    lock.flags = 0x1;
    lock.kind = ServerExtraKind::Lock;
    lock.extraFlags = 0x5;
    lock.value = 7;
    lock.access = {9};
    ServerTile door;
    door.foreground = Id(TestItem::Door);
    door.flags = 0x1;
    door.kind = ServerExtraKind::Door;
    door.text = "EXIT";
    door.extraFlags = 2;
    return {block, lock, door};
}

std::vector<uint8_t> FixtureBlob()
{
    ServerObject gems;
    gems.itemId = Id(TestItem::Gems);
    gems.x = 40;
    gems.y = 8;
    gems.amount = 5;
    gems.flags = 3;
    gems.id = 1;
    // The arguments after the objects set last object id 1, version 7 and the world flags, which
    // FixtureLoadsFieldByField reads back.
    return WorldBlobWriter::Write("TEST", 3, 1, FixtureTiles(), {gems}, 1, 7, 0x11223344);
}

using WorldLoad = WorldFixture;

TEST_F(WorldLoad, FixtureLoadsFieldByField)
{
    std::vector<uint8_t> blob = FixtureBlob();
    ASSERT_TRUE(m_world.Load(blob.data(), blob.size(), true));
    EXPECT_EQ(m_world.GetName(), "TEST");
    EXPECT_EQ(m_world.GetVersion(), 7);
    EXPECT_EQ(m_world.GetFlags(), 0x11223344u);
    WorldTileMap& map = m_world.GetTileMap();
    ASSERT_EQ(map.GetWidth(), 3);
    ASSERT_EQ(map.GetHeight(), 1);

    Tile& block = At(0, 0);
    EXPECT_EQ(block.foreground, Id(TestItem::Dirt));
    EXPECT_EQ(block.background, Id(TestItem::Wall));
    // The second copy of the lock parent, 1, wins over the first, 2.
    EXPECT_EQ(block.lockParent, 1);
    EXPECT_TRUE(block.HasFlag(TileFlag::LockArea));
    EXPECT_EQ(block.solid, 1);
    // A plain block gets no extra data.
    EXPECT_EQ(block.extra, nullptr);

    Tile& lock = At(1, 0);
    ASSERT_TRUE(lock.IsLock());
    EXPECT_EQ(lock.extra->owner, 7);
    EXPECT_EQ(lock.extra->extraFlags, 0x5);
    EXPECT_EQ(lock.extra->accessList, std::vector<uint32_t>({9}));
    EXPECT_TRUE(lock.extra->MayUse(7));
    EXPECT_TRUE(lock.extra->MayUse(9));
    EXPECT_FALSE(lock.extra->MayUse(8));

    Tile& door = At(2, 0);
    ASSERT_TRUE(door.IsDoor());
    EXPECT_EQ(door.extra->text, "EXIT");
    EXPECT_EQ(door.extra->label, "");
    EXPECT_EQ(door.extra->thirdText, "");
    EXPECT_EQ(door.extra->extraFlags, 2);
    EXPECT_EQ(door.solid, 0);

    // Positions after preparing, from the loop counters.
    EXPECT_EQ(door.x, 2);
    EXPECT_EQ(door.y, 0);
    EXPECT_EQ(door.index, 2);
    // Tiles are 32 pixels square, so column 2 spans x 64 to 96.
    EXPECT_EQ(door.GetRect(), Rect(64, 0, 96, 32));

    std::list<WorldObject>& objects = m_world.GetObjects().GetObjects();
    ASSERT_EQ(objects.size(), 1u);
    const WorldObject& drop = objects.front();
    EXPECT_EQ(drop.itemId, Id(TestItem::Gems));
    EXPECT_EQ(drop.pos.x, 40);
    EXPECT_EQ(drop.pos.y, 8);
    EXPECT_EQ(drop.amount, 5);
    EXPECT_EQ(drop.objectFlags, 3);
    EXPECT_EQ(drop.objectId, 1u);
    // Drops read from the blob get spawnTime 0, unlike drops made by packets, which take the
    // clock.
    EXPECT_EQ(drop.spawnTime, 0u);
    EXPECT_EQ(m_world.GetObjects().GetLastObjectId(), 1u);
}

TEST_F(WorldLoad, TreeTileAgeIsRebasedAtLoad)
{
    std::vector<ServerTile> tiles = FixtureTiles();
    ServerTile tree;
    tree.foreground = Id(TestItem::AppleSeed);
    tree.flags = 0x1;
    tree.kind = ServerExtraKind::Tree;
    tree.treeAge = 30;
    tree.fruit = 4;
    tiles.push_back(tree);
    WorldTestClock::s_now = 5000;
    std::vector<uint8_t> blob = WorldBlobWriter::Write("TEST", 4, 1, tiles, {}, 0);
    ASSERT_TRUE(m_world.Load(blob.data(), blob.size(), true));
    Tile& tile = At(3, 0);
    ASSERT_TRUE(tile.IsTree());
    // The stored age becomes ageBase, and the load time becomes plantedTime.
    EXPECT_EQ(tile.extra->ageBase, 30);
    EXPECT_EQ(tile.extra->plantedTime, 5000u);
    EXPECT_EQ(tile.extra->fruit, 4);
    WorldTestClock::s_now = 7500;
    // 30 s at load plus 2.5 s elapsed gives 32, so partial seconds are dropped.
    EXPECT_EQ(tile.extra->GetAge(WorldTestClock::Now()), 32);
}

TEST_F(WorldLoad, EveryCutOfTheBlobFailsWithTheLogLine)
{
    std::vector<uint8_t> blob = FixtureBlob();
    // Every prefix, from 0 bytes up to one byte short, must fail; m_world is reused across cuts,
    // so each failure must also leave no tiles or objects behind.
    for (size_t size = 0; size < blob.size(); size++)
    {
        LogCapture log;
        std::vector<uint8_t> cut(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(m_world.Load(cut.data(), cut.size(), true)) << "cut at " << size;
        EXPECT_TRUE(log.Contains("World data damaged at byte ")) << "cut at " << size;
        EXPECT_EQ(m_world.GetTileMap().GetTileCount(), 0) << "cut at " << size;
        EXPECT_TRUE(m_world.GetObjects().GetObjects().empty());
    }
}

TEST_F(WorldLoad, BytesAfterTheObjectsAreIgnored)
{
    std::vector<uint8_t> blob = FixtureBlob();
    // Trailing bytes after the object list are never read.
    blob.insert(blob.end(), {1, 2, 3});
    EXPECT_TRUE(m_world.Load(blob.data(), blob.size(), true));
}

struct DamagedBlob
{
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t damagedAt;
};

// The header is a 16-bit word, a 32-bit word, the name, then width, height and tile count; the
// NameLongerThanTheBlob case shows the name is a 16-bit length followed by its bytes, so this
// header ends at 2 + 4 + 3 + 12 = 21.
BlobBytes Head(uint32_t width, uint32_t height, uint32_t count)
{
    BlobBytes out;
    out.U16(1).U32(0).Text("W").U32(width).U32(height).U32(count);
    return out;
}

// A blank tile record.
BlobBytes& Blank(BlobBytes& out) { return out.U16(0).U16(0).U16(0).U16(0); }

std::vector<DamagedBlob> DamagedBlobs()
{
    std::vector<DamagedBlob> cases;
    {
        BlobBytes b = Head(2, 1, 1);
        // Two zero words close the blob after the tiles: the object count and the word after it.
        Blank(b).U32(0).U32(0);
        // Count 1 is not 2 x 1, so the blob is refused right after the header, at byte 21.
        cases.push_back({"CountNotWidthTimesHeight", b.Bytes(), 21});
    }
    {
        BlobBytes b = Head(257, 1, 257);
        for (int i = 0; i < 257; i++)
            Blank(b);
        b.U32(0).U32(0);
        // Width 257 is one past the 256 limit and is refused at byte 21 even though every tile
        // record is present.
        cases.push_back({"Width257", b.Bytes(), 21});
    }
    {
        BlobBytes b = Head(1, 1, 1);
        // In the lock record, four 16-bit words end at 29, two bytes at 31, the owner at 35 and
        // the access count at 39, where the blob is refused.
        b.U16(Id(TestItem::Lock)).U16(0).U16(0).U16(0x1).U8(3).U8(0).U32(7).U32(0xFFFFFFFFu);
        b.U32(0).U32(0);
        cases.push_back({"LockAccessCountHuge", b.Bytes(), 39});
    }
    {
        // Five ids claimed, four words left: refused at the count, before any id is read.
        BlobBytes b = Head(1, 1, 1);
        b.U16(Id(TestItem::Lock)).U16(0).U16(0).U16(0x1).U8(3).U8(0).U32(7).U32(5);
        b.U32(9).U32(10);
        b.U32(0).U32(0);
        cases.push_back({"LockAccessCountPastTheBytesLeft", b.Bytes(), 39});
    }
    {
        BlobBytes b = Head(1, 1, 1);
        Blank(b).U32(1).U32(1);
        // The object count and the word after it end at 37, and the object record follows.
        b.U16(1).F32(-1025).F32(0).U8(1).U8(0).U32(1);
        cases.push_back({"ObjectLeftOfTheSaneRange", b.Bytes(), 53});
    }
    {
        BlobBytes b = Head(1, 1, 1);
        Blank(b).U32(1000000).U32(0);
        b.U16(1).F32(0).F32(0).U8(1).U8(0).U32(1);
        // A million objects cannot fit in the 17 bytes after the counts, so the blob is refused at
        // 37, before any object is read.
        cases.push_back({"ObjectCountBeyondTheBytes", b.Bytes(), 37});
    }
    {
        BlobBytes b = Head(1, 1, 1);
        Blank(b).U32(1).U32(1);
        b.U16(1).F32(std::numeric_limits<float>::quiet_NaN()).F32(0).U8(1).U8(0).U32(1);
        cases.push_back({"NaNObjectX", b.Bytes(), 53});
    }
    {
        BlobBytes b = Head(0, 1, 0);
        b.U32(0).U32(0);
        // Width 0 is refused at the same offset as the other bad headers.
        cases.push_back({"WidthZero", b.Bytes(), 21});
    }
    {
        BlobBytes b;
        // A name length of 500 with one byte left is refused at 8, just after the length.
        b.U16(1).U32(0).U16(500).U8('x');
        cases.push_back({"NameLongerThanTheBlob", b.Bytes(), 8});
    }
    return cases;
}

class DamagedBlobTest : public WorldFixture, public ::testing::WithParamInterface<DamagedBlob>
{};

// Each case must log the exact line with its offset and must leave no tiles and no name.
TEST_P(DamagedBlobTest, FailsCleanlyWithTheOffset)
{
    LogCapture log;
    const std::vector<uint8_t>& bytes = GetParam().bytes;
    EXPECT_FALSE(m_world.Load(bytes.data(), bytes.size(), true));
    EXPECT_TRUE(log.HasLine("World data damaged at byte " + std::to_string(GetParam().damagedAt) + ", ignoring it"))
        << log.Output();
    EXPECT_EQ(m_world.GetTileMap().GetTileCount(), 0);
    EXPECT_EQ(m_world.GetName(), "");
}

// The case names become the test names, so a failure shows which blob broke.
INSTANTIATE_TEST_SUITE_P(Blobs, DamagedBlobTest, ::testing::ValuesIn(DamagedBlobs()),
                         [](const ::testing::TestParamInfo<DamagedBlob>& info) { return info.param.name; });

TEST_F(WorldLoad, UnknownItemIdIsKeptNotSolidAndLoggedOnce)
{
    LogCapture log;
    std::vector<ServerTile> tiles(2);
    tiles[0].foreground = 999;
    tiles[1].foreground = 999;
    LoadTiles(2, 1, tiles);
    EXPECT_EQ(At(0, 0).foreground, 999);
    EXPECT_EQ(At(0, 0).solid, 0);
    EXPECT_EQ(At(0, 0).collisionType, 0);
    // Two tiles with the same unknown id give one log line.
    EXPECT_EQ(log.Count("World names item 999, which the item data does not hold"), 1u);
}

TEST_F(WorldLoad, ItemZeroIsNeverSolid)
{
    LoadEmpty(1, 1);
    EXPECT_EQ(At(0, 0).solid, 0);
}

// A map may hold 256 x 256 tiles; what the load reports they take stays within 40 bytes a tile.
TEST_F(WorldLoad, ReportedMemoryOfTheTilesIsAtMost40BytesEach)
{
    const uint32_t side = 100;
    std::vector<uint8_t> blob = WorldBlobWriter::Write("BIG", side, side, std::vector<ServerTile>(side * side), {}, 0);
    LogCapture log;
    ASSERT_TRUE(m_world.Load(blob.data(), blob.size(), true));
    const std::string before = "It's still taking ";
    const size_t at = log.Output().find(before);
    ASSERT_NE(at, std::string::npos) << log.Output();
    // Parses the number that follows the phrase in the log; atol stops at the first non-digit.
    const long bytes = std::atol(log.Output().c_str() + at + before.size());
    EXPECT_GT(bytes, 0);
    // 100 x 100 tiles at 40 bytes each allows at most 400000.
    EXPECT_LE(bytes, long(side * side * 40));
}

// Overlap with a tile's square is strict: touching edges do not count.
TEST_F(WorldLoad, TileOverlapsOnlyRectsReachingIntoItsSquare)
{
    LoadEmpty(3, 3);
    const Tile& tile = At(1, 2);  // the square 32..64 across, 64..96 down
    // Rects that only share an edge, such as right 32 or top 96, do not overlap; reaching 1 pixel
    // in, as right 33 with bottom 65 does, counts.
    const struct
    {
        Rect other;
        bool overlaps;
    } cases[] = {
        {Rect(0, 0, 33, 65), true},     {Rect(63, 95, 70, 100), true}, {Rect(40, 70, 50, 80), true},
        {Rect(0, 0, 32, 96), false},    {Rect(64, 64, 80, 96), false}, {Rect(32, 40, 64, 64), false},
        {Rect(32, 96, 64, 120), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tile.Overlaps(c.other), c.overlaps)
            << c.other.left << ", " << c.other.top << ", " << c.other.right << ", " << c.other.bottom;
}

TEST_F(WorldLoad, TileAtPoint)
{
    LoadEmpty(4, 2);
    WorldTileMap& map = m_world.GetTileMap();
    // -10 still maps to column 0, but -33 is more than a tile to the left and gives nullptr.
    EXPECT_EQ(map.GetTileAtPoint(-10, 5), map.GetTile(0, 0));
    EXPECT_EQ(map.GetTileAtPoint(33, 40), map.GetTile(1, 1));
    EXPECT_EQ(map.GetTileAtPoint(-33, 0), nullptr);
    // x 128 is the right edge of a 4-wide map and is already off it.
    EXPECT_EQ(map.GetTileAtPoint(32 * 4, 0), nullptr);
    EXPECT_EQ(map.GetTileAtPoint(0, 64), nullptr);
    // NaN and huge values give nullptr rather than a converted index.
    EXPECT_EQ(map.GetTileAtPoint(std::numeric_limits<float>::quiet_NaN(), 0), nullptr);
    EXPECT_EQ(map.GetTileAtPoint(1e30f, 1e30f), nullptr);
}

using WorldEdit = WorldFixture;

TEST_F(WorldEdit, SetTileByItemType)
{
    LoadEmpty(3, 3);
    WorldTileMap& map = m_world.GetTileMap();

    // A seed on an empty tile plants a tree with no fruit and re-tiles nothing around it.
    At(0, 1).foregroundVariant = 9;
    EXPECT_TRUE(map.SetTile(1, 1, Id(TestItem::AppleSeed)));
    ASSERT_TRUE(At(1, 1).IsTree());
    EXPECT_EQ(At(1, 1).extra->fruit, 0);
    EXPECT_EQ(At(0, 1).foregroundVariant, 9);
    // On an occupied tile it changes nothing.
    map.SetTile(0, 0, Id(TestItem::Dirt));
    map.SetTile(0, 0, Id(TestItem::AppleSeed));
    EXPECT_EQ(At(0, 0).foreground, Id(TestItem::Dirt));

    // A background re-tiles the 3 x 3 block around it.
    map.SetTile(1, 0, Id(TestItem::Wall));
    EXPECT_EQ(At(1, 0).background, Id(TestItem::Wall));
    EXPECT_EQ(At(1, 0).backgroundVariant, 11) << "only the map edge above joins";

    // The fist takes the foreground, then the background, then nothing.
    map.SetTile(2, 2, Id(TestItem::Dirt));
    map.SetTile(2, 2, Id(TestItem::Wall));
    map.SetTile(2, 2, Id(TestItem::Fist));
    // The first fist clears only the foreground; the second fist clears the background.
    EXPECT_EQ(At(2, 2).foreground, 0);
    EXPECT_EQ(At(2, 2).background, Id(TestItem::Wall));
    map.SetTile(2, 2, Id(TestItem::Fist));
    EXPECT_EQ(At(2, 2).background, 0);
    // On an empty tile, the fist still reports true.
    EXPECT_TRUE(map.SetTile(2, 2, Id(TestItem::Fist)));

    // Off the map nothing happens.
    EXPECT_FALSE(map.SetTile(3, 0, Id(TestItem::Dirt)));
    EXPECT_FALSE(map.SetTile(-1, 0, Id(TestItem::Dirt)));
}

TEST_F(WorldEdit, BlockPlacementRetilesItsNeighbours)
{
    LoadEmpty(3, 1);
    WorldTileMap& map = m_world.GetTileMap();
    map.SetTile(0, 0, Id(TestItem::Rail));
    EXPECT_EQ(At(0, 0).foregroundVariant, 2) << "map edge on the left joins, right differs";
    map.SetTile(1, 0, Id(TestItem::Rail));
    // Placing the second rail re-tiles the first, which now joins both sides (1), while the new
    // rail joins left only (2).
    EXPECT_EQ(At(0, 0).foregroundVariant, 1);
    EXPECT_EQ(At(1, 0).foregroundVariant, 2);
}

TEST_F(WorldEdit, TileEditPacketsOnTreesAndFacing)
{
    LoadEmpty(3, 1);
    KrellUpdatePacket plant = WorldPacket(WorldPacketType::TileEdit, 0, 0, Id(TestItem::AppleSeed));
    plant.count = 1;
    // Sent with count 1 and count2 6, the plant is expected to carry both tree flags and 6 fruit.
    plant.count2 = 6;
    EXPECT_TRUE(m_world.HandlePacket(plant));
    Tile& tree = At(0, 0);
    ASSERT_TRUE(tree.IsTree());
    EXPECT_TRUE(tree.HasFlag(TileFlag::TreeBit));
    EXPECT_TRUE(tree.HasFlag(TileFlag::TreeScaled));
    EXPECT_EQ(tree.extra->fruit, 6);

    KrellUpdatePacket facing = WorldPacket(WorldPacketType::TileEdit, 1, 0, Id(TestItem::Sign));
    facing.flags = 0x10;
    m_world.HandlePacket(facing);
    EXPECT_TRUE(At(1, 0).HasFlag(TileFlag::FacingLeft));
    m_world.HandlePacket(WorldPacket(WorldPacketType::TileEdit, 1, 0, Id(TestItem::Sign)));
    EXPECT_TRUE(At(1, 0).HasFlag(TileFlag::FacingLeft)) << "never cleared by an edit";

    LogCapture log;
    // An unknown item is logged and ignored, yet the packet still counts as handled.
    EXPECT_TRUE(m_world.HandlePacket(WorldPacket(WorldPacketType::TileEdit, 2, 0, 999)));
    EXPECT_EQ(At(2, 0).foreground, 0);
    EXPECT_TRUE(log.Contains("Tile edit names unknown item 999; ignoring it"));
    // An off-map edit is also handled, with no effect.
    EXPECT_TRUE(m_world.HandlePacket(WorldPacket(WorldPacketType::TileEdit, 9, 0, Id(TestItem::Dirt))));

    // Whether an edit or a hit was applied decides the sound that follows it.
    EXPECT_TRUE(m_world.EditTile(WorldPacket(WorldPacketType::TileEdit, 2, 0, Id(TestItem::Dirt))));
    EXPECT_FALSE(m_world.EditTile(WorldPacket(WorldPacketType::TileEdit, 9, 0, Id(TestItem::Dirt))));
    EXPECT_FALSE(m_world.EditTile(WorldPacket(WorldPacketType::TileEdit, 1, 0, 999)));
    // 0x10002 shares its low 16 bits with dirt's id 2 (the id the lock log line names) and is
    // still refused, so item ids are not cut to 16 bits.
    EXPECT_FALSE(m_world.EditTile(WorldPacket(WorldPacketType::TileEdit, 1, 0, 0x10002)));
    EXPECT_TRUE(m_world.HitTile(WorldPacket(WorldPacketType::TileHit, 2, 0, 1)));
    EXPECT_EQ(At(2, 0).hits, 1);
    // y -1 is off the map, so the hit is not applied.
    EXPECT_FALSE(m_world.HitTile(WorldPacket(WorldPacketType::TileHit, 0, -1, 1)));
}

TEST_F(WorldEdit, TreeUpdates)
{
    LoadEmpty(2, 1);
    m_world.GetTileMap().SetTile(0, 0, Id(TestItem::AppleSeed));
    Tile& tree = At(0, 0);
    // Age 30 is set at the fixture clock, so reads at that same time return exactly the age that
    // was set.
    tree.extra->SetAge(30, WorldTestClock::Now());

    // A hit keeps the age; fruit and flags are applied as sent.
    KrellUpdatePacket hit = WorldPacket(WorldPacketType::TreeUpdate, 0, 0, 0x0305);
    hit.value = 1;
    hit.count2 = 1;
    EXPECT_TRUE(m_world.HandlePacket(hit));
    EXPECT_EQ(tree.extra->GetAge(WorldTestClock::Now()), 30);
    EXPECT_EQ(tree.extra->fruit, 5);
    EXPECT_TRUE(tree.HasFlag(TileFlag::TreeScaled));
    EXPECT_FALSE(tree.HasFlag(TileFlag::TreeBit));

    KrellUpdatePacket age = WorldPacket(WorldPacketType::TreeUpdate, 0, 0, 2);
    age.value = 45;
    age.count = 1;
    EXPECT_TRUE(m_world.HandlePacket(age));
    EXPECT_EQ(tree.extra->GetAge(WorldTestClock::Now()), 45);
    EXPECT_EQ(tree.extra->fruit, 2);
    EXPECT_TRUE(tree.HasFlag(TileFlag::TreeBit));
    EXPECT_FALSE(tree.HasFlag(TileFlag::TreeScaled));

    KrellUpdatePacket notTree = WorldPacket(WorldPacketType::TreeUpdate, 1, 0);
    notTree.value = 45;
    // A tile with no tree refuses the update.
    EXPECT_FALSE(m_world.HandlePacket(notTree));

    KrellUpdatePacket gone = WorldPacket(WorldPacketType::TreeUpdate, 0, 0);
    gone.value = -1;
    // Value -1 removes the tree, clearing the foreground and the extra data.
    EXPECT_TRUE(m_world.HandlePacket(gone));
    EXPECT_EQ(tree.foreground, 0);
    EXPECT_EQ(tree.extra, nullptr);
}

TEST_F(WorldEdit, UnknownPacketTypeIsLogged)
{
    LoadEmpty(1, 1);
    LogCapture log;
    // An unhandled type is logged but still reported as handled.
    EXPECT_TRUE(m_world.HandlePacket(WorldPacket(static_cast<WorldPacketType>(77), 0, 0)));
    EXPECT_TRUE(log.Contains("Don't know how to handle net game packet type 77 yet"));
}

// A 3 x 2 world with the lock at (1, 0) holding (0, 0) and (2, 0).
class LockTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        LoadEmpty(3, 2);
        // The lock sits at (1, 0), index 1, which becomes the lockParent of tiles 0 and 2.
        KrellUpdatePacket lock = LockPacket(Id(TestItem::Lock), 7, {0, 2});
        EXPECT_TRUE(m_world.GetTileMap().ApplyLock(lock));
    }
    static KrellUpdatePacket LockPacket(int32_t item, int32_t owner, const std::vector<uint16_t>& indices,
                                        int32_t count = -2)
    {
        KrellUpdatePacket packet = WorldPacket(WorldPacketType::LockArea, 1, 0, item);
        packet.netId = owner;
        // -2 means "count the indices"; any other value is sent as is, so tests can send counts
        // that disagree with the data.
        packet.value = count == -2 ? static_cast<int32_t>(indices.size()) : count;
        for (uint16_t index : indices)
        {
            // Each index is packed low byte first, two bytes per index.
            packet.extraData.push_back(static_cast<uint8_t>(index));
            packet.extraData.push_back(static_cast<uint8_t>(index >> 8));
        }
        packet.extraDataLength = static_cast<uint32_t>(packet.extraData.size());
        return packet;
    }
    void ExpectArea(uint16_t left, uint16_t right)
    {
        // Only the left tile's LockArea flag is checked; a parent of 0 means no lock.
        EXPECT_EQ(At(0, 0).lockParent, left);
        EXPECT_EQ(At(0, 0).HasFlag(TileFlag::LockArea), left != 0);
        EXPECT_EQ(At(2, 0).lockParent, right);
    }
};

TEST_F(LockTest, PacketSetsOwnerAndArea)
{
    ASSERT_TRUE(At(1, 0).IsLock());
    EXPECT_EQ(At(1, 0).extra->owner, 7);
    ExpectArea(1, 1);
    // A new packet clears the old area first; off-map indices are skipped.
    EXPECT_TRUE(m_world.GetTileMap().ApplyLock(LockPacket(Id(TestItem::Lock), 8, {2, 6000})));
    EXPECT_EQ(At(1, 0).extra->owner, 8);
    // Index 6000 is far past the 6 tiles of a 3 x 2 map.
    ExpectArea(0, 1);
    // Count 0: an empty area and the new owner.
    m_world.GetTileMap().ApplyLock(LockPacket(Id(TestItem::Lock), 9, {}));
    EXPECT_EQ(At(1, 0).extra->owner, 9);
    ExpectArea(0, 0);
}

TEST_F(LockTest, CountIsClampedToTheData)
{
    // Count 50000 with one index applies only index 0; the old area is still cleared first, so
    // tile 2 is released.
    EXPECT_TRUE(m_world.GetTileMap().ApplyLock(LockPacket(Id(TestItem::Lock), 7, {0}, 50000)));
    ExpectArea(1, 0);
    // A negative count applies nothing, leaving both tiles released.
    EXPECT_TRUE(m_world.GetTileMap().ApplyLock(LockPacket(Id(TestItem::Lock), 7, {0, 2}, -5)));
    ExpectArea(0, 0);
}

TEST_F(LockTest, NonLockItemDropsThePacket)
{
    LogCapture log;
    EXPECT_FALSE(m_world.GetTileMap().ApplyLock(LockPacket(Id(TestItem::Dirt), 3, {0})));
    EXPECT_FALSE(m_world.GetTileMap().ApplyLock(LockPacket(0, 3, {0})));
    EXPECT_FALSE(m_world.GetTileMap().ApplyLock(LockPacket(999, 3, {0})));
    // Only the dirt packet's log line is checked; none of the three packets touches the lock or
    // its area.
    EXPECT_TRUE(log.Contains("Lock packet names item 2, which is no lock; ignoring it"));
    ASSERT_TRUE(At(1, 0).IsLock());
    EXPECT_EQ(At(1, 0).extra->owner, 7);
    ExpectArea(1, 1);
}

TEST_F(LockTest, ReplacingTheLockByEditReleasesItsArea)
{
    m_world.HandlePacket(WorldPacket(WorldPacketType::TileEdit, 1, 0, Id(TestItem::Dirt)));
    ExpectArea(0, 0);
    // After the edit, GetLockOf finds no lock for the former area tile.
    EXPECT_EQ(m_world.GetTileMap().GetLockOf(At(0, 0)), nullptr);
}

TEST_F(LockTest, ReplacingTheLockByRefreshReleasesItsArea)
{
    ServerTile dirt;
    dirt.foreground = Id(TestItem::Dirt);
    std::vector<uint8_t> record = WorldBlobWriter::TileRecord(dirt);
    // A refresh record that replaces the lock is expected to release the area, just as an edit
    // does.
    EXPECT_TRUE(m_world.RefreshTile(1, 0, record.data(), record.size()));
    EXPECT_EQ(At(1, 0).foreground, Id(TestItem::Dirt));
    ExpectArea(0, 0);
}

TEST_F(LockTest, BogusLockParentHasNoLock)
{
    At(0, 1).lockParent = 2;  // a door-less empty tile
    EXPECT_EQ(m_world.GetTileMap().GetLockOf(At(0, 1)), nullptr);
    // 60000 is beyond the map.
    At(0, 1).lockParent = 60000;
    EXPECT_EQ(m_world.GetTileMap().GetLockOf(At(0, 1)), nullptr);
    // The real area tile still resolves to the lock.
    EXPECT_EQ(m_world.GetTileMap().GetLockOf(At(0, 0)), &At(1, 0));
}

using WorldRefresh = WorldFixture;

TEST_F(WorldRefresh, ListEndsAtMinusOneAndSkipsOffMapRecords)
{
    LoadEmpty(3, 1);
    ServerTile dirt;
    dirt.foreground = Id(TestItem::Dirt);
    ServerTile sign;
    sign.foreground = Id(TestItem::Sign);
    sign.flags = 0x1;
    sign.kind = ServerExtraKind::Sign;
    sign.text = "hi";
    // The sign's value loads as its owner.
    sign.value = 4;
    BlobBytes list;
    // Each entry is an x, y pair of 32-bit ints followed by a tile record, and (-1, -1) ends the
    // list.
    list.I32(0).I32(0);
    WorldBlobWriter::TileRecord(list, dirt);
    list.I32(40).I32(0);  // off the map: read, then dropped
    WorldBlobWriter::TileRecord(list, sign);
    list.I32(1).I32(0);
    WorldBlobWriter::TileRecord(list, sign);
    list.I32(-1).I32(-1);
    list.I32(2).I32(0);  // after the end: never read
    WorldBlobWriter::TileRecord(list, dirt);
    m_world.RefreshTileList(list.Bytes().data(), list.Bytes().size());
    EXPECT_EQ(At(0, 0).foreground, Id(TestItem::Dirt));
    ASSERT_TRUE(At(1, 0).IsSign());
    EXPECT_EQ(At(1, 0).extra->text, "hi");
    EXPECT_EQ(At(1, 0).extra->owner, 4);
    // The entry after the terminator is never read, so tile 2 stays empty; the dirt at (0, 0) then
    // matches row 4, "dsss", with the sign on its right.
    EXPECT_EQ(At(2, 0).foreground, 0);
    // Re-tiled after the list: the dirt block is alone on its right.
    EXPECT_EQ(At(0, 0).foregroundVariant, 4);
}

TEST_F(WorldRefresh, ASingleRefreshRetilesItsOwnTileOnly)
{
    ServerTile dirt;
    dirt.foreground = Id(TestItem::Dirt);
    LoadTiles(3, 1, {dirt, dirt, dirt});
    ASSERT_EQ(At(1, 0).foregroundVariant, 0);
    ServerTile rail;
    rail.foreground = Id(TestItem::Rail);
    const std::vector<uint8_t> record = WorldBlobWriter::TileRecord(rail);
    ASSERT_TRUE(m_world.RefreshTile(1, 0, record.data(), record.size()));
    // A rail with dirt on both sides is a single piece of its strip.
    EXPECT_EQ(At(1, 0).foregroundVariant, 3);
    // The dirt neighbours keep their old variant 0, though the rail between them now differs.
    EXPECT_EQ(At(0, 0).foregroundVariant, 0);
    EXPECT_EQ(At(2, 0).foregroundVariant, 0);
}

TEST_F(WorldRefresh, RecordsNamingUnknownItemsAreLoggedAndIgnored)
{
    LoadEmpty(2, 1);
    ServerTile unknown;
    unknown.foreground = 999;
    ServerTile unknownBackground;
    unknownBackground.background = 998;
    ServerTile crate;
    crate.foreground = Id(TestItem::Crate);
    LogCapture log;
    for (const ServerTile& tile : {unknown, unknownBackground})
    {
        const std::vector<uint8_t> record = WorldBlobWriter::TileRecord(tile);
        // An unknown foreground and an unknown background alike make the refresh return false and
        // leave the tile unchanged.
        EXPECT_FALSE(m_world.RefreshTile(0, 0, record.data(), record.size()));
        EXPECT_EQ(At(0, 0).foreground, 0);
        EXPECT_EQ(At(0, 0).background, 0);
    }
    EXPECT_TRUE(log.Contains("Tile refresh names unknown item 999; ignoring it"));
    EXPECT_TRUE(log.Contains("Tile refresh names unknown item 998; ignoring it"));

    BlobBytes list;
    list.I32(0).I32(0);
    WorldBlobWriter::TileRecord(list, unknown);
    list.I32(1).I32(0);
    WorldBlobWriter::TileRecord(list, crate);
    list.I32(-1).I32(-1);
    // In a list, the unknown record is skipped but the list goes on, so the crate after it is
    // applied.
    m_world.RefreshTileList(list.Bytes().data(), list.Bytes().size());
    EXPECT_EQ(At(0, 0).foreground, 0);
    EXPECT_EQ(At(1, 0).foreground, Id(TestItem::Crate));
}

TEST_F(WorldRefresh, RecordRunningPastTheDataEndsTheList)
{
    LoadEmpty(2, 1);
    ServerTile dirt;
    dirt.foreground = Id(TestItem::Dirt);
    BlobBytes list;
    list.I32(0).I32(0);
    WorldBlobWriter::TileRecord(list, dirt);
    // The second record is cut after two words, so reading it runs past the data.
    list.I32(1).I32(0).U16(Id(TestItem::Dirt)).U16(0);
    LogCapture log;
    m_world.RefreshTileList(list.Bytes().data(), list.Bytes().size());
    EXPECT_EQ(At(0, 0).foreground, Id(TestItem::Dirt));
    // The first record stays applied, and the broken one changes nothing.
    EXPECT_EQ(At(1, 0).foreground, 0);
    EXPECT_TRUE(log.Contains("Tile data damaged at byte"));

    // A single record that is short changes nothing.
    std::vector<uint8_t> shortRecord = {1, 0, 0};
    EXPECT_FALSE(m_world.RefreshTile(1, 0, shortRecord.data(), shortRecord.size()));
    EXPECT_EQ(At(1, 0).foreground, 0);
}
}  // namespace
