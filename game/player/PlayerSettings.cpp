/*
 * Computes the score threshold for each level from a base plus a geometric step, and tells whether
 * a score can still be outgrown by a later threshold. Both queries share one saturating
 * calculation, so extreme tuning values clamp to the 32-bit limits instead of overflowing.
 */
#include "game/player/PlayerSettings.h"

#include <cmath>
#include <limits>

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"

namespace Game {

void PlayerSettings::Describe(platform::Fields<PlayerSettings>& f) {
    f.Field("_moveSpeed", &PlayerSettings::_moveSpeed)
        .Field("_moveSpeedChaser", &PlayerSettings::_moveSpeedChaser)
        .Range(0, 1)
        .Field("_shootNumberInterval", &PlayerSettings::_shootNumberInterval)
        .Range(0, 60)
        .Field("_hitBulletCameraShakeEnabled", &PlayerSettings::_hitBulletCameraShakeEnabled)
        .Field("_growthBase", &PlayerSettings::_growthBase)
        .Field("_growthStepBase", &PlayerSettings::_growthStepBase)
        .Field("_growthStepPower", &PlayerSettings::_growthStepPower)
        .Field("_expandScoreBgInitialScale", &PlayerSettings::_expandScoreBgInitialScale)
        .Field("_expandScoreBgDigitsThreshold", &PlayerSettings::_expandScoreBgDigitsThreshold)
        .Field("_expandScoreBgStep", &PlayerSettings::_expandScoreBgStep)
        .Range(0, 10);
}

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// NaN becomes 0 first, because it would fail both limit comparisons and reach a cast that is
// undefined for it.
std::int64_t SaturatingFloor(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // Double represents both 32-bit limits exactly; float would round the upper one up to
    // 2147483648.
    const double floored = std::floor(static_cast<double>(value));
    if (floored >= static_cast<double>(kMax)) {
        return kMax;
    }
    if (floored <= static_cast<double>(kMin)) {
        return kMin;
    }
    return static_cast<std::int64_t>(floored);
}

std::int32_t Saturate(std::int64_t value) {
    if (value > kMax) {
        return kMax;
    }
    if (value < kMin) {
        return kMin;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

// With base 0, step 2.1 and power 1.1, level 1 gives 2 and level 5 gives floor(3.07) = 3; levels 2
// to 4 also floor to 2, so neighbouring levels can share a threshold.
std::int32_t PlayerSettings::GetNeedsGrowthPoint(std::int32_t level) const {
    // Widening before the subtraction keeps the lowest possible level from overflowing.
    const float exponent = static_cast<float>(static_cast<std::int64_t>(level) - 1);
    const float step = _growthStepBase * std::pow(_growthStepPower, exponent);
    return Saturate(static_cast<std::int64_t>(_growthBase) + SaturatingFloor(step));
}

bool PlayerSettings::CanNeedsGrowthPointExceed(std::int32_t level, std::int32_t score) const {
    const std::int32_t now = GetNeedsGrowthPoint(level);
    if (now > score) {
        return true;
    }
    if (now == kMax) {
        return false;
    }
    // Only a positive step on a ratio above one climbs without bound, up to the saturated
    // maximum; every other curve stays flat, falls, or creeps toward its base from below.
    if (_growthStepBase > 0.0f && _growthStepPower > 1.0f) {
        return score < kMax;
    }
    // Here the negative step shrinks toward zero, so thresholds rise but cannot pass the base.
    if (_growthStepBase < 0.0f && _growthStepPower > 0.0f && _growthStepPower < 1.0f) {
        return _growthBase > score;
    }
    return false;
}

}  // namespace Game
