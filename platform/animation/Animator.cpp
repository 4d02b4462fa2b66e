/*
 * Drives a skeleton's bones from clips: FixedUpdate calls Evaluate, which advances the current and
 * the outgoing clip, builds their poses in scratch buffers, writes the result to the transforms
 * and then runs IK. The state shared by these steps is the two playheads, the rest poses in
 * bones_, and bindings_, which holds indices into bones_ for each clip. Since those indices mean
 * nothing for another bone list, Rebind clears the bindings whenever it replaces the bones, and
 * Evaluate checks for hierarchy changes before it uses either.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <unordered_map>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Format.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace platform {

void Animator::Describe(Fields<Animator>& f) {
    f.Field("_skeleton", &Animator::_skeleton)
        .Field("_clips", &Animator::_clips)
        .Field("_defaultClip", &Animator::_defaultClip)
        .Field("_speed", &Animator::_speed);
}

namespace {
int GoalIndex(AvatarIKGoal goal) {
    // An out-of-range goal falls on the nearest valid slot, so goals_ is not indexed outside its
    // bounds.
    return std::clamp(static_cast<int>(goal), 0, kIKGoalCount - 1);
}
// A hint shares the index of the goal whose limb it bends.
int HintIndex(AvatarIKHint hint) {
    return std::clamp(static_cast<int>(hint), 0, kIKGoalCount - 1);
}
}  // namespace

Skeleton* Animator::GetSkeleton() const {
    if (Skeleton* set = _skeleton.Get()) {
        return set;
    }
    return GetComponent<Skeleton>();
}

void Animator::SetSkeleton(Skeleton* skeleton) {
    _skeleton = skeleton;
    // Zero marks the bones as unbound, so the next Evaluate calls Rebind for the new skeleton.
    boundVersion_ = 0;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    Skeleton* skeleton = GetSkeleton();
    return skeleton != nullptr ? skeleton->GetBoneTransform(bone) : nullptr;
}

void Animator::SetClips(std::vector<std::shared_ptr<const AnimationClip>> clips) {
    _clips = std::move(clips);
    // Bindings are looked up by clip address and the playheads hold raw pointers, while the list
    // just replaced may have been the last owner of those clips. Both are therefore reset, and
    // nothing plays until Play is called or Start picks a clip.
    bindings_.clear();
    ValidateClips();
    current_ = {};
    previous_ = {};
    fadeDuration_ = 0.0f;
}

const AnimationClip* Animator::FindClip(std::string_view name) const {
    for (const auto& clip : _clips) {
        // Null entries are skipped, and the first clip wins when two share a name.
        if (clip && clip->name == name) {
            return clip.get();
        }
    }
    return nullptr;
}

bool Animator::HasClip(std::string_view name) const {
    return FindClip(name) != nullptr;
}

void Animator::ValidateClips() {
    // Set here so that clips supplied through SetClips before Awake do not have their faults
    // logged twice.
    validated_ = true;
    for (const auto& clip : _clips) {
        if (!clip) {
            continue;
        }
        if (std::string fault = clip->Validate(); !fault.empty()) {
            const std::string path = AssetDatabase::SettingsPathOf(clip.get());
            Log::Warning(Format("[Animator] {0}: {1}: {2}", Name(),
                                path.empty() ? clip->name : path + ".json", fault));
        }
    }
}

void Animator::Awake() {
    if (!validated_) {
        ValidateClips();
    }
}

void Animator::Start() {
    // A clip started before Start runs takes precedence over the default.
    if (current_.clip != nullptr) {
        return;
    }
    // The first clip is a fallback for an empty default name only; a name that matches no clip
    // logs a warning in Play and leaves nothing playing.
    if (!_defaultClip.empty()) {
        Play(_defaultClip);
    } else if (!_clips.empty() && _clips.front()) {
        current_ = {_clips.front().get(), 0.0f};
    }
}

void Animator::Play(std::string_view name) {
    const AnimationClip* clip = FindClip(name);
    if (clip == nullptr) {
        Log::Warning(Format("[Animator.Play] {0} has no clip {1}", Name(), name));
        return;
    }
    current_ = {clip, 0.0f};
    previous_ = {};
    fadeDuration_ = 0.0f;
    fadeElapsed_ = 0.0f;
}

void Animator::CrossFade(std::string_view name, float duration) {
    const AnimationClip* clip = FindClip(name);
    if (clip == nullptr) {
        Log::Warning(Format("[Animator.CrossFade] {0} has no clip {1}", Name(), name));
        return;
    }
    // With no clip playing there is nothing to blend from. The negated comparison also sends a NaN
    // duration to Play.
    if (!(duration > 0.0f) || current_.clip == nullptr) {
        Play(name);
        return;
    }
    if (clip == current_.clip && !IsInTransition()) {
        return;
    }
    // The outgoing clip keeps its own time and goes on advancing during the fade, so it is not
    // frozen at the pose where the fade began.
    previous_ = current_;
    current_ = {clip, 0.0f};
    fadeDuration_ = duration;
    fadeElapsed_ = 0.0f;
}

std::string Animator::CurrentClipName() const {
    return current_.clip != nullptr ? current_.clip->name : std::string();
}

float Animator::NormalizedTime() const {
    if (current_.clip == nullptr || !(current_.clip->length > 0.0f)) {
        return 0.0f;
    }
    // The stored time is neither wrapped nor clamped, so 3 seconds into a 2 second clip gives 1.5,
    // looping or not.
    return current_.time / current_.clip->length;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    goals_[GoalIndex(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    goals_[GoalIndex(goal)].rotation = rotation;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    // Weights last for one IK pass: SolveIK zeroes them just before raising OnAnimatorIK, so a
    // listener has to set them again each time. Positions and rotations stay until overwritten.
    goals_[GoalIndex(goal)].positionWeight = Mathf::Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[GoalIndex(goal)].rotationWeight = Mathf::Clamp01(weight);
}
void Animator::SetIKHintPosition(AvatarIKHint hint, const Vector3& position) {
    goals_[HintIndex(hint)].hintPosition = position;
}
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float weight) {
    goals_[HintIndex(hint)].hintWeight = Mathf::Clamp01(weight);
}
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    return goals_[GoalIndex(goal)].position;
}
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const {
    return goals_[GoalIndex(goal)].rotation;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return goals_[GoalIndex(goal)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return goals_[GoalIndex(goal)].rotationWeight;
}
Vector3 Animator::GetIKHintPosition(AvatarIKHint hint) const {
    return goals_[HintIndex(hint)].hintPosition;
}
float Animator::GetIKHintPositionWeight(AvatarIKHint hint) const {
    return goals_[HintIndex(hint)].hintWeight;
}

void Animator::Rebind() {
    Skeleton* skeleton = GetSkeleton();
    // The added one keeps a bound version apart from 0, the unbound mark, even when the hierarchy
    // version is itself 0.
    boundVersion_ = GetScene().HierarchyVersion() + 1;
    bindings_.clear();
    // Remembers the bones already known, because their transforms may now hold an animated pose
    // that must not be taken for the rest pose. The map points into bones_, so that vector has to
    // stay untouched until the new list is complete.
    std::unordered_map<const Transform*, const Bone*> known;
    for (const Bone& bone : bones_) {
        if (const Transform* t = bone.transform.Get()) {
            known.emplace(t, &bone);
        }
    }
    std::vector<Bone> bones;
    if (skeleton != nullptr) {
        // Forces the names to be looked up afresh, since a rename does not change the hierarchy
        // version.
        skeleton->Rebuild();
        for (Transform* t : skeleton->Bones()) {
            if (auto it = known.find(t); it != known.end()) {
                bones.push_back(*it->second);
            } else {
                // A bone seen for the first time takes its present local pose as its rest pose.
                bones.push_back(Bone{t, t->LocalPosition(), t->LocalRotation()});
            }
        }
    }
    bones_ = std::move(bones);
}

void Animator::BindIfChanged() {
    if (boundVersion_ != GetScene().HierarchyVersion() + 1) {
        Rebind();
    }
}

// Builds a clip's binding on first use and keeps it until Rebind or SetClips clears the list. The
// pointer leads into a vector that a later call may grow, so use it before asking for another
// clip's binding.
const Animator::Binding* Animator::BindingOf(const AnimationClip* clip) {
    for (const Binding& b : bindings_) {
        if (b.clip == clip) {
            return &b;
        }
    }
    Binding binding;
    binding.clip = clip;
    for (const BoneTrack& track : clip->tracks) {
        // Tracks without a matching bone still get an entry, which keeps trackBones[k] in step
        // with tracks[k]. When bones share a name, the first in skeleton order is used.
        int index = -1;
        for (size_t i = 0; i < bones_.size(); ++i) {
            const Transform* t = bones_[i].transform.Get();
            if (t != nullptr && t->Name() == track.bone) {
                index = static_cast<int>(i);
                break;
            }
        }
        binding.trackBones.push_back(index);
    }
    bindings_.push_back(std::move(binding));
    return &bindings_.back();
}

bool Animator::Animates(const Playing& playing, int boneIndex) {
    if (playing.clip == nullptr) {
        return false;
    }
    const Binding* binding = BindingOf(playing.clip);
    return std::find(binding->trackBones.begin(), binding->trackBones.end(), boneIndex) !=
           binding->trackBones.end();
}

// Overwrites only the parts a track has keys for, so the rest pose already in poses shows through
// elsewhere. If two tracks name the same bone, the later one wins. The vector must hold an entry
// for each bone.
void Animator::Apply(const Playing& playing, std::vector<BonePose>& poses) {
    if (playing.clip == nullptr) {
        return;
    }
    const Binding* binding = BindingOf(playing.clip);
    const float clipTime = playing.clip->WrapTime(playing.time);
    for (size_t k = 0; k < playing.clip->tracks.size(); ++k) {
        const int index = binding->trackBones[k];
        if (index < 0) {
            continue;
        }
        const BonePose pose = playing.clip->Sample(playing.clip->tracks[k], clipTime);
        if (pose.hasRotation) {
            poses[index].rotation = pose.rotation;
        }
        if (pose.hasPosition) {
            poses[index].position = pose.position;
        }
    }
}

void Animator::Evaluate(float dt) {
    if (GetSkeleton() == nullptr) {
        noSkeleton_.Warning("[Animator] {0} has no skeleton", Name());
        // Without a skeleton neither the clip time nor the IK pass moves on.
        return;
    }
    BindIfChanged();
    const float step = dt * _speed;
    current_.time += step;
    if (previous_.clip != nullptr) {
        previous_.time += step;
        // The fade runs on unscaled dt, so a 0.2 second fade takes 0.2 seconds at whatever
        // playback speed.
        fadeElapsed_ += dt;
    }

    // Nothing to play: the bones are left as they are (a ragdoll's animator that only names
    // bones), and IK works from there.
    if (current_.clip == nullptr) {
        SolveIK();
        return;
    }
    const size_t count = bones_.size();
    to_.resize(count);
    // Starting from rest each step makes a bone that no track touches return to its rest pose
    // instead of keeping what an earlier clip left.
    for (size_t i = 0; i < count; ++i) {
        to_[i].rotation = bones_[i].restRotation;
        to_[i].position = bones_[i].restPosition;
    }
    const bool fading = previous_.clip != nullptr && fadeElapsed_ < fadeDuration_;
    if (fading) {
        // The copy has to be taken while to_ still holds the bare rest pose, before the current
        // clip is laid over it.
        from_ = to_;
        Apply(previous_, from_);
    } else if (previous_.clip != nullptr) {
        previous_ = {};
        fadeDuration_ = 0.0f;
    }
    Apply(current_, to_);
    // The elapsed time already includes this step: 0.05 of a 0.2 second fade gives 0.25, a quarter
    // of the way to the new clip.
    const float w = fading ? Mathf::Clamp01(fadeElapsed_ / fadeDuration_) : 1.0f;
    // The skeleton's root is placed by whoever moves the character, unless a clip animates it.
    const bool poseRoot = Animates(current_, 0) || (fading && Animates(previous_, 0));
    // Index 0 is the root because the skeleton lists it first.
    for (size_t i = poseRoot ? 0 : 1; i < count; ++i) {
        Transform* t = bones_[i].transform.Get();
        if (t == nullptr) {
            continue;
        }
        if (fading) {
            t->SetLocalPosition(Vec3::LerpUnclamped(from_[i].position, to_[i].position, w));
            t->SetLocalRotation(Quat::Slerp(from_[i].rotation, to_[i].rotation, w));
        } else {
            t->SetLocalPosition(to_[i].position);
            t->SetLocalRotation(to_[i].rotation);
        }
    }
    // IK adjusts the pose the clips have just written, so it has to come after the transforms are
    // set.
    SolveIK();
}

void Animator::SolveIK() {
    for (TwoBoneIKGoal& goal : goals_) {
        goal.positionWeight = 0.0f;
        goal.rotationWeight = 0.0f;
        goal.hintWeight = 0.0f;
    }
    if (!OnAnimatorIK.Empty()) {
        OnAnimatorIK.Raise(0);
    }
    for (int g = 0; g < kIKGoalCount; ++g) {
        const TwoBoneIKGoal& goal = goals_[g];
        // A hint weight alone does not get a limb solved.
        if (goal.positionWeight <= 0.0f && goal.rotationWeight <= 0.0f) {
            continue;
        }
        const IKChain chain = ChainOf(static_cast<AvatarIKGoal>(g));
        Transform* upper = GetBoneTransform(chain.upper);
        Transform* lower = GetBoneTransform(chain.lower);
        Transform* end = GetBoneTransform(chain.end);
        // A limb with a missing bone is skipped while the others are still solved.
        if (upper != nullptr && lower != nullptr && end != nullptr) {
            SolveTwoBoneIK(*upper, *lower, *end, goal);
        }
    }
}

void Animator::FixedUpdate() {
    Evaluate(Time::FixedDeltaTime());
}

}  // namespace platform
