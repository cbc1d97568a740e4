/*
 * Tests server-side tile collision and object bookkeeping. TestMover is a NetMoving that records
 * every tile its contact callbacks see. It moves over a 10 x 10 map of 32-unit tiles set up by
 * CollisionTest, checking where MoveBy stops, how fractions carry over, how bad input is handled
 * and which tiles the rect and blocking helpers return. TestObject counts its updates and
 * destructions. The NetObjectManager tests use it to check deferred destruction of marked objects,
 * replacement on a repeated id, and point lookup among overlapping objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "source/Server/NetObject.h"
#include "source/Server/NetObjectManager.h"
#include "source/Server/TileCollision.h"
#include "tests/game/Server/WorldTestSupport.h"

namespace
{
// A moving object that records the tiles it touches.
class TestMover : public NetMoving
{
public:
    explicit TestMover(World* world) : NetMoving(world) {}
    bool IsOnGround() override { return onGround; }
    // Returning false ends the contact scan, so setting stopAtFirst limits the report to the first
    // tile.
    bool OnHorizontalContact(Tile& tile, float&, float&) override
    {
        horizontal.push_back({tile.x, tile.y});
        return !stopAtFirst;
    }
    bool OnVerticalContact(Tile& tile, float&, float&) override
    {
        vertical.push_back({tile.x, tile.y});
        return !stopAtFirst;
    }

    // IsOnGround reports this value, which decides whether CheckContacts looks at the tiles under
    // a mover that is not moving.
    bool onGround = false;
    bool stopAtFirst = false;
    std::vector<std::pair<int, int>> horizontal;
    std::vector<std::pair<int, int>> vertical;
};

// A 10 x 10 map: a one-way ledge at (2, 6), a dirt wall at (6, 3), a dirt floor at (4..5, 9), a door at (8, 9).
class CollisionTest : public WorldFixture
{
protected:
    // Tiles are stored row by row, at index x + y * 10.
    void SetUp() override
    {
        WorldFixture::SetUp();
        std::vector<ServerTile> tiles(100);
        tiles[2 + 6 * 10].foreground = Id(TestItem::Ledge);
        tiles[6 + 3 * 10].foreground = Id(TestItem::Dirt);
        tiles[4 + 9 * 10].foreground = Id(TestItem::Dirt);
        tiles[5 + 9 * 10].foreground = Id(TestItem::Dirt);
        tiles[8 + 9 * 10].foreground = Id(TestItem::Door);
        // Besides its foreground, the door gets flags 1 and the door extra kind; the contact test
        // relies on it being felt though it is not solid.
        tiles[8 + 9 * 10].flags = 1;
        tiles[8 + 9 * 10].kind = ServerExtraKind::Door;
        LoadTiles(10, 10, tiles);
    }

    // Every mover is 20 x 20 units, so its right and bottom edges lie 20 past its position.
    void Put(TestMover& mover, float x, float y)
    {
        mover.SetSize(20, 20);
        mover.SetPos(Vector2(x, y));
    }
};

struct MoveRow
{
    const char* name;
    Vector2 start;
    Vector2 delta;
    Vector2 end;
};

class MoveByTable : public CollisionTest, public ::testing::WithParamInterface<MoveRow>
{};

TEST_P(MoveByTable, EndsWhereTheTilesAllow)
{
    // Start and end are the mover's top left corner.
    const MoveRow& row = GetParam();
    TestMover mover(&m_world);
    mover.SetSize(20, 20);
    mover.SetPos(row.start);
    // Take FallOntoLedge: from y 150 the bottom edge is at 170, and moving 60 would take it to
    // 230. It stops at y 172, with its bottom at 192, the ledge's top. HalfRoundsUp shows the
    // rounding: +0.5 moves one unit and -0.5 moves none.
    mover.MoveBy(row.delta.x, row.delta.y);
    EXPECT_EQ(mover.GetPos(), row.end);
}

// The ledge's square is (64..96, 192..224), the wall's (192..224, 96..128).
INSTANTIATE_TEST_SUITE_P(
    Rows, MoveByTable,
    ::testing::Values(MoveRow{"FallOntoLedgeStopsOnItsTopRow", {68, 150}, {0, 60}, {68, 172}},
                      MoveRow{"UpThroughLedgePasses", {68, 200}, {0, -60}, {68, 140}},
                      MoveRow{"SidewaysThroughLedgePasses", {20, 195}, {60, 0}, {80, 195}},
                      MoveRow{"FallAlreadyInsideLedgeGoesOn", {68, 194}, {0, 10}, {68, 204}},
                      MoveRow{"WallStopsRightward", {150, 100}, {50, 0}, {172, 100}},
                      MoveRow{"WallStopsLeftward", {260, 100}, {-50, 0}, {224, 100}},
                      MoveRow{"WallStopsOnlyTheHorizontalPart", {150, 100}, {50, 30}, {172, 130}},
                      MoveRow{"FallOntoWall", {200, 40}, {0, 100}, {200, 76}},
                      MoveRow{"HalfRoundsUp", {10, 10}, {0.5f, -0.5f}, {11, 10}}),
    [](const ::testing::TestParamInfo<MoveRow>& info) { return std::string(info.param.name); });

TEST_F(CollisionTest, BlockedMoveKeepsItsFractionAndSmallMovesAddUp)
{
    TestMover wall(&m_world);
    Put(wall, 150, 100);
    // The mover reaches x 172 after 22 units, and the 0.3 fraction stays in the remainder.
    wall.MoveBy(50.3f, 0);
    EXPECT_EQ(wall.GetPos(), Vector2(172, 100));
    EXPECT_NEAR(wall.GetRemainder().x, 0.3f, 1e-4);

    TestMover creep(&m_world);
    Put(creep, 10, 10);
    // 0.4 gives no movement but stays in the remainder; the second 0.4 makes 0.8, which moves one
    // unit.
    creep.MoveBy(0.4f, 0);
    EXPECT_EQ(creep.GetPos(), Vector2(10, 10));
    creep.MoveBy(0.4f, 0);
    EXPECT_EQ(creep.GetPos(), Vector2(11, 10));
}

TEST_F(CollisionTest, BadDeltasReturnAtOnce)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    TestMover mover(&m_world);
    Put(mover, 10, 10);
    // NaN and infinite deltas leave both the position and the remainder as they were.
    mover.MoveBy(nan, 0);
    mover.MoveBy(0, inf);
    EXPECT_EQ(mover.GetPos(), Vector2(10, 10));
    EXPECT_EQ(mover.GetRemainder(), Vector2(0, 0));
    // The map's left and bottom edges block like solid tiles: from the lower left corner nothing goes further.
    mover.SetPos(Vector2(0, 300));
    // At y 300 the mover's bottom is 320, the map's bottom edge, and x 0 is its left edge.
    mover.MoveBy(-1e9f, 1e9f);
    EXPECT_EQ(mover.GetPos(), Vector2(0, 300));
    EXPECT_TRUE(std::isfinite(mover.GetRemainder().x));
    // Above the map nothing blocks: the step limit is what ends the move.
    mover.MoveBy(0, -1e9f);
    // One call moved the mover 8192 units up and no more.
    EXPECT_EQ(mover.GetPos(), Vector2(0, 300 - 8192));
    // Far outside every range (where a server's packets once put an object), it goes no further out.
    mover.SetPos(Vector2(-1.7e38f, 6.8e10f));
    mover.MoveBy(-5, 5);
    EXPECT_EQ(mover.GetPos(), Vector2(-1.7e38f, 6.8e10f));
    // At this position the mover counts as colliding, which is why the move goes nowhere.
    EXPECT_TRUE(mover.CollidesAt(-1.7e38f, 6.8e10f, nullptr));
    float sx = 0, sy = 0;
    // A NaN delta in CheckContacts reports no horizontal contact.
    mover.CheckContacts(nan, 1e9f, sx, sy);
    EXPECT_TRUE(mover.horizontal.empty());
}

TEST_F(CollisionTest, TilesInRectComeColumnByColumnClippedToTheMap)
{
    struct Row
    {
        Rect rect;
        std::vector<std::pair<int, int>> tiles;
    };
    // The first rect is clipped to columns and rows 0..1 and listed column by column. A right or
    // bottom edge on a tile boundary, such as 64 or 32, leaves that tile out. x 300..400 is
    // clipped to column 9. A rect wholly outside the map or with a NaN edge gives nothing, and a
    // huge right edge stops at column 9.
    const Row rows[] = {
        {Rect(-40, -40, 40, 40), {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {Rect(32, 0, 64, 32), {{1, 0}}},
        {Rect(300, 280, 400, 400), {{9, 8}, {9, 9}}},
        {Rect(-100, -100, -40, -40), {}},
        {Rect(0, 0, std::numeric_limits<float>::quiet_NaN(), 32), {}},
        {Rect(0, 0, 1e30f, 1), {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
    };
    for (const Row& row : rows)
    {
        std::vector<Tile*> tiles;
        GetTilesInRect(m_world.GetTileMap(), row.rect.left, row.rect.top, row.rect.right, row.rect.bottom, tiles);
        std::vector<std::pair<int, int>> got;
        for (Tile* tile : tiles)
            got.push_back({tile->x, tile->y});
        EXPECT_EQ(got, row.tiles) << row.rect.left << ", " << row.rect.top << ", " << row.rect.right;
    }
}

TEST_F(CollisionTest, LedgeBlocksOnlyByItsTopStrip)
{
    WorldTileMap& map = m_world.GetTileMap();
    // Resting on the ledge: the rectangle one unit lower meets its top strip.
    EXPECT_EQ(GetFirstBlockingTile(map, 68, 173, 20, 20), &At(2, 6));
    EXPECT_EQ(GetFirstBlockingTile(map, 68, 172, 20, 20), nullptr);
    // Inside the ledge below its top row nothing blocks.
    EXPECT_EQ(GetFirstBlockingTile(map, 68, 200, 20, 20), nullptr);
    // The tile below (6, 2) is the dirt wall at (6, 3); below the wall, (6, 4) is empty.
    EXPECT_TRUE(IsSolidBelow(map, At(6, 2)));
    EXPECT_FALSE(IsSolidBelow(map, At(6, 3)));
}

TEST_F(CollisionTest, ContactsReachRestingObjectsAndStopAtFalse)
{
    // Standing on the floor of (4..5, 9), across both tiles.
    TestMover mover(&m_world);
    // x 150..170 spans column 4 (128..160) and column 5 (160..192), and the bottom, 288, is the
    // top of row 9.
    Put(mover, 150, 268);
    mover.onGround = true;
    float sx = 0, sy = 0;
    // With no movement, the floor tiles are reported only because onGround is true, and they come
    // column by column.
    mover.CheckContacts(0, 0, sx, sy);
    EXPECT_EQ(mover.vertical, (std::vector<std::pair<int, int>>{{4, 9}, {5, 9}}));
    EXPECT_TRUE(mover.horizontal.empty());

    mover.vertical.clear();
    mover.stopAtFirst = true;
    mover.CheckContacts(0, 0, sx, sy);
    EXPECT_EQ(mover.vertical, (std::vector<std::pair<int, int>>{{4, 9}}));

    // In the air it touches nothing below until it moves there.
    mover.vertical.clear();
    mover.onGround = false;
    mover.CheckContacts(0, 0, sx, sy);
    EXPECT_TRUE(mover.vertical.empty());

    // The door is no solid tile, but it has a foreground: it is felt.
    TestMover walker(&m_world);
    Put(walker, 240, 290);
    // x 240..260 lies in column 7; moving 20 takes the right edge to 280, into the door's column 8
    // (256..288).
    walker.CheckContacts(20, 0, sx, sy);
    EXPECT_EQ(walker.horizontal, (std::vector<std::pair<int, int>>{{8, 9}}));
}

// An object whose update runs a callback, counting its updates.
class TestObject : public NetBase
{
public:
    // Gives the object its id and a 50 x 50 size.
    TestObject(int32_t id, std::function<void()> onUpdate = nullptr) : m_onUpdate(std::move(onUpdate))
    {
        SetNetId(id);
        SetSize(50, 50);
    }
    // destroyed is shared by all TestObjects, so each test that counts it resets it first.
    ~TestObject() override { destroyed++; }
    void Update() override
    {
        updates++;
        if (m_onUpdate)
            m_onUpdate();
    }
    int updates = 0;
    static inline int destroyed = 0;

private:
    std::function<void()> m_onUpdate;
};

TEST(NetObjectManagerTest, ObjectMarkedDuringTheUpdateGetsNoMoreCallsAndGoesAtItsEnd)
{
    NetObjectManager manager;
    TestObject::destroyed = 0;
    // The tests keep raw pointers for their checks, while the manager owns the objects through the
    // unique_ptrs it is given.
    TestObject* second = new TestObject(2);
    // first's update marks second while the pass is running; third, updated after second's turn,
    // records how many updates second got.
    TestObject* first = new TestObject(1, [&] {
        second->MarkDeleted();
        // Still there until the pass ends.
        EXPECT_EQ(manager.Get(2), second);
        EXPECT_EQ(manager.GetCount(), 3u);
    });
    int secondUpdates = -1;
    TestObject* third = new TestObject(3, [&] { secondUpdates = second->updates; });
    manager.Add(std::unique_ptr<NetBase>(first));
    manager.Add(std::unique_ptr<NetBase>(second));
    manager.Add(std::unique_ptr<NetBase>(third));
    // With objects updated in the order they were added, second's turn comes after it was marked,
    // so it is skipped. It is destroyed when the pass ends.
    manager.UpdateAll();
    EXPECT_EQ(secondUpdates, 0);
    EXPECT_EQ(third->updates, 1);
    EXPECT_EQ(TestObject::destroyed, 1);
    EXPECT_EQ(manager.Get(2), nullptr);
    EXPECT_EQ(manager.GetCount(), 2u);
    // RemoveAll destroys the two objects left, bringing the count to 3.
    manager.RemoveAll();
    EXPECT_EQ(TestObject::destroyed, 3);
    EXPECT_EQ(manager.Get(1), nullptr);
}

TEST(NetObjectManagerTest, DuplicateIdReplacesTheOldObject)
{
    NetObjectManager manager;
    TestObject::destroyed = 0;
    TestObject* old = new TestObject(5);
    TestObject* replacement = new TestObject(5);
    manager.Add(std::unique_ptr<NetBase>(old));
    // The second Add with id 5 marks the old object at once. The next UpdateAll destroys it and
    // updates only the replacement.
    manager.Add(std::unique_ptr<NetBase>(replacement));
    EXPECT_EQ(manager.Get(5), replacement);
    EXPECT_TRUE(old->IsDeleted());
    manager.UpdateAll();
    EXPECT_EQ(TestObject::destroyed, 1);
    EXPECT_EQ(manager.Get(5), replacement);
    EXPECT_EQ(replacement->updates, 1);
    EXPECT_EQ(manager.GetCount(), 1u);
}

TEST(NetObjectManagerTest, ObjectAtPointIncludesEdgesAndSkipsMarkedOnes)
{
    NetObjectManager manager;
    TestObject* front = new TestObject(1);
    TestObject* back = new TestObject(2);
    // back, moved to 25, covers 25..75 on each axis and overlaps front, which the checks find at 0
    // and at 50.
    back->SetPos(Vector2(25, 25));
    manager.Add(std::unique_ptr<NetBase>(front));
    manager.Add(std::unique_ptr<NetBase>(back));
    // In the overlap the object added first is returned, and points on an edge count as inside;
    // 75.5 is past back's right edge.
    EXPECT_EQ(manager.GetObjectAtPoint(Vector2(50, 50)), front);
    EXPECT_EQ(manager.GetObjectAtPoint(Vector2(0, 0)), front);
    EXPECT_EQ(manager.GetObjectAtPoint(Vector2(75, 75)), back);
    EXPECT_EQ(manager.GetObjectAtPoint(Vector2(75.5f, 50)), nullptr);
    front->MarkDeleted();
    EXPECT_EQ(manager.GetObjectAtPoint(Vector2(50, 50)), back);
    EXPECT_EQ(manager.GetObjectAtPoint(Vector2(10, 10)), nullptr);
}
}  // namespace
