#pragma once
#include "platform/assets/FieldsFwd.h"

namespace Game {

// How fast the enemy walks, as a distance per fixed tick.
class EnemySettings {
  public:
    float DefaultMoveSpeed() const { return _defaultMoveSpeed; }

    static void Describe(platform::Fields<EnemySettings>& f);

  private:
    float _defaultMoveSpeed = 0.01666f;
};

}  // namespace Game
