/*
 * Holds one process-wide set of limits; Get returns a reference to it, so later changes show
 * through.
 */
#include "platform/assets/AssetLimits.h"

namespace platform {
namespace {
AssetLimits& Current() {
    static AssetLimits limits;
    return limits;
}
}  // namespace

const AssetLimits& AssetLimits::Get() {
    return Current();
}

void AssetLimits::Set(const AssetLimits& limits) {
    Current() = limits;
}

void AssetLimits::Reset() {
    Current() = AssetLimits{};
}

}  // namespace platform
