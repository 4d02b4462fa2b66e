#pragma once
// Passes another source's input on to Input unchanged and writes each frame's sample, with the
// frame's real time, to a recording.
#include <memory>

#include "platform/input/InputRecording.h"
#include "platform/input/InputSource.h"

namespace platform {

class RecordingInputSource final : public InputSource {
  public:
    // `inner` may be null: a run that nobody steers records empty frames.
    RecordingInputSource(std::shared_ptr<InputSource> inner,
                         std::shared_ptr<InputRecordingWriter> writer);

    void Sample(RawInputState& state) override;
    void ApplyCursor(CursorLockMode mode, bool visible) override;

  private:
    std::shared_ptr<InputSource> inner_;
    std::shared_ptr<InputRecordingWriter> writer_;
};

// Gives Input the frames of a recording one poll at a time. The run that plays it runs each
// frame with NextDelta, the time the frame had when it was recorded.
class ReplayInputSource final : public InputSource {
  public:
    explicit ReplayInputSource(std::vector<RecordedFrame> frames);

    void Sample(RawInputState& state) override;

    bool HasNextFrame() const { return next_ < frames_.size(); }
    float NextDelta() const { return HasNextFrame() ? frames_[next_].unscaledDelta : 0.0f; }
    size_t FramesPlayed() const { return next_; }
    size_t FrameCount() const { return frames_.size(); }

  private:
    std::vector<RecordedFrame> frames_;
    size_t next_ = 0;
};

}  // namespace platform
