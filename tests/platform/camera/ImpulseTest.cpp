/*
 * Checks camera shake from the impulse source to the real camera's position. ShakeRig puts a
 * listener on a virtual camera and a source on a separate object; a test generates impulses, and
 * Record runs frames and collects how far the view is pushed from its resting place. The last test
 * skips the scene and evaluates a single event's signal at chosen times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/camera/Impulse.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "tests/platform/camera/CameraTestRig.h"

using namespace platform;
using camera_test::CameraRig;

namespace {

constexpr float kFrame = 0.02f;

struct ShakeRig : CameraRig {
    VirtualCamera* vcam = nullptr;
    ImpulseListener* listener = nullptr;
    ImpulseSource* source = nullptr;

    // The closing frame lets the brain cut to the virtual camera, so that offsets recorded later
    // contain only the shake. The position given here must match the one Record subtracts.
    explicit ShakeRig(const Vector3& sourcePosition = Vec3::Zero) {
        vcam = AddVirtualCamera("Vcam", 10, Vector3{0.0f, 5.0f, -10.0f});
        listener = vcam->GetGameObject().AddComponent<ImpulseListener>();
        GameObject* shaker = scene.CreateObject("Shaker");
        shaker->GetTransform().SetPosition(sourcePosition);
        source = shaker->AddComponent<ImpulseSource>();
        source->SetDuration(0.3f);
        scene.RunFrame(kFrame);
    }

    // Camera offsets from its resting place, one per frame, until the frames run out.
    std::vector<Vector3> Record(int frames) {
        std::vector<Vector3> offsets;
        for (int i = 0; i < frames; ++i) {
            scene.RunFrame(kFrame);
            offsets.push_back(CameraPosition() - Vector3{0.0f, 5.0f, -10.0f});
        }
        return offsets;
    }
};

// Returns 0 for an empty list, the same as for a view that never moved.
float Largest(const std::vector<Vector3>& offsets) {
    float largest = 0.0f;
    for (const Vector3& o : offsets) {
        largest = std::max(largest, Vec3::Magnitude(o));
    }
    return largest;
}

TEST(Impulse, ShakesTheLiveCameraAlongItsVelocityAndDiesOut) {
    ShakeRig rig;
    rig.source->GenerateImpulse();  // default velocity: one unit down
    // 14 frames of 0.02 s reach 0.28 s, just inside the 0.3 s duration; the three recorded
    // afterwards run to 0.34 s and must be still.
    const std::vector<Vector3> during = rig.Record(14);
    EXPECT_GT(Largest(during), 0.2f);
    EXPECT_LE(Largest(during), 1.0f + 1e-5f);
    for (const Vector3& o : during) {
        EXPECT_EQ(o.x, 0.0f);
        EXPECT_EQ(o.z, 0.0f);
    }
    // Later wobbles are smaller than earlier ones.
    EXPECT_LT(Largest({during.begin() + 8, during.end()}),
              Largest({during.begin(), during.begin() + 5}));

    const std::vector<Vector3> after = rig.Record(3);
    for (const Vector3& o : after) {
        EXPECT_EQ(o, Vec3::Zero) << "shake gone after its duration";
    }
    EXPECT_EQ(rig.scene.GetSystem<ImpulseSystem>()->ActiveImpulseCount(), 0u);
    // The shake rides on top of the pose; the virtual camera itself never moved.
    EXPECT_EQ(rig.vcam->GetTransform().Position(), (Vector3{0.0f, 5.0f, -10.0f}));
}

TEST(Impulse, SameImpulsesShakeTheSameWay) {
    auto run = [] {
        // The clock is shared between scenes, so it is reset before the rig runs its first frame;
        // both runs then see the same times.
        Time::Reset();
        ShakeRig rig;
        rig.source->GenerateImpulse(2.0f);
        rig.scene.RunFrame(kFrame);
        // Sent one frame after the first impulse, so the two overlap and their combination has to
        // repeat as well.
        rig.source->GenerateImpulse(Vector3{0.5f, 0.0f, 0.0f});
        return rig.Record(10);
    };
    const std::vector<Vector3> first = run();
    // Compared exactly, with no tolerance: any randomness in the shake would fail here.
    EXPECT_EQ(first, run());
    EXPECT_GT(Largest(first), 1.0f) << "a force of 2 scales the default velocity";
}

TEST(Impulse, StrengthAndValidity) {
    struct Case {
        const char* name;
        Vector3 sourcePosition;
        float dissipation;
        float gain;
        float duration;
        bool moves;
        bool logsError;
    };
    // A dissipation distance of 0 means no limit. With 20, a source 500 away is out of reach,
    // while one at the origin is about 11.2 from the camera at (0, 5, -10) and still shakes it.
    // Zero gain silences the shake without an error, unlike a duration that is not positive.
    const std::vector<Case> cases = {
        {"reaches everywhere by default", {500, 0, 0}, 0.0f, 1.0f, 0.3f, true, false},
        {"out of dissipation range", {500, 0, 0}, 20.0f, 1.0f, 0.3f, false, false},
        {"within dissipation range", {0, 0, 0}, 20.0f, 1.0f, 0.3f, true, false},
        {"listener gain zero", {0, 0, 0}, 0.0f, 0.0f, 0.3f, false, false},
        {"zero duration refused", {0, 0, 0}, 0.0f, 1.0f, 0.0f, false, true},
        {"negative duration refused", {0, 0, 0}, 0.0f, 1.0f, -1.0f, false, true},
    };
    for (const Case& c : cases) {
        ShakeRig rig(c.sourcePosition);
        rig.source->SetDissipationDistance(c.dissipation);
        rig.source->SetDuration(c.duration);
        rig.listener->SetGain(c.gain);
        // Starts after the setters, so a refusal has to be logged when the impulse is generated.
        LogCapture log;
        rig.source->GenerateImpulse();
        EXPECT_EQ(Largest(rig.Record(10)) > 0.0f, c.moves) << c.name;
        EXPECT_EQ(log.Contains("[ImpulseSource.GenerateImpulse]"), c.logsError) << c.name;
    }
}

TEST(Impulse, SignalShape) {
    ImpulseEvent bump;
    bump.velocity = Vector3{0.0f, 2.0f, 0.0f};
    bump.duration = 1.0f;
    // At frequency 0 the signal is a single bump instead of a wobble, which keeps the expected
    // values easy to work out.
    bump.frequency = 0.0f;
    bump.startTime = 1.0f;
    // One bump out and back: sin(pi u) under the (1 - u)^2 fade.
    EXPECT_EQ(bump.SignalAt(Vec3::Zero, 0.5f), Vec3::Zero) << "not started";
    // Halfway, u = 0.5: sin(pi / 2) = 1 times the fade 0.5 * 0.5 = 0.25, times the velocity of 2,
    // gives 0.5.
    EXPECT_NEAR(bump.SignalAt(Vec3::Zero, 1.5f).y, 2.0f * 0.25f, 1e-5f);
    EXPECT_EQ(bump.SignalAt(Vec3::Zero, 2.0f), Vec3::Zero) << "over";
    // The end belongs to the expired side: start 1 plus duration 1 is already over at exactly 2.
    EXPECT_TRUE(bump.Expired(2.0f));
    EXPECT_FALSE(bump.Expired(1.99f));
}

}  // namespace
