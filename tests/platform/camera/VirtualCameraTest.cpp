/*
 * Most of the checks here compare a real camera with hand-worked values after a scene frame. A
 * test fills a CameraRig with targets and a virtual camera, sets its components, then calls
 * RunFrame, which carries the virtual camera's position, aim and lens over to the real camera.
 * Settings have to be in place before that call, because the results are read straight after it.
 * The last test reaches the same point from JSON through Templates::Build, which ties the
 * serialized field names to the behaviour.
 */
#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Templates.h"
#include "platform/camera/RegisterCamera.h"
#include "platform/core/Log.h"
#include "tests/platform/camera/CameraTestRig.h"

using namespace platform;
using camera_test::CameraRig;

namespace {

// An eighth of a second is exact in binary, so the step itself brings in no rounding.
constexpr float kFrame = 0.125f;

// Compares component by component with a tolerance, since Euler angles and normalizing leave small
// rounding errors. The failures are non-fatal, so the remaining rows still run, and the text
// passed in tells which row failed.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(VirtualCamera, BodyAndAimPlaceTheRealCamera) {
    struct Case {
        const char* name;
        FollowBinding binding;
        AimMode aim;
        bool hasFollow;
        Vector3 targetEuler;
        Vector3 expectedPosition;
        Vector3 expectedForward;
    };
    const Vector3 target{1.0f, 0.0f, 2.0f};
    const Vector3 offset{0.0f, 5.0f, -10.0f};
    const Vector3 cameraHome{3.0f, 4.0f, 5.0f};
    const Vector3 homeEuler{30.0f, 0.0f, 0.0f};
    // With the target at (1, 0, 2), the world offset gives (1, 5, -8) even though the target is
    // yawed by 90, which shows that this binding ignores its rotation. The local binding turns the
    // same offset and gives (-9, 5, 2). In the last row the camera stays at (3, 4, 5) and looks
    // along (-2, -4, -3).
    const std::vector<Case> cases = {
        {"world offset, look at",
         FollowBinding::World,
         AimMode::LookAtTarget,
         true,
         {0, 90, 0},
         target + offset,
         Vec3::Normalized(-offset)},
        // A quarter turn right takes the target's back (-z) to its left (-x).
        {"target-local offset",
         FollowBinding::TargetLocal,
         AimMode::LookAtTarget,
         true,
         {0, 90, 0},
         target + Vector3{-10.0f, 5.0f, 0.0f},
         Vec3::Normalized(Vector3{10.0f, -5.0f, 0.0f})},
        {"keep rotation",
         FollowBinding::World,
         AimMode::KeepRotation,
         true,
         {0, 0, 0},
         target + offset,
         Quat::Euler(homeEuler) * Vec3::Forward},
        {"no follow target stays home",
         FollowBinding::World,
         AimMode::LookAtTarget,
         false,
         {0, 0, 0},
         cameraHome,
         Vec3::Normalized(target - cameraHome)},
    };
    for (const Case& c : cases) {
        // A fresh rig for each row keeps one row's cameras and targets out of the next.
        CameraRig rig;
        Transform* follow = rig.AddTarget("Target", target);
        follow->SetEulerAngles(c.targetEuler);
        VirtualCamera* vcam = rig.AddVirtualCamera("Vcam", 10, cameraHome);
        // This rotation is what the keep-rotation row must still show after the frame. In the
        // look-at rows the composer replaces it.
        vcam->GetTransform().SetEulerAngles(homeEuler);
        auto* body = vcam->GetGameObject().AddComponent<CameraFollowOffset>();
        body->SetFollowOffset(offset);
        body->SetBinding(c.binding);
        vcam->GetGameObject().AddComponent<CameraComposer>()->SetMode(c.aim);
        // Follow and look-at are independent: without a follow target the body leaves the position
        // alone, while the composer still aims at the look-at target.
        vcam->SetFollow(c.hasFollow ? follow : nullptr);
        vcam->SetLookAt(follow);

        rig.scene.RunFrame(kFrame);
        ExpectNear(rig.CameraPosition(), c.expectedPosition, c.name);
        ExpectNear(rig.camera->GetTransform().Forward(), c.expectedForward, c.name);
        // The result is written to the virtual camera's own transform too, not just to the real
        // camera.
        ExpectNear(vcam->GetTransform().Position(), c.expectedPosition, c.name);

        // The camera keeps following a moving target.
        follow->SetPosition(target + Vector3{0.0f, 0.0f, 4.0f});
        // The second frame starts from an already moved camera. Row one must land on (1, 5, -4),
        // so the offset is applied to the target afresh and does not pile up on the previous
        // position.
        rig.scene.RunFrame(kFrame);
        if (c.hasFollow) {
            ExpectNear(rig.CameraPosition(), c.expectedPosition + Vector3{0.0f, 0.0f, 4.0f},
                       c.name);
        }
    }
}

