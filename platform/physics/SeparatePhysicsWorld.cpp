/*
 * Binds the world's name to the key "_world", so data can choose it.
 */
#include "platform/physics/SeparatePhysicsWorld.h"

#include "platform/assets/Fields.h"

namespace platform {

void SeparatePhysicsWorld::Describe(Fields<SeparatePhysicsWorld>& f) {
    f.Field("_world", &SeparatePhysicsWorld::world_);
}

}  // namespace platform
