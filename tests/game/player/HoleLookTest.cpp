// The hole's look: sides that grow with its size, a wall and floor below the ground, a shadow
// round it, and the cut ground shown facing up in place of the flat surface.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/player/HoleLook.h"
#include "platform/render/Renderer.h"
#include "tests/game/player/HoleFixture.h"

namespace hole_test {
namespace {

TEST(RimSegments, GrowWithTheRadiusSoNoSideIsLongerThanAsked) {
    struct Case {
        float radius;
        float maxEdge;
        int expected;
    };
    const Case cases[] = {
        {0.5f, 0.1f, 32},    // small: the minimum
        {1.0f, 0.1f, 64},    // 2 pi / 0.1 = 62.8, up to a multiple of 8
        {2.0f, 0.1f, 128},   // 125.7
        {3.5f, 0.1f, 224},   // 219.9
        {10.0f, 0.1f, 256},  // capped
        {0.0f, 0.1f, 32},    // no size
        {-1.0f, 0.1f, 32},   // nonsense reads as no size
        {2.0f, 0.0f, 32},    // no edge length: the minimum rather than a division by zero
        {NAN, 0.1f, 32},
    };
    for (const Case& c : cases) {
        const int segments = Hole::RimSegments(c.radius, c.maxEdge, 32, 256);
        EXPECT_EQ(segments, c.expected) << c.radius << " / " << c.maxEdge;
        EXPECT_EQ(segments % 8, 0);
        if (c.radius > 0.0f && c.maxEdge > 0.0f && segments < 256) {
            EXPECT_LE(2.0f * c.radius * std::sin(std::numbers::pi_v<float> / segments), c.maxEdge)
                << c.radius;
        }
    }
}

class HoleLookScene : public HoleScene {
  protected:
    Hole::HoleLook* Look() { return scene.Find("Hole")->GetComponent<Hole::HoleLook>(); }
    const Mesh& MeshOf(const std::string& path) {
        return *scene.Find("Hole/MoveAnchor/RootAnchor/Look/" + path)
                    ->GetComponent<MeshFilter>()
                    ->SharedMesh();
    }
};

TEST_F(HoleLookScene, TheRimGetsMoreSidesAsTheHoleGrows) {
    BuildHole();
    hole->Initialize(0.1f, &obstacles->GetTransform());
    Tick();
    Hole::HoleLook* look = Look();
    ASSERT_NE(look, nullptr);
    const int small = look->Segments();
    EXPECT_GE(small, 32);
    for (const char* part : {"Rim", "Wall", "Floor", "ContactShadow"}) {
        EXPECT_GT(MeshOf(part).VertexCount(), 0) << part;
    }
    rootAnchor->SetLocalScale(Vector3(7.0f));
    Tick();
    const int large = look->Segments();
    EXPECT_GT(large, small);
    // The longest edge: the rim's outer ring at radius 0.575 of the anchor's scale.
    const float side = 2.0f * 0.575f * 7.0f * std::sin(std::numbers::pi_v<float> / large);
    EXPECT_LE(side, 0.1f + 1e-4f);
    EXPECT_EQ(MeshOf("Rim").VertexCount(), large * 3);

    // The wall goes down from the lip and darkens on the way; the floor is below the ground.
    const Mesh& wall = MeshOf("Wall");
    float top = -1e9f, bottom = 1e9f;
    float topShade = 0.0f, bottomShade = 0.0f;
    for (int i = 0; i < wall.VertexCount(); ++i) {
        const float y = wall.Vertices()[static_cast<size_t>(i)].y;
        const Color& c = wall.Colors()[static_cast<size_t>(i)];
        if (y > top) {
            top = y;
            topShade = c.r + c.g + c.b;
        }
        if (y < bottom) {
            bottom = y;
            bottomShade = c.r + c.g + c.b;
        }
    }
    EXPECT_GT(top, 0.0f);
    EXPECT_LT(bottom, -1.0f);
    EXPECT_LT(bottomShade, topShade);
    for (const Vector3& v : MeshOf("Floor").Vertices()) {
        EXPECT_LT(v.y, -1.0f);
    }
    // The shadow fades out from the rim.
    const Mesh& shadow = MeshOf("ContactShadow");
    float innerAlpha = 0.0f, outerAlpha = 1.0f;
    for (int i = 0; i < shadow.VertexCount(); ++i) {
        const Vector3& v = shadow.Vertices()[static_cast<size_t>(i)];
        const float r = std::sqrt(v.x * v.x + v.z * v.z);
        const float a = shadow.Colors()[static_cast<size_t>(i)].a;
        if (r < 0.6f) {
            innerAlpha = std::max(innerAlpha, a);
        } else if (r > 0.8f) {
            outerAlpha = std::min(outerAlpha, a);
        }
    }
    EXPECT_GT(innerAlpha, 0.2f);
    EXPECT_EQ(outerAlpha, 0.0f);
}

TEST_F(HoleLookScene, TheCutGroundIsShownFacingUpInPlaceOfTheFlatSurface) {
    BuildHole();
    auto* flat = scene.Find("Hole/GroundVisible/Surface")->GetComponent<MeshRenderer>();
    EXPECT_TRUE(flat->Enabled()) << "until there is a cut, the flat surface shows";
    hole->Initialize(0.1f, &obstacles->GetTransform());
    Tick();
    ASSERT_TRUE(generated->SharedMesh());
    const auto& shown =
        scene.Find("Hole/GeneratedGround")->GetComponent<MeshFilter>()->SharedMesh();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(flat->Enabled());
    EXPECT_EQ(shown->Vertices(), generated->SharedMesh()->Vertices());
    const Transform& t = scene.Find("Hole/GeneratedGround")->GetTransform();
    const auto tris = shown->Triangles();
    ASSERT_FALSE(tris.empty());
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const auto world = [&](std::uint32_t k) { return t.TransformPoint(shown->Vertices()[k]); };
        const Vector3 a = world(tris[i]), b = world(tris[i + 1]), c = world(tris[i + 2]);
        // Front faces: the cross product of the edges points along the face's normal.
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3;
    }
    for (const Vector3& n : shown->Normals()) {
        EXPECT_NEAR(t.TransformDirection(n).y, 1.0f, 1e-4f);
    }
    // A move cuts again, and the copy follows.
    const std::uint64_t before = shown->Id();
    Glide({1.0f, 0.0f}, 0.6f);
    Tick();
    EXPECT_NE(scene.Find("Hole/GeneratedGround")->GetComponent<MeshFilter>()->SharedMesh()->Id(),
              before);
}

// A level in the sea trims its flat surface to the island: the cut ground shows over that
// rectangle only, cut along its sides, though the physics ground runs on beyond it.
TEST_F(HoleLookScene, TheCutGroundShowsOnlyOverATrimmedSurface) {
    BuildHole();
    auto* flat = scene.Find("Hole/GroundVisible/Surface")->GetComponent<MeshRenderer>();
    Transform& surface = flat->GetTransform();
    const platform::Bounds wide = flat->WorldBounds();
    // 3 x 2 units round the hole, one side passing through the opening's edge.
    const Vector3 size(3.0f, 0.0f, 2.0f);
    const Vector3 scale = surface.LocalScale();
    surface.SetLocalScale(
        Vector3(scale.x * size.x / wide.size.x, scale.y, scale.z * size.z / wide.size.z));
    surface.SetPosition(Vector3(1.0f, surface.Position().y, 0.5f));
    const platform::Bounds island = flat->WorldBounds();
    ASSERT_NEAR(island.size.x, 3.0f, 1e-3f);
    hole->Initialize(0.1f, &obstacles->GetTransform());
    Tick();
    const auto& shown =
        scene.Find("Hole/GeneratedGround")->GetComponent<MeshFilter>()->SharedMesh();
    ASSERT_TRUE(shown);
    const Transform& t = scene.Find("Hole/GeneratedGround")->GetTransform();
    const auto tris = shown->Triangles();
    ASSERT_FALSE(tris.empty());
    float area = 0.0f;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const auto world = [&](std::uint32_t k) { return t.TransformPoint(shown->Vertices()[k]); };
        const Vector3 a = world(tris[i]), b = world(tris[i + 1]), c = world(tris[i + 2]);
        for (const Vector3& p : {a, b, c}) {
            EXPECT_GE(p.x, island.Min().x - 1e-3f);
            EXPECT_LE(p.x, island.Max().x + 1e-3f);
            EXPECT_GE(p.z, island.Min().z - 1e-3f);
            EXPECT_LE(p.z, island.Max().z + 1e-3f);
        }
        const float up = glm::cross(b - a, c - a).y;
        EXPECT_GE(up, 0.0f) << "triangle " << i / 3;
        area += 0.5f * up;
    }
    // Cut along the sides, not thinned to the triangles wholly inside: the rectangle is
    // covered but for the opening, and every side carries the cut's vertices.
    EXPECT_LE(area, size.x * size.z + 1e-3f);
    EXPECT_GT(area, 0.8f * size.x * size.z);
    int onSide[4] = {0, 0, 0, 0};
    for (const Vector3& v : shown->Vertices()) {
        const Vector3 p = t.TransformPoint(v);
        onSide[0] += std::abs(p.x - island.Min().x) < 1e-3f;
        onSide[1] += std::abs(p.x - island.Max().x) < 1e-3f;
        onSide[2] += std::abs(p.z - island.Min().z) < 1e-3f;
        onSide[3] += std::abs(p.z - island.Max().z) < 1e-3f;
    }
    for (int side : onSide) {
        EXPECT_GE(side, 2);
    }
}

TEST_F(HoleLookScene, AHeadlessSceneBuildsNoLooks) {
    BuildHole();
    scene.SetRenderStageEnabled(false);
    hole->Initialize(0.1f, &obstacles->GetTransform());
    Tick(3);
    EXPECT_EQ(Look()->Segments(), 0);
    EXPECT_FALSE(scene.Find("Hole/GeneratedGround")->GetComponent<MeshFilter>()->SharedMesh());
}

}  // namespace
}  // namespace hole_test