TEST(VirtualCamera, LensReachesTheRealCameraAndBadLensesAreRefused) {
    CameraRig rig;
    VirtualCamera* vcam = rig.AddVirtualCamera("Vcam", 10, Vec3::Zero);
    vcam->SetLens(LensSettings{40.0f, 0.5f, 300.0f});
    // Capturing starts after the good lens is set, so the count below covers just the two refused
    // calls.
    LogCapture log;
    // A zero field of view is refused, and so is the next lens, whose near plane at 5 lies beyond
    // its far plane at 1. Each refusal logs one line and leaves the earlier lens in force, which
    // the values read after the frame confirm.
    vcam->SetLens(LensSettings{0.0f, 0.5f, 300.0f});
    vcam->SetLens(LensSettings{40.0f, 5.0f, 1.0f});
    EXPECT_EQ(log.Count("[VirtualCamera.SetLens]"), 2);
    rig.scene.RunFrame(kFrame);
    EXPECT_FLOAT_EQ(rig.camera->FieldOfView(), 40.0f);
    EXPECT_FLOAT_EQ(rig.camera->NearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(rig.camera->FarClipPlane(), 300.0f);
}

// Raises the camera by one unit after the chosen stage and notes every stage it hears.
class RaiseExtension final : public CameraExtension {
  public:
    // Set by the test before the frame runs; the default is the first stage in the pipeline.
    CameraStage actAt = CameraStage::Body;
    // Grows with each call and is not reset between frames, so a test that looks at a single frame
    // has to clear it first.
    std::vector<CameraStage> heard;
    // The state comes by reference, so a change made here is what later stages and the real camera
    // see.
    void PostPipelineStage(VirtualCamera&, CameraStage stage, CameraState& state, float) override {
        heard.push_back(stage);
        if (stage == actAt) {
            state.rawPosition.y += 1.0f;
        }
    }
};

TEST(VirtualCamera, ExtensionChangesTheStateAtItsStage) {
    struct Case {
        const char* name;
        CameraStage actAt;
        // The aim runs after the body, so only a change at the body stage turns the camera.
        Vector3 expectedForward;
    };
    // The target sits at the origin, so this offset is also the camera's unraised world position.
    const Vector3 position{0.0f, 0.0f, -10.0f};
    const std::vector<Case> cases = {
        {"body", CameraStage::Body, Vec3::Normalized(Vector3{0.0f, -1.0f, 10.0f})},
        {"aim", CameraStage::Aim, Vec3::Forward},
        {"noise", CameraStage::Noise, Vec3::Forward},
        {"finalize", CameraStage::Finalize, Vec3::Forward},
    };
    for (const Case& c : cases) {
        CameraRig rig;
        Transform* target = rig.AddTarget("Target", Vec3::Zero);
        VirtualCamera* vcam = rig.AddVirtualCamera("Vcam", 10, Vec3::Zero);
        auto* body = vcam->GetGameObject().AddComponent<CameraFollowOffset>();
        body->SetFollowOffset(position);
        vcam->GetGameObject().AddComponent<CameraComposer>();
        auto* extension = vcam->GetGameObject().AddComponent<RaiseExtension>();
        extension->actAt = c.actAt;
        vcam->SetFollow(target);
        vcam->SetLookAt(target);

        rig.scene.RunFrame(kFrame);
        // The raise reaches the final position whichever stage makes it: (0, 1, -10) in all four
        // rows. The direction tells them apart. Raised before the aim, the camera looks along (0,
        // -1, 10); raised later, it keeps the level (0, 0, 10).
        ExpectNear(rig.CameraPosition(), position + Vector3{0.0f, 1.0f, 0.0f}, c.name);
        ExpectNear(rig.camera->GetTransform().Forward(), c.expectedForward, c.name);
        const std::vector<CameraStage> order = {CameraStage::Body, CameraStage::Aim,
                                                CameraStage::Noise, CameraStage::Finalize};
        // All four stages are heard once and in this order, including those at which the extension
        // changes nothing.
        EXPECT_EQ(extension->heard, order) << c.name;

        extension->heard.clear();
        extension->SetEnabled(false);
        rig.scene.RunFrame(kFrame);
        EXPECT_TRUE(extension->heard.empty()) << c.name << ": a disabled extension is skipped";
        // The height is back to 0, so the raise lasted just for the frame that made it: the body
        // works out the position anew and nothing accumulates.
        ExpectNear(rig.CameraPosition(), position, c.name);
    }
}

TEST(VirtualCamera, TemplateDataBuildsAWorkingRig) {
    // Comes before the build because the JSON names its components by type string.
    RegisterCameraComponents();
    // The virtual camera refers to the hole by name, and both are siblings under the root. The
    // shaker is part of the data, but the test never fires an impulse, so the listener adds no
    // offset to the expected position.
    const nlohmann::json node = nlohmann::json::parse(R"({
        "name": "Rig",
        "children": [
            {"name": "Main Camera", "components": [
                {"type": "CameraBrain", "_defaultBlend": {"Style": "Linear", "Time": 1.0}}]},
            {"name": "Hole", "position": [2, 0, 0]},
            {"name": "Vcam", "components": [
                {"type": "VirtualCamera", "_priority": 7, "_follow": {"ref": "Hole"},
                 "_lookAt": {"ref": "Hole"},
                 "_lens": {"FieldOfView": 35, "NearClipPlane": 0.1, "FarClipPlane": 100}},
                {"type": "CameraFollowOffset", "_followOffset": [0, 8, 0], "_bindingMode": 0},
                {"type": "CameraComposer", "_aimMode": 0, "_lookAtOffset": [0, 0, 1]},
                {"type": "ImpulseListener", "_gain": 2, "_applyAfter": 2}]},
            {"name": "Shaker", "components": [
                {"type": "ImpulseSource", "_defaultVelocity": [0, 0, 1], "_duration": 0.5,
                 "_frequency": 0, "_amplitudeGain": 1, "_dissipationDistance": 0}]}
        ]})");
    Scene scene;
    BuildReport report;
    GameObject* root = Templates::Build(scene, node, "<test>", nullptr, nullptr, &report);
    // Fatal, because the look-ups below rely on the objects the build creates.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(report.errors, 0);
    auto* brain = scene.Find("Rig/Main Camera")->GetComponent<CameraBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->DefaultBlend().Style, Ease::Linear);
    EXPECT_FLOAT_EQ(brain->DefaultBlend().Time, 1.0f);

    // The real camera is the render area's to register; it is added from code here.
    Camera* camera = scene.Find("Rig/Main Camera")->AddComponent<Camera>();
    scene.RunFrame(kFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), scene.Find("Rig/Vcam")->GetComponent<VirtualCamera>());
    // The hole at (2, 0, 0) plus the offset (0, 8, 0) gives the position. The look-at offset moves
    // the aim point to (2, 0, 1), so the direction is (2, 0, 1) - (2, 8, 0) = (0, -8, 1).
    ExpectNear(camera->GetTransform().Position(), Vector3{2.0f, 8.0f, 0.0f}, "template rig");
    ExpectNear(camera->GetTransform().Forward(), Vec3::Normalized(Vector3{0.0f, -8.0f, 1.0f}),
               "template rig");
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 35.0f);
}

}  // namespace
