/*
 * Checks name search through a transform tree, setting a world scale through scaled parents, local
 * offsets and attaching with an identity local pose. Each test builds its own scene, calls one
 * utility and reads the transform back in local space, world space or both. The scale and offset
 * tests use parents with a scale other than one, because under an unscaled root the two spaces
 * would agree and a mix-up would go unseen.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "toolkit/geometry/TransformUtilities.h"

using platform::GameObject;
using platform::Scene;
using platform::Transform;
using platform::Vector3;
using Utilities::TransformUtilities;

namespace {

// Compares each component with an absolute tolerance of 1e-5, since world values come from
// multiplying and dividing floats such as 1/6.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// root
//   first
//     deep          (named "target")
//   target          (second direct child)
//   other
//     leaf
struct Tree {
    // Has to stay the first member: the object initialisers below use it, and each child also
    // needs its parent to be initialised before it.
    Scene scene;
    GameObject* root = scene.CreateObject("root");
    GameObject* first = scene.CreateObject("first", &root->GetTransform());
    // Shares the name "target" with second on purpose. The two lie at different depths, so the one
    // returned reveals the search order.
    GameObject* deep = scene.CreateObject("target", &first->GetTransform());
    GameObject* second = scene.CreateObject("target", &root->GetTransform());
    GameObject* other = scene.CreateObject("other", &root->GetTransform());
    GameObject* leaf = scene.CreateObject("leaf", &other->GetTransform());
};

}  // namespace

TEST(TransformUtilities, RecursiveFindChildSearchesEachChildsSubtreeBeforeTheNextChild) {
    Tree t;
    // Depth first reaches deep through the first child. A search level by level would return
    // second, which is a direct child of the root.
    EXPECT_EQ(TransformUtilities::RecursiveFindChild(&t.root->GetTransform(), "target"),
              &t.deep->GetTransform());
    EXPECT_EQ(TransformUtilities::RecursiveFindChild(&t.root->GetTransform(), "leaf"),
              &t.leaf->GetTransform());
    EXPECT_EQ(TransformUtilities::RecursiveFindChild(&t.root->GetTransform(), "missing"), nullptr);
    // The parent itself is not a descendant.
    EXPECT_EQ(TransformUtilities::RecursiveFindChild(&t.root->GetTransform(), "root"), nullptr);
    EXPECT_EQ(TransformUtilities::RecursiveFindChild(&t.leaf->GetTransform(), "leaf"), nullptr);
}

TEST(TransformUtilities, RecursiveFindChildWithSelfTriesTheParentFirst) {
    Tree t;
    EXPECT_EQ(TransformUtilities::RecursiveFindChildWithSelf(&t.root->GetTransform(), "root"),
              &t.root->GetTransform());
    EXPECT_EQ(TransformUtilities::RecursiveFindChildWithSelf(&t.root->GetTransform(), "target"),
              &t.deep->GetTransform());
    // "first" exists in the tree, but as a sibling of other. The search goes down only, so it is
    // not found.
    EXPECT_EQ(TransformUtilities::RecursiveFindChildWithSelf(&t.other->GetTransform(), "first"),
              nullptr);
}

TEST(TransformUtilities, SetLossyScaleReachesTheWorldScaleUnderScaledParents) {
    Scene scene;
    GameObject* grand = scene.CreateObject("grand");
    grand->GetTransform().SetLocalScale({2, 4, 0.5f});
    GameObject* parent = scene.CreateObject("parent", &grand->GetTransform());
    parent->GetTransform().SetLocalScale({3, 1, 2});
    GameObject* child = scene.CreateObject("child", &parent->GetTransform());
    child->GetTransform().SetLocalScale({5, 5, 5});

    // The parents multiply to (2*3, 4*1, 0.5*2) = (6, 4, 1), so the local scale has to become
    // (1/6, 2/4, 3/1). The child's earlier scale of 5 must leave no trace in the result.
    TransformUtilities::SetLossyScale(&child->GetTransform(), {1, 2, 3});
    ExpectNear(child->GetTransform().LossyScale(), {1, 2, 3});
    ExpectNear(child->GetTransform().LocalScale(), {1.0f / 6, 0.5f, 3});

    // A root's local scale is its world scale.
    TransformUtilities::SetLossyScale(&grand->GetTransform(), {7, 7, 7});
    ExpectNear(grand->GetTransform().LocalScale(), {7, 7, 7});
}

TEST(TransformUtilities, SetLossyScaleRecoversFromAZeroOwnScaleAndKeepsAxesItCannotReach) {
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    parent->GetTransform().SetLocalScale({2, 0, 1});
    GameObject* child = scene.CreateObject("child", &parent->GetTransform());
    // The zero on x makes the current world scale zero there, so the result cannot come from a
    // ratio of wanted to current scale. It has to be 4 / 2 = 2, from the parent's scale alone.
    child->GetTransform().SetLocalScale({0, 3, 1});

    platform::LogCapture log;
    TransformUtilities::SetLossyScale(&child->GetTransform(), {4, 4, 4});
    const Vector3 local = child->GetTransform().LocalScale();
    EXPECT_FLOAT_EQ(local.x, 2.0f);
    EXPECT_FLOAT_EQ(local.y, 3.0f);  // a zero parent axis cannot be scaled back
    EXPECT_FLOAT_EQ(local.z, 4.0f);
    // The message carries the name of the object whose scale could not be reached.
    EXPECT_TRUE(log.Contains("[TransformUtilities.SetLossyScale] child"));
}

TEST(TransformUtilities, AddLocalPositionOffsetsTheLocalPosition) {
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    parent->GetTransform().SetLocalScale({2, 2, 2});
    GameObject* child = scene.CreateObject("child", &parent->GetTransform());
    child->GetTransform().SetLocalPosition({1, 2, 3});
    // The offset is in the parent's units: (1, 2, 3) + (0.5, -2, 1) = (1.5, 0, 4) locally, which
    // the parent's scale of 2 turns into (3, 0, 8) in the world.
    TransformUtilities::AddLocalPosition(&child->GetTransform(), {0.5f, -2, 1});
    ExpectNear(child->GetTransform().LocalPosition(), {1.5f, 0, 4});
    ExpectNear(child->GetTransform().Position(), {3, 0, 8});
}

TEST(TransformUtilities, AddLocalIdentityParentsWithAnIdentityLocalPose) {
    Scene scene;
    GameObject* muzzle = scene.CreateObject("muzzle");
    muzzle->GetTransform().SetLocalPosition({1, 2, 3});
    muzzle->GetTransform().SetLocalEulerAngles({0, 90, 0});
    muzzle->GetTransform().SetLocalScale({2, 2, 2});
    GameObject* bullet = scene.CreateObject("bullet");
    bullet->GetTransform().SetLocalPosition({9, 9, 9});
    bullet->GetTransform().SetLocalEulerAngles({30, 0, 0});
    bullet->GetTransform().SetLocalScale({0.1f, 0.1f, 0.1f});

    // The child comes first and the new parent second. The bullet's own position, rotation and
    // scale are discarded, so in the world it takes over the muzzle's position and scale.
    TransformUtilities::AddLocalIdentity(&bullet->GetTransform(), &muzzle->GetTransform());
    Transform& b = bullet->GetTransform();
    EXPECT_EQ(b.Parent(), &muzzle->GetTransform());
    EXPECT_EQ(b.LocalPosition(), Vector3{0.0f});
    EXPECT_EQ(b.LocalScale(), Vector3{1.0f});
    // For a unit quaternion, w = 1 leaves no room for x, y or z, so this alone shows that there is
    // no rotation.
    EXPECT_FLOAT_EQ(b.LocalRotation().w, 1.0f);
    ExpectNear(b.Position(), {1, 2, 3});
    ExpectNear(b.LossyScale(), {2, 2, 2});
}

TEST(TransformUtilities, NullTransformsAreReportedAndIgnored) {
    platform::LogCapture log;
    EXPECT_EQ(TransformUtilities::RecursiveFindChild(nullptr, "x"), nullptr);
    TransformUtilities::SetLossyScale(nullptr, {1, 1, 1});
    // With both arguments null a single call must still return normally and log its message.
    TransformUtilities::AddLocalIdentity(nullptr, nullptr);
    EXPECT_TRUE(log.Contains("[TransformUtilities.RecursiveFindChild] transform is null"));
    EXPECT_TRUE(log.Contains("[TransformUtilities.SetLossyScale] transform is null"));
    EXPECT_TRUE(log.Contains("[TransformUtilities.AddLocalIdentity] transform is null"));
}
