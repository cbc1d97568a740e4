/*
 * Stores a world's tile grid row by row at index x + y * width and keeps each tile's draw variants
 * in step with its neighbours. Read fills the grid from the blob, and PrepareTiles then sets
 * coordinates, indices and variants. SetTile and ApplyLock apply packet changes. ComputeVariant
 * checks a layer's item render type and which neighbours hold the same id, then maps that to a
 * frame through BlockVariantFor or StripVariantFor. Lock membership is stored as each member
 * tile's lockParent index, which points at the lock tile.
 */
#include "source/Server/WorldTileMap.h"

#include <cmath>

#include "source/Server/ItemInfo.h"
#include "source/Server/World.h"
#include "source/net/UpdatePacket.h"
#include "vantor/core/ByteReader.h"
#include "vantor/core/Logging.h"
#include "vantor/core/NumberUtils.h"

namespace
{
constexpr uint8_t kR = static_cast<uint8_t>(NeighbourBit::Right);
constexpr uint8_t kB = static_cast<uint8_t>(NeighbourBit::Below);
constexpr uint8_t kL = static_cast<uint8_t>(NeighbourBit::Left);
constexpr uint8_t kA = static_cast<uint8_t>(NeighbourBit::Above);
constexpr uint8_t kBR = static_cast<uint8_t>(NeighbourBit::BelowRight);
constexpr uint8_t kBL = static_cast<uint8_t>(NeighbourBit::BelowLeft);
constexpr uint8_t kAL = static_cast<uint8_t>(NeighbourBit::AboveLeft);
constexpr uint8_t kAR = static_cast<uint8_t>(NeighbourBit::AboveRight);
}  // namespace

bool IsSaneWorldPosition(float x, float y)
{
    // Positions may lie up to kPositionMargin outside the largest possible map on any side.
    const float low = -kPositionMargin;
    const float high = float(kMaxWorldSide * kTileSize) + kPositionMargin;
    // Written so that NaN fails every comparison.
    return x >= low && x <= high && y >= low && y <= high;
}

