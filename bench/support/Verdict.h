#pragma once
// One line per judged figure, the same for every benchmark: what it is, its value, and whether
// it meets its target. A benchmark only prints the verdict; it never fails because of it.
#include <cstdio>
#include <string>

namespace bench {

enum class Bound {
    None,    // printed for reference, not judged
    AtMost,  // value <= limit
    Below,   // value < limit
};

struct Target {
    Bound bound = Bound::None;
    double limit = 0.0;
};

inline bool Meets(double value, const Target& target) {
    switch (target.bound) {
        case Bound::AtMost:
            return value <= target.limit;
        case Bound::Below:
            return value < target.limit;
        case Bound::None:
            break;
    }
    return true;
}

// kind: "ratio", "target", ...; unit may be empty.
inline void PrintVerdict(const char* kind, const std::string& label, double value,
                         const std::string& unit, const Target& target) {
    const std::string shown = unit.empty() ? label : label + " (" + unit + ")";
    if (target.bound == Bound::None) {
        std::printf("%-6s %-64s %8.2f\n", kind, shown.c_str(), value);
        return;
    }
    std::printf("%-6s %-64s %8.2f  (target %s %.2f: %s)\n", kind, shown.c_str(), value,
                target.bound == Bound::AtMost ? "<=" : "<", target.limit,
                Meets(value, target) ? "met" : "MISSED");
}

}  // namespace bench
