#pragma once
// A moving average over the last few vectors pushed.
#include <cstdint>
#include <vector>

#include "platform/math/Vector.h"

namespace Utilities {

class Vector3Accumulator {
  public:
    explicit Vector3Accumulator(std::int32_t cacheCount) : _cacheCount(cacheCount) {}

    // Replaces the window by copies of v (none when the window length is 0 or less).
    void Fill(const platform::Vector3& v);
    // Drops the oldest vector and keeps v; a window not yet full is filled with v.
    void Push(const platform::Vector3& v);
    // The mean of the window; zero while it is empty (fill it first).
    platform::Vector3 AverageVector() const;
    const std::vector<platform::Vector3>& Vectors() const { return _vectors; }

  private:
    std::vector<platform::Vector3> _vectors;
    std::int32_t _cacheCount;
};

}  // namespace Utilities
