#pragma once
#include <string>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"

namespace platform {

// Puts the colliders, bodies and joints on its object and below it in a physics world of their
// own, one per name in a scene, stepped right after the scene's world in the same fixed step.
// They meet only what is in that world, and the scene's world, its order of bodies and its
// broadphase are as they would be without them. Members take the world of the nearest such
// component above them when they join (on being enabled); queries see the scene's world only.
class SeparatePhysicsWorld final : public Component {
  public:
    const std::string& WorldName() const { return world_; }
    // For members that join from now on.
    void SetWorldName(std::string name) { world_ = std::move(name); }

    static void Describe(Fields<SeparatePhysicsWorld>& f);

  private:
    std::string world_ = "Separate";
};

}  // namespace platform
