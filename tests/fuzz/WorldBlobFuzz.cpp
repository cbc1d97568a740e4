// The world blob (update type 4) and the single tile records of types 5 and 6, read through the bounded reader
// against a small item table. The first byte picks the reader: even bytes load a blob, odd ones a refresh list
// into a fixed world.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "source/Server/ItemInfoManager.h"
#include "source/Server/World.h"
#include "source/net/UpdatePacket.h"
#include "tests/support/server/TestItems.h"
#include "tests/support/server/WorldBlobWriter.h"

namespace
{
uint32_t FixedClock() { return 5000; }

ItemInfoManager& Items()
{
    static ItemInfoManager items;
    static bool loaded = false;
    if (!loaded)
    {
        std::vector<uint8_t> blob = ItemDataWriter::Write(TestItemRecords());
        items.Load(blob.data(), blob.size());
        loaded = true;
    }
    return items;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    World world(Items(), &FixedClock);
    if ((data[0] & 1) == 0)
    {
        if (world.Load(data + 1, size - 1, true))
        {
            // Walk what was read the way drawing and packets do.
            world.GetTileMap().UpdateAllVariants();
            for (Tile& tile : world.GetTileMap().GetTiles())
            {
                world.GetTileMap().GetLockOf(tile);
                tile.GetHealth(world, 6000);
                tile.GetRipeness(world, 6000);
            }
        }
        return 0;
    }
    std::vector<ServerTile> tiles(16);
    std::vector<uint8_t> blob = WorldBlobWriter::Write("F", 4, 4, tiles, {}, 0);
    if (!world.Load(blob.data(), blob.size(), true))
        return 0;
    if (data[0] & 2)
        world.RefreshTile(data[0] >> 4 & 3, data[0] >> 6, data + 1, size - 1);
    else
        world.RefreshTileList(data + 1, size - 1);
    return 0;
}
