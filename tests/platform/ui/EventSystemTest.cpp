/*
 * Drives UI input from end to end: touches queued on a scripted source are played as frames run,
 * the event system raycasts them against the canvas, and buttons and sliders react. The first
 * tests call the raycast directly to check which graphics are hit and in what order; the later
 * ones check clicks, tints and slider values. Positions are given in canvas units from the centre,
 * but touches are in screen pixels. At scale 0.5 a canvas offset is halved and added to the centre
 * pixel (270, 480).
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UiTestScene.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputPolling.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIGroup.h"

using namespace platform;

namespace {

// A 540 x 960 screen (canvas scale 0.5) with an event system reading scripted touches.
class EventSystemTest : public uitest::UiSceneTest {
  protected:
    void SetUp() override {
        // The base fixture must go first, since the steps below need its scene. The script is
        // installed as the input source before the polling system is added and any frame runs.
        UiSceneTest::SetUp();
        // Shared ownership lets Input hold the source while the tests go on queuing touches on it.
        script = std::make_shared<ScriptedInputSource>();
        Input::SetSource(script);
        scene.AddSystem<InputPolling>();
        events = scene.CreateObject("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas();
        canvas->GetGameObject().AddComponent<GraphicRaycaster>();
    }

    // A centred image of the given size in canvas units, at an offset from the centre.
    Image* MakeImage(const std::string& name, Transform& parent, Vector2 position, Vector2 size) {
        // With anchors and pivot all at one half, position is the offset between the two centres.
        // An offset of -200 under a centred parent puts the child's centre at 270 - 100 = 170 px.
        RectTransform* rt =
            MakeElement(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        return rt->GetGameObject().AddComponent<Image>();
    }

    // Keeps the order in which the raycast reports its hits, so comparing the list checks the
    // stacking as well as the hits.
    std::vector<std::string> HitNames(Vector2 point) {
        std::vector<RaycastResult> results;
        events->RaycastAll(point, results);
        std::vector<std::string> names;
        for (const RaycastResult& r : results) {
            names.push_back(r.gameObject->Name());
        }
        return names;
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            scene.RunFrame(0.02f);
        }
    }

    std::shared_ptr<ScriptedInputSource> script;
    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(EventSystemTest, RaycastReportsTheTopmostGraphicFirst) {
    Transform& root = canvas->GetTransform();
    Image* back = MakeImage("Back", root, {0, 0}, {600, 600});      // px 120..420, 330..630
    Image* front = MakeImage("Front", root, {100, 0}, {200, 200});  // px 245..345, 430..530
    Image* child = MakeImage("Child", back->GetTransform(), {-200, 0}, {100, 100});  // 145..195
    (void)front;
    (void)child;
    struct Row {
        Vector2 point;
        std::vector<std::string> names;
    };
    // A child counts as above its parent, so Child comes before Back. In the last row y = 530 is
    // Front's top edge, 480 + 50 px, and still counts as inside.
    const std::vector<Row> rows = {
        {{300, 480}, {"Front", "Back"}}, {{170, 480}, {"Child", "Back"}},
        {{130, 340}, {"Back"}},          {{20, 20}, {}},
        {{345, 530}, {"Front", "Back"}},  // edges count
    };
    for (const Row& r : rows) {
        EXPECT_EQ(HitNames(r.point), r.names) << r.point.x << "," << r.point.y;
    }
    EXPECT_EQ(EventSystem::Current(), events);
}

TEST_F(EventSystemTest, HiddenUntargetedAndNonBlockingGraphicsAreNotHit) {
    Transform& root = canvas->GetTransform();
    Image* off = MakeImage("Off", root, {0, 0}, {200, 200});
    off->SetRaycastTarget(false);
    Image* inactive = MakeImage("Inactive", root, {0, 0}, {200, 200});
    inactive->GetGameObject().SetActive(false);
    Image* grouped = MakeImage("Grouped", root, {0, 0}, {200, 200});
    grouped->GetGameObject().AddComponent<UIGroup>()->SetBlocksRaycasts(false);
    MakeImage("UnderGroup", grouped->GetTransform(), {0, 0}, {100, 100});
    Image* circle = MakeImage("Circle", root, {0, 400}, {200, 200});  // px 220..320, 630..730
    circle->SetShape(ImageShape::Circle);

    // Four images cover this point and none may answer. UnderGroup has no setting of its own that
    // hides it; it is skipped because the group above it doesn't block raycasts.
    EXPECT_TRUE(HitNames({270, 480}).empty());
    EXPECT_EQ(HitNames({270, 680}), std::vector<std::string>{"Circle"});
    // The point is inside the circle's bounding square but 46 px from its centre on both axes.
    // That makes about 65 px, beyond the radius of 50.
    EXPECT_TRUE(HitNames({224, 634}).empty()) << "the circle's corner is outside it";

    grouped->GetGameObject().GetComponent<UIGroup>()->SetBlocksRaycasts(true);
    EXPECT_EQ(HitNames({270, 480}), (std::vector<std::string>{"UnderGroup", "Grouped"}));
}

TEST_F(EventSystemTest, HigherSortingOrderCanvasesAreHitFirst) {
    MakeImage("Low", canvas->GetTransform(), {0, 0}, {200, 200});
    Canvas* over = MakeCanvas("Over");
    over->SetSortingOrder(5);
    // Each canvas gets its own raycaster; the one set up by the fixture belongs to the first
    // canvas.
    over->GetGameObject().AddComponent<GraphicRaycaster>();
    MakeImage("High", over->GetTransform(), {0, 0}, {200, 200});
    EXPECT_EQ(HitNames({270, 480}), (std::vector<std::string>{"High", "Low"}));
    // Reversing the sign reverses the result, so the order of hits comes from the sorting order
    // and not from which canvas was created first.
    over->SetSortingOrder(-5);
    EXPECT_EQ(HitNames({270, 480}), (std::vector<std::string>{"Low", "High"}));
}

class ButtonClickTest : public EventSystemTest {
  protected:
    void SetUp() override {
        EventSystemTest::SetUp();
        // In pixels the button covers x 195..345 and y 450..510; the touch points below are chosen
        // against these bounds.
        image = MakeImage("Retry", canvas->GetTransform(), {0, 0}, {300, 120});  // 195..345
        button = image->GetGameObject().AddComponent<Button>();
        button->OnClick().Add([this] { ++clicks; });
    }
    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonClickTest, ATapOnTheButtonClicksOnceOnRelease) {
    script->Press(270, 480);
    Frames();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->Tint(), button->PressedColor());
    EXPECT_EQ(clicks, 0);
    script->Release();
    Frames();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(image->Tint(), button->NormalColor());
    // Idle frames after the release must not repeat the click.
    Frames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClickTest, PressesThatDoNotEndOnTheButtonDoNotClick) {
    struct Row {
        const char* what;
        // Queues the row's touches on the script; nothing happens until the loop runs its frames.
        std::function<void(ScriptedInputSource&)> script;
    };
    const std::vector<Row> rows = {
        {"released elsewhere",
         [](ScriptedInputSource& s) { s.Press(270, 480).MoveTo(20, 20, 3).Release(); }},
        {"pressed elsewhere",
         [](ScriptedInputSource& s) { s.Press(20, 20).MoveTo(270, 480, 3).Release(); }},
        {"cancelled", [](ScriptedInputSource& s) { s.Press(270, 480).Cancel(); }},
    };
    for (const Row& r : rows) {
        r.script(*script);
        Frames(6);
        // The counter is not reset between rows, so a late click from an earlier row would show up
        // here or in the final count of 1.
        EXPECT_EQ(clicks, 0) << r.what;
        EXPECT_FALSE(button->IsPressed()) << r.what;
    }
    // Sliding off and back on before the release still clicks.
    script->Press(270, 480).MoveTo(20, 20, 2).MoveTo(280, 470, 2).Release();
    Frames(6);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClickTest, DisabledButtonsAndGroupsDoNotClick) {
    button->SetInteractable(false);
    script->Press(270, 480).Release();
    Frames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(image->Tint(), button->DisabledColor());

    button->SetInteractable(true);
    // The group sits on the canvas, above the button. It disables the button even though the
    // button's own flag is on again, and gives it the same disabled tint.
    UIGroup* group = canvas->GetGameObject().AddComponent<UIGroup>();
    group->SetInteractable(false);
    script->Press(270, 480).Release();
    Frames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(image->Tint(), button->DisabledColor());

    group->SetInteractable(true);
    script->Press(270, 480).Release();
    Frames(2);
    // Exactly one click also shows that the two blocked taps were dropped and not held back until
    // the button was enabled.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->Tint(), button->NormalColor());
}

TEST_F(ButtonClickTest, AGraphicOverTheButtonTakesTheTap) {
    // Added after the button, so it lies on top, covering x 245..295 px. It has no click handling
    // of its own, yet the tap doesn't pass through to the button below.
    MakeImage("Cover", canvas->GetTransform(), {0, 0}, {100, 100});
    script->Press(270, 480).Release();
    Frames(2);
    EXPECT_EQ(clicks, 0);
    script->Press(200, 480).Release();  // the uncovered left end
    Frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, SlidersFollowPressAndDragAlongTheirArea) {
    // A 1000-unit track: px 20..520 at y 480.
    RectTransform* track = MakeElement("Slider", canvas->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                       {0.5f, 0.5f}, {0, 0}, {1000, 60});
    // Gives the track a graphic for the raycast to hit.
    track->GetGameObject().AddComponent<Image>();
    // Stretched over the whole track with no extra size, so its width follows from its anchors.
    // The slider moves the right anchor to the normalised value: 0.25 when the value is 2.5 of 10.
    RectTransform* fill =
        MakeElement("Fill", track->GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Slider* slider = track->GetGameObject().AddComponent<Slider>();
    slider->SetRange(0.0f, 10.0f);
    slider->SetFillRect(fill);
    std::vector<float> seen;
    slider->OnValueChanged().Add([&seen](float v) { seen.push_back(v); });

    // (145 - 20) / 500 = 0.25 of the track, which is 2.5 in the range 0..10.
    script->Press(145, 480);  // a quarter along
    Frames();
    EXPECT_NEAR(slider->Value(), 2.5f, 1e-4f);
    EXPECT_NEAR(fill->AnchorMax().x, 0.25f, 1e-4f);
    // The drag passes 395, three quarters along, and ends at 700, well beyond the right end at
    // 520. The slider keeps following outside its own area and stops at the maximum.
    script->MoveTo(395, 480, 5).MoveTo(700, 480, 2).Release();
    Frames(8);
    EXPECT_NEAR(slider->Value(), 10.0f, 1e-4f);  // clamped past the end
    EXPECT_NEAR(fill->ScreenRect().width, 500.0f, 1e-3f);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.front(), 2.5f, 1e-4f);

    slider->SetWholeNumbers(true);
    // 0.33 of the range is 3.3, which becomes 3 with whole numbers on.
    slider->SetNormalizedValue(0.33f);
    EXPECT_EQ(slider->Value(), 3.0f);
    LogCapture log;
    // A minimum above the maximum is reported and refused, and the earlier range stays in force.
    slider->SetRange(5.0f, 1.0f);
    EXPECT_TRUE(log.Contains("[Slider.SetRange]"));
    EXPECT_EQ(slider->MaxValue(), 10.0f);
}

}  // namespace
