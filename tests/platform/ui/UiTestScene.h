#pragma once
// A root canvas on the default portrait screen (540 x 960), and a helper that adds laid-out
// elements under it.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace uitest {

class UiSceneTest : public ::testing::Test {
  protected:
    platform::Canvas* MakeCanvas(const std::string& name = "Canvas") {
        platform::GameObject* object = scene.CreateObject(name);
        return object->AddComponent<platform::Canvas>();
    }

    // An element anchored at a point (or a stretch) with a pivot, offset and size.
    platform::RectTransform* MakeElement(const std::string& name, platform::Transform& parent,
                                         platform::Vector2 anchorMin, platform::Vector2 anchorMax,
                                         platform::Vector2 pivot, platform::Vector2 position,
                                         platform::Vector2 size) {
        platform::GameObject* object = scene.CreateObject(name, &parent);
        auto* rt = object->AddComponent<platform::RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetPivot(pivot);
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return rt;
    }

    platform::Scene scene;
};

inline void ExpectRect(const platform::Rect& actual, const platform::Rect& expected,
                       float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace uitest
