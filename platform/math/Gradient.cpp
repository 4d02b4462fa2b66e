/*
 * Stores two independently keyed tracks and samples both at the same time value. SetKeys sorts
 * them, which the binary search in Sample needs, and Evaluate starts from opaque white and
 * overwrites only the channels whose track has keys.
 */
#include "platform/math/Gradient.h"

#include <algorithm>
#include <utility>

#include "platform/math/Mathf.h"

namespace platform {
namespace {

Color Blend(const Color& a, const Color& b, float t) {
    return Color::LerpUnclamped(a, b, t);
}
// Must stay above Sample: with float arguments the call there finds only overloads declared before
// the template.
float Blend(float a, float b, float t) {
    return Mathf::LerpUnclamped(a, b, t);
}

// The keyed quantity at time: held at the end keys, linear between neighbours. Keys must be
// sorted and not empty.
template <class Key, class Get>
auto Sample(const std::vector<Key>& keys, float time, Get get) {
    if (time <= keys.front().time) {
        return get(keys.front());
    }
    if (time >= keys.back().time) {
        return get(keys.back());
    }
    // Strictly inside the key range, so both neighbours exist and their times differ.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Key& key) { return t < key.time; });
    const Key& before = *(next - 1);
    // Keys at 0.2 and 0.6 sampled at 0.3 give t = 0.25.
    const float t = (time - before.time) / (next->time - before.time);
    return Blend(get(before), get(*next), t);
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys,
                   std::vector<GradientAlphaKey> alphaKeys) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
    auto byTime = [](const auto& x, const auto& y) { return x.time < y.time; };
    // Stable, so keys sharing a time keep their given order. Red then Blue at 0.5, between other
    // keys, makes a hard edge: times just below approach Red and 0.5 itself gives Blue.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), byTime);
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), byTime);
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    Color result = Color::White;
    // Sample reads the front key, so an empty track must be skipped.
    if (!colorKeys_.empty()) {
        const Color rgb =
            Sample(colorKeys_, time, [](const GradientColorKey& k) { return k.color; });
        // rgb.a is left out; alpha comes from its own track or stays 1.
        result.r = rgb.r;
        result.g = rgb.g;
        result.b = rgb.b;
    }
    if (!alphaKeys_.empty()) {
        result.a = Sample(alphaKeys_, time, [](const GradientAlphaKey& k) { return k.alpha; });
    }
    return result;
}

}  // namespace platform
