#pragma once
#include <functional>
#include <optional>

namespace platform {

class Scene;

// The process-wide run state: anything may ask the main loop to stop, with an exit code.
class Application {
  public:
    static void Quit(int exitCode = 0);
    // An error the game cannot play on from; the first failure's code is kept.
    static void Fail(int exitCode = 1);
    static bool IsQuitRequested();
    static int ExitCode();
    static void Reset();
    // The build's version text (the project version in CMake).
    static const char* Version();
};

struct RunLimits {
    std::optional<long long> ticks;  // fixed steps
    std::optional<double> seconds;   // game time
};

// Headless frames a step at a time, one fixed step per frame, until a limit is reached or the
// application is asked to quit; a host that owns the loop calls Step once per turn.
class HeadlessRun {
  public:
    HeadlessRun(Scene& scene, RunLimits limits, std::function<void()> afterFrame = nullptr);
    // Runs one frame and `afterFrame`; false (and nothing run) once the run is over.
    bool Step();

  private:
    Scene& scene_;
    RunLimits limits_;
    std::function<void()> afterFrame_;
    float step_;
    long long ticks_ = 0;
};

// Runs frames as fast as the CPU allows, one fixed step per frame, until a limit is reached or
// the application is asked to quit. `afterFrame` runs after every frame (bots, checks).
class HeadlessRunner {
  public:
    static int Run(Scene& scene, const RunLimits& limits,
                   const std::function<void()>& afterFrame = nullptr);
};

}  // namespace platform
