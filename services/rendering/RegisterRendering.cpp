/*
 * Enters the two rendering components in the component registry, each under the name string by
 * which the registry knows it.
 */
#include "services/rendering/RegisterRendering.h"

#include "platform/assets/ComponentRegistry.h"
#include "services/rendering/PolygonSeaController.h"
#include "services/rendering/ResolutionOptimizer.h"

void RegisterRenderingServiceComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<Utilities::ResolutionOptimizer>("ResolutionOptimizer");
    registry.Register<Utilities::PolygonSeaController>("PolygonSeaController");
}
