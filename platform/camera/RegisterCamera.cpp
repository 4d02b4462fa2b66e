/*
 * Ties each concrete camera component type to the name it has in the component registry.
 */
#include "platform/camera/RegisterCamera.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraStages.h"
#include "platform/camera/Impulse.h"
#include "platform/camera/VirtualCamera.h"

void RegisterCameraComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    // The bases CameraStageComponent and CameraExtension are not in this list: they have pure
    // virtual functions, so no object of them can be created.
    registry.Register<platform::VirtualCamera>("VirtualCamera");
    registry.Register<platform::CameraFollowOffset>("CameraFollowOffset");
    registry.Register<platform::CameraComposer>("CameraComposer");
    registry.Register<platform::CameraBrain>("CameraBrain");
    registry.Register<platform::ImpulseSource>("ImpulseSource");
    registry.Register<platform::ImpulseListener>("ImpulseListener");
}
