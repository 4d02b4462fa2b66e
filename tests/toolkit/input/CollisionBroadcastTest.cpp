/*
 * Runs physics scenes to check that collision and trigger events reach the handlers subscribed on
 * broadcaster components, in 3D and 2D. Most tests drop a ball through or onto a collider, step
 * the scene and compare what the handlers recorded. On top of the broadcasters sit the bounds
 * components, which subscribe to a broadcaster on another object and are built from JSON, so
 * component types must be registered before a template is built. Ray lookup and animator events
 * are checked with the same fixture but need no stepping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Fields.h"
#include "platform/assets/Templates.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "toolkit/input/AnimatorEventHandlersBroadcast.h"
#include "toolkit/input/CameraToInputRaycaster.h"
#include "toolkit/input/CollisionEventHandlersBroadcast.h"
#include "toolkit/input/RegisterToolkitCollision.h"
#include "toolkit/input/TriggerBounds.h"

namespace {

using namespace platform;
using Utilities::ClearBounds;
using Utilities::CollisionEventHandlersBroadcast;
using Utilities::CollisionEventHandlersBroadcast2D;
using Utilities::TriggerBounds;

// Gives each test a fresh scene. The helpers only build objects; nothing moves or collides until
// Tick runs frames.
class BroadcastScene : public ::testing::Test {
  protected:
    // Runs before each test. The templates name component types as strings, and those names must
    // be registered by the time Templates::Build reads them.
    void SetUp() override {
        RegisterPhysicsComponents();
        RegisterToolkitCollisionComponents();
    }
    void Tick(int count) {
        for (int i = 0; i < count; ++i) {
            // Each frame is slightly longer than a fixed step, so rounding does not leave it just
            // short of one. Over 150 frames the surplus adds up to only 0.015 of a step.
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }
    // A trigger volume at the origin with a broadcaster on it.
    GameObject* Volume(const std::string& name, Transform* parent = nullptr) {
        GameObject* volume = scene.CreateObject(name, parent);
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetSize({4, 1, 4});
        // As a trigger the box does not stop the ball, which can then both enter and leave it.
        box->SetIsTrigger(true);
        volume->AddComponent<CollisionEventHandlersBroadcast>();
        return volume;
    }
    // A ball that falls through the origin.
    GameObject* Ball(const std::string& tag = "Untagged") {
        GameObject* ball = scene.CreateObject("Ball");
        ball->SetTag(tag);
        // The volume reaches from y = -0.5 to 0.5 and the ball's radius is 0.25, so the overlap
        // begins near a centre height of 0.75 and ends near -0.75. Starting at 3 keeps the two
        // apart at first.
        ball->GetTransform().SetPosition({0, 3, 0});
        ball->AddComponent<Rigidbody>();
        ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
        return ball;
    }
    Scene scene;
};

TEST_F(BroadcastScene, SubscribersHearTriggerEventsInOrderWithBothColliders) {
    GameObject* volume = Volume("Volume");
    auto* broadcast = volume->GetComponent<CollisionEventHandlersBroadcast>();
    std::vector<std::string> calls;
    // Looked up through the base type, which finds the box. Handlers receive the other collider
    // first and the broadcaster's own second.
    Collider* own = volume->GetComponent<Collider>();
    broadcast->OnTriggerEnterHandler.Add([&](Collider* other, Collider* self) {
        calls.push_back("first enter " + other->Name());
        EXPECT_EQ(self, own);
    });
    broadcast->OnTriggerEnterHandler.Add([&](Collider* other, Collider* self) {
        calls.push_back("second enter " + other->Name());
        EXPECT_EQ(self, own);
    });
    broadcast->OnTriggerExitHandler.Add(
        [&](Collider* other, Collider*) { calls.push_back("exit " + other->Name()); });
    // The number of stay events depends on the step length and the ball's speed, so only their
    // presence is checked.
    int stays = 0;
    broadcast->OnTriggerStayHandler.Add([&](Collider*, Collider*) { ++stays; });
    Ball();
    Tick(150);
    // Comparing the whole list shows that handlers run in the order they were added, and that
    // entry and exit are each raised once.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first enter Ball", "second enter Ball", "exit Ball"}));
    EXPECT_GT(stays, 0);
    EXPECT_EQ(broadcast->TargetCollider(), own);
}

TEST_F(BroadcastScene, SolidContactsAreBroadcastWithTheContactRecord) {
    GameObject* ground = scene.CreateObject("Ground");
    // A height of 1 centred at -0.5 puts the top surface at y = 0, where the ball lands.
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    auto* broadcast = ground->AddComponent<CollisionEventHandlersBroadcast>();
    std::vector<Collider*> entered;
    broadcast->OnCollisionEnterHandler.Add([&](const Collision& c, Collider* self) {
        // The record names the other party, here the ball, while self is the ground's collider.
        entered.push_back(c.collider);
        EXPECT_EQ(self, ground->GetComponent<Collider>());
        EXPECT_GT(c.ContactCount(), 0);
    });
    GameObject* ball = Ball();
    Tick(100);
    // The ball stays on the ground for the remaining ticks, and that lasting contact must not be
    // raised as another entry.
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0], ball->GetComponent<Collider>());
}

TEST_F(BroadcastScene,
       ThreeDimensionalBroadcastTakesItsOwnColliderTwoDimensionalKeepsAnAssignedOne) {
    // Both broadcasters on Self are given a collider on Other, although Self has suitable ones
    // itself. This makes it visible which of the two keeps the assignment.
    const nlohmann::json json = R"({
        "name": "Root",
        "children": [
            {"name": "Other", "components": [{"type": "BoxCollider"}, {"type": "BoxCollider2D"}]},
            {"name": "Self", "components": [
                {"type": "BoxCollider"}, {"type": "BoxCollider2D"},
                {"type": "CollisionEventHandlersBroadcast",
                 "_collider": {"ref": "Other", "component": "BoxCollider"}},
                {"type": "CollisionEventHandlersBroadcast2D",
                 "_collider": {"ref": "Other", "component": "BoxCollider2D"}}]}]})"_json;
    LogCapture log;
    GameObject* root = Templates::Build(scene, json, "test", nullptr);
    ASSERT_NE(root, nullptr);
    // No errors means the references were resolved, so the 3D result below is a replaced
    // assignment and not a failed one.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    GameObject* self = scene.Find("Root/Self");
    GameObject* other = scene.Find("Root/Other");
    EXPECT_EQ(self->GetComponent<CollisionEventHandlersBroadcast>()->TargetCollider(),
              self->GetComponent<BoxCollider>());
    EXPECT_EQ(self->GetComponent<CollisionEventHandlersBroadcast2D>()->TargetCollider(),
              other->GetComponent<BoxCollider2D>());
}

// Mirrors the 3D trigger test with the 2D components, whose handlers are separate members with a
// 2D suffix and take Collider2D pointers.
TEST_F(BroadcastScene, TwoDimensionalBroadcastRaisesTriggerEvents) {
    GameObject* sensor = scene.CreateObject("Sensor");
    auto* box = sensor->AddComponent<BoxCollider2D>();
    box->SetSize({4, 1});
    box->SetIsTrigger(true);
    auto* broadcast = sensor->AddComponent<CollisionEventHandlersBroadcast2D>();
    std::vector<std::string> calls;
    broadcast->OnTriggerEnterHandler2D.Add([&](Collider2D* other, Collider2D* self) {
        calls.push_back("enter " + other->Name());
        EXPECT_EQ(self, box);
    });
    broadcast->OnTriggerExitHandler2D.Add(
        [&](Collider2D* other, Collider2D*) { calls.push_back("exit " + other->Name()); });
    GameObject* ball = scene.CreateObject("Ball");
    ball->GetTransform().SetPosition({0, 3, 0});
    ball->AddComponent<Rigidbody2D>();
    // Half heights of 0.25 and 0.5 give the same overlap as in 3D, between about 0.75 and -0.75.
    ball->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
    Tick(150);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter Ball", "exit Ball"}));
}

// Counts entries through the overridable hook, which shows that the base class did the
// subscribing.
class CountingBounds final : public TriggerBounds {
  public:
    // Takes over the field descriptions of the base. The JSON below sets base fields such as
    // _boundsTriggerType on this derived type and relies on them.
    static void Describe(Fields<CountingBounds>& f) { f.Inherit<TriggerBounds>(); }
    int entered = 0;

  protected:
    void OnTriggerEnterHandler(Collider*, Collider*) override { ++entered; }
};

TEST_F(BroadcastScene, TriggerBoundsTagsItsVolumeAndHearsEntries) {
    // Has to come before the build, because the JSON refers to the type by this name.
    ComponentRegistry::Instance().Register<CountingBounds>("CountingBounds");
    const nlohmann::json json = R"({
        "name": "Goal",
        "components": [{"type": "CountingBounds", "_boundsTriggerType": 4,
                        "_collisionEventHandlersBroadcast":
                            {"ref": "Volume", "component": "CollisionEventHandlersBroadcast"}}],
        "children": [{"name": "Volume", "components": [
            {"type": "BoxCollider", "_size": [4, 1, 4], "_isTrigger": true},
            {"type": "CollisionEventHandlersBroadcast"}]}]})"_json;
    GameObject* goal = Templates::Build(scene, json, "test", nullptr);
    ASSERT_NE(goal, nullptr);
    auto* bounds = goal->GetComponent<CountingBounds>();
    GameObject* volume = scene.Find("Goal/Volume");
    EXPECT_EQ(bounds->BoundsTriggerType(), Utilities::TriggerType::Fall);
    // The JSON gives the volume no tag, so the tag must have been set by the bounds component.
    EXPECT_TRUE(volume->CompareTag("TriggerBounds"));
    TriggerBounds* found = nullptr;
    // The lookup starts at the tagged volume and finds the component on its parent, Goal.
    EXPECT_TRUE(TriggerBounds::TryGetComponentByTag(*volume, found));
    EXPECT_EQ(found, bounds);
    Ball();
    Tick(150);
    EXPECT_EQ(bounds->entered, 1);
    // Destroying the bounds must also remove its subscription. The broadcaster lives on in the
    // child, and a handler left behind would call into a destroyed object.
    scene.DestroyImmediate(goal->GetComponent<CountingBounds>());
    EXPECT_EQ(
        volume->GetComponent<CollisionEventHandlersBroadcast>()->OnTriggerEnterHandler.Count(), 0u);
}

TEST_F(BroadcastScene, TryGetComponentByTagNeedsTheTagAndABoundsParent) {
    GameObject* withBounds = scene.CreateObject("WithBounds");
    withBounds->AddComponent<TriggerBounds>();
    GameObject* plain = scene.CreateObject("Plain");
    struct Case {
        const char* name;
        GameObject* parent;
        const char* tag;
        bool expected;
    };
    // The tag and a parent with bounds are needed together: each of the two middle cases lacks one
    // of them, and the root has no parent to search.
    const Case cases[] = {
        {"tagged child of bounds", withBounds, "TriggerBounds", true},
        {"other tag under bounds", withBounds, "Player", false},
        {"tagged child of a plain parent", plain, "TriggerBounds", false},
        {"tagged root", nullptr, "TriggerBounds", false},
    };
    for (const Case& c : cases) {
        GameObject* o = scene.CreateObject(c.name, c.parent ? &c.parent->GetTransform() : nullptr);
        o->SetTag(c.tag);
        // A non-null marker that is never dereferenced. It shows that a failed lookup writes null
        // instead of leaving the old value.
        TriggerBounds* found = reinterpret_cast<TriggerBounds*>(1);
        EXPECT_EQ(TriggerBounds::TryGetComponentByTag(*o, found), c.expected) << c.name;
        EXPECT_EQ(found != nullptr, c.expected) << c.name;
    }
}

TEST_F(BroadcastScene, ClearBoundsStaysHitOnlyAfterThePlayerTouchedIt) {
    const nlohmann::json json = R"({
        "name": "Clear",
        "components": [{"type": "ClearBounds", "_collisionEventHandlersBroadcast":
                            {"ref": "Volume", "component": "CollisionEventHandlersBroadcast"}}],
        "children": [{"name": "Volume", "components": [
            {"type": "BoxCollider", "_size": [4, 1, 4], "_isTrigger": true},
            {"type": "CollisionEventHandlersBroadcast"}]}]})"_json;
    struct Case {
        const char* tag;
        bool hit;
    };
    for (const Case& c : {Case{"Player", true}, Case{"Number", false}}) {
        SCOPED_TRACE(c.tag);
        // A scene per case keeps a hit by the first ball from carrying over into the second. The
        // fixture still matters here for its registrations.
        Scene local;
        GameObject* root = Templates::Build(local, json, "test", nullptr);
        ASSERT_NE(root, nullptr);
        auto* clear = root->GetComponent<ClearBounds>();
        GameObject* ball = local.CreateObject("Ball");
        ball->SetTag(c.tag);
        ball->GetTransform().SetPosition({0, 3, 0});
        ball->AddComponent<Rigidbody>();
        ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
        int flaggedTicks = 0;
        for (int i = 0; i < 150; ++i) {
            local.RunFrame(Time::FixedDeltaTime() * 1.0001f);
            // Sampled once after each frame. The watcher reports the change for a single frame,
            // while IsHitted stays set, so a touching player gives a total of 1 and any other tag
            // 0.
            flaggedTicks += clear->IsHittedFlagWatcher().IsFlagged() ? 1 : 0;
        }
        // The ball has long left the volume; the hit stays.
        ASSERT_LT(ball->GetTransform().Position().y, -3.0f);
        EXPECT_EQ(clear->IsHitted(), c.hit);
        EXPECT_EQ(flaggedTicks, c.hit ? 1 : 0);
    }
}

TEST_F(BroadcastScene, RayFromAPointFindsTheNearestTransform) {
    GameObject* near = scene.CreateObject("Near");
    near->GetTransform().SetPosition({0, 0, 5});
    near->AddComponent<BoxCollider>();
    GameObject* hidden = scene.CreateObject("Hidden");
    // This box lies at z = 2, in front of the one at z = 5. Only its layer keeps it from being
    // returned by the rays below.
    hidden->SetLayer(Layers::NameToLayer("Ignore Raycast"));
    hidden->GetTransform().SetPosition({0, 0, 2});
    hidden->AddComponent<BoxCollider>();
    // The arguments are origin and direction. No frame has run since the boxes were added and
    // moved, so the query has to see their current positions.
    EXPECT_EQ(Utilities::CameraToInputRaycaster::TryHitRay({0, 0, 0}, {0, 0, 1}),
              &near->GetTransform());
    EXPECT_EQ(Utilities::CameraToInputRaycaster::TryHitRay({0, 0, 0}, {0, 0, -1}), nullptr);

    // Sets the pixel size that the screen points below refer to: (540, 960) is the centre, which
    // looks straight along the camera's axis, and (0, 0) is a corner whose ray passes the box by.
    Screen::SetSize(1080, 1920);
    auto* camera = scene.CreateObject("Camera")->AddComponent<Camera>();
    camera->GetTransform().SetPosition({0, 0, -1});
    EXPECT_EQ(Utilities::CameraToInputRaycaster::TryHitRay(*camera, {540, 960, 0}),
              &near->GetTransform());
    EXPECT_EQ(Utilities::CameraToInputRaycaster::TryHitRay(*camera, {0, 0, 0}), nullptr);
}

TEST_F(BroadcastScene, AnimatorBroadcastRaisesOnlyForSubscribers) {
    auto* animator =
        scene.CreateObject("Animated")->AddComponent<Utilities::AnimatorEventHandlersBroadcast>();
    // Raised before anyone subscribes, it must do nothing. The final list also shows that it is
    // not stored and delivered later.
    animator->OnAnimationEvent("ignored");
    std::vector<std::string> heard;
    animator->OnAnimationEventHandler.Add([&](const std::string& s) { heard.push_back(s); });
    // Both handlers write to the same list, so the final comparison covers the order between the
    // two events too.
    animator->OnAnimatorIKHandler.Add(
        [&](std::int32_t layer) { heard.push_back(std::to_string(layer)); });
    animator->OnAnimationEvent("Step");
    animator->OnAnimatorIK(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"Step", "2"}));
}

}  // namespace
