/*
 * Tests how the world's dropped-object map assigns ids, removes drops, clamps amounts, rejects bad
 * drops, fades drops in and out, and finds drops near a rectangle. DropTest builds a 2 x 2 world
 * from a blob whose single dirt drop carries the last object id, then feeds DroppedObjectChange
 * packets through HandlePacket. NewDrop marks a new drop with netId -1, while RemoveDrop sends
 * netId 3 with the id of the drop to remove. Last reads the newest object at the back of the list,
 * and the id, flag and amount checks rely on it.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/Server/WorldTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
class DropTest : public WorldFixture
{
protected:
    void LoadWithLastId(uint32_t lastId)
    {
        std::vector<ServerTile> tiles(4);
        ServerObject drop;
        drop.itemId = Id(TestItem::Dirt);
        drop.id = lastId;
        // The one drop takes lastId as its own id, so later removals can target it by that number.
        std::vector<uint8_t> blob = WorldBlobWriter::Write("D", 2, 2, tiles, {drop}, lastId);
        ASSERT_TRUE(m_world.Load(blob.data(), blob.size(), true));
    }
    KrellUpdatePacket NewDrop(float amount, float x = 10, float y = 20, int32_t item = Id(TestItem::Dirt))
    {
        KrellUpdatePacket packet = WorldPacket(WorldPacketType::DroppedObjectChange, 0, 0, item);
        packet.netId = -1;
        packet.floatValue = amount;
        packet.x = x;
        packet.y = y;
        packet.objectFlags = 4;
        return packet;
    }
    KrellUpdatePacket RemoveDrop(int32_t id)
    {
        KrellUpdatePacket packet = WorldPacket(WorldPacketType::DroppedObjectChange, 0, 0, id);
        packet.netId = 3;
        return packet;
    }
    WorldObject& Last() { return m_world.GetObjects().GetObjects().back(); }
};

TEST_F(DropTest, NewIdsFollowTheLastAndRemovalMatchesLow16Bits)
{
    LoadWithLastId(40);
    ASSERT_TRUE(m_world.HandlePacket(NewDrop(1)));
    // The next id is the last plus one: 40 gives 41.
    EXPECT_EQ(Last().objectId, 41u);
    EXPECT_EQ(Last().objectFlags, 4);
    // The test expects spawnTime to be the fixture clock's 1000 at the time of the packet.
    EXPECT_EQ(Last().spawnTime, 1000u);
    EXPECT_TRUE(m_world.HandlePacket(RemoveDrop(41)));
    // The same id a second time finds nothing and returns false.
    EXPECT_FALSE(m_world.HandlePacket(RemoveDrop(41)));
    m_world.HandlePacket(NewDrop(1));
    EXPECT_EQ(Last().objectId, 42u);
    // 0x1002A is 65578; its low 16 bits, 0x2A, are 42, the second new drop's id.
    EXPECT_TRUE(m_world.HandlePacket(RemoveDrop(0x1002A))) << "low 16 bits";
    // Only the blob's drop, id 40, is left.
    EXPECT_EQ(m_world.GetObjects().GetObjects().size(), 1u);
}

TEST_F(DropTest, DropsPastId65535StayRemovable)
{
    LoadWithLastId(70000);
    m_world.HandlePacket(NewDrop(1));
    // Ids keep counting past 16 bits: 70000 gives 70001, and Find takes the full id.
    EXPECT_EQ(Last().objectId, 70001u);
    EXPECT_NE(m_world.GetObjects().Find(70001), nullptr);
    EXPECT_TRUE(m_world.HandlePacket(RemoveDrop(70001)));
    // 70000 & 0xFFFF is 4464; sending that removes the blob's drop 70000, so removal compares low
    // 16 bits.
    EXPECT_TRUE(m_world.HandlePacket(RemoveDrop(70000 & 0xFFFF)));
    EXPECT_TRUE(m_world.GetObjects().GetObjects().empty());
}

TEST_F(DropTest, AmountIsClampedBeforeConversion)
{
    LoadWithLastId(0);
    struct Case
    {
        float sent;
        int stored;
    };
    // Clamping to 0..255 happens on the float, before the cast, so NaN, infinity and out-of-range
    // values never reach a float-to-int conversion; 2.9 still truncates to 2.
    const Case cases[] = {{2.9f, 2},     {std::numeric_limits<float>::quiet_NaN(), 0},  {-3.0f, 0},
                          {300.0f, 255}, {std::numeric_limits<float>::infinity(), 255}, {255.0f, 255}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m_world.HandlePacket(NewDrop(c.sent)));
        EXPECT_EQ(Last().amount, c.stored) << c.sent;
    }
}

TEST_F(DropTest, BadNewDropsAreIgnored)
{
    LoadWithLastId(5);
    LogCapture log;
    EXPECT_FALSE(m_world.HandlePacket(NewDrop(1, std::numeric_limits<float>::quiet_NaN())));
    EXPECT_FALSE(m_world.HandlePacket(NewDrop(1, 0, std::numeric_limits<float>::infinity())));
    EXPECT_FALSE(m_world.HandlePacket(NewDrop(1, 0, 0, 999)));
    // None of the three was added, and GetLastObjectId stays 5, so a rejected drop uses up no id.
    EXPECT_EQ(m_world.GetObjects().GetObjects().size(), 1u);
    EXPECT_EQ(m_world.GetObjects().GetLastObjectId(), 5u);
    EXPECT_TRUE(log.Contains("New drop names unknown item 999; ignoring it"));
}

TEST_F(DropTest, FadeOverSpawnAndUnansweredPickUp)
{
    LoadWithLastId(0);
    // A blob drop has spawnTime 0, so it is fully visible at once.
    EXPECT_EQ(m_world.GetObjects().GetObjects().front().GetFade(1000), 1.0f) << "from the blob";
    m_world.HandlePacket(NewDrop(1));
    WorldObject& drop = Last();
    EXPECT_EQ(drop.GetFade(1000), 0.0f);
    // Fade-in lasts 630 ms; halfway, 315 ms in, gives 0.25 rather than 0.5, so the ramp is not
    // linear.
    EXPECT_FLOAT_EQ(drop.GetFade(1315), 0.25f);
    EXPECT_EQ(drop.GetFade(1630), 1.0f);
    // collectTime starts the fade-out of a pick-up that has no answer yet; it runs linearly over
    // 1000 ms, giving 0.5 at 2500.
    drop.collectTime = 2000;
    EXPECT_EQ(drop.GetFade(2000), 1.0f);
    EXPECT_FLOAT_EQ(drop.GetFade(2500), 0.5f);
    EXPECT_EQ(drop.GetFade(3000), 0.0f);
    EXPECT_EQ(drop.GetFade(5000), 0.0f);
    // More than 3000 ms after collectTime with the drop not removed, it shows again and
    // collectTime is cleared.
    EXPECT_EQ(drop.GetFade(5001), 1.0f);
    EXPECT_EQ(drop.collectTime, 0u);
}

TEST(DropQuery, RectIsWidenedBy16LeftAndUp)
{
    WorldObjectMap map;
    // The expected ids assume objects are numbered 1 to 6 in order of adding; object 1 at x 84 is
    // inside the rect widened 16 to the left, object 2 at x 83 is not.
    map.Add(1, 100 - 16, 50, 1, 0, 1);
    map.Add(1, 100 - 17, 50, 1, 0, 1);
    map.Add(1, 200, 150, 1, 0, 1);
    map.Add(1, 150, 50 - 16, 1, 0, 1);
    map.Add(1, 150, 50 - 17, 1, 0, 1);
    map.Add(1, 201, 100, 1, 0, 1);
    std::vector<WorldObject*> found;
    // Object 3, on the right-bottom corner, is found, so those edges are inclusive; object 4 at y
    // 34 is in the 16-pixel band above, while 5 at y 33 and 6 at x 201 are out.
    map.QueryNear(Rect(100, 50, 200, 150), found);
    std::vector<uint32_t> ids;
    for (WorldObject* object : found)
        ids.push_back(object->objectId);
    EXPECT_EQ(ids, std::vector<uint32_t>({1, 3, 4}));
}
}  // namespace
