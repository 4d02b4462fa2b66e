/*
 * Checks component lookup up the parent chain, child lookup by tag, list filtering and tag
 * clearing on small scenes built in code. Most lookups run on Chain, a three-level line whose
 * middle object has no Marker, so a climb has to pass over a gap to reach the top. Results are
 * compared by Marker id or by pointer, and the null cases are read back from captured log text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "toolkit/geometry/SceneObjectUtilities.h"

using platform::Component;
using platform::GameObject;
using platform::Scene;
using Utilities::ComponentUtilities;
using Utilities::SceneObjectUtilities;

namespace {

// The ids given out below are nonzero, which leaves 0 free to stand for "not found" in the case
// table.
struct Marker : Component {
    int id = 0;
};
// Attached to no object here, so a lookup for it has to run to the end and fail.
struct Other : Component {};

// grand (Marker 1) / parent (no Marker) / self (Marker 3)
struct Chain {
    // Declared first because the initialisers below call into it, and members are initialised in
    // declaration order. The same holds for grand before parent and parent before self.
    Scene scene;
    GameObject* grand = scene.CreateObject("grand");
    GameObject* parent = scene.CreateObject("parent", &grand->GetTransform());
    GameObject* self = scene.CreateObject("self", &parent->GetTransform());
    Marker* grandMarker = nullptr;
    Marker* selfMarker = nullptr;
    Chain() {
        grandMarker = grand->AddComponent<Marker>();
        grandMarker->id = 1;
        selfMarker = self->AddComponent<Marker>();
        selfMarker->id = 3;
    }
};

}  // namespace

TEST(SceneObjectUtilities, TryGetComponentInParentWithAndWithoutSelf) {
    Chain c;
    struct Case {
        GameObject* start;
        bool checkSelf;
        int expectedId;  // 0: not found
    };
    // The middle object has no Marker, so starting there gives 1 with or without checkSelf. Only
    // the two ends differ: self gives 3 or 1, and grand gives 1 or nothing.
    const std::vector<Case> cases = {
        {c.self, true, 3},    {c.self, false, 1}, {c.parent, true, 1},
        {c.parent, false, 1}, {c.grand, true, 1}, {c.grand, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.start->Name() << " checkSelf " << k.checkSelf);
        Marker* out = c.selfMarker;  // a stale value must not survive a miss
        const bool found = SceneObjectUtilities::TryGetComponentInParent(k.start, out, k.checkSelf);
        EXPECT_EQ(found, k.expectedId != 0);
        if (k.expectedId != 0) {
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(out->id, k.expectedId);
        } else {
            EXPECT_EQ(out, nullptr);
        }
    }
    Other* none = nullptr;
    EXPECT_FALSE(SceneObjectUtilities::TryGetComponentInParent(c.self, none, true));
}

TEST(SceneObjectUtilities, TryGetComponentInParentSkipsDestroyedComponents) {
    Chain c;
    // With the nearest Marker gone, the climb must go on to grand and return id 1 rather than stop
    // at self.
    c.scene.DestroyImmediate(c.selfMarker);
    Marker* out = nullptr;
    ASSERT_TRUE(SceneObjectUtilities::TryGetComponentInParent(c.self, out, true));
    EXPECT_EQ(out->id, 1);
}

TEST(SceneObjectUtilities, FilterComponentsKeepsOrderAndSkipsObjectsWithout) {
    Chain c;
    // Four entries give two results: parent has no Marker and the null entry is passed over. Self
    // stands before grand, so the output order follows the list and not the hierarchy.
    std::vector<GameObject*> objects = {c.self, c.parent, nullptr, c.grand};
    const std::vector<Marker*> markers = SceneObjectUtilities::FilterComponents<Marker>(objects);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0], c.selfMarker);
    EXPECT_EQ(markers[1], c.grandMarker);
    EXPECT_TRUE(SceneObjectUtilities::FilterComponents<Other>(objects).empty());
}

TEST(SceneObjectUtilities, FindChildByTagLooksAtDirectChildrenOnly) {
    Scene scene;
    GameObject* root = scene.CreateObject("root");
    GameObject* plain = scene.CreateObject("plain", &root->GetTransform());
    GameObject* deep = scene.CreateObject("deep", &plain->GetTransform());
    // The tag sits on a grandchild at this point, so a search that went deeper than one level
    // would return it.
    deep->SetTag("Number");
    EXPECT_EQ(SceneObjectUtilities::FindChildByTag(root, "Number"), nullptr);

    GameObject* first = scene.CreateObject("first", &root->GetTransform());
    first->SetTag("Number");
    GameObject* second = scene.CreateObject("second", &root->GetTransform());
    second->SetTag("Number");
    // Both first and second match, and the child created earlier wins.
    EXPECT_EQ(SceneObjectUtilities::FindChildByTag(root, "Number"), first);
    EXPECT_EQ(SceneObjectUtilities::FindChildByTag(root, "Player"), nullptr);
}

TEST(SceneObjectUtilities, SetUntaggedClearsTheTag) {
    Scene scene;
    GameObject* block = scene.CreateObject("block");
    block->SetTag("Number");
    SceneObjectUtilities::SetUntagged(block);
    EXPECT_EQ(block->Tag(), "Untagged");
}

TEST(SceneObjectUtilities, NullObjectsAreReported) {
    // Must exist before the calls below, since their messages are read back from it.
    platform::LogCapture log;
    Marker* out = nullptr;
    EXPECT_FALSE(SceneObjectUtilities::TryGetComponentInParent<Marker>(nullptr, out, true));
    EXPECT_EQ(SceneObjectUtilities::FindChildByTag(nullptr, "Number"), nullptr);
    SceneObjectUtilities::SetUntagged(nullptr);
    EXPECT_TRUE(
        log.Contains("[SceneObjectUtilities.TryGetComponentInParent] scene object is null"));
    EXPECT_TRUE(log.Contains("[SceneObjectUtilities.FindChildByTag] scene object is null"));
    EXPECT_TRUE(log.Contains("[SceneObjectUtilities.SetUntagged] scene object is null"));
}

TEST(ComponentUtilities, FindInParentsStartsAtTheTransformsOwnObject) {
    Chain c;
    EXPECT_EQ(ComponentUtilities::FindInParents<Marker>(&c.self->GetTransform()), c.selfMarker);
    // Parent has no Marker of its own, so this lookup has to climb one level.
    EXPECT_EQ(ComponentUtilities::FindInParents<Marker>(&c.parent->GetTransform()), c.grandMarker);
    EXPECT_EQ(ComponentUtilities::FindInParents<Other>(&c.self->GetTransform()), nullptr);
    EXPECT_EQ(ComponentUtilities::FindInParents<Marker>(nullptr), nullptr);
}
