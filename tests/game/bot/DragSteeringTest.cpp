/*
 * Checks that the drag worked out for a bot steers the hole the way it asked. A scripted pointer
 * presses mid-screen, moves by that drag and is polled into the input controller, which reports it
 * as a fraction of the screen. Scaling that by the per-axis speeds gives the direction of travel,
 * which must match the request for uneven screens and speeds too.
 */
#include "game/bot/DragSteering.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "toolkit/input/InputController.h"

using platform::Input;
using platform::Vector2;

namespace {

using DragSteering = ::testing::Test;

// The drag is given to the game's own input path, and the direction the player's steering reads
// from it, scaled by the speed per axis as the hole moves, must be the asked one.
TEST_F(DragSteering, TheSteeringReadsTheAskedGroundDirection) {
    struct Case {
        Vector2 screen;
        Vector2 speed;
        Vector2 direction;
    };
    // With speed (2, 5) and direction (1, 1) the steering axis must come out in the ratio 5:2,
    // since 5 * 2 equals 2 * 5.
    const std::vector<Case> cases = {
        {{1080, 1920}, {3, 3}, {0, 1}},   {{1080, 1920}, {3, 3}, {1, 1}},
        {{1080, 1920}, {3, 3}, {-2, -1}}, {{540, 960}, {2, 5}, {1, 1}},
        {{1000, 500}, {4, 1}, {-1, 3}},   {{1000, 500}, {3, 3}, {1, 0}},
    };
    for (const Case& c : cases) {
        auto source = std::make_shared<platform::ScriptedInputSource>();
        source->SetScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        Input::SetSource(source);
        Utilities::InputController steering;
        const Vector2 press = c.screen * 0.5f;
        source->SetPointer(true, press);
        Input::Poll();
        // This tick records where the press began; the drag is measured from there on the second
        // tick.
        steering.ManualFixedUpdate();
        const Vector2 drag = Game::DragFor(c.direction, c.speed, c.screen, 60.0f);
        source->SetPointer(true, press + drag);
        Input::Poll();
        steering.ManualFixedUpdate();

        EXPECT_NEAR(glm::length(steering.DiffPressedInputPosition()), 60.0f, 1e-3f);
        const platform::Vector3 fraction = steering.DiffPressedInputPositionNormalizedScreen();
        const Vector2 axis = glm::normalize(Vector2(fraction.x, fraction.y));
        const Vector2 velocity = axis * c.speed;
        const Vector2 wanted = glm::normalize(c.direction);
        EXPECT_NEAR(glm::dot(glm::normalize(velocity), wanted), 1.0f, 1e-5f)
            << c.direction.x << "," << c.direction.y << " on " << c.screen.x << "x" << c.screen.y;
        Input::Reset();
    }
}

TEST_F(DragSteering, NoDirectionOrNoSpeedGivesNoDrag) {
    // Exact equality also rules out the NaN that normalising a zero vector would give.
    EXPECT_EQ(Game::DragFor(Vector2(0.0f), Vector2(3.0f), Vector2(100.0f), 50.0f), Vector2(0.0f));
    EXPECT_EQ(Game::DragFor(Vector2(1.0f), Vector2(0.0f), Vector2(100.0f), 50.0f), Vector2(0.0f));
    // With one axis stopped it drags along the other alone.
    const Vector2 drag =
        Game::DragFor(Vector2(1.0f, 1.0f), Vector2(0.0f, 3.0f), Vector2(100.0f), 50.0f);
    EXPECT_NEAR(drag.x, 0.0f, 1e-6f);
    // The stopped axis takes no share, so the whole length of 50 goes to y.
    EXPECT_NEAR(drag.y, 50.0f, 1e-4f);
}

}  // namespace
