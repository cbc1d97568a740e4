#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Which earlier quads a new quad overlaps, by the draw-call batch each went into: lets a batcher put a quad into
// an earlier batch of its texture when nothing drawn in between shares a pixel with it, so the picture stays what
// drawing in call order gives.
//
// Rectangles are half-open, [left, right) x [top, bottom) in 2D-view units: GL fills the pixels whose centres
// lie inside, and two such rectangles that share no area share no pixel (rounding to the raster keeps their
// order), so rectangles that only touch do not overlap. Parts outside the view cannot be seen and are ignored.
//
// Rectangles added one after another into one batch (the glyphs of a line, the parts of a sprite) are kept as a
// stretch with the bounds of them all, and the grid's square cells list stretches, not rectangles: a query looks
// at a stretch's own rectangles only when its bounds reach the query, and stops at the first of them it overlaps
// (they are all of one batch). The answers are exact, rectangle by rectangle.
class QuadOverlapGrid
{
public:
    struct Area
    {
        float left, top, right, bottom;
    };

    // A rectangle's visible part and the cells it touches, found once for a query and the add that follows.
    struct Cells
    {
        Area clipped;
        int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // none when x1 < x0
    };

    // Empties the grid for a view of the given size; a view without area makes every rectangle overlap
    // everything (nothing may be drawn out of call order).
    void Reset(float width, float height);
    // False after a Reset for a view without area.
    bool HasView() const { return !m_disabled; }
    Cells Locate(const Area& area) const;
    // The highest batch above `above` among the added rectangles sharing area with this one, `above` when none.
    // Batches up to `above` are not looked at (the caller's answer is the same for all of them), nor batches
    // beyond the first found at `enough` or above (the caller's answer would not change).
    int32_t HighestOverlap(const Cells& cells, int32_t above, int32_t enough) const;
    void Add(const Cells& cells, int32_t batch);

private:
    // Rectangles [first, end) of m_rects, all of one batch, added in a row.
    struct Stretch
    {
        Area bounds;
        int32_t batch;
        int32_t first;
        int32_t end;
    };
    // One stretch in a cell's list, with the bounds of its rectangles that reach the cell and its batch (a query
    // passes most links by these alone); `next` is the next link of the cell, -1 at the end. A cell lists its
    // stretches by batch, the highest first, and stretches of one batch the latest first.
    struct Link
    {
        Area bounds;
        int32_t batch;
        int32_t stretch;
        int32_t next;
    };
    struct Cell
    {
        int32_t first = -1;  // the first link, -1 for none
    };
    // A stretch ends at this many rectangles, or where its bounds would grow wider or taller than this: a query
    // that its bounds reach looks at its rectangles one by one, and rectangles far apart rarely both matter.
    static constexpr int32_t kMaxStretchRects = 32;
    static constexpr float kMaxStretchSide = 64.0f;

    float m_width = 0, m_height = 0;
    bool m_disabled = true;
    int32_t m_columns = 0, m_rows = 0;
    int32_t m_highest = -1;  // over everything added: what a disabled grid answers
    std::vector<Cell> m_cells;
    std::vector<int32_t> m_used;  // cells written since the last Reset
    std::vector<Area> m_rects;  // clipped to the view, in the order they were added
    std::vector<Stretch> m_stretches;
    std::vector<Link> m_links;
    // The query that last looked at each stretch's rectangles, so a stretch listed in several of a query's cells
    // is looked at once.
    mutable std::vector<uint32_t> m_lookedAt;
    mutable uint32_t m_query = 0;
};
