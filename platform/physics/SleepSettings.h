#pragma once
#include "platform/assets/FieldsFwd.h"

namespace platform {

// When the 3D world lets a resting dynamic body sleep: once its speeds have stayed below both
// thresholds for the deactivation time. The defaults are Bullet's own.
struct SleepSettings {
    float linearThreshold = 0.8f;   // units per second
    float angularThreshold = 1.0f;  // radians per second
    float deactivationTime = 2.0f;  // seconds

    friend bool operator==(const SleepSettings&, const SleepSettings&) = default;
    static void Describe(Fields<SleepSettings>& f);
};

}  // namespace platform
