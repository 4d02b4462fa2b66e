/*
 * Feeds hand-made SDL events to AppPause and checks after each one whether the app counts as
 * paused. The steps form one story, since the reasons for a pause live in process-wide state and
 * each event builds on those before it. A listener records the changes, so repeated news of the
 * same state would show up.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/app/AppPause.h"

using platform::AppPause;

namespace {

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event AppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

}  // namespace

TEST(AppPauseTest, PausesWhileAnyReasonHoldsAndTellsEachChangeOnce) {
    std::vector<bool> heard;
    AppPause::OnChanged().Add([&heard](bool paused) { heard.push_back(paused); });
    struct Step {
        SDL_Event event;
        bool paused;
    };
    const std::vector<Step> steps = {
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), true},
        {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), true},
        // Focus back, still minimised: still paused.
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), true},
        {WindowEvent(SDL_WINDOWEVENT_RESTORED), false},
        {WindowEvent(SDL_WINDOWEVENT_MOVED), false},
        {AppEvent(SDL_APP_DIDENTERBACKGROUND), true},
        {AppEvent(SDL_APP_DIDENTERFOREGROUND), false},
        {WindowEvent(SDL_WINDOWEVENT_HIDDEN), true},
        {WindowEvent(SDL_WINDOWEVENT_SHOWN), false},
        {AppEvent(SDL_KEYDOWN), false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        AppPause::HandleEvent(steps[i].event);
        EXPECT_EQ(AppPause::IsPaused(), steps[i].paused) << "step " << i;
    }
    // Ten events but six changes: minimising while already unfocused adds a reason without a new
    // call, and so does regaining focus while still minimised.
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_FALSE(AppPause::IsPausedFor(AppPause::Reason::FocusLost));
}
