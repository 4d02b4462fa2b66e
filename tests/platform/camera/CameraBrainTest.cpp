/*
 * Checks which virtual camera the brain makes live and how the real camera travels from one view
 * to the next. Each test changes priorities, enabled states or objects on a two-camera rig, runs
 * frames of fixed length, and reads the real camera's position. The two cameras stand 8 units
 * apart on x, so during a blend x shows directly how far it has come. The brain takes up a change
 * when a frame runs, so every act is followed by RunFrame before its effect on the view is
 * checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "tests/platform/camera/CameraTestRig.h"

using namespace platform;
using camera_test::CameraRig;

namespace {

// An eighth of a second is exact in binary, so four frames add up to exactly the 0.5 s blend time
// with no rounding left over.
constexpr float kFrame = 0.125f;

// A starts live with priority 10 against B's 5. The activations list holds each switch as the
// incoming camera, then the outgoing one.
struct SwitchRig : CameraRig {
    VirtualCamera* a = nullptr;
    VirtualCamera* b = nullptr;
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> activations;

    SwitchRig() {
        a = AddVirtualCamera("A", 10, Vec3::Zero);
        b = AddVirtualCamera("B", 5, Vector3{8.0f, 0.0f, 0.0f});
        // Subscribed before the first frame; otherwise A's own activation would be missed. The
        // callback keeps a pointer to this rig, so a rig must stay where it was built.
        brain->CameraActivated.Add(
            [this](VirtualCamera* in, VirtualCamera* out) { activations.emplace_back(in, out); });
        scene.RunFrame(kFrame);
    }
};

TEST(CameraBrain, PriorityPicksTheLiveCameraAndBlendsOverTheBlendTime) {
    SwitchRig rig;
    EXPECT_EQ(rig.brain->ActiveVirtualCamera(), rig.a);
    EXPECT_FALSE(rig.brain->IsBlending()) << "the first camera cuts in";
    EXPECT_EQ(rig.CameraPosition(), Vec3::Zero);

    rig.b->SetPriority(20);
    // Liveness follows the priority at once, before the brain has run a frame.
    EXPECT_TRUE(rig.b->IsLive());
    // Default blend: 0.5 s, ease in-out; four frames of 0.125 s.
    for (int frame = 1; frame <= 4; ++frame) {
        rig.scene.RunFrame(kFrame);
        EXPECT_EQ(rig.brain->ActiveVirtualCamera(), rig.b);
        // Runs 0.25, 0.5, 0.75, 1: the frame that switches cameras already advances the blend by
        // its own length.
        const float progress = frame * kFrame / 0.5f;
        EXPECT_NEAR(rig.CameraPosition().x, 8.0f * EaseValue(Ease::InOutCubic, progress), 1e-4f)
            << "frame " << frame;
        EXPECT_EQ(rig.brain->IsBlending(), frame < 4) << "frame " << frame;
    }
    EXPECT_EQ(rig.CameraPosition(), (Vector3{8.0f, 0.0f, 0.0f}));
    // The first activation has no outgoing camera. The switch to B is reported once, not on each
    // of the four blend frames.
    const std::vector<std::pair<VirtualCamera*, VirtualCamera*>> expected = {{rig.a, nullptr},
                                                                             {rig.b, rig.a}};
    EXPECT_EQ(rig.activations, expected);
}

TEST(CameraBrain, LiveCameraRules) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*act)(SwitchRig&);
        const char* expectedLive;
    };
    const std::vector<Case> cases = {
        {"lower priority stays out", [](SwitchRig& r) { r.b->SetPriority(9); }, "A"},
        {"equal priority: the one changed last", [](SwitchRig& r) { r.b->SetPriority(10); }, "B"},
        {"equal priority: the one enabled last",
         [](SwitchRig& r) {
             // The tie at 10 would go to B as the one changed last, but enabling A again makes A
             // the more recent. No frame runs in between, so the brain sees only the final state.
             r.b->SetPriority(10);
             r.a->SetEnabled(false);
             r.a->SetEnabled(true);
         },
         "A"},
        {"disabled live camera hands over", [](SwitchRig& r) { r.a->SetEnabled(false); }, "B"},
        {"inactive object hands over", [](SwitchRig& r) { r.a->GetGameObject().SetActive(false); },
         "B"},
        {"destroyed live camera hands over",
         [](SwitchRig& r) { r.scene.DestroyImmediate(&r.a->GetGameObject()); }, "B"},
    };
    for (const Case& c : cases) {
        SwitchRig rig;
        c.act(rig);
        rig.scene.RunFrame(kFrame);
        ASSERT_NE(rig.brain->ActiveVirtualCamera(), nullptr) << c.name;
        // Compared by name because A's object may have been destroyed by the act.
        EXPECT_EQ(rig.brain->ActiveVirtualCamera()->Name(), c.expectedLive) << c.name;
    }
}

TEST(CameraBrain, BlendEdgeCases) {
    {
        SwitchRig rig;
        rig.brain->SetDefaultBlend(CameraBlendDefinition{Ease::InOutCubic, 0.0f});
        rig.b->SetPriority(20);
        rig.scene.RunFrame(kFrame);
        EXPECT_FALSE(rig.brain->IsBlending()) << "blend time 0 cuts";
        EXPECT_EQ(rig.CameraPosition(), (Vector3{8.0f, 0.0f, 0.0f}));
    }
    {
        // Switching back mid-blend starts from where the view is, without a jump.
        SwitchRig rig;
        rig.brain->SetDefaultBlend(CameraBlendDefinition{Ease::Linear, 0.5f});
        rig.b->SetPriority(20);
        rig.scene.RunFrame(kFrame);
        rig.scene.RunFrame(kFrame);
        // Two linear frames are 0.25 s of 0.5 s, so x is half of 8.
        const float reached = rig.CameraPosition().x;
        EXPECT_FLOAT_EQ(reached, 4.0f);
        rig.b->SetPriority(1);
        rig.scene.RunFrame(kFrame);
        EXPECT_EQ(rig.brain->ActiveVirtualCamera(), rig.a);
        // The way back is a new blend with the full 0.5 s: one frame covers a quarter of the
        // distance from 4 to 0, leaving 3. Three more frames finish it.
        EXPECT_FLOAT_EQ(rig.CameraPosition().x, reached * 0.75f);
        for (int i = 0; i < 3; ++i) {
            rig.scene.RunFrame(kFrame);
        }
        EXPECT_FALSE(rig.brain->IsBlending());
        EXPECT_EQ(rig.CameraPosition(), Vec3::Zero);
    }
    {
        // The outgoing camera keeps moving while it is evaluated; once gone, its last state
        // stands in.
        SwitchRig rig;
        rig.brain->SetDefaultBlend(CameraBlendDefinition{Ease::Linear, 0.5f});
        rig.b->SetPriority(20);
        rig.scene.RunFrame(kFrame);
        rig.a->GetTransform().SetPosition(Vector3{0.0f, 4.0f, 0.0f});
        rig.scene.RunFrame(kFrame);
        // Halfway through the blend A still counts for half, so its new height of 4 shows as 2.
        EXPECT_FLOAT_EQ(rig.CameraPosition().y, 2.0f);
        rig.scene.DestroyImmediate(&rig.a->GetGameObject());
        rig.scene.RunFrame(kFrame);
        // At three quarters A's remembered state weighs a quarter, 4 * 0.25 = 1, while B gives x =
        // 8 * 0.75 = 6.
        EXPECT_FLOAT_EQ(rig.CameraPosition().y, 1.0f);
        EXPECT_FLOAT_EQ(rig.CameraPosition().x, 6.0f);
    }
    {
        // With no live camera the real camera stays put.
        SwitchRig rig;
        rig.a->SetEnabled(false);
        rig.b->SetEnabled(false);
        rig.camera->GetTransform().SetPosition(Vector3{1.0f, 2.0f, 3.0f});
        rig.scene.RunFrame(kFrame);
        EXPECT_EQ(rig.brain->ActiveVirtualCamera(), nullptr);
        EXPECT_EQ(rig.CameraPosition(), (Vector3{1.0f, 2.0f, 3.0f}));
        // The next camera cuts in rather than blending from a stale view.
        rig.b->SetEnabled(true);
        rig.scene.RunFrame(kFrame);
        // A blend would have put x short of 8 after a single frame.
        EXPECT_EQ(rig.CameraPosition(), (Vector3{8.0f, 0.0f, 0.0f}));
    }
}

TEST(CameraBrain, WithoutARealCameraItWarnsOnce) {
    Scene scene;
    GameObject* object = scene.CreateObject("Brain");
    auto* brain = object->AddComponent<CameraBrain>();
    scene.CreateObject("Vcam")->AddComponent<VirtualCamera>();
    // Capturing starts before the first frame, and the second frame must add no further warning.
    // The brain still picks a virtual camera without a real one to move.
    LogCapture log;
    scene.RunFrame(kFrame);
    scene.RunFrame(kFrame);
    EXPECT_EQ(log.Count("[CameraBrain.LateUpdate] 'Brain' has no Camera"), 1);
    EXPECT_NE(brain->ActiveVirtualCamera(), nullptr);
}

}  // namespace
