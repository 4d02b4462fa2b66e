/*
 * Checks the UI draw list, the flat run of coloured quads that a frame produces, without needing a
 * GPU. Tests place images and texts under a canvas, run one frame through Draw() and read
 * positions, colours, shape data and draw commands from the UiRenderSystem. Probe backends stand
 * in for the real ones where the order of 3D and UI drawing matters. The last test works on a font
 * atlas directly, comparing texels before and after its texture grows. Rect expectations are in
 * pixels on a 540 x 960 screen, where two canvas units make one pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "UiTestScene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UiRenderSystem.h"

using namespace platform;

namespace {

class UiDrawTest : public uitest::UiSceneTest {
  protected:
    void SetUp() override {
        UiSceneTest::SetUp();
        canvas = MakeCanvas();
    }
    // Anchors and pivot are all at the centre, so position is the offset from the parent's centre.
    // Sizes are in canvas units: 100 shows as 50 px.
    Image* MakeImage(const std::string& name, Transform& parent, Vector2 position, Vector2 size) {
        return MakeElement(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size)
            ->GetGameObject()
            .AddComponent<Image>();
    }
    Text* MakeText(const std::string& name, Transform& parent, const std::string& text,
                   Vector2 size, TextAlignment alignment = TextAlignment::MiddleCenter) {
        Text* t = MakeElement(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size)
                      ->GetGameObject()
                      .AddComponent<Text>();
        t->SetText(text);
        t->SetAlignment(alignment);
        return t;
    }
    // Runs a frame on each call, so changes made since the last call are laid out and drawn first.
    // The result is a reference to the system's latest list; call again after changing anything.
    const UiDrawList& Draw() {
        scene.RunFrame(0.02f);
        return scene.GetSystem<UiRenderSystem>()->LastDrawList();
    }
    // The bounds of every vertex in the list.
    static Rect Bounds(const UiDrawList& list, size_t first = 0) {
        // Starts inverted so that the first vertex replaces both corners. An empty list would
        // leave the rect inverted, which is why callers assert the quad count first.
        Vector2 lo(1e9f), hi(-1e9f);
        for (size_t i = first; i < list.vertices.size(); ++i) {
            lo = glm::min(lo, list.vertices[i].position);
            hi = glm::max(hi, list.vertices[i].position);
        }
        return Rect::FromMinMax(lo, hi);
    }
    Canvas* canvas = nullptr;
};

// Both backends write to one log, so the order of the 3D frame and the UI is visible.
struct Probe3d final : RenderBackend {
    std::vector<std::string>* log;
    explicit Probe3d(std::vector<std::string>* l) : log(l) {}
    const char* Name() const override { return "probe"; }
    // Adds one entry per rendered view, so a scene with a single camera logs "3d" once a frame.
    BackendStats RenderView(const ViewData&, const std::vector<DrawBatch>&) override {
        log->push_back("3d");
        return {};
    }
};
struct ProbeUi final : UiBackend {
    std::vector<std::string>* log;
    explicit ProbeUi(std::vector<std::string>* l) : log(l) {}
    const char* Name() const override { return "probe"; }
    int Draw(const UiDrawList& list) override {
        log->push_back("ui");
        return static_cast<int>(list.commands.size());
    }
};

TEST_F(UiDrawTest, TheUiDrawsAfterThe3dSceneEvenWhenItsCanvasCameFirst) {
    // The canvas exists before any camera or renderer asked for the render system.
    MakeImage("Image", canvas->GetTransform(), {0, 0}, {100, 100});
    std::vector<std::string> log;
    // The system already exists here although no test code asked for it: adding the canvas in
    // SetUp is enough. The log is borrowed, while the backend itself is handed over.
    scene.GetSystem<UiRenderSystem>()->SetBackend(std::make_unique<ProbeUi>(&log));
    ASSERT_NE(scene.GetSystem<RenderSystem>(), nullptr);
    scene.GetSystem<RenderSystem>()->SetBackend(std::make_unique<Probe3d>(&log));
    // Without a camera there would be no 3D view to render, and "3d" would not reach the log.
    scene.CreateObject("Camera")->AddComponent<Camera>();
    scene.RunFrame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"3d", "ui"}));
    // Ensure hands back the existing system, so calling it again does not replace the backend.
    EXPECT_EQ(UiRenderSystem::Ensure(scene), scene.GetSystem<UiRenderSystem>());
    EXPECT_EQ(scene.GetSystem<UiRenderSystem>()->LastFrameStats().canvases, 1);
    EXPECT_EQ(scene.GetSystem<UiRenderSystem>()->LastFrameStats().drawCalls, 1);
}

TEST_F(UiDrawTest, ImagesDrawTheirScreenRectsInHierarchyOrderWithTheirShapes) {
    Image* back = MakeImage("Back", canvas->GetTransform(), {0, 0}, {400, 200});
    back->SetColor(Color::Red);
    back->SetShape(ImageShape::RoundedRectangle);
    back->SetCornerRadius(40.0f);
    Image* dot = MakeImage("Dot", back->GetTransform(), {0, 0}, {100, 100});
    dot->SetShape(ImageShape::Circle);
    const UiDrawList& list = Draw();
    ASSERT_EQ(list.QuadCount(), 2);
    EXPECT_EQ(list.width, 540);
    // Back measures 200 x 100 px, centred at (540 - 200) / 2 = 170 and (960 - 100) / 2 = 430. Dot
    // lies inside it and does not widen the bounds.
    uitest::ExpectRect(Bounds(list), {170, 430, 200, 100});
    const UiVertex& first = list.vertices.front();
    EXPECT_EQ(first.color, Color::Red.ToVector4());
    EXPECT_EQ(first.shape, Vector4(100, 50, 20, 1));  // half size, radius in px, rounded
    // Index 6 falls in the second quad, which is Dot because children follow their parent. Its 50
    // px box gives half sizes of 25 and a radius of 25; the 2 marks a circle.
    EXPECT_EQ(list.vertices[6].shape, Vector4(25, 25, 25, 2));
    EXPECT_EQ(list.commands.size(), 1u) << "untextured quads share one draw call";
}

TEST_F(UiDrawTest, GroupAlphaMultipliesDownTheHierarchy) {
    UIGroup* outer =
        MakeElement("Panel", canvas->GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
            ->GetGameObject()
            .AddComponent<UIGroup>();
    outer->SetAlpha(0.5f);
    Image* image = MakeImage("Image", outer->GetTransform(), {0, 0}, {100, 100});
    image->SetColor(Color(1, 1, 1, 0.8f));
    UIGroup* inner = image->GetGameObject().AddComponent<UIGroup>();
    inner->SetAlpha(0.5f);
    // The image's own alpha and both groups multiply: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_NEAR(Draw().vertices.front().color.a, 0.8f * 0.5f * 0.5f, 1e-5f);
    // AlphaAt covers the groups alone, including one on the object itself, and leaves out the
    // image's colour: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(UIGroup::AlphaAt(image->GetGameObject()), 0.25f, 1e-6f);

    inner->SetEnabled(false);
    // A disabled group counts as 1, leaving 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(Draw().vertices.front().color.a, 0.4f, 1e-5f);
    outer->SetAlpha(0.0f);
    // Fully transparent elements are dropped from the list instead of being sent as invisible
    // quads.
    EXPECT_EQ(Draw().QuadCount(), 0);
    outer->SetAlpha(7.0f);  // clamped
    // The inner group is still disabled, so with the outer one clamped to 1 the image's own 0.8
    // remains.
    EXPECT_NEAR(Draw().vertices.front().color.a, 0.8f, 1e-5f);
}

TEST_F(UiDrawTest, GlyphAdvancesMakeWiderStringsMeasureWider) {
    ASSERT_NE(Font::Default(), nullptr) << "the shipped font is missing from assets/Fonts";
    auto font = Font::Default();
    EXPECT_GT(font->MeasureWidth("88", 48), font->MeasureWidth("1", 48));
    EXPECT_GT(font->MeasureWidth("1", 48), 0.0f);
    EXPECT_NEAR(font->MeasureWidth("88", 48), 2.0f * font->MeasureWidth("8", 48), 1.0f);
    EXPECT_NEAR(font->MeasureWidth("8", 96), 2.0f * font->MeasureWidth("8", 48), 2.0f);
    // A multi-line string is as wide as its widest line, here the second.
    EXPECT_EQ(font->MeasureWidth("ab\nabab", 40), font->MeasureWidth("abab", 40));
    const Vector2 two = font->Measure("a\nb", 40);
    const Vector2 one = font->Measure("a", 40);
    // Each extra line adds exactly one line height, so the difference between two lines and one
    // isolates it.
    EXPECT_NEAR(two.y - one.y, font->Atlas(40).LineHeight(), 1e-3f);
    EXPECT_EQ(font->Path().filename(), "Comfortaa-Bold.ttf");
}

TEST_F(UiDrawTest, TextQuadsSitInsideTheRectWhereTheAlignmentPutsThem) {
    ASSERT_NE(Font::Default(), nullptr) << "the shipped font is missing from assets/Fonts";
    Text* label = MakeText("Label", canvas->GetTransform(), "Level 12", {800, 200},
                           TextAlignment::MiddleLeft);
    label->SetFontSize(80);
    // The rect spans px 70..470 x 430..530.
    struct Row {
        TextAlignment alignment;
        float expectLeft;   // NaN: not checked
        float expectRight;  // NaN: not checked
    };
    const float nan = std::nanf("");
    const std::vector<Row> rows = {
        {TextAlignment::MiddleLeft, 70.0f, nan},
        {TextAlignment::MiddleRight, nan, 470.0f},
        {TextAlignment::MiddleCenter, nan, nan},
    };
    for (const Row& r : rows) {
        label->SetAlignment(r.alignment);
        const UiDrawList& list = Draw();
        // "Level 12" has eight characters, but the space produces no quad.
        ASSERT_EQ(list.QuadCount(), 7) << "one quad per visible glyph";
        const Rect b = Bounds(list);
        // One pixel of slack on either side allows for rounding to whole pixels.
        EXPECT_GE(b.x, 69.0f);
        EXPECT_LE(b.x + b.width, 471.0f);
        EXPECT_GT(b.y, 430.0f);
        EXPECT_LT(b.y + b.height, 530.0f);
        // NaN never equals itself, so the unchecked sides have to be recognised with isnan, not
        // with a comparison.
        if (!std::isnan(r.expectLeft)) {
            // The tolerance is wide because a glyph's ink need not begin exactly at the edge of
            // its advance.
            EXPECT_NEAR(b.x, r.expectLeft, 6.0f);
        }
        if (!std::isnan(r.expectRight)) {
            EXPECT_NEAR(b.x + b.width, r.expectRight, 6.0f);
        }
        if (r.alignment == TextAlignment::MiddleCenter) {
            EXPECT_NEAR(b.Center().x, 270.0f, 3.0f);
            EXPECT_NEAR(b.Center().y, 480.0f, 8.0f);
        }
        // Glyphs land on whole pixels when nothing scales them.
        EXPECT_EQ(list.vertices.front().position.x, std::round(list.vertices.front().position.x));
    }
    // Glyphs rasterise at the size they show: 40 px on this half-size screen.
    ASSERT_FALSE(scene.GetSystem<UiRenderSystem>()->LastDrawList().commands.empty());
    // Font size 80 in canvas units is 40 px here, and the atlas texture's name carries that pixel
    // size.
    EXPECT_EQ(scene.GetSystem<UiRenderSystem>()->LastDrawList().commands[0].texture->Name(),
              "Comfortaa-Bold.ttf 40px");
    const Vector2 preferred = label->PreferredSize();
    // PreferredSize answers in canvas units, so the width measured at 40 px is doubled to get back
    // to them.
    EXPECT_NEAR(preferred.x, Font::Default()->MeasureWidth("Level 12", 40) * 2.0f, 1e-3f);
}

TEST_F(UiDrawTest, OutlinesDrawBehindTheGlyphsAndFadeWithTheText) {
    ASSERT_NE(Font::Default(), nullptr) << "the shipped font is missing from assets/Fonts";
    Text* label = MakeText("Label", canvas->GetTransform(), "7", {400, 200});
    label->SetColor(Color(1, 1, 0, 0.5f));
    label->SetOutlineColor(Color::Black);
    label->SetOutlineWidth(4.0f);
    const UiDrawList& list = Draw();
    ASSERT_EQ(list.QuadCount(), 9);  // eight outline copies, then the glyph
    // The outline colour is opaque black, yet its quads carry the text's 0.5 alpha; otherwise a
    // fading text would leave a solid outline behind.
    EXPECT_EQ(list.vertices.front().color, Vector4(0, 0, 0, 0.5f));
    EXPECT_EQ(list.vertices.back().color, Vector4(1, 1, 0, 0.5f));
}

TEST_F(UiDrawTest, WorldTextsFollowTheirPositionOnTheMainCamerasScreen) {
    ASSERT_NE(Font::Default(), nullptr) << "the shipped font is missing from assets/Fonts";
    GameObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    Camera* camera = cam->AddComponent<Camera>();
    cam->GetTransform().SetPosition({0, 10, -10});
    // From (0, 10, -10) a 45 degree downward pitch looks straight at the origin, so the first
    // position tested lands in mid-screen.
    cam->GetTransform().SetEulerAngles({45, 0, 0});
    GameObject* popup = scene.CreateObject("Popup");
    Text* text = popup->AddComponent<Text>();
    text->SetText("+5");
    // The popup has no canvas above it, and that alone makes its text world-space.
    EXPECT_TRUE(text->IsWorldSpace());

    for (const Vector3& at : {Vector3(0, 0, 0), Vector3(3, 1, 2), Vector3(-4, 0, 5)}) {
        popup->GetTransform().SetPosition(at);
        const UiDrawList& list = Draw();
        // The fixture's canvas is empty in this test, so both quads belong to "+5".
        ASSERT_EQ(list.QuadCount(), 2);
        const Vector3 screen = camera->WorldToScreenPoint(at);
        const Rect b = Bounds(list);
        // The text is centred on the projected point. The vertical tolerance is larger because
        // glyph ink is not symmetric within its line.
        EXPECT_NEAR(b.Center().x, screen.x, 3.0f);
        EXPECT_NEAR(b.Center().y, screen.y, 8.0f);
    }
    EXPECT_EQ(scene.GetSystem<UiRenderSystem>()->LastFrameStats().worldTexts, 1);
    // Behind the camera nothing is drawn.
    popup->GetTransform().SetPosition({0, 10, -20});
    // The camera looks along (0, -1, 1); the offset to the popup is (0, 0, -10), which points
    // against that direction.
    EXPECT_EQ(Draw().QuadCount(), 0);
    // Fading the text's colour fades its quads.
    popup->GetTransform().SetPosition({0, 0, 0});
    text->SetAlpha(0.25f);
    EXPECT_NEAR(Draw().vertices.front().color.a, 0.25f, 1e-6f);
}

}  // namespace

namespace {

TEST(FontAtlasTest, GlyphsKeepAClearBorderAndTheirTexelsWhenTheAtlasGrows) {
    auto font = Font::Default();
    ASSERT_NE(Font::Default(), nullptr) << "the shipped font is missing from assets/Fonts";
    FontAtlas& atlas = font->Atlas(150);
    const Glyph first = atlas.GetGlyph(U'A');
    const int firstHeight = atlas.Texture()->Height();
    // A normalised coordinate changes when the texture grows taller, so the row is kept in texels,
    // which must stay put. A glyph at v 0.5 in a 256-texel page would be at 0.25 in a 512-texel
    // one, still row 128.
    const float firstRow = first.uvMin.y * static_cast<float>(firstHeight);
    const std::u32string many = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    for (char32_t cp : many) {
        atlas.GetGlyph(cp);
    }
    const std::shared_ptr<Texture2D> texture = atlas.Texture();
    ASSERT_GT(texture->Height(), firstHeight) << "150 px glyphs overflow the first page";
    // The copy fetched before the growth holds outdated coordinates; glyphs have to be asked for
    // again once the height changes.
    const Glyph again = atlas.GetGlyph(U'A');
    EXPECT_NEAR(again.uvMin.y * static_cast<float>(texture->Height()), firstRow, 1e-3f);

    // The ring of texels around every glyph is clear, so filtering never reaches a neighbour.
    int inked = 0;
    for (char32_t cp : many) {
        const Glyph g = atlas.GetGlyph(cp);
        // Multiplying back can land just under the whole number, and truncating would then pick
        // the neighbouring texel.
        const int x0 = static_cast<int>(std::lround(g.uvMin.x * texture->Width()));
        const int y0 = static_cast<int>(std::lround(g.uvMin.y * texture->Height()));
        ASSERT_GT(g.width, 0);
        // Runs one texel past both ends so that the corners are covered. A glyph with x0 = 10 and
        // width 5 fills columns 10 to 14, and its ring uses 9 and 15.
        for (int x = x0 - 1; x <= x0 + g.width; ++x) {
            EXPECT_EQ(texture->GetPixel(x, y0 - 1).a, 0.0f);
            EXPECT_EQ(texture->GetPixel(x, y0 + g.height).a, 0.0f);
        }
        for (int y = y0 - 1; y <= y0 + g.height; ++y) {
            EXPECT_EQ(texture->GetPixel(x0 - 1, y).a, 0.0f);
            EXPECT_EQ(texture->GetPixel(x0 + g.width, y).a, 0.0f);
        }
        for (int y = y0; y < y0 + g.height; ++y) {
            for (int x = x0; x < x0 + g.width; ++x) {
                inked += texture->GetPixel(x, y).a > 0.5f ? 1 : 0;
            }
        }
    }
    // Guards against a blank atlas, which would pass the border checks. Spread over the 63
    // characters, this asks for roughly 800 solid texels each.
    EXPECT_GT(inked, 50000);
}

}  // namespace
