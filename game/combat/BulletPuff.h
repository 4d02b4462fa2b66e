#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"

namespace Game {

// What a bullet leaves where it was when the attack ends: its effect plays on its own object,
// which this removes once `_lifetime` seconds of game time have passed.
class BulletPuff : public platform::Component {
  public:
    void Update() override;
    float Age() const { return _age; }

    static void Describe(platform::Fields<BulletPuff>& f);

  private:
    float _lifetime = 0.5f;
    float _age = 0.0f;
    bool _destroying = false;
};

}  // namespace Game
