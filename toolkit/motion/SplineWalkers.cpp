/*
 * Places objects on a spline by a parameter that runs from 0 to 1. The decorator spreads copies of
 * its templates over that range once, in Start, while the walker moves its own parameter a little
 * each frame and puts its object at the matching point. Both can turn the object along the
 * spline's direction through the same helper.
 */
#include "toolkit/motion/SplineWalkers.h"

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using platform::Vector3;

namespace {
void LookAt(platform::Transform& t, const Vector3& point) {
    const Vector3 forward = point - t.Position();
    // A point at the object's own position gives no direction, so the rotation is left alone.
    if (platform::Vec3::SqrMagnitude(forward) > 0.0f) {
        t.SetRotation(platform::Quat::LookRotation(forward));
    }
}
}  // namespace

void SplineDecorator::Describe(platform::Fields<SplineDecorator>& f) {
    f.Field("spline", &SplineDecorator::spline)
        .Field("frequency", &SplineDecorator::frequency)
        .Field("lookForward", &SplineDecorator::lookForward)
        .Field("items", &SplineDecorator::items);
}

void SplineDecorator::Start() {
    BezierSpline* path = spline.Get();
    if (frequency < 1 || items.empty() || path == nullptr) {
        return;
    }
    const int steps = frequency * static_cast<int>(items.size());
    // An open path divides by one less so that the last copy sits on its end: 4 copies get 0, 1/3,
    // 2/3 and 1. On a loop the end is the start again, so they get 0, 0.25, 0.5 and 0.75. A single
    // copy also takes the first form, which avoids dividing by zero.
    const float stepSize = path->Loop() || steps == 1 ? 1.0f / static_cast<float>(steps)
                                                      : 1.0f / static_cast<float>(steps - 1);
    int p = 0;
    for (int f = 0; f < frequency; ++f) {
        for (const platform::TemplateRef& item : items) {
            const float t = static_cast<float>(p) * stepSize;
            // Counted before the copy is made, so a template that fails leaves a gap and the
            // others keep their places.
            ++p;
            std::string error;
            platform::GameObject* copy =
                platform::Templates::Instantiate(GetScene(), item.path, nullptr, &error);
            if (copy == nullptr) {
                platform::Log::Error("[SplineDecorator] {0}: items: {1}", Name(), error);
                continue;
            }
            platform::Transform& t3 = copy->GetTransform();
            const Vector3 position = path->GetPoint(t);
            t3.SetPosition(position);
            if (lookForward) {
                LookAt(t3, position + path->GetDirection(t));
            }
            t3.SetParent(&GetTransform(), true);
        }
    }
}

void SplineWalker::Describe(platform::Fields<SplineWalker>& f) {
    f.Field("spline", &SplineWalker::spline)
        .Field("duration", &SplineWalker::duration)
        .Field("lookForward", &SplineWalker::lookForward)
        .Field("mode", &SplineWalker::mode)
        .Field("progress", &SplineWalker::progress)
        .Field("goingForward", &SplineWalker::goingForward);
}

void SplineWalker::Update() {
    Advance(platform::Time::DeltaTime());
}

void SplineWalker::Advance(float dt) {
    BezierSpline* path = spline.Get();
    // Written as a negation so that a NaN duration is turned away too.
    if (path == nullptr || !(duration > 0.0f)) {
        return;
    }
    const float d = dt / duration;
    if (goingForward) {
        progress += d;
        if (progress > 1.0f) {
            // From 0.9 with a step of 0.2, Once stops at 1, Loop goes on from 0.1, and PingPong
            // turns back at 0.9.
            switch (mode) {
                case SplineWalkerMode::Once:
                    progress = 1.0f;
                    break;
                case SplineWalkerMode::Loop:
                    progress -= 1.0f;
                    break;
                case SplineWalkerMode::PingPong:
                    progress = 2.0f - progress;
                    goingForward = false;
                    break;
            }
        }
    } else {
        progress -= d;
        // The overshoot is mirrored at the start: -0.1 becomes 0.1. The mode is not consulted on
        // the way back.
        if (progress < 0.0f) {
            progress = -progress;
            goingForward = true;
        }
    }
    const Vector3 position = path->GetPoint(progress);
    GetTransform().SetLocalPosition(position);
    if (lookForward) {
        LookAt(GetTransform(), position + path->GetDirection(progress));
    }
}
