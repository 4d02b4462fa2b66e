// The physics step of the platform against raw Bullet stepping the same bodies, and the cost of
// re-meshing the ground around a moving opening, as a fraction of that step.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/Ratios.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics2d/Collider2D.h"

using namespace platform;

namespace {

constexpr int kBoxes = 500;
constexpr int kSettleTicks = 600;
constexpr float kStep = 0.02f;

Vector3 BoxPosition(int i) {
    return {static_cast<float>(i % 25) * 1.5f - 18.0f, 0.5f,
            static_cast<float>(i / 25) * 1.5f - 15.0f};
}
// The hole glides in a circle over the boxes.
Vector3 HolePosition(int tick) {
    const float a = static_cast<float>(tick) * 0.01f;
    return {std::cos(a) * 10.0f, 0.0f, std::sin(a) * 10.0f};
}

std::vector<Vector2> Circle(const Vector2& centre, float radius, int points) {
    std::vector<Vector2> path;
    for (int i = 0; i < points; ++i) {
        // Clockwise, as an opening.
        const float a = -6.2831853f * static_cast<float>(i) / static_cast<float>(points);
        path.push_back(centre + radius * Vector2(std::cos(a), std::sin(a)));
    }
    return path;
}

// The platform's scene: flat ground, resting boxes, a kinematic hole carrying a trigger, and the
// ground with the opening as a mesh collider.
struct PlatformScene {
    PlatformScene() {
        Time::Reset();
        GameObject* ground = scene.CreateObject("Ground");
        ground->SetLayer(Layers::NameToLayer("Ground"));
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
        for (int i = 0; i < kBoxes; ++i) {
            GameObject* box = scene.CreateObject("Box");
            box->SetLayer(Layers::NameToLayer("Obstacles"));
            box->GetTransform().SetPosition(BoxPosition(i));
            box->AddComponent<Rigidbody>();
            boxes.push_back(box->AddComponent<BoxCollider>());
        }
        GameObject* hole = scene.CreateObject("Hole");
        holeBody = hole->AddComponent<Rigidbody>();
        holeBody->SetIsKinematic(true);
        hole->GetTransform().SetPosition(HolePosition(0));
        GameObject* trigger = scene.CreateObject("Opening", &hole->GetTransform());
        auto* volume = trigger->AddComponent<BoxCollider>();
        volume->SetSize({2, 1, 2});
        volume->SetIsTrigger(true);

        GameObject* polygons = scene.CreateObject("Ground2D");
        groundPolygon = polygons->AddComponent<PolygonCollider2D>();
        groundPolygon->SetPathCount(2);
        groundPolygon->SetPath(0, {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}});
        groundPolygon->SetPath(1, Circle({10, 0}, 1.0f, 16));
        GameObject* generated = scene.CreateObject("GeneratedGround");
        generated->SetLayer(Layers::NameToLayer("Ground"));
        generated->GetTransform().SetRotation(Quat::Euler(90, 0, 0));
        meshCollider = generated->AddComponent<MeshCollider>();
        meshCollider->SetSharedMesh(groundPolygon->CreateMesh(true, true));
        // As in the game: blocks away from the opening stand on the flat ground only.
        for (Collider* box : boxes) {
            Physics::IgnoreCollision(*box, *meshCollider, true);
        }
        for (int t = 0; t < kSettleTicks; ++t) {
            Tick();
        }
    }
    void Tick() {
        holeBody->MovePosition(HolePosition(++tick));
        scene.RunFrame(kStep * 1.0001f);
    }
    void Remesh() {
        const Vector3 p = HolePosition(tick++);
        groundPolygon->SetPath(1, Circle({p.x, p.z}, 1.0f, 16));
        meshCollider->SetSharedMesh(groundPolygon->CreateMesh(true, true));
        PhysicsWorld::Of(scene).Flush();
    }

    Scene scene;
    std::vector<Collider*> boxes;
    Rigidbody* holeBody = nullptr;
    PolygonCollider2D* groundPolygon = nullptr;
    MeshCollider* meshCollider = nullptr;
    int tick = 0;
};

