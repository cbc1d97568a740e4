#pragma once

// Queries of the tile grid for collision and contacts. Rectangles are in world units; tiles come column by
// column from the left, each column from the top, clipped to the map.

#include <cstdint>
#include <vector>

class WorldTileMap;
struct Tile;

// Tiles of columns trunc(left / 32) .. trunc((right - 1) / 32) and rows trunc(top / 32) .. trunc((bottom - 1)
// / 32) that lie in the map. A non-finite edge gives none.
void GetTilesInRect(WorldTileMap& map, float left, float top, float right, float bottom, std::vector<Tile*>& out);
// Solid tiles whose square strictly overlaps (x, y, x + w, y + h).
void GetSolidTilesOverlapping(WorldTileMap& map, float x, float y, float w, float h, std::vector<Tile*>& out);
// The first solid tile overlapping the rectangle, a one-way platform counting only by its top strip; null when
// none.
Tile* GetFirstBlockingTile(WorldTileMap& map, float x, float y, float w, float h);
// Tiles with a foreground overlapping the rectangle; true when any.
bool GetTilesWithForeground(WorldTileMap& map, float x, float y, float w, float h, std::vector<Tile*>& out);
// The tile directly below exists and is solid.
bool IsSolidBelow(WorldTileMap& map, const Tile& tile);

// Collision types of items: a solid block stops movement from every side, a one-way platform only from above.
constexpr int32_t kSolidCollision = 1;
constexpr int32_t kOneWayCollision = 2;
