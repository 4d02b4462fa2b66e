/*
 * Keeps a sliding window of vectors, oldest first, and works out its mean anew on each request.
 */
#include "toolkit/motion/Vector3Accumulator.h"

#include <algorithm>

namespace Utilities {

void Vector3Accumulator::Fill(const platform::Vector3& v) {
    _vectors.assign(static_cast<size_t>(std::max(_cacheCount, 0)), v);
}

void Vector3Accumulator::Push(const platform::Vector3& v) {
    if (static_cast<std::int64_t>(_vectors.size()) < _cacheCount) {
        Fill(v);
        return;
    }
    // With a window length of 0 the size test above does not hold, so this return keeps the code
    // below from touching an empty vector.
    if (_vectors.empty()) {
        return;
    }
    std::rotate(_vectors.begin(), _vectors.begin() + 1, _vectors.end());
    _vectors.back() = v;
}

platform::Vector3 Vector3Accumulator::AverageVector() const {
    // An empty window would divide by zero; it averages to zero instead.
    if (_vectors.empty()) {
        return platform::Vector3(0.0f);
    }
    platform::Vector3 sum(0.0f);
    for (const platform::Vector3& v : _vectors) {
        sum += v;
    }
    return sum / static_cast<float>(_vectors.size());
}

}  // namespace Utilities
