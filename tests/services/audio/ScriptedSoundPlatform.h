/*
 * Stands in for the sound platform with plain recorded state that a test can read and step.
 * AddClip and AddOtherAsset fill the table that LoadClip copies from, and AddSource hands out
 * sources that log what is played and each gain set. Nothing moves by itself: Advance steps the
 * clock and the sources, and FinishLoads completes waiting loads when `finishLoadsAtOnce` is off.
 * Fill the table before a path is requested, since a load settles at that moment whether it found
 * anything.
 */
#pragma once
// A sound platform on a clock the test steps: sources play their clip's length at their pitch
// and stop at its end unless they loop, loads finish when the test says (or at once), and every
// gain written is kept.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/audio/SoundPlatform.h"

namespace soundtest {

struct ScriptedSource final : Plovex::SoundSource {
    // Not owned. It usually points into a ScriptedLoad, which the platform's `loads` list keeps
    // alive.
    const Plovex::SoundAsset* clip = nullptr;
    bool playing = false;
    bool paused = false;
    bool loop = false;
    float pitch = 1.0f;
    float gain = 1.0f;
    float time = 0.0f;
    int plays = 0;
    // Filled by SetGain alone, so the starting gain of 1.0 is not in the list.
    std::vector<float> gains;
    // The clip of every play, in order.
    std::vector<const Plovex::SoundAsset*> played;

    void SetClip(const Plovex::SoundAsset* asset) override { clip = asset; }
    // Leaves `time` alone, so playing after Pause goes on from where it stopped, while playing
    // after Stop begins at 0. A play without a clip is counted too and puts a null in `played`.
    void Play() override {
        playing = true;
        paused = false;
        ++plays;
        played.push_back(clip);
    }
    void Stop() override {
        playing = false;
        paused = false;
        time = 0.0f;
    }
    void Pause() override {
        playing = false;
        paused = true;
    }
    void SetLoop(bool value) override { loop = value; }
    bool Loop() const override { return loop; }
    void SetPitch(float value) override { pitch = value; }
    float Pitch() const override { return pitch; }
    void SetGain(float value) override {
        gain = value;
        gains.push_back(value);
    }
    float Gain() const override { return gain; }
    bool IsPlaying() const override { return playing; }
    float Time() const override { return time; }
    void SetTime(float seconds) override { time = seconds; }

    void Advance(float dt) {
        if (!playing || clip == nullptr) {
            return;
        }
        // Pitch scales the speed: 0.5 s at pitch 2 moves the clip on by 1 s.
        time += dt * pitch;
        if (time >= clip->length) {
            // Without the length test, a looping clip of length 0 would keep the loop below
            // running forever; such a clip simply stops instead.
            if (loop && clip->length > 0.0f) {
                while (time >= clip->length) {
                    // Subtracts whole lengths and keeps the remainder: a time of 2.5 in a 1 s clip
                    // becomes 0.5, so a large step does not lose its place in the loop.
                    time -= clip->length;
                }
            } else {
                playing = false;
                time = 0.0f;
            }
        }
    }
};

struct ScriptedLoad final : Plovex::SoundClipLoad {
    std::string path;
    bool done = false;
    bool found = true;
    Plovex::SoundAsset asset;
    int unloads = 0;
    bool Done() const override { return done; }
    // Null both while the load is pending and when the path was not found; Done() tells the two
    // apart.
    const Plovex::SoundAsset* Asset() const override { return done && found ? &asset : nullptr; }
    // Only counts the calls. The asset stays in place, so a test can see a missing or doubled
    // unload, and PathOf still works afterwards.
    void Unload() override { ++unloads; }
};

class ScriptedSoundPlatform final : public Plovex::SoundPlatform {
  public:
    // Clips the asset folder holds, by path, with their length; other paths find nothing.
    void AddClip(const std::string& path, float length) {
        Plovex::SoundAsset asset;
        asset.length = length;
        asset.typeName = "AudioClip";
        clips[path] = asset;
    }
    void AddOtherAsset(const std::string& path, const std::string& typeName) {
        Plovex::SoundAsset asset;
        // Loading such a path succeeds and returns an asset; only this flag and the type name tell
        // the caller that it is not a clip.
        asset.isAudioClip = false;
        asset.typeName = typeName;
        clips[path] = asset;
    }

    std::unique_ptr<Plovex::SoundSource> AddSource(platform::GameObject&) override {
        auto source = std::make_unique<ScriptedSource>();
        // The caller owns the source and the platform keeps a bare pointer, so the source must
        // still exist whenever Advance is called.
        sources.push_back(source.get());
        return source;
    }
    std::shared_ptr<Plovex::SoundClipLoad> LoadClip(const std::string& path) override {
        // Every call makes a new load with its own copy of the asset, even for a path asked for
        // before, so repeated requests show up in both `requested` and `loads`.
        auto load = std::make_shared<ScriptedLoad>();
        load->path = path;
        requested.push_back(path);
        if (auto it = clips.find(path); it != clips.end()) {
            load->asset = it->second;
        } else {
            load->found = false;
        }
        // The switch is read once per load. Turning it on later does not complete loads that are
        // already waiting; those need FinishLoads.
        load->done = finishLoadsAtOnce;
        loads.push_back(load);
        return load;
    }
    double Now() const override { return now; }

    // The path a loaded asset came from, or "".
    std::string PathOf(const Plovex::SoundAsset* asset) const {
        for (const auto& load : loads) {
            // Compares addresses, not contents, which works because each load holds its own copy.
            // A null pointer matches none of them and gives the empty result.
            if (&load->asset == asset) {
                return load->path;
            }
        }
        return "";
    }
    void FinishLoads() {
        for (auto& load : loads) {
            load->done = true;
        }
    }
    // The wall clock and every source move on.
    void Advance(float dt) {
        now += dt;
        for (ScriptedSource* source : sources) {
            source->Advance(dt);
        }
    }

    std::map<std::string, Plovex::SoundAsset> clips;
    std::vector<ScriptedSource*> sources;
    // Shared ownership keeps each asset alive after the caller drops its load, so pointers noted
    // in `played` can still be looked up.
    std::vector<std::shared_ptr<ScriptedLoad>> loads;
    std::vector<std::string> requested;
    bool finishLoadsAtOnce = true;
    double now = 1000.0;
};

}  // namespace soundtest
