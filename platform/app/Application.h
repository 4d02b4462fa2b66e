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

// Runs frames as fast as the CPU allows, one fixed step per frame, until a limit is reached or
// the application is asked to quit. `afterFrame` runs after every frame (bots, checks).
class HeadlessRunner {
  public:
    static int Run(Scene& scene, const RunLimits& limits,
                   const std::function<void()>& afterFrame = nullptr);
};

}  // namespace platform
