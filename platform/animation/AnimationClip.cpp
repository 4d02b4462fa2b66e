/*
 * Turns keyframed bone tracks into poses at a given time and checks clip data for faults. A caller
 * first maps elapsed time into the clip with WrapTime, then hands the result to Sample once per
 * track, which finds the surrounding keys of each kind and blends them. Sampling relies on keys
 * being in time order and inside the length; Validate reports breaches of that but changes
 * nothing.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/core/Format.h"
#include "platform/math/Mathf.h"

namespace platform {

void RotationKey::Describe(Fields<RotationKey>& f) {
    f.Field("time", &RotationKey::time).Field("euler", &RotationKey::euler);
}
void PositionKey::Describe(Fields<PositionKey>& f) {
    f.Field("time", &PositionKey::time).Field("value", &PositionKey::value);
}
void BoneTrack::Describe(Fields<BoneTrack>& f) {
    f.Field("bone", &BoneTrack::bone)
        .Field("interpolation", &BoneTrack::interpolation)
        .Field("rotations", &BoneTrack::rotations)
        .Field("positions", &BoneTrack::positions);
}
void AnimationClip::Describe(Fields<AnimationClip>& f) {
    f.Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("tracks", &AnimationClip::tracks);
}

float AnimationClip::WrapTime(float time) const {
    // The negated comparison also catches a NaN length, and it keeps zero away from the fmod
    // below.
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    if (!loop) {
        return std::clamp(time, 0.0f, length);
    }
    // fmod keeps the sign of its first argument, so a negative time is moved up by one length:
    // with length 2, a time of 5 gives 1 and -0.5 gives 1.5.
    const float wrapped = std::fmod(time, length);
    return wrapped < 0.0f ? wrapped + length : wrapped;
}

namespace {

float Shape(KeyInterpolation interpolation, float u) {
    switch (interpolation) {
        case KeyInterpolation::Step:
            // A fraction of 0 holds the earlier key until the next one is reached.
            return 0.0f;
        case KeyInterpolation::Smooth:
            // Slope is zero at both ends: u = 0.25 gives 0.15625, while 0.5 stays 0.5.
            return u * u * (3.0f - 2.0f * u);
        case KeyInterpolation::Linear:
            break;
    }
    return u;
}

// The two keys around t and the fraction between them, wrapping past the last key of a looping
// clip. Keys are in time order (Validate says when not).
template <class Key, class Blend>
auto SampleKeys(const std::vector<Key>& keys, float t, float length, bool loop,
                KeyInterpolation interpolation, Blend blend) {
    // The keys must not be empty, since front() is read here; Sample checks that before calling.
    if (keys.size() == 1 || (t <= keys.front().time && !loop)) {
        return blend(keys.front(), keys.front(), 0.0f);
    }
    // Finds the first key strictly later than t, so a time exactly on a key takes that key as the
    // earlier of the pair. Of several keys at the same time, the last one becomes the start.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float time, const Key& k) { return time < k.time; });
    if (next == keys.begin() || next == keys.end()) {
        const Key& last = keys.back();
        const Key& first = keys.front();
        if (!loop) {
            return blend(last, last, 0.0f);
        }
        // From the last key to the first, which comes again at length + its own time.
        const float span = length - last.time + first.time;
        // With length 2 and keys at 0.5 and 1.5 the span is 1: t = 1.75 lies 0.25 past the last
        // key, and t = 0.25 lies 0.75 past it, counted through the loop point.
        const float since = next == keys.end() ? t - last.time : t + length - last.time;
        const float u = span > 0.0f ? Mathf::Clamp01(since / span) : 0.0f;
        return blend(last, first, Shape(interpolation, u));
    }
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    const float u = span > 0.0f ? Mathf::Clamp01((t - a.time) / span) : 1.0f;
    return blend(a, b, Shape(interpolation, u));
}

}  // namespace

BonePose AnimationClip::Sample(const BoneTrack& track, float clipTime) const {
    BonePose pose;
    if (!track.rotations.empty()) {
        pose.hasRotation = true;
        pose.rotation =
            SampleKeys(track.rotations, clipTime, length, loop, track.interpolation,
                       [](const RotationKey& a, const RotationKey& b, float u) {
                           // Angles become quaternions before blending, so the bone turns from one
                           // orientation to the other instead of each axis being interpolated on
                           // its own.
                           return Quat::Slerp(Quat::Euler(a.euler), Quat::Euler(b.euler), u);
                       });
    }
    if (!track.positions.empty()) {
        pose.hasPosition = true;
        pose.position = SampleKeys(track.positions, clipTime, length, loop, track.interpolation,
                                   [](const PositionKey& a, const PositionKey& b, float u) {
                                       return Vec3::LerpUnclamped(a.value, b.value, u);
                                   });
    }
    return pose;
}

std::string AnimationClip::Validate() const {
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return "length: must be above 0";
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
        const BoneTrack& track = tracks[i];
        const std::string where = Format("tracks[{0}]", i);
        if (track.bone.empty()) {
            return where + ".bone: no bone name";
        }
        auto check = [&](const auto& keys, const char* kind) -> std::string {
            for (size_t k = 0; k < keys.size(); ++k) {
                const float t = keys[k].time;
                // Written as a negated range so that a NaN time is reported too.
                if (!(t >= 0.0f && t <= length)) {
                    return Format("{0}.{1}[{2}].time: {3} is outside 0 to the length {4}", where,
                                  kind, k, t, length);
                }
                // Equal times pass, which lets two keys at one time make a sudden jump.
                if (k > 0 && t < keys[k - 1].time) {
                    return Format("{0}.{1}[{2}].time: keys out of time order", where, kind, k);
                }
            }
            return {};
        };
        if (std::string e = check(track.rotations, "rotations"); !e.empty()) {
            return e;
        }
        if (std::string e = check(track.positions, "positions"); !e.empty()) {
            return e;
        }
    }
    return {};
}

}  // namespace platform
