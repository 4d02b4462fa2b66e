#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/Application.h"
#include "platform/input/InputSource.h"

namespace platform {

class Scene;
class Window;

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

// The windowed main loop: pumps the window's events into Input (through an SdlInputSource it
// installs for the run), runs a frame with the real time elapsed since the last one, draws it
// through the GL backend, swaps and waits for the display. Stops when the window is closed,
// Application::Quit is called, a limit is reached or the screenshot is written. While AppPause
// holds (focus lost, minimised, in the background) game time stands still at time scale 0 and
// components get OnApplicationPause; in the background no frames run at all. Returns the
// exit code (1 when the screenshot could not be written). `afterFrame` runs after every frame.
class WindowRunner {
  public:
    static int Run(Scene& scene, Window& window, const WindowRunOptions& options,
                   const std::function<void()>& afterFrame = nullptr);
};

}  // namespace platform
