/*
 * Binds each presentation component type to a name string in the one shared registry instance. The
 * strings are written out by hand, so renaming a class does not change its key. A new component in
 * one of the included headers needs its own line here, as including the header registers nothing
 * by itself in this function.
 */
#include "toolkit/effects/RegisterEffects.h"

#include "platform/assets/ComponentRegistry.h"
#include "toolkit/effects/CameraLockExtension.h"
#include "toolkit/effects/DisableObjectsOnCreate.h"
#include "toolkit/effects/GlobalHitStopper.h"
#include "toolkit/effects/LevelResultUIAnimation.h"
#include "toolkit/effects/ObjectShake.h"
#include "toolkit/effects/PoseCopying.h"
#include "toolkit/effects/RotationHelpers.h"
#include "toolkit/effects/TransformChaser.h"
#include "toolkit/effects/UIGroupFader.h"
#include "toolkit/effects/UIHelpers.h"
#include "toolkit/effects/UIPanelFader.h"
#include "toolkit/effects/VirtualCameraController.h"

void RegisterEffectsComponents() {
    // Bound by reference, so the entries go into the shared instance and not into a local copy.
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<Utilities::VirtualCameraController>("VirtualCameraController");
    // This class sits in a nested namespace, yet its key has no namespace; keys must therefore
    // differ even between classes of different namespaces.
    registry.Register<Utilities::Scripts::CameraLockExtension>("CameraLockExtension");
    registry.Register<Utilities::TransformChaser>("TransformChaser");
    registry.Register<Utilities::LevelResultUIAnimation>("LevelResultUIAnimation");
    registry.Register<Utilities::UIGroupFader>("UIGroupFader");
    registry.Register<Utilities::UIPanelFader>("UIPanelFader");
    // The registered type and its key both end in Obj, unlike the header's name.
    registry.Register<Utilities::GlobalHitStopperObj>("GlobalHitStopperObj");
    registry.Register<Utilities::ObjectShake>("ObjectShake");
    registry.Register<Utilities::LookAtCamera>("LookAtCamera");
    registry.Register<Utilities::AutoRotation>("AutoRotation");
    registry.Register<Utilities::RandomRotationOnCreate>("RandomRotationOnCreate");
    registry.Register<Utilities::SyncTransform>("SyncTransform");
    registry.Register<Utilities::TransformSynchronization>("TransformSynchronization");
    registry.Register<Utilities::DisableObjectsOnCreate>("DisableObjectsOnCreate");
    registry.Register<Utilities::SliderValueVisibility>("SliderValueVisibility");
    registry.Register<Utilities::UIToggleButton>("UIToggleButton");
    registry.Register<Utilities::UIRelativeTransform>("UIRelativeTransform");
}
