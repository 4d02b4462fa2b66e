#pragma once

namespace platform {
class Scene;
}

// Gives the scene's physics the settings of the game's physics asset (Settings/PhysicsSettings),
// when there is one; without it the physics keeps Bullet's defaults.
void ApplyPhysicsSettings(platform::Scene& scene);
