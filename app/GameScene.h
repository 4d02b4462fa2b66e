#pragma once
#include <memory>
#include <optional>
#include <string>

#include "game/bot/BotStrength.h"

namespace platform {
class Scene;
class ScriptedInputSource;
}  // namespace platform

// The game's scene systems in the order its frame relies on (the bot's finger before input is
// read, input before anything else, drawing before what the scene adds), then the main scene and
// the physics settings. The game and its benchmarks play exactly this; `botInput` is the finger
// the bot drives when `bot` is set; `sceneName` names another scene under Scenes/ to play. On
// failure `error` says why.
bool LoadGameScene(platform::Scene& scene, std::optional<Game::BotStrength> bot,
                   const std::shared_ptr<platform::ScriptedInputSource>& botInput,
                   std::string* error, const std::string& sceneName = "Main");
