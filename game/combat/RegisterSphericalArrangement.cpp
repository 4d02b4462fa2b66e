/*
 * Enters the spherical arrangement controller and its two concrete updaters into the shared
 * component registry under text names; their common base class, whose update methods are empty, is
 * not registered.
 */
#include "game/combat/RegisterSphericalArrangement.h"

#include "game/combat/SphericalArrangementBehaviours.h"
#include "game/combat/SphericalArrangementController.h"
#include "platform/assets/ComponentRegistry.h"

void RegisterSphericalArrangementComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<Utilities::SphericalArrangementController>("SphericalArrangementController");
    registry.Register<Game::SphericalArrangementLinearUpdater>("SphericalArrangementLinearUpdater");
    registry.Register<Game::SphericalArrangementPingPongUpdater>(
        "SphericalArrangementPingPongUpdater");
}
