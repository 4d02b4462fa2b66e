/*
 * Enters the two look components in the component registry, each under the name it is looked up
 * by.
 */
#include "game/looks/RegisterLooks.h"

#include "game/looks/GoldGlow.h"
#include "game/looks/LevelLook.h"
#include "platform/assets/ComponentRegistry.h"

void RegisterLooksComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<Looks::LevelLook>("LevelLook");
    registry.Register<Looks::GoldGlow>("GoldGlow");
}
