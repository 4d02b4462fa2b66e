/*
 * Turns a tween's progress into an eased fraction and converts curves to and from the names and
 * numbers found in data files. EaseValue settles both ends itself and passes what lies between to
 * Inner, which holds one formula per curve. EaseName and EaseFromName share one name table indexed
 * by the enumeration's number, and the codec is built on that pair: reading takes a name or a
 * number, writing prefers the name. Nothing here keeps state between calls.
 */
#include "platform/tween/Ease.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "platform/assets/Codecs.h"

namespace platform {
namespace {

// The order must match the enumeration, since the position is the curve's number. A name left out
// would leave an empty entry at the end, which EaseName would return as if the curve were unknown.
constexpr std::array<std::string_view, EaseCount> kNames = {
    "Linear",     "InQuad",       "OutQuad",   "InOutQuad", "InCubic",
    "OutCubic",   "InOutCubic",   "InQuart",   "OutQuart",  "InOutQuart",
    "InSine",     "OutSine",      "InOutSine", "InExpo",    "OutExpo",
    "InOutExpo",  "InBack",       "OutBack",   "InOutBack", "InElastic",
    "OutElastic", "InOutElastic", "InBounce",  "OutBounce", "InOutBounce",
};

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
// About 2.595. InOutBack halves the height of each half, so the larger constant keeps its
// overshoot near a tenth, the same as InBack has with kBack.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal steepness, each shifted so that t is measured from its lowest point.
// Neighbours meet at 1: at t = 2/2.75 the second arc gives 7.5625 * (0.5/2.75)^2 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Curves evaluated strictly inside (0, 1); the ends are pinned by EaseValue.
float Inner(Ease ease, float t) {
    // Mirrored progress: an Out curve is 1 minus its In curve taken at u.
    const float u = 1.0f - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - u * u;
        case Ease::InOutQuad:
            // The two halves meet at 0.5 and mirror each other: t = 0.25 gives 0.125 and t = 0.75
            // gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1.0f - u * u * u * u;
        case Ease::InOutQuart:
            return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(kPi * t));
        case Ease::InExpo:
            // Near t = 0 this is still about 0.001 (2^-10), so the exact 0 at the start has to
            // come from EaseValue.
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
        case Ease::InBack:
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            return 1.0f - ((kBack + 1.0f) * u * u * u - kBack * u * u);
        case Ease::InOutBack: {
            const float s = 2.0f * t;
            if (t < 0.5f) {
                // s runs from 0 to 1 over this half. At t = 0.25, s is 0.5 and the result is about
                // -0.1, a step back before moving forward.
                return 0.5f * (s * s * ((kBackInOut + 1.0f) * s - kBackInOut));
            }
            const float r = 2.0f * u;
            return 1.0f - 0.5f * (r * r * ((kBackInOut + 1.0f) * r - kBackInOut));
        }
        case Ease::InElastic:
            return -std::exp2(10.0f * t - 10.0f) *
                   std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
        case Ease::OutElastic:
            return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) +
                   1.0f;
        case Ease::InOutElastic: {
            const float c = 2.0f * kPi / 4.5f;
            if (t < 0.5f) {
                return -0.5f * std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c);
            }
            return 0.5f * std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) +
                   1.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(u);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                            : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    }
    // Reached only by a value outside the enumeration.
    return t;
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters: tolower is undefined for a negative char other than EOF, which a
        // non-ASCII byte can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

float EaseValue(Ease ease, float t) {
    // NaN progress reads as the start rather than spreading into positions.
    if (!(t > 0.0f)) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    return Inner(ease, t);
}

std::string_view EaseName(Ease ease) {
    const int index = static_cast<int>(ease);
    // The range is checked before the cast to size_t, as an enum can carry a number that has no
    // entry.
    return index >= 0 && index < EaseCount ? kNames[static_cast<size_t>(index)]
                                           : std::string_view{};
}

// On failure out keeps its earlier value.
bool EaseFromName(std::string_view name, Ease& out) {
    for (int i = 0; i < EaseCount; ++i) {
        if (SameLetters(name, kNames[static_cast<size_t>(i)])) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

bool FieldCodec<Ease>::Read(const nlohmann::json& v, Ease& out, ReadContext& c,
                            const std::string& f) {
    if (v.is_string()) {
        const std::string name = v.get<std::string>();
        if (!EaseFromName(name, out)) {
            c.Error(f, "unknown ease '" + name + "'");
            return false;
        }
        return true;
    }
    if (v.is_number_integer()) {
        // Read as 64 bits so that the range check sees the whole number; narrowed to 32 bits
        // first, 4294967297 would pass as 1.
        const auto index = v.get<std::int64_t>();
        if (index < 0 || index >= EaseCount) {
            c.Error(f, "ease number " + std::to_string(index) + " is not between 0 and " +
                           std::to_string(EaseCount - 1));
            return false;
        }
        out = static_cast<Ease>(index);
        return true;
    }
    c.Error(f, "expected an ease name such as \"OutCubic\" or its number");
    return false;
}

nlohmann::json FieldCodec<Ease>::Write(Ease v, WriteContext&) {
    const std::string_view name = EaseName(v);
    if (name.empty()) {
        // A value without a name is written as its number, so the output still shows which value
        // it was.
        return static_cast<int>(v);
    }
    return std::string(name);
}

}  // namespace platform
