#include <gtest/gtest.h>

#include <string>

#include "game/player/HoleController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "toolkit/input/InputController.h"

using namespace platform;
using Game::PlayerController;
using Hole::HoleController;

// A hole or a player without its settings or its parts goes on with the defaults, or does
// nothing, and says so once per component, not on every call.
TEST(MissingPlayerParts, AHoleSaysOnceWhatItLacks) {
    Scene scene;
    LogCapture log;
    auto* first = scene.CreateObject("First")->AddComponent<HoleController>();
    auto* second = scene.CreateObject("Second")->AddComponent<HoleController>();
    for (HoleController* hole : {first, second, first}) {
        hole->BeginSweepScaleAnimation(1);
        hole->BeginShootScaleAnimation(2);
        hole->Initialize(1.0f, nullptr);
        hole->FixedUpdate();
    }
    const std::string rig =
        ": missing _rootAnchor, _rigidbody, _ground2DCollider, _holeCollider2D, "
        "_generatedMeshCollider, _groundCollider, _groundVisbleObjScaleAnchor";
    for (const std::string name : {"First", "Second"}) {
        EXPECT_EQ(log.Count("[HoleController.Settings] " + name +
                            ": no hole settings assigned; using the defaults"),
                  1)
            << name;
        // The first operation to find the rig incomplete is the one that says so.
        EXPECT_EQ(log.Count("[HoleController.Initialize] " + name + rig), 1) << name;
        EXPECT_EQ(log.Count("[HoleController.FixedUpdate] " + name), 0) << name;
    }
}

TEST(MissingPlayerParts, APlayerSaysOnceThatItHasNoHoleOrSettings) {
    Scene scene;
    LogCapture log;
    Utilities::InputController input;
    auto* checked = scene.CreateObject("Checked")->AddComponent<PlayerController>();
    auto* initialized = scene.CreateObject("Initialized")->AddComponent<PlayerController>();
    for (int frame = 0; frame < 3; ++frame) {
        checked->CheckMove(input);
        checked->OnSettingsEdited();
    }
    initialized->Initialize(nullptr);
    initialized->CheckMove(input);
    initialized->CheckMove(input);

    EXPECT_EQ(log.Count("[PlayerController.CheckMove] Checked has no hole controller"), 1);
    EXPECT_EQ(log.Count("[PlayerController.Settings] Checked has no player settings; using the "
                        "defaults"),
              1);
    // Initialize says it itself, and the move check then stays quiet.
    EXPECT_EQ(log.Count("[PlayerController.Initialize] Initialized has no hole controller"), 1);
    EXPECT_EQ(log.Count("[PlayerController.CheckMove] Initialized"), 0);
}
