#include "toolkit/effects/RegisterEffects.h"

#include "platform/assets/ComponentRegistry.h"
#include "toolkit/effects/CameraLockExtension.h"
#include "toolkit/effects/TransformChaser.h"
#include "toolkit/effects/VirtualCameraController.h"

void RegisterEffectsComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<Utilities::VirtualCameraController>("VirtualCameraController");
    registry.Register<Utilities::Scripts::CameraLockExtension>("CameraLockExtension");
    registry.Register<Utilities::TransformChaser>("TransformChaser");
}
