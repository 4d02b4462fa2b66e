/*
 * Picks an output backend for a scene and drives it once per frame. BeginFrame advances the
 * backend, polls the clip loader and then hands finished loads to the sources in waiting_. Live
 * systems are also kept in a process-wide list, through which ApplyListener reaches them.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

AudioSystemOptions& Defaults() {
    static AudioSystemOptions options;
    return options;
}

// Plain pointers that own nothing: the constructor adds a system and the destructor removes it.
std::vector<AudioSystem*>& LiveSystems() {
    static std::vector<AudioSystem*> systems;
    return systems;
}

}  // namespace

AudioSystem::AudioSystem(Scene& scene) : AudioSystem(scene, Defaults()) {}

AudioSystem::AudioSystem(Scene& /*scene*/, const AudioSystemOptions& options) {
    if (options.output == AudioOutput::Device) {
        std::string error;
        backend_ = MakeOpenAlAudioBackend(options.deviceName, &error);
        if (backend_) {
            hasDevice_ = true;
        } else {
            Log::Warning("[AudioSystem] {0}; the game plays silent", error);
        }
    }
    // Reached for a silent output and for a failed device alike; the other methods use backend_
    // without a null check.
    if (!backend_) {
        backend_ = MakeSilentAudioBackend();
    }
    LiveSystems().push_back(this);
    // ApplyListener reaches only systems already listed, so a new one fetches the current volume
    // and pause itself.
    backend_->SetMasterGain(AudioListener::Volume());
    backend_->SetPaused(AudioListener::Pause());
}

AudioSystem::~AudioSystem() {
    std::erase(LiveSystems(), this);
}

void AudioSystem::SetDefaultOptions(const AudioSystemOptions& options) {
    Defaults() = options;
}

const AudioSystemOptions& AudioSystem::DefaultOptions() {
    return Defaults();
}

void AudioSystem::BeginFrame() {
    // The frame's delta is time that has passed: it moves what played before this frame, not
    // what an arriving clip starts now.
    backend_->Update(Time::UnscaledDeltaTime());
    AudioClips::Poll();
    if (!waiting_.empty()) {
        // A source may stop waiting, or start waiting again, from inside ClipArrived.
        const std::vector<AudioSource*> waiting = waiting_;
        for (AudioSource* source : waiting) {
            // The lookup compares pointers before source is dereferenced, because an earlier
            // ClipArrived may have removed it from the list.
            if (std::find(waiting_.begin(), waiting_.end(), source) != waiting_.end() &&
                source->loading_ && source->loading_->done) {
                // Removed before the call; afterwards it would erase a wait begun inside
                // ClipArrived.
                StopWaiting(*source);
                source->ClipArrived();
            }
        }
    }
}

void AudioSystem::ApplyListener() {
    for (AudioSystem* system : LiveSystems()) {
        system->backend_->SetMasterGain(AudioListener::Volume());
        system->backend_->SetPaused(AudioListener::Pause());
    }
}

void AudioSystem::WaitForClip(AudioSource& source) {
    // A source is listed at most once, however often it asks.
    if (std::find(waiting_.begin(), waiting_.end(), &source) == waiting_.end()) {
        waiting_.push_back(&source);
    }
}

void AudioSystem::StopWaiting(AudioSource& source) {
    std::erase(waiting_, &source);
}

}  // namespace platform
