/*
 * Checks how a 2D polygon collider turns its paths into a triangle mesh, and how 2D and 3D bodies
 * meet the result. The first path is the outline and later ones are openings cut from it,
 * whichever way they are wound. The mesh tests build a collider from plain point lists, call
 * CreateMesh and judge the triangles by total area, by points that must stay open and by the
 * warnings logged. The last two tests run the scene: one gives the generated mesh to the 3D
 * physics as ground, the other drops a 2D box on the polygon itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace {

using namespace platform;
using Path = std::vector<Vector2>;

// Half is half the side, so the area is 4 * half * half: Square(0, 0, 5) covers 100 and Square(0,
// 0, 1) covers 4. The corners run counterclockwise from the lower left; with ccw false the same
// four points come in reverse order.
Path Square(float cx, float cy, float half, bool ccw = true) {
    Path p = {{cx - half, cy - half},
              {cx + half, cy - half},
              {cx + half, cy + half},
              {cx - half, cy + half}};
    if (!ccw) {
        std::reverse(p.begin(), p.end());
    }
    return p;
}

// Sums the triangles' unsigned areas, so winding does not matter, but a region covered by two
// triangles counts twice. A mesh with overlapping triangles therefore comes out larger than its
// outline minus its openings.
float Area(const Mesh& mesh) {
    float area = 0.0f;
    const auto& v = mesh.Vertices();
    const auto t = mesh.Triangles();
    // Comparing i + 2 with the size, rather than i with size - 2, keeps the unsigned arithmetic
    // from wrapping when the mesh has no triangles.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector3 e1 = v[t[i + 1]] - v[t[i]];
        const Vector3 e2 = v[t[i + 2]] - v[t[i]];
        area += 0.5f * glm::length(glm::cross(e1, e2));
    }
    return area;
}

// True when p lies strictly inside a triangle that is counterclockwise in x and y. A point exactly
// on an edge gives a zero and counts as outside that triangle.
bool Covers(const Mesh& mesh, const Vector2& p) {
    const auto& v = mesh.Vertices();
    const auto t = mesh.Triangles();
    // Twice the signed area of a, b, q: positive when q is to the left of the line from a to b.
    // For a (0, 0), b (1, 0) and q (0, 1) it is 1.
    auto side = [](const Vector3& a, const Vector3& b, const Vector2& q) {
        return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    };
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const float s1 = side(v[t[i]], v[t[i + 1]], p);
        const float s2 = side(v[t[i + 1]], v[t[i + 2]], p);
        const float s3 = side(v[t[i + 2]], v[t[i]], p);
        if (s1 > 0 && s2 > 0 && s3 > 0) {
            return true;
        }
    }
    return false;
}

class PolygonScene : public ::testing::Test {
  protected:
    // Index 0 becomes the outline and the rest openings. The object's name, Ground, is part of the
    // warning text that a test below looks for.
    PolygonCollider2D* Polygon(const std::vector<Path>& paths) {
        auto* polygon = scene.CreateObject("Ground")->AddComponent<PolygonCollider2D>();
        polygon->SetPathCount(static_cast<int>(paths.size()));
        for (size_t i = 0; i < paths.size(); ++i) {
            polygon->SetPath(static_cast<int>(i), paths[i]);
        }
        return polygon;
    }
    // Each frame lasts a hair more than one fixed step, so that rounding does not leave it just
    // short of one. Over 150 frames the excess adds up to only 0.015 of a step.
    void Tick(int count) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }
    Scene scene;
};

TEST_F(PolygonScene, MeshIsTheOutlineMinusItsOpenings) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Path> paths;
        float area;
        bool warns;
        std::vector<Vector2> open;  // points that must stay uncovered
    };
    // The areas follow from the squares. An opening at x = 5 spans 4 to 6, so only a 1 x 2 half
    // lies in the outline: 100 - 2 = 98. Openings at 0 and 1 overlap and together span -1 to 2,
    // which takes 3 x 2 = 6 and not 8, leaving 94. An unusable opening is dropped with a warning
    // and the outline stays whole, while an unusable outline leaves an empty mesh even if a good
    // opening follows. Having no paths at all is not a problem worth a warning.
    const Case cases[] = {
        {"outline only", {Square(0, 0, 5)}, 100.0f, false, {}},
        {"clockwise outline", {Square(0, 0, 5, false)}, 100.0f, false, {}},
        {"opening inside", {Square(0, 0, 5), Square(0, 0, 1, false)}, 96.0f, false, {{0, 0}}},
        {"opening wound the wrong way", {Square(0, 0, 5), Square(0, 0, 1)}, 96.0f, false, {{0, 0}}},
        {"opening touching the edge",
         {Square(0, 0, 5), Square(4, 0, 1, false)},
         96.0f,
         true,
         {{4, 0}, {4.9f, 0}}},
        {"opening leaving the outline",
         {Square(0, 0, 5), Square(5, 0, 1, false)},
         98.0f,
         true,
         {{4.5f, 0}, {5.5f, 0}}},
        {"opening outside", {Square(0, 0, 5), Square(8, 0, 1, false)}, 100.0f, true, {{8, 0}}},
        {"two openings",
         {Square(0, 0, 5), Square(-2, 0, 1), Square(2, 0, 1)},
         92.0f,
         false,
         {{-2, 0}, {2, 0}}},
        {"overlapping openings",
         {Square(0, 0, 5), Square(0, 0, 1), Square(1, 0, 1)},
         94.0f,
         false,
         {{0, 0}, {1, 0}}},
        {"opening of two points", {Square(0, 0, 5), {{0, 0}, {1, 1}}}, 100.0f, true, {}},
        {"opening with no area", {Square(0, 0, 5), {{0, 0}, {1, 1}, {2, 2}}}, 100.0f, true, {}},
        {"opening with a bad number",
         {Square(0, 0, 5), {{0, 0}, {nan, 1}, {1, 0}}},
         100.0f,
         true,
         {}},
        {"outline of two points", {{{0, 0}, {1, 0}}, Square(0, 0, 1)}, 0.0f, true, {}},
        {"outline with no area", {{{0, 0}, {1, 0}, {2, 0}}}, 0.0f, true, {}},
        {"no paths", {}, 0.0f, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps one case's warnings out of the next one's count.
        LogCapture log;
        PolygonCollider2D* polygon = Polygon(c.paths);
        std::shared_ptr<Mesh> mesh = polygon->CreateMesh(true, true);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->Triangles().size() % 3, 0u);
        EXPECT_NEAR(Area(*mesh), c.area, 1e-3f);
        // Checked both ways: a case that should be quiet fails on a stray warning too.
        EXPECT_EQ(log.CountAt(LogLevel::Warning) > 0, c.warns);
        // The area alone would not notice an opening of the right size in the wrong place.
        for (const Vector2& p : c.open) {
            EXPECT_FALSE(Covers(*mesh, p)) << p.x << ", " << p.y;
        }
    }
}

// The edges cross at (4/3, 4/3), giving lobes of area 16/3 and 4/3 that wind in opposite
// directions. Since they differ, the signed area of the whole path is not zero, unlike that of an
// outline with no area. Only whole triangles and the warning are required here, not a particular
// area.
TEST_F(PolygonScene, SelfCrossingOutlineGivesAValidMeshAndAWarning) {
    LogCapture log;
    // A bow tie with lobes of different sizes.
    PolygonCollider2D* polygon = Polygon({{{0, 0}, {4, 4}, {4, 0}, {0, 2}}});
    std::shared_ptr<Mesh> mesh = polygon->CreateMesh(false, false);
    EXPECT_EQ(mesh->Triangles().size() % 3, 0u);
    EXPECT_TRUE(log.Contains("crosses itself"));
}

TEST_F(PolygonScene, WarnsOnceWhileTheSameProblemLasts) {
    LogCapture log;
    PolygonCollider2D* polygon = Polygon({Square(0, 0, 5), Square(5, 0, 1)});
    for (int i = 0; i < 10; ++i) {
        polygon->CreateMesh(true, true);
    }
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
    // A sound opening ends the problem, so when the bad one comes back it is reported anew and the
    // count goes from 1 to 2.
    polygon->SetPath(1, Square(0, 0, 1));
    polygon->CreateMesh(true, true);
    polygon->SetPath(1, Square(5, 0, 1));
    polygon->CreateMesh(true, true);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 2);
    EXPECT_TRUE(
        log.Contains("[PolygonCollider2D.CreateMesh] Ground: opening 1 touches or crosses"));
}

// Scale is applied whatever the flags say, then rotation, then position. Corner (1, 1) scales to
// (2, 3), a quarter turn takes it to (-3, 2), and moving by 5 along x gives (2, 2).
TEST_F(PolygonScene, MeshTakesTheColliderScaleAndOptionallyTheBodyPlacement) {
    PolygonCollider2D* polygon = Polygon({Square(0, 0, 1)});
    Transform& t = polygon->GetTransform();
    t.SetPosition({5, 0, 0});
    t.SetRotation(Quat::AngleAxis(90.0f, Vec3::Forward));
    t.SetLocalScale({2, 3, 1});
    struct Case {
        bool position;
        bool rotation;
        Vector2 corner;  // where the local corner (1, 1) ends up
    };
    const Case cases[] = {
        {false, false, {2, 3}},
        {true, false, {7, 3}},
        {false, true, {-3, 2}},
        {true, true, {2, 2}},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Mesh> mesh = polygon->CreateMesh(c.position, c.rotation);
        // The 2 x 2 square scaled by 2 and 3 is 4 x 6, and neither turning nor moving it changes
        // that.
        EXPECT_NEAR(Area(*mesh), 24.0f, 1e-3f);
        bool found = false;
        for (const Vector3& v : mesh->Vertices()) {
            found = found || glm::length(Vector2(v.x, v.y) - c.corner) < 1e-4f;
        }
        EXPECT_TRUE(found) << c.position << c.rotation;
    }
}

TEST_F(PolygonScene, GeneratedMeshOnTheGroundLetsABlockFallThroughTheOpening) {
    PolygonCollider2D* polygon = Polygon({Square(0, 0, 10), Square(0, 0, 1, false)});
    GameObject* ground = scene.CreateObject("GeneratedGround");
    // The 2D plane's y becomes the world's z.
    ground->GetTransform().SetRotation(Quat::Euler(90, 0, 0));
    ground->AddComponent<MeshCollider>()->SetSharedMesh(polygon->CreateMesh(true, true));
    auto block = [this](const char* name, const Vector3& at) {
        GameObject* o = scene.CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<Rigidbody>();
        o->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
        return o;
    };
    // The opening is 2 wide and the block 0.8, so at z = 0.2 it spans -0.2 to 0.6 and clears every
    // edge. The other block starts over solid mesh and comes to rest with its centre half its
    // size, 0.4, above the surface.
    GameObject* over = block("Over", {0, 0.5f, 0.2f});
    GameObject* beside = block("Beside", {3, 0.5f, -4});
    Tick(100);
    EXPECT_LT(over->GetTransform().Position().y, -3.0f);
    EXPECT_NEAR(beside->GetTransform().Position().y, 0.4f, 0.05f);
}

// Counts the 2D callbacks its object receives and keeps a copy of the latest collision, so that a
// test can look at it after the ticks that caused it.
struct Counter2D final : Component {
    void OnCollisionEnter2D(const Collision2D& c) override {
        ++enter;
        last = c;
    }
    void OnCollisionExit2D(const Collision2D&) override { ++exit; }
    void OnTriggerEnter2D(Collider2D&) override { ++triggerEnter; }
    void OnTriggerStay2D(Collider2D&) override { ++triggerStay; }
    void OnTriggerExit2D(Collider2D&) override { ++triggerExit; }
    int enter = 0, exit = 0, triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    Collision2D last;
};

// The ground's top is at y = 0 and the sensor spans y from 1.25 to 1.75. The box starts above the
// sensor and rests below it, with its centre at 0.5, so it crosses the sensor once: one enter and
// one exit. The sensor must not add to the box's collision count, which stays at 1 for the ground.
TEST_F(PolygonScene, BodiesLandOnPolygonsAndPassThroughTriggers) {
    PolygonCollider2D* ground = Polygon({{{-10, -1}, {10, -1}, {10, 0}, {-10, 0}}});
    GameObject* box = scene.CreateObject("Box");
    box->GetTransform().SetPosition({0, 3, 0});
    box->AddComponent<Rigidbody2D>();
    box->AddComponent<BoxCollider2D>();
    auto* counter = box->AddComponent<Counter2D>();
    GameObject* sensor = scene.CreateObject("Sensor");
    sensor->GetTransform().SetPosition({0, 1.5f, 0});
    auto* sensorCollider = sensor->AddComponent<BoxCollider2D>();
    sensorCollider->SetSize({4, 0.5f});
    sensorCollider->SetIsTrigger(true);
    auto* sensorCounter = sensor->AddComponent<Counter2D>();
    Tick(150);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(counter->enter, 1);
    EXPECT_EQ(counter->last.collider, ground);
    // Seen from the box, the normal points up, away from the ground it landed on.
    EXPECT_GT(counter->last.normal.y, 0.9f);
    EXPECT_EQ(sensorCounter->triggerEnter, 1);
    EXPECT_EQ(sensorCounter->triggerExit, 1);
    // Both sides of a trigger overlap are told, the box as well as the sensor.
    EXPECT_EQ(counter->triggerEnter, 1);
    EXPECT_GT(sensorCounter->triggerStay, 0);
    scene.Destroy(box);
    Tick(1);
    // The ground and the sensor remain, each with a static body of its own, although no moving
    // body is left.
    EXPECT_EQ(PhysicsWorld2D::Of(scene).BodyCount(), 2);
}

}  // namespace
