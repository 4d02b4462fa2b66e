/*
 * Keeps one flag per pause reason for the whole process and treats the game as paused while at
 * least one is set. SDL events are translated into flag changes, and the changed event is raised
 * only when the combined answer flips, so overlapping reasons do not reach subscribers twice.
 */
#include "platform/app/AppPause.h"

#include <SDL.h>

#include <array>

namespace platform {
namespace {

struct State {
    // Indexed by the numeric value of Reason, so the size must follow the enum.
    std::array<bool, 3> reasons{};
    Event<bool> changed;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

bool AppPause::IsPaused() {
    for (bool holds : S().reasons) {
        if (holds) {
            return true;
        }
    }
    return false;
}

bool AppPause::IsPausedFor(Reason reason) {
    return S().reasons[static_cast<size_t>(reason)];
}

void AppPause::Set(Reason reason, bool holds) {
    // Losing focus and then being minimised raises true once; regaining focus while still
    // minimised raises nothing, and the restore raises false.
    const bool before = IsPaused();
    S().reasons[static_cast<size_t>(reason)] = holds;
    const bool after = IsPaused();
    if (before != after) {
        S().changed.Raise(after);
    }
}

void AppPause::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_APP_DIDENTERBACKGROUND) {
        Set(Reason::Background, true);
        // App events are matched before the window check below, which would otherwise drop them.
        return;
    }
    if (event.type == SDL_APP_DIDENTERFOREGROUND) {
        Set(Reason::Background, false);
        return;
    }
    if (event.type != SDL_WINDOWEVENT) {
        return;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Set(Reason::FocusLost, true);
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Set(Reason::FocusLost, false);
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            Set(Reason::Minimised, true);
            return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            Set(Reason::Minimised, false);
            return;
        default:
            return;
    }
}

Event<bool>& AppPause::OnChanged() {
    return S().changed;
}

void AppPause::Reset() {
    // The flags are cleared directly, not through Set, so subscribers are dropped without hearing
    // of a resume.
    S().reasons.fill(false);
    S().changed.Clear();
}

}  // namespace platform
