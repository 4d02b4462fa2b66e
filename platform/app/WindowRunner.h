#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/Event.h"
#include "platform/input/InputSource.h"

namespace platform {

class Scene;
class Window;
class SdlInputSource;

struct WindowRunOptions {
    RunLimits limits;  // game time, as for HeadlessRunner
    // Writes frame `screenshotFrame` (1 is the first frame) to this PNG, then stops. Such runs
    // advance game time by exactly 1/60 s a frame and do not wait for the display, so the same
    // frame always shows the same moment.
    std::string screenshotPath;
    int screenshotFrame = 60;
    bool vsync = true;
    // The pace kept by sleeping when vsync is refused or does not hold frames back.
    double fallbackFps = 60.0;
    // Read instead of the window's pointer and keys when set (a bot at the controls); the
    // screen size still follows the window.
    std::shared_ptr<InputSource> inputSource;
    // Given the source the run reads, returns the one Input polls instead (a recorder).
    std::function<std::shared_ptr<InputSource>(std::shared_ptr<InputSource>)> wrapInput;
};

// The windowed main loop, a frame at a time: pumps the window's events into Input (through an
// SdlInputSource it installs for the run), runs a frame with the real time elapsed since the last
// one and draws it through the GL backend, then swaps. Stops when the window is closed,
// Application::Quit is called, a limit is reached or the screenshot is written. While AppPause
// holds (focus lost, minimised, in the background) game time stands still at time scale 0 and
// components get OnApplicationPause; in the background no frames run at all. `afterFrame` runs
// after every frame.
//
// Begin sets the run up, Step runs one turn of the loop and End puts everything back and gives
// the exit code (1 when the screenshot could not be written). A host that owns the loop (a
// browser's animation frames) calls Step once per frame; WindowRunner::Run loops over it and
// waits for the display between frames (Pace).
class WindowRun {
  public:
    enum class StepResult { Frame, Idle, Done };

    WindowRun(Scene& scene, Window& window, WindowRunOptions options,
              std::function<void()> afterFrame = nullptr);
    ~WindowRun();
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // False when the run cannot start (the reason is logged and the exit code set).
    bool Begin();
    // Frame: one frame ran. Idle: in the background, nothing ran. Done: the run is over.
    StepResult Step();
    // Waits after a step as a blocking loop must: vsync or a sleep to the frame rate after a
    // frame, a short poll while idle. Screenshot runs do not wait.
    void Pace(StepResult result);
    // Idempotent; returns Application::ExitCode().
    int End();

  private:
    using Clock = std::chrono::steady_clock;

    Scene& scene_;
    Window& window_;
    WindowRunOptions options_;
    std::function<void()> afterFrame_;
    bool screenshot_ = false;
    bool begun_ = false;
    bool ended_ = false;
    bool vsync_ = false;
    bool wasIdle_ = false;
    double refresh_ = 60.0;
    Clock::duration sleepInterval_{};
    Clock::time_point last_;
    Clock::time_point next_;
    Clock::time_point probeStart_;
    int frame_ = 0;
    float resumedTimeScale_ = 1.0f;
    HandlerId pauseHandler_{};
    std::shared_ptr<SdlInputSource> input_;
};

// The blocking loop over a WindowRun; returns its exit code.
class WindowRunner {
  public:
    static int Run(Scene& scene, Window& window, const WindowRunOptions& options,
                   const std::function<void()>& afterFrame = nullptr);
};

}  // namespace platform
