/*
 * Ties each render component type to the name under which data refers to it. The names are part of
 * the data format, so changing one breaks data that uses it, and a new component needs its own
 * line here to be found by name.
 */
#include "platform/render/RegisterRender.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderPipelineActivator.h"
#include "platform/render/Renderer.h"

namespace platform {

void RegisterRenderComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<MeshFilter>("MeshFilter");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<Camera>("Camera");
    registry.Register<Light>("Light");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<RenderPipelineActivator>("RenderPipelineActivator");
    registry.Register<Environment>("Environment");
}

}  // namespace platform
