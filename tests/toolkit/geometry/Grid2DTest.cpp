#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "toolkit/geometry/Grid2D.h"
#include "toolkit/geometry/Intersection2D.h"

namespace {

using GridData::Grid2D;
using GridData::GridCell2D;
using GridData::GridCell2DComparer;

struct Coord {
    int x, y;
};

Grid2D GridWith(int cols, int rows, const std::vector<Coord>& occupied) {
    Grid2D grid;
    grid.Initialize(cols, rows, false);
    for (const Coord& c : occupied) {
        grid.AddGridCell(c.x, c.y);
    }
    return grid;
}

void ExpectCell(const Grid2D::Cell& cell, std::optional<Coord> expected, const char* what) {
    ASSERT_EQ(cell.has_value(), expected.has_value()) << what;
    if (expected) {
        EXPECT_EQ(cell->X, expected->x) << what;
        EXPECT_EQ(cell->Y, expected->y) << what;
    }
}

TEST(Grid2D, GeneratedGridFillsEveryIndexInRowMajorOrder) {
    Grid2D grid;
    grid.Initialize(3, 2, true);
    EXPECT_EQ(grid.GridCellCount(), 6);
    EXPECT_EQ(grid.MaxCellCount(), 6);
    EXPECT_FLOAT_EQ(grid.CellFillRate(), 1.0f);
    std::vector<int> indices;
    grid.Batch([&](const GridCell2D& c) { indices.push_back(grid.GetIndex(c)); });
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(grid.GridCells().at(4).X, 1);
    EXPECT_EQ(grid.GridCells().at(4).Y, 1);
    EXPECT_FLOAT_EQ(grid.GetRate(GridCell2D(2, 1)), 5.0f / 6.0f);
    EXPECT_FLOAT_EQ(grid.GetRate(GridCell2D(0, 9)), 1.0f);  // clamped
}

TEST(Grid2D, AddingRemovingAndLookingUp) {
    Grid2D grid = GridWith(4, 3, {{1, 1}});
    EXPECT_TRUE(grid.TryAddGridCell(2, 2));
    EXPECT_FALSE(grid.TryAddGridCell(2, 2));
    {
        platform::LogCapture log;
        grid.AddGridCell(1, 1);  // occupied: it stays, and says so
        EXPECT_EQ(log.CountAt(platform::LogLevel::Warning), 1);
    }
    EXPECT_EQ(grid.GridCellCount(), 2);
    EXPECT_FLOAT_EQ(grid.CellFillRate(), 2.0f / 12.0f);
    ExpectCell(grid.GetGridCell(1, 1), Coord{1, 1}, "occupied");
    ExpectCell(grid.GetGridCell(0, 0), std::nullopt, "free");
    // Outside the grid nothing is looked up, even where an index would land on a cell: (-3, 2)
    // has the index of (1, 1).
    ExpectCell(grid.GetGridCell(-3, 2), std::nullopt, "outside");
    ExpectCell(grid.GetGridCell(-1, 0), std::nullopt, "left of the grid");
    EXPECT_TRUE(grid.ContainsGridCell(-3, 2));  // the unchecked form sees the index
    const GridCell2D removed = grid.RemoveGridCell(1, 1);
    EXPECT_EQ(removed.X, 1);
    EXPECT_FALSE(grid.ContainsGridCell(GridCell2D(1, 1)));
    EXPECT_EQ(grid.RemoveGridCell(0, 0).Y, 0);  // a free cell is returned too

    Grid2D::Cell cell;
    EXPECT_TRUE(grid.IsValidCoord(3, 2, cell));
    ExpectCell(cell, Coord{3, 2}, "valid");
    EXPECT_FALSE(grid.IsValidCoord(4, 0, cell));
    ExpectCell(cell, std::nullopt, "invalid");
}

TEST(Grid2D, NeighboursAndApertures) {
    // A cell with only diagonal neighbours.
    const Grid2D diagonal = GridWith(3, 3, {{1, 1}, {0, 0}, {2, 2}});
    const GridCell2D centre(1, 1);
    EXPECT_TRUE(diagonal.HasNeighborGridCell(centre));
    EXPECT_TRUE(diagonal.IsApertureTop(centre));
    EXPECT_TRUE(diagonal.IsApertureBottom(centre));
    EXPECT_TRUE(diagonal.IsApertureLeft(centre));
    EXPECT_TRUE(diagonal.IsApertureRight(centre));

    const Grid2D alone = GridWith(3, 3, {{1, 1}});
    EXPECT_FALSE(alone.HasNeighborGridCell(centre));
    const Grid2D sides = GridWith(3, 3, {{1, 1}, {1, 2}, {0, 1}});
    EXPECT_FALSE(sides.IsApertureTop(centre));
    EXPECT_TRUE(sides.IsApertureBottom(centre));
    EXPECT_FALSE(sides.IsApertureLeft(centre));
    // The edge of the grid counts as open.
    EXPECT_TRUE(sides.IsApertureTop(GridCell2D(1, 2)));
}

TEST(Grid2D, SideNeighboursContinueIntoAdjoiningGrids) {
    const Grid2D centre = GridWith(3, 2, {{0, 0}, {1, 0}, {2, 1}});
    const Grid2D left = GridWith(3, 2, {{2, 0}});
    const Grid2D right = GridWith(3, 2, {{0, 1}});
    const Grid2D top = GridWith(3, 2, {{2, 0}});
    const Grid2D bottom = GridWith(3, 2, {{0, 1}});
    const Grid2D::NeighborGrids all{&top, &right, &bottom, &left};

    struct Case {
        Coord cell;
        Grid2D::NeighborGrids grids;
        std::optional<Coord> top, right, bottom, left;
        int count;
    };
    const Case cases[] = {
        // Left of column 0 is the last column of the grid to the left.
        {{0, 0}, all, std::nullopt, Coord{1, 0}, Coord{0, 1}, Coord{2, 0}, 3},
        {{0, 0}, {}, std::nullopt, Coord{1, 0}, std::nullopt, std::nullopt, 1},
        // Right of the last column is column 0 of the grid to the right; above the top row is
        // row 0 of the grid above.
        {{2, 1}, all, Coord{2, 0}, Coord{0, 1}, std::nullopt, std::nullopt, 2},
        // A gap inside this grid is looked up in the neighbour too, at wrapped coordinates:
        // (2, 0) is free here, so the right side of (1, 0) is asked of the right grid at (2, 0).
        {{1, 0}, all, std::nullopt, std::nullopt, std::nullopt, Coord{0, 0}, 1},
    };
    for (const Case& c : cases) {
        const auto n = centre.GetNeighborGridCells(GridCell2D(c.cell.x, c.cell.y), c.grids);
        const std::string what = std::to_string(c.cell.x) + "," + std::to_string(c.cell.y);
        ExpectCell(n.Top, c.top, (what + " top").c_str());
        ExpectCell(n.Right, c.right, (what + " right").c_str());
        ExpectCell(n.Bottom, c.bottom, (what + " bottom").c_str());
        ExpectCell(n.Left, c.left, (what + " left").c_str());
        EXPECT_EQ(n.Count(), c.count) << what;
    }
}

TEST(Grid2D, ComparerUsesCoordinatesAndASumHash) {
    const GridCell2DComparer comparer;
    EXPECT_EQ(comparer.GetHashCode(GridCell2D(1, 2)), comparer.GetHashCode(GridCell2D(2, 1)));
    EXPECT_FALSE(comparer.Equals(GridCell2D(1, 2), GridCell2D(2, 1)));
    EXPECT_TRUE(comparer.Equals(GridCell2D(4, 5), GridCell2D(4, 5)));
    EXPECT_EQ(comparer.GetHashCode(GridCell2D(std::numeric_limits<std::int32_t>::max(), 1)),
              std::numeric_limits<std::int32_t>::min());
}

TEST(Intersection2D, CircleAgainstBox) {
    struct Case {
        platform::Vector2 centre;
        float radius;
        bool hits;
    };
    const Orlek::Box2D box({0.0f, 0.0f}, {2.0f, 2.0f});
    const Case cases[] = {
        {{2.0f, 0.0f}, 1.0f, true},                                // touching
        {{2.0f, 0.0f}, 0.99f, false}, {{0.5f, 0.5f}, 0.0f, true},  // inside
        {{2.0f, 2.0f}, 1.42f, true},                               // off the corner
        {{2.0f, 2.0f}, 1.41f, false}, {{0.0f, -3.0f}, 2.0f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Orlek::Intersection2D::IsIntersection(box, Orlek::Sphere2D(c.centre, c.radius)),
                  c.hits)
            << c.centre.x << "," << c.centre.y << " r " << c.radius;
    }
    EXPECT_EQ(box.Min(), platform::Vector2(-1.0f, -1.0f));
    EXPECT_EQ(box.Extents(), platform::Vector2(1.0f, 1.0f));
}

}  // namespace
