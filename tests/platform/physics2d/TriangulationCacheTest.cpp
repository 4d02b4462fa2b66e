// Remembered triangulations: given back only for the very same paths, and always what a fresh
// run gives.
#include "platform/physics2d/TriangulationCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using platform::Triangulation;
using platform::TriangulationCache;
using platform::Vector2;
using Paths = std::vector<std::vector<Vector2>>;

// A 100x100 outline as path 0 and a clockwise ring of 24 points as path 1, centred at (holeX, 3)
// with radius holeScale. Point 0 of the ring is at its right and point 6 at its bottom.
Paths Ground(float holeX, float holeScale = 1.0f) {
    std::vector<Vector2> opening;
    for (int i = 0; i < 24; ++i) {
        const float a = -6.2831853f * static_cast<float>(i) / 24.0f;
        opening.emplace_back(holeX + holeScale * std::cos(a), 3.0f + holeScale * std::sin(a));
    }
    return {{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}, opening};
}

void ExpectSame(const Triangulation& a, const Triangulation& b) {
    EXPECT_EQ(a.vertices, b.vertices);
    EXPECT_EQ(a.triangles, b.triangles);
    EXPECT_EQ(a.problems, b.problems);
}

// A cache of capacity 0 keeps nothing, so this always computes anew. The result is returned by
// value because the cache ends with the call.
Triangulation Afresh(const Paths& paths) {
    TriangulationCache none(0);
    return none.Triangulate(paths);
}

TEST(TriangulationCache, SamePathsComeFromMemoryAndMatchAFreshRun) {
    TriangulationCache cache;
    const Paths shapes[] = {Ground(1.0f), Ground(2.5f), Ground(1.0f, 1.1f)};
    for (int round = 0; round < 3; ++round) {
        for (const Paths& paths : shapes) {
            ExpectSame(cache.Triangulate(paths), Afresh(paths));
        }
    }
    // The first round misses once for each of the three shapes; the other two rounds hit three
    // times each.
    EXPECT_EQ(cache.Misses(), 3u);
    EXPECT_EQ(cache.Hits(), 6u);
}

TEST(TriangulationCache, OnlyBitForBitEqualPathsMatch) {
    TriangulationCache cache;
    Paths paths = Ground(0.0f);
    // Ground gets this x from a cosine that need not be exactly zero, so it is set to +0 here. The
    // sign is then the only difference in the next call.
    paths[1][6].x = 0.0f;
    cache.Triangulate(paths);
    // Equal as numbers, but not the same input: GLU could tell them apart.
    paths[1][6].x = -0.0f;
    const Triangulation& negativeZero = cache.Triangulate(paths);
    EXPECT_EQ(cache.Misses(), 2u);
    // The four outline points come first in the vertices, so ring point 6 is at index 10. Only the
    // sign bit can tell -0 from +0, as the two compare equal.
    EXPECT_TRUE(std::signbit(negativeZero.vertices[4 + 6].x));
    // One point a step of a float away.
    paths[1][6].x = std::nextafter(0.0f, 1.0f);
    cache.Triangulate(paths);
    // One path more, or one point fewer.
    Paths more = paths;
    more.push_back({{10, 10}, {11, 10}, {11, 11}});
    cache.Triangulate(more);
    Paths fewer = paths;
    fewer[1].pop_back();
    cache.Triangulate(fewer);
    // Five different inputs: +0, -0, the next float up, one path more and one point fewer.
    EXPECT_EQ(cache.Misses(), 5u);
    EXPECT_EQ(cache.Hits(), 0u);
}

TEST(TriangulationCache, ProblemsAreRememberedWithTheTriangles) {
    TriangulationCache cache;
    Paths paths = Ground(49.5f);  // the opening leaves the outline
    // Copied rather than referenced, so the second call cannot change what it is compared with.
    const std::vector<std::string> first = cache.Triangulate(paths).problems;
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(cache.Triangulate(paths).problems, first);
    EXPECT_EQ(cache.Hits(), 1u);
}

TEST(TriangulationCache, KeepsTheLatestUpToItsCapacity) {
    TriangulationCache cache(2);
    cache.Triangulate(Ground(1.0f));
    cache.Triangulate(Ground(2.0f));
    cache.Triangulate(Ground(3.0f));  // takes the place of 1
    cache.Triangulate(Ground(2.0f));
    cache.Triangulate(Ground(3.0f));
    EXPECT_EQ(cache.Hits(), 2u);
    cache.Triangulate(Ground(1.0f));
    // Shapes 1, 2 and 3 missed once each, and shape 1 missed again after being pushed out.
    EXPECT_EQ(cache.Misses(), 4u);

    // Shape 1 was stored just before, so a hit on the next call would mean that lowering the
    // capacity left old entries in place.
    cache.SetCapacity(0);
    cache.Triangulate(Ground(1.0f));
    cache.Triangulate(Ground(1.0f));
    EXPECT_EQ(cache.Hits(), 2u) << "nothing is kept at capacity 0";
}

}  // namespace
