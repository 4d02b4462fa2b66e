/*
 * Checks that a scene's fixed, update and late passes call only the components whose type
 * overrides the matching hook, in creation order. Small component types append "name:hook" to one
 * shared log, and the tests compare that log, the list lengths and lookups by type with what they
 * expect. Compile-time checks pin which passes a type claims. Later tests turn to components added
 * without their type at hand, to destroys that leave holes in the lists, and to hooks that change
 * the scene during a pass. The log is global, so it is cleared wherever earlier frames should not
 * count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

std::vector<std::string> g_calls;

void Note(const Component& c, const char* hook) {
    g_calls.push_back(c.Name() + ":" + hook);
}

struct UpdateOnly : Component {
    void Update() override { Note(*this, "Update"); }
};
struct FixedAndLate : Component {
    void FixedUpdate() override { Note(*this, "FixedUpdate"); }
    void LateUpdate() override { Note(*this, "LateUpdate"); }
};
struct EveryHook : Component {
    void FixedUpdate() override { Note(*this, "FixedUpdate"); }
    void Update() override { Note(*this, "Update"); }
    void LateUpdate() override { Note(*this, "LateUpdate"); }
};
// No tick hook, but the other hooks still run.
struct NoTick : Component {
    void Start() override { Note(*this, "Start"); }
    void OnDestroy() override { Note(*this, "OnDestroy"); }
};
struct LateBase : Component {
    void LateUpdate() override { Note(*this, "LateUpdate"); }
};
struct LateDerived : LateBase {};
struct PrivateFixed : Component {
  private:
    // Still runs in the fixed pass: the scene makes a virtual call through the base, where access
    // in the derived type plays no part.
    void FixedUpdate() override { Note(*this, "FixedUpdate"); }
};
struct OverloadedUpdate : Component {
    void Update() override { Note(*this, "Update"); }
    // Makes a plain &OverloadedUpdate::Update ambiguous, the case in which the override cannot be
    // looked up by name alone.
    void Update(int) {}
};

// An override found through a base counts; one that cannot be named as Component's own (private,
// overloaded) counts as overridden, so it is never skipped.
static_assert(TickPassesOf<Component>() == 0);
static_assert(TickPassesOf<NoTick>() == 0);
static_assert(TickPassesOf<UpdateOnly>() == kUpdatePass);
static_assert(TickPassesOf<FixedAndLate>() == (kFixedUpdatePass | kLateUpdatePass));
static_assert(TickPassesOf<EveryHook>() == kEveryTickPass);
static_assert(TickPassesOf<LateDerived>() == kLateUpdatePass);
static_assert(TickPassesOf<PrivateFixed>() == kFixedUpdatePass);
static_assert(TickPassesOf<OverloadedUpdate>() == kUpdatePass);

class TickListsTest : public ::testing::Test {
  protected:
    // Both the log and the clock are static and would otherwise carry over from an earlier test in
    // the same process.
    void SetUp() override {
        g_calls.clear();
        Time::Reset();
    }
    template <class T>
    T* Make(const std::string& name) {
        return scene.CreateObject(name)->AddComponent<T>();
    }
    // Slightly more than one fixed step, so rounding cannot leave a frame just short of it. The
    // excess is 0.0001 of a step per frame, far too little to add a second FixedUpdate within
    // these few frames.
    void Frame() { scene.RunFrame(Time::FixedDeltaTime() * 1.0001f); }
    Scene scene;
};

TEST_F(TickListsTest, EachPassCallsOnlyTheTypesThatOverrideItsHookInCreationOrder) {
    Make<UpdateOnly>("a");
    Make<EveryHook>("b");
    Make<NoTick>("c");
    Make<FixedAndLate>("d");
    Make<LateDerived>("e");
    Make<PrivateFixed>("f");
    Make<UpdateOnly>("g");
    // Fixed holds b, d and f; update holds a, b and g; late holds b, d and e. c is in none of
    // them, yet it counts among the seven components.
    EXPECT_EQ(scene.TickListCount(kFixedUpdatePass), 3u);
    EXPECT_EQ(scene.TickListCount(kUpdatePass), 3u);
    EXPECT_EQ(scene.TickListCount(kLateUpdatePass), 3u);
    EXPECT_EQ(scene.ComponentCount(), 7u);
    Frame();
    // Start precedes all the passes, and each pass then runs through its whole list before the
    // next one begins.
    const std::vector<std::string> expected = {
        "c:Start",  "b:FixedUpdate", "d:FixedUpdate", "f:FixedUpdate", "a:Update",
        "b:Update", "g:Update",      "b:LateUpdate",  "d:LateUpdate",  "e:LateUpdate"};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(TickListsTest, ComponentsBuiltFromDataTickLikeTypedOnesAndUnknownOnesEverywhere) {
    ComponentRegistry::Instance().Register<UpdateOnly>("TickListsTest.UpdateOnly");
    const nlohmann::json node = {{"name", "built"},
                                 {"components", {{{"type", "TickListsTest.UpdateOnly"}}}}};
    ASSERT_NE(Templates::Build(scene, node, "ticklists.json", nullptr), nullptr);
    EXPECT_EQ(scene.TickListCount(kFixedUpdatePass), 0u);
    EXPECT_EQ(scene.TickListCount(kUpdatePass), 1u);

    // MakeComponent is given the concrete type, so the component joins the update list alone, like
    // the one built from data.
    scene.CreateObject("made")->AddComponent(MakeComponent<UpdateOnly>());
    EXPECT_EQ(scene.TickListCount(kFixedUpdatePass), 0u);
    EXPECT_EQ(scene.TickListCount(kUpdatePass), 2u);

    // Made without its type at hand: it may override anything, so every pass calls it.
    scene.CreateObject("plain")->AddComponent(std::make_unique<UpdateOnly>());
    // The plain component adds one to every list: fixed goes from 0 to 1, update from 2 to 3, late
    // from 0 to 1.
    EXPECT_EQ(scene.TickListCount(kFixedUpdatePass), 1u);
    EXPECT_EQ(scene.TickListCount(kUpdatePass), 3u);
    EXPECT_EQ(scene.TickListCount(kLateUpdatePass), 1u);
    Frame();
    // plain is called in all three passes but logs once, since its inherited FixedUpdate and
    // LateUpdate record nothing.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"built:Update", "made:Update", "plain:Update"}));
}

// Enough destroys to close the holes in the lists; the survivors and later additions keep
// creation order in every pass.
TEST_F(TickListsTest, OrderSurvivesDestroysAndCompaction) {
    std::vector<Component*> made;
    // The types rotate by index: 0, 3, 6, 9 only update, 1, 4, 7, 10 have the fixed and late
    // hooks, and 2, 5, 8, 11 have all three.
    for (int i = 0; i < 12; ++i) {
        const std::string name = "o" + std::to_string(i);
        if (i % 3 == 0) {
            made.push_back(Make<UpdateOnly>(name));
        } else if (i % 3 == 1) {
            made.push_back(Make<FixedAndLate>(name));
        } else {
            made.push_back(Make<EveryHook>(name));
        }
    }
    Frame();
    // Leaves 3, 6, 8, 9 and 11. The fixed and late lists shrink from eight entries to two, the
    // update list from eight to five.
    for (int i : {0, 1, 2, 4, 5, 7, 10}) {
        scene.Destroy(&made[static_cast<size_t>(i)]->GetGameObject());
    }
    // Destroy is deferred, so a frame has to run before the objects are gone.
    Frame();
    Make<UpdateOnly>("late0");
    Make<EveryHook>("late1");
    Frame();
    // The previous frame brought in the late objects; only the next one is compared.
    g_calls.clear();
    Frame();
    const std::vector<std::string> expected = {
        "o8:FixedUpdate", "o11:FixedUpdate", "late1:FixedUpdate", "o3:Update",    "o6:Update",
        "o8:Update",      "o9:Update",       "o11:Update",        "late0:Update", "late1:Update",
        "o8:LateUpdate",  "o11:LateUpdate",  "late1:LateUpdate"};
    EXPECT_EQ(g_calls, expected);
    // Five survivors that update plus the two late objects. The component count is the same here
    // because every remaining type has Update.
    EXPECT_EQ(scene.TickListCount(kUpdatePass), 7u);
    EXPECT_EQ(scene.ComponentCount(), 7u);

    // Places renumbered by the compaction still name the right slots; destroyed components are
    // skipped at once, before the end of the frame.
    scene.DestroyImmediate(&made[6]->GetGameObject());
    scene.DestroyImmediate(&made[11]->GetGameObject());
    g_calls.clear();
    // Runs the update pass alone, so no end of frame comes between the destroys and the check.
    scene.RunUpdate();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"o3:Update", "o8:Update", "o9:Update",
                                                 "late0:Update", "late1:Update"}));
    std::vector<std::string> found;
    for (const Component* c : scene.FindObjectsOfType<Component>()) {
        found.push_back(c->Name());
    }
    EXPECT_EQ(found, (std::vector<std::string>{"o3", "o8", "o9", "late0", "late1"}));
}

// Changes that a hook makes to the components after it in the same pass, and in the later passes
// of the frame.
struct Director : Component {
    // Both requests are one-shot: Update clears them once served, so later frames do not repeat
    // them.
    Component* toDisable = nullptr;
    GameObject* toDestroy = nullptr;
    void Update() override {
        Note(*this, "Update");
        if (toDisable != nullptr) {
            toDisable->SetEnabled(false);
            toDisable = nullptr;
        }
        if (toDestroy != nullptr) {
            GetScene().DestroyImmediate(toDestroy);
            toDestroy = nullptr;
            // Created in the middle of the update pass, so the new component must not be called in
            // the rest of this frame.
            GetScene().CreateObject("n")->AddComponent<EveryHook>();
        }
    }
};

TEST_F(TickListsTest, HooksThatDisableDestroyOrCreateDuringAPass) {
    auto* director = Make<Director>("dir");
    auto* b = Make<EveryHook>("b");
    auto* c = Make<NoTick>("c");
    auto* d = Make<FixedAndLate>("d");
    // Gets c's Start out of the way before the log is cleared.
    Frame();
    g_calls.clear();

    director->toDisable = b;
    // d updates in no pass after this one except the late pass, so the missing "d:LateUpdate" is
    // what proves the skip.
    director->toDestroy = &d->GetGameObject();
    Frame();
    // b is skipped from the moment it is disabled, d from the moment it is destroyed; n waits
    // for its Start, which comes at the start of the next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:FixedUpdate", "d:FixedUpdate", "dir:Update"}));

    g_calls.clear();
    b->SetEnabled(true);
    // Deferred as well: c's OnDestroy is logged after the last LateUpdate of the frame.
    scene.Destroy(&c->GetGameObject());
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:FixedUpdate", "n:FixedUpdate", "dir:Update",
                                                 "b:Update", "n:Update", "b:LateUpdate",
                                                 "n:LateUpdate", "c:OnDestroy"}));
}

TEST_F(TickListsTest, FindingByTypeSeesComponentsThatTickInNoPass) {
    auto* a = Make<NoTick>("a");
    auto* b = Make<UpdateOnly>("b");
    auto* c = Make<NoTick>("c");
    auto* d = Make<FixedAndLate>("d");
    EXPECT_EQ(scene.FindObjectOfType<NoTick>(), a);
    EXPECT_EQ(scene.FindObjectsOfType<NoTick>(), (std::vector<NoTick*>{a, c}));
    EXPECT_EQ(scene.FindObjectsOfType<Component>(), (std::vector<Component*>{a, b, c, d}));
    a->SetEnabled(false);
    // A disabled component is passed over by default; passing true brings it back into the search.
    EXPECT_EQ(scene.FindObjectOfType<NoTick>(), c);
    EXPECT_EQ(scene.FindObjectOfType<NoTick>(true), a);
    scene.DestroyImmediate(&c->GetGameObject());
    // Including disabled components brings back a, but not c, which was destroyed at once.
    EXPECT_EQ(scene.FindObjectsOfType<Component>(true), (std::vector<Component*>{a, b, d}));
}

}  // namespace
