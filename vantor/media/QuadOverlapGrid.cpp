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
    const int32_t whole = int32_t(value);
    return float(whole) < value ? whole + 1 : whole;
}

bool Shares(const QuadOverlapGrid::Area& a, const QuadOverlapGrid::Area& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Two rectangles whose union is a rectangle: the same rows side by side, or the same columns one above the other,
// touching or overlapping.
bool Joinable(const QuadOverlapGrid::Area& a, const QuadOverlapGrid::Area& b)
{
    if (a.top == b.top && a.bottom == b.bottom)
        return a.left <= b.right && b.left <= a.right;
    if (a.left == b.left && a.right == b.right)
        return a.top <= b.bottom && b.top <= a.bottom;
    return false;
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
        m_cells[size_t(index)].count = 0;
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
    cells.x0 = int32_t(clipped.left * kCellsPerUnit);
    cells.y0 = int32_t(clipped.top * kCellsPerUnit);
    // The right and bottom edges are open: a rectangle ending on a cell edge does not reach that cell.
    cells.x1 = std::min(m_columns - 1, CeilOfPositive(clipped.right * kCellsPerUnit) - 1);
    cells.y1 = std::min(m_rows - 1, CeilOfPositive(clipped.bottom * kCellsPerUnit) - 1);
    if (cells.y1 < cells.y0)
        cells.x1 = cells.x0 - 1;
    return cells;
}

QuadOverlapGrid::Area QuadOverlapGrid::CellArea(int32_t cx, int32_t cy) const
{
    return {float(cx) * kCellSize, float(cy) * kCellSize, float(cx + 1) * kCellSize, float(cy + 1) * kCellSize};
}

int32_t QuadOverlapGrid::HighestOverlap(const Cells& cells, int32_t enough) const
{
    if (m_disabled)
        return m_highest;
    const Area& clipped = cells.clipped;
    int32_t highest = -1;
    for (int32_t cy = cells.y0; cy <= cells.y1 && cells.x0 <= cells.x1; cy++)
    {
        for (int32_t cx = cells.x0; cx <= cells.x1; cx++)
        {
            const Cell& cell = m_cells[size_t(cy) * size_t(m_columns) + size_t(cx)];
            if (cell.highest <= highest)
                continue;
            for (const Entry* entry = cell.entries; entry != cell.entries + cell.count; entry++)
                if (entry->batch > highest && Shares(entry->area, clipped))
                {
                    highest = entry->batch;
                    if (highest >= enough)
                        return highest;
                }
        }
    }
    return highest;
}

void QuadOverlapGrid::Add(const Cells& cells, int32_t batch)
{
    m_highest = std::max(m_highest, batch);
    if (m_disabled)
        return;
    const Area& clipped = cells.clipped;
    for (int32_t cy = cells.y0; cy <= cells.y1 && cells.x0 <= cells.x1; cy++)
    {
        for (int32_t cx = cells.x0; cx <= cells.x1; cx++)
        {
            const int32_t index = cy * m_columns + cx;
            Cell& cell = m_cells[size_t(index)];
            if (cell.count == 0 && cell.highest < 0)
                m_used.push_back(index);
            Area inCell = Intersection(clipped, CellArea(cx, cy));
            // What this rectangle covers of the cell at a batch at least as high, no later rectangle can overlap
            // without overlapping this one too: such entries are dropped. A rectangle of the same batch that
            // makes one rectangle with it is taken into it. Entries lie inside their cell.
            Entry* entries = cell.entries;
            for (int32_t i = 0; i < cell.count;)
            {
                const Entry& entry = entries[i];
                const bool covered = entry.batch <= batch && Contains(inCell, entry.area);
                const bool joined = !covered && entry.batch == batch && Joinable(inCell, entry.area);
                if (joined)
                    inCell = {std::min(inCell.left, entry.area.left), std::min(inCell.top, entry.area.top),
                              std::max(inCell.right, entry.area.right), std::max(inCell.bottom, entry.area.bottom)};
                if (covered || joined)
                    entries[i] = entries[--cell.count];
                else
                    i++;
            }
            if (cell.count >= kMaxEntriesPerCell)
            {
                // One rectangle over all of them, at the highest batch: never less than they were.
                Area all = inCell;
                int32_t highest = batch;
                for (int32_t i = 0; i < cell.count; i++)
                {
                    const Entry& entry = entries[i];
                    all = {std::min(all.left, entry.area.left), std::min(all.top, entry.area.top),
                           std::max(all.right, entry.area.right), std::max(all.bottom, entry.area.bottom)};
                    highest = std::max(highest, entry.batch);
                }
                entries[0] = Entry{Intersection(all, CellArea(cx, cy)), highest};
                cell.count = 1;
            }
            else
            {
                entries[cell.count++] = Entry{inCell, batch};
            }
            cell.highest = std::max(cell.highest, batch);
        }
    }
}
