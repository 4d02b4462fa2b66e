/*
 * Picks the replacement for a number outside its range and words the message about it, both by
 * testing the bounds.
 */
#include "platform/assets/FieldRange.h"

#include <cmath>

#include "platform/core/Format.h"

namespace platform {

std::optional<double> FieldRange::Correct(double value, double previous) const {
    if (Contains(value)) {
        return std::nullopt;
    }
    // Every comparison with NaN is false, so Contains refuses it; without this test Between(0, 10)
    // would turn NaN into 0.
    if (std::isnan(value)) {
        return previous;
    }
    if (value > max) {
        return max;
    }
    // Above(0, 10) given 0 or -5 keeps previous; Between(0, 10) given -5 yields 0.
    return minExcluded ? previous : min;
}

std::string FieldRange::Explain(double value, double used, bool singlePrecision) const {
    std::string reason;
    if (value > max) {
        reason = Format("{0} is above the largest allowed value {1}", value, max);
    } else if (minExcluded) {
        reason = Format("{0} must be above {1}", value, min);
    } else {
        reason = Format("{0} is below the least allowed value {1}", value, min);
    }
    return reason + (singlePrecision ? Format("; using {0}", static_cast<float>(used))
                                     : Format("; using {0}", used));
}

}  // namespace platform
