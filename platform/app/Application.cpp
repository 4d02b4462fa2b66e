#include "platform/app/Application.h"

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
    if (!State().quit) {
        State().exitCode = exitCode;
    }
    State().quit = true;
}

void Application::Fail(int exitCode) {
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

int HeadlessRunner::Run(Scene& scene, const RunLimits& limits,
                        const std::function<void()>& afterFrame) {
    const float step = Time::FixedDeltaTime();
    long long ticks = 0;
    while (!Application::IsQuitRequested()) {
        if (limits.ticks && ticks >= *limits.ticks) {
            break;
        }
        // Compare in steps, not floats, so "--seconds 5" is exactly 250 ticks.
        if (limits.seconds && static_cast<double>(ticks) * step >= *limits.seconds - 1e-9) {
            break;
        }
        scene.RunFrame(step);
        ++ticks;
        if (afterFrame) {
            afterFrame();
        }
    }
    return Application::ExitCode();
}

}  // namespace platform
