/*
 * Fixes a clip's shape when it is made and gives each clip its own id.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <utility>

namespace platform {
namespace {
// Atomic because clips are made on the decoding worker as well as on the main thread.
std::atomic<std::uint64_t> nextClipId{1};
}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency,
                     std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      channels_(channels < 1 ? 1 : channels),
      frequency_(frequency < 1 ? 1 : frequency),
      frames_(static_cast<int>(samples.size() / static_cast<size_t>(channels_))),
      samples_(std::move(samples)),
      id_(nextClipId.fetch_add(1)) {
    // 7 stereo samples make 3 frames and are cut to 6. frames_ is declared before samples_, so the
    // size was read before the move.
    samples_.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_));
}

float AudioClip::Length() const {
    return static_cast<float>(static_cast<double>(frames_) / frequency_);
}

}  // namespace platform
