/*
 * Loads clips by name, shares them between channels and drops them when the cache is too full. The
 * map owns the clips, while the list holds the same clips in order of request, newest first; both
 * must change together, and each clip keeps its own list position for that. A clip is loading
 * until its update finds either an asset or an error, and it is only unloaded by the cache's
 * clean-up once it has left that state and no channel holds it.
 */
#include <algorithm>

#include "platform/core/Log.h"
#include "services/audio/SoundManager.h"

namespace Plovex {

SoundManager::Clip::Clip(std::shared_ptr<SoundClipLoad> loadRequest, std::string name,
                         bool useNativeAudio)
    : loadRequest_(std::move(loadRequest)),
      useNativeAudio_(useNativeAudio),
      name_(std::move(name)) {}

void SoundManager::Clip::ManualUpdate(float /*deltaTime*/) {
    if (!Loading() || !loadRequest_ || !loadRequest_->Done()) {
        return;
    }
    const SoundAsset* asset = loadRequest_->Asset();
    if (asset == nullptr) {
        exception_ = "can't load asset name=" + name_;
    } else if (asset->isAudioClip) {
        // This points into storage owned by the load, so loadRequest_ has to stay with the clip.
        audioAsset_ = asset;
        return;
    } else {
        exception_ = "the asset is not AudioClip type=" + asset->typeName;
    }
    // Logged once, since a set exception_ ends Loading() and later updates return early. The
    // failed clip stays cached, so asking for the name again gives the same failure until it is
    // unloaded.
    platform::Log::Error(*exception_);
}

void SoundManager::Clip::Dispose() {
    if (loadRequest_ && loadRequest_->Done() && loadRequest_->Asset() != nullptr) {
        loadRequest_->Unload();
    }
    loadRequest_.reset();
    audioAsset_ = nullptr;
}

// The slash is added only to a non-empty root: "Sounds" and "tap" load "Sounds/tap", while the map
// key stays "tap".
SoundManager::ClipManager::ClipManager(const std::string& rootPath, std::int32_t cacheSize)
    : cacheSize_(cacheSize), rootPath_(rootPath.empty() ? rootPath : rootPath + "/") {}

SoundManager::Clip* SoundManager::ClipManager::Load(const std::string& name, bool useNativeAudio) {
    if (auto it = clips_.find(name); it != clips_.end()) {
        Clip* clip = it->second.get();
        // Splicing moves the node without invalidating listNode_. A cached clip keeps the
        // useNativeAudio of its first request.
        rankedClips_.splice(rankedClips_.begin(), rankedClips_, clip->listNode_);
        return clip;
    }
    auto clip = std::make_unique<Clip>(SoundPlatform::Current().LoadClip(rootPath_ + name), name,
                                       useNativeAudio);
    Clip* raw = clip.get();
    rankedClips_.push_front(raw);
    raw->listNode_ = rankedClips_.begin();
    clips_.emplace(name, std::move(clip));
    return raw;
}

const SoundManager::Clip* SoundManager::ClipManager::Find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

bool SoundManager::ClipManager::IsLoading(const std::string& name) const {
    const Clip* clip = Find(name);
    return clip != nullptr && clip->Loading();
}

void SoundManager::ClipManager::ManualUpdate(float deltaTime) {
    for (Clip* clip : rankedClips_) {
        clip->ManualUpdate(deltaTime);
    }
    // From the least recently requested while over capacity; held or loading clips stay, so the
    // cache may stay above it.
    for (auto it = rankedClips_.end();
         it != rankedClips_.begin() &&
         static_cast<std::int32_t>(rankedClips_.size()) > cacheSize_;) {
        --it;
        Clip* clip = *it;
        if (clip->ReferenceCount() < 1 && !clip->Loading()) {
            // Steps off the node before Unload erases it. With capacity 2 and A, B, C, D from
            // newest to oldest, D held, the walk passes D, drops C and B, and stops with A and D.
            it = std::next(it);
            Unload(clip);
        }
    }
}

void SoundManager::ClipManager::UnloadUnused() {
    for (auto it = rankedClips_.begin(); it != rankedClips_.end();) {
        // The iterator moves on first, because Unload erases the node it was on.
        Clip* clip = *it++;
        if (clip->ReferenceCount() <= 0 && !clip->Loading()) {
            Unload(clip);
        }
    }
}

void SoundManager::ClipManager::Unload(Clip* clip) {
    auto it = clips_.find(clip->Name());
    if (it == clips_.end() || it->second.get() != clip) {
        return;
    }
    rankedClips_.erase(clip->listNode_);
    // Ownership is taken out of the map first, so the clip is still alive for Dispose() after both
    // entries are gone.
    std::unique_ptr<Clip> owned = std::move(it->second);
    clips_.erase(it);
    owned->Dispose();
}

void SoundManager::ClipManager::TryUnload(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        return;
    }
    Clip* clip = it->second.get();
    // Gives back one hold: a clip held twice goes from 2 to 1 and stays cached.
    clip->Release();
    if (clip->ReferenceCount() <= 0 && !clip->Loading()) {
        Unload(clip);
    }
}

float SoundManager::ClipManager::GetClipLength(const std::string& name) const {
    const Clip* clip = Find(name);
    return clip != nullptr ? clip->Length() : 0.0f;
}

void SoundManager::ClipManager::Dispose() {
    for (Clip* clip : rankedClips_) {
        clip->Dispose();
    }
    rankedClips_.clear();
    clips_.clear();
}

std::vector<std::string> SoundManager::ClipManager::RankedNames() const {
    std::vector<std::string> names;
    for (const Clip* clip : rankedClips_) {
        names.push_back(clip->Name());
    }
    return names;
}

}  // namespace Plovex
