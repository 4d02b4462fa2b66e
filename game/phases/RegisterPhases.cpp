/*
 * Makes the phase manager and the phase controllers known to the component registry, each under
 * its class name without the namespace; the string and the type on a line have to stay paired.
 */
#include "game/phases/RegisterPhases.h"

#include "game/phases/PhaseController.h"
#include "game/phases/PhaseControllerAttacking.h"
#include "game/phases/PhaseControllerCollecting.h"
#include "game/phases/PhaseManager.h"
#include "platform/assets/ComponentRegistry.h"

void RegisterPhaseComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<Game::PhaseManager>("PhaseManager");
    registry.Register<Game::PhaseController>("PhaseController");
    registry.Register<Game::PhaseControllerCollecting>("PhaseControllerCollecting");
    registry.Register<Game::PhaseControllerAttacking>("PhaseControllerAttacking");
}
