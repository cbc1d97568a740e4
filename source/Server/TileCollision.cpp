/*
 * Answers rectangle queries against the world's tile grid. GetTilesInRect turns world coordinates
 * into a clipped range of columns and rows and collects the tiles there. The three rectangle
 * queries ask it for a candidate set one tile wider to the right and below, then keep only tiles
 * whose square, or blocking area for GetFirstBlockingTile, strictly overlaps the exact rectangle.
 * IsSolidBelow checks a single neighbour instead.
 */
#include "source/Server/TileCollision.h"

#include <algorithm>
#include <cmath>

#include "source/Server/WorldTileMap.h"
#include "vantor/core/MathTypes.h"
#include "vantor/core/NumberUtils.h"

namespace
{
// The truncated tile index of a coordinate, kept within -1 .. limit.
int32_t TileIndex(float coordinate, int32_t limit)
{
    // Division and then truncation toward zero put coordinates just left of zero in index 0. The
    // clamp keeps far-off or huge values small, and the callers then cut the result to 0 .. size -
    // 1.
    return std::clamp(TruncateToInt32(coordinate / float(kTileSize)), -1, limit);
}

Rect Square(const Tile& tile)
{
    const float x = float(tile.x) * kTileSize;
    const float y = float(tile.y) * kTileSize;
    return Rect(x, y, x + kTileSize, y + kTileSize);
}

bool StrictlyOverlap(const Rect& a, const Rect& b)
{
    // Rectangles that only share an edge do not count, so an object resting exactly on a tile top
    // is not inside it.
    return a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
}

// The part of a tile that stops an object: a one-way platform only by its top strip.
Rect BlockingArea(const Tile& tile)
{
    Rect area = Square(tile);
    if (tile.collisionType == kOneWayCollision)
    {
        // The strip keeps the tile's top edge and is one unit tall and one unit narrower than the
        // tile.
        area.right = area.left + kTileSize - 1;
        area.bottom = area.top + 1;
    }
    return area;
}
}  // namespace

void GetTilesInRect(WorldTileMap& map, float left, float top, float right, float bottom, std::vector<Tile*>& out)
{
    out.clear();
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
        return;
    const int32_t firstColumn = std::max(0, TileIndex(left, map.GetWidth()));
    // Subtracting 1 makes the right edge exclusive. With left 0 and right 2 * kTileSize, (right -
    // 1) / kTileSize truncates to 1, so columns 0 and 1 are taken. Column 2 only touches the edge
    // and is left out.
    const int32_t lastColumn = std::min(map.GetWidth() - 1, TileIndex(right - 1, map.GetWidth()));
    const int32_t firstRow = std::max(0, TileIndex(top, map.GetHeight()));
    const int32_t lastRow = std::min(map.GetHeight() - 1, TileIndex(bottom - 1, map.GetHeight()));
    for (int32_t x = firstColumn; x <= lastColumn; x++)
        for (int32_t y = firstRow; y <= lastRow; y++)
        {
            Tile* tile = map.GetTile(x, y);
            if (tile)
                out.push_back(tile);
        }
}

void GetSolidTilesOverlapping(WorldTileMap& map, float x, float y, float w, float h, std::vector<Tile*>& out)
{
    std::vector<Tile*> candidates;
    GetTilesInRect(map, x, y, x + w + kTileSize, y + h + kTileSize, candidates);
    const Rect area(x, y, x + w, y + h);
    out.clear();
    for (Tile* tile : candidates)
        if (tile->solid && StrictlyOverlap(Square(*tile), area))
            out.push_back(tile);
}

Tile* GetFirstBlockingTile(WorldTileMap& map, float x, float y, float w, float h)
{
    std::vector<Tile*> candidates;
    GetTilesInRect(map, x, y, x + w + kTileSize, y + h + kTileSize, candidates);
    const Rect area(x, y, x + w, y + h);
    for (Tile* tile : candidates)
        if (tile->solid && StrictlyOverlap(BlockingArea(*tile), area))
            return tile;
    return nullptr;
}

bool GetTilesWithForeground(WorldTileMap& map, float x, float y, float w, float h, std::vector<Tile*>& out)
{
    std::vector<Tile*> candidates;
    GetTilesInRect(map, x, y, x + w + kTileSize, y + h + kTileSize, candidates);
    const Rect area(x, y, x + w, y + h);
    out.clear();
    for (Tile* tile : candidates)
        if (tile->foreground != 0 && StrictlyOverlap(Square(*tile), area))
            out.push_back(tile);
    return !out.empty();
}

bool IsSolidBelow(WorldTileMap& map, const Tile& tile)
{
    const Tile* below = map.GetTile(tile.x, tile.y + 1);
    return below && below->solid;
}
