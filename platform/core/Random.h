#pragma once
#include <cstdint>

#include "platform/math/Vector.h"

namespace platform {

// The one shared generator (xoshiro128**): seeded, so tests, bots and replays repeat. The
// algorithm is ours rather than a standard distribution so that sequences match on every
// standard library.
class Random {
  public:
    static void Seed(std::uint64_t seed);
    static std::uint64_t CurrentSeed();
    // As a fresh process starts: seed 0.
    static void Reset() { Seed(0); }

    // Uniform in [min, max); returns min when the range is empty.
    static int Range(int min, int max);
    // Uniform in [min, max], both ends possible.
    static float Range(float min, float max);
    // Uniform in [0, 1].
    static float Value();
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    static Vector2 InsideUnitCircle();

    static std::uint32_t NextUInt();
};

}  // namespace platform
