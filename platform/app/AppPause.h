#pragma once
#include "platform/core/Event.h"

union SDL_Event;

namespace platform {

// Whether the player can see and reach the game. It pauses while the window has lost the
// keyboard focus, is minimised or hidden, or the system has sent the app to the background, and
// resumes when none of these holds any more. Subscribers hear every change once (the windowed
// runner stops game time, audio pauses its sources); headless runs never pause.
class AppPause {
  public:
    enum class Reason { FocusLost, Minimised, Background };

    static bool IsPaused();
    static bool IsPausedFor(Reason reason);
    // Raises OnChanged when this turns the pause on or off.
    static void Set(Reason reason, bool holds);
    // The window and app events that start or end a reason; others are ignored.
    static void HandleEvent(const SDL_Event& event);
    // Raised with true when the game pauses and false when it resumes.
    static Event<bool>& OnChanged();
    // Not paused, no subscribers.
    static void Reset();
};

}  // namespace platform
