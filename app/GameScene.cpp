#include "app/GameScene.h"

#include "app/PhysicsSettings.h"
#include "game/bot/BotPlayer.h"
#include "platform/assets/AssetPolling.h"
#include "platform/assets/Templates.h"
#include "platform/attribution/AttributionPolling.h"
#include "platform/core/Scene.h"
#include "platform/input/InputPolling.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/RenderSystem.h"
#include "services/audio/PlatformSoundPlatform.h"

bool LoadGameScene(platform::Scene& scene, std::optional<Game::BotStrength> bot,
                   const std::shared_ptr<platform::ScriptedInputSource>& botInput,
                   std::string* error, const std::string& sceneName) {
    using namespace platform;
    if (bot && botInput) {
        scene.AddSystem<Game::BotPlayer>(scene, botInput, *bot);
    }
    scene.AddSystem<InputPolling>();
    scene.AddSystem<AssetPolling>();
    scene.AddSystem<AttributionPolling>();
    // Added before the scene loads, so that systems its components add draw after it.
    scene.AddSystem<RenderSystem>(scene);
    // The scene's sound manager plays through the platform's audio (its silent output headless).
    Plovex::SoundPlatform::SetCurrent(std::make_shared<Plovex::PlatformSoundPlatform>());
    if (!Templates::LoadScene(scene, "Scenes/" + sceneName, error)) {
        return false;
    }
    ApplyPhysicsSettings(scene);
    return true;
}
