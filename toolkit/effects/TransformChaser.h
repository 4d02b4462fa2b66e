#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Scene.h"
#include "toolkit/core/TargetValueChaser.h"

namespace Utilities {

// Moves its object towards a target's position plus an offset, a fixed fraction of the gap
// per fixed step. A locked axis holds the offset alone.
class TransformChaser final : public platform::Component {
  public:
    // Starts from where the object is now.
    void StartChase(platform::Transform* target,
                    const platform::Vector3& offset = platform::Vec3::Zero);
    // Ends the chase and forgets the target.
    void StopChase();
    // Halts the chase and keeps the target; setting IsEnabledChase resumes it.
    void PauseChase();
    // Jumps onto the target plus offset on all three axes, locks ignored.
    void Sync();
    // True when the object is within the nearness threshold of where the chase takes it.
    bool IsSufficientNearest() const;

    platform::Transform* CurrentTarget() const { return _currentTargetTransform.Get(); }
    const platform::Vector3& PositionOffset() const { return _positionOffset; }

    bool IsEnabledChase = true;

    void Awake() override;
    void FixedUpdate() override;

    static void Describe(platform::Fields<TransformChaser>& f);

  private:
    // Per axis: the offset alone when locked, else the offset plus the chased value.
    platform::Vector3 Destination(const platform::Vector3& chased) const;

    platform::Ref<platform::Transform> _currentTargetTransform;
    float _chasePositionMultiplier = 0.1f;
    bool _lockPositionX = false;
    bool _lockPositionY = false;
    bool _lockPositionZ = false;
    float _positionEps = 0.001f;
    TargetValueChaserV3 _positionChaser{platform::Vec3::Zero, 0.005f, platform::Vec3::Zero};
    platform::Vector3 _positionOffset{0.0f};
};

}  // namespace Utilities
