/*
 * Lists the bullet's tuning values by name and sets the limits for its speed and its two
 * durations.
 */
#include "game/combat/NumberBulletSettings.h"

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"

namespace Game {

// Speed must be above zero, or a bullet would never move. Both durations may be zero: homing then
// starts on the first tick after the launch time, and the turn happens at once. The vector ranges
// have no limits.
void NumberBulletSettings::Describe(platform::Fields<NumberBulletSettings>& f) {
    f.Field("_speed", &NumberBulletSettings::_speed)
        .Range(platform::FieldRange::Above(0, 1000))
        .Field("_bulletOffTrackDuration", &NumberBulletSettings::_bulletOffTrackDuration)
        .Range(0, 60)
        .Field("_initialDirectionRandomRangeMin",
               &NumberBulletSettings::_initialDirectionRandomRangeMin)
        .Field("_initialDirectionRandomRangeMax",
               &NumberBulletSettings::_initialDirectionRandomRangeMax)
        .Field("_bulletLookTargetDuration", &NumberBulletSettings::_bulletLookTargetDuration)
        .Range(0, 60)
        .Field("_bulletLandingPositionRandomMin",
               &NumberBulletSettings::_bulletLandingPositionRandomMin)
        .Field("_bulletLandingPositionRandomMax",
               &NumberBulletSettings::_bulletLandingPositionRandomMax);
}

}  // namespace Game
