/*
 * Plays a scene in an open window: Begin connects input, pause handling and the GL backends, Step
 * plays one frame, Pace waits between frames and End undoes the connections. Run is the ready-made
 * loop over these, while a host with its own loop can call them one by one. Steps measure real
 * time, except in screenshot runs, which use a fixed frame time, stop after the chosen frame and
 * never pause. Failures go through Application's exit code, which End returns.
 */
#include "platform/app/WindowRunner.h"

#include <SDL.h>
#include "platform/render/GlApi.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/app/AppPause.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInputSource.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/GlUiBackend.h"
#include "platform/ui/UiRenderSystem.h"

namespace platform {

namespace {

// A fixed frame time makes the chosen screenshot frame show the same game time however fast the
// machine is.
constexpr float kScreenshotFrameTime = 1.0f / 60.0f;
constexpr std::chrono::milliseconds kBackgroundPoll{50};
// Whether vsync really holds frames back is measured over a few frames, after the first ones
// that drivers may queue without waiting.
constexpr int kVSyncProbeStart = 3;
constexpr int kVSyncProbeEnd = 11;

// Falls back to 60 when SDL knows no rate, so the vsync probe never divides by zero.
double DisplayRefreshRate(const Window& window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window.Handle());
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60.0;
}

// Frames vary in length here, so a tick limit is turned into time instead of being counted: 250
// ticks at a step of 0.02 end the run at 5 seconds. The small margin absorbs rounding in the
// summed clock.
bool LimitReached(const RunLimits& limits) {
    const double elapsed = Time::UnscaledTime();
    const double step = Time::FixedDeltaTime();
    if (limits.ticks && elapsed >= static_cast<double>(*limits.ticks) * step - 1e-6) {
        return true;
    }
    return limits.seconds && elapsed >= *limits.seconds - 1e-6;
}

// Without a camera nothing else clears the back buffer, which would then hold whatever the
// driver left there.
void ClearBackBuffer(const Window& window) {
    // The previous frame may have left an offscreen target bound, and the clear has to reach the
    // window's buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window.DrawableWidth(), window.DrawableHeight());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

}  // namespace

WindowRun::WindowRun(Scene& scene, Window& window, WindowRunOptions options,
                     std::function<void()> afterFrame)
    : scene_(scene),
      window_(window),
      options_(std::move(options)),
      afterFrame_(std::move(afterFrame)),
      screenshot_(!options_.screenshotPath.empty()) {}

// Covers a host that leaves early; after an explicit End the second call changes nothing.
WindowRun::~WindowRun() {
    End();
}

bool WindowRun::Begin() {
    if (!window_.IsOpen()) {
        Log::Error("[WindowRunner.Run] the window is not open");
        Application::Fail(1);
        return false;
    }
    // Frames are counted from 1, so a smaller number could never be matched.
    if (screenshot_ && options_.screenshotFrame < 1) {
        Log::Error(Format("[WindowRunner.Run] screenshot frame {0} is before the first frame",
                          options_.screenshotFrame));
        Application::Fail(1);
        return false;
    }
    // Set only after the checks, so End after a failed Begin returns the exit code without undoing
    // what was never connected.
    begun_ = true;

    input_ = std::make_shared<SdlInputSource>(window_.Handle());
    // Focus lost, minimised or in the background: game time and sound stand still and the game
    // hears of it; in the background no frames are drawn either. A screenshot run shows a fixed
    // moment and never pauses.
    AppPause::Reset();
    resumedTimeScale_ = Time::TimeScale();
    pauseHandler_ = AppPause::OnChanged().Add([this](bool paused) {
        if (paused) {
            // The scale is saved at the moment of pausing, so a slow motion of 0.5 comes back as
            // 0.5. A second pause reason raises no event, so it cannot overwrite the saved value
            // with 0.
            resumedTimeScale_ = Time::TimeScale();
            Time::SetTimeScale(0.0f);
        } else {
            Time::SetTimeScale(resumedTimeScale_);
        }
        AudioListener::SetPause(paused);
        scene_.SendApplicationPause(paused);
    });
    // The callback holds its own share of the input source, which therefore lives as long as the
    // callback does. The pause handler above captures this, which is why End removes it.
    window_.SetEventCallback([input = input_, screenshot = screenshot_](const SDL_Event& event) {
        input->HandleEvent(event);
        if (!screenshot) {
            AppPause::HandleEvent(event);
        }
    });
    // A given source replaces the window's input for the game, though the window's source still
    // receives the events; the wrapper goes around whichever was chosen.
    std::shared_ptr<InputSource> read = options_.inputSource ? options_.inputSource : input_;
    Input::SetSource(options_.wrapInput ? options_.wrapInput(read) : read);
    scene_.GetOrAddSystem<RenderSystem>()->SetBackend(std::make_unique<GlRenderBackend>());
    UiRenderSystem::Ensure(scene_)->SetBackend(std::make_unique<GlUiBackend>());

    // Screenshot runs go as fast as they can; a player's run waits for the display.
    vsync_ = !screenshot_ && options_.vsync && window_.SetVSync(true);
    // Asked for explicitly, as a swap interval set earlier on this context would still hold frames
    // back.
    if (screenshot_) {
        window_.SetVSync(false);
    }
    refresh_ = DisplayRefreshRate(window_);
    // One frame's time when pacing by sleep; the lower bound of 1 fps guards against zero or
    // negative settings.
    sleepInterval_ = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(1.0, options_.fallbackFps)));
    last_ = Clock::now();
    next_ = last_;
    probeStart_ = last_;
    return true;
}

