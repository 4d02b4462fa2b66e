// The GLU tessellator's owner: what it fills, which way it turns, and what it reports.
#include "platform/physics2d/Tessellator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using platform::Tessellator;
using platform::WindingRule;
using Contour = std::vector<glm::dvec2>;

// Corners run counter-clockwise from the lower left. With ccw false the list is reversed, so it
// starts at the upper left: Square(1, 1, 1, false) gives (0,2), (2,2), (2,0), (0,0).
Contour Square(double cx, double cy, double half, bool ccw = true) {
    Contour c = {{cx - half, cy - half},
                 {cx + half, cy - half},
                 {cx + half, cy + half},
                 {cx - half, cy + half}};
    if (!ccw) {
        std::reverse(c.begin(), c.end());
    }
    return c;
}

// Twice the signed area of triangle abc, positive when it turns counter-clockwise: (0,0), (1,0),
// (0,1) gives 1.
double Cross(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Twice the signed areas of the triangles, split by the way they turn.
struct Turns {
    double counterClockwise = 0.0;
    double clockwise = 0.0;
};
// The two sums are kept apart so that a flipped triangle shows up instead of cancelling against
// the others. The clockwise sum is zero or negative, and a triangle without area counts as
// counter-clockwise.
Turns TriangleTurns(const Tessellator::Result& r) {
    Turns turns;
    // Adding to i keeps an empty list harmless; size() - 2 would wrap round, being unsigned.
    for (size_t i = 0; i + 2 < r.triangles.size(); i += 3) {
        const double area = Cross(r.vertices[r.triangles[i]], r.vertices[r.triangles[i + 1]],
                                  r.vertices[r.triangles[i + 2]]);
        (area >= 0.0 ? turns.counterClockwise : turns.clockwise) += area;
    }
    return turns;
}

// A point is inside when it lies on the same side of all three edges, whichever way the triangle
// turns. The tests are strict, so a point on an edge shared by two triangles counts as uncovered;
// probes have to keep off the edges.
bool Covered(const Tessellator::Result& r, const glm::dvec2& p) {
    for (size_t i = 0; i + 2 < r.triangles.size(); i += 3) {
        const glm::dvec2& a = r.vertices[r.triangles[i]];
        const glm::dvec2& b = r.vertices[r.triangles[i + 1]];
        const glm::dvec2& c = r.vertices[r.triangles[i + 2]];
        const double s1 = Cross(a, b, p);
        const double s2 = Cross(b, c, p);
        const double s3 = Cross(c, a, p);
        if ((s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0)) {
            return true;
        }
    }
    return false;
}

// Shoelace sum over the loop, giving twice its area, positive when counter-clockwise. The modulo
// joins the last point to the first, and an empty loop gives 0 because the body never runs.
double LoopArea2(const Tessellator::Result& r, const std::vector<std::uint32_t>& loop) {
    double sum = 0.0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const glm::dvec2& a = r.vertices[loop[i]];
        const glm::dvec2& b = r.vertices[loop[(i + 1) % loop.size()]];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

TEST(Tessellator, OutlineWithAnOpeningKeepsItsAreaTurnsOneWayAndLeavesTheOpeningEmpty) {
    Tessellator t;
    t.AddContour(Square(0, 0, 5));
    // Running clockwise, this contour takes the winding number inside it from 1 back to 0, which
    // the positive rule leaves unfilled.
    t.AddContour(Square(1, 1, 1, false));
    const Tessellator::Result& r = t.Run(WindingRule::Positive, Tessellator::Output::Triangles);
    ASSERT_FALSE(r.Failed()) << r.error;
    EXPECT_EQ(r.vertices.size(), 8u) << "no crossings, so no new points";
    EXPECT_EQ(r.vertices[4], glm::dvec2(0, 2)) << "inputs keep their order";
    const Turns turns = TriangleTurns(r);
    // The 10x10 outline less the 2x2 opening is 96, doubled because Cross gives twice the area.
    EXPECT_NEAR(turns.counterClockwise, 2.0 * 96.0, 1e-9);
    EXPECT_EQ(turns.clockwise, 0.0);
    EXPECT_FALSE(Covered(r, {1, 1}));
    // Just inside the opening's corner at (2,0), where a triangle cutting that corner would show.
    EXPECT_FALSE(Covered(r, {1.9, 0.1}));
    EXPECT_TRUE(Covered(r, {-4.3, 3.7}));
    EXPECT_TRUE(Covered(r, {2.5, 1}));
}

TEST(Tessellator, WindingRulesChooseWhichOverlapsAreFilled) {
    struct Case {
        const char* name;
        WindingRule rule;
        double area;  // of two counter-clockwise 2x2 squares overlapping by 1x1.5
    };
    // Each square has area 4 and the overlap of 1.5 is wound twice. Odd drops the overlap from
    // both squares, 8 - 2 * 1.5 = 5; non-zero and positive count it once, 8 - 1.5 = 6.5; no region
    // has a negative winding.
    const Case cases[] = {
        {"odd", WindingRule::Odd, 5.0},           {"non-zero", WindingRule::NonZero, 6.5},
        {"positive", WindingRule::Positive, 6.5}, {"negative", WindingRule::Negative, 0.0},
        {"twice", WindingRule::AbsGeqTwo, 1.5},
    };
    Tessellator t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The squares are added again for each rule. The ten vertices expected every time also
        // show that contours from the previous run are gone.
        t.AddContour(Square(0, 0, 1));
        t.AddContour(Square(1, 0.5, 1));
        const Tessellator::Result& r = t.Run(c.rule, Tessellator::Output::Triangles);
        ASSERT_FALSE(r.Failed()) << r.error;
        const Turns turns = TriangleTurns(r);
        // As the clockwise sum is never positive, the difference is the total area whichever way
        // the triangles turn; the next check then asks that only one way occurs.
        EXPECT_NEAR(turns.counterClockwise - turns.clockwise, 2.0 * c.area, 1e-9);
        EXPECT_TRUE(turns.counterClockwise == 0.0 || turns.clockwise == 0.0);
        // The two crossings of the outlines are new points after the eight given.
        ASSERT_EQ(r.vertices.size(), 10u);
        EXPECT_EQ(r.vertices[0], glm::dvec2(-1, -1));
        const std::vector<glm::dvec2> made(r.vertices.begin() + 8, r.vertices.end());
        // The outlines cross at (0,1), the first one's top and the second one's left side, and at
        // (1,-0.5), the first one's right side and the second one's bottom. Either may come first.
        EXPECT_TRUE(std::count(made.begin(), made.end(), glm::dvec2(0, 1)) == 1 &&
                    std::count(made.begin(), made.end(), glm::dvec2(1, -0.5)) == 1);
    }
}

TEST(Tessellator, BoundaryRunsOutlinesCounterClockwiseAndOpeningsClockwise) {
    Tessellator t;
    // An opening, and a second outline overlapping the first, which merges with it.
    t.AddContour(Square(0, 0, 5));
    t.AddContour(Square(0, 0, 1, false));
    // Spans x from 4 to 10 and y from -3 to 3, so it shares a strip 1 wide and 6 high with the
    // first outline.
    t.AddContour(Square(7, 0, 3));
    const Tessellator::Result& r = t.Run(WindingRule::Positive, Tessellator::Output::Boundary);
    ASSERT_FALSE(r.Failed()) << r.error;
    EXPECT_TRUE(r.triangles.empty());
    ASSERT_EQ(r.boundaries.size(), 2u);
    std::vector<double> areas;
    for (const auto& loop : r.boundaries) {
        areas.push_back(LoopArea2(r, loop) / 2.0);
    }
    // Sorting makes the checks independent of the order of the loops and puts the opening, whose
    // area is negative, first.
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], -4.0, 1e-9);
    // GLU places the crossings it makes to within about 1e-8.
    EXPECT_NEAR(areas[1], 100.0 + 36.0 - 6.0, 1e-6);
}

