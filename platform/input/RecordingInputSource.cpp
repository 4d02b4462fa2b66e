#include "platform/input/RecordingInputSource.h"

#include <utility>

#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace platform {

RecordingInputSource::RecordingInputSource(std::shared_ptr<InputSource> inner,
                                           std::shared_ptr<InputRecordingWriter> writer)
    : inner_(std::move(inner)), writer_(std::move(writer)) {}

void RecordingInputSource::Sample(RawInputState& state) {
    if (inner_) {
        inner_->Sample(state);
    }
    // A source that leaves the size alone keeps Input's; the recording says which that was, so
    // a replay does not depend on how the size was set.
    if (state.screenWidth <= 0 || state.screenHeight <= 0) {
        state.screenWidth = Input::ScreenWidth();
        state.screenHeight = Input::ScreenHeight();
    }
    writer_->Append(RecordedFrame{Time::UnscaledDeltaTime(), state});
}

void RecordingInputSource::ApplyCursor(CursorLockMode mode, bool visible) {
    if (inner_) {
        inner_->ApplyCursor(mode, visible);
    }
}

ReplayInputSource::ReplayInputSource(std::vector<RecordedFrame> frames)
    : frames_(std::move(frames)) {}

void ReplayInputSource::Sample(RawInputState& state) {
    if (next_ < frames_.size()) {
        state = frames_[next_++].input;
    }
}

}  // namespace platform