WindowRun::StepResult WindowRun::Step() {
    // A quit asked for during the last frame is seen here, before events are pumped or another
    // frame starts.
    if (!begun_ || ended_ || Application::IsQuitRequested()) {
        return StepResult::Done;
    }
    if (wasIdle_) {
        last_ = Clock::now();  // the time away is not played
        wasIdle_ = false;
    }
    // Events come first, so that the frame sees fresh input and a move to the background is
    // noticed below in the same step.
    if (!window_.PumpEvents() || LimitReached(options_.limits)) {
        return StepResult::Done;
    }
    // The size is passed on at each step so that a replaced input source follows resizes; a window
    // without drawable area is skipped.
    if (options_.inputSource && window_.DrawableWidth() > 0 && window_.DrawableHeight() > 0) {
        Input::SetScreenSize(window_.DrawableWidth(), window_.DrawableHeight());
    }
    if (AppPause::IsPausedFor(AppPause::Reason::Background)) {
        // Nothing is drawn and the frame count stands still; the flag makes the next step restart
        // the clock, so time in the background does not arrive as one huge delta.
        wasIdle_ = true;
        return StepResult::Idle;
    }
    const Clock::time_point now = Clock::now();
    float delta = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    if (frame_ == 0 || screenshot_) {
        // The first frame would otherwise count the scene's loading time.
        delta = screenshot_ ? kScreenshotFrameTime : Time::FixedDeltaTime();
    }

    ClearBackBuffer(window_);
    scene_.RunFrame(delta);
    // Raised before afterFrame and the screenshot test, so the first frame played is number 1.
    ++frame_;
    if (afterFrame_) {
        afterFrame_();
    }
    // The picture is taken before Swap, because the back buffer's content is undefined afterwards.
    if (screenshot_ && frame_ == options_.screenshotFrame) {
        if (!Screenshot::SavePng(options_.screenshotPath)) {
            Application::Fail(1);  // SavePng said why
        }
        window_.Swap();
        return StepResult::Done;
    }
    window_.Swap();
    return StepResult::Frame;
}

void WindowRun::Pace(StepResult result) {
    if (result == StepResult::Idle) {
        // Sleeps between polls for the return to the foreground, so that waiting does not keep a
        // core busy.
        std::this_thread::sleep_for(kBackgroundPoll);
        return;
    }
    if (result != StepResult::Frame || screenshot_) {
        return;
    }
    // The two ends of the probe are eight frames apart, and the early frames are left out.
    if (vsync_ && frame_ == kVSyncProbeStart) {
        probeStart_ = Clock::now();
    } else if (vsync_ && frame_ == kVSyncProbeEnd) {
        // Some drivers accept a swap interval and still return at once.
        const double seconds = std::chrono::duration<double>(Clock::now() - probeStart_).count();
        // At 60 Hz eight held frames take about 0.133 s, so less than half of that, 0.067 s, means
        // the swaps are not waiting.
        if (seconds < 0.5 * (kVSyncProbeEnd - kVSyncProbeStart) / refresh_) {
            Log::Info("[WindowRunner.Run] vsync does not hold frames back; pacing by sleep");
            vsync_ = false;
            // The deadline has not moved since Begin, so it starts again from now.
            next_ = Clock::now();
        }
    }
    if (!vsync_) {
        // Deadlines advance by a fixed interval from the last one, not from now, so small
        // oversleeps do not add up. With working vsync this part is skipped, as Swap already
        // waits.
        next_ += sleepInterval_;
        const Clock::time_point after = Clock::now();
        // At 50 fps the interval is 20 ms: a deadline 15 ms ago is kept and caught up, one 70 ms
        // ago is moved to now.
        if (next_ < after - sleepInterval_) {
            next_ = after;  // far behind (a slow frame, a debugger): do not race to catch up
        }
        std::this_thread::sleep_until(next_);
    }
}

int WindowRun::End() {
    if (!begun_ || ended_) {
        return Application::ExitCode();
    }
    // Set before the cleanup, so that the destructor's later call returns at once.
    ended_ = true;
    // A quit or a limit can end the run before the chosen frame; that counts as a failure, so a
    // caller does not take a missing image for success.
    if (screenshot_ && frame_ < options_.screenshotFrame) {
        Log::Error(
            Format("[WindowRunner.Run] the run ended after {0} frames, before frame {1} "
                   "could be written",
                   frame_, options_.screenshotFrame));
        Application::Fail(1);
    }
    // The GL backend frees its buffers while the context is still current.
    scene_.GetOrAddSystem<RenderSystem>()->SetBackend(nullptr);
    UiRenderSystem::Ensure(scene_)->SetBackend(nullptr);
    window_.SetEventCallback(nullptr);
    // Only a paused run needs its scale and sound put back; otherwise the game's own current
    // settings stay. This must come before the Reset below, which clears the reasons that IsPaused
    // looks at.
    if (AppPause::IsPaused()) {
        Time::SetTimeScale(resumedTimeScale_);
        AudioListener::SetPause(false);
    }
    AppPause::OnChanged().Remove(pauseHandler_);
    AppPause::Reset();
    Input::SetSource(nullptr);
    return Application::ExitCode();
}

int WindowRunner::Run(Scene& scene, Window& window, const WindowRunOptions& options,
                      const std::function<void()>& afterFrame) {
    WindowRun run(scene, window, options, afterFrame);
    if (run.Begin()) {
        for (;;) {
            const WindowRun::StepResult result = run.Step();
            if (result == WindowRun::StepResult::Done) {
                break;
            }
            run.Pace(result);
        }
    }
    // Also reached when Begin failed, where it just returns the failure code.
    return run.End();
}

}  // namespace platform