uint16_t BlockVariantFor(uint8_t sameMask)
{
    // Each variant as its edges (which are same) and, where both edges beside a corner are same, which
    // corners are same. A corner beside a differing edge does not matter.
    struct Row
    {
        uint8_t edges;
        uint8_t corners;
    };
    // Once irrelevant corners are masked, the 16 edge sets allow 16 + 16 + 8 + 2 + 4 + 1 = 47
    // distinct patterns, one row each. The row number is the frame returned.
    static const Row kRows[47] = {
        {kR | kB | kL | kA, kBR | kBL | kAL | kAR},  // 0
        {kR | kB | kL, kBR | kBL},                   // 1
        {kR | kL | kA, kAL | kAR},                   // 2
        {kR | kB | kA, kBR | kAR},                   // 3
        {kB | kL | kA, kBL | kAL},                   // 4
        {kR | kB, kBR},                              // 5
        {kB | kL, kBL},                              // 6
        {kR | kA, kAR},                              // 7
        {kL | kA, kAL},                              // 8
        {kB | kA, 0},                                // 9
        {kB, 0},                                     // 10
        {kA, 0},                                     // 11
        {0, 0},                                      // 12
        {kR | kB | kL | kA, kBR | kBL | kAR},        // 13
        {kR | kB | kL | kA, kBR | kBL | kAL},        // 14
        {kR | kB | kL | kA, kBR | kAL | kAR},        // 15
        {kR | kB | kL | kA, kBL | kAL | kAR},        // 16
        {kR | kB | kL | kA, kBR | kBL},              // 17
        {kR | kB | kL | kA, kAL | kAR},              // 18
        {kR | kB | kL | kA, kBR | kAR},              // 19
        {kR | kB | kL | kA, kBL | kAL},              // 20
        {kR | kB | kL | kA, kBL | kAR},              // 21
        {kR | kB | kL | kA, kBR | kAL},              // 22
        {kR | kB | kL | kA, kAL},                    // 23
        {kR | kB | kL | kA, kAR},                    // 24
        {kR | kB | kL | kA, kBL},                    // 25
        {kR | kB | kL | kA, kBR},                    // 26
        {kR | kB | kL | kA, 0},                      // 27
        {kR | kL, 0},                                // 28
        {kR, 0},                                     // 29
        {kL, 0},                                     // 30
        {kR | kB | kA, kBR},                         // 31
        {kR | kB | kA, kAR},                         // 32
        {kR | kB | kA, 0},                           // 33
        {kB | kL | kA, kBL},                         // 34
        {kB | kL | kA, kAL},                         // 35
        {kB | kL | kA, 0},                           // 36
        {kR | kB | kL, kBR},                         // 37
        {kR | kB | kL, kBL},                         // 38
        {kR | kB | kL, 0},                           // 39
        {kR | kL | kA, kAR},                         // 40
        {kR | kL | kA, kAL},                         // 41
        {kR | kL | kA, 0},                           // 42
        {kR | kA, 0},                                // 43
        {kL | kA, 0},                                // 44
        {kR | kB, 0},                                // 45
        {kB | kL, 0},                                // 46
    };
    // Example: right, below, below-right and above-left the same give edges R|B. Only BR is kept
    // as a corner, because AL needs both above and left, so the mask matches row 5.
    uint8_t edges = sameMask & (kR | kB | kL | kA);
    uint8_t corners = 0;
    if ((edges & kB) && (edges & kR))
        corners |= sameMask & kBR;
    if ((edges & kB) && (edges & kL))
        corners |= sameMask & kBL;
    if ((edges & kA) && (edges & kL))
        corners |= sameMask & kAL;
    if ((edges & kA) && (edges & kR))
        corners |= sameMask & kAR;
    // After the corner masking above, every possible mask matches exactly one row of this linear
    // search.
    for (uint16_t variant = 0; variant < 47; variant++)
    {
        if (kRows[variant].edges == edges && kRows[variant].corners == corners)
            return variant;
    }
    return 12;  // unreachable: the table covers every case
}

uint16_t StripVariantFor(bool rightSame, bool leftSame)
{
    // Frame 0 means only the right neighbour is the same, 1 both, 2 only the left, and 3 neither.
    if (rightSame && leftSame)
        return 1;
    if (rightSame)
        return 0;
    if (leftSame)
        return 2;
    return 3;
}

void WorldTileMap::Clear()
{
    m_tiles.clear();
    m_width = 0;
    m_height = 0;
}

bool WorldTileMap::Read(ByteReader& reader, bool networkForm)
{
    Clear();
    uint32_t width = reader.ReadU32();
    uint32_t height = reader.ReadU32();
    uint32_t count = reader.ReadU32();
    if (reader.Failed())
        return false;
    // Both sides must be 1 .. kMaxWorldSide, the count must equal width * height, and the
    // remaining bytes must hold that many minimal tile records, so the resize below is bounded by
    // the data size.
    if (width < 1 || width > kMaxWorldSide || height < 1 || height > kMaxWorldSide || count != width * height ||
        count > reader.Remaining() / kMinTileRecordSize)
    {
        reader.Fail();
        return false;
    }
    m_width = static_cast<int32_t>(width);
    m_height = static_cast<int32_t>(height);
    // Tiles are read in storage order, row by row. A failed tile read leaves the map partly
    // filled, and Load then clears it.
    m_tiles.resize(count);
    for (Tile& tile : m_tiles)
    {
        if (!tile.Read(reader, m_world, networkForm))
            return false;
    }
    return true;
}

