/*
 * Stores occupied cells in a map keyed by row-major index and answers queries about them and the
 * cells around them. Initialize has to run before cells are added, because GetIndex multiplies by
 * the column count, which starts at 0. Adding, removing and ContainsGridCell work on the index
 * alone, while GetGridCell also checks the range; the neighbour and aperture queries are built on
 * GetGridCell, so a place outside the grid reads as free.
 */
#include "toolkit/geometry/Grid2D.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace GridData {

namespace {
// Into 0 ... count - 1, negative values included.
std::int32_t Wrap(std::int32_t value, std::int32_t count) {
    // The remainder takes the sign of value: with count 5, -1 gives -1 and becomes 4, while 5
    // gives 0. The count must not be zero.
    const std::int32_t r = value % count;
    return r < 0 ? r + count : r;
}
}  // namespace

void Grid2D::Initialize(std::int32_t colNum, std::int32_t rowNum, bool isGenerateGridCells) {
    _colNum = colNum;
    _rowNum = rowNum;
    _cellNum = colNum * rowNum;
    _minColIndex = 0;
    _minRowIndex = 0;
    _maxColIndex = colNum - 1;
    _maxRowIndex = rowNum - 1;
    if (_cellNum > 0 && isGenerateGridCells) {
        for (std::int32_t i = 0; i < _cellNum; ++i) {
            // The inverse of GetIndex: with 5 columns, index 7 is the cell (2, 1), and 2 + 1 * 5
            // is 7 again. Cells already stored are left alone.
            _gridCells.try_emplace(i, i % _colNum, i / _colNum);
        }
    }
}

float Grid2D::CellFillRate() const {
    return static_cast<float>(_gridCells.size()) / static_cast<float>(_colNum * _rowNum);
}

bool Grid2D::IsValidCoord(std::int32_t x, std::int32_t y, Cell& cell) const {
    // Only the range is tested, not the stored cells. On failure the output is emptied, so no
    // earlier value stays in it.
    if (x >= _minColIndex && x <= _maxColIndex && y >= _minRowIndex && y <= _maxRowIndex) {
        cell = GridCell2D(x, y);
        return true;
    }
    cell.reset();
    return false;
}

// The coordinates must lie inside the grid, as no range is checked here: with 5 columns, (5, 0)
// would get index 5, which belongs to (0, 1).
GridCell2D Grid2D::AddGridCell(std::int32_t x, std::int32_t y) {
    const GridCell2D cell(x, y);
    if (!_gridCells.try_emplace(GetIndex(cell), cell).second) {
        platform::Log::Warning("[Grid2D.AddGridCell] ({0}, {1}) is occupied already", x, y);
    }
    return cell;
}

bool Grid2D::TryAddGridCell(std::int32_t x, std::int32_t y) {
    const GridCell2D cell(x, y);
    return _gridCells.try_emplace(GetIndex(cell), cell).second;
}

GridCell2D Grid2D::RemoveGridCell(std::int32_t x, std::int32_t y) {
    const GridCell2D cell(x, y);
    _gridCells.erase(GetIndex(cell));
    return cell;
}

bool Grid2D::ContainsGridCell(std::int32_t x, std::int32_t y) const {
    return _gridCells.count(GetIndex(GridCell2D(x, y))) > 0;
}

Grid2D::Cell Grid2D::GetGridCell(std::int32_t x, std::int32_t y) const {
    // Has to come before the lookup, since a column outside the grid can share an index with a
    // cell in another row.
    if (x < _minColIndex || x > _maxColIndex || y < _minRowIndex || y > _maxRowIndex) {
        return std::nullopt;
    }
    if (!ContainsGridCell(x, y)) {
        return std::nullopt;
    }
    return GridCell2D(x, y);
}

float Grid2D::GetRate(const GridCell2D& cell) const {
    // With 5 columns and 4 rows, (2, 1) gives 7 / 20 = 0.35. The last cell gives 19 / 20, so cells
    // inside the grid stay below 1.
    const float rate = static_cast<float>(GetIndex(cell)) / static_cast<float>(_colNum * _rowNum);
    return std::clamp(rate, 0.0f, 1.0f);
}

// The action must not remove the cell it is given, because the loop still needs that map entry to
// move on.
void Grid2D::Batch(const std::function<void(const GridCell2D&)>& action) const {
    for (const auto& [index, cell] : _gridCells) {
        action(cell);
    }
}

bool Grid2D::IterateNeighborGridCells(const GridCell2D& cell,
                                      const std::function<void(const Cell&)>& action,
                                      bool abortIfExists) const {
    bool lastOccupied = false;
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) {
                continue;
            }
            const Cell neighbour = GetGridCell(cell.X + dx, cell.Y + dy);
            // Called for free and outside places too, with an empty cell.
            action(neighbour);
            lastOccupied = neighbour.has_value();
            if (abortIfExists && lastOccupied) {
                return true;
            }
        }
    }
    return lastOccupied;
}

bool Grid2D::HasNeighborGridCell(const GridCell2D& cell) const {
    // Stopping at the first occupied cell is what makes the result mean any of the eight; without
    // it, only the last one visited, at the upper right, would count.
    return IterateNeighborGridCells(
        cell, [](const Cell&) {}, true);
}

bool Grid2D::IsApertureTop(const GridCell2D& cell) const {
    return !GetGridCell(cell.X, cell.Y + 1).has_value();
}
bool Grid2D::IsApertureBottom(const GridCell2D& cell) const {
    return !GetGridCell(cell.X, cell.Y - 1).has_value();
}
bool Grid2D::IsApertureLeft(const GridCell2D& cell) const {
    return !GetGridCell(cell.X - 1, cell.Y).has_value();
}
bool Grid2D::IsApertureRight(const GridCell2D& cell) const {
    return !GetGridCell(cell.X + 1, cell.Y).has_value();
}

Grid2D::NeighborCells Grid2D::GetNeighborGridCells(const GridCell2D& cell,
                                                   const NeighborGrids& neighborGrids) const {
    const std::int32_t x = cell.X;
    const std::int32_t y = cell.Y;
    // The order must match the members of NeighborCells: top, right, bottom, left. Top is y + 1,
    // so rows count upwards.
    NeighborCells cells{GetGridCell(x, y + 1), GetGridCell(x + 1, y), GetGridCell(x, y - 1),
                        GetGridCell(x - 1, y)};
    // A grid without columns or rows has nothing to wrap into.
    if (_colNum <= 0 || _rowNum <= 0) {
        return cells;
    }
    if (!cells.Top && neighborGrids.Top != nullptr) {
        cells.Top = neighborGrids.Top->GetGridCell(x, Wrap(y + 1, _rowNum));
    }
    if (!cells.Right && neighborGrids.Right != nullptr) {
        // At the right edge of a 5-column grid, x + 1 = 5 wraps to column 0 of the grid on the
        // right. That grid checks its own range, so a smaller one can still give an empty cell.
        cells.Right = neighborGrids.Right->GetGridCell(Wrap(x + 1, _colNum), y);
    }
    if (!cells.Bottom && neighborGrids.Bottom != nullptr) {
        cells.Bottom = neighborGrids.Bottom->GetGridCell(x, Wrap(y - 1, _rowNum));
    }
    if (!cells.Left && neighborGrids.Left != nullptr) {
        cells.Left = neighborGrids.Left->GetGridCell(Wrap(x - 1, _colNum), y);
    }
    return cells;
}

}  // namespace GridData
