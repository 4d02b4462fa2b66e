/*
 * Binds two component types to name strings in the shared registry, each string being the class
 * name without its namespace.
 */
#include "toolkit/effects/RegisterBubbles.h"

#include "platform/assets/ComponentRegistry.h"
#include "toolkit/effects/BubbleTooltip.h"
#include "toolkit/effects/ParticleController.h"

void RegisterBubbleComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<Utilities::BubbleTooltip>("BubbleTooltip");
    registry.Register<Utilities::ParticleController>("ParticleController");
}
