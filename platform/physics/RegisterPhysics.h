#pragma once

namespace platform {

// Makes the physics components known to templates by their type names.
void RegisterPhysicsComponents();

}  // namespace platform
