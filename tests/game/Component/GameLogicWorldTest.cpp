// The server's world packets, sent by the test server and received by the running game, change the world the
// player is in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "source/Component/GameWorld.h"
#include "source/Server/World.h"
#include "source/gui/WorldSelectMenu.h"
#include "tests/game/Component/GameLogicTestSupport.h"
#include "tests/game/Server/WorldTestSupport.h"
#include "vantor/core/Entity.h"
#include "vantor/platform/PreciseClock.h"

namespace
{
constexpr uint32_t kWidth = 6;
constexpr uint16_t kLockA = 7;   // (1, 1)
constexpr uint16_t kLockB = 13;  // (1, 2)
constexpr uint32_t kTreeAge = 10;

ServerTile Lock()
{
    ServerTile t;
    t.foreground = Id(TestItem::Lock);
    t.flags = 0x1;
    t.kind = ServerExtraKind::Lock;
    t.value = 7;
    t.access = {9};
    return t;
}

ServerTile InArea(uint16_t item, uint16_t lockIndex)
{
    ServerTile t;
    t.foreground = item;
    t.flags = 0x2;
    t.secondLockParent = lockIndex;
    return t;
}

// A 6 x 3 world: two locks with one block each in their areas, a tree, blocks to plant on and punch, and one
// drop of 5 gems with last object id 40.
std::vector<uint8_t> TestWorldBlob()
{
    std::vector<ServerTile> tiles(kWidth * 3);
    tiles[kLockA] = Lock();
    tiles[8] = InArea(Id(TestItem::Crate), kLockA);
    tiles[kLockB] = Lock();
    tiles[14] = InArea(Id(TestItem::Crate), kLockB);
    ServerTile& tree = tiles[9];
    tree.foreground = Id(TestItem::AppleSeed);
    tree.flags = 0x1;
    tree.kind = ServerExtraKind::Tree;
    tree.treeAge = kTreeAge;
    tree.fruit = 2;
    tiles[10].foreground = Id(TestItem::Crate);
    tiles[11].foreground = Id(TestItem::Crate);
    tiles[11].background = Id(TestItem::Wall);
    tiles[16].foreground = Id(TestItem::Crate);
    ServerObject gems;
    gems.itemId = Id(TestItem::Gems);
    gems.x = 40;
    gems.y = 8;
    gems.amount = 5;
    gems.id = 40;
    return WorldBlobWriter::Write("TEST", kWidth, 3, tiles, {gems}, 40);
}

ServerUpdateRecord Update(WorldPacketType type, int32_t tileX = -1, int32_t tileY = -1, int32_t itemOrDelay = -1)
{
    ServerUpdateRecord record;
    record.packetType = static_cast<uint8_t>(type);
    record.tileX = tileX;
    record.tileY = tileY;
    record.itemOrDelay = itemOrDelay;
    return record;
}

class GameLogicWorldTest : public GameLogicTest
{
protected:
    void SetUp() override
    {
        GameLogicTest::SetUp();
        ASSERT_TRUE(LoadItems(TestItemRecords()));
        ASSERT_TRUE(ConnectToServer());
    }

    // Sends the packet, then a console line, and runs the game until the line shows: the packet was handled.
    ::testing::AssertionResult Deliver(const ServerUpdateRecord& record, const std::vector<uint8_t>& extra = {})
    {
        server().SendUpdate(record, extra);
        const std::string marker = "delivered " + std::to_string(++m_deliveries);
        server().SendRemoteCall(RemoteCall("OnConsoleMessage").String(1, marker));
        return Drive(marker, [&] { return ConsoleHas(marker); });
    }

    ::testing::AssertionResult EnterWorld()
    {
        return Deliver(Update(WorldPacketType::WorldData), TestWorldBlob());
    }

    World& world() { return logic().GetWorld()->GetWorld(); }
    Tile& At(int32_t x, int32_t y) { return *world().GetTileMap().GetTile(x, y); }
    uint32_t Now() { return world().Now(); }

