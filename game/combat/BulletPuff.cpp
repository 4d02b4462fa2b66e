/*
 * Counts game time each frame and asks the scene to destroy its own object once the lifetime is
 * reached; a flag keeps that to one request.
 */
#include "game/combat/BulletPuff.h"

#include "platform/assets/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace Game {

void BulletPuff::Describe(platform::Fields<BulletPuff>& f) {
    f.Field("_lifetime", &BulletPuff::_lifetime);
}

void BulletPuff::Update() {
    _age += platform::Time::DeltaTime();
    if (_age >= _lifetime && !_destroying) {
        _destroying = true;
        GetScene().Destroy(&GetGameObject());
    }
}

}  // namespace Game
