/*
 * Steps a small camera rig by hand and checks where the camera ends up. The controller eases two
 * proxy objects toward its targets, the virtual camera follows and aims at those proxies, and the
 * brain puts the outcome on the real camera within the same frame. A test therefore builds the
 * rig, moves or swaps a target, runs a frame, then reads a proxy or the camera. The last test
 * leaves the controller out and aims the virtual camera at the hole itself, to look at the lock
 * extension alone.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/Templates.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/RegisterCamera.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "toolkit/effects/CameraLockExtension.h"
#include "toolkit/effects/RegisterEffects.h"
#include "toolkit/effects/VirtualCameraController.h"

using namespace platform;
using Utilities::VirtualCameraController;

namespace {

// One fixed step per frame.
constexpr float kTick = 0.02f;

void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class CameraControlTest : public ::testing::Test {
  protected:
    // The rig's JSON names its components by type string, so both sets are registered before a
    // test builds anything.
    void SetUp() override {
        RegisterCameraComponents();
        RegisterEffectsComponents();
    }

    // A brain on a real camera, a hole, a point to look at, two proxies, and a virtual camera
    // that keeps 10 up and 5 back from what it follows; controllerJson is the controller's
    // component node.
    GameObject* BuildRig(const std::string& controllerJson, const std::string& extraVcam = "") {
        // extraVcam is pasted straight after the composer inside an open array, so it must be
        // empty or begin with a comma. controllerJson fills an array of its own and takes no
        // leading comma; empty leaves a bare Controller object. The proxies start far from both
        // targets, so a snap onto them shows.
        const std::string text = R"({"name": "Rig", "children": [
            {"name": "Main Camera", "components": [{"type": "CameraBrain"}]},
            {"name": "Hole", "position": [0, 0, 0]},
            {"name": "Look", "position": [0, 0, 3]},
            {"name": "FollowProxy", "position": [9, 9, 9]},
            {"name": "LookProxy", "position": [-9, -9, -9]},
            {"name": "Vcam", "components": [
                {"type": "VirtualCamera"},
                {"type": "CameraFollowOffset", "_followOffset": [0, 10, -5]},
                {"type": "CameraComposer"})" +
                                 extraVcam + R"(]},
            {"name": "Controller", "components": [)" +
                                 controllerJson + R"(]}]})";
        GameObject* root = Templates::Build(scene, nlohmann::json::parse(text), "<test>", nullptr,
                                            nullptr, &report);
        // camera stays null when the build fails, which is why each test asserts on the returned
        // root before using it.
        if (root != nullptr) {
            camera = scene.Find("Rig/Main Camera")->AddComponent<Camera>();
        }
        return root;
    }

    // The path starts at the scene's root, so it needs the "Rig/" prefix that the refs in the JSON
    // do without, and it must name an existing object.
    Transform& At(const char* path) { return scene.Find(path)->GetTransform(); }

    Scene scene;
    BuildReport report;
    Camera* camera = nullptr;
};

// Only the look-at multiplier is set, to 0.5; the follow side keeps its default, which the tests
// below see as a tenth of the gap per tick.
const char* kController = R"({"type": "VirtualCameraController",
    "_virtualCamera": {"ref": "Vcam", "component": "VirtualCamera"},
    "_followTarget": {"ref": "Hole"}, "_lookAtTarget": {"ref": "Look"},
    "_realFollowTarget": {"ref": "FollowProxy"}, "_realLookAtTarget": {"ref": "LookProxy"},
    "_lookAtChaserDeltaMultiplier": 0.5})";

TEST_F(CameraControlTest, ProxiesStartOnTheTargetsAndTheCameraUsesThem) {
    ASSERT_NE(BuildRig(kController), nullptr);
    EXPECT_EQ(report.errors, 0);
    auto* vcam = scene.Find("Rig/Vcam")->GetComponent<VirtualCamera>();
    EXPECT_EQ(vcam->Follow(), &At("Rig/FollowProxy"));
    EXPECT_EQ(vcam->LookAt(), &At("Rig/LookProxy"));
    // No frame has run yet: the proxies left (9, 9, 9) and (-9, -9, -9) during the build itself,
    // so the first frame has no glide to show.
    EXPECT_EQ(At("Rig/FollowProxy").Position(), Vec3::Zero);
    EXPECT_EQ(At("Rig/LookProxy").Position(), (Vector3{0.0f, 0.0f, 3.0f}));

    scene.RunFrame(kTick);
    ExpectNear(camera->GetTransform().Position(), Vector3{0.0f, 10.0f, -5.0f}, "resting");
    // From (0, 10, -5) to the look proxy at (0, 0, 3) is (0, -10, 8).
    ExpectNear(camera->GetTransform().Forward(), Vec3::Normalized(Vector3{0.0f, -10.0f, 8.0f}),
               "resting");
}

TEST_F(CameraControlTest, FollowProxyClosesATenthOfTheGapPerTick) {
    ASSERT_NE(BuildRig(kController), nullptr);
    scene.RunFrame(kTick);
    At("Rig/Hole").SetPosition(Vector3{10.0f, 0.0f, 0.0f});
    float previous = At("Rig/FollowProxy").Position().x;
    // The gap shrinks by what was covered: a tenth of 10 is 1, of the remaining 9 is 0.9, of 8.1
    // is 0.81.
    for (float expectedStep : {1.0f, 0.9f, 0.81f}) {
        scene.RunFrame(kTick);
        const float x = At("Rig/FollowProxy").Position().x;
        EXPECT_NEAR(x - previous, expectedStep, 1e-4f);
        previous = x;
        // The brain reads the proxy in the same frame.
        ExpectNear(camera->GetTransform().Position(), Vector3{x, 10.0f, -5.0f}, "camera");
    }
}

TEST_F(CameraControlTest, NewTargetsAreReachedByGliding) {
    ASSERT_NE(BuildRig(kController), nullptr);
    auto* controller = scene.Find("Rig/Controller")->GetComponent<VirtualCameraController>();
    Transform& other = scene.CreateObject("Other")->GetTransform();
    other.SetPosition(Vector3{0.0f, 0.0f, 7.0f});

    controller->SetLookAtTarget(&other);
    EXPECT_EQ(controller->LookAtTarget(), &other);
    scene.RunFrame(kTick);
    EXPECT_NEAR(At("Rig/LookProxy").Position().z, 5.0f, 1e-4f) << "half way with 0.5";
    scene.RunFrame(kTick);
    EXPECT_NEAR(At("Rig/LookProxy").Position().z, 6.0f, 1e-4f);

    // Stop swaps the follow target as well. The follow proxy covers a tenth of its 7 units, giving
    // 0.7, while the look proxy goes on halving its gap from 6 to 6.5.
    controller->Stop(&other);
    EXPECT_EQ(controller->FollowTarget(), &other);
    scene.RunFrame(kTick);
    EXPECT_NEAR(At("Rig/FollowProxy").Position().z, 0.7f, 1e-4f);
    EXPECT_NEAR(At("Rig/LookProxy").Position().z, 6.5f, 1e-4f);
}

TEST_F(CameraControlTest, MissingReferencesAreReportedAndNothingBreaks) {
    // The capture has to exist before the build, because Awake logs during it.
    LogCapture log;
    ASSERT_NE(BuildRig(R"({"type": "VirtualCameraController",
        "_virtualCamera": {"ref": "Vcam", "component": "VirtualCamera"},
        "_followTarget": {"ref": "Hole"}})"),
              nullptr);
    for (const char* field : {"_lookAtTarget", "_realFollowTarget", "_realLookAtTarget"}) {
        EXPECT_TRUE(log.Contains(std::string("[VirtualCameraController.Awake] 'Controller': ") +
                                 field + " is not set"))
            << field;
    }
    EXPECT_FALSE(log.Contains("_virtualCamera is not set"));
    At("Rig/Hole").SetPosition(Vector3{10.0f, 0.0f, 0.0f});
    scene.RunFrame(kTick);
    scene.RunFrame(kTick);
    auto* vcam = scene.Find("Rig/Vcam")->GetComponent<VirtualCamera>();
    // An object called FollowProxy exists but nothing refers to it, so it must keep its place even
    // though the hole moved.
    EXPECT_EQ(vcam->Follow(), nullptr);
    EXPECT_EQ(At("Rig/FollowProxy").Position(), (Vector3{9.0f, 9.0f, 9.0f}));
}

TEST_F(CameraControlTest, LockExtensionPinsTheFinalXOnly) {
    ASSERT_NE(BuildRig("", R"(, {"type": "CameraLockExtension", "m_XPosition": 3})"), nullptr);
    EXPECT_EQ(report.errors, 0);
    auto* vcam = scene.Find("Rig/Vcam")->GetComponent<VirtualCamera>();
    vcam->SetFollow(&At("Rig/Hole"));
    vcam->SetLookAt(&At("Rig/Hole"));
    At("Rig/Hole").SetPosition(Vector3{7.0f, 0.0f, 0.0f});
    scene.RunFrame(kTick);
    // Following alone would give x = 7. With the pin applied before the aim, the view would point
    // along (4, -10, 5) instead of (0, -10, 5).
    ExpectNear(camera->GetTransform().Position(), Vector3{3.0f, 10.0f, -5.0f}, "pinned x");
    // The aim ran before the pin, from above the hole, so the view has no sideways turn.
    ExpectNear(camera->GetTransform().Forward(), Vec3::Normalized(Vector3{0.0f, -10.0f, 5.0f}),
               "aim untouched");

    auto* lock = scene.Find("Rig/Vcam")->GetComponent<Utilities::Scripts::CameraLockExtension>();
    lock->SetXPosition(-2.0f);
    scene.RunFrame(kTick);
    EXPECT_FLOAT_EQ(camera->GetTransform().Position().x, -2.0f);
}

}  // namespace
