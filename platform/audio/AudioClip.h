#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Decoded sound: 16-bit samples, interleaved when there are two channels. A clip is shared by
// every source that plays it and lives while anything holds it; the audio backend keeps its own
// copy on the device for as long as the clip lives.
class AudioClip {
  public:
    // `samples` holds channels x frames values; a partial last frame is dropped.
    AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The asset path it was loaded from, or the name it was made with.
    const std::string& Name() const { return name_; }
    // Seconds of sound at its own frequency.
    float Length() const;
    // Sample frames: one value per channel each.
    int Samples() const { return frames_; }
    int Channels() const { return channels_; }
    // Sample frames per second.
    int Frequency() const { return frequency_; }
    std::span<const std::int16_t> Data() const { return samples_; }
    // Never repeats within a process, unlike the clip's address.
    std::uint64_t Id() const { return id_; }

  private:
    std::string name_;
    int channels_;
    int frequency_;
    int frames_;
    std::vector<std::int16_t> samples_;
    std::uint64_t id_;
};

}  // namespace platform
