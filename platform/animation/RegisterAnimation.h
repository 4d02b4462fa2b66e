#pragma once

namespace platform {

// Makes the skeleton and the animator known to templates by their type names.
void RegisterAnimationComponents();

}  // namespace platform
