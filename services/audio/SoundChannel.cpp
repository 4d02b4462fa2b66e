/*
 * Runs one sound from request to end on a single audio source. RequestPlay takes hold of a clip
 * and notes level, delay and fade; ManualUpdate then starts the source once the delay is over and
 * the clip has loaded, moves the fade and notices the end. Levels stay in decibels until
 * FromDecibel makes a gain of them. A hold taken with Refer is given back in StopImmediately or
 * Dispose, and the cache relies on that count to keep clips in use.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Scene.h"
#include "services/audio/SoundManager.h"

namespace Plovex {

SoundManager::Channel::Channel(platform::GameObject* object, std::unique_ptr<SoundSource> source)
    : source_(std::move(source)), object_(object) {}

std::optional<std::string> SoundManager::Channel::ClipName() const {
    if (clip_ == nullptr) {
        return std::nullopt;
    }
    return clip_->Name();
}

void SoundManager::Channel::RequestPlay(Clip* clip, float baseVolume, float volumeModifier,
                                        bool loop, float pitch, float delay, float fadeDuration,
                                        bool startWithPaused, float floorDb,
                                        bool /*useNativeAudio*/) {
    // Tested before anything is stopped, so a failed clip leaves the channel's present sound
    // running.
    if (clip == nullptr || clip->Exception()) {
        return;
    }
    StopImmediately();
    baseVolume_ = baseVolume;
    volume_ = baseVolume;
    source_->SetLoop(loop);
    source_->SetPitch(pitch);
    clip_ = clip;
    clip_->Refer();
    playRequested_ = true;
    if (fadeDuration == 0.0f) {
        fadeSpeed_ = 0.0f;
        fadedVolume_ = baseVolume;
    } else {
        // With a base of 0, a floor of -80 and 2 s this is 40 dB per second, starting from -80.
        fadeSpeed_ = (baseVolume - floorDb) / fadeDuration;
        fadedVolume_ = floorDb;
    }
    source_->SetGain(FromDecibel(fadedVolume_ + volumeModifier));
    delay_ = delay;
    paused_ = startWithPaused;
    // A loaded clip without delay starts within the request.
    ManualUpdate(0.0f, volumeModifier, floorDb);
    // An endless end time keeps PlaySe from ever picking a looping channel as the oldest one.
    estimatedEndTime_ = loop ? std::numeric_limits<double>::infinity()
                             : SoundPlatform::Current().Now() + clip->Length();
}

void SoundManager::Channel::ManualUpdate(float deltaTime, float volumeModifier, float floorDb) {
    if (paused_) {
        return;
    }
    if (playRequested_) {
        // The old value is tested, so the start comes one update after the delay runs out: 0.5 s
        // in steps of 0.25 goes 0.5, 0.25, 0 and starts on the third. The delay also runs down
        // while the clip is loading.
        const float d = delay_;
        delay_ = d - deltaTime;
        if (!(d > 0.0f || clip_->Loading())) {
            playRequested_ = false;
            // A failed clip leaves the channel idle, still holding it.
            if (clip_->AudioAsset() != nullptr) {
                source_->SetClip(clip_->AudioAsset());
                source_->Play();
                playing_ = true;
            }
        }
    }
    if (!playing_) {
        return;
    }
    // No time passing moves no fade; a zero-length fade-out's infinite speed times a zero delta
    // would otherwise make the level NaN.
    if (fadeSpeed_ != 0.0f && deltaTime != 0.0f) {
        fadedVolume_ = std::clamp(fadedVolume_ + fadeSpeed_ * deltaTime, floorDb, 0.0f);
        if (fadeSpeed_ < 0.0f && fadedVolume_ <= floorDb) {
            StopImmediately();
            return;
        }
        // A fade-in ends at the level asked for, not at 0 dB.
        if (fadeSpeed_ > 0.0f && fadedVolume_ >= baseVolume_) {
            fadedVolume_ = std::min(baseVolume_, 0.0f);
            fadeSpeed_ = 0.0f;
        }
    }
    if (source_->IsPlaying()) {
        const float level = fadedVolume_ + volumeModifier;
        if (level != volume_) {
            volume_ = level;
            source_->SetGain(FromDecibel(level));
        }
        // A source may not report playing right after Play(). Only one whose time has moved counts
        // as started, so a silent first update isn't mistaken for the end.
        if (!actuallyStarted_ && source_->Time() != 0.0f) {
            actuallyStarted_ = true;
        }
    } else if (actuallyStarted_) {
        // The clip has ended by itself.
        StopImmediately();
    }
}

void SoundManager::Channel::Stop(float fadeDuration, float floorDb) {
    // Only the speed is set; later updates do the fading and stopping. From 0 to -80 over 0.5 s it
    // is -160 dB per second. Without a duration it is minus infinity, so the first update with
    // time passing lands on the floor.
    fadeSpeed_ = fadeDuration > 0.0f ? (floorDb - baseVolume_) / fadeDuration
                                     : -std::numeric_limits<float>::infinity();
}

void SoundManager::Channel::StopImmediately() {
    source_->Stop();
    if (clip_ != nullptr) {
        clip_->Release();
        clip_ = nullptr;
    }
    playRequested_ = false;
    actuallyStarted_ = false;
    playing_ = false;
}

void SoundManager::Channel::Dispose() {
    if (clip_ != nullptr) {
        clip_->Release();
        clip_ = nullptr;
    }
    // The object may already be gone, for instance when the scene destroyed it first.
    if (platform::GameObject* object = object_.Get()) {
        object->GetScene().Destroy(object);
    }
    object_.Reset();
}

}  // namespace Plovex
