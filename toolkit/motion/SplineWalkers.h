#pragma once
// Components that use a spline: one places copies of templates along it, one moves its own
// object along it over time.
#include <cstdint>
#include <vector>

#include "platform/assets/AssetRefs.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "toolkit/motion/BezierSpline.h"

enum class SplineWalkerMode : std::int32_t { Once = 0, Loop = 1, PingPong = 2 };

class SplineDecorator : public platform::Component {
  public:
    static void Describe(platform::Fields<SplineDecorator>& f);
    // Places the copies on the first frame, when the spline's references are all in place.
    void Start() override;

  private:
    platform::Ref<BezierSpline> spline;
    std::int32_t frequency = 0;
    bool lookForward = false;
    std::vector<platform::TemplateRef> items;
};

class SplineWalker : public platform::Component {
  public:
    float Progress() const { return progress; }
    bool GoingForward() const { return goingForward; }
    void SetSpline(BezierSpline* value) { spline = value; }
    void SetDuration(float seconds) { duration = seconds; }
    void SetMode(SplineWalkerMode value) { mode = value; }
    void SetLookForward(bool value) { lookForward = value; }
    // One frame of dt seconds; Update calls it with the frame's delta.
    void Advance(float dt);

    static void Describe(platform::Fields<SplineWalker>& f);
    void Update() override;

  private:
    platform::Ref<BezierSpline> spline;
    float duration = 1.0f;
    bool lookForward = false;
    SplineWalkerMode mode = SplineWalkerMode::Once;
    float progress = 0.0f;
    bool goingForward = true;
};