void WorldTileMap::PrepareTiles()
{
    for (int32_t x = 0; x < m_width; x++)
    {
        for (int32_t y = 0; y < m_height; y++)
        {
            Tile& tile = m_tiles[static_cast<size_t>(x + y * m_width)];
            tile.x = static_cast<uint8_t>(x);
            tile.y = static_cast<uint8_t>(y);
            tile.index = static_cast<uint16_t>(x + y * m_width);
            // Variants can be computed in this same pass because they depend only on neighbours'
            // item ids, which Read has already filled in.
            UpdateVariants(x, y);
        }
    }
}

Tile* WorldTileMap::GetTile(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return nullptr;
    return &m_tiles[static_cast<size_t>(x + y * m_width)];
}

Tile* WorldTileMap::GetTileByIndex(int32_t index)
{
    if (index < 0 || index >= GetTileCount())
        return nullptr;
    return &m_tiles[static_cast<size_t>(index)];
}

Tile* WorldTileMap::GetTileAtPoint(float px, float py)
{
    float fx = px * (1.0f / kTileSize);
    float fy = py * (1.0f / kTileSize);
    // Truncation toward zero puts -31 .. -1 in column 0; anything far outside is simply off the map.
    if (!std::isfinite(fx) || !std::isfinite(fy) || fx <= -1.0f || fy <= -1.0f || fx >= float(m_width) ||
        fy >= float(m_height))
        return nullptr;
    return GetTile(TruncateToInt32(fx), TruncateToInt32(fy));
}

bool WorldTileMap::SetTile(int32_t x, int32_t y, uint16_t itemId)
{
    Tile* tile = GetTile(x, y);
    if (!tile)
        return false;
    ItemInfo* item = m_world.GetItem(itemId);
    // An item missing from the table is treated as a plain block, so its id still goes into the
    // foreground.
    int32_t type = item ? item->type : static_cast<int32_t>(ItemType::Block);
    if (itemId == 0)
        type = static_cast<int32_t>(ItemType::Block);  // item 0 empties the foreground, whatever its record
    switch (static_cast<ItemType>(type))
    {
    case ItemType::Seed:
        // A seed is planted only into an empty foreground, and it returns before the neighbour
        // variant update.
        if (tile->foreground == 0)
            tile->Plant(itemId, m_world, 0, false);
        return true;
    case ItemType::Background:
        tile->SetBackground(itemId, 0);
        break;
    // The fist removes one layer per edit, the foreground first. With both layers empty nothing
    // changes and no variants are recomputed.
    case ItemType::Fist:
        if (tile->foreground != 0)
            tile->SetForeground(0, 0, m_world);
        else if (tile->background != 0)
            tile->SetBackground(0, 0);
        else
            return true;
        break;
    default:
        tile->SetForeground(itemId, 0, m_world);
        break;
    }
    // The whole 3 x 3 block is refreshed because each neighbour's joins depend on this tile.
    UpdateBlockVariants(x, y);
    return true;
}

bool WorldTileMap::SameNeighbour(int32_t x, int32_t y, uint16_t itemId, bool isBackground)
{
    Tile* other = GetTile(x, y);
    if (!other)
        return true;  // the map edge joins
    return (isBackground ? other->background : other->foreground) == itemId;
}

uint16_t WorldTileMap::ComputeVariant(int32_t x, int32_t y, uint16_t itemId, bool isBackground, uint16_t current)
{
    ItemInfo* item = m_world.GetItem(itemId);
    // Unknown items and item 0 use render type 1, which has the single frame 0.
    int32_t renderType = item ? item->renderType : 1;
    if (itemId == 0)
        renderType = 1;
    switch (renderType)
    {
    case 0:
    case 1:
        return 0;
    case 2:
    {
        uint8_t mask = 0;
        // Each neighbour holding the same id on the same layer sets its bit, and off-map
        // neighbours count as the same.
        auto same = [&](int32_t dx, int32_t dy, uint8_t bit) {
            if (SameNeighbour(x + dx, y + dy, itemId, isBackground))
                mask |= bit;
        };
        same(1, 0, kR);
        same(0, 1, kB);
        same(-1, 0, kL);
        same(0, -1, kA);
        same(1, 1, kBR);
        same(-1, 1, kBL);
        same(-1, -1, kAL);
        same(1, -1, kAR);
        return BlockVariantFor(mask);
    }
    case 3:
        return StripVariantFor(SameNeighbour(x + 1, y, itemId, isBackground),
                               SameNeighbour(x - 1, y, itemId, isBackground));
    default:
        // Other render types are not computed here and keep the tile's current variant.
        return current;
    }
}

