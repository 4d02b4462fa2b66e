/*
 * Builds a keyed curve and samples it. The constructor and the factories all feed AddKey, which
 * keeps key times strictly increasing, and Evaluate relies on that order for its binary search and
 * for a nonzero segment length. MoveKey goes through AddKey too, so the rule survives edits.
 * Indices are positions in that order, so an insert, move or removal can shift those of other
 * keys.
 */
#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace platform {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    keys_.reserve(keys.size());
    for (const Keyframe& key : keys) {
        AddKey(key);
    }
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    // Equal times would divide by zero in the slope, so only the start key is kept.
    if (timeStart == timeEnd) {
        return AnimationCurve{{Keyframe{timeStart, valueStart, 0.0f, 0.0f}}};
    }
    // From (0, 0) to (2, 10) the slope is 5; at time 1 Evaluate sums 1.25 + 5 - 1.25 = 5, on the
    // line.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{
        {Keyframe{timeStart, valueStart, 0.0f, slope}, Keyframe{timeEnd, valueEnd, slope, 0.0f}}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    return AnimationCurve{
        {Keyframe{timeStart, valueStart, 0.0f, 0.0f}, Keyframe{timeEnd, valueEnd, 0.0f, 0.0f}}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve{
        {Keyframe{timeStart, value, 0.0f, 0.0f}, Keyframe{timeEnd, value, 0.0f, 0.0f}}};
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    if (time <= keys_.front().time) {
        return keys_.front().value;
    }
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    // The first key strictly after time. Both end cases have returned, so it has a predecessor,
    // and a time exactly on an inner key starts that key's segment with s = 0.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    const float dt = k1.time - k0.time;
    // Tangents are per unit of time; the Hermite basis wants them per unit of the segment.
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    // An infinite tangent makes a step: the value holds until the next key.
    if (!std::isfinite(m0) || !std::isfinite(m1)) {
        return k0.value;
    }
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * k0.value + (s3 - 2.0f * s2 + s) * m0 +
           (-2.0f * s3 + 3.0f * s2) * k1.value + (s3 - s2) * m1;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                     [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) {
        return -1;
    }
    // The index is taken before inserting, which may move the storage.
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= Length()) {
        return -1;
    }
    const Keyframe old = keys_[static_cast<size_t>(index)];
    // Erased first so a key that keeps its time does not collide with itself. With times 0, 1, 2,
    // moving index 0 to 1.5 returns 1.
    keys_.erase(keys_.begin() + index);
    const int placed = AddKey(key);
    if (placed < 0) {
        // The failed AddKey changed nothing, so the old index still restores the order.
        keys_.insert(keys_.begin() + index, old);
    }
    return placed;
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < Length()) {
        keys_.erase(keys_.begin() + index);
    }
}

}  // namespace platform
