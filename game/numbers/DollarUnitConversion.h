#pragma once
// Labels that scale a value by 1000 per step and name the step: "1.2K", "3.45M", "1500T".
#include <array>
#include <cstdint>
#include <string>

namespace Utilities {

class DollarUnitConversion {
  public:
    DollarUnitConversion() = delete;

    // The value divided by 1000 while it is 1000 or more (at most up to "T"), cut to the given
    // decimals toward minus infinity, in its shortest form, with the unit after it. Values
    // below 1000, negative ones included, get no unit.
    static std::string ConvertToLabelWithUnit(float value, std::int32_t decimals);
    // The same for an integer, in exact integer arithmetic, so 999,999,999 is "999.9M" and not a
    // float's rounded "1B".
    static std::string ConvertToLabelWithUnit(std::int64_t value, std::int32_t decimals);

  private:
    static constexpr std::array<const char*, 5> _unitNames = {"", "K", "M", "B", "T"};
};

// How the game shows a score or hit points: every digit up to 9,999, from 10,000 on one decimal
// and the unit ("12.5K"), so a large number stays short enough to read on a phone.
std::string CompactNumberText(std::int64_t value);
// The magnitude from which CompactNumberText shows a unit.
inline constexpr std::int64_t kCompactNumberFrom = 10000;

}  // namespace Utilities
