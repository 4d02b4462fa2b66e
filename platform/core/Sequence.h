/*
 * Turns a coroutine into an object that can be held, resumed and destroyed from outside. A
 * Sequence owns the suspended frame until Release passes it on, and a SequenceState then carries
 * it for the runner and the handles. The awaiters share one pattern: await_ready tells whether the
 * wait can be skipped, otherwise await_suspend stores a test in the promise's resumeWhen and
 * control returns to whoever resumed the coroutine.
 */
#pragma once
// Time-spread routines as C++20 coroutines. A function returning Sequence may co_await
// WaitForSeconds (scaled game time), NextFrame, WaitUntil(condition) or the handle of another
// running sequence. A component starts it with StartSequence; the scene resumes it after the
// frame's Update.
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include "platform/core/Coroutine.h"

#include "platform/core/Object.h"

namespace platform {

class Sequence {
  public:
    struct promise_type {
        // Empty means ready: the runner resumes the sequence at its next check.
        std::function<bool()> resumeWhen;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // The body starts at the runner's first step and not at the call, so a Sequence dropped
        // before that runs none of it.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Suspending at the end keeps the frame alive, so done() and error can still be read; the
        // frame must then be destroyed explicitly.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle handle) : handle_(handle) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        // Without this test a self-move would destroy the frame it is meant to keep.
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    // The caller takes over destroying the frame; this object's destructor then finds nothing to
    // do.
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// Shared between the runner and the handles given out.
struct SequenceState {
    Sequence::Handle handle;
    // Null for a sequence that is not tied to an owner's life.
    std::shared_ptr<Liveness> owner;
    bool done = false;
    // True only while Step is inside resume, when the frame must not be destroyed.
    bool running = false;
    bool cancelled = false;
};

class SequenceHandle {
  public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::shared_ptr<SequenceState> state) : state_(std::move(state)) {}

    // Absent, finished and stopped sequences all count as done.
    bool IsDone() const { return !state_ || state_->done; }
    void Stop();

    bool await_ready() const noexcept { return IsDone(); }
    void await_suspend(Sequence::Handle waiting) const {
        // The test holds the shared state itself, so it works even after the awaited handle object
        // is gone.
        auto state = state_;
        waiting.promise().resumeWhen = [state] { return !state || state->done; };
    }
    void await_resume() const noexcept {}

  private:
    std::shared_ptr<SequenceState> state_;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return seconds <= 0.0f; }
    void await_suspend(Sequence::Handle waiting) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle waiting) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    // A condition that already holds lets the coroutine go straight on, without waiting for a
    // frame.
    bool await_ready() const { return condition(); }
    void await_suspend(Sequence::Handle waiting) const { waiting.promise().resumeWhen = condition; }
    void await_resume() const noexcept {}
};

// Runs the sequences of one scene in the order they were started.
class SequenceRunner {
  public:
    SequenceRunner() = default;
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    SequenceHandle Start(Sequence sequence, std::shared_ptr<Liveness> owner);
    void ResumeReady();
    void StopOwnedBy(const Liveness* owner);
    void StopAll();
    size_t RunningCount() const;

  private:
    static void Step(SequenceState& state);
    static void Finish(SequenceState& state);
    std::vector<std::shared_ptr<SequenceState>> states_;
};

}  // namespace platform
