/*
 * Enters five component types in the process-wide component registry, each under a string equal to
 * its class name without the namespace, so neither Hole nor Game appears in a registered name.
 */
#include "game/player/RegisterPlayer.h"

#include "game/player/HoleController.h"
#include "game/player/HoleFraming.h"
#include "game/player/HoleLook.h"
#include "game/player/OversizeFeedback.h"
#include "game/player/PlayerController.h"
#include "platform/assets/ComponentRegistry.h"

void RegisterPlayerComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<Hole::HoleController>("HoleController");
    registry.Register<Hole::HoleFraming>("HoleFraming");
    registry.Register<Hole::HoleLook>("HoleLook");
    registry.Register<Hole::OversizeFeedback>("OversizeFeedback");
    registry.Register<Game::PlayerController>("PlayerController");
}
