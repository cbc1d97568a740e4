#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "source/Server/Tile.h"

class ByteReader;
class World;
struct KrellUpdatePacket;

// Largest map side: tile coordinates are stored in 8 bits.
constexpr int32_t kMaxWorldSide = 256;
// A world position from the server (a spawn, a placement, a drop, a state) is refused unless it is finite and
// lies within the largest map widened by this margin on every side: -1024 .. 9216 on both axes.
constexpr float kPositionMargin = 1024.0f;
bool IsSaneWorldPosition(float x, float y);
// Fewest bytes a tile record takes (four uint16 fields).
constexpr size_t kMinTileRecordSize = 8;

// The 47-frame auto-tile variant for a neighbourhood. Bits of sameMask (1 = the neighbour counts as the same):
// right, below, left, above, below-right, below-left, above-left, above-right.
enum class NeighbourBit : uint8_t
{
    Right = 0x01,
    Below = 0x02,
    Left = 0x04,
    Above = 0x08,
    BelowRight = 0x10,
    BelowLeft = 0x20,
    AboveLeft = 0x40,
    AboveRight = 0x80
};
uint16_t BlockVariantFor(uint8_t sameMask);
// The 4-frame strip variant from the left and right neighbours.
uint16_t StripVariantFor(bool rightSame, bool leftSame);

// The grid of tiles, indexed x + y * width.
class WorldTileMap
{
public:
    explicit WorldTileMap(World& world) : m_world(world) {}
    virtual ~WorldTileMap() = default;

    void Clear();
    // Width, height, tile count and the records; false on any rule broken (sides 1..256, count = width x height).
    bool Read(ByteReader& reader, bool networkForm);
    // Sets every tile's position fields and variants.
    void PrepareTiles();

    Tile* GetTile(int32_t x, int32_t y);
    Tile* GetTileByIndex(int32_t index);
    Tile* GetTileAtPoint(float px, float py);
    int32_t GetTileCount() const { return static_cast<int32_t>(m_tiles.size()); }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

    // A server-confirmed edit; false (nothing happens) outside the map.
    bool SetTile(int32_t x, int32_t y, uint16_t itemId);

    void UpdateVariants(int32_t x, int32_t y);
    void UpdateBlockVariants(int32_t x, int32_t y);  // the 3 x 3 block around (x, y)
    void UpdateAllVariants();

    // Lock packet: false when ignored (off the map, not a lock item).
    bool ApplyLock(const KrellUpdatePacket& packet);
    void ClearLockArea(const Tile& lockTile);
    // The tile whose lock area this tile belongs to (itself for a lock); null when that is off the map or no lock.
    Tile* GetLockOf(Tile& tile);

    std::vector<Tile>& GetTiles() { return m_tiles; }

private:
    bool SameNeighbour(int32_t x, int32_t y, uint16_t itemId, bool isBackground);
    uint16_t ComputeVariant(int32_t x, int32_t y, uint16_t itemId, bool isBackground, uint16_t current);

    World& m_world;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<Tile> m_tiles;
};
