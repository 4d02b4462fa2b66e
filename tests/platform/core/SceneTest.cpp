/*
 * Covers the life of objects and components in a scene: the order of hooks, fixed steps,
 * destruction, activation, batches, transforms and look-ups. Recorder components append their
 * object's name and the hook to one shared list, and tests compare that list after calls such as
 * RunFrame, often clearing it first to isolate one step. Awake and OnEnable come at once when a
 * component joins an active object outside a batch, while Start waits for a frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

// Global, so that it outlives the components: OnDestroy can still write to it while its object
// goes away.
std::vector<std::string> g_calls;

struct Recorder : Component {
    std::string id = "?";
    void Awake() override { g_calls.push_back(Name() + ":Awake"); }
    void OnEnable() override { g_calls.push_back(Name() + ":OnEnable"); }
    void Start() override { g_calls.push_back(Name() + ":Start"); }
    void FixedUpdate() override { g_calls.push_back(Name() + ":FixedUpdate"); }
    void Update() override { g_calls.push_back(Name() + ":Update"); }
    void LateUpdate() override { g_calls.push_back(Name() + ":LateUpdate"); }
    void OnDisable() override { g_calls.push_back(Name() + ":OnDisable"); }
    void OnDestroy() override { g_calls.push_back(Name() + ":OnDestroy"); }
};

// Counts before it throws, so the counter proves that the hook was entered.
struct Thrower : Component {
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("[Thrower.Update] boom");
    }
};

class SceneTest : public ::testing::Test {
  protected:
    // The list is shared by all tests in this process, so each one starts by emptying what earlier
    // scenes left behind.
    void SetUp() override { g_calls.clear(); }
    Scene scene;
};

TEST_F(SceneTest, HooksRunInTickOrderAndCreationOrder) {
    scene.CreateObject("a")->AddComponent<Recorder>();
    scene.CreateObject("b")->AddComponent<Recorder>();
    scene.RunFrame(0.02f);
    // Awake and OnEnable finish for a before b even exists, because they run inside AddComponent.
    // From Start on, a stage goes through both objects before the next stage begins.
    const std::vector<std::string> expected = {
        "a:Awake",       "a:OnEnable",    "b:Awake",  "b:OnEnable", "a:Start",      "b:Start",
        "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",   "a:LateUpdate", "b:LateUpdate"};
    EXPECT_EQ(g_calls, expected);
}

struct StageCounter final : SceneSystem {
    int fixedSteps = 0;
    int renders = 0;
    void FixedStep() override { ++fixedSteps; }
    void Render() override { ++renders; }
};

TEST_F(SceneTest, AnUnwatchedRunSkipsOnlyTheRenderStage) {
    auto* counter = scene.AddSystem<StageCounter>();
    scene.CreateObject("A")->AddComponent<Recorder>();
    // A hair over one fixed step, so rounding cannot leave the accumulated time just short of it.
    // The surplus of two such frames is far too small to owe another step.
    scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
    scene.SetRenderStageEnabled(false);
    g_calls.clear();
    scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
    // The counts span both frames: two fixed steps, but one render, from the frame before the
    // stage was turned off.
    EXPECT_EQ(counter->fixedSteps, 2);
    EXPECT_EQ(counter->renders, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A:FixedUpdate", "A:Update", "A:LateUpdate"}));
}

TEST_F(SceneTest, FixedStepsFollowGameTimeWithACappedDelta) {
    auto* r = scene.CreateObject("a")->AddComponent<Recorder>();
    (void)r;
    auto fixedCount = [] { return std::count(g_calls.begin(), g_calls.end(), "a:FixedUpdate"); };
    scene.RunFrame(0.05f);  // 2 steps owed, 0.01 carried
    EXPECT_EQ(fixedCount(), 2);
    // 0.01 carried plus 0.01 new makes one full step of 0.02.
    scene.RunFrame(0.01f);  // the carry completes a third
    EXPECT_EQ(fixedCount(), 3);
    g_calls.clear();
    scene.RunFrame(10.0f);  // a long stall is capped, not replayed in full
    // The delta is cut to the maximum first, then divided into steps. The extra one allows for
    // time carried over from earlier frames.
    EXPECT_LE(fixedCount(), static_cast<long>(Time::MaximumDeltaTime() / 0.02f) + 1);
    g_calls.clear();
    // At scale zero a frame brings no game time, so no step comes due however long the frame
    // really took.
    Time::SetTimeScale(0.0f);
    scene.RunFrame(0.1f);
    EXPECT_EQ(fixedCount(), 0);
}

TEST_F(SceneTest, DeferredDestroyWaitsForTheEndOfTheFrameImmediateDoesNot) {
    GameObject* parent = scene.CreateObject("p");
    parent->AddComponent<Recorder>();
    GameObject* child = scene.CreateObject("c", &parent->GetTransform());
    // A Ref turns false once its object is gone, which lets the test ask about the child without
    // touching freed memory.
    Ref<Recorder> childRef(child->AddComponent<Recorder>());
    Ref<GameObject> parentRef(parent);
    scene.RunFrame(0.02f);
    g_calls.clear();

    scene.Destroy(parent);
    // Destroy just queues the object: the Ref still holds and no hook has run yet.
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(g_calls.empty());
    // The frame still ticks the queued objects and removes them at its end. The child was never
    // named in the call; it goes with its parent.
    scene.RunFrame(0.02f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "c:OnDestroy"), g_calls.end());
    // Destroyed objects are not ticked in that frame's later stages and never again.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p:FixedUpdate"), 1);
    g_calls.clear();
    scene.RunFrame(0.02f);
    EXPECT_TRUE(g_calls.empty());

    GameObject* other = scene.CreateObject("o");
    Ref<Recorder> otherRef(other->AddComponent<Recorder>());
    // Here OnDestroy has run and the Ref is empty by the time the call returns.
    scene.DestroyImmediate(other);
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(g_calls.back(), "o:OnDestroy");
}

TEST_F(SceneTest, ActivationFollowsParentsAndDefersAwakeUntilActive) {
    GameObject* parent = scene.CreateObject("p");
    // The parent is off before the child is created, so the recorder is added to an object that is
    // active itself but not in the hierarchy.
    parent->SetActive(false);
    GameObject* child = scene.CreateObject("c", &parent->GetTransform());
    child->AddComponent<Recorder>();
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(g_calls.empty());
    scene.RunFrame(0.02f);
    EXPECT_TRUE(g_calls.empty());

    parent->SetActive(true);
    // Both hooks run inside SetActive. Start is not in the list because it needs a frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    scene.RunFrame(0.02f);
    parent->SetActive(false);
    EXPECT_EQ(g_calls.back(), "c:OnDisable");
    g_calls.clear();
    scene.RunFrame(0.02f);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(SceneTest, BatchedObjectsAwakeAfterTheWholeBatch) {
    // Without the batch, a would wake inside its own AddComponent, before b exists. Holding the
    // hooks back lets Awake find the finished hierarchy.
    scene.BeginBatch();
    GameObject* a = scene.CreateObject("a");
    a->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty());
    scene.CreateObject("b", &a->GetTransform())->AddComponent<Recorder>();
    scene.EndBatch();
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
}

TEST_F(SceneTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    auto* thrower = scene.CreateObject("t")->AddComponent<Thrower>();
    scene.CreateObject("a")->AddComponent<Recorder>();
    scene.RunFrame(0.02f);
    scene.RunFrame(0.02f);
    // A throw does not switch the component off; it is updated again in the next frame.
    EXPECT_EQ(thrower->updates, 2);
    EXPECT_EQ(log.Count("[Thrower.Update] boom"), 2);
    // The recorder was created after the thrower, yet it reached the last stage of both frames, so
    // the exception stopped neither the other objects nor the later stages.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a:LateUpdate"), 2);
}

TEST_F(SceneTest, TransformsKeepWorldPlacementWhenReparented) {
    GameObject* parent = scene.CreateObject("p");
    parent->GetTransform().SetLocalPosition({1, 2, 3});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    GameObject* child = scene.CreateObject("c");
    child->GetTransform().SetPosition({5, 0, 0});
    // With true the world placement is kept and the local values are worked out again. Under a
    // parent scaled by 2, the child needs a local scale of 0.5 to stay at 1.
    child->GetTransform().SetParent(&parent->GetTransform(), true);
    const Vector3 world = child->GetTransform().Position();
    EXPECT_NEAR(world.x, 5, 1e-4);
    EXPECT_NEAR(world.y, 0, 1e-4);
    EXPECT_NEAR(world.z, 0, 1e-4);
    EXPECT_NEAR(child->GetTransform().LossyScale().x, 1, 1e-5);
    // Yaw 90 turns forward into right.
    const Vector3 forward = parent->GetTransform().Forward();
    EXPECT_NEAR(forward.x, 1, 1e-5);
    EXPECT_NEAR(forward.z, 0, 1e-5);
    EXPECT_NEAR(parent->GetTransform().EulerAngles().y, 90, 1e-3);

    // A cycle is refused.
    LogCapture log;
    // The child already hangs under this parent, so accepting the call would close a loop. The
    // parent stays a root and one error is logged.
    parent->GetTransform().SetParent(&child->GetTransform());
    EXPECT_EQ(parent->GetTransform().Parent(), nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);

    // Cleared first, so the flag below can come just from moving the parent, which changes the
    // child's world placement without touching its local values.
    child->GetTransform().SetHasChanged(false);
    parent->GetTransform().SetLocalPosition({0, 0, 0});
    EXPECT_TRUE(child->GetTransform().HasChanged());
}

TEST_F(SceneTest, FindsObjectsAndComponents) {
    GameObject* root = scene.CreateObject("Root");
    GameObject* mid = scene.CreateObject("Mid", &root->GetTransform());
    GameObject* leaf = scene.CreateObject("Leaf", &mid->GetTransform());
    auto* r = leaf->AddComponent<Recorder>();
    // A bare name finds an object at any depth, while a path with slashes must match step by step;
    // a missing last step gives null.
    EXPECT_EQ(scene.Find("Leaf"), leaf);
    EXPECT_EQ(scene.Find("Root/Mid/Leaf"), leaf);
    EXPECT_EQ(scene.Find("Root/Nope"), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
    // The upward search begins at the object itself, so its own transform is found before its
    // parents'.
    EXPECT_EQ(leaf->GetComponentInParent<Transform>(), &leaf->GetTransform());
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), r);
    // Switching off the middle object makes the leaf inactive as well. The search then skips it
    // unless inactive objects are asked for.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
}

struct Shape : Component {};
struct Round : Shape {};
struct Square final : Shape {};
// Polymorphic and with a data member, so that it takes up room in front of the component part of
// the type derived from it below.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
// Component is not the first base: the found pointer must be adjusted.
struct TaggedShape : Tagged, Shape {};
// With a virtual base the way down from Component is not known at compile time, so static_cast
// cannot do it and a dynamic_cast is needed.
struct Shared : virtual Component {};

// Look-ups learn per type what dynamic_cast says and must keep saying it, whichever type they
// meet first.
TEST_F(SceneTest, LookUpsByTypeFindWhatACastFinds) {
    GameObject* o = scene.CreateObject("o");
    auto* square = o->AddComponent<Square>();
    auto* round = o->AddComponent<Round>();
    auto* tagged = o->AddComponent<TaggedShape>();
    auto* shared = o->AddComponent<Shared>();
    // The first pass meets the types fresh and the second repeats the same questions, so an answer
    // remembered wrongly shows up there.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(o->GetComponent<Round>(), round);
        EXPECT_EQ(o->GetComponent<Square>(), square);
        EXPECT_EQ(o->GetComponent<TaggedShape>(), tagged);
        // Reading the member proves that the pointer was adjusted: one that was off would read
        // other memory, not 7.
        EXPECT_EQ(o->GetComponent<TaggedShape>()->tag, 7);
        EXPECT_EQ(o->GetComponent<Shared>(), shared);
        // Results come in the order the components were added. Shared is missing because it
        // derives from Component and not from Shape.
        EXPECT_EQ(o->GetComponents<Shape>(), (std::vector<Shape*>{square, round, tagged}));
        EXPECT_EQ(scene.FindObjectsOfType<Shape>(), (std::vector<Shape*>{square, round, tagged}));
        EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    }
    // A second object holding just a Round checks that what was learned belongs to the component's
    // type and not to the first object: it counts as a Shape but not as a Square.
    GameObject* other = scene.CreateObject("other");
    other->AddComponent<Round>();
    EXPECT_EQ(other->GetComponent<Square>(), nullptr);
    EXPECT_NE(other->GetComponent<Shape>(), nullptr);
}

}  // namespace
