#include "platform/app/WindowRunner.h"

#include <SDL.h>
#include <epoxy/gl.h>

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

using Clock = std::chrono::steady_clock;

constexpr float kScreenshotFrameTime = 1.0f / 60.0f;
constexpr std::chrono::milliseconds kBackgroundPoll{50};
// Whether vsync really holds frames back is measured over a few frames, after the first ones
// that drivers may queue without waiting.
constexpr int kVSyncProbeStart = 3;
constexpr int kVSyncProbeEnd = 11;

double DisplayRefreshRate(const Window& window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window.Handle());
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60.0;
}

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
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window.DrawableWidth(), window.DrawableHeight());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

}  // namespace

int WindowRunner::Run(Scene& scene, Window& window, const WindowRunOptions& options,
                      const std::function<void()>& afterFrame) {
    if (!window.IsOpen()) {
        Log::Error("[WindowRunner.Run] the window is not open");
        Application::Fail(1);
        return Application::ExitCode();
    }
    const bool screenshot = !options.screenshotPath.empty();
    if (screenshot && options.screenshotFrame < 1) {
        Log::Error(Format("[WindowRunner.Run] screenshot frame {0} is before the first frame",
                          options.screenshotFrame));
        Application::Fail(1);
        return Application::ExitCode();
    }

    auto input = std::make_shared<SdlInputSource>(window.Handle());
    // Focus lost, minimised or in the background: game time and sound stand still and the game
    // hears of it; in the background no frames are drawn either. A screenshot run shows a fixed
    // moment and never pauses.
    AppPause::Reset();
    float resumedTimeScale = Time::TimeScale();
    const HandlerId pauseHandler =
        AppPause::OnChanged().Add([&scene, &resumedTimeScale](bool paused) {
            if (paused) {
                resumedTimeScale = Time::TimeScale();
                Time::SetTimeScale(0.0f);
            } else {
                Time::SetTimeScale(resumedTimeScale);
            }
            AudioListener::SetPause(paused);
            scene.SendApplicationPause(paused);
        });
    window.SetEventCallback([input, screenshot](const SDL_Event& event) {
        input->HandleEvent(event);
        if (!screenshot) {
            AppPause::HandleEvent(event);
        }
    });
    std::shared_ptr<InputSource> read = options.inputSource ? options.inputSource : input;
    Input::SetSource(options.wrapInput ? options.wrapInput(read) : read);
    RenderSystem* render = scene.GetOrAddSystem<RenderSystem>();
    render->SetBackend(std::make_unique<GlRenderBackend>());
    UiRenderSystem::Ensure(scene)->SetBackend(std::make_unique<GlUiBackend>());

    // Screenshot runs go as fast as they can; a player's run waits for the display.
    bool vsync = !screenshot && options.vsync && window.SetVSync(true);
    if (screenshot) {
        window.SetVSync(false);
    }
    const double refresh = DisplayRefreshRate(window);
    const auto sleepInterval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(1.0, options.fallbackFps)));

    Clock::time_point last = Clock::now();
    Clock::time_point next = last;
    Clock::time_point probeStart = last;
    int frame = 0;
    while (!Application::IsQuitRequested()) {
        if (!window.PumpEvents() || LimitReached(options.limits)) {
            break;
        }
        if (options.inputSource && window.DrawableWidth() > 0 && window.DrawableHeight() > 0) {
            Input::SetScreenSize(window.DrawableWidth(), window.DrawableHeight());
        }
        if (AppPause::IsPausedFor(AppPause::Reason::Background)) {
            std::this_thread::sleep_for(kBackgroundPoll);
            last = Clock::now();  // the time away is not played
            continue;
        }
        const Clock::time_point now = Clock::now();
        float delta = std::chrono::duration<float>(now - last).count();
        last = now;
        if (frame == 0 || screenshot) {
            // The first frame would otherwise count the scene's loading time.
            delta = screenshot ? kScreenshotFrameTime : Time::FixedDeltaTime();
        }

        ClearBackBuffer(window);
        scene.RunFrame(delta);
        ++frame;
        if (afterFrame) {
            afterFrame();
        }
        if (screenshot && frame == options.screenshotFrame) {
            if (!Screenshot::SavePng(options.screenshotPath)) {
                Application::Fail(1);  // SavePng said why
            }
            window.Swap();
            break;
        }
        window.Swap();
        if (screenshot) {
            continue;
        }

        if (vsync && frame == kVSyncProbeStart) {
            probeStart = Clock::now();
        } else if (vsync && frame == kVSyncProbeEnd) {
            // Some drivers accept a swap interval and still return at once.
            const double seconds = std::chrono::duration<double>(Clock::now() - probeStart).count();
            if (seconds < 0.5 * (kVSyncProbeEnd - kVSyncProbeStart) / refresh) {
                Log::Info("[WindowRunner.Run] vsync does not hold frames back; pacing by sleep");
                vsync = false;
                next = Clock::now();
            }
        }
        if (!vsync) {
            next += sleepInterval;
            const Clock::time_point after = Clock::now();
            if (next < after - sleepInterval) {
                next = after;  // far behind (a slow frame, a debugger): do not race to catch up
            }
            std::this_thread::sleep_until(next);
        }
    }

    if (screenshot && frame < options.screenshotFrame) {
        Log::Error(
            Format("[WindowRunner.Run] the run ended after {0} frames, before frame {1} "
                   "could be written",
                   frame, options.screenshotFrame));
        Application::Fail(1);
    }
    // The GL backend frees its buffers while the context is still current.
    render->SetBackend(nullptr);
    UiRenderSystem::Ensure(scene)->SetBackend(nullptr);
    window.SetEventCallback(nullptr);
    if (AppPause::IsPaused()) {
        Time::SetTimeScale(resumedTimeScale);
        AudioListener::SetPause(false);
    }
    AppPause::OnChanged().Remove(pauseHandler);
    AppPause::Reset();
    Input::SetSource(nullptr);
    return Application::ExitCode();
}

}  // namespace platform
