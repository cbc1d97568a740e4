/*
 * Tracks the earlier quads that a new quad's visible area overlaps. Reset sizes the grid for a
 * view. For each quad, Locate clips it once, then HighestOverlap and Add take the same Cells. Add
 * appends the rectangle, either extending the last stretch or opening a new one, and links that
 * stretch into each cell it touches. Each query gets a fresh number so it visits every stretch at
 * most once.
 */
#include "vantor/media/QuadOverlapGrid.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kCellSize = 32.0f;
constexpr float kCellsPerUnit = 1.0f / kCellSize;  // exact: the cell size is a power of two

// ceil of a value in (0, columns]: the edges of a clipped rectangle, in cells.
int32_t CeilOfPositive(float value)
{
    // The value is positive, so truncation is floor. For example, 2.5 gives 2 and then 3, while
    // 3.0 stays 3.
    const int32_t whole = int32_t(value);
    return float(whole) < value ? whole + 1 : whole;
}

bool Shares(const QuadOverlapGrid::Area& a, const QuadOverlapGrid::Area& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

QuadOverlapGrid::Area Intersection(const QuadOverlapGrid::Area& a, const QuadOverlapGrid::Area& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

QuadOverlapGrid::Area Union(const QuadOverlapGrid::Area& a, const QuadOverlapGrid::Area& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}
}  // namespace

void QuadOverlapGrid::Reset(float width, float height)
{
    // Only the cells written since the last Reset are cleared, so a reset costs in proportion to
    // what was added, not to the grid's size.
    for (int32_t index : m_used)
        m_cells[size_t(index)] = Cell();
    m_used.clear();
    m_rects.clear();
    m_stretches.clear();
    m_links.clear();
    m_lookedAt.clear();
    m_query = 0;
    m_highest = -1;
    // Written with negations so that NaN sizes also disable the grid.
    m_disabled = !(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height);
    if (m_disabled)
        return;
    m_width = width;
    m_height = height;
    const int32_t columns = int32_t(std::ceil(width / kCellSize));
    const int32_t rows = int32_t(std::ceil(height / kCellSize));
    // The cell array is rebuilt only when the cell count changes; otherwise the cells cleared
    // above are reused. For example, a width of 100 gives ceil(3.125) = 4 columns.
    if (columns != m_columns || rows != m_rows)
    {
        m_columns = columns;
        m_rows = rows;
        m_cells.clear();
        m_cells.resize(size_t(columns) * size_t(rows));
    }
}

QuadOverlapGrid::Cells QuadOverlapGrid::Locate(const Area& area) const
{
    Cells cells;
    if (m_disabled)
        return cells;
    cells.clipped = Intersection(area, Area{0, 0, m_width, m_height});
    const Area& clipped = cells.clipped;
    // Also none for NaN corners.
    if (!(clipped.left < clipped.right) || !(clipped.top < clipped.bottom))
        return cells;
    // Clipped left and top are at least 0, so truncation is floor. A left edge of 40 gives column
    // 1.
    cells.x0 = int32_t(clipped.left * kCellsPerUnit);
    cells.y0 = int32_t(clipped.top * kCellsPerUnit);
    // The right and bottom edges are open: a rectangle ending on a cell edge does not reach that cell.
    cells.x1 = std::min(m_columns - 1, CeilOfPositive(clipped.right * kCellsPerUnit) - 1);
    // For example, a bottom of 64 gives 2.0, ceil 2, so rows up to 1, while a bottom of 65 reaches
    // row 2.
    cells.y1 = std::min(m_rows - 1, CeilOfPositive(clipped.bottom * kCellsPerUnit) - 1);
    // Makes an empty row range read as none through the single x1 < x0 test.
    if (cells.y1 < cells.y0)
        cells.x1 = cells.x0 - 1;
    return cells;
}

int32_t QuadOverlapGrid::HighestOverlap(const Cells& cells, int32_t above, int32_t enough) const
{
    if (m_disabled)
        return std::max(above, m_highest);
    const Area& clipped = cells.clipped;
    // The fresh query number marks visited stretches without clearing m_lookedAt between queries.
    const uint32_t query = ++m_query;
    int32_t highest = above;
    for (int32_t cy = cells.y0; cy <= cells.y1 && cells.x0 <= cells.x1; cy++)
    {
        for (int32_t cx = cells.x0; cx <= cells.x1; cx++)
        {
            const Cell& cell = m_cells[size_t(cy) * size_t(m_columns) + size_t(cx)];
            // Highest batch first: the rest of the list cannot raise the answer.
            for (int32_t at = cell.first; at >= 0;)
            {
                const Link& link = m_links[size_t(at)];
                if (link.batch <= highest)
                    break;
                at = link.next;
                // The cursor has already advanced, so continue moves on to the next link. The
                // cheap bounds test runs before any rectangle is looked at.
                if (!Shares(link.bounds, clipped) || m_lookedAt[size_t(link.stretch)] == query)
                    continue;
                m_lookedAt[size_t(link.stretch)] = query;
                const Stretch& stretch = m_stretches[size_t(link.stretch)];
                const Area* rect = m_rects.data() + stretch.first;
                const Area* end = m_rects.data() + stretch.end;
                // One overlapping rectangle settles the stretch, since all of its rectangles share
                // one batch.
                while (rect != end && !Shares(*rect, clipped))
                    rect++;
                if (rect == end)
                    continue;
                // Only batches above highest get here. For example, with above 2, an overlapping
                // batch-5 stretch sets 5, and links of batch 5 or lower then hit the break.
                highest = stretch.batch;
                if (highest >= enough)
                    return highest;
            }
        }
    }
    return highest;
}

void QuadOverlapGrid::Add(const Cells& cells, int32_t batch)
{
    // Counted even when the grid is disabled or the rectangle is clipped away, so a disabled grid
    // still reports it.
    m_highest = std::max(m_highest, batch);
    if (m_disabled || cells.x1 < cells.x0)
        return;
    const Area& clipped = cells.clipped;
    const int32_t rect = int32_t(m_rects.size());
    m_rects.push_back(clipped);
    bool joins = false;
    if (!m_stretches.empty())
    {
        const Stretch& open = m_stretches.back();
        const Area bounds = Union(open.bounds, clipped);
        // Joins only when the batch matches, the stretch has room, and the combined bounds stay
        // within 64 each way. For example, 10-wide glyphs side by side join until the span would
        // pass 64.
        joins = open.batch == batch && open.end - open.first < kMaxStretchRects &&
                bounds.right - bounds.left <= kMaxStretchSide && bounds.bottom - bounds.top <= kMaxStretchSide;
    }
    if (joins)
    {
        Stretch& open = m_stretches.back();
        open.bounds = Union(open.bounds, clipped);
        open.end = rect + 1;
    }
    else
    {
        m_stretches.push_back(Stretch{clipped, batch, rect, rect + 1});
        // Starts at 0, a number no query takes until m_query wraps around.
        m_lookedAt.push_back(0);
    }
    const int32_t stretch = int32_t(m_stretches.size()) - 1;
    for (int32_t cy = cells.y0; cy <= cells.y1; cy++)
    {
        for (int32_t cx = cells.x0; cx <= cells.x1; cx++)
        {
            const int32_t index = cy * m_columns + cx;
            Cell& cell = m_cells[size_t(index)];
            // The cell's first link records the cell, so Reset can clear it.
            if (cell.first < 0)
                m_used.push_back(index);
            // After the links of higher batches (usually none): the stretch, the latest one, is listed in the cell
            // already when it is the next link there.
            int32_t before = -1;
            int32_t next = cell.first;
            while (next >= 0 && m_links[size_t(next)].batch > batch)
            {
                before = next;
                next = m_links[size_t(next)].next;
            }
            // When this stretch already leads its batch here, as with the previous glyph of a line
            // in the same cell, only its bounds widen and no duplicate link is added.
            if (next >= 0 && m_links[size_t(next)].stretch == stretch)
            {
                Link& link = m_links[size_t(next)];
                link.bounds = Union(link.bounds, clipped);
                continue;
            }
            const int32_t added = int32_t(m_links.size());
            // Inserted before next, which keeps the list highest batch first and, within a batch,
            // latest first.
            m_links.push_back(Link{clipped, batch, stretch, next});
            (before < 0 ? cell.first : m_links[size_t(before)].next) = added;
        }
    }
}
