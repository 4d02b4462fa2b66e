/*
 * Tells the collecting and attacking phases apart by fixed integer values.
 */
#pragma once
#include <cstdint>

namespace Game {

enum class PhaseType : std::int32_t { Collecting = 0, Attacking = 1 };

}  // namespace Game
