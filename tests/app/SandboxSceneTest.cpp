// The motion sandbox as `sinkhole --scene Sandbox` plays it, headless on the fixed clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/ComponentTypes.h"
#include "app/GameScene.h"
#include "app/SandboxDriver.h"
#include "platform/animation/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/Camera.h"

namespace {

using namespace platform;

// The right mouse button held at one screen point.
class RightMouse final : public InputSource {
  public:
    void Sample(RawInputState& state) override {
        state.mouseButtons[1] = true;
        state.mousePosition = at;
    }
    Vector2 at{0.0f};
};

TEST(SandboxScene, TheRobotWalksReachesAndTheActiveRobotBreaksUnderAHardPush) {
    RegisterAllComponents();
    AssetDatabase::SetRoot(std::string(SINKHOLE_SOURCE_DIR) + "/assets");
    auto keys = std::make_shared<ScriptedInputSource>();
    Input::SetSource(keys);
    LogCapture log;
    Scene scene;
    std::string error;
    ASSERT_TRUE(LoadGameScene(scene, std::nullopt, nullptr, &error, "Sandbox")) << error;
    auto tick = [&](int count) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    };
    auto* driver = scene.FindObjectOfType<SandboxDriver>();
    ASSERT_NE(driver, nullptr);
    Transform& robot = scene.Find("WalkingRobot")->GetTransform();
    auto* animator = robot.GetComponent<Animator>();
    Transform& rider = scene.Find("LineRider")->GetTransform();
    Transform& splineRider = scene.Find("SplineRider")->GetTransform();
    const Vector3 start = robot.Position();
    const Vector3 splineStart = splineRider.Position();

    keys->SetKey(KeyCode::D, true);
    tick(100);
    // 1.6 units a second once the key's axis has eased in, less what friction takes.
    EXPECT_GT(robot.Position().x - start.x, 0.8f);
    EXPECT_LT(std::abs(robot.Position().z - start.z), 0.05f);
    EXPECT_EQ(animator->CurrentClipName(), "Walk");
    keys->SetKey(KeyCode::D, false);
    tick(25);
    const Vector3 stopped = robot.Position();
    tick(25);
    EXPECT_LT(Vec3::Distance(robot.Position(), stopped), 0.02f);
    EXPECT_EQ(animator->CurrentClipName(), "Idle");
    for (const char* hand : {"Left", "Right"}) {
        Transform* bone = animator->GetBoneTransform(
            std::string(hand) == "Left" ? HumanBodyBones::LeftHand : HumanBodyBones::RightHand);
        Transform* target = robot.Find(std::string(hand) + "HandTarget");
        ASSERT_NE(target, nullptr);
        // The driver moves the target before the animator's pass of the next tick.
        EXPECT_LT(Vec3::Distance(bone->Position(), target->Position()), 0.03f) << hand;
    }
    EXPECT_GT(Vec3::Distance(splineRider.Position(), splineStart), 0.5f);

    // Held over the ground behind the robot, toward the middle of the view, the right mouse
    // button walks it there.
    auto mouse = std::make_shared<RightMouse>();
    const Vector3 spot = robot.Position() + Vector3{1.0f, 0.0f, 1.5f};
    const Vector3 screen =
        scene.Find("MainCamera")->GetComponent<Camera>()->WorldToScreenPoint(spot);
    mouse->at = {screen.x, screen.y};
    Input::SetSource(mouse);
    const float before = Vec3::Distance(robot.Position(), spot);
    tick(75);
    EXPECT_LT(Vec3::Distance(robot.Position(), spot), before - 0.5f);
    Input::SetSource(keys);
    tick(25);

    tick(300);  // 11 s: three pushes, the third one hard
    EXPECT_EQ(driver->Pushes(), 3);
    EXPECT_GT(driver->BrokenJoints(), 0);
    EXPECT_GT(Vec3::Distance(rider.Position(), Vector3(0, 0.15f, 4)), 0.3f);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    }
    Input::SetSource(nullptr);
}

}  // namespace
