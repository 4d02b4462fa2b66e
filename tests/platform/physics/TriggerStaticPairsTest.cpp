// A trigger carried by a kinematic body (as the hole's opening is) over a static ground, box or
// mesh: the world keeps such a pair's overlap while neither side changes, so every way the
// overlap can change has to reach it.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <functional>

#include "tests/platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct GroundCase {
    const char* name;
    // Makes the ground, whose top is the plane y = 0 around the origin.
    std::function<Collider*(Scene&)> make;
    // A move of the ground that ends the overlap while the two still share bounds, so the
    // broadphase keeps the pair and only its narrowphase can tell.
    Vector3 moveAway;
    // Takes the ground from under the origin by changing its shape, then gives it back.
    std::function<void(Collider&)> cutAway;
    std::function<void(Collider&)> restore;
};

std::shared_ptr<Mesh> Ground(float opening, float cx, float cz, bool fewerTriangles = false) {
    struct Access : PhysicsScene {
        using PhysicsScene::GroundWithOpening;
    };
    auto mesh = Access::GroundWithOpening(10.0f, opening, cx, cz);
    if (fewerTriangles) {
        auto t = mesh->Triangles();
        t.resize(t.size() - 3);
        mesh->SetTriangles(std::move(t));
    }
    return mesh;
}

const GroundCase kGrounds[] = {
    {"box",
     [](Scene& scene) -> Collider* {
         GameObject* o = scene.CreateObject("FlatGround");
         o->GetTransform().SetPosition({0, -0.5f, 0});
         auto* box = o->AddComponent<BoxCollider>();
         box->SetSize({20, 1, 20});
         return box;
     },
     {0, -0.27f, 0},
     [](Collider& c) {
         static_cast<BoxCollider&>(c).SetCenter({0, -0.27f, 0});
     },
     [](Collider& c) {
         static_cast<BoxCollider&>(c).SetCenter({0, 0, 0});
     }},
    {"mesh refit",
     [](Scene& scene) -> Collider* {
         auto* mesh = scene.CreateObject("GeneratedGround")->AddComponent<MeshCollider>();
         mesh->SetSharedMesh(Ground(3.0f, 5.0f, 5.0f));
         return mesh;
     },
     {-5, 0, -5},
     // The same triangles with the opening moved under the trigger.
     [](Collider& c) { static_cast<MeshCollider&>(c).SetSharedMesh(Ground(3.0f, 0.0f, 0.0f)); },
     [](Collider& c) { static_cast<MeshCollider&>(c).SetSharedMesh(Ground(3.0f, 5.0f, 5.0f)); }},
    {"mesh rebuild",
     [](Scene& scene) -> Collider* {
         auto* mesh = scene.CreateObject("GeneratedGround")->AddComponent<MeshCollider>();
         mesh->SetSharedMesh(Ground(3.0f, 5.0f, 5.0f));
         return mesh;
     },
     {-5, 0, -5},
     // Other triangles: the shape is built again.
     [](Collider& c) {
         static_cast<MeshCollider&>(c).SetSharedMesh(Ground(3.0f, 0.0f, 0.0f, true));
     },
     [](Collider& c) { static_cast<MeshCollider&>(c).SetSharedMesh(Ground(3.0f, 5.0f, 5.0f)); }},
};

class TriggerOverStatic : public PhysicsScene {
  protected:
    // The hole: a kinematic body with a 2 x 1 x 2 trigger, first well above the ground.
    void MakeHole() {
        GameObject* hole = scene.CreateObject("Hole");
        hole->GetTransform().SetPosition(kAbove);
        holeBody = hole->AddComponent<Rigidbody>();
        holeBody->SetIsKinematic(true);
        GameObject* opening = scene.CreateObject("Opening", &hole->GetTransform());
        trigger = opening->AddComponent<BoxCollider>();
        trigger->SetSize({2, 1, 2});
        trigger->SetIsTrigger(true);
        counter = opening->AddComponent<ContactCounter>();
    }
    void MoveHole(const Vector3& to) { holeBody->MovePosition(to); }

    struct Counts {
        int enter, stay, exit;
    };
    Counts Now() const {
        return {counter->triggerEnter, counter->triggerStay, counter->triggerExit};
    }
    // Ticks and checks what the trigger heard in them, on top of `from`.
    void ExpectAfter(int ticks, const Counts& from, int enters, int stays, int exits,
                     const char* what) {
        Tick(ticks);
        EXPECT_EQ(counter->triggerEnter - from.enter, enters) << what;
        EXPECT_EQ(counter->triggerStay - from.stay, stays) << what;
        EXPECT_EQ(counter->triggerExit - from.exit, exits) << what;
    }

