/*
 * Registers Level under the name "Level" with the component registry.
 */
#include "game/flow/RegisterLevel.h"

#include "game/flow/Level.h"
#include "platform/assets/ComponentRegistry.h"

void RegisterLevelComponents() {
    platform::ComponentRegistry::Instance().Register<Level>("Level");
}
