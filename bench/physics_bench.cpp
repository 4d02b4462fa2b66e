// The physics step of the platform against raw Bullet stepping the same bodies, with the boxes at
// rest (all asleep) and with them awake (dropped in layers while a paddle sweeps through them),
// and the cost of re-meshing the ground around a moving opening, as a fraction of that step. The
// platform's runs also count Bullet's own stepSimulation inside their steps (bullet_ns).
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/Ratios.h"
#include "bench/support/AwakeBodies.h"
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

using Clock = std::chrono::steady_clock;

constexpr int kBoxes = 500;
constexpr int kSettleTicks = 600;
// The awake case is measured from the drop: the boxes land within the first 70 ticks, then pile
// up and are shoved about by the paddle.
constexpr int kAwakeTicks = 250;
constexpr float kStep = 0.02f;

// Resting: a flat grid of boxes on the ground, settled and asleep before measuring. Awake: the
// same number of boxes held in five layers of 10 x 10 over a smaller square, each layer shifted
// so that boxes land on edges and tumble, and a kinematic paddle sweeping to and fro through them.
enum class Arrangement { Resting, Awake };

Vector3 BoxPosition(Arrangement arrangement, int i) {
    if (arrangement == Arrangement::Resting) {
        return {static_cast<float>(i % 25) * 1.5f - 18.0f, 0.5f,
                static_cast<float>(i / 25) * 1.5f - 15.0f};
    }
    const int layer = i / 100;
    const float shift = (layer % 2) * 0.6f;
    return {static_cast<float>(i % 10) * 1.2f - 5.4f + shift,
            3.0f + 1.5f * static_cast<float>(layer),
            static_cast<float>((i / 10) % 10) * 1.2f - 5.4f + shift};
}
// The hole glides in a circle over the boxes.
Vector3 HolePosition(int tick) {
    const float a = static_cast<float>(tick) * 0.01f;
    return {std::cos(a) * 10.0f, 0.0f, std::sin(a) * 10.0f};
}
// A long low box that sweeps across the landing square and back, about 3 s a round.
const Vector3 kPaddleSize{1.0f, 1.0f, 12.0f};
Vector3 PaddlePosition(int tick) {
    return {7.0f * std::sin(static_cast<float>(tick) * 0.025f), 0.5f, 0.0f};
}
// The platform's angular damping for its default angular drag (platform/physics/Rigidbody.cpp),
// so the raw bodies spin down as the platform's do.
float PlatformAngularDamping() {
    constexpr float kAngularDrag = 0.05f;
    return 1.0f - std::pow(1.0f / (1.0f + kAngularDrag * kStep), 1.0f / kStep);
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

// The platform's scene: flat ground, the boxes (and for the awake case the paddle), a kinematic
// hole carrying a trigger, and the ground with the opening as a mesh collider.
struct PlatformScene {
    explicit PlatformScene(Arrangement arrangement) {
        Time::Reset();
        GameObject* ground = scene.CreateObject("Ground");
        ground->SetLayer(Layers::NameToLayer("Ground"));
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
        for (int i = 0; i < kBoxes; ++i) {
            GameObject* box = scene.CreateObject("Box");
            box->SetLayer(Layers::NameToLayer("Obstacles"));
            box->GetTransform().SetPosition(BoxPosition(arrangement, i));
            box->AddComponent<Rigidbody>();
            boxes.push_back(box->AddComponent<BoxCollider>());
        }
        if (arrangement == Arrangement::Awake) {
            GameObject* paddle = scene.CreateObject("Paddle");
            paddleBody = paddle->AddComponent<Rigidbody>();
            paddleBody->SetIsKinematic(true);
            paddle->GetTransform().SetPosition(PaddlePosition(0));
            paddle->AddComponent<BoxCollider>()->SetSize(kPaddleSize);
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
        PhysicsWorld::Of(scene).Flush();
        for (int t = 0; arrangement == Arrangement::Resting && t < kSettleTicks; ++t) {
            Tick();
        }
    }
    void Tick() {
        MoveKinematics();
        scene.RunFrame(kStep * 1.0001f);
    }
    // The physics system's fixed step alone (transform sync, Bullet step, trigger and contact
    // dispatch), without the rest of the scene's frame.
    void Step() {
        MoveKinematics();
        Time::BeginFixedStep();
        PhysicsWorld::Of(scene).FixedStep();
        Time::EndFixedStep();
    }
    void MoveKinematics() {
        holeBody->MovePosition(HolePosition(++tick));
        if (paddleBody != nullptr) {
            paddleBody->MovePosition(PaddlePosition(tick));
        }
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
    Rigidbody* paddleBody = nullptr;
    PolygonCollider2D* groundPolygon = nullptr;
    MeshCollider* meshCollider = nullptr;
    int tick = 0;
};

// The same bodies in a Bullet world of their own, stepped the way the platform steps.
struct RawWorld {
    explicit RawWorld(Arrangement arrangement)
        : dispatcher(&configuration),
          world(&dispatcher, &broadphase, &solver, &configuration),
          groundShape(btVector3(50, 0.5f, 50)),
          boxShape(btVector3(0.5f, 0.5f, 0.5f)),
          triggerShape(btVector3(1, 0.5f, 1)),
          paddleShape(btVector3(kPaddleSize.x / 2, kPaddleSize.y / 2, kPaddleSize.z / 2)) {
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
            const Vector3 p = BoxPosition(arrangement, i);
            motions.push_back(std::make_unique<btDefaultMotionState>(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, motions.back().get(), &boxShape,
                                                          inertia);
            info.m_angularDamping = PlatformAngularDamping();
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
        if (arrangement == Arrangement::Awake) {
            const Vector3 p = PaddlePosition(0);
            motions.push_back(std::make_unique<btDefaultMotionState>(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
            paddleMotion = motions.back().get();
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, paddleMotion, &paddleShape);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody* paddle = bodies.back().get();
            paddle->setCollisionFlags(paddle->getCollisionFlags() |
                                      btCollisionObject::CF_KINEMATIC_OBJECT);
            paddle->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(paddle, btBroadphaseProxy::KinematicFilter,
                               btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter |
                                                               btBroadphaseProxy::KinematicFilter));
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
        for (int t = 0; arrangement == Arrangement::Resting && t < kSettleTicks; ++t) {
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
        if (paddleMotion != nullptr) {
            const Vector3 q = PaddlePosition(tick);
            paddleMotion->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(q.x, q.y, q.z)));
        }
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
    btBoxShape paddleShape;
    btMotionState* paddleMotion = nullptr;
    btPairCachingGhostObject ghost;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    int tick = 0;
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Each step timed by itself, so counting the awake bodies after it stays out of the time.
void PlatformSteps(benchmark::State& state, Arrangement arrangement) {
    PlatformScene s(arrangement);
    PhysicsWorld& world = PhysicsWorld::Of(s.scene);
    double bulletSeconds = 0.0;
    double awake = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        s.Step();
        state.SetIterationTime(Seconds(Clock::now() - start));
        bulletSeconds += world.LastStepTimings().bulletSeconds;
        awake += bench::AwakeBodies(world.Bullet());
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["bullet_ns"] = bulletSeconds * 1e9 / steps;
    state.counters["awake_bodies"] = awake / steps;
}

void RawSteps(benchmark::State& state, Arrangement arrangement) {
    RawWorld raw(arrangement);
    double awake = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        raw.Tick();
        state.SetIterationTime(Seconds(Clock::now() - start));
        awake += bench::AwakeBodies(raw.world);
    }
    state.counters["awake_bodies"] = awake / static_cast<double>(state.iterations());
}

void BM_PlatformPhysicsStep(benchmark::State& state) {
    PlatformSteps(state, Arrangement::Resting);
}
void BM_RawBulletStep(benchmark::State& state) {
    RawSteps(state, Arrangement::Resting);
}
void BM_PlatformPhysicsStepAwake(benchmark::State& state) {
    PlatformSteps(state, Arrangement::Awake);
}
void BM_RawBulletStepAwake(benchmark::State& state) {
    RawSteps(state, Arrangement::Awake);
}

// The ground polygon gets the moved opening, is triangulated, and replaces the collider's mesh.
void BM_RemeshGroundAroundOpening(benchmark::State& state) {
    PlatformScene s(Arrangement::Resting);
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
    PlatformScene s(Arrangement::Resting);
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

// Medians of a few runs, since the ratios compare runs made one after another. The awake runs
// replay the same ticks from the drop in each repetition.
BENCHMARK(BM_PlatformPhysicsStep)->MinTime(0.5)->Repetitions(5)->UseManualTime();
BENCHMARK(BM_RawBulletStep)->MinTime(0.5)->Repetitions(5)->UseManualTime();
BENCHMARK(BM_PlatformPhysicsStepAwake)->Iterations(kAwakeTicks)->Repetitions(5)->UseManualTime();
BENCHMARK(BM_RawBulletStepAwake)->Iterations(kAwakeTicks)->Repetitions(5)->UseManualTime();
BENCHMARK(BM_RemeshGroundAroundOpening)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_MeshColliderReplaceMesh)->MinTime(0.5)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {{"platform step / raw Bullet step (500 resting boxes)", "BM_PlatformPhysicsStep",
          "BM_RawBulletStep", 1.3},
         {"platform step / Bullet's step inside it (500 resting boxes)", "BM_PlatformPhysicsStep",
          "BM_PlatformPhysicsStep:bullet_ns", 0.0},
         {"platform step / raw Bullet step (500 awake boxes)", "BM_PlatformPhysicsStepAwake",
          "BM_RawBulletStepAwake", 0.0},
         {"platform step / Bullet's step inside it (500 awake boxes)",
          "BM_PlatformPhysicsStepAwake", "BM_PlatformPhysicsStepAwake:bullet_ns", 0.0},
         {"re-meshing the ground / platform step", "BM_RemeshGroundAroundOpening",
          "BM_PlatformPhysicsStep", 0.15},
         {"mesh collider replacing its mesh / platform step", "BM_MeshColliderReplaceMesh",
          "BM_PlatformPhysicsStep", 0.0}});
}
