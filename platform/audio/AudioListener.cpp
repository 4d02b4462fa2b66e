/*
 * Holds the global volume, the pause and the count of enabled listeners in one static state; the
 * setters and Reset then push volume and pause to the live audio systems.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

struct ListenerState {
    float volume = 1.0f;
    bool paused = false;
    int enabled = 0;
};

ListenerState& State() {
    static ListenerState state;
    return state;
}

}  // namespace

float AudioListener::Volume() {
    return State().volume;
}

void AudioListener::SetVolume(float volume) {
    // clamp would let NaN through, so a value that is not finite becomes silence.
    State().volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    AudioSystem::ApplyListener();
}

bool AudioListener::Pause() {
    return State().paused;
}

void AudioListener::SetPause(bool paused) {
    State().paused = paused;
    AudioSystem::ApplyListener();
}

void AudioListener::Reset() {
    State() = ListenerState{};
    AudioSystem::ApplyListener();
}

void AudioListener::OnEnable() {
    // Only the step from one to two warns; a third listener adds no line.
    if (++State().enabled == 2) {
        Log::Warning("[AudioListener] {0}: there is more than one audio listener in the scene",
                     Name());
    }
}

void AudioListener::OnDisable() {
    --State().enabled;
}

}  // namespace platform
