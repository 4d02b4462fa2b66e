/*
 * Checks how canvas elements get their rectangles, from the canvas scale through anchors, pivots
 * and nested parents to pixels on the screen. GetRect gives the layout in canvas units and
 * ScreenRect the same element in pixels, after the canvas scale and any transform scale. Elements
 * are built once and then measured again after the screen, match factor or inset changes, so the
 * tests also require that layout follows such changes without a rebuild.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestScene.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"

using namespace platform;
using uitest::ExpectRect;

namespace {

class LayoutTest : public uitest::UiSceneTest {};

TEST_F(LayoutTest, ScaleFactorFollowsTheScreenByTheMatchFactor) {
    struct Row {
        int width, height;
        float match;
        float scale;
    };
    // Match 0 uses the width ratio, 1 the height ratio, and values between blend them
    // geometrically. For 1080 x 960 the ratios are 1 and 0.5, and the middle is sqrt(1 * 0.5) =
    // 0.7071, not 0.75.
    const std::vector<Row> rows = {
        {1080, 1920, 0.5f, 1.0f},   {540, 960, 0.0f, 0.5f},   {540, 960, 1.0f, 0.5f},
        {540, 960, 0.5f, 0.5f},     {1080, 960, 0.0f, 1.0f},  {1080, 960, 1.0f, 0.5f},
        {1080, 960, 0.5f, 0.7071f}, {2160, 3840, 0.5f, 2.0f},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(Canvas::ScaleFor({1080.0f, 1920.0f}, r.match, r.width, r.height), r.scale,
                    1e-3f)
            << r.width << "x" << r.height << " match " << r.match;
    }
}

TEST_F(LayoutTest, AnchorsAndPivotsGiveTheSameLayoutAtTwoScreenSizes) {
    Canvas* canvas = MakeCanvas();
    Transform& root = canvas->GetTransform();
    struct Row {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;  // in canvas units of a 1080 x 1920 layout
    };
    // For the top label the anchor is (540, 1920). Moving down 80 puts its top edge at 1840, and
    // the pivot at the top centre gives x = 540 - 300 and y = 1840 - 120. Where the anchors
    // differ, size is added to the stretched span: 1080 - 100 = 980 for the inset.
    const std::vector<Row> rows = {
        {"centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {440, 910, 200, 100}},
        {"top label",
         {0.5f, 1.0f},
         {0.5f, 1.0f},
         {0.5f, 1.0f},
         {0, -80},
         {600, 120},
         {240, 1720, 600, 120}},
        {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {40, 60}, {300, 150}, {40, 60, 300, 150}},
        {"top-right pivot", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 100}, {960, 1800, 100, 100}},
        {"full stretch inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-100, -200},
         {50, 100, 980, 1720}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {0, 200}, {0, 50, 1080, 200}},
    };
    std::vector<RectTransform*> elements;
    for (const Row& r : rows) {
        elements.push_back(
            MakeElement(r.name, root, r.anchorMin, r.anchorMax, r.pivot, r.position, r.size));
    }
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{540, 960}, {1080, 1920}}) {
        Screen::SetSize(w, h);
        // Both screens have the same shape as the design, so one factor serves both axes: 0.5 and
        // then 1.
        const float s = static_cast<float>(w) / 1080.0f;
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(std::string(rows[i].name) + " at " + std::to_string(w));
            ExpectRect(elements[i]->GetRect(), rows[i].expected);
            const Rect& e = rows[i].expected;
            ExpectRect(elements[i]->ScreenRect(), {e.x * s, e.y * s, e.width * s, e.height * s});
        }
    }
}

TEST_F(LayoutTest, ChildrenLayOutInTheirParentAndFollowItsScale) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeElement("Panel", canvas->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                       {0.5f, 0.5f}, {0, 0}, {400, 400});
    RectTransform* child =
        MakeElement("Child", panel->GetTransform(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50});
    // A plain object in between passes the panel's rect through.
    GameObject* holder = scene.CreateObject("Holder", &panel->GetTransform());
    RectTransform* deep =
        MakeElement("Deep", holder->GetTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 40});

    // The panel spans 340..740 by 760..1160. The child hangs from its top right corner, so x = 740
    // - 100 and y = 1160 - 50.
    ExpectRect(child->GetRect(), {640, 1110, 100, 50});
    ExpectRect(deep->GetRect(), {340, 760, 400, 40});

    // Scaling the panel by 0.5 about its centre halves its children towards that centre.
    panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    ExpectRect(panel->ScreenRect(), {220, 430, 100, 100});
    // Canvas and panel scale multiply to 0.25. The child's left edge is 100 units right of the
    // panel's centre, so it lands at 270 + 25 = 295 px; its bottom edge is 150 above, at 480 +
    // 37.5 = 517.5 px.
    ExpectRect(child->ScreenRect(), {295, 517.5f, 25, 12.5f});
    ExpectRect(deep->ScreenRect(), {220, 430, 100, 10});
    // Layout rects do not change with scale.
    ExpectRect(child->GetRect(), {640, 1110, 100, 50});
}

TEST_F(LayoutTest, AWiderScreenKeepsTheCanvasMatchedBetweenWidthAndHeight) {
    Canvas* canvas = MakeCanvas();
    RectTransform* corner =
        MakeElement("Corner", canvas->GetTransform(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    Screen::SetSize(1080, 960);
    canvas->SetMatchWidthOrHeight(1.0f);  // height decides: 2160 x 1920 units
    ExpectRect(canvas->CanvasRect(), {0, 0, 2160, 1920});
    // The scale is 960 / 1920 = 0.5, so the 100-unit corner takes 50 px and starts at 1080 - 50
    // and 960 - 50. When width decides, the scale is 1 and it takes the full 100 px.
    ExpectRect(corner->ScreenRect(), {1030, 910, 50, 50});
    canvas->SetMatchWidthOrHeight(0.0f);  // width decides: 1080 x 960 units
    ExpectRect(corner->ScreenRect(), {980, 860, 100, 100});
}

TEST_F(LayoutTest, ChildrenLayOutBelowTheTopSafeAreaTheDesignOrThePlatformGives) {
    Canvas* canvas = MakeCanvas();
    RectTransform* top = MakeElement("Top", canvas->GetTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                                     {0, 0}, {200, 100});
    RectTransform* bottom =
        MakeElement("Bottom", canvas->GetTransform(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 50});
    Screen::SetSize(540, 960);
    ExpectRect(top->ScreenRect(), {220, 910, 100, 50});
    // The designed inset, in canvas units: half as many pixels on a half-size screen.
    canvas->SetDesignedTopInset(120.0f);
    EXPECT_FLOAT_EQ(canvas->TopInset(), 120.0f);
    // 120 units are 60 px here, so the element drops from 910 to 850. The bottom element stays
    // put, because only the top of the layout area moves.
    ExpectRect(top->ScreenRect(), {220, 850, 100, 50});
    ExpectRect(bottom->ScreenRect(), {0, 0, 50, 25});
    // What the platform reports, in pixels, replaces the design, even when it is smaller.
    Screen::SetSafeAreaTop(20.0f);
    // The reported 20 px become 20 / 0.5 = 40 canvas units.
    EXPECT_FLOAT_EQ(canvas->TopInset(), 40.0f);
    ExpectRect(top->ScreenRect(), {220, 890, 100, 50});
    // An inset taller than the screen leaves children a flat strip, never a negative one.
    Screen::SetSafeAreaTop(5000.0f);
    EXPECT_FLOAT_EQ(canvas->LayoutRect().height, 0.0f);
    // Clears the reported inset as well, so the designed 120 units apply again. The value is
    // optional, which keeps "nothing reported" distinct from a reported inset of zero.
    Screen::Reset();
    EXPECT_FALSE(Screen::SafeAreaTop().has_value());
    EXPECT_FLOAT_EQ(canvas->TopInset(), 120.0f);
}

}  // namespace
