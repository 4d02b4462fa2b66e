#pragma once
// Designer data: keyframed local rotations (Euler degrees) and positions per bone, by bone
// name, over a length in seconds, looping or holding its last pose.
#include <string>
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace platform {

// Between two keys: a straight blend, a jump at the next key, or an ease in and out.
enum class KeyInterpolation : int { Linear = 0, Step = 1, Smooth = 2 };

struct RotationKey {
    float time = 0.0f;
    Vector3 euler{0.0f};
    static void Describe(Fields<RotationKey>& f);
};

struct PositionKey {
    float time = 0.0f;
    Vector3 value{0.0f};
    static void Describe(Fields<PositionKey>& f);
};

struct BoneTrack {
    std::string bone;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    std::vector<RotationKey> rotations;
    std::vector<PositionKey> positions;
    static void Describe(Fields<BoneTrack>& f);
};

// One bone's local pose at a time; a track without keys of a kind leaves that part unset.
struct BonePose {
    bool hasRotation = false;
    bool hasPosition = false;
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 position{0.0f};
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = true;
    std::vector<BoneTrack> tracks;

    // The clip's own time for a time since it started: wrapped when looping, else held at the
    // length.
    float WrapTime(float time) const;
    // A track's pose at a clip time. A looping clip blends from the last key back to the first
    // over the rest of its length.
    BonePose Sample(const BoneTrack& track, float clipTime) const;
    // The first fault of the data as "field: what", or empty: keys out of time order, a key
    // outside the length, a length that is not above zero, a track without a bone name.
    std::string Validate() const;

    static void Describe(Fields<AnimationClip>& f);
};

}  // namespace platform
