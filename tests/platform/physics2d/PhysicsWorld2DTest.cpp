// The 2D world's bookkeeping: colliders moving between a body and a static body of their own as
// bodies come and go, static colliders waiting for the first body, and handles that outlive
// their records.
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace {

using namespace platform;

class World2D : public ::testing::Test {
  protected:
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }
    GameObject* Ground() {
        GameObject* o = scene.CreateObject("Ground");
        o->GetTransform().SetPosition({0, -0.5f, 0});
        o->AddComponent<BoxCollider2D>()->SetSize({20, 1});
        return o;
    }
    Scene scene;
};

TEST_F(World2D, ColliderFollowsItsBodyThroughLeavingAndJoining) {
    Ground();
    PhysicsWorld2D& world = PhysicsWorld2D::Of(scene);
    Tick();
    // Without a body nothing static is built.
    EXPECT_EQ(world.BodyCount(), 0);

    GameObject* box = scene.CreateObject("Box");
    box->GetTransform().SetPosition({0, 3, 0});
    auto* body = box->AddComponent<Rigidbody2D>();
    auto* collider = box->AddComponent<BoxCollider2D>();
    Tick(120);
    EXPECT_EQ(world.BodyCount(), 2);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(collider->AttachedRigidbody(), body);
    const Body2DHandle bodyHandle = body->WorldHandle();
    ASSERT_TRUE(world.Has(bodyHandle));

    // Without its body the collider is static; with no body left in the world it waits
    // unbuilt, and the ground built before stays.
    body->SetEnabled(false);
    Tick(30);
    EXPECT_EQ(collider->AttachedRigidbody(), nullptr);
    EXPECT_FALSE(world.Has(bodyHandle));
    EXPECT_EQ(world.Box2DBody(bodyHandle), nullptr);
    world.Move(bodyHandle, {5, 5});
    EXPECT_EQ(world.BodyCount(), 1);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f);
    // Another body makes it build: the box is a static body of its own.
    GameObject* other = scene.CreateObject("Other");
    other->GetTransform().SetPosition({-5, 3, 0});
    other->AddComponent<Rigidbody2D>();
    other->AddComponent<BoxCollider2D>();
    Tick();
    EXPECT_EQ(world.BodyCount(), 3);
    scene.Destroy(other);
    Tick();

    // Back with a body, lifted: it falls again and lands.
    box->GetTransform().SetPosition({2, 4, 0});
    body->SetEnabled(true);
    EXPECT_EQ(collider->AttachedRigidbody(), body);
    EXPECT_NE(body->WorldHandle(), bodyHandle);
    Tick(120);
    EXPECT_EQ(world.BodyCount(), 2);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(box->GetTransform().Position().x, 2.0f, 0.05f);

    // A static body type keeps it where code puts it.
    body->SetBodyType(RigidbodyType2D::Static);
    box->GetTransform().SetPosition({2, 6, 0});
    Tick(30);
    EXPECT_NEAR(body->Position().y, 6.0f, 1e-4f);

    scene.Destroy(box);
    Tick();
    // Only the ground is left, static on its own.
    EXPECT_EQ(world.BodyCount(), 1);
}

}  // namespace
