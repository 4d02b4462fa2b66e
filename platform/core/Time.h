#pragma once

namespace platform {

// The game's clocks, advanced by the main loop. Scaled clocks stand still at time scale 0.
// While a fixed step runs, GetTime and DeltaTime read the fixed-step clock.
class Time {
  public:
    static float GetTime();
    static float DeltaTime();
    static float FixedTime();
    static float FixedDeltaTime();
    static float UnscaledTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    static float MaximumDeltaTime();
    static int FrameCount();
    static bool InFixedStep();

    static void SetTimeScale(float scale);
    static void SetFixedDeltaTime(float step);
    static void SetMaximumDeltaTime(float cap);

    // Used by the main loop only.
    static void Reset();
    static void BeginFrame(float unscaledDelta);
    static bool HasFixedStepOwed();
    static void BeginFixedStep();
    static void EndFixedStep();
};

}  // namespace platform
