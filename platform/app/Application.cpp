/*
 * Holds the process's quit flag and exit code and drives a scene without a window. Quit and Fail
 * only record the request; HeadlessRun looks at it before the next frame, so a frame in progress
 * is finished. The exit code is read from the same state when the loop ends.
 */
#include "platform/app/Application.h"

#include <utility>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace platform {
namespace {
struct RunState {
    bool quit = false;
    int exitCode = 0;
};
RunState& State() {
    static RunState state;
    return state;
}
}  // namespace

void Application::Quit(int exitCode) {
    // The first request decides the code: Quit(2) followed by Quit(0) still exits with 2.
    if (!State().quit) {
        State().exitCode = exitCode;
    }
    State().quit = true;
}

void Application::Fail(int exitCode) {
    // A failure replaces a code of 0 but not an earlier nonzero one: Quit(0) then Fail(3) gives 3,
    // and a later Fail(4) leaves it at 3.
    if (!State().quit || State().exitCode == 0) {
        State().exitCode = exitCode;
    }
    State().quit = true;
}

bool Application::IsQuitRequested() {
    return State().quit;
}
int Application::ExitCode() {
    return State().exitCode;
}
#ifndef SINKHOLE_VERSION
#define SINKHOLE_VERSION "0.0.0"
#endif

const char* Application::Version() {
    return SINKHOLE_VERSION;
}

void Application::Reset() {
    State() = RunState{};
}

HeadlessRun::HeadlessRun(Scene& scene, RunLimits limits, std::function<void()> afterFrame)
    : scene_(scene),
      limits_(limits),
      afterFrame_(std::move(afterFrame)),
      step_(Time::FixedDeltaTime()) {}

bool HeadlessRun::Step() {
    if (Application::IsQuitRequested()) {
        return false;
    }
    // Limits are tested before the frame, so a limit of 0 runs nothing; when both limits are set,
    // the one reached first ends the run.
    if (limits_.ticks && ticks_ >= *limits_.ticks) {
        return false;
    }
    // Compare in steps, not floats, so "--seconds 5" is exactly 250 ticks.
    if (limits_.seconds && static_cast<double>(ticks_) * step_ >= *limits_.seconds - 1e-9) {
        return false;
    }
    scene_.RunFrame(step_);
    ++ticks_;
    if (afterFrame_) {
        afterFrame_();
    }
    return true;
}

int HeadlessRunner::Run(Scene& scene, const RunLimits& limits,
                        const std::function<void()>& afterFrame) {
    HeadlessRun run(scene, limits, afterFrame);
    while (run.Step()) {
    }
    return Application::ExitCode();
}

}  // namespace platform
