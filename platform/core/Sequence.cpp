/*
 * Drives coroutines by polling: a suspended sequence leaves a condition in its promise, and
 * ResumeReady tests it and has Step run the coroutine to its next suspension. The runner and the
 * handles share one state object, so a stop from either side shows in both. A frame is destroyed
 * only while suspended; a stop that arrives during a step just sets a flag, which Step acts on
 * afterwards. Finished entries stay listed until the sweep that ends ResumeReady.
 */
#include "platform/core/Sequence.h"

#include <exception>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

namespace platform {

void SequenceHandle::Stop() {
    if (!state_ || state_->done) {
        return;
    }
    state_->cancelled = true;
    // Destroying a coroutine that is executing is undefined, so one that stops itself is only
    // flagged here and finished by Step once it suspends.
    if (!state_->running && state_->handle) {
        state_->handle.destroy();
        state_->handle = {};
        state_->done = true;
    }
}

void WaitForSeconds::await_suspend(Sequence::Handle waiting) const {
    // A little slack so that 100 frames of 0.02 s count as the 2 s they were meant to be.
    const float until = Time::GetTime() + seconds - 1e-5f;
    waiting.promise().resumeWhen = [until] { return Time::GetTime() >= until; };
}

void NextFrame::await_suspend(Sequence::Handle waiting) const {
    const int frame = Time::FrameCount();
    // Asked for in frame 7, this holds until the count reads 8, so a check later in frame 7 does
    // not resume the sequence.
    waiting.promise().resumeWhen = [frame] { return Time::FrameCount() > frame; };
}

SequenceRunner::~SequenceRunner() {
    StopAll();
}

void SequenceRunner::Finish(SequenceState& state) {
    if (state.handle) {
        state.handle.destroy();
        state.handle = {};
    }
    state.done = true;
}

void SequenceRunner::Step(SequenceState& state) {
    state.running = true;
    // Cleared before resuming, because the coroutine sets its next condition while it runs; a
    // leftover one would outlive its wait.
    state.handle.promise().resumeWhen = nullptr;
    state.handle.resume();
    state.running = false;
    if (std::exception_ptr error = state.handle.promise().error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error(e.what());
        } catch (...) {
            Log::Error("[Sequence] stopped by an unknown error");
        }
        Finish(state);
        return;
    }
    if (state.cancelled || state.handle.done()) {
        Finish(state);
    }
}

SequenceHandle SequenceRunner::Start(Sequence sequence, std::shared_ptr<Liveness> owner) {
    auto state = std::make_shared<SequenceState>();
    state->handle = sequence.Release();
    state->owner = std::move(owner);
    if (!state->handle) {
        state->done = true;
        return SequenceHandle(state);
    }
    // Listed before the first step, so a StopAll or StopOwnedBy made inside that step finds it.
    states_.push_back(state);
    Step(*state);
    return SequenceHandle(state);
}

void SequenceRunner::ResumeReady() {
    // Each sequence resumes at most once a frame. Passes repeat while some sequence resumed,
    // so one that waits on another goes on in the frame the other finishes. Sequences started
    // during the frame already ran their first step; they wait for the next frame.
    const size_t count = states_.size();
    std::vector<bool> resumed(count, false);
    bool progressed = true;
    while (progressed) {
        progressed = false;
        for (size_t i = 0; i < count; ++i) {
            // Copied, since a step may start another sequence and make states_ reallocate.
            std::shared_ptr<SequenceState> state = states_[i];
            if (state->done || resumed[i]) {
                continue;
            }
            if (state->cancelled || (state->owner && !state->owner->alive)) {
                Finish(*state);
                continue;
            }
            const auto& resumeWhen = state->handle.promise().resumeWhen;
            // If entry 0 waits on entry 1, the first pass can finish 1, the second resumes 0 and
            // the third finds nothing to do.
            if (!resumeWhen || resumeWhen()) {
                resumed[i] = true;
                progressed = true;
                Step(*state);
            }
        }
    }
    std::erase_if(states_, [](const auto& s) { return s->done; });
}

void SequenceRunner::StopOwnedBy(const Liveness* owner) {
    for (auto& state : states_) {
        // Owners are compared by address; null matches the sequences started without one.
        if (state->owner.get() == owner && !state->done) {
            state->cancelled = true;
            if (!state->running) {
                Finish(*state);
            }
        }
    }
}

void SequenceRunner::StopAll() {
    for (auto& state : states_) {
        if (!state->done && !state->running) {
            Finish(*state);
        } else {
            state->cancelled = true;
        }
    }
}

size_t SequenceRunner::RunningCount() const {
    size_t n = 0;
    // Done entries may still await the sweep, so the size of the list could be too high.
    for (const auto& state : states_) {
        n += state->done ? 0 : 1;
    }
    return n;
}

}  // namespace platform
