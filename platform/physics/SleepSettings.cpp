/*
 * Binds the three sleep limits to data keys; two keys say "SleepThreshold" where the members say
 * just "Threshold".
 */
#include "platform/physics/SleepSettings.h"

#include "platform/assets/Fields.h"

namespace platform {

void SleepSettings::Describe(Fields<SleepSettings>& f) {
    f.Field("linearSleepThreshold", &SleepSettings::linearThreshold)
        .Field("angularSleepThreshold", &SleepSettings::angularThreshold)
        .Field("deactivationTime", &SleepSettings::deactivationTime);
}

}  // namespace platform
