/*
 * Probes a GUI hit test at screen points inside and outside one image button on a canvas. A hit
 * needs an event system in the scene and an active graphic under the point.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "toolkit/input/EventSystemsUtilities.h"

using namespace platform;
using Utilities::EventSystemsUtilities;

namespace {

// On the default 540 x 960 screen.
TEST(EventSystemsUtilitiesTest, IsHitGUIIsTrueOnlyOverAGraphicOfTheCurrentEventSystem) {
    Scene scene;
    EXPECT_FALSE(EventSystemsUtilities::IsHitGUI({270, 480, 0})) << "no event system yet";
    scene.CreateObject("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    GameObject* button = scene.CreateObject("Button", &canvas->GetTransform());
    auto* rt = button->AddComponent<RectTransform>();
    rt->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rt->SetPivot({0.5f, 0.0f});
    rt->SetAnchoredPosition({0, 100});
    // Canvas units are halved on this screen: 400 x 200 becomes 200 x 100 px, centred on x 270 and
    // lifted by 100 / 2 = 50.
    rt->SetSizeDelta({400, 200});  // px 170..370 x 50..150
    button->AddComponent<Image>();

    struct Row {
        Vector3 point;
        bool hit;
    };
    // (171, 51) lies one pixel inside the lower left corner, and its z of 5 must not matter.
    for (const Row& r : {Row{{270, 100, 0}, true}, Row{{171, 51, 5}, true},
                         Row{{270, 480, 0}, false}, Row{{100, 100, 0}, false}}) {
        EXPECT_EQ(EventSystemsUtilities::IsHitGUI(r.point), r.hit) << r.point.x << "," << r.point.y;
    }
    // The rectangle is unchanged; only being inactive removes the hit.
    button->SetActive(false);
    EXPECT_FALSE(EventSystemsUtilities::IsHitGUI({270, 100, 0}));
}

}  // namespace
