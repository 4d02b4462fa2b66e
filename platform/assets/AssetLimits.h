#pragma once
// Bounds on what one asset file or one template build may ask for, so damaged or hostile data
// is refused with a line instead of exhausting the stack, the memory or the time. The defaults
// are far above what real levels need; tests and tools may lower them.
#include <cstdint>

namespace platform {

struct AssetLimits {
    // Asset files larger than this are refused before they are read: 100 times the largest
    // shipped file, small enough that a hostile one cannot take the memory while parsed.
    std::uintmax_t maxFileBytes = 8u * 1024u * 1024u;
    // Objects below one another in one build, counting nested templates and children alike.
    int maxNestingDepth = 128;
    // Objects one template build may create, nested templates included.
    int maxObjectsPerBuild = 250000;

    static const AssetLimits& Get();
    static void Set(const AssetLimits& limits);
    static void Reset();
};

}  // namespace platform
