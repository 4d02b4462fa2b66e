#pragma once
// Easing curves: map a tween's progress in [0, 1] to the fraction of the way to its target.
// Every curve starts exactly at 0 and ends exactly at 1; Back and Elastic overshoot between.
#include <array>
#include <string>
#include <string_view>

#include "platform/assets/CodecsFwd.h"

namespace platform {

// The numbers are part of data files: append new curves at the end.
enum class Ease {
    Linear = 0,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int EaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Progress outside [0, 1] is clamped; an unknown value eases linearly.
float EaseValue(Ease ease, float t);

// "OutCubic" for Ease::OutCubic; "" for a value outside the enumeration.
std::string_view EaseName(Ease ease);
// Matches names regardless of case ("outcubic" reads as OutCubic).
bool EaseFromName(std::string_view name, Ease& out);

// Data files name a curve ("OutCubic") or give its number; it is written back by name.
template <>
struct FieldCodec<Ease> {
    static bool Read(const nlohmann::json& v, Ease& out, ReadContext& c, const std::string& f);
    static nlohmann::json Write(Ease v, WriteContext& c);
};

}  // namespace platform
