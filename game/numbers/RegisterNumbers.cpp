/*
 * Ties four component types to string names in the component registry, with the base NumberSetter
 * registered in its own right beside PlayerNumberSetter, which derives from it.
 */
#include "game/numbers/RegisterNumbers.h"

#include "game/numbers/BlockWobble.h"
#include "game/numbers/GoalNumberSetter.h"
#include "game/numbers/NumberSetter.h"
#include "game/numbers/PlayerNumberSetter.h"
#include "platform/assets/ComponentRegistry.h"

void RegisterNumberComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<NumberSetter>("NumberSetter");
    registry.Register<GoalNumberSetter>("GoalNumberSetter");
    registry.Register<PlayerNumberSetter>("PlayerNumberSetter");
    registry.Register<BlockWobble>("BlockWobble");
}
