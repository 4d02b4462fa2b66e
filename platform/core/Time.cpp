/*
 * Keeps one set of clocks for the whole program. BeginFrame moves the frame clocks; then, while
 * HasFixedStepOwed is true, each pair of BeginFixedStep and EndFixedStep brings the fixed clock
 * one step closer to the scaled one. Sums are kept as doubles and narrowed to float only when
 * read, so small steps are not lost in a long run.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace platform {
namespace {

struct Clocks {
    double time = 0.0;
    double delta = 0.0;
    double fixedTime = 0.0;
    double fixedDelta = 0.02;
    double unscaledTime = 0.0;
    double unscaledDelta = 0.0;
    double timeScale = 1.0;
    double maximumDelta = 1.0 / 3.0;
    int frameCount = 0;
    bool inFixedStep = false;
};

Clocks& C() {
    static Clocks clocks;
    return clocks;
}

}  // namespace

float Time::GetTime() {
    return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time);
}
float Time::DeltaTime() {
    return static_cast<float>(C().inFixedStep ? C().fixedDelta : C().delta);
}
float Time::FixedTime() {
    return static_cast<float>(C().fixedTime);
}
float Time::FixedDeltaTime() {
    return static_cast<float>(C().fixedDelta);
}
float Time::UnscaledTime() {
    return static_cast<float>(C().unscaledTime);
}
float Time::UnscaledDeltaTime() {
    return static_cast<float>(C().unscaledDelta);
}
float Time::TimeScale() {
    return static_cast<float>(C().timeScale);
}
float Time::MaximumDeltaTime() {
    return static_cast<float>(C().maximumDelta);
}
int Time::FrameCount() {
    return C().frameCount;
}
bool Time::InFixedStep() {
    return C().inFixedStep;
}

void Time::SetTimeScale(float scale) {
    C().timeScale = std::max(0.0f, scale);
}
void Time::SetFixedDeltaTime(float step) {
    // A step of zero would never advance the fixed clock, and a loop on HasFixedStepOwed would not
    // end.
    C().fixedDelta = std::max(0.0001f, step);
}
void Time::SetMaximumDeltaTime(float cap) {
    C().maximumDelta = std::max(0.0001f, cap);
}

void Time::Reset() {
    C() = Clocks{};
}

void Time::BeginFrame(float unscaledDelta) {
    Clocks& c = C();
    // With the default settings a 0.5 s frame moves the scaled clock by a third of a second, while
    // the unscaled clock takes the full 0.5.
    const double capped = std::clamp(static_cast<double>(unscaledDelta), 0.0, c.maximumDelta);
    c.unscaledDelta = unscaledDelta;
    c.unscaledTime += unscaledDelta;
    c.delta = capped * c.timeScale;
    c.time += c.delta;
    ++c.frameCount;
}

// A fixed step is owed while the fixed clock lags the (scaled) frame clock by a whole step,
// so a slower time scale owes fewer steps and scale 0 owes none.
bool Time::HasFixedStepOwed() {
    const Clocks& c = C();
    // With the fixed clock at 0, time at 0.05 and steps of 0.02, two steps are owed and 0.01 is
    // left for later frames. The small term absorbs rounding in the sums.
    return c.fixedTime + c.fixedDelta <= c.time + 1e-7;
}

void Time::BeginFixedStep() {
    Clocks& c = C();
    c.fixedTime += c.fixedDelta;
    c.inFixedStep = true;
}

void Time::EndFixedStep() {
    C().inFixedStep = false;
}

}  // namespace platform
