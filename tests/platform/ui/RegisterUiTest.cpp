/*
 * Builds whole UI hierarchies from JSON and checks what comes out: component fields, resolved
 * references, computed screen rects and logged errors. The fixture registers the UI component
 * types on top of the shared scene, then each test parses a template, passes it to
 * Templates::Build and looks the objects up by path in that scene. One test follows a complete
 * screen through layout, group state and cloning; the other feeds malformed colours and expects
 * errors plus default values.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UiTestScene.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RegisterUi.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIGroup.h"

using namespace platform;

namespace {

class RegisterUiTest : public uitest::UiSceneTest {
  protected:
    void SetUp() override {
        UiSceneTest::SetUp();
        // Registration has to come before a test calls Templates::Build, because the templates
        // name their components by "type" strings.
        RegisterUiComponents();
    }
};

TEST_F(RegisterUiTest, ATemplateBuildsALaidOutCanvasWithColoursAndReferences) {
    // Reference paths start below the root, as in "Volume/Fill", while scene.Find takes the root's
    // name too. The Slider names its Fill before that child appears in the JSON, so references can
    // point forwards.
    const auto json = nlohmann::json::parse(R"({
      "name": "HUD",
      "components": [
        {"type": "Canvas", "_matchWidthOrHeight": 0.0, "_sortingOrder": 2},
        {"type": "GraphicRaycaster"},
        {"type": "UIGroup", "_alpha": 0.5, "_interactable": false}
      ],
      "children": [
        {"name": "Retry",
         "components": [
           {"type": "RectTransform", "_anchorMin": [0.5, 0], "_anchorMax": [0.5, 0],
            "_pivot": [0.5, 0], "_anchoredPosition": [0, 200], "_sizeDelta": [560, 180]},
           {"type": "Image", "_color": [0.95, 0.55, 0.1, 1], "_shape": 1, "_cornerRadius": 90},
           {"type": "Button", "_targetGraphic": {"ref": "Retry", "component": "Image"},
            "_pressedColor": "#C0C0C0FF"}
         ],
         "children": [
           {"name": "Caption",
            "components": [
              {"type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [1, 1],
               "_sizeDelta": [0, 0]},
              {"type": "Text", "_text": "Retry", "_fontSize": 84, "_alignment": 4,
               "_color": [1, 1, 1], "_outlineColor": "#102030", "_outlineWidth": 3,
               "_raycastTarget": false}
            ]}
         ]},
        {"name": "Volume",
         "components": [
           {"type": "RectTransform", "_sizeDelta": [800, 60]},
           {"type": "Slider", "_minValue": 0, "_maxValue": 10, "_value": 4,
            "_wholeNumbers": true, "_fillRect": {"ref": "Volume/Fill", "component": "RectTransform"}}
         ],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform"}]}]}
      ]
    })");
    // Capture starts before the build so that errors raised while building are counted; the guard
    // on Lines() keeps the failure message from indexing an empty log.
    LogCapture log;
    GameObject* hud = Templates::Build(scene, json, "HUD.json", nullptr);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);

    auto* canvas = hud->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->SortingOrder(), 2);
    EXPECT_NE(hud->GetComponent<GraphicRaycaster>(), nullptr);
    GameObject* retry = scene.Find("HUD/Retry");
    ASSERT_NE(retry, nullptr);
    // Two canvas units make one pixel here: 560 x 180 becomes 280 x 90, the 200 offset becomes
    // 100, and centring gives x = (540 - 280) / 2 = 130.
    uitest::ExpectRect(retry->GetComponent<RectTransform>()->ScreenRect(), {130, 100, 280, 90});
    auto* image = retry->GetComponent<Image>();
    EXPECT_EQ(image->GetColor(), Color(0.95f, 0.55f, 0.1f, 1.0f));
    EXPECT_EQ(image->Shape(), ImageShape::RoundedRectangle);
    auto* button = retry->GetComponent<Button>();
    EXPECT_EQ(button->TargetGraphic(), image);
    // Hex C0 is 192, so the channel is 192 / 255.
    EXPECT_NEAR(button->PressedColor().r, 192.0f / 255.0f, 1e-4f);
    EXPECT_FALSE(button->IsInteractable()) << "the canvas's group is not interactable";

    auto* text = scene.Find("HUD/Retry/Caption")->GetComponent<Text>();
    EXPECT_EQ(text->GetText(), "Retry");
    EXPECT_EQ(text->Alignment(), TextAlignment::MiddleCenter);
    // The template gives three components, yet the result equals opaque white, so a missing alpha
    // reads as 1.
    EXPECT_EQ(text->GetColor(), Color::White);
    EXPECT_NEAR(text->OutlineColor().b, 48.0f / 255.0f, 1e-4f);
    EXPECT_FALSE(text->RaycastTarget());
    // The caption has no group of its own; the 0.5 comes from the one on the root.
    EXPECT_NEAR(UIGroup::AlphaAt(text->GetGameObject()), 0.5f, 1e-6f);

    auto* slider = scene.Find("HUD/Volume")->GetComponent<Slider>();
    EXPECT_EQ(slider->Value(), 4.0f);
    ASSERT_NE(slider->FillRect(), nullptr);
    // Value 4 in the range 0 to 10 is a fraction of 0.4, which becomes the fill's right anchor.
    EXPECT_NEAR(slider->FillRect()->AnchorMax().x, 0.4f, 1e-5f) << "laid out at Awake";

    // Clones keep the colours and references.
    GameObject* copy = Templates::Clone(*hud);
    ASSERT_NE(copy, nullptr);
    auto* copiedButton = copy->GetTransform().Find("Retry")->GetGameObject().GetComponent<Button>();
    // The cloned button must point at the clone's own Image, not at the original's.
    EXPECT_EQ(copiedButton->TargetGraphic(),
              copy->GetTransform().Find("Retry")->GetGameObject().GetComponent<Image>());
}

TEST_F(RegisterUiTest, BadColoursAreReportedAndKeepTheDefault) {
    const auto json = nlohmann::json::parse(R"({
      "name": "Bad",
      "components": [{"type": "Canvas"}],
      "children": [{"name": "Image", "components": [
        {"type": "RectTransform"}, {"type": "Image", "_color": [1, "x", 0]}]},
        {"name": "Text", "components": [
        {"type": "RectTransform"}, {"type": "Text", "_color": "#12"}]}]
    })");
    LogCapture log;
    GameObject* bad = Templates::Build(scene, json, "Bad.json", nullptr);
    ASSERT_NE(bad, nullptr);
    // One error for each bad colour: a non-numeric component and a hex string that is too short.
    // Neither stops the build.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 2);
    // The array's valid 0 for blue must not be applied either; a half-read colour would no longer
    // equal white.
    EXPECT_EQ(scene.Find("Bad/Image")->GetComponent<Image>()->GetColor(), Color::White);
    EXPECT_EQ(scene.Find("Bad/Text")->GetComponent<Text>()->GetColor(), Color::White);
}

}  // namespace
