/*
 * Exposes the sample level's started flag as a described field.
 */
#include "game/flow/SampleLevel.h"

#include "platform/assets/Fields.h"

void SampleLevel::Describe(platform::Fields<SampleLevel>& f) {
    f.Field("_isStartedLevel", &SampleLevel::_isStartedLevel);
}
