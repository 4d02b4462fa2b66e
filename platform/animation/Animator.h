#pragma once
// Plays animation clips on a skeleton and cross-fades between them, on the fixed-step tick. Each
// tick starts from the rest pose (the bones' local poses when the animator first ran; the root
// bone is left to whoever places the character unless a clip animates it), lays the
// clips over it, then runs the inverse-kinematics pass: the goals are cleared, OnAnimatorIK is
// raised so that listeners set them, and every goal with a weight is solved as two-bone IK.
// A disabled animator, or one with no clip to play, leaves the bones where they are (IK aside).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/HumanBodyBones.h"
#include "platform/animation/Skeleton.h"
#include "platform/animation/TwoBoneIK.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"

namespace platform {

class Animator final : public Component {
  public:
    // The skeleton set in data, else the one on this object.
    Skeleton* GetSkeleton() const;
    void SetSkeleton(Skeleton* skeleton);
    Transform* GetBoneTransform(HumanBodyBones bone) const;
    bool IsHuman() const { return GetSkeleton() != nullptr; }

    const std::vector<std::shared_ptr<const AnimationClip>>& Clips() const { return _clips; }
    void SetClips(std::vector<std::shared_ptr<const AnimationClip>> clips);
    bool HasClip(std::string_view name) const;

    // Starts the clip from its beginning at once. An unknown name logs a warning and changes
    // nothing.
    void Play(std::string_view name);
    // Blends from the pose playing now to the clip over the duration; 0 or less plays at once.
    // Fading to the clip that plays already, outside a fade, changes nothing.
    void CrossFade(std::string_view name, float duration);
    // Empty while nothing plays.
    std::string CurrentClipName() const;
    // Seconds since the current clip started, and the fraction of its length (past 1 for a
    // looping clip played more than once).
    float CurrentTime() const { return current_.time; }
    float NormalizedTime() const;
    bool IsInTransition() const { return fadeDuration_ > 0.0f && fadeElapsed_ < fadeDuration_; }
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    // Goals and hints, cleared at the start of every IK pass.
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKHintPosition(AvatarIKHint hint, const Vector3& position);
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    Vector3 GetIKHintPosition(AvatarIKHint hint) const;
    float GetIKHintPositionWeight(AvatarIKHint hint) const;

    // Raised in every IK pass with the layer (always 0).
    Event<std::int32_t> OnAnimatorIK;

    // One step of dt seconds: clips, then IK. The fixed-step tick calls it with the fixed step.
    void Evaluate(float dt);
    // Reads the bones again, keeping the rest pose of those known; happens on its own when the
    // scene's hierarchy changes.
    void Rebind();

    static void Describe(Fields<Animator>& f);
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

  private:
    struct Playing {
        const AnimationClip* clip = nullptr;
        float time = 0.0f;
    };
    struct Bone {
        Ref<Transform> transform;
        Vector3 restPosition{0.0f};
        Quaternion restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    // For each clip, the bone index of each track, -1 when the skeleton has no such bone.
    struct Binding {
        const AnimationClip* clip = nullptr;
        std::vector<int> trackBones;
    };

    // Logs each clip's first fault once, naming its file and field; a faulty clip still plays.
    void ValidateClips();
    const AnimationClip* FindClip(std::string_view name) const;
    const Binding* BindingOf(const AnimationClip* clip);
    void BindIfChanged();
    bool Animates(const Playing& playing, int boneIndex);
    // Lays the clip at its time over the poses.
    void Apply(const Playing& playing, std::vector<BonePose>& poses);
    void SolveIK();

    Ref<Skeleton> _skeleton;
    std::vector<std::shared_ptr<const AnimationClip>> _clips;
    std::string _defaultClip;
    float _speed = 1.0f;

    Playing current_;
    Playing previous_;
    float fadeDuration_ = 0.0f;
    float fadeElapsed_ = 0.0f;

    std::vector<Bone> bones_;
    std::vector<Binding> bindings_;
    std::vector<BonePose> from_;
    std::vector<BonePose> to_;
    std::uint64_t boundVersion_ = 0;
    bool validated_ = false;

    std::array<TwoBoneIKGoal, kIKGoalCount> goals_{};
    LogOnce noSkeleton_;
};

}  // namespace platform