void WorldTileMap::UpdateVariants(int32_t x, int32_t y)
{
    Tile* tile = GetTile(x, y);
    if (!tile)
        return;
    // Foreground and background are computed separately, each against the same layer of the
    // neighbours.
    tile->foregroundVariant = ComputeVariant(x, y, tile->foreground, false, tile->foregroundVariant);
    tile->backgroundVariant = ComputeVariant(x, y, tile->background, true, tile->backgroundVariant);
}

void WorldTileMap::UpdateBlockVariants(int32_t x, int32_t y)
{
    for (int32_t dy = -1; dy <= 1; dy++)
        for (int32_t dx = -1; dx <= 1; dx++)
            UpdateVariants(x + dx, y + dy);
}

void WorldTileMap::UpdateAllVariants()
{
    for (int32_t x = 0; x < m_width; x++)
        for (int32_t y = 0; y < m_height; y++)
            UpdateVariants(x, y);
}

bool WorldTileMap::ApplyLock(const KrellUpdatePacket& packet)
{
    Tile* lock = GetTile(packet.tileX, packet.tileY);
    if (!lock)
        return false;
    // Only the low 16 bits name the lock item. It must exist and be of lock type, or the packet is
    // ignored before anything changes.
    uint16_t itemId = static_cast<uint16_t>(packet.itemOrDelay & 0xFFFF);
    ItemInfo* item = m_world.GetItem(itemId);
    if (!item || item->type != static_cast<int32_t>(ItemType::Lock))
    {
        DebugLog("Lock packet names item %d, which is no lock; ignoring it", itemId);
        return false;
    }
    lock->SetForeground(itemId, 0, m_world);
    // The owner and members are set only when the tile now reports itself as a lock.
    if (!lock->IsLock())
        return false;
    lock->extra->owner = packet.netId;
    // Earlier members of this lock are released first, so the packet's list replaces the old area
    // instead of adding to it.
    ClearLockArea(*lock);
    // The count may not reach past the data that came with the packet.
    size_t available = packet.extraData.size() / 2;
    // A value of 0 or less gives no members.
    size_t count = packet.value > 0 ? std::min(static_cast<size_t>(packet.value), available) : 0;
    for (size_t i = 0; i < count; i++)
    {
        // Each member is a little-endian 16-bit tile index: bytes 0x34 then 0x12 give 0x1234.
        // GetTileByIndex skips indices off the map.
        uint16_t index = static_cast<uint16_t>(packet.extraData[i * 2] | (packet.extraData[i * 2 + 1] << 8));
        if (Tile* member = GetTileByIndex(index))
            member->SetLockParent(lock->index);
    }
    return true;
}

void WorldTileMap::ClearLockArea(const Tile& lockTile)
{
    uint16_t lockIndex = lockTile.index;
    for (Tile& tile : m_tiles)
    {
        // The whole map is scanned because members are found only through their lockParent.
        if (tile.lockParent == lockIndex)
            tile.SetLockParent(0);
    }
}

Tile* WorldTileMap::GetLockOf(Tile& tile)
{
    if (tile.IsLock())
        return &tile;
    // Otherwise lockParent is followed one step. If it names no tile, or a tile that is not a
    // lock, the tile has no lock.
    Tile* parent = GetTileByIndex(tile.lockParent);
    if (!parent || !parent->IsLock())
        return nullptr;
    return parent;
}
