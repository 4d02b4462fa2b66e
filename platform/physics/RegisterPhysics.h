#pragma once

namespace platform {

// Makes the 3D and 2D physics components known to templates by their type names.
void RegisterPhysicsComponents();

}  // namespace platform