    // The life time of the contact points Bullet keeps for the trigger: it grows by one with
    // every narrowphase of their pair.
    int ContactLifeTime() {
        btDiscreteDynamicsWorld& bullet = PhysicsWorld::Of(scene).Bullet();
        btBroadphasePairArray& pairs = bullet.getPairCache()->getOverlappingPairArray();
        int total = 0;
        for (int p = 0; p < pairs.size(); ++p) {
            const btBroadphasePair& pair = pairs[p];
            const auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (pair.m_algorithm == nullptr ||
                (btGhostObject::upcast(o0) == nullptr && btGhostObject::upcast(o1) == nullptr)) {
                continue;
            }
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int m = 0; m < manifolds.size(); ++m) {
                for (int c = 0; c < manifolds[m]->getNumContacts(); ++c) {
                    total += manifolds[m]->getContactPoint(c).getLifeTime();
                }
            }
        }
        return total;
    }

    static constexpr Vector3 kAbove{0, 3, 0};
    // Half a unit high, a quarter of it below the ground's top.
    static constexpr Vector3 kInGround{0, 0.25f, 0};
    Rigidbody* holeBody = nullptr;
    BoxCollider* trigger = nullptr;
    ContactCounter* counter = nullptr;
};

TEST_F(TriggerOverStatic, EntersStaysAndExitsForEveryWayTheOverlapChanges) {
    for (const GroundCase& ground : kGrounds) {
        SCOPED_TRACE(ground.name);
        Collider* floor = ground.make(scene);
        MakeHole();
        ExpectAfter(5, Now(), 0, 0, 0, "above the ground");

        // The trigger moves in and rests there: one enter, then a stay in every tick.
        MoveHole(kInGround);
        ExpectAfter(1, Now(), 1, 0, 0, "moved in");
        ExpectAfter(30, Now(), 0, 30, 0, "resting inside");
        EXPECT_EQ(counter->lastOther, floor);

        // The static ground moves away under the resting trigger, and back.
        Transform& floorTransform = floor->GetTransform();
        const Vector3 home = floorTransform.Position();
        floorTransform.SetPosition(home + ground.moveAway);
        ExpectAfter(1, Now(), 0, 0, 1, "ground moved away");
        ExpectAfter(10, Now(), 0, 0, 0, "ground away");
        floorTransform.SetPosition(home);
        ExpectAfter(1, Now(), 1, 0, 0, "ground moved back");

        // The ground's shape changes under the resting trigger, and back.
        Tick(10);
        ground.cutAway(*floor);
        ExpectAfter(1, Now(), 0, 0, 1, "cut away");
        ExpectAfter(10, Now(), 0, 0, 0, "cut away, resting");
        ground.restore(*floor);
        ExpectAfter(1, Now(), 1, 0, 0, "restored");
        ExpectAfter(10, Now(), 0, 10, 0, "restored, resting");

        // Moving within the ground keeps it inside; moving out leaves.
        MoveHole(kInGround + Vector3(0.5f, 0, 0.5f));
        ExpectAfter(1, Now(), 0, 1, 0, "moved within");
        MoveHole(kAbove);
        ExpectAfter(1, Now(), 0, 0, 1, "moved out");
        ExpectAfter(10, Now(), 0, 0, 0, "above again");

        scene.DestroyImmediate(&floor->GetGameObject());
        scene.DestroyImmediate(&holeBody->GetGameObject());
        Tick();
    }
}

TEST_F(TriggerOverStatic, ARestingPairSkipsTheNarrowphaseUntilSomethingMoves) {
    kGrounds[1].make(scene);
    MakeHole();
    MoveHole(kInGround);
    Tick(3);
    const int resting = ContactLifeTime();
    ASSERT_GT(resting, 0);
    Tick(20);
    EXPECT_EQ(ContactLifeTime(), resting);
    // A move tests the pair again.
    MoveHole(kInGround + Vector3(0.1f, 0, 0));
    Tick(2);
    EXPECT_GT(ContactLifeTime(), resting);
    EXPECT_EQ(counter->triggerEnter, 1);
    EXPECT_EQ(counter->triggerExit, 0);
}

}  // namespace
}  // namespace physics_test
