/*
 * Adds five component types of the input toolkit to the shared component registry. Each is
 * registered under its class name without the namespace, so renaming a string here also affects
 * whatever data refers to the component by it.
 */
#include "toolkit/input/RegisterToolkitCollision.h"

#include "platform/assets/ComponentRegistry.h"
#include "toolkit/input/AnimatorEventHandlersBroadcast.h"
#include "toolkit/input/CollisionEventHandlersBroadcast.h"
#include "toolkit/input/TriggerBounds.h"

void RegisterToolkitCollisionComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<Utilities::CollisionEventHandlersBroadcast>(
        "CollisionEventHandlersBroadcast");
    registry.Register<Utilities::CollisionEventHandlersBroadcast2D>(
        "CollisionEventHandlersBroadcast2D");
    registry.Register<Utilities::TriggerBounds>("TriggerBounds");
    registry.Register<Utilities::ClearBounds>("ClearBounds");
    registry.Register<Utilities::AnimatorEventHandlersBroadcast>("AnimatorEventHandlersBroadcast");
}
