#pragma once
#include <string>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace Looks {

// A level's own look, kept in a file of its own (assets/Looks/<Name>.json) that the level
// names once: the prefab carries this, an Environment (sky and fog) and the props around the
// field. On start it colours the level's ground, gives the enemy its colours, size and variant
// and makes the gold blocks glow. It changes only what is drawn: no collider, speed, hit point
// or random draw. A headless run leaves it out, since nobody sees it.
class LevelLook : public platform::Component {
  public:
    void Start() override;
    // Applies the look to the level this object belongs to (its parent's tree).
    void Apply();

    static void Describe(platform::Fields<LevelLook>& f);

  private:
    platform::Color _groundColor{0.42f, 0.76f, 0.63f, 1.0f};
    platform::Color _groundSideColor{0.29f, 0.61f, 0.49f, 1.0f};
    platform::Color _enemyColor{0.91f, 0.27f, 0.35f, 1.0f};
    platform::Color _enemySideColor{0.66f, 0.16f, 0.24f, 1.0f};
    float _enemySize = 1.0f;
    std::string _enemyVariant;
    platform::Color _goldGlowColor{0.55f, 0.38f, 0.05f, 1.0f};
    float _goldPulsesPerSecond = 0.8f;
};

}  // namespace Looks
