#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "source/Server/ItemInfoManager.h"
#include "source/Server/World.h"
#include "source/net/UpdatePacket.h"
#include "tests/support/server/TestItems.h"
#include "tests/support/server/WorldBlobWriter.h"

inline uint16_t Id(TestItem item) { return static_cast<uint16_t>(item); }

// A hand-moved clock for worlds under test.
struct WorldTestClock
{
    static uint32_t Now() { return s_now; }
    static inline uint32_t s_now = 1000;
};

// An update packet of a type aimed at a tile.
inline KrellUpdatePacket WorldPacket(WorldPacketType type, int32_t tileX, int32_t tileY, int32_t itemOrDelay = 0)
{
    KrellUpdatePacket packet;
    packet.packetType = static_cast<uint8_t>(type);
    packet.tileX = tileX;
    packet.tileY = tileY;
    packet.itemOrDelay = itemOrDelay;
    return packet;
}

// The test item table loaded, a world on the test clock at 1000 ms.
class WorldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WorldTestClock::s_now = 1000;
        std::vector<uint8_t> blob = ItemDataWriter::Write(TestItemRecords());
        ASSERT_TRUE(m_items.Load(blob.data(), blob.size()));
    }

    // An empty width x height world (every tile blank).
    void LoadEmpty(uint32_t width, uint32_t height)
    {
        std::vector<ServerTile> tiles(width * height);
        LoadTiles(width, height, tiles);
    }
    void LoadTiles(uint32_t width, uint32_t height, const std::vector<ServerTile>& tiles)
    {
        std::vector<uint8_t> blob = WorldBlobWriter::Write("T", width, height, tiles, {}, 0);
        ASSERT_TRUE(m_world.Load(blob.data(), blob.size(), true));
    }
    Tile& At(int32_t x, int32_t y)
    {
        Tile* tile = m_world.GetTileMap().GetTile(x, y);
        EXPECT_NE(tile, nullptr);
        return *tile;
    }

    ItemInfoManager m_items;
    World m_world{m_items, &WorldTestClock::Now};
};