// The same bodies in a Bullet world of their own, stepped the way the platform steps.
struct RawWorld {
    RawWorld()
        : dispatcher(&configuration),
          world(&dispatcher, &broadphase, &solver, &configuration),
          groundShape(btVector3(50, 0.5f, 50)),
          boxShape(btVector3(0.5f, 0.5f, 0.5f)),
          triggerShape(btVector3(1, 0.5f, 1)) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getPairCache()->setInternalGhostPairCallback(&ghostCallback);
        world.setForceUpdateAllAabbs(false);
        btRigidBody::btRigidBodyConstructionInfo groundInfo(0, nullptr, &groundShape);
        groundInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
        bodies.push_back(std::make_unique<btRigidBody>(groundInfo));
        world.addRigidBody(bodies.back().get());
        btVector3 inertia;
        boxShape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < kBoxes; ++i) {
            const Vector3 p = BoxPosition(i);
            motions.push_back(std::make_unique<btDefaultMotionState>(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, motions.back().get(), &boxShape,
                                                          inertia);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
        // The ground with the opening, which the resting boxes do not touch.
        const std::vector<Vector2> outline = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
        for (const Vector2& p : outline) {
            meshVertices.insert(meshVertices.end(), {p.x, 0.0f, p.y});
        }
        meshIndices = {0, 1, 2, 0, 2, 3};
        meshInterface = std::make_unique<btTriangleIndexVertexArray>(
            2, meshIndices.data(), 3 * static_cast<int>(sizeof(int)), 4, meshVertices.data(),
            3 * static_cast<int>(sizeof(float)));
        meshShape = std::make_unique<btBvhTriangleMeshShape>(meshInterface.get(), true);
        btRigidBody::btRigidBodyConstructionInfo meshInfo(0, nullptr, meshShape.get());
        bodies.push_back(std::make_unique<btRigidBody>(meshInfo));
        world.addRigidBody(bodies.back().get(), btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::SensorTrigger);
        ghost.setCollisionShape(&triggerShape);
        ghost.setCollisionFlags(ghost.getCollisionFlags() |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
        ghost.setActivationState(DISABLE_DEACTIVATION);
        world.addCollisionObject(&ghost, btBroadphaseProxy::SensorTrigger,
                                 btBroadphaseProxy::AllFilter);
        for (int t = 0; t < kSettleTicks; ++t) {
            Tick();
        }
    }
    ~RawWorld() {
        world.removeCollisionObject(&ghost);
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
    }
    void Tick() {
        const Vector3 p = HolePosition(++tick);
        ghost.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        world.stepSimulation(kStep, 1, kStep);
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btGhostPairCallback ghostCallback;
    btBoxShape groundShape;
    btBoxShape boxShape;
    btBoxShape triggerShape;
    btPairCachingGhostObject ghost;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    int tick = 0;
};

int Awake(btDiscreteDynamicsWorld& world) {
    int awake = 0;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = world.getCollisionObjectArray()[i];
        awake +=
            (!o->isStaticOrKinematicObject() && o->isActive() && btRigidBody::upcast(o) != nullptr)
                ? 1
                : 0;
    }
    return awake;
}

// The physics system's fixed step alone (transform sync, Bullet step, trigger and contact
// dispatch), without the rest of the scene's frame.
void BM_PlatformPhysicsStep(benchmark::State& state) {
    PlatformScene s;
    PhysicsWorld& world = PhysicsWorld::Of(s.scene);
    for (auto _ : state) {
        s.holeBody->MovePosition(HolePosition(++s.tick));
        Time::BeginFixedStep();
        world.FixedStep();
        Time::EndFixedStep();
    }
    state.counters["awake_bodies"] = Awake(PhysicsWorld::Of(s.scene).Bullet());
}

void BM_RawBulletStep(benchmark::State& state) {
    RawWorld raw;
    for (auto _ : state) {
        raw.Tick();
    }
    state.counters["awake_bodies"] = Awake(raw.world);
}

// The ground polygon gets the moved opening, is triangulated, and replaces the collider's mesh.
void BM_RemeshGroundAroundOpening(benchmark::State& state) {
    PlatformScene s;
    const int rebuilds = s.meshCollider->RebuildCount();
    const int refits = s.meshCollider->RefitCount();
    for (auto _ : state) {
        s.Remesh();
    }
    state.counters["rebuilds"] = s.meshCollider->RebuildCount() - rebuilds;
    state.counters["refits"] = s.meshCollider->RefitCount() - refits;
}

// Only the mesh collider's part: a ready mesh whose vertices moved.
void BM_MeshColliderReplaceMesh(benchmark::State& state) {
    PlatformScene s;
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (int i = 0; i < 64; ++i) {
        const Vector3 p = HolePosition(i);
        s.groundPolygon->SetPath(1, Circle({p.x + 0.001f * static_cast<float>(i), p.z}, 1.0f, 16));
        meshes.push_back(s.groundPolygon->CreateMesh(true, true));
    }
    size_t next = 0;
    for (auto _ : state) {
        s.meshCollider->SetSharedMesh(meshes[next++ % meshes.size()]);
        PhysicsWorld::Of(s.scene).Flush();
    }
}

// Medians of a few runs, since the ratios compare runs made one after another.
BENCHMARK(BM_PlatformPhysicsStep)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_RawBulletStep)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_RemeshGroundAroundOpening)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_MeshColliderReplaceMesh)->MinTime(0.5)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"platform step / raw Bullet step (500 resting boxes)",
                                  "BM_PlatformPhysicsStep", "BM_RawBulletStep", 1.3},
                                 {"re-meshing the ground / platform step",
                                  "BM_RemeshGroundAroundOpening", "BM_PlatformPhysicsStep", 0.15},
                                 {"mesh collider replacing its mesh / platform step",
                                  "BM_MeshColliderReplaceMesh", "BM_PlatformPhysicsStep", 0.0}});
}
