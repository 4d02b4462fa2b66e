/*
 * Adds two component types to the process-wide component registry under fixed strings, Skeleton
 * first and then Animator.
 */
#include "platform/animation/RegisterAnimation.h"

#include "platform/animation/Animator.h"
#include "platform/animation/Skeleton.h"
#include "platform/assets/ComponentRegistry.h"

namespace platform {

void RegisterAnimationComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<Skeleton>("Skeleton");
    registry.Register<Animator>("Animator");
}

}  // namespace platform
