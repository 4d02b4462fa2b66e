/*
 * Checks the ground mesh that is generated around the hole: where it is open, when it is rebuilt,
 * that old meshes are freed, that remembered triangulations match fresh ones, and that bad
 * outlines still leave an opening. Tests change the move anchor, the root anchor or the 2D
 * outline, tick the scene, and then look at the generated collider's mesh. A rebuild follows a
 * change of the root anchor, so nothing is new until a tick after one.
 */
#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics2d/TriangulationCache.h"
#include "tests/game/player/HoleFixture.h"

namespace hole_test {
namespace {

class HoleMesh : public HoleScene {
  protected:
    // Two ticks leave a cut ground in place, so every test begins with a mesh.
    void SetUp() override {
        HoleScene::SetUp();
        BuildHole();
        hole->Initialize(0.1f, &obstacles->GetTransform());
        Tick(2);
    }
    // Tests compare this address to tell whether the mesh was rebuilt.
    const Mesh* Current() const { return generated->SharedMesh().get(); }

    using MeshData = std::pair<std::vector<Vector3>, std::vector<std::uint32_t>>;
    // The generated ground at each of a run of poses: shots that swell and settle the opening
    // through the same scales, with moves in between.
    std::vector<MeshData> MeshesAlongShots() {
        std::vector<MeshData> meshes;
        const float swell[] = {1.0f, 1.08f, 1.12f, 1.05f, 0.97f, 1.0f};
        for (int shot = 0; shot < 6; ++shot) {
            hole->MoveAnchor()->SetPosition({shot < 3 ? 2.0f : -7.5f, 0, 4.25f});
            for (float scale : swell) {
                rootAnchor->SetLocalScale({scale, 1.0f, scale * 0.9f});
                Tick();
                // The lists are stored by value because the mesh itself is freed at the next
                // rebuild.
                meshes.emplace_back(Current()->Vertices(), Current()->Triangles());
            }
        }
        return meshes;
    }
};

TEST_F(HoleMesh, OpeningIsCutWhereTheHoleIsAtItsSize) {
    const Vector3 p = hole->WorldPosition();
    EXPECT_FALSE(Covered(p.x, p.z));
    // 0.45 and 0.55 bracket the edge of an opening with radius 0.5; at scale 3 below, 1.4 and 1.6
    // bracket 1.5.
    EXPECT_FALSE(Covered(p.x + 0.45f, p.z));
    EXPECT_TRUE(Covered(p.x + 0.55f, p.z));
    EXPECT_TRUE(Covered(40.0f, -40.0f));
    hole->MoveAnchor()->SetPosition({0, 0, 10});
    Tick();
    EXPECT_FALSE(Covered(0.0f, 10.3f));
    EXPECT_TRUE(Covered(0.0f, 0.0f));
    EXPECT_FALSE(Covered(55.0f, 0.0f)) << "the ground ends at GroundScale / 2";

    rootAnchor->SetLocalScale(Vector3(3.0f));
    Tick();
    EXPECT_FALSE(Covered(1.4f, 10.0f));
    EXPECT_TRUE(Covered(1.6f, 10.0f));
}

TEST_F(HoleMesh, RebuiltOnlyOnTheTickAfterTheRootAnchorChanged) {
    const Mesh* still = Current();
    Tick(50);
    EXPECT_EQ(Current(), still) << "a resting hole keeps its mesh";

    hole->Move({1, 0}, {3, 3});
    Tick();
    EXPECT_EQ(Current(), still) << "the body moves in the step after the hole's tick";
    Tick();
    EXPECT_NE(Current(), still);
    const Vector3 p = hole->WorldPosition();
    hole->Stop();
    Tick();
    // The body's last step came after the hole's last tick, so one more rebuild is due after Stop;
    // from here on the mesh must stay.
    const Mesh* stopped = Current();
    EXPECT_FALSE(Covered(p.x + 0.06f, p.z));
    Tick(20);
    EXPECT_EQ(Current(), stopped);

    rootAnchor->SetLocalScale(Vector3(1.0f));
    Tick();
    EXPECT_EQ(Current(), stopped) << "a scale set to its own value changes nothing";
    rootAnchor->SetLocalScale(Vector3(1.2f));
    Tick();
    EXPECT_NE(Current(), stopped);
}

TEST_F(HoleMesh, PreviousMeshIsFreedAndLiveMeshesStayFlatOverTenThousandTicks) {
    // Weak pointers, so that the test itself keeps no mesh alive.
    std::weak_ptr<const Mesh> first = generated->SharedMesh();
    rootAnchor->SetLocalScale(Vector3(1.1f));
    Tick();
    EXPECT_TRUE(first.expired());

    std::vector<std::weak_ptr<const Mesh>> seen;
    int rebuilds = 0;
    size_t mostAlive = 0;
    for (int tick = 0; tick < 10000; ++tick) {
        // A slow circle that keeps the opening inside the ground.
        const float a = static_cast<float>(tick) * 0.01f;
        // 0.06 units a tick while turning 0.01 radians a tick gives a circle of radius 6, far from
        // the ground's edges.
        hole->Move({std::cos(a), std::sin(a)}, {3, 3});
        Tick();
        // An expired entry locks to null, which differs from the current mesh and so counts as a
        // rebuild too.
        if (seen.empty() || seen.back().lock() != generated->SharedMesh()) {
            seen.push_back(generated->SharedMesh());
            ++rebuilds;
        }
        if (tick % 500 == 0) {
            // Once the freed meshes are dropped, what remains is the number alive at this moment.
            std::erase_if(seen, [](const auto& w) { return w.expired(); });
            mostAlive = std::max(mostAlive, seen.size());
        }
    }
    std::erase_if(seen, [](const auto& w) { return w.expired(); });
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(mostAlive, 1u);
    // Leaves room for a few ticks without a rebuild, as at the start, before the body has moved.
    EXPECT_GE(rebuilds, 9990);
}

TEST_F(HoleMesh, GroundAtARepeatedPoseIsTheGroundBuiltAfresh) {
    TriangulationCache& cache = TriangulationCache::OfThisThread();
    const std::uint64_t hits = cache.Hits();
    const auto remembered = MeshesAlongShots();
    // Of the 36 poses, 4 repeat the one just before and rebuild nothing. The other 32 hold 10
    // distinct ones, 5 scales at each of 2 places, which leaves 22 repeats.
    EXPECT_GE(cache.Hits() - hits, 20u) << "later shots repeat the first one's poses";

    // The same run with nothing remembered: every mesh from a run of the tessellator.
    struct Restore {
        size_t capacity = TriangulationCache::OfThisThread().Capacity();
        // The cache is shared by the whole thread, so its capacity must come back even when an
        // ASSERT leaves the test early.
        ~Restore() { TriangulationCache::OfThisThread().SetCapacity(capacity); }
    } restore;
    cache.SetCapacity(0);
    rootAnchor->SetLocalScale(Vector3(0.5f));
    Tick();
    const std::uint64_t hitsBefore = cache.Hits();
    const std::uint64_t misses = cache.Misses();
    const auto afresh = MeshesAlongShots();
    EXPECT_EQ(cache.Hits(), hitsBefore);
    // With nothing remembered, all 32 rebuilds of the run have to miss.
    EXPECT_GE(cache.Misses() - misses, 30u);
    ASSERT_EQ(remembered.size(), afresh.size());
    for (size_t i = 0; i < afresh.size(); ++i) {
        // Exact equality of vertices and indices, with no tolerance.
        EXPECT_TRUE(remembered[i] == afresh[i]) << "pose " << i;
    }
}

constexpr const char* kMesh = "[PolygonCollider2D.CreateMesh]";
constexpr const char* kHull = "[HoleController.UpdateHole2D]";

struct DegenerateCase {
    const char* name;
    // Empty keeps the rig's circle.
    std::vector<Vector2> outline;
    bool removeOutline;
    // Differs from the rig's scale of 1 in each case: a new outline alone does not move the root
    // anchor, and this change is what brings the rebuild.
    float rootScale;
    Vector3 rootPosition;
    // World (x, z) points that must stay open.
    std::vector<Vector2> open;
    const char* warning;
};

class HoleDegenerate : public HoleMesh, public ::testing::WithParamInterface<DegenerateCase> {};

TEST_P(HoleDegenerate, WarnsAndNeverFillsTheOpening) {
    const DegenerateCase& c = GetParam();
    LogCapture log;
    if (!c.outline.empty()) {
        hole2D->SetPath(0, c.outline);
    }
    if (c.removeOutline) {
        hole2D->SetPathCount(0);
    }
    rootAnchor->SetLocalScale(Vector3(c.rootScale));
    hole->MoveAnchor()->SetPosition(c.rootPosition);
    Tick(3);
    EXPECT_GE(log.CountAt(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(c.warning));
    for (const Vector2& p : c.open) {
        EXPECT_FALSE(Covered(p.x, p.y)) << p.x << ", " << p.y;
    }
    // The rest of the ground still carries.
    EXPECT_TRUE(Covered(-30.0f, 30.0f));
    // The warning is given once while the problem lasts.
    const int warnings = log.CountAt(LogLevel::Warning);
    // Moving makes the hole rebuild from the same bad input, so a warning given per rebuild would
    // show up in the count.
    hole->Move({0, 1}, {0.5f, 0.5f});
    Tick(5);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), warnings);
}

// In CrossingItself the point (5.0, 5.6) lies between the two lobes, so it is open only if the cut
// takes in the outline's hull. In PastTheGroundEdge the radius is 0.5 * 4 = 2, so the opening
// reaches x = 51.5 on ground that ends at 50.
INSTANTIATE_TEST_SUITE_P(
    Outlines, HoleDegenerate,
    ::testing::Values(
        DegenerateCase{"TwoPoints", {{0, 0}, {1, 0}}, false, 1.5f, {0, 0, 0}, {}, kMesh},
        DegenerateCase{"NoOutline", {}, true, 1.5f, {0, 0, 0}, {}, kMesh},
        DegenerateCase{"ZeroSize", {}, false, 0.0f, {0, 0, 0}, {}, kMesh},
        // Two lobes meeting at the centre, with and without area; both lobes stay open.
        DegenerateCase{"CrossingItself",
                       {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}},
                       false,
                       2.0f,
                       {5, 0, 5},
                       {{5.6f, 5.0f}, {4.4f, 5.0f}, {5.0f, 5.6f}},
                       kHull},
        DegenerateCase{"LopsidedCrossing",
                       {{-1, -1}, {2, 1}, {2, -1}, {-1, 1}},
                       false,
                       2.0f,
                       {5, 0, 5},
                       {{6.2f, 5.0f}, {4.4f, 5.0f}},
                       kHull},
        DegenerateCase{
            "PastTheGroundEdge", {}, false, 4.0f, {49.5f, 0, 0}, {{49.0f, 0.0f}}, kMesh}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace hole_test
