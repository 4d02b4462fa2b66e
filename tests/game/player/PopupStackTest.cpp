// The places popups of one burst take round the hole: apart while they rise, reused once free,
// and pulled in toward the hole where a narrow screen would cut them off.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "game/player/PopupStack.h"
#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace {

using namespace platform;
using Utilities::BubbleTooltip;

class PopupStackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllComponents();
        GameObject* eye = scene.CreateObject("Main Camera");
        eye->SetTag("MainCamera");
        camera = eye->AddComponent<Camera>();
        // The collecting camera over a starting hole.
        eye->GetTransform().SetPosition({0.0f, 7.0f, -4.9f});
        eye->GetTransform().SetRotation(Quat::LookRotation({0.0f, -7.0f, 5.9f}, Vec3::Up));
        hole = &scene.CreateObject("Hole")->GetTransform();
        GameObject* popup = Templates::Build(
            scene, nlohmann::json::parse(R"({"name": "Popup", "components": [{"type": "Text"},
                {"type": "BubbleTooltip", "_textLabel": {"ref": "", "component": "Text"},
                 "_isWorldSpace": false, "_fadeAnimationDuration": 0.8,
                 "_moveAnimationDuration": 0.8}]})"),
            "<test>", nullptr, nullptr, nullptr);
        ASSERT_NE(popup, nullptr);
        pool = std::make_unique<Utilities::ObjectPool<BubbleTooltip>>(
            popup->GetComponent<BubbleTooltip>(), 12, hole,
            [](BubbleTooltip* t) { t->Initialize(); });
    }
    void TearDown() override { Screen::Reset(); }

    // Starts the next popup of the pool where the stack puts it.
    Vector3 Start(const Camera* eye) {
        BubbleTooltip* popup = pool->PickObject();
        const Vector3 offset = stack.Place(*pool, popup, hole, eye);
        popup->StartAnimation("+1", offset);
        return offset;
    }

    Scene scene;
    Camera* camera = nullptr;
    Transform* hole = nullptr;
    std::unique_ptr<Utilities::ObjectPool<BubbleTooltip>> pool;
    Game::PopupStack stack;
};

TEST_F(PopupStackTest, ABurstTakesEveryPlaceOnceThenTheOldestOnes) {
    std::set<std::pair<float, float>> places;
    std::vector<Vector3> offsets;
    for (int i = 0; i < Game::PopupStack::kPlaces; ++i) {
        offsets.push_back(Start(nullptr));
        places.insert({offsets.back().x, offsets.back().z});
    }
    EXPECT_EQ(places.size(), static_cast<size_t>(Game::PopupStack::kPlaces));
    // All held: the next two take the places of the first two, which rose the longest.
    EXPECT_EQ(Start(nullptr), offsets[0]);
    EXPECT_EQ(Start(nullptr), offsets[1]);
    // Once every popup has faded the burst starts again in the middle.
    for (int i = 0; i < 60; ++i) {
        scene.RunFrame(0.02f);
    }
    EXPECT_EQ(Start(nullptr), Game::PopupStack::PlaceOffset(0));
}

TEST_F(PopupStackTest, PlacesStayOnScreenFromNarrowPhonesToTablets) {
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{300, 900}, {400, 900}, {540, 960}, {900, 1200}}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        Screen::SetSize(width, height);
        Game::PopupStack fresh;
        stack = fresh;
        for (int i = 0; i < Game::PopupStack::kPlaces; ++i) {
            const Vector3 offset = Start(camera);
            const float x = camera->WorldToViewportPoint(hole->TransformPoint(offset)).x;
            EXPECT_GE(x, 0.15f);
            EXPECT_LE(x, 0.85f);
            // Pulled in, never pushed to the other side.
            EXPECT_GE(offset.x * Game::PopupStack::PlaceOffset(i).x, 0.0f);
        }
    }
}

}  // namespace
