#include "vantor/media/QuadOverlapGrid.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kCellSize = 32.0f;

bool Shares(const QuadOverlapGrid::Area& a, const QuadOverlapGrid::Area& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const QuadOverlapGrid::Area& outer, const QuadOverlapGrid::Area& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

QuadOverlapGrid::Area Intersection(const QuadOverlapGrid::Area& a, const QuadOverlapGrid::Area& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}
}  // namespace

void QuadOverlapGrid::Reset(float width, float height)
{
    for (int32_t index : m_used)
    {
        m_cells[size_t(index)].entries.clear();
        m_cells[size_t(index)].highest = -1;
    }
    m_used.clear();
    m_highest = -1;
    m_disabled = !(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height);
    if (m_disabled)
        return;
    m_width = width;
    m_height = height;
    const int32_t columns = int32_t(std::ceil(width / kCellSize));
    const int32_t rows = int32_t(std::ceil(height / kCellSize));
    if (columns != m_columns || rows != m_rows)
    {
        m_columns = columns;
        m_rows = rows;
        m_cells.clear();
        m_cells.resize(size_t(columns) * size_t(rows));
    }
}

bool QuadOverlapGrid::CellRange(const Area& area, Area& clipped, int32_t& x0, int32_t& y0, int32_t& x1,
                                int32_t& y1) const
{
    clipped = Intersection(area, Area{0, 0, m_width, m_height});
    // Also false for NaN corners.
    if (!(clipped.left < clipped.right) || !(clipped.top < clipped.bottom))
        return false;
    x0 = int32_t(clipped.left / kCellSize);
    y0 = int32_t(clipped.top / kCellSize);
    // The right and bottom edges are open: a rectangle ending on a cell edge does not reach that cell.
    x1 = std::min(m_columns - 1, int32_t(std::ceil(clipped.right / kCellSize)) - 1);
    y1 = std::min(m_rows - 1, int32_t(std::ceil(clipped.bottom / kCellSize)) - 1);
    return x0 <= x1 && y0 <= y1;
}

QuadOverlapGrid::Area QuadOverlapGrid::CellArea(int32_t cx, int32_t cy) const
{
    return {float(cx) * kCellSize, float(cy) * kCellSize, float(cx + 1) * kCellSize, float(cy + 1) * kCellSize};
}

int32_t QuadOverlapGrid::HighestOverlap(const Area& area, int32_t enough) const
{
    if (m_disabled)
        return m_highest;
    Area clipped;
    int32_t x0, y0, x1, y1;
    if (!CellRange(area, clipped, x0, y0, x1, y1))
        return -1;
    int32_t highest = -1;
    for (int32_t cy = y0; cy <= y1; cy++)
    {
        for (int32_t cx = x0; cx <= x1; cx++)
        {
            const Cell& cell = m_cells[size_t(cy) * size_t(m_columns) + size_t(cx)];
            if (cell.highest <= highest)
                continue;
            for (const Entry& entry : cell.entries)
                if (entry.batch > highest && Shares(entry.area, clipped))
                {
                    highest = entry.batch;
                    if (highest >= enough)
                        return highest;
                }
        }
    }
    return highest;
}

void QuadOverlapGrid::Add(const Area& area, int32_t batch)
{
    m_highest = std::max(m_highest, batch);
    if (m_disabled)
        return;
    Area clipped;
    int32_t x0, y0, x1, y1;
    if (!CellRange(area, clipped, x0, y0, x1, y1))
        return;
    for (int32_t cy = y0; cy <= y1; cy++)
    {
        for (int32_t cx = x0; cx <= x1; cx++)
        {
            const int32_t index = cy * m_columns + cx;
            Cell& cell = m_cells[size_t(index)];
            if (cell.entries.empty() && cell.highest < 0)
                m_used.push_back(index);
            const Area inCell = Intersection(clipped, CellArea(cx, cy));
            // What this rectangle covers of the cell at a batch at least as high, no later rectangle can overlap
            // without overlapping this one too: such entries are dropped.
            std::vector<Entry>& entries = cell.entries;
            for (size_t i = 0; i < entries.size();)
            {
                if (entries[i].batch <= batch && Contains(inCell, Intersection(entries[i].area, CellArea(cx, cy))))
                {
                    entries[i] = entries.back();
                    entries.pop_back();
                }
                else
                {
                    i++;
                }
            }
            if (entries.size() >= kMaxEntriesPerCell)
            {
                // One rectangle over all of them, at the highest batch: never less than they were.
                Area all = inCell;
                int32_t highest = batch;
                for (const Entry& entry : entries)
                {
                    all = {std::min(all.left, entry.area.left), std::min(all.top, entry.area.top),
                           std::max(all.right, entry.area.right), std::max(all.bottom, entry.area.bottom)};
                    highest = std::max(highest, entry.batch);
                }
                entries.clear();
                entries.push_back(Entry{Intersection(all, CellArea(cx, cy)), highest});
            }
            else
            {
                entries.push_back(Entry{inCell, batch});
            }
            cell.highest = std::max(cell.highest, batch);
        }
    }
}
