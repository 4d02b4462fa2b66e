// The UI drawn over a real 3D frame by GL in an off-screen SDL window, read back from PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/app/Screenshot.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GlUiBackend.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderSystem.h"
#include "tests/support/OffscreenGl.h"

namespace platform {
namespace {

using testsupport::Rgba;

bool Near(const Rgba& p, const Rgba& q, int tolerance = 12) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance;
}
bool Whiteish(const Rgba& p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}

const Rgba kSky{26, 51, 153};      // the camera's clear colour
const Rgba kOrange{242, 140, 26};  // the button

class UiScreenshotTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (const std::string why = gl.Open(540, 960, GetParam()); !why.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_NE(Font::Default(), nullptr) << "the shipped font is missing from assets/Fonts";
    }
    void TearDown() override { gl.Close(); }

    RectTransform* Element(Scene& scene, const std::string& name, Transform& parent, Vector2 anchor,
                           Vector2 position, Vector2 size) {
        auto* rt = scene.CreateObject(name, &parent)->AddComponent<RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->SetPivot(anchor);
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return rt;
    }

    testsupport::OffscreenGl gl;
};

TEST_P(UiScreenshotTest, ALabelAndARoundedButtonAppearWhereTheLayoutPutsThem) {
    Scene scene;
    scene.GetOrAddSystem<RenderSystem>()->SetBackend(std::make_unique<GlRenderBackend>(512));
    GameObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->SetBackgroundColor(Color(0.1f, 0.2f, 0.6f));

    GameObject* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    UiRenderSystem::Ensure(scene)->SetBackend(std::make_unique<GlUiBackend>());
    Transform& root = canvasObject->GetTransform();

    // A score label across the top: 800 x 160 units, 120 below the top edge.
    RectTransform* labelRect = Element(scene, "Score", root, {0.5f, 1.0f}, {0, -120}, {800, 160});
    Text* label = labelRect->GetGameObject().AddComponent<Text>();
    label->SetText("Score 1280");
    label->SetFontSize(110);
    label->SetOutlineColor(Color(0.1f, 0.1f, 0.25f));
    label->SetOutlineWidth(5);

    // A rounded retry button near the bottom with its caption.
    RectTransform* buttonRect = Element(scene, "Retry", root, {0.5f, 0.0f}, {0, 200}, {560, 180});
    Image* buttonImage = buttonRect->GetGameObject().AddComponent<Image>();
    buttonImage->SetColor(Color(0.95f, 0.55f, 0.1f));
    buttonImage->SetShape(ImageShape::RoundedRectangle);
    buttonImage->SetCornerRadius(90);
    buttonRect->GetGameObject().AddComponent<Button>();
    RectTransform* captionRect =
        Element(scene, "Caption", buttonRect->GetTransform(), {0.5f, 0.5f}, {0, 0}, {560, 180});
    Text* caption = captionRect->GetGameObject().AddComponent<Text>();
    caption->SetText("Retry");
    caption->SetFontSize(84);
    caption->SetRaycastTarget(false);

    // A world-space popup ten units in front of the camera: the screen centre.
    GameObject* popup = scene.CreateObject("Popup");
    popup->GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    Text* popupText = popup->AddComponent<Text>();
    popupText->SetText("+5");
    popupText->SetFontSize(96);
    popupText->SetColor(Color(1.0f, 0.9f, 0.1f));

    scene.RunFrame(0.02f);
    const std::string path = gl.PathFor(testsupport::ContextFileName(GetParam(), "ui.png"));
    ASSERT_TRUE(Screenshot::SavePng(path));
    gl.Window().Swap();
    EXPECT_GT(scene.GetSystem<UiRenderSystem>()->LastFrameStats().drawCalls, 0);

    const testsupport::Picture png(path);
    ASSERT_TRUE(png.Loaded());
    ASSERT_EQ(png.Width(), 540);

    // The button: px 130..410 x 100..190, a stadium (radius 45 px) in orange.
    const Rect button = buttonRect->ScreenRect();
    EXPECT_NEAR(button.x, 130.0f, 1e-3f);
    EXPECT_NEAR(button.y, 100.0f, 1e-3f);
    EXPECT_TRUE(Near(png.AtScreen(140, 145), kOrange)) << "left end of the button";
    EXPECT_TRUE(Near(png.AtScreen(400, 145), kOrange)) << "right end of the button";
    EXPECT_TRUE(Near(png.AtScreen(131, 101), kSky)) << "the rounded corner shows the 3D frame";
    EXPECT_TRUE(Near(png.AtScreen(409, 189), kSky));
    EXPECT_TRUE(Near(png.AtScreen(120, 145), kSky)) << "outside the button";
    // Its caption: white ink in the middle of the button, none at its ends.
    EXPECT_GT(png.Count(200, 120, 340, 170, Whiteish), 300);
    EXPECT_EQ(png.Count(131, 100, 175, 190, Whiteish), 0);

    // The label: px 70..470 x 820..900; white ink inside, nothing but sky just outside.
    const Rect labelScreen = labelRect->ScreenRect();
    EXPECT_NEAR(labelScreen.y, 820.0f, 1e-3f);
    const int ink = png.Count(70, 820, 470, 900, Whiteish);
    EXPECT_GT(ink, 1500);
    EXPECT_EQ(png.Count(0, 740, 540, 815, [](const Rgba& p) { return !Near(p, kSky); }), 0);
    EXPECT_EQ(png.Count(0, 905, 540, 960, [](const Rgba& p) { return !Near(p, kSky); }), 0);
    // The popup's yellow ink gathers round the screen centre and nowhere else.
    auto yellow = [](const Rgba& p) { return p.r > 200 && p.g > 180 && p.b < 90; };
    EXPECT_GT(png.Count(220, 440, 320, 520, yellow), 300);
    EXPECT_EQ(png.Count(0, 300, 540, 420, yellow) + png.Count(0, 540, 540, 700, yellow), 0);
    // Antialiased: edge pixels between the outline and the white fill exist.
    EXPECT_GT(png.Count(70, 820, 470, 900,
                        [](const Rgba& p) { return p.r > 60 && p.r < 200 && !Near(p, kSky, 30); }),
              50);
}

INSTANTIATE_TEST_SUITE_P(Contexts, UiScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& paramInfo) {
                             return paramInfo.param ? "Gles30" : "GlCore33";
                         });

}  // namespace
}  // namespace platform
