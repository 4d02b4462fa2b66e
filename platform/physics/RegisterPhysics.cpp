/*
 * Binds each concrete physics class, 3D and 2D, to a string key in the shared component registry.
 * The keys are written out by hand, so renaming a class leaves its key, and the data that uses it,
 * as they were.
 */
#include "platform/physics/RegisterPhysics.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SeparatePhysicsWorld.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace platform {

// Collider2D has no entry because it is abstract and only its box and polygon forms can be
// created.
void RegisterPhysicsComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<MeshCollider>("MeshCollider");
    registry.Register<ConfigurableJoint>("ConfigurableJoint");
    registry.Register<SeparatePhysicsWorld>("SeparatePhysicsWorld");
    registry.Register<Rigidbody2D>("Rigidbody2D");
    registry.Register<BoxCollider2D>("BoxCollider2D");
    registry.Register<PolygonCollider2D>("PolygonCollider2D");
}

}  // namespace platform