TEST(Tessellator, ShortContoursKeepTheirPointsButFillNothing) {
    Tessellator t;
    t.AddContour(Contour{{20, 20}, {21, 21}});
    t.AddContour(Square(0, 0, 1));
    const Tessellator::Result& r = t.Run(WindingRule::Positive, Tessellator::Output::Triangles);
    ASSERT_EQ(r.vertices.size(), 6u);
    EXPECT_EQ(r.vertices[0], glm::dvec2(20, 20));
    EXPECT_EQ(r.triangles.size(), 6u);
    // Indices 0 and 1 are the short contour's points. The six indices are the square's two
    // triangles, so all of them start from 2.
    EXPECT_TRUE(std::all_of(r.triangles.begin(), r.triangles.end(),
                            [](std::uint32_t i) { return i >= 2; }));
}

TEST(Tessellator, ReusedTessellatorGivesWhatAFreshOneGives) {
    // A circle-like opening near one side, where GLU's sweep has choices to make.
    Contour opening;
    for (int i = 0; i < 24; ++i) {
        // The negative angle runs the opening clockwise, so it cancels the outline's winding:
        // point 6 is a quarter turn down, at (30,-9).
        const double a = -6.283185307179586 * i / 24.0;
        opening.push_back({30.0 + 2.0 * std::cos(a), -7.0 + 2.0 * std::sin(a)});
    }
    // The plain auto return type hands back a Result by value, so "first" keeps its contents
    // through the later runs on the same tessellator.
    auto run = [&](Tessellator& t) {
        t.AddContour(Square(0, 0, 50));
        t.AddContour(opening);
        return t.Run(WindingRule::Positive, Tessellator::Output::Triangles);
    };
    Tessellator reused;
    const Tessellator::Result first = run(reused);
    // A different job in between must leave nothing behind.
    reused.AddContour(Square(0, 0, 1));
    reused.AddContour(Square(1, 0, 1));
    reused.Run(WindingRule::Odd, Tessellator::Output::Boundary);
    const Tessellator::Result again = run(reused);
    Tessellator fresh;
    const Tessellator::Result& once = run(fresh);
    EXPECT_EQ(again.vertices, once.vertices);
    EXPECT_EQ(again.triangles, once.triangles);
    EXPECT_EQ(first.triangles, once.triangles);
    // 28 points and one opening: n + 2h - 2 triangles.
    EXPECT_EQ(once.triangles.size(), 3u * 28u);
}

TEST(Tessellator, RefusedInputIsReportedWithAnEmptyResultAndTheNextRunWorks) {
    Tessellator t;
    // GLU takes no coordinate beyond its limit of 1e150.
    t.AddContour(Contour{{0, 0}, {1e200, 0}, {0, 1}});
    const Tessellator::Result& bad = t.Run(WindingRule::Positive, Tessellator::Output::Triangles);
    EXPECT_TRUE(bad.Failed());
    EXPECT_FALSE(bad.error.empty());
    EXPECT_TRUE(bad.vertices.empty());
    EXPECT_TRUE(bad.triangles.empty());

    // Nothing is reset by hand here: the refused contour has to be gone by itself for this run to
    // succeed.
    t.AddContour(Square(0, 0, 1));
    const Tessellator::Result& good = t.Run(WindingRule::Positive, Tessellator::Output::Triangles);
    EXPECT_FALSE(good.Failed()) << good.error;
    // Twice the area of the 2x2 square.
    EXPECT_NEAR(TriangleTurns(good).counterClockwise, 8.0, 1e-9);
}

}  // namespace
