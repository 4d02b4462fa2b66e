#include "app/ComponentTypes.h"

#include "game/flow/LevelManager.h"
#include "game/flow/SampleLevel.h"
#include "game/flow/UIManager.h"
#include "platform/assets/ComponentRegistry.h"

void RegisterAllComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<LevelManager>("LevelManager");
    registry.Register<SampleLevel>("SampleLevel");
    registry.Register<UIManager>("UIManager");
}
