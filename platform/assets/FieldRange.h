#pragma once
// The values a number field accepts. A value outside is replaced by the nearest bound; where
// the bound itself is excluded (a mass must be above zero) there is no nearest value, so the
// value is refused and the previous one kept. A setter that takes the same value checks it
// against the same range, so data and code agree. No JSON here: headers may hold ranges.
#include <limits>
#include <optional>
#include <string>

namespace platform {

struct FieldRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minExcluded = false;

    static constexpr FieldRange Between(double min, double max) { return {min, max, false}; }
    static constexpr FieldRange Above(double min, double max) { return {min, max, true}; }

    bool Contains(double value) const {
        return (minExcluded ? value > min : value >= min) && value <= max;
    }
    // The value to use instead of `value`, or nothing when `value` is allowed.
    std::optional<double> Correct(double value, double previous) const;
    // Why `value` was replaced and by what: "-5 is below the least allowed value 0; using 0";
    // a single-precision field shows the value it holds.
    std::string Explain(double value, double used, bool singlePrecision = false) const;
};

}  // namespace platform
