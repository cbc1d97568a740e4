/*
 * Moves a rectangular net object through the tile map one pixel at a time. MoveBy adds fractional
 * motion to m_remainder, rounds it to whole steps capped at kMaxSteps, and StepAxis takes the
 * steps, stopping at the map edge or at a blocking tile; horizontal steps go first. CheckContacts
 * hands the tiles the next move would touch to the contact handlers, and CollidesAt tests a single
 * position. One-way platforms block only downward steps, and only the step that lands on them.
 */
#include "source/Server/NetObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "source/Server/TileCollision.h"
#include "source/Server/World.h"
#include "vantor/core/NumberUtils.h"

namespace
{
// floor(value + 0.5) within the step limit.
int32_t WholeSteps(float value)
{
    // Halves round up: 2.5 gives 3 and -2.5 gives -2.
    return std::clamp(TruncateToInt32(std::floor(value + 0.5f)), -NetMoving::kMaxSteps, NetMoving::kMaxSteps);
}
}  // namespace

// A 50 by 50 pixel box until the size is changed.
NetMoving::NetMoving(World* world) : m_world(world) { m_size = Vector2(50, 50); }

bool NetMoving::BlocksHorizontally(const TileContact& contact)
{
    // Every tile the query returns blocks sideways except a one-way platform.
    return contact.tile->collisionType != kOneWayCollision;
}

bool NetMoving::BlocksVertically(const TileContact& contact)
{
    if (contact.tile->collisionType != kOneWayCollision)
        return true;
    // Upward steps pass through a platform. For a 50-pixel-high object over row 3, only newY = 3 *
    // kTileSize - 49 lands.
    if (!contact.positive)
        return false;
    // Only the step that brings the bottom edge into the platform's top row lands on it.
    return int64_t(TruncateToInt32(m_size.y)) + contact.newY == int32_t(contact.tile->y) * kTileSize + 1;
}

void NetMoving::MoveBy(float dx, float dy)
{
    // Non-finite input is dropped whole, so NaN never reaches m_remainder.
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    m_remainder.x += dx;
    m_remainder.y += dy;
    // Rounding leaves a remainder in [-0.5, 0.5): 0.3 plus 0.4 is 0.7, which gives 1 step and
    // leaves -0.3.
    const float wholeX = std::floor(m_remainder.x + 0.5f);
    const float wholeY = std::floor(m_remainder.y + 0.5f);
    m_remainder.x -= wholeX;
    m_remainder.y -= wholeY;
    // Whole steps past kMaxSteps are dropped, not carried, since the whole part has already left
    // the remainder.
    const int32_t stepsX = WholeSteps(wholeX);
    const int32_t stepsY = WholeSteps(wholeY);
    // A wall ends only the horizontal part; the fall goes on.
    StepAxis(stepsX, true);
    StepAxis(stepsY, false);
}

bool NetMoving::StepAxis(int32_t steps, bool horizontal)
{
    std::vector<Tile*> tiles;
    while (steps != 0)
    {
        const int32_t s = steps > 0 ? 1 : -1;
        const float x = m_pos.x + (horizontal ? float(s) : 0.0f);
        const float y = m_pos.y + (horizontal ? 0.0f : float(s));
        // Without a world every step is taken.
        if (m_world)
        {
            // Leaving the map ends all remaining steps on this axis.
            if (LeavesMap(x, y, s, horizontal))
                return false;
            GetSolidTilesOverlapping(m_world->GetTileMap(), x, y, m_size.x, m_size.y, tiles);
            TileContact contact;
            contact.positive = s > 0;
            contact.newX = TruncateToInt32(x);
            contact.newY = TruncateToInt32(y);
            for (Tile* tile : tiles)
            {
                contact.tile = tile;
                if (horizontal ? BlocksHorizontally(contact) : BlocksVertically(contact))
                    return false;
            }
        }
        // The position moves only after the step has been cleared.
        m_pos = Vector2(x, y);
        steps -= s;
    }
    return true;
}

void NetMoving::CheckContacts(float dx, float dy, float& speedX, float& speedY)
{
    if (!m_world || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    WorldTileMap& map = m_world->GetTileMap();
    // Probes with the steps that the pending remainder plus this move would round to, without
    // changing m_remainder.
    const int32_t nx = WholeSteps(m_remainder.x + dx);
    int32_t ny = WholeSteps(m_remainder.y + dy);
    std::vector<Tile*> tiles;
    // The horizontal probe moves by nx alone and the vertical probe by ny alone.
    GetTilesWithForeground(map, m_pos.x + float(nx), m_pos.y, m_size.x, m_size.y, tiles);
    for (Tile* tile : tiles)
        if (!OnHorizontalContact(*tile, speedX, speedY))
            break;
    // A resting object still touches the tile it stands on.
    if (ny == 0 && IsOnGround())
        ny = 1;
    // With ny forced to 1, a resting object probes the row one pixel below itself.
    GetTilesWithForeground(map, m_pos.x, m_pos.y + float(ny), m_size.x, m_size.y, tiles);
    for (Tile* tile : tiles)
        if (!OnVerticalContact(*tile, speedX, speedY))
            break;
}

bool NetMoving::LeavesMap(float x, float y, int32_t step, bool horizontal) const
{
    const WorldTileMap& map = m_world->GetTileMap();
    // Each horizontal direction is checked against its own edge; vertically only a downward step
    // can leave, past the bottom edge.
    if (horizontal)
        return step < 0 ? x < 0 : x + m_size.x > float(map.GetWidth() * kTileSize);
    return step > 0 && y + m_size.y > float(map.GetHeight() * kTileSize);
}

bool NetMoving::CollidesAt(float x, float y, Tile** tile)
{
    // With no world nothing is found, and the below-map test also needs a world, so the result is
    // false.
    Tile* found = m_world ? GetFirstBlockingTile(m_world->GetTileMap(), x, y, m_size.x, m_size.y) : nullptr;
    // Written even when nothing blocks, so the caller sees null then.
    if (tile)
        *tile = found;
    if (found)
        return true;
    // Below the map's bottom edge is ground.
    return m_world && y + m_size.y > float(m_world->GetTileMap().GetHeight() * kTileSize);
}
