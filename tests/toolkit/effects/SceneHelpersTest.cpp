/*
 * Checks small scene components end to end: each test describes an object tree as JSON, has it
 * built into a real scene, and reads the outcome back from the objects. Component types are
 * registered before the first build, because the JSON names them by string. Effects that act on
 * creation or on a direct call are checked at once, while those that follow something else are
 * checked after the scene has run a frame. Objects built by one test share its scene, and lookups
 * go by a path that starts at the root object's name.
 */
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/RegisterRender.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RegisterUi.h"
#include "platform/ui/ScreenPlacement.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/platform/math/MathExpect.h"
#include "toolkit/effects/DisableObjectsOnCreate.h"
#include "toolkit/effects/PoseCopying.h"
#include "toolkit/effects/RegisterEffects.h"
#include "toolkit/effects/RotationHelpers.h"
#include "toolkit/effects/UIHelpers.h"

using namespace platform;

namespace {

// The rotation test expects one 90 degree turn per frame of this length, so a frame has to amount
// to exactly one fixed step.
constexpr float kFrame = 0.02f;

class SceneHelpersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterRenderComponents();
        RegisterUiComponents();
        RegisterEffectsComponents();
    }
    // Adds the tree to the fixture's scene, so a test may call it repeatedly to place several
    // roots side by side. A build error fails the test without ending it, and the first captured
    // log line is attached to the failure to show the cause.
    GameObject* Build(const std::string& text) {
        BuildReport report;
        LogCapture log;
        GameObject* root = Templates::Build(scene, nlohmann::json::parse(text), "<test>", nullptr,
                                            nullptr, &report);
        EXPECT_EQ(report.errors, 0) << (log.Lines().empty() ? "" : log.Lines().front().text);
        return root;
    }
    // The path has to name an existing object, since the lookup result is dereferenced directly.
    Transform& Find(const std::string& path) { return scene.Find(path)->GetTransform(); }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            scene.RunFrame(kFrame);
        }
    }
    static void ExpectPoint(const Vector2& actual, const Vector2& expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    }

    Scene scene;
};

TEST_F(SceneHelpersTest, AutoRotationTurnsAboutItsOwnAxesEveryFixedStep) {
    // Starting 90 degrees about x tips the object's own y axis away from the world's, so turning
    // about one can be told from turning about the other.
    Build(R"({"name": "Spinner", "rotation": [90, 0, 0], "components": [{"type": "AutoRotation",
        "_deltaRotationDegree": [0, 90, 0]}]})");
    Transform& t = Find("Spinner");
    const Quaternion start = t.LocalRotation();
    const Vector3 localUp = t.Up();
    Tick();
    // The delta stands on the right of the product, which applies it in the object's own frame. On
    // the left it would turn about the world's y and carry the up vector along.
    EXPECT_SAME_ROTATION(t.LocalRotation(), start * Quat::Euler(0, 90, 0));
    EXPECT_VEC3_NEAR(t.Up(), localUp, 1e-5f);  // about its own y, which stays put
    Tick(3);
    EXPECT_SAME_ROTATION(t.LocalRotation(), start);  // four quarter turns
}

TEST_F(SceneHelpersTest, LookAtCameraTakesTheCameraRotation) {
    Build(R"({"name": "Main Camera", "tag": "MainCamera", "rotation": [30, 45, 0],
        "components": [{"type": "Camera"}]})");
    Build(R"({"name": "Label", "components": [{"type": "LookAtCamera"}]})");
    Tick();
    EXPECT_SAME_ROTATION(Find("Label").Rotation(), Find("Main Camera").Rotation());
}

TEST_F(SceneHelpersTest, RandomRotationKeepsConstrainedAnglesAndDrawsTheRest) {
    // With all three axes constrained the 100 to 200 range must have no effect, and the target
    // ends up with its parent's rotation. No frame is run, because the component acts on creation.
    Build(R"({"name": "AllKept", "rotation": [10, 20, 30], "components": [
        {"type": "RandomRotationOnCreate", "_targetTransform": {"ref": "Target"},
         "_constraintX": true, "_constraintY": true, "_constraintZ": true,
         "_rangeMinYDegree": 100, "_rangeMaxYDegree": 200}],
        "children": [{"name": "Target"}]})");
    EXPECT_SAME_ROTATION(Find("AllKept/Target").Rotation(), Find("AllKept").Rotation());

    // A fixed seed makes the draw repeatable from run to run; the checks still only bound it.
    Random::Seed(2);
    Build(R"({"name": "OnlyY", "rotation": [10, 20, 30], "components": [
        {"type": "RandomRotationOnCreate", "_targetTransform": {"ref": "Target"},
         "_constraintX": true, "_constraintZ": true,
         "_rangeMinYDegree": 100, "_rangeMaxYDegree": 200}],
        "children": [{"name": "Target"}]})");
    const Vector3 angles = Find("OnlyY/Target").EulerAngles();
    EXPECT_NEAR(angles.x, 10.0f, 1e-3f);
    EXPECT_NEAR(angles.z, 30.0f, 1e-3f);
    // The range passes 180, so these bounds rely on angles being reported as positive values: 190
    // given as -170 would fail. The slack covers the conversion to and from a quaternion.
    EXPECT_GE(angles.y, 100.0f - 1e-3f);
    EXPECT_LE(angles.y, 200.0f + 1e-3f);
}