    int m_deliveries = 0;
};

std::vector<uint8_t> DamagedBlob()
{
    std::vector<uint8_t> blob = TestWorldBlob();
    blob.resize(blob.size() - 5);  // the last object record ends early
    return blob;
}

TEST_F(GameLogicWorldTest, DamagedBlobLeavesThePlayerWhereTheyWere)
{
    // The player waits in world select, its Start pressed.
    Entity* root = app()->GetEntityRoot();
    Entity* gui = root->FindEntityByName("GUI");
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(CreateWorldSelectMenu(gui, "default|START\n"), nullptr);
    Entity* start = root->FindEntityByName("WorldSelectMenu")->FindEntityByName("Start");
    ASSERT_NE(start, nullptr);
    start->FindComponentByName("Button2D")->GetVar("disabled")->Assign(uint32_t(1));

    ASSERT_TRUE(Deliver(Update(WorldPacketType::WorldData), DamagedBlob()));
    EXPECT_TRUE(log.Contains("World data damaged at byte "));
    EXPECT_FALSE(logic().HasWorld());
    EXPECT_EQ(logic().GetWorld(), nullptr);
    ASSERT_NE(root->FindEntityByName("WorldSelectMenu"), nullptr);
    EXPECT_EQ(start->FindComponentByName("Button2D")->GetVar("disabled")->GetUint32(), 0u);
    EXPECT_FALSE(log.Contains("CreateGameMenu"));
    EXPECT_EQ(client().GetState(), ENetClientState::Connected);

    ASSERT_TRUE(EnterWorld());
    ASSERT_TRUE(logic().HasWorld());
    EXPECT_EQ(world().GetName(), "TEST");
    EXPECT_EQ(root->FindEntityByName("WorldSelectMenu"), nullptr);

    // In a world, a damaged blob keeps that world.
    log.Clear();
    World* before = &world();
    ASSERT_TRUE(Deliver(Update(WorldPacketType::WorldData), DamagedBlob()));
    EXPECT_TRUE(log.Contains("World data damaged at byte "));
    ASSERT_TRUE(logic().HasWorld());
    EXPECT_EQ(&world(), before);
    EXPECT_FALSE(log.Contains("EnableWorldSelectStart"));
    EXPECT_FALSE(log.Contains("KillGameMenu"));
    EXPECT_EQ(client().GetState(), ENetClientState::Connected);
    // Nothing went to the server about either blob.
    EXPECT_TRUE(server().ReceivedOfKind(4).empty());
}

namespace
{
// The test's manual clock, read by the two clock functions below.
ManualClock* g_readClock = nullptr;
// Real time goes on while one frame loads a world: here 4 ms at every reading.
double MovingClock()
{
    g_readClock->Advance(4.0);
    return g_readClock->Now();
}
double StillClock() { return g_readClock->Now(); }
}  // namespace

// The load line tells how long the load took, though the frame's clock stands still meanwhile.
TEST_F(GameLogicWorldTest, TheWorldLoadIsTimedWithThePreciseClock)
{
    g_readClock = &clock;
    SetPreciseClockOverride(&MovingClock);
    Handle(ReceivedRecord(UpdatePacketType::WorldData, -1, 0, TestWorldBlob()));
    SetPreciseClockOverride(&StillClock);
    ASSERT_TRUE(logic().HasWorld());
    const std::string& output = log.Output();
    const size_t took = output.find("Took ");
    ASSERT_NE(took, std::string::npos) << output;
    const int ms = std::atoi(output.c_str() + took + 5);
    // At least the two readings of its start and end apart.
    EXPECT_GE(ms, 4) << output.substr(took, output.find('\n', took) - took);
    EXPECT_NE(output.find(" ms to perform map load and processing", took), std::string::npos);
}

TEST_F(GameLogicWorldTest, TileEditsPlantPunchAndReleaseLocks)
{
    ASSERT_TRUE(EnterWorld());
    EXPECT_EQ(At(2, 1).lockParent, kLockA);

    // A seed on an occupied tile does nothing; on an empty one it plants with the edit's flags and fruit.
    ASSERT_TRUE(Deliver(Update(WorldPacketType::TileEdit, 4, 1, Id(TestItem::AppleSeed))));
    EXPECT_EQ(At(4, 1).foreground, Id(TestItem::Crate));
    ServerUpdateRecord plant = Update(WorldPacketType::TileEdit, 0, 2, Id(TestItem::AppleSeed));
    plant.count = 1;
    plant.count2 = 4;
    plant.flags = 0x10;
    ASSERT_TRUE(Deliver(plant));
    ASSERT_TRUE(At(0, 2).IsTree());
    EXPECT_EQ(At(0, 2).extra->fruit, 4);
    EXPECT_TRUE(At(0, 2).HasFlag(TileFlag::TreeBit));
    EXPECT_TRUE(At(0, 2).HasFlag(TileFlag::TreeScaled));
    EXPECT_TRUE(At(0, 2).HasFlag(TileFlag::FacingLeft));

    // The fist takes the foreground, then the background.
    ASSERT_TRUE(Deliver(Update(WorldPacketType::TileEdit, 5, 1, Id(TestItem::Fist))));
    EXPECT_EQ(At(5, 1).foreground, 0);
    EXPECT_EQ(At(5, 1).background, Id(TestItem::Wall));
    ASSERT_TRUE(Deliver(Update(WorldPacketType::TileEdit, 5, 1, Id(TestItem::Fist))));
    EXPECT_EQ(At(5, 1).background, 0);

    // Off the map and unknown items change nothing.
    ASSERT_TRUE(Deliver(Update(WorldPacketType::TileEdit, 6, 0, Id(TestItem::Crate))));
    ASSERT_TRUE(Deliver(Update(WorldPacketType::TileEdit, 3, 0, 5000)));
    EXPECT_EQ(At(3, 0).foreground, 0);
    EXPECT_TRUE(log.Contains("Tile edit names unknown item 5000"));

    // Replacing a lock by an edit releases its area.
    ASSERT_TRUE(Deliver(Update(WorldPacketType::TileEdit, 1, 1, Id(TestItem::Crate))));
    EXPECT_FALSE(At(1, 1).IsLock());
    EXPECT_EQ(At(2, 1).lockParent, 0);
    EXPECT_FALSE(At(2, 1).HasFlag(TileFlag::LockArea));
    // The other lock keeps its area.
    EXPECT_EQ(At(2, 2).lockParent, kLockB);
}

TEST_F(GameLogicWorldTest, RefreshRecordsReplaceTilesAndReleaseLocks)
{
    ASSERT_TRUE(EnterWorld());
    ServerTile crate;
    crate.foreground = Id(TestItem::Crate);
    crate.background = Id(TestItem::Wall);
    ASSERT_TRUE(Deliver(Update(WorldPacketType::TileRefresh, 1, 2), WorldBlobWriter::TileRecord(crate)));
    EXPECT_EQ(At(1, 2).foreground, Id(TestItem::Crate));
    EXPECT_EQ(At(1, 2).background, Id(TestItem::Wall));
    EXPECT_EQ(At(2, 2).lockParent, 0) << "the replaced lock's area is released";

    // A list: an off-map record is read and dropped, the rest applies, and nothing after x = -1 is read.
    ServerTile wall;
    wall.background = Id(TestItem::Wall);
    BlobBytes list;
    list.I32(99).I32(99);
    WorldBlobWriter::TileRecord(list, crate);
    list.I32(3).I32(0);
    WorldBlobWriter::TileRecord(list, wall);
    list.I32(-1).I32(-1);
    list.I32(0).I32(0);
    WorldBlobWriter::TileRecord(list, crate);
    ASSERT_TRUE(Deliver(Update(WorldPacketType::TileRefreshList), list.Bytes()));
    EXPECT_EQ(At(3, 0).background, Id(TestItem::Wall));
    EXPECT_EQ(At(0, 0).foreground, 0);
}

TEST_F(GameLogicWorldTest, HitsAndTreeUpdates)
{
    ASSERT_TRUE(EnterWorld());
    ServerUpdateRecord hit = Update(WorldPacketType::TileHit, 4, 1, 1);
    ASSERT_TRUE(Deliver(hit));
    EXPECT_EQ(At(4, 1).hits, 1);
    hit.itemOrDelay = -50;  // negative damage counts as none
    ASSERT_TRUE(Deliver(hit));
    EXPECT_EQ(At(4, 1).hits, 1);

    // A hit on the tree (value 1) keeps its age; fruit and flags come as sent.
    Tile& tree = At(3, 1);
    const int32_t age = tree.extra->GetAge(Now());
    ServerUpdateRecord treeHit = Update(WorldPacketType::TreeUpdate, 3, 1, 3);
    treeHit.value = 1;
    ASSERT_TRUE(Deliver(treeHit));
    EXPECT_EQ(tree.extra->GetAge(Now()), age);
    EXPECT_EQ(tree.extra->fruit, 3);

    // An age update sets the age.
    ServerUpdateRecord aged = Update(WorldPacketType::TreeUpdate, 3, 1, 2);
    aged.value = 500;
    aged.count2 = 1;
    ASSERT_TRUE(Deliver(aged));
    EXPECT_EQ(tree.extra->GetAge(Now()), 500);
    EXPECT_TRUE(tree.HasFlag(TileFlag::TreeScaled));

    // On a tile that is no tree it fails; -1 harvests the tree.
    ServerUpdateRecord notTree = Update(WorldPacketType::TreeUpdate, 4, 1, 0);
    notTree.value = 5;
    ASSERT_TRUE(Deliver(notTree));
    EXPECT_TRUE(log.HasLine("Error handling tree state change"));
    ServerUpdateRecord harvest = Update(WorldPacketType::TreeUpdate, 3, 1, 0);
    harvest.value = -1;
    ASSERT_TRUE(Deliver(harvest));
    EXPECT_EQ(At(3, 1).foreground, 0);
    EXPECT_FALSE(At(3, 1).IsTree());
}

TEST_F(GameLogicWorldTest, LockPackets)
{
    ASSERT_TRUE(EnterWorld());
    // A block item is no lock: dropped.
    ServerUpdateRecord block = Update(WorldPacketType::LockArea, 4, 2, Id(TestItem::Crate));
    block.value = 1;
    ASSERT_TRUE(Deliver(block, {3, 0}));
    EXPECT_EQ(At(4, 2).foreground, Id(TestItem::Crate));
    EXPECT_EQ(At(3, 0).lockParent, 0);

    // n = 5 with one index in the data: one index applies.
    ServerUpdateRecord lock = Update(WorldPacketType::LockArea, 5, 2, Id(TestItem::Lock));
    lock.netId = 12;  // the owner
    lock.value = 5;
    ASSERT_TRUE(Deliver(lock, {3, 0}));
    ASSERT_TRUE(At(5, 2).IsLock());
    EXPECT_EQ(At(5, 2).extra->owner, 12);
    EXPECT_EQ(At(3, 0).lockParent, 17);
    EXPECT_EQ(At(4, 0).lockParent, 0);

    // Negative n counts as 0.
    lock.tileX = 0;
    lock.tileY = 1;
    lock.value = -3;
    ASSERT_TRUE(Deliver(lock, {4, 0}));
    EXPECT_TRUE(At(0, 1).IsLock());
    EXPECT_EQ(At(4, 0).lockParent, 0);
}

TEST_F(GameLogicWorldTest, DropsAreAddedRemovedAndFade)
{
    ASSERT_TRUE(EnterWorld());
    WorldObjectMap& objects = world().GetObjects();
    ASSERT_EQ(objects.GetLastObjectId(), 40u);
    ASSERT_NE(objects.Find(40), nullptr);
    EXPECT_EQ(objects.Find(40)->amount, 5);
    EXPECT_FLOAT_EQ(objects.Find(40)->GetFade(Now()), 1.0f);

    ServerUpdateRecord add = Update(WorldPacketType::DroppedObjectChange, -1, -1, Id(TestItem::Crate));
    add.netId = -1;
    add.floatValue = 2.9f;
    add.x = 64;
    add.y = 32;
    ASSERT_TRUE(Deliver(add));
    WorldObject* added = objects.Find(41);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->amount, 2);
    const uint32_t spawned = added->spawnTime;
    EXPECT_FLOAT_EQ(added->GetFade(spawned), 0.0f);
    EXPECT_FLOAT_EQ(added->GetFade(spawned + 315), 0.25f);
    EXPECT_FLOAT_EQ(added->GetFade(spawned + 630), 1.0f);

