#pragma once
#include <cstdint>

#include "platform/assets/FieldsFwd.h"
#include "platform/math/Vector.h"

namespace Game {

// Designer tuning of the player: steering speed, shot cadence, the level thresholds and the
// widening of the score plate.
class PlayerSettings {
  public:
    // The total score at which a player at this level levels up:
    // _growthBase + floor(_growthStepBase * _growthStepPower ^ (level - 1)), saturating.
    std::int32_t GetNeedsGrowthPoint(std::int32_t level) const;
    // Whether some level from this one on has a threshold above the score; false when the
    // thresholds have saturated or stopped growing below it.
    bool CanNeedsGrowthPointExceed(std::int32_t level, std::int32_t score) const;

    const platform::Vector2& MoveSpeed() const { return _moveSpeed; }
    float MoveSpeedChaser() const { return _moveSpeedChaser; }
    float ShootNumberInterval() const { return _shootNumberInterval; }
    bool HitBulletCameraShakeEnabled() const { return _hitBulletCameraShakeEnabled; }
    const platform::Vector3& ExpandScoreBgInitialScale() const {
        return _expandScoreBgInitialScale;
    }
    std::int32_t ExpandScoreBgDigitsThreshold() const { return _expandScoreBgDigitsThreshold; }
    float ExpandScoreBgStep() const { return _expandScoreBgStep; }

    static void Describe(platform::Fields<PlayerSettings>& f);

  private:
    platform::Vector2 _moveSpeed{3.0f, 3.0f};
    float _moveSpeedChaser = 0.1f;
    float _shootNumberInterval = 0.1f;
    bool _hitBulletCameraShakeEnabled = false;
    std::int32_t _growthBase = 0;
    float _growthStepBase = 2.1f;
    float _growthStepPower = 1.1f;
    platform::Vector3 _expandScoreBgInitialScale{1.0f, 1.0f, 1.0f};
    std::int32_t _expandScoreBgDigitsThreshold = 3;
    float _expandScoreBgStep = 0.1f;
};

}  // namespace Game
