// The cached world pose against the same math done by walking the parents, and the version
// that readers compare against what they saw last.
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Format.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace {

using namespace platform;

struct Uncached {
    Matrix4x4 matrix;
    Quaternion rotation;
    Vector3 scale;
};

// The world pose from the local values alone, as the transform computed it before it cached.
Uncached Walk(const Transform& t) {
    const Matrix4x4 local = glm::translate(Matrix4x4(1.0f), t.LocalPosition()) *
                            glm::mat4_cast(t.LocalRotation()) *
                            glm::scale(Matrix4x4(1.0f), t.LocalScale());
    if (t.Parent() == nullptr) {
        return {local, t.LocalRotation(), t.LocalScale()};
    }
    const Uncached parent = Walk(*t.Parent());
    return {parent.matrix * local, glm::normalize(parent.rotation * t.LocalRotation()),
            parent.scale * t.LocalScale()};
}

class TransformCache : public ::testing::Test {
  protected:
    void SetUp() override {
        Transform* parent = nullptr;
        for (int i = 0; i < 4; ++i) {
            GameObject* o = scene.CreateObject(platform::Format("t{0}", i), parent);
            Transform& t = o->GetTransform();
            t.SetLocalPosition({1.0f + i, 0.5f * i, -2.0f});
            t.SetLocalEulerAngles({10.0f * i, 35.0f, 5.0f});
            t.SetLocalScale({1.0f + 0.1f * i, 0.9f, 1.2f});
            chain.push_back(&t);
            parent = &t;
        }
    }

    // Every part of the cached pose equals the walked one exactly: the same operations in the
    // same order, so not even rounding may differ.
    void ExpectMatchesWalk() {
        for (const Transform* t : chain) {
            const Uncached expected = Walk(*t);
            EXPECT_EQ(t->LocalToWorldMatrix(), expected.matrix) << t->Name();
            EXPECT_EQ(t->Rotation(), expected.rotation) << t->Name();
            EXPECT_EQ(t->LossyScale(), expected.scale) << t->Name();
            EXPECT_EQ(t->Position(), Vector3(expected.matrix[3])) << t->Name();
        }
    }

    Scene scene;
    std::vector<Transform*> chain;
};

TEST_F(TransformCache, MatchesTheWalkedPoseWhileTheChainMoves) {
    ExpectMatchesWalk();
    // Each change, read and unread parts alike, from the root down and from the leaf up.
    for (int step = 0; step < 6; ++step) {
        Transform& moved = *chain[static_cast<size_t>(step % 4)];
        moved.SetLocalPosition(moved.LocalPosition() + Vector3(0.25f, -0.5f, 0.75f));
        moved.SetLocalRotation(Quat::Euler(5.0f * step, 17.0f, -3.0f) * moved.LocalRotation());
        if (step % 2 == 0) {
            moved.SetLocalScale(moved.LocalScale() * 1.05f);
        }
        // Only the leaf is read between some changes, so stale ancestors must rebuild too.
        if (step % 3 == 0) {
            (void)chain.back()->Rotation();
        }
        ExpectMatchesWalk();
    }
    // World setters go through the parents' cached inverses.
    chain[2]->SetPositionAndRotation({3, 4, 5}, Quat::Euler(0, 90, 0));
    ExpectMatchesWalk();
}

TEST_F(TransformCache, ReparentingRebuildsTheMovedSubtree) {
    GameObject* other = scene.CreateObject("other");
    other->GetTransform().SetLocalPosition({-7, 1, 2});
    other->GetTransform().SetLocalEulerAngles({0, -60, 20});
    ExpectMatchesWalk();
    chain[2]->SetParent(&other->GetTransform(), true);
    ExpectMatchesWalk();
    chain[2]->SetParent(chain[0], false);
    ExpectMatchesWalk();
    chain[1]->SetParent(nullptr, true);
    ExpectMatchesWalk();
}

TEST_F(TransformCache, VersionMovesWithEveryWorldChangeAndOnlyThen) {
    Transform& root = *chain[0];
    Transform& mid = *chain[2];
    Transform& leaf = *chain[3];
    auto versions = [&] {
        std::vector<std::uint64_t> v;
        for (const Transform* t : chain) {
            v.push_back(t->Version());
        }
        return v;
    };
    const auto start = versions();
    for (std::uint64_t v : start) {
        EXPECT_NE(v, 0u);
    }
    // Reading rebuilds caches but is no change.
    (void)leaf.Position();
    (void)leaf.Rotation();
    (void)leaf.LossyScale();
    EXPECT_EQ(versions(), start);
    // Lowering HasChanged is the reader's business and leaves the version alone.
    leaf.SetHasChanged(false);
    EXPECT_EQ(versions(), start);

    // A change below leaves the ancestors alone.
    mid.SetLocalPosition({0, 1, 0});
    auto now = versions();
    EXPECT_EQ(now[0], start[0]);
    EXPECT_EQ(now[1], start[1]);
    EXPECT_NE(now[2], start[2]);
    EXPECT_NE(now[3], start[3]);
    EXPECT_TRUE(leaf.HasChanged());

    // A change at the root reaches the whole chain.
    auto before = versions();
    root.SetLocalRotation(Quat::Euler(0, 45, 0));
    now = versions();
    for (size_t i = 0; i < now.size(); ++i) {
        EXPECT_NE(now[i], before[i]) << i;
    }

    // So does a new parent.
    before = versions();
    mid.SetParent(nullptr, true);
    now = versions();
    EXPECT_EQ(now[0], before[0]);
    EXPECT_NE(now[2], before[2]);
    EXPECT_NE(now[3], before[3]);
}

}  // namespace
