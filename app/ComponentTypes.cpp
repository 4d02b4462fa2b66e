#include "app/ComponentTypes.h"

#include "game/combat/RegisterCombat.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Main.h"
#include "game/flow/RegisterLevel.h"
#include "game/flow/SampleLevel.h"
#include "game/flow/UIManager.h"
#include "game/looks/RegisterLooks.h"
#include "game/numbers/RegisterNumbers.h"
#include "game/phases/RegisterPhases.h"
#include "game/player/RegisterPlayer.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/camera/RegisterCamera.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/render/RegisterRender.h"
#include "platform/ui/RegisterUi.h"
#include "toolkit/core/RegisterToolkitCore.h"
#include "toolkit/effects/RegisterBubbles.h"
#include "toolkit/effects/RegisterEffects.h"
#include "toolkit/input/RegisterToolkitCollision.h"

void RegisterAllComponents() {
    RegisterCameraComponents();
    platform::RegisterPhysicsComponents();
    platform::RegisterRenderComponents();
    RegisterToolkitCollisionComponents();
    platform::RegisterUiComponents();
    RegisterToolkitCoreComponents();
    RegisterEffectsComponents();
    RegisterBubbleComponents();
    auto& registry = platform::ComponentRegistry::Instance();
    RegisterPlayerComponents();
    RegisterNumberComponents();
    RegisterCombatComponents();
    RegisterPhaseComponents();
    RegisterLevelComponents();
    RegisterLooksComponents();
    registry.Register<Main>("Main");
    registry.Register<LevelManager>("LevelManager");
    registry.Register<SampleLevel>("SampleLevel");
    registry.Register<UIManager>("UIManager");
}
