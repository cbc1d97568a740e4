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
// order), so rectangles that only touch do not overlap. Rectangles are kept in a grid of square cells over the
// view; parts outside the view cannot be seen and are ignored.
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
    // The highest batch among the added rectangles sharing area with this one, -1 when none. Batches above
    // `enough` are not looked for (the caller's answer would not change).
    int32_t HighestOverlap(const Cells& cells, int32_t enough) const;
    void Add(const Cells& cells, int32_t batch);

private:
    struct Entry
    {
        Area area;
        int32_t batch;
    };
    // A cell holding more rectangles than this keeps one that covers them all, at their highest batch.
    static constexpr int32_t kMaxEntriesPerCell = 24;
    // Entries kept inside the cell, so a visit reads one block of memory.
    struct Cell
    {
        int32_t highest = -1;
        int32_t count = 0;
        Entry entries[kMaxEntriesPerCell];
    };

    Area CellArea(int32_t cx, int32_t cy) const;

    float m_width = 0, m_height = 0;
    bool m_disabled = true;
    int32_t m_columns = 0, m_rows = 0;
    int32_t m_highest = -1;  // over everything added: what a disabled grid answers
    std::vector<Cell> m_cells;
    std::vector<int32_t> m_used;  // cells written since the last Reset
};
