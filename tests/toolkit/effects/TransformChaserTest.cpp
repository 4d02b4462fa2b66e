/*
 * Drives a chaser component through a small scene and checks where it stands after each frame. The
 * chaser closes half of the remaining gap per tick, and the offset is added on top of that glide
 * in full instead of being approached gradually. Tests rebuild the scene through the fixture, then
 * move the target, start, pause or stop the chase, and run frames. Rebuilding replaces the scene,
 * so pointers taken from an earlier build must not be used afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "toolkit/effects/RegisterEffects.h"
#include "toolkit/effects/TransformChaser.h"

using namespace platform;
using Utilities::TransformChaser;

namespace {

constexpr float kTick = 0.02f;

class TransformChaserTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterEffectsComponents(); }

    // A fresh scene with a chaser at the origin after a target at (10, 0, 0); fields is the
    // rest of the chaser's component node.
    TransformChaser* Build(const std::string& fields) {
        // Dropping the old scene first keeps two from being alive at once; plain assignment would
        // create the new one before destroying the old.
        scene.reset();
        scene = std::make_unique<Scene>();
        // The extra fields are pasted straight after the multiplier's value, so a non-empty string
        // has to begin with a comma.
        const std::string text = R"({"name": "Root", "children": [
            {"name": "Target", "position": [10, 0, 0]},
            {"name": "Chaser", "components": [{"type": "TransformChaser",
                "_currentTargetTransform": {"ref": "Target"}, "_chasePositionMultiplier": 0.5)" +
                                 fields + R"(}]}]})";
        BuildReport report;
        GameObject* root = Templates::Build(*scene, nlohmann::json::parse(text), "<test>", nullptr,
                                            nullptr, &report);
        EXPECT_EQ(report.errors, 0);
        target = &scene->Find("Root/Target")->GetTransform();
        // Null tells the caller that the build failed, which is why the tests assert on the result
        // before using it.
        return root != nullptr ? scene->Find("Root/Chaser")->GetComponent<TransformChaser>()
                               : nullptr;
    }

    Vector3 Position(TransformChaser* chaser) const { return chaser->GetTransform().Position(); }

    std::unique_ptr<Scene> scene;
    // Points into the current scene without owning anything; each build refreshes it.
    Transform* target = nullptr;
};

TEST_F(TransformChaserTest, ChasesWithOffsetAndLockedAxes) {
    // The glide runs on the position without the offset: x goes 0, 5, 7.5, and adding 1 gives 6
    // and 8.5. Chasing the offset point 11 directly would give 5.5 and 8.25. The target's height
    // varies between cases while the expected positions stay equal, which shows that the locked y
    // ignores it.
    struct Case {
        float targetHeight;
        std::vector<Vector3> expected;
    };
    // Offset (1, 2, 0) with y locked: x glides half the gap per tick, y sits at 2.
    const std::vector<Case> cases = {
        {0.0f, {{6.0f, 2.0f, 0.0f}, {8.5f, 2.0f, 0.0f}}},
        {5.0f, {{6.0f, 2.0f, 0.0f}, {8.5f, 2.0f, 0.0f}}},
        {-30.0f, {{6.0f, 2.0f, 0.0f}, {8.5f, 2.0f, 0.0f}}},
    };
    for (const Case& c : cases) {
        TransformChaser* chaser =
            Build(R"(, "_lockPositionY": true, "_positionOffset": [1, 2, 0])");
        ASSERT_NE(chaser, nullptr);
        target->SetPosition(Vector3{10.0f, c.targetHeight, 0.0f});
        for (const Vector3& expected : c.expected) {
            scene->RunFrame(kTick);
            // Exact comparison works because halving these values leaves no rounding error.
            EXPECT_EQ(Position(chaser), expected) << "target height " << c.targetHeight;
        }
    }
}

TEST_F(TransformChaserTest, PauseKeepsTheTargetAndStopDropsIt) {
    TransformChaser* chaser = Build("");
    ASSERT_NE(chaser, nullptr);
    scene->RunFrame(kTick);
    EXPECT_FLOAT_EQ(Position(chaser).x, 5.0f);

    // Pausing leaves the target in place, so setting the flag again is enough to go on from 5 to
    // 7.5.
    chaser->PauseChase();
    scene->RunFrame(kTick);
    EXPECT_FLOAT_EQ(Position(chaser).x, 5.0f) << "paused";
    chaser->IsEnabledChase = true;
    scene->RunFrame(kTick);
    EXPECT_FLOAT_EQ(Position(chaser).x, 7.5f) << "resumed towards the same target";

    chaser->StopChase();
    EXPECT_EQ(chaser->CurrentTarget(), nullptr);
    // Enabling alone must not revive the chase once the target has been dropped.
    chaser->IsEnabledChase = true;
    scene->RunFrame(kTick);
    EXPECT_FLOAT_EQ(Position(chaser).x, 7.5f) << "stopped: nothing left to chase";

    // A destroyed target reads as absent.
    chaser->StartChase(target);
    // From here on the fixture's target pointer is dangling. Had the chase continued towards x =
    // 10, the next frame would have moved the object from 7.5 to 8.75.
    scene->DestroyImmediate(&target->GetGameObject());
    scene->RunFrame(kTick);
    EXPECT_FLOAT_EQ(Position(chaser).x, 7.5f);
}

TEST_F(TransformChaserTest, StartChaseBeginsWhereTheObjectIs) {
    TransformChaser* chaser = Build(R"(, "IsEnabledChase": false)");
    ASSERT_NE(chaser, nullptr);
    // Moved after the build, so a chaser that remembered its place at the origin would stay at x =
    // 0. Starting from 30 gives 15 after one tick, and the offset puts z at 1 straight away.
    chaser->GetTransform().SetPosition(Vector3{30.0f, 0.0f, 0.0f});
    Transform& other = scene->CreateObject("Other")->GetTransform();
    other.SetPosition(Vector3{0.0f, 0.0f, 0.0f});
    chaser->StartChase(&other, Vector3{0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(chaser->IsEnabledChase);
    scene->RunFrame(kTick);
    EXPECT_EQ(Position(chaser), (Vector3{15.0f, 0.0f, 1.0f}));
}

TEST_F(TransformChaserTest, SyncJumpsOntoTheTargetIgnoringLocks) {
    TransformChaser* chaser = Build(R"(, "_lockPositionY": true, "_positionOffset": [0, 2, 0])");
    ASSERT_NE(chaser, nullptr);
    target->SetPosition(Vector3{4.0f, 5.0f, 6.0f});
    // Places the object at target plus offset in one go, so y becomes 5 + 2 = 7 even though that
    // axis is locked.
    chaser->Sync();
    EXPECT_EQ(Position(chaser), (Vector3{4.0f, 7.0f, 6.0f}));
    // At rest on the target: the next tick only applies the lock.
    scene->RunFrame(kTick);
    // The lock takes y back to the offset alone, 2, while x and z have no gap left to close.
    EXPECT_EQ(Position(chaser), (Vector3{4.0f, 2.0f, 6.0f}));

    chaser->StopChase();
    LogCapture log;
    // Without a target the call has to leave a log line and keep the object where it is.
    chaser->Sync();
    EXPECT_TRUE(log.Contains("[TransformChaser.Sync] 'Chaser': no target"));
    EXPECT_EQ(Position(chaser), (Vector3{4.0f, 2.0f, 6.0f}));
}

TEST_F(TransformChaserTest, SufficientNearestMeansCloseToWhereTheChaseLeads) {
    struct Case {
        const char* name;
        Vector3 own;
        Vector3 targetPosition;
        std::string fields;
        bool expected;
    };
    // The reference point is the target plus the offset, with a locked axis taking the offset
    // alone: in the last case y = 2 counts as arrived although the target is at 9. The two
    // threshold cases place the limit between 0.0005 and 0.01.
    const std::vector<Case> cases = {
        // Nearer the origin than the target is not the same as near the target.
        {"far but nearer the origin", {0, 0, 1}, {0, 0, 5}, "", false},
        {"on the target", {0, 0, 5}, {0, 0, 5}, "", true},
        {"within the threshold", {0, 0, 5.0005f}, {0, 0, 5}, "", true},
        {"beyond the threshold", {0, 0, 5.01f}, {0, 0, 5}, "", false},
        {"on target plus offset", {1, 2, 5}, {0, 0, 5}, R"(, "_positionOffset": [1, 2, 0])", true},
        {"locked axis holds the offset",
         {0, 2, 5},
         {0, 9, 5},
         R"(, "_lockPositionY": true, "_positionOffset": [0, 2, 0])",
         true},
    };
    for (const Case& c : cases) {
        TransformChaser* chaser = Build(c.fields);
        ASSERT_NE(chaser, nullptr);
        chaser->GetTransform().SetPosition(c.own);
        target->SetPosition(c.targetPosition);
        // No frame runs before the question, so the answer concerns the positions just set and not
        // a chased one.
        EXPECT_EQ(chaser->IsSufficientNearest(), c.expected) << c.name;
    }
    TransformChaser* chaser = Build("");
    chaser->StopChase();
    EXPECT_FALSE(chaser->IsSufficientNearest()) << "no target";
}

}  // namespace