TEST_F(SceneHelpersTest, PoseCopyingFollowsTheTargetInTheWorld) {
    // The moved and turned parent makes world and local poses differ, so a copy that mixed the two
    // spaces would land elsewhere.
    Build(R"({"name": "Rig", "position": [5, 0, 0], "rotation": [0, 90, 0], "children": [
        {"name": "Target", "position": [1, 2, 3], "rotation": [0, 0, 45]},
        {"name": "Follower", "position": [9, 9, 9], "components": [{"type": "SyncTransform",
            "_targetTransform": {"ref": "Target"}}]},
        {"name": "Synced", "components": [{"type": "TransformSynchronization",
            "_targetTransform": {"ref": "Target"}}]}]})");
    Transform& target = Find("Rig/Target");
    Transform& synced = Find("Rig/Synced");
    // The synchronisation runs once on creation already.
    EXPECT_VEC3_NEAR(synced.Position(), target.Position(), 1e-5f);
    // Moving the target after creation shows that the copying goes on every frame instead of
    // stopping at the first pose.
    target.SetPosition({-4.0f, 1.0f, 2.0f});
    target.SetRotation(Quat::Euler(10, 20, 30));
    Tick();
    for (Transform* follower : {&Find("Rig/Follower"), &synced}) {
        EXPECT_VEC3_NEAR(follower->Position(), target.Position(), 1e-4f);
        EXPECT_SAME_ROTATION(follower->Rotation(), target.Rotation());
    }
}

TEST_F(SceneHelpersTest, DisableObjectsOnCreateDeactivatesTheList) {
    // B is left out of the list to prove that only the named objects are switched off, not all
    // children.
    Build(R"({"name": "Root", "components": [{"type": "DisableObjectsOnCreate",
        "_objects": [{"ref": "A"}, {"ref": "C"}]}],
        "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]})");
    EXPECT_FALSE(scene.Find("Root/A")->ActiveSelf());
    EXPECT_TRUE(scene.Find("Root/B")->ActiveSelf());
    EXPECT_FALSE(scene.Find("Root/C")->ActiveSelf());
}

TEST_F(SceneHelpersTest, SliderValueShowsInTheLabel) {
    Build(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Slider", "components": [{"type": "RectTransform"}, {"type": "Slider"}]},
        {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"},
          {"type": "SliderValueVisibility", "_slider": {"ref": "Slider"},
           "_text": {"ref": "Label"}}]}]})");
    auto* slider = scene.Find("Canvas/Slider")->GetComponent<Slider>();
    auto* label = scene.Find("Canvas/Label")->GetComponent<Text>();
    auto* shown = scene.Find("Canvas/Label")->GetComponent<Utilities::SliderValueVisibility>();
    // 0.25 has an exact float form, so equality can be used below and the text has no rounding
    // tail.
    slider->SetValue(0.25f);
    Tick();
    EXPECT_EQ(label->GetText(), "0.25");
    EXPECT_EQ(shown->SliderValue(), 0.25f);
}

TEST_F(SceneHelpersTest, ToggleButtonSwitchesItsPicture) {
    Build(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Sound", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button"}, {"type": "UIToggleButton", "_button": {"ref": "Sound"},
           "_onTexture": "UI/SoundOn", "_offTexture": "UI/SoundOff"}]}]})");
    auto* toggle = scene.Find("Canvas/Sound")->GetComponent<Utilities::UIToggleButton>();
    auto* image = scene.Find("Canvas/Sound")->GetComponent<Image>();
    LogCapture log;  // the pictures are not on disk here; the path is what switches
    toggle->SetEnabled(false);
    EXPECT_EQ(image->TexturePath(), "UI/SoundOff");
    toggle->SetEnabled(true);
    EXPECT_EQ(image->TexturePath(), "UI/SoundOn");
}

TEST_F(SceneHelpersTest, RelativeTransformHoldsAFractionOfTheScreen) {
    // The size is static state outside the scene, so it is set before the canvas is built.
    Screen::SetSize(540, 960);
    Build(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "_anchorMin": [0, 0],
           "_anchorMax": [0, 0], "_pivot": [0.5, 0.5], "_sizeDelta": [100, 50]}],
         "children": [{"name": "Badge", "components": [{"type": "RectTransform",
           "_pivot": [0, 1], "_sizeDelta": [40, 40]}, {"type": "UIRelativeTransform",
           "_rectTransform": {"ref": "Panel/Badge"}, "_posLeftPercentage": 0.25,
           "_posTopPercentage": 0.75}]}]}]})");
    auto* badge = scene.Find("Canvas/Panel/Badge")->GetComponent<RectTransform>();
    Tick();
    // A quarter of 540 is 135 and three quarters of 960 is 720. The parent panel is only 100 by
    // 50, so the fractions are clearly taken from the screen, and y counts upwards from the bottom
    // edge.
    ExpectPoint(PivotScreenPoint(*badge), Vector2(135.0f, 720.0f));
    const Rect rect = badge->ScreenRect();
    EXPECT_NEAR(rect.x, 135.0f, 1e-3f);  // pivot (0, 1): the top-left corner is the point
    EXPECT_NEAR(rect.y + rect.height, 720.0f, 1e-3f);
    Screen::SetSize(1080, 1920);
    Tick();
    // The same fractions of the new size, 0.25 * 1080 and 0.75 * 1920, so the place is worked out
    // again after a resize and not kept from creation.
    ExpectPoint(PivotScreenPoint(*badge), Vector2(270.0f, 1440.0f));
}

}  // namespace
