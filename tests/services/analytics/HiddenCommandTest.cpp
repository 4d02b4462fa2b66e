// The hidden tap command and the full-screen capture as raycasters of a real event system fed
// by scripted touches on a 1080 x 1920 screen.
#include "services/analytics/HiddenCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/InputPolling.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

using namespace platform;
using Plovex::FullScreenInputHandler;
using Plovex::HiddenCommand;

namespace {

// Cell centres by key: 1 bottom left ... 9 top right.
Vector2 Key(int key) {
    // The 1080 x 1920 screen splits into cells of 360 x 640, whose first centre is (180, 320). Key
    // 6 has column 5 % 3 = 2 and row 5 / 3 = 1, which gives (900, 960).
    const int column = (key - 1) % 3;
    const int row = (key - 1) / 3;
    return {180.0f + 360.0f * column, 320.0f + 640.0f * row};
}

class HiddenCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        script = std::make_shared<ScriptedInputSource>();
        script->SetScreenSize(1080, 1920);
        // The input source is shared state outside the scene, so TearDown has to take it away
        // again.
        Input::SetSource(script);
        Input::SetScreenSize(1080, 1920);
        scene.AddSystem<InputPolling>();
        events = scene.CreateObject("EventSystem")->AddComponent<EventSystem>();
    }
    void TearDown() override { Input::SetSource(nullptr); }

    HiddenCommand* MakeCommand(const std::string& password) {
        GameObject* object = scene.CreateObject("Command");
        // The object stays inactive while the component is added and given its password, so the
        // command becomes active with the password already in place.
        object->SetActive(false);
        auto* command = object->AddComponent<HiddenCommand>();
        command->SetPassword(password);
        object->SetActive(true);
        command->onMatch = [this] { ++matches; };
        return command;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene.RunFrame(0.02f);
        }
    }
    // Holds the pointer down for `heldFrames` frames, then up for two. The released frames
    // separate the taps, so a second tap on the same key begins a new press instead of prolonging
    // the old one.
    void Tap(Vector2 at, int heldFrames = 2) {
        script->SetPointer(true, at);
        Frames(heldFrames);
        script->SetPointer(false, at);
        Frames(2);
    }

    Scene scene;
    std::shared_ptr<ScriptedInputSource> script;
    EventSystem* events = nullptr;
    int matches = 0;
};

TEST_F(HiddenCommandTest, TheCodeTappedInOrderMatchesOnceAndInAnotherOrderNever) {
    HiddenCommand* command = MakeCommand("159");
    for (int key : {1, 5, 9}) {
        Tap(Key(key));
    }
    EXPECT_EQ(matches, 1);
    // A match does not clear the word; the last three keys stay readable and the next taps push
    // them out one at a time.
    EXPECT_EQ(command->Word(), "159");
    // These keys follow the 1, 5, 9 already in the word, so the three-key windows run 599, 995,
    // 951, 515, 151, 519, 191. None of them is 159, though the same digits keep coming back.
    for (int key : {9, 5, 1, 5, 1, 9, 1}) {
        Tap(Key(key));
    }
    EXPECT_EQ(matches, 1);
}

TEST_F(HiddenCommandTest, KeysFollowTheGridFromTheBottomLeft) {
    // The word is as long as the password, so a nine-digit password keeps all nine taps visible.
    // One wrong cell would show in the word, and the match can come only on the last tap.
    HiddenCommand* command = MakeCommand("123456789");
    for (int key = 1; key <= 9; ++key) {
        Tap(Key(key));
    }
    EXPECT_EQ(command->Word(), "123456789");
    EXPECT_EQ(matches, 1);
}

TEST_F(HiddenCommandTest, AHeldPressIsOneKeyAndATouchOffTheScreenIsNone) {
    HiddenCommand* command = MakeCommand("77");
    Tap(Key(7), 20);
    // Twenty held frames give one 7. The word is padded on the left with a space to the password's
    // two characters, so a single key cannot match "77".
    EXPECT_EQ(command->Word(), " 7");
    Tap({-5.0f, 300.0f});
    // The upper bound is exclusive: on a screen 1920 high the last row is 1919, so y = 1920 is
    // already off the screen, as is x = -5 above.
    Tap({300.0f, 1920.0f});
    EXPECT_EQ(command->Word(), " 7");
    // Completes "77", which also shows that the two touches outside did not break the sequence.
    Tap(Key(7));
    EXPECT_EQ(matches, 1);
}

