#pragma once
// A sparse rectangular grid of occupied cells, row-major (index x + y * columns), whose side
// queries can continue into the grids that adjoin it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace GridData {

class IGrid {
  public:
    virtual ~IGrid() = default;
};
class IGridCell {
  public:
    virtual ~IGridCell() = default;
};

class GridBase : public IGrid {};

// Compared by coordinates, never by identity; queries hand out new cells.
class GridCell2D : public IGridCell {
  public:
    GridCell2D(std::int32_t x, std::int32_t y) : X(x), Y(y) {}
    std::int32_t X;
    std::int32_t Y;
};

struct GridCell2DComparer {
    bool Equals(const GridCell2D& a, const GridCell2D& b) const { return a.X == b.X && a.Y == b.Y; }
    // X + Y, wrapping: (1, 2) and (2, 1) share a hash without being equal.
    std::int32_t GetHashCode(const GridCell2D& cell) const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(cell.X) +
                                         static_cast<std::uint32_t>(cell.Y));
    }
    bool operator()(const GridCell2D& a, const GridCell2D& b) const { return Equals(a, b); }
    std::size_t operator()(const GridCell2D& cell) const {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(GetHashCode(cell)));
    }
};

class Grid2D : public GridBase {
  public:
    using Cell = std::optional<GridCell2D>;

    // The grids that continue this one on each side; null where there is none.
    struct NeighborGrids {
        const Grid2D* Top = nullptr;
        const Grid2D* Right = nullptr;
        const Grid2D* Bottom = nullptr;
        const Grid2D* Left = nullptr;
    };
    struct NeighborCells {
        Cell Top;
        Cell Right;
        Cell Bottom;
        Cell Left;
        int Count() const {
            return static_cast<int>(Top.has_value()) + static_cast<int>(Right.has_value()) +
                   static_cast<int>(Bottom.has_value()) + static_cast<int>(Left.has_value());
        }
    };

    // Stores the counts; with generation on, adds every cell not yet present, in index order.
    void Initialize(std::int32_t colNum, std::int32_t rowNum, bool isGenerateGridCells);

    std::int32_t RowNum() const { return _rowNum; }
    std::int32_t ColNum() const { return _colNum; }
    int GridCellCount() const { return static_cast<int>(_gridCells.size()); }
    std::int32_t MaxCellCount() const { return _colNum * _rowNum; }
    float CellFillRate() const;
    const std::map<std::int32_t, GridCell2D>& GridCells() const { return _gridCells; }

    // The cell (x, y) when it lies inside the grid, occupied or not.
    bool IsValidCoord(std::int32_t x, std::int32_t y, Cell& cell) const;
    // Adds (x, y). Occupied already, it stays as it is and a warning says so.
    GridCell2D AddGridCell(std::int32_t x, std::int32_t y);
    bool TryAddGridCell(std::int32_t x, std::int32_t y);
    // Removes (x, y) when occupied; the cell is returned either way.
    GridCell2D RemoveGridCell(std::int32_t x, std::int32_t y);
    bool ContainsGridCell(std::int32_t x, std::int32_t y) const;
    bool ContainsGridCell(const GridCell2D& cell) const { return ContainsGridCell(cell.X, cell.Y); }
    // The cell when it is inside the grid and occupied.
    Cell GetGridCell(std::int32_t x, std::int32_t y) const;
    std::int32_t GetIndex(const GridCell2D& cell) const { return cell.X + cell.Y * _colNum; }
    // The index as a fraction of the cell count, within 0 ... 1.
    float GetRate(const GridCell2D& cell) const;
    // Every occupied cell in index order.
    void Batch(const std::function<void(const GridCell2D&)>& action) const;

    // Whether any of the eight cells round it is occupied.
    bool HasNeighborGridCell(const GridCell2D& cell) const;
    // Whether the cell on that side is free or outside the grid.
    bool IsApertureTop(const GridCell2D& cell) const;
    bool IsApertureBottom(const GridCell2D& cell) const;
    bool IsApertureLeft(const GridCell2D& cell) const;
    bool IsApertureRight(const GridCell2D& cell) const;
    // The four side cells; a side this grid does not have is looked up in the neighbouring grid
    // on that side, at the coordinates wrapped into this grid's counts.
    NeighborCells GetNeighborGridCells(const GridCell2D& cell,
                                       const NeighborGrids& neighborGrids) const;

  private:
    // The eight cells round it, row below first; stops after the first occupied one when asked
    // to. Returns whether the last cell given was occupied.
    bool IterateNeighborGridCells(const GridCell2D& cell,
                                  const std::function<void(const Cell&)>& action,
                                  bool abortIfExists) const;

    std::int32_t _cellNum = 0;
    std::int32_t _colNum = 0;
    std::int32_t _rowNum = 0;
    std::int32_t _minColIndex = 0;
    std::int32_t _minRowIndex = 0;
    std::int32_t _maxColIndex = -1;
    std::int32_t _maxRowIndex = -1;
    std::map<std::int32_t, GridCell2D> _gridCells;
};

}  // namespace GridData
