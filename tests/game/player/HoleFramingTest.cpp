/*
 * Checks that the forward camera's follow offset grows with the hole. The controller's current
 * scale gives the framing a factor, and after a tick the follow offset must equal the level-one
 * offset times that factor.
 */
#include "game/player/HoleFraming.h"

#include "tests/game/player/HoleFixture.h"

namespace hole_test {
namespace {

using HoleFramingTest = HoleScene;

// The hole prefab's forward camera keeps the enemy in view as the hole grows.
TEST_F(HoleFramingTest, TheForwardCameraStandsBackInProportionToTheHole) {
    BuildHole();
    Transform* camera = scene.Find("Hole/ForwardCamera") != nullptr
                            ? &scene.Find("Hole/ForwardCamera")->GetTransform()
                            : nullptr;
    ASSERT_NE(camera, nullptr);
    auto* framing = camera->GetGameObject().GetComponent<Hole::HoleFraming>();
    auto* follow = camera->GetGameObject().GetComponent<CameraFollowOffset>();
    ASSERT_NE(framing, nullptr);
    ASSERT_NE(follow, nullptr);
    hole->Initialize(0.1f, &obstacles->GetTransform());
    Tick();
    // Read after a tick and before any growth, as the baseline for the later comparison.
    const Vector3 levelOne = follow->FollowOffset();
    EXPECT_NEAR(framing->FactorAt(hole->CurrentScale()), 1.0f, 1e-5f)
        << "a level-one hole keeps the designed offset";

    hole->BeginScaleUp(6);
    Tick();
    // Taken from the scale the hole has now, so the check holds at any stage of the growth.
    const float factor = framing->FactorAt(hole->CurrentScale());
    EXPECT_GT(factor, 1.05f) << "a grown hole pulls the camera back";
    // Comparing whole vectors also fixes the direction: at a factor of 1.5, an offset of (0, 8,
    // -6) must become (0, 12, -9).
    EXPECT_NEAR(glm::length(follow->FollowOffset() - levelOne * factor), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace hole_test