TEST_F(HiddenCommandTest, AnEmptyPasswordNeverMatches) {
    HiddenCommand* command = MakeCommand("");
    for (int i = 0; i < 30; ++i) {
        // The keys cycle: i = 0 gives 1, i = 8 gives 9 and i = 9 gives 1 again, so in 30 taps each
        // key comes up at least three times.
        Tap(Key(1 + i % 9));
    }
    EXPECT_EQ(matches, 0);
    EXPECT_EQ(command->Password(), HiddenCommand::kInertPassword);
}

TEST_F(HiddenCommandTest, TheCommandReportsNoHitAndUsesTheMainCameraWhenNoneIsSet) {
    HiddenCommand* command = MakeCommand("1");
    std::vector<RaycastResult> results;
    events->RaycastAll(Key(1), results);
    EXPECT_TRUE(results.empty());
    // The camera is created after the command, so the command has to look the main camera up when
    // asked and cannot rely on one found when it was made.
    GameObject* cameraObject = scene.CreateObject("MainCamera");
    cameraObject->SetTag("MainCamera");
    Camera* main = cameraObject->AddComponent<Camera>();
    EXPECT_EQ(command->EventCamera(), Camera::Main());
    // The check above would also pass if both sides were null; this one ties the answer to the
    // camera just made.
    EXPECT_EQ(command->EventCamera(), main);
}

TEST_F(HiddenCommandTest, TheFullScreenHandlerHitsItsReceiverEverywhereOnTheScreen) {
    // The template names its components by type, so the types must be registered before Build can
    // create them.
    RegisterAllComponents();
    const nlohmann::json node = nlohmann::json::parse(R"({
      "name": "Capture",
      "children": [
        {"name": "Camera", "position": [0, 2, -5], "components": [{"type": "Camera"}]},
        {"name": "Receiver"}
      ],
      "components": [{"type": "FullScreenInputHandler",
        "attachedCamera": {"ref": "Camera", "component": "Camera"},
        "receiver": {"ref": "Receiver"}, "distanceFromCamera": 4}]})");
    GameObject* root = Templates::Build(scene, node, "Test/Capture.json", nullptr);
    auto* handler = root->GetComponent<FullScreenInputHandler>();
    ASSERT_NE(handler, nullptr);
    std::vector<RaycastResult> results;
    events->RaycastAll({540.0f, 960.0f}, results);
    ASSERT_EQ(results.size(), 1u);
    const RaycastResult& hit = results[0];
    EXPECT_EQ(hit.gameObject->Name(), "Receiver");
    EXPECT_EQ(hit.module, handler);
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    EXPECT_EQ(hit.index, 0);
    const Transform& view = root->GetTransform().Find("Camera")->GetTransform();
    // The hit point lies 4 units, the template's `distanceFromCamera`, along the camera's forward
    // direction from its position.
    EXPECT_NEAR(glm::length(hit.worldPosition - (view.Position() + view.Forward() * 4.0f)), 0.0f,
                1e-5f);
    // The normal faces back at the camera, so adding the forward vector must give zero.
    EXPECT_NEAR(glm::length(hit.worldNormal + view.Forward()), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(handler->NormalizedScreenPosition().x, 0.5f);
    // Both axes are divided by the screen width, 1080, so x = 540 gives 0.5 but y = 960 gives
    // about 0.889. On this portrait screen y can therefore exceed 1.
    EXPECT_FLOAT_EQ(handler->NormalizedScreenPosition().y, 960.0f / 1080.0f);
    EXPECT_FLOAT_EQ(handler->ScreenPosition().y, 960.0f);

    for (const Vector2 outside :
         {Vector2(-1.0f, 10.0f), Vector2(1080.0f, 10.0f), Vector2(10.0f, 1920.0f)}) {
        // `results` still holds the hit from the first raycast, so an empty list here also shows
        // that RaycastAll replaces the old contents instead of adding to them.
        events->RaycastAll(outside, results);
        EXPECT_TRUE(results.empty());
    }
    // Positions off the screen are not recorded: the handler still reports the last one that hit.
    EXPECT_FLOAT_EQ(handler->ScreenPosition().y, 960.0f);
}

}  // namespace
