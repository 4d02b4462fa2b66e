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
    if (!state_->running && state_->handle) {
        state_->handle.destroy();
        state_->handle = {};
        state_->done = true;
    }
}

void WaitForSeconds::await_suspend(Sequence::Handle waiting) const {
    const float until = Time::GetTime() + seconds;
    waiting.promise().resumeWhen = [until] { return Time::GetTime() >= until; };
}

void NextFrame::await_suspend(Sequence::Handle waiting) const {
    const int frame = Time::FrameCount();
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
    states_.push_back(state);
    Step(*state);
    return SequenceHandle(state);
}

void SequenceRunner::ResumeReady() {
    // Sequences started during this pass already ran their first step; they wait for the next.
    const size_t count = states_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<SequenceState> state = states_[i];
        if (state->done) {
            continue;
        }
        if (state->cancelled || (state->owner && !state->owner->alive)) {
            Finish(*state);
            continue;
        }
        const auto& resumeWhen = state->handle.promise().resumeWhen;
        if (!resumeWhen || resumeWhen()) {
            Step(*state);
        }
    }
    std::erase_if(states_, [](const auto& s) { return s->done; });
}

void SequenceRunner::StopOwnedBy(const Liveness* owner) {
    for (auto& state : states_) {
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
    for (const auto& state : states_) {
        n += state->done ? 0 : 1;
    }
    return n;
}

}  // namespace platform