    add.floatValue = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(Deliver(add));
    ASSERT_NE(objects.Find(42), nullptr);
    EXPECT_EQ(objects.Find(42)->amount, 0);
    // Positions outside the sane range (-1024 .. 9216 on both axes) are refused with a log line.
    for (const float x : {std::numeric_limits<float>::infinity(), -1024.5f, 9216.5f})
    {
        log.Clear();
        add.x = x;
        ASSERT_TRUE(Deliver(add));
        EXPECT_EQ(objects.Find(43), nullptr) << x;
        EXPECT_TRUE(log.Contains("outside the world; ignoring it")) << x << log.Output();
    }
    add.x = 9216;
    ASSERT_TRUE(Deliver(add));
    EXPECT_NE(objects.Find(43), nullptr);

    // An unconfirmed pick-up fades out and shows again after 3000 ms.
    WorldObject* gems = objects.Find(40);
    logic().CollectObject(gems->objectId, gems->pos.x, gems->pos.y, gems->collectTime);
    const uint32_t collected = gems->collectTime;
    ASSERT_NE(collected, 0u);
    EXPECT_FLOAT_EQ(gems->GetFade(collected + 500), 0.5f);
    EXPECT_FLOAT_EQ(gems->GetFade(collected + 1000), 0.0f);
    EXPECT_FLOAT_EQ(gems->GetFade(collected + 3001), 1.0f);
    EXPECT_EQ(gems->collectTime, 0u);

    // Removal compares the low 16 bits: 65577 is 41.
    ServerUpdateRecord remove = Update(WorldPacketType::DroppedObjectChange, -1, -1, 65577);
    remove.netId = -2;
    ASSERT_TRUE(Deliver(remove));
    EXPECT_EQ(objects.Find(41), nullptr);
    remove.itemOrDelay = 41;
    ASSERT_TRUE(Deliver(remove));
    EXPECT_TRUE(log.HasLine("Bad object change request: 41"));
    EXPECT_NE(objects.Find(42), nullptr);
}
}  // namespace
