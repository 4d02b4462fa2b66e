/*
 * Registers the component types of the platform, toolkit, game and services, so that scene data
 * can refer to them by name. Modules bring their own types through a Register function, and six
 * further types go straight into the shared ComponentRegistry here. GameSession::Begin calls this
 * before LoadGameScene loads the scene.
 */
#include "app/ComponentTypes.h"

#include "app/SandboxDriver.h"
#include "game/combat/RegisterCombat.h"
#include "game/combat/RegisterSphericalArrangement.h"
#include "game/events/GameEvents.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Main.h"
#include "game/flow/RegisterLevel.h"
#include "game/flow/SampleLevel.h"
#include "game/flow/UIManager.h"
#include "game/looks/RegisterLooks.h"
#include "game/numbers/RegisterNumbers.h"
#include "game/phases/RegisterPhases.h"
#include "game/player/RegisterPlayer.h"
#include "platform/animation/RegisterAnimation.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/camera/RegisterCamera.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/render/RegisterRender.h"
#include "platform/ui/RegisterUi.h"
#include "services/analytics/RegisterAnalytics.h"
#include "services/audio/RegisterAudio.h"
#include "services/rendering/RegisterRendering.h"
#include "toolkit/core/RegisterToolkitCore.h"
#include "toolkit/effects/RegisterBubbles.h"
#include "toolkit/effects/RegisterEffects.h"
#include "toolkit/input/RegisterToolkitCollision.h"
#include "toolkit/motion/RegisterMotion.h"

// A new component type needs a line here or in one of the functions called here.
void RegisterAllComponents() {
    RegisterCameraComponents();
    platform::RegisterPhysicsComponents();
    platform::RegisterAnimationComponents();
    platform::RegisterRenderComponents();
    RegisterToolkitCollisionComponents();
    platform::RegisterUiComponents();
    platform::RegisterAudioComponents();
    RegisterToolkitCoreComponents();
    RegisterEffectsComponents();
    RegisterBubbleComponents();
    RegisterMotionComponents();
    auto& registry = platform::ComponentRegistry::Instance();
    RegisterPlayerComponents();
    RegisterNumberComponents();
    RegisterCombatComponents();
    RegisterSphericalArrangementComponents();
    RegisterPhaseComponents();
    RegisterLevelComponents();
    RegisterLooksComponents();
    // The template argument picks the class and the string is the name it is registered under.
    // Renaming the class can leave the string alone; changing the string cuts off data that still
    // uses the old name.
    registry.Register<Main>("Main");
    registry.Register<LevelManager>("LevelManager");
    registry.Register<SampleLevel>("SampleLevel");
    registry.Register<UIManager>("UIManager");
    registry.Register<SandboxDriver>("SandboxDriver");
    // Registered without its namespace: the name is GameEvents, not Game::GameEvents.
    registry.Register<Game::GameEvents>("GameEvents");
    RegisterAudioServiceComponents();
    RegisterRenderingServiceComponents();
    RegisterAnalyticsServiceComponents();
}
