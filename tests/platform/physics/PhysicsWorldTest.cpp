/*
 * Runs whole scenes through the physics world and checks what game code can observe: positions,
 * callback counts, sleep state, handles and the number of collision objects. A typical test builds
 * objects with Box, ticks until they settle, changes one thing and ticks again. Tick counts stand
 * for time at 50 steps a second, so 50 ticks let a free body fall about 5 units. Many expected
 * heights follow from the ground's top lying at y = 0, which puts a resting box at half its
 * height. Destruction through Destroy is followed by ticks before its effects are checked, while
 * DestroyImmediate is used where the next step must not see the object.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/physics/RegisterPhysics.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// The blocks stop colliding with the flat ground and collide with the one that has the opening.
void StandOnOpening(std::initializer_list<GameObject*> blocks, GameObject& flat,
                    MeshCollider& opening) {
    // Both changes for a block are made between two ticks, so no step sees it with neither ground
    // or with both.
    for (GameObject* o : blocks) {
        Collider& c = *o->GetComponent<Collider>();
        Physics::IgnoreCollision(c, *flat.GetComponent<Collider>(), true);
        Physics::IgnoreCollision(c, opening, false);
    }
}

TEST_F(PhysicsScene, BoxFallsAndRestsOnGroundWithOneCollisionEnter) {
    // The centre is at -0.5 and the height is 1, so the top face lies at y = 0.
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
    GameObject* box = Box("Box", {0, 2, 0}, {1, 1, 1}, true);
    auto* counter = box->AddComponent<ContactCounter>();
    auto* groundCounter = ground->AddComponent<ContactCounter>();
    // Three seconds: the fall of 1.5 units takes a little over half a second, and the rest shows
    // that a lying box does not enter or exit again.
    Tick(150);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(counter->collisionEnter, 1);
    EXPECT_EQ(counter->collisionExit, 0);
    EXPECT_EQ(groundCounter->collisionEnter, 1);
    // Each side is told about the other one's collider, not its own.
    EXPECT_EQ(counter->lastCollision.collider, ground->GetComponent<BoxCollider>());
    EXPECT_EQ(groundCounter->lastCollision.collider, box->GetComponent<BoxCollider>());
    // An assertion, because the next check reads the first contact.
    ASSERT_GT(counter->lastCollision.ContactCount(), 0);
    // The ground pushed the box up.
    EXPECT_GT(counter->lastCollision.contacts[0].normal.y, 0.9f);
    EXPECT_GT(counter->lastCollision.impulse.y, 0.0f);
}

TEST_F(PhysicsScene, ObstacleFallsThroughOpeningOnceFlatGroundIsIgnored) {
    GameObject* flat = Box("FlatGround", {0, -0.5f, 0}, {20, 1, 20}, false, "Ground");
    GameObject* meshObject = scene.CreateObject("GeneratedGround");
    meshObject->SetLayer(Layers::NameToLayer("Ground"));
    auto* mesh = meshObject->AddComponent<MeshCollider>();
    // The opening is 2 wide and centred on the origin. The block 0.8 wide at x = z = 0 fits
    // through it, while the one at (5, 5) stands over solid triangles.
    mesh->SetSharedMesh(GroundWithOpening(10.0f, 1.0f));
    GameObject* over = Box("OverOpening", {0, 0.5f, 0}, {0.8f, 0.8f, 0.8f}, true, "Obstacles");
    GameObject* beside = Box("Beside", {5, 0.5f, 5}, {0.8f, 0.8f, 0.8f}, true, "Obstacles");
    // Both grounds share the plane y = 0. Ignoring the mesh first makes the flat box the only
    // support, so the first contact is known to be with it.
    for (GameObject* o : {over, beside}) {
        Physics::IgnoreCollision(*o->GetComponent<Collider>(), *mesh, true);
    }
    auto* counter = over->AddComponent<ContactCounter>();
    Tick(50);
    EXPECT_NEAR(over->GetTransform().Position().y, 0.4f, 0.05f);
    EXPECT_EQ(counter->collisionEnter, 1);
    EXPECT_EQ(counter->lastCollision.collider, flat->GetComponent<Collider>());
    // The hole arrives: both blocks now stand on the ground with the opening.
    StandOnOpening({over, beside}, *flat, *mesh);
    Tick(100);
    EXPECT_LT(over->GetTransform().Position().y, -3.0f);
    EXPECT_NEAR(beside->GetTransform().Position().y, 0.4f, 0.05f);
    // Ignoring the ground it stood on ended that contact.
    EXPECT_EQ(counter->collisionExit, 1);
    // Over the opening there is nothing to touch, so the swap brings no second enter.
    EXPECT_EQ(counter->collisionEnter, 1);
}

TEST_F(PhysicsScene, SleepingBodyWakesWhenItsIgnorePairChanges) {
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
    GameObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, true);
    auto* body = box->GetComponent<Rigidbody>();
    int ticks = 0;
    // The cap ends the loop if the body never sleeps, and the assertion after it reports that.
    while (!body->IsSleeping() && ticks < 1000) {
        Tick();
        ++ticks;
    }
    ASSERT_TRUE(body->IsSleeping()) << "the box never fell asleep";
    Tick(500);  // ten more seconds of rest
    ASSERT_TRUE(body->IsSleeping());
    Physics::IgnoreCollision(*box->GetComponent<Collider>(), *ground->GetComponent<Collider>(),
                             true);
    // Checked before any tick: changing the pair has to wake the body by itself. A body left
    // asleep would go on hanging in the air.
    EXPECT_FALSE(body->IsSleeping());
    Tick(30);
    // In 30 ticks, 0.6 seconds, a free body falls about 1.8 units, from 0.5 to well below -0.5.
    EXPECT_LT(box->GetTransform().Position().y, -0.5f);
    EXPECT_TRUE(Physics::GetIgnoreCollision(*box->GetComponent<Collider>(),
                                            *ground->GetComponent<Collider>()));
}

TEST_F(PhysicsScene, LongRestingBlocksSwapGroundsWhenTheHoleArrives) {
    GameObject* flat = Box("FlatGround", {0, -0.5f, 0}, {20, 1, 20}, false, "Ground");
    auto* mesh = scene.CreateObject("GeneratedGround")->AddComponent<MeshCollider>();
    mesh->SetSharedMesh(GroundWithOpening(10.0f, 1.0f));
    GameObject* over = Box("OverOpening", {0, 0.5f, 0}, {0.8f, 0.8f, 0.8f}, true, "Obstacles");
    GameObject* beside = Box("Beside", {5, 0.5f, 5}, {0.8f, 0.8f, 0.8f}, true, "Obstacles");
    for (GameObject* o : {over, beside}) {
        Physics::IgnoreCollision(*o->GetComponent<Collider>(), *mesh, true);
    }
    Tick(1500);  // half a minute of rest
    ASSERT_TRUE(over->GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_TRUE(beside->GetComponent<Rigidbody>()->IsSleeping());
    // The same swap as in the test above, but on sleeping blocks, so it must both wake them and
    // bring back contacts with a mesh they have been overlapping.
    StandOnOpening({over, beside}, *flat, *mesh);
    Tick(100);
    EXPECT_LT(over->GetTransform().Position().y, -3.0f);
    // The pair with the mesh came back although the two had overlapped all along.
    EXPECT_NEAR(beside->GetTransform().Position().y, 0.4f, 0.05f);
    // And back: the flat ground carries it again.
    Physics::IgnoreCollision(*beside->GetComponent<Collider>(), *flat->GetComponent<Collider>(),
                             false);
    // The flat ground is restored before the mesh is dropped, and both tops are at y = 0, so the
    // block keeps its height through the change.
    Physics::IgnoreCollision(*beside->GetComponent<Collider>(), *mesh, true);
    Tick(50);
    EXPECT_NEAR(beside->GetTransform().Position().y, 0.4f, 0.05f);
}

TEST_F(PhysicsScene, TriggerReportsEnterAndExitOnceToBothSides) {
    // The volume reaches from y = -0.5 to 0.5, and the ball falls right through it from y = 3.
    GameObject* volume = Box("Volume", {0, 0, 0}, {4, 1, 4}, false);
    volume->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* volumeCounter = volume->AddComponent<ContactCounter>();
    GameObject* ball = scene.CreateObject("Ball");
    ball->GetTransform().SetPosition({0, 3, 0});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* ballCounter = ball->AddComponent<ContactCounter>();
    Tick(150);
    // The ball must be well past the volume, or the exit counts below would say nothing.
    ASSERT_LT(ball->GetTransform().Position().y, -3.0f);
    EXPECT_EQ(volumeCounter->triggerEnter, 1);
    EXPECT_EQ(volumeCounter->triggerExit, 1);
    // The ball enters at roughly 6.6 units a second and has 1.5 units to cross, so it stays inside
    // for several steps.
    EXPECT_GT(volumeCounter->triggerStay, 0);
    EXPECT_EQ(ballCounter->triggerEnter, 1);
    EXPECT_EQ(ballCounter->triggerExit, 1);
    EXPECT_EQ(volumeCounter->lastOther, ball->GetComponent<Collider>());
    // A trigger only reports; it gives no collision callbacks and does not stop the ball.
    EXPECT_EQ(volumeCounter->collisionEnter, 0);
}

TEST_F(PhysicsScene, TriggerReportsWhoEntersInTheOrderTheyJoinedTheWorld) {
    // Who enters in one step is told in the order the colliders were enabled, the same in every
    // run, whatever their addresses; enabling one again puts it last.
    struct Names final : Component {
        void OnTriggerEnter(Collider& other) override { heard.push_back(other.Name()); }
        std::vector<std::string> heard;
    };
    GameObject* carrier = scene.CreateObject("Carrier");
    carrier->GetTransform().SetPosition({0, 10, 0});
    // The moving volume needs a body because the blocks have none, and a static trigger does not
    // report static colliders. Being kinematic, it moves only where it is told to.
    carrier->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* volume = carrier->AddComponent<BoxCollider>();
    volume->SetSize({6, 1, 6});
    volume->SetIsTrigger(true);
    auto* names = carrier->AddComponent<Names>();
    std::vector<GameObject*> blocks;
    for (const char* name : {"A", "B", "C", "D"}) {
        // The blocks stand at x = -1.5, -0.5, 0.5 and 1.5, all inside the 6 by 6 volume once it
        // comes down.
        blocks.push_back(
            Box(name, {static_cast<float>(blocks.size()) - 1.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, false));
    }
    // B leaves and joins again before anything overlaps, which moves it behind D in the order.
    blocks[1]->SetActive(false);
    blocks[1]->SetActive(true);
    // The first tick runs with the carrier still at y = 10, so nothing is heard yet.
    Tick();
    // A single move covers the whole distance, so the four blocks are entered in the same step and
    // only the joining order can decide who is reported first.
    carrier->GetComponent<Rigidbody>()->MovePosition({0, 0, 0});
    Tick();
    EXPECT_EQ(names->heard, (std::vector<std::string>{"A", "C", "D", "B"}));
}

TEST_F(PhysicsScene, StaticTriggerIgnoresStaticColliders) {
    GameObject* volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, false);
    volume->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* counter = volume->AddComponent<ContactCounter>();
    // The wall lies wholly inside the volume, yet neither has a Rigidbody, so no callback is due.
    Box("Wall", {0, 0, 0}, {1, 1, 1}, false);
    Tick(10);
    EXPECT_EQ(counter->triggerEnter, 0);
}

TEST_F(PhysicsScene, DestroyedAndDisabledObjectsLeaveNoBodies) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
    Tick();
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    // Taken after a tick with only the ground present; the counts below are relative to it.
    const int baseline = world.CollisionObjectCount();
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 10; ++i) {
        // Even indices get a Rigidbody and odd ones are plain static colliders, so both kinds are
        // counted. A spacing of 1.5 keeps the unit boxes apart.
        boxes.push_back(
            Box("Box", {static_cast<float>(i) * 1.5f - 7.0f, 0.5f, 0}, {1, 1, 1}, i % 2 == 0));
    }
    GameObject* withChild = Box("Parent", {0, 3, 0}, {1, 1, 1}, true);
    GameObject* child = scene.CreateObject("Child", &withChild->GetTransform());
    child->AddComponent<SphereCollider>()->SetIsTrigger(true);
    Tick(5);
    // Ten boxes, the parent and the child's trigger make 12: the trigger counts as an object of
    // its own although it sits under the parent's body.
    EXPECT_EQ(world.CollisionObjectCount(), baseline + 12);
    // Two ways out of the world: a whole object with a body is deactivated, and a static object
    // loses only its collider. Each takes away one collision object.
    boxes[0]->SetActive(false);
    boxes[1]->GetComponent<BoxCollider>()->SetEnabled(false);
    Tick();
    EXPECT_EQ(world.CollisionObjectCount(), baseline + 10);
    // This includes the two that have already left the world, which must not be taken out a second
    // time.
    for (GameObject* o : boxes) {
        scene.Destroy(o);
    }
    // The child goes with its parent, so the count drops by two here.
    scene.Destroy(withChild);
    Tick(5);
    EXPECT_EQ(world.CollisionObjectCount(), baseline);
}

TEST_F(PhysicsScene, HandlesKeptPastTheirRecordReadAsAbsent) {
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
    GameObject* box = Box("Box", {0, 2, 0}, {1, 1, 1}, true);
    Tick();
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    auto* collider = box->GetComponent<BoxCollider>();
    auto* body = box->GetComponent<Rigidbody>();
    // Copies taken while the records exist; the checks below use them after those records have
    // ended.
    const ColliderHandle colliderHandle = collider->WorldHandle();
    const BodyHandle bodyHandle = body->WorldHandle();
    ASSERT_TRUE(world.Has(colliderHandle));
    ASSERT_TRUE(world.Has(bodyHandle));
    EXPECT_EQ(world.AttachedBody(colliderHandle), body);

    // Leaving the world ends the record; coming back makes a new one.
    box->SetActive(false);
    // No tick is needed: the collider's own handle is empty as soon as the object is inactive.
    EXPECT_FALSE(collider->WorldHandle());
    EXPECT_FALSE(world.Has(colliderHandle));
    EXPECT_EQ(collider->AttachedRigidbody(), nullptr);
    // A body outside the world has no record to ask, so its velocity reads as zero.
    EXPECT_EQ(body->Velocity(), Vector3(0.0f));
    // A ground that joins meanwhile may take the freed slot; the old handles still name nothing.
    Box("Other", {5, 0.5f, 5}, {1, 1, 1}, true);
    EXPECT_FALSE(world.Has(colliderHandle));
    EXPECT_FALSE(world.Has(bodyHandle));
    EXPECT_EQ(world.AttachedBody(colliderHandle), nullptr);
    EXPECT_EQ(world.RefittableShape(colliderHandle), nullptr);
    EXPECT_EQ(world.BulletBody(bodyHandle), nullptr);
    // These four calls are given handles whose records have ended and must do nothing. Were they
    // to act on whatever now uses the slot, they could move or remove the other box.
    world.ShapeRefitted(colliderHandle);
    world.Rebuild(colliderHandle);
    world.Move(bodyHandle, Vector3(1.0f), std::nullopt);
    world.Leave(colliderHandle);

    box->SetActive(true);
    EXPECT_TRUE(world.Has(collider->WorldHandle()));
    // Coming back gives a new handle that differs from the old one, so the old copy stays dead
    // even though its collider is in the world again.
    EXPECT_NE(collider->WorldHandle(), colliderHandle);
    EXPECT_EQ(collider->AttachedRigidbody(), body);
    Tick(100);
    // The box still falls and rests as usual, so none of the calls with old handles has disturbed
    // it.
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_TRUE(world.Has(ground->GetComponent<Collider>()->WorldHandle()));
}

TEST_F(PhysicsScene, ObjectDestroyedInsideACallbackIsSafe) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
    struct DestroyOnTouch final : Component {
        void OnCollisionEnter(const Collision& c) override {
            // The object touched goes first and the component's own object last, because nothing
            // may use this component after the second call.
            GetScene().DestroyImmediate(c.GetGameObject());
            GetScene().DestroyImmediate(&GetGameObject());
        }
    };
    for (int i = 0; i < 5; ++i) {
        // The boxes are 1 wide and 1 apart, so they can touch each other as well as the ground. A
        // touch removes both partners, and the six objects can go in pairs until none is left.
        Box("Box", {static_cast<float>(i), 1.0f + static_cast<float>(i) * 0.3f, 0}, {1, 1, 1}, true)
            ->AddComponent<DestroyOnTouch>();
    }
    Tick(100);
    EXPECT_EQ(PhysicsWorld::Of(scene).CollisionObjectCount(), 0);
}

TEST_F(PhysicsScene, RemeshingTenThousandTimesKeepsMemoryFlat) {
    GameObject* meshObject = scene.CreateObject("GeneratedGround");
    auto* collider = meshObject->AddComponent<MeshCollider>();
    collider->SetSharedMesh(GroundWithOpening(10.0f, 1.0f));
    GameObject* box = Box("Box", {4, 0.5f, 4}, {1, 1, 1}, true);
    Tick();
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    const int objects = world.CollisionObjectCount();
    // A weak pointer watches the current mesh without keeping it alive, so it can tell when the
    // collider lets go.
    std::weak_ptr<const Mesh> previous = collider->SharedMesh();
    int kept = 0;
    for (int i = 0; i < 10000; ++i) {
        // The opening slides around; every 100th mesh changes topology (a triangle fewer).
        const float x = 0.002f * static_cast<float>(i % 1000) - 1.0f;
        // The opening's centre runs from x = -1 to just under 1, so the opening never gets past x
        // = 2 and the box at (4, 4) keeps solid ground under it.
        auto mesh = GroundWithOpening(10.0f, 1.0f, x, 0.0f);
        if (i % 100 == 99) {
            auto t = mesh->Triangles();
            // Three indices fewer is one triangle fewer. The one dropped lies on the -x side, away
            // from the box.
            t.resize(t.size() - 3);
            mesh->SetTriangles(std::move(t));
        }
        // Moving the pointer matters: a copy left in the loop would keep the mesh alive and spoil
        // the release count.
        collider->SetSharedMesh(std::move(mesh));
        // The replaced mesh is released, nothing else holds it.
        kept += previous.expired() ? 0 : 1;
        previous = collider->SharedMesh();
        Tick();
    }
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(world.CollisionObjectCount(), objects);
    // Going to a shorter mesh and coming back both change the topology, which makes 199 changes in
    // 10000 meshes. The others keep their triangles and can be refitted, so both bounds leave some
    // room.
    EXPECT_GT(collider->RefitCount(), 9000);
    EXPECT_GE(collider->RebuildCount(), 100);
    // The box kept standing on the mesh that kept changing under it.
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsScene, ASleepingBodyFallsWhenTheMeshUnderItIsCutAway) {
    // The opening moves under a body that has rested long enough to sleep, once by a refit
    // (same triangles, new places) and once by a rebuild (other triangles).
    for (const bool sameTopology : {true, false}) {
        GameObject* meshObject = scene.CreateObject("GeneratedGround");
        auto* collider = meshObject->AddComponent<MeshCollider>();
        // The opening starts at (-5, -5), far from the box at (3, 3), so the box has solid
        // triangles to fall asleep on.
        collider->SetSharedMesh(GroundWithOpening(10.0f, 1.0f, -5.0f, -5.0f));
        GameObject* box = Box("Box", {3, 0.5f, 3}, {1, 1, 1}, true);
        Tick(600);
        ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
        // The new opening is 3 wide and centred under the box, which is 1 wide and drops through
        // without touching an edge.
        auto mesh = GroundWithOpening(10.0f, 1.5f, 3.0f, 3.0f);
        if (!sameTopology) {
            auto t = mesh->Triangles();
            // Dropping one triangle makes the topology differ, which forces the rebuild.
            t.resize(t.size() - 3);
            mesh->SetTriangles(std::move(t));
        }
        collider->SetSharedMesh(std::move(mesh));
        Tick(50);
        EXPECT_LT(box->GetTransform().Position().y, -1.0f) << (sameTopology ? "refit" : "rebuild");
        // Both are removed and one tick is run, so the second pass starts with an empty scene.
        scene.DestroyImmediate(meshObject);
        scene.DestroyImmediate(box);
        Tick();
    }
}

TEST_F(PhysicsScene, SleepSettingsDecideWhenARestingBodySleeps) {
    // Ticks from the drop until the box sleeps, for the settings given before or after it joins.
    auto ticksToSleep = [this](const SleepSettings& sleep, bool before) {
        PhysicsWorld& world = PhysicsWorld::Of(scene);
        // Given before, the settings must reach bodies that join later; given after, they must
        // reach a body already in the world.
        if (before) {
            world.SetSleep(sleep);
        }
        GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
        // The drop is only 0.1, so nearly all the ticks counted are rest.
        GameObject* box = Box("Box", {0, 0.6f, 0}, {1, 1, 1}, true);
        Tick();
        if (!before) {
            world.SetSleep(sleep);
        }
        // Starts at 1 to count the tick that has already run above.
        int ticks = 1;
        while (!box->GetComponent<Rigidbody>()->IsSleeping() && ticks < 1000) {
            Tick();
            ++ticks;
        }
        scene.DestroyImmediate(ground);
        scene.DestroyImmediate(box);
        // The world outlives each measurement, so the default settings are put back for the next
        // one.
        world.SetSleep(SleepSettings{});
        return ticks;
    };
    const float dt = Time::FixedDeltaTime();
    const int bullets = ticksToSleep(SleepSettings{}, true);
    // Bullet's own: two seconds below the thresholds.
    EXPECT_GT(bullets, static_cast<int>(2.0f / dt));
    // At 50 steps a second the two bounds are about 100 and 150 ticks; the room between them is
    // for the drop and the settling.
    EXPECT_LT(bullets, static_cast<int>(3.0f / dt));
    SleepSettings sooner;
    sooner.deactivationTime = 0.5f;
    for (const bool before : {true, false}) {
        const int ticks = ticksToSleep(sooner, before);
        EXPECT_GT(ticks, static_cast<int>(0.5f / dt)) << before;
        // The rest needed is 1.5 seconds shorter, and the check asks for at least 1 second of
        // that.
        EXPECT_LT(ticks, bullets - static_cast<int>(1.0f / dt)) << before;
    }
    // Thresholds below any speed keep it awake.
    SleepSettings never;
    never.linearThreshold = 0.0f;
    never.angularThreshold = 0.0f;
    // Reaching the cap of 1000 means that the body stayed awake for all 20 seconds.
    EXPECT_EQ(ticksToSleep(never, false), 1000);
}

TEST_F(PhysicsScene, RaycastFindsNearestColliderOnMaskedLayers) {
    // Cubes of size 1 centred at z = 5 and z = 10 have their front faces at 4.5 and 9.5, the
    // distances expected below.
    Box("Near", {0, 0, 5}, {1, 1, 1}, false, "Obstacles");
    Box("Far", {0, 0, 10}, {1, 1, 1}, false, "Ground");
    struct Case {
        unsigned mask;
        const char* expected;
        float distance;
    };
    // The ray is the same in all rows and only the mask changes: with Near masked out it must go
    // on to Far, and with neither layer in the mask it finds nothing.
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, "Near", 4.5f},
        {Layers::Mask("Ground"), "Far", 9.5f},
        {Layers::Mask("Enemy"), nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, c.mask);
        // An assertion, since the hit is only meaningful when the result agrees with the
        // expectation.
        ASSERT_EQ(found, c.expected != nullptr) << c.mask;
        if (found) {
            EXPECT_EQ(hit.GetTransform()->Name(), c.expected);
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            // The normal faces back along the ray.
            EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
        }
    }
    RaycastHit hit;
    // A reach of 3 ends before the nearest face at 4.5.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 3.0f));
    // A zero direction has nowhere to go and counts as a miss.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
}

TEST_F(PhysicsScene, LayerMatrixLetsObstaclesPassThroughGround) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false, "Ground");
    GameObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, true, "Obstacles");
    Tick(20);
    // First the two layers do collide, so the fall below can only come from the changed matrix.
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f);
    Physics::IgnoreLayerCollision(Layers::NameToLayer("Obstacles"), Layers::NameToLayer("Ground"));
    box->GetComponent<Rigidbody>()->WakeUp();
    Tick(30);
    EXPECT_LT(box->GetTransform().Position().y, -0.5f);
}

TEST_F(PhysicsScene, KinematicMoveCarriesChildCollidersAndPushesBodies) {
    GameObject* carrier = scene.CreateObject("Carrier");
    auto* body = carrier->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    GameObject* plate = scene.CreateObject("Plate", &carrier->GetTransform());
    plate->AddComponent<BoxCollider>()->SetSize({4, 0.2f, 4});
    // The plate is 0.2 thick, so its top is at 0.1 and a unit box rests on it with its centre at
    // 0.6.
    GameObject* box = Box("Box", {0, 0.6f, 0}, {1, 1, 1}, true);
    Tick(20);
    for (int i = 0; i < 25; ++i) {
        // The next target is built on the transform, so the pose must be written back after each
        // tick. 25 moves of 0.04 add up to 1.
        body->MovePosition(carrier->GetTransform().Position() + Vector3(0, 0.04f, 0));
        Tick();
    }
    EXPECT_NEAR(carrier->GetTransform().Position().y, 1.0f, 1e-4f);
    // The plate has risen by 1, and 1 + 0.1 + 0.5 = 1.6 if the box rode along.
    EXPECT_NEAR(box->GetTransform().Position().y, 1.6f, 0.06f);
    // The collider sits on the child but belongs to the body of the parent.
    EXPECT_EQ(plate->GetComponent<Collider>()->AttachedRigidbody(), body);
}

TEST_F(PhysicsScene, ConstraintsFreezeAxesAndForcesMoveBodies) {
    GameObject* a = Box("A", {0, 5, 0}, {1, 1, 1}, true);
    auto* body = a->GetComponent<Rigidbody>();
    body->SetConstraints(RigidbodyConstraints::FreezePositionY |
                         RigidbodyConstraints::FreezeRotation);
    body->AddForce({2, 0, 0}, ForceMode::VelocityChange);
    Tick(50);
    // Gravity acts for the whole second, yet the frozen axis keeps the height.
    EXPECT_NEAR(a->GetTransform().Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(a->GetTransform().Position().x, 2.0f, 0.05f);

    GameObject* b = Box("B", {10, 0, 0}, {1, 1, 1}, true);
    auto* blown = b->GetComponent<Rigidbody>();
    blown->SetUseGravity(false);
    blown->AddExplosionForce(10.0f, {9, 0, 0}, 5.0f, 0.0f, ForceMode::Impulse);
    // No tick has run since the call: an impulse changes the velocity at once.
    EXPECT_GT(blown->Velocity().x, 0.0f);
    // The push weakens linearly with distance. The body's centre is 1 away and the radius is 5, so
    // 10 * (1 - 1/5) = 8.
    EXPECT_NEAR(blown->Velocity().x, 10.0f * (1.0f - 1.0f / 5.0f), 1e-3f);
    blown->SetVelocity({});
    // The centre of this blast is 10 away, outside the radius of 5, so the velocity must stay
    // exactly zero.
    blown->AddExplosionForce(10.0f, {0, 0, 0}, 5.0f);
    EXPECT_EQ(blown->Velocity(), Vector3(0.0f));
}

TEST_F(PhysicsScene, CodeMovingATransformTeleportsItsBody) {
    GameObject* box = Box("Box", {0, 0, 0}, {1, 1, 1}, true);
    box->GetComponent<Rigidbody>()->SetUseGravity(false);
    // The body has to be in the world first, so that the move below is a change to a live body and
    // not its starting pose.
    Tick();
    box->GetTransform().SetPosition({3, 4, 5});
    Tick();
    // Compared exactly: the body takes over the transform's position instead of writing its own
    // old one back.
    EXPECT_EQ(box->GetComponent<Rigidbody>()->Position(), Vector3(3, 4, 5));
}

TEST_F(PhysicsScene, TemplatesDeclareBodiesAndColliders) {
    // The component types must be registered before the template is built, since it refers to them
    // by name.
    RegisterPhysicsComponents();
    const nlohmann::json json = {
        {"name", "Crate"},
        {"layer", "Obstacles"},
        {"position", {0, 2, 0}},
        {"components",
         {{{"type", "Rigidbody"}, {"_mass", 3.0}, {"_drag", 0.5}, {"_isKinematic", false}},
          {{"type", "BoxCollider"}, {"_size", {2, 1, 2}}, {"_center", {0, 0.5, 0}}},
          {{"type", "SphereCollider"}, {"_radius", 0.3}, {"_isTrigger", true}}}}};
    // The capture starts before the build so that errors about fields or types are counted.
    LogCapture log;
    GameObject* crate = Templates::Build(scene, json, "test", nullptr);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    auto* body = crate->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(body->Mass(), 3.0f);
    EXPECT_FLOAT_EQ(body->Drag(), 0.5f);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->Size(), Vector3(2, 1, 2));
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->Center(), Vector3(0, 0.5f, 0));
    EXPECT_TRUE(crate->GetComponent<SphereCollider>()->IsTrigger());
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
    // The sphere is a trigger and must not carry the crate: as a solid ball of radius 0.3 around
    // the origin it would hold the crate 0.3 above the ground.
    Tick(150);
    // The box's centre sits half a unit above the object's origin.
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.0f, 0.05f);
}

}  // namespace
TEST_F(PhysicsScene, CodeThatTurnsAMovingBodyEveryTickDoesNotHoldItBack) {
    // Turned by code on every tick, a body still travels as its velocity takes it.
    struct Case {
        const char* what;
        bool turn;
        float push;
        float expectedX;
    };
    // 50 ticks at 1 unit a second make 1 unit. The first two rows must agree, which shows that
    // turning costs no travel.
    const Case cases[] = {
        {"left alone", false, 0.0f, 0.98f},
        {"turned every tick", true, 0.0f, 0.98f},
        // Moved by code, it starts from the pose written back, a step behind Bullet's, so each
        // move costs it a step of its own travel: 50 moves of 1 cm and nothing else.
        {"turned and moved 1 cm every tick", true, 0.01f, 0.5f},
    };
    for (const Case& c : cases) {
        GameObject* o = Box("Body", {0, 5, 0}, {1, 1, 1}, true);
        auto* body = o->GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        Tick();
        for (int i = 0; i < 50; ++i) {
            if (c.turn) {
                o->GetTransform().SetRotation(Quat::Euler(0, i * 0.5f, 0));
            }
            if (c.push > 0.0f) {
                o->GetTransform().Translate({c.push, 0, 0});
            }
            // Set again on each tick, so the distance depends only on how poses are passed between
            // transform and body.
            body->SetVelocity({1, 0, 0});
            Tick();
        }
        EXPECT_NEAR(o->GetTransform().Position().x, c.expectedX, 0.03f) << c.what;
        scene.DestroyImmediate(o);
    }
}

TEST_F(PhysicsScene, ABodyUnderAnotherMovingBodyKeepsItsOwnMotion) {
    // A ragdoll's bodies sit under each other's objects. Each travels as its own velocity takes
    // it, whichever Bullet writes first; a body that leaves the world reorders Bullet's list.
    for (const bool afterABodyLeft : {false, true}) {
        // The filler is created first, so it joins ahead of the pair and its leaving can change
        // the order in which they are written.
        GameObject* filler = afterABodyLeft ? Box("Filler", {9, 9, 9}, {1, 1, 1}, true) : nullptr;
        GameObject* parent = Box("Parent", {0, 5, 0}, {1, 1, 1}, true);
        GameObject* child = Box("Child", {0, 7, 0}, {1, 1, 1}, true);
        child->GetTransform().SetParent(&parent->GetTransform(), true);
        auto* parentBody = parent->GetComponent<Rigidbody>();
        auto* childBody = child->GetComponent<Rigidbody>();
        parentBody->SetUseGravity(false);
        childBody->SetUseGravity(false);
        Tick();
        if (filler != nullptr) {
            scene.Destroy(filler);
        }
        parentBody->SetVelocity({1, 0, 0});
        childBody->SetVelocity({0, 0, 1});
        Tick(50);
        const Vector3 p = parent->GetTransform().Position();
        const Vector3 c = child->GetTransform().Position();
        EXPECT_NEAR(p.x, 1.0f, 0.03f) << afterABodyLeft;
        // The child sits under a parent that moved 1 unit along x, yet its own velocity has no x
        // part. If it were carried along, x would be 1 here.
        EXPECT_NEAR(c.x, 0.0f, 0.03f) << afterABodyLeft;
        EXPECT_NEAR(c.z, 1.0f, 0.03f) << afterABodyLeft;
        // The child is destroyed with its parent, and the tick lets both leave before the second
        // pass.
        scene.Destroy(parent);
        Tick();
    }
}

TEST_F(PhysicsScene, FrictionDecidesHowFarABodySlides) {
    // Bullet multiplies the two sides' friction; a box sliding at 3 units a second stops after
    // v² / (2 μ g). A body slides with its first part's friction.
    struct Case {
        float friction;
        float expected;
    };
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {200, 1, 200}, false);
    // The ground has friction 0.5, so the products are 0.25 and 0.75, and the sled should slide
    // about 1.83 and 0.61 units.
    for (const Case& c :
         {Case{0.5f, 9.0f / (2 * 0.25f * 9.81f)}, Case{1.5f, 9.0f / (2 * 0.75f * 9.81f)}}) {
        GameObject* box = Box("Sled", {0, 0.5f, 0}, {1, 1, 1}, true);
        box->GetComponent<BoxCollider>()->SetFriction(c.friction);
        // A few ticks let the box settle into contact, so friction acts from the start of the
        // slide.
        Tick(10);
        box->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
        // The slower stop takes 3 / (0.25 * 9.81), about 1.2 seconds, so both sleds are at rest
        // after 2.
        Tick(100);
        EXPECT_NEAR(box->GetTransform().Position().x, c.expected, 0.15f * c.expected) << c.friction;
        scene.Destroy(box);
    }
    EXPECT_FLOAT_EQ(ground->GetComponent<BoxCollider>()->Friction(), 0.5f);
    ground->GetComponent<BoxCollider>()->SetFriction(-1.0f);
    // Negative friction is stored as zero.
    EXPECT_FLOAT_EQ(ground->GetComponent<BoxCollider>()->Friction(), 0.0f);
}

TEST_F(PhysicsScene, ABodyTurnsAboutItsCentreOfMass) {
    // A rod hanging from its object's origin turns half a turn. About its origin (the default)
    // the origin stays; about its middle the origin swings to the far end. The pose it reports
    // is always its object's, and the centre of mass stays put in both.
    struct Case {
        Vector3 centerOfMass;
        Vector3 originAfter;
    };
    // In the second case the centre of mass is at y = 4, so half a turn takes the origin from 5 to
    // 3.
    for (const Case& c : {Case{{0, 0, 0}, {0, 5, 0}}, Case{{0, -1, 0}, {0, 3, 0}}}) {
        GameObject* rod = scene.CreateObject("Rod");
        rod->GetTransform().SetPosition({0, 5, 0});
        auto* body = rod->AddComponent<Rigidbody>();
        auto* box = rod->AddComponent<BoxCollider>();
        box->SetSize({0.2f, 2, 0.2f});
        box->SetCenter({0, -1, 0});
        body->SetUseGravity(false);
        // Drag would slow the spin, and the rod would fall short of half a turn.
        body->SetAngularDrag(0.0f);
        body->SetCenterOfMass(c.centerOfMass);
        const Vector3 centre = body->WorldCenterOfMass();
        EXPECT_LT(Vec3::Distance(centre, Vector3(0, 5, 0) + c.centerOfMass), 1e-4f);
        // Pi radians a second for 50 ticks, one second, is half a turn.
        body->SetAngularVelocity({0, 0, glm::pi<float>()});
        Tick(50);
        // One step turns the rod by about 0.063 radians, and the origin circles at radius 1, so
        // 0.08 allows about one step of lag.
        EXPECT_LT(Vec3::Distance(rod->GetTransform().Position(), c.originAfter), 0.08f)
            << c.centerOfMass.y;
        // Position must give the object's origin even when the body turns about a different point.
        EXPECT_LT(Vec3::Distance(body->Position(), c.originAfter), 0.08f) << c.centerOfMass.y;
        EXPECT_LT(Vec3::Distance(body->WorldCenterOfMass(), centre), 1e-3f) << c.centerOfMass.y;
        scene.Destroy(rod);
        Tick();
    }
}

}  // namespace physics_test
