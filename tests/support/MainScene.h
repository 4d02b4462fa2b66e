#pragma once
// The shipped main scene booted headless as the game boots it: a scripted finger is the input
// (the bot plays with it when asked), input is read at the start of each frame, and the scene
// must load without an error line.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "game/bot/BotPlayer.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/InputPolling.h"
#include "platform/input/ScriptedInputSource.h"

namespace testsupport {

// Call as ASSERT_NO_FATAL_FAILURE(BootMainScene(...)).
inline void BootMainScene(platform::Scene& scene, std::optional<Game::BotStrength> bot) {
    auto finger = std::make_shared<platform::ScriptedInputSource>();
    platform::Input::SetSource(finger);
    if (bot) {
        scene.AddSystem<Game::BotPlayer>(scene, finger, *bot);
    }
    scene.AddSystem<platform::InputPolling>();
    platform::LogCapture log;
    std::string error;
    ASSERT_TRUE(platform::Templates::LoadScene(scene, "Scenes/Main", &error)) << error;
    ASSERT_EQ(log.CountAt(platform::LogLevel::Error), 0) << log.Texts(platform::LogLevel::Error)[0];
}

}  // namespace testsupport
