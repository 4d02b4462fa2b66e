#include <gtest/gtest.h>

#include <string>

#include "platform/physics/SeparatePhysicsWorld.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class SeparateWorldScene : public PhysicsScene {
  protected:
    // A box under `parent`, so that it joins the parent's world when its colliders do.
    GameObject* BoxUnder(Transform& parent, const std::string& name, const Vector3& position,
                         const Vector3& size, bool dynamic) {
        GameObject* o = scene.CreateObject(name, &parent);
        o->GetTransform().SetPosition(position);
        if (dynamic) {
            o->AddComponent<Rigidbody>();
        }
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    Transform& Separate(const std::string& world) {
        GameObject* o = scene.CreateObject(world + "Root");
        o->AddComponent<SeparatePhysicsWorld>()->SetWorldName(world);
        return o->GetTransform();
    }
    PhysicsWorld& SceneWorld() { return PhysicsWorld::Of(scene); }
};

TEST_F(SeparateWorldScene, BodiesMeetOnlyWhatSharesTheirWorld) {
    // The scene's ground at y = 0; the debris world's ground 5 below it.
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
    GameObject* inScene = Box("InScene", {-3, 2, 0}, {1, 1, 1}, true);
    Transform& debris = Separate("Debris");
    BoxUnder(debris, "DebrisGround", {0, -5.5f, 0}, {20, 1, 20}, false);
    GameObject* piece = BoxUnder(debris, "Piece", {3, 2, 0}, {1, 1, 1}, true);
    // A second world of another name is a world of its own too; one object's name joins it.
    Transform& other = Separate("Other");
    GameObject* alone = BoxUnder(other, "Alone", {0, 2, 3}, {1, 1, 1}, true);
    Tick(150);
    EXPECT_NEAR(inScene->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(piece->GetTransform().Position().y, -4.5f, 0.05f) << "through the scene's ground";
    EXPECT_LT(alone->GetTransform().Position().y, -20.0f) << "no ground in its world";

    // The scene's world holds only its own: its ground and one body.
    EXPECT_EQ(SceneWorld().CollisionObjectCount(), 2);
    ASSERT_EQ(SceneWorld().SeparateWorlds().size(), 2u);
    PhysicsWorld& debrisWorld = *SceneWorld().SeparateWorlds()[0];
    EXPECT_EQ(&SceneWorld().Separate("Debris"), &debrisWorld);
    EXPECT_EQ(debrisWorld.CollisionObjectCount(), 2);
    EXPECT_EQ(&PhysicsWorld::Of(*piece->GetComponent<Rigidbody>()), &debrisWorld);

    // Leaving and destroying reach the separate world's records.
    piece->GetComponent<Rigidbody>()->SetEnabled(false);
    piece->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(debrisWorld.CollisionObjectCount(), 1);
    scene.DestroyImmediate(&debris.GetGameObject());
    EXPECT_EQ(debrisWorld.CollisionObjectCount(), 0);
    EXPECT_EQ(SceneWorld().CollisionObjectCount(), 2);
}

TEST_F(SeparateWorldScene, GravityAndSleepOfTheSceneWorldReachItsSeparateWorlds) {
    SleepSettings sleep;
    sleep.linearThreshold = 0.3f;
    SceneWorld().SetSleep(sleep);
    Transform& before = Separate("Before");
    GameObject* early = BoxUnder(before, "Early", {0, 2, 0}, {1, 1, 1}, true);
    // One made before the change (when its box joined) and one made after it both take it.
    SceneWorld().SetGravity(Vector3(0.0f));
    Transform& after = Separate("After");
    GameObject* late = BoxUnder(after, "Late", {0, 2, 0}, {1, 1, 1}, true);
    Tick(50);
    EXPECT_FLOAT_EQ(early->GetTransform().Position().y, 2.0f);
    EXPECT_FLOAT_EQ(late->GetTransform().Position().y, 2.0f);
    for (PhysicsWorld* world : SceneWorld().SeparateWorlds()) {
        EXPECT_EQ(world->Sleep(), sleep);
        EXPECT_EQ(world->Gravity(), Vector3(0.0f));
    }
}

}  // namespace
}  // namespace physics_test
