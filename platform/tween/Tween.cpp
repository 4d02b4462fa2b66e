/*
 * Advances a scene's tweens once per frame and carries out calls made through their handles. The
 * runner and the handles share each TweenState, so a handle can still be asked about a tween the
 * runner has dropped. Advance takes each tween through Step, which waits out the delay, reads the
 * start value, writes the eased value and hands over to Complete at the end. Status never returns
 * to Active once it has left it, and handles, awaiting sequences and the runner's cleanup all rely
 * on that.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

using tween_detail::Status;
using tween_detail::TweenState;

// Frame deltas are floats: a sum of steps may fall a hair short of the duration, which must
// not cost an extra frame.
constexpr double kFinishSlack = 1e-5;

// Releases whatever the functions captured, which may include a handle to this same tween and so a
// reference cycle. Status and times stay for handles to read. It must not run while one of these
// functions is executing, since that would destroy the function under its own call.
void Forget(TweenState& s) {
    s.begin = nullptr;
    s.apply = nullptr;
    s.onComplete = nullptr;
    s.onUpdate = nullptr;
    s.curve = nullptr;
}

// A callback that throws stops its own tween; the frame and the other tweens go on.
template <class F>
void Guarded(TweenState& s, const char* operation, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("[") + operation + "] a tween callback failed: " + e.what());
        // This also replaces a Complete set just before: if OnComplete throws, IsComplete reads
        // false although the target was written.
        s.status = Status::Killed;
    } catch (...) {
        Log::Error(std::string("[") + operation + "] a tween callback failed");
        s.status = Status::Killed;
    }
}

// Writes the target and runs the completion callbacks; the status is set first so a callback
// that kills or awaits the tween sees it finished.
void Complete(TweenState& s, bool fromTime) {
    s.status = Status::Complete;
    if (s.apply) {
        s.apply(1.0f, true);
    }
    // The owner is checked again before each callback because the setter or the previous callback
    // may have destroyed it. Kill(true) passes fromTime as false and so skips OnUpdate.
    if (fromTime && s.onUpdate && !s.OwnerGone()) {
        s.onUpdate();
    }
    if (s.onComplete && !s.OwnerGone()) {
        s.onComplete();
    }
}

void Step(TweenState& s, float delta) {
    // Elapsed time includes the delay.
    s.elapsed += static_cast<double>(delta);
    if (s.elapsed + kFinishSlack < static_cast<double>(s.delay)) {
        return;
    }
    if (!s.begun) {
        // Set before the call so that the start value is read only once.
        s.begun = true;
        if (s.begin) {
            s.begin();
        }
        // The getter run by begin may itself have killed the tween or destroyed its owner.
        if (s.status != Status::Active || s.OwnerGone()) {
            return;
        }
    }
    // Time past the delay counts as movement: with a delay of 0.5, a frame that lands on 0.52 has
    // already moved for 0.02 seconds.
    const double moving = s.elapsed - static_cast<double>(s.delay);
    // With a duration of 0.3, 0.299995 seconds of movement is enough to finish. A zero duration
    // also ends here, before the division by it below.
    if (moving + kFinishSlack >= static_cast<double>(s.duration)) {
        Complete(s, true);
        return;
    }
    const float progress = static_cast<float>(moving / static_cast<double>(s.duration));
    if (s.apply) {
        s.apply(s.curve ? s.curve(progress) : EaseValue(s.ease, progress), false);
    }
    // The setter may have killed the tween, in which case OnUpdate stays silent.
    if (s.status == Status::Active && s.onUpdate && !s.OwnerGone()) {
        s.onUpdate();
    }
}

float ValidSeconds(float seconds, const char* operation, const char* what) {
    // A NaN would make the comparisons in Step false, and an infinite duration would never be
    // reached, so neither gets into a tween.
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Warning(std::string("[") + operation + "] " + what + " " + std::to_string(seconds) +
                     " is not a time; 0 is used");
        return 0.0f;
    }
    return seconds;
}

}  // namespace

bool TweenHandle::IsActive() const {
    // A destroyed owner makes the tween inactive at once, even before the runner has marked it
    // killed.
    return state_ && state_->status == Status::Active && !state_->OwnerGone();
}

bool TweenHandle::IsComplete() const {
    return state_ && state_->status == Status::Complete;
}

float TweenHandle::Progress() const {
    if (!state_) {
        return 0.0f;
    }
    // Tested first because Kill(true) can complete a tween whose elapsed time is well short of its
    // duration.
    if (state_->status == Status::Complete) {
        return 1.0f;
    }
    if (state_->duration <= 0.0f) {
        return 0.0f;
    }
    // With delay 1, duration 2 and elapsed 2 this gives 0.5. During the delay the difference is
    // negative and clamps to 0.
    const double moving = state_->elapsed - static_cast<double>(state_->delay);
    return static_cast<float>(std::clamp(moving / state_->duration, 0.0, 1.0));
}

void TweenHandle::Kill(bool complete) {
    // Makes a second Kill harmless, including one made from OnComplete, where the status is
    // already Complete.
    if (!state_ || state_->status != Status::Active) {
        return;
    }
    TweenState& s = *state_;
    if (!complete || s.OwnerGone()) {
        s.status = Status::Killed;
        return;
    }
    // Completion runs inside this call rather than on the next frame, and an exception from a
    // callback is logged instead of reaching the caller.
    Guarded(s, "TweenHandle.Kill", [&s] { Complete(s, false); });
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (state_) {
        if (EaseName(ease).empty()) {
            Log::Warning("[TweenHandle.SetEase] unknown ease " +
                         std::to_string(static_cast<int>(ease)) + "; Linear is used");
            ease = Ease::Linear;
        }
        state_->ease = ease;
    }
    return *this;
}

TweenHandle& TweenHandle::SetCurve(std::function<float(float)> curve) {
    // A finished tween takes no new function: it would never be called, yet its captures would
    // live as long as the handle.
    if (state_ && state_->status == Status::Active) {
        state_->curve = std::move(curve);
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (state_) {
        // Changing the delay of a running tween shifts its progress: at elapsed 0.4, going from no
        // delay to 0.3 cuts the time moved from 0.4 to 0.1.
        state_->delay = ValidSeconds(seconds, "TweenHandle.SetDelay", "delay");
    }
    return *this;
}

TweenHandle& TweenHandle::SetUnscaledTime(bool unscaled) {
    if (state_) {
        state_->unscaled = unscaled;
    }
    return *this;
}

TweenHandle& TweenHandle::SetOwner(const Object* owner) {
    return SetOwner(owner != nullptr && owner->IsAlive() ? owner->Life() : nullptr);
}

TweenHandle& TweenHandle::SetOwner(std::shared_ptr<Liveness> life) {
    if (!state_) {
        return *this;
    }
    if (!life || !life->alive) {
        Log::Warning("[TweenHandle.SetOwner] the owner is absent or destroyed; the tween stops");
        state_->owner.reset();
        // Owned with an empty owner is what OwnerGone reads as a lost owner; a tween that never
        // had one leaves this flag false.
        state_->owned = true;
        if (state_->status == Status::Active) {
            state_->status = Status::Killed;
        }
        return *this;
    }
    state_->owner = std::move(life);
    state_->owned = true;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (state_ && state_->status == Status::Active) {
        state_->onComplete = std::move(callback);
    }
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
    if (state_ && state_->status == Status::Active) {
        state_->onUpdate = std::move(callback);
    }
    return *this;
}

void TweenHandle::await_suspend(Sequence::Handle waiting) const {
    // The condition holds its own reference to the state, so it does not depend on this handle. A
    // kill or a destroyed owner ends the wait just as completion does.
    auto state = state_;
    waiting.promise().resumeWhen = [state] {
        return !state || state->status != Status::Active || state->OwnerGone();
    };
}

TweenRunner::~TweenRunner() {
    for (auto& state : tweens_) {
        // Handles can outlive the runner and would otherwise read as active with nothing left to
        // advance them.
        if (state->status == Status::Active) {
            state->status = Status::Killed;
        }
        Forget(*state);
    }
}

std::shared_ptr<TweenState> TweenRunner::NewState(float duration) {
    auto state = std::make_shared<TweenState>();
    state->duration = ValidSeconds(duration, "TweenRunner.Add", "duration");
    return state;
}

TweenHandle TweenRunner::Add(std::shared_ptr<TweenState> state) {
    tweens_.push_back(state);
    return TweenHandle(std::move(state));
}

void TweenRunner::Advance() {
    // A nested pass would step tweens twice in one frame and erase entries from the list the outer
    // loop is indexing.
    if (advancing_) {
        Log::Error("[TweenRunner.Advance] called from inside a tween callback; ignored");
        return;
    }
    advancing_ = true;
    const float scaled = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    // Tweens added by callbacks during this pass start on the next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // Copied, not referenced: a callback that adds a tween can reallocate the vector.
        std::shared_ptr<TweenState> state = tweens_[i];
        if (state->status != Status::Active) {
            continue;
        }
        if (state->OwnerGone()) {
            state->status = Status::Killed;
            continue;
        }
        TweenState& s = *state;
        // Guarded also keeps an exception from leaving this function with advancing_ still set,
        // which would block every later frame.
        Guarded(s, "TweenRunner.Advance",
                [&s, scaled, unscaled] { Step(s, s.unscaled ? unscaled : scaled); });
    }
    // Finished tweens let go of their callbacks here, never while one of them runs.
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) {
        // The owner is checked again because another tween's callback may have destroyed it after
        // this one's step.
        const bool finished = s->status != Status::Active || s->OwnerGone();
        if (finished) {
            if (s->status == Status::Active) {
                s->status = Status::Killed;
            }
            Forget(*s);
        }
        return finished;
    });
    advancing_ = false;
}

void TweenRunner::KillAll(bool complete) {
    // Works on a copy, since completion callbacks may add tweens to the list. Tweens added that
    // way are not killed.
    const auto tweens = tweens_;
    for (const auto& state : tweens) {
        TweenHandle(state).Kill(complete);
    }
}

size_t TweenRunner::ActiveCount() const {
    // Finished tweens stay in the list until the next Advance, so its size alone would count too
    // many.
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) {
        return s->status == Status::Active && !s->OwnerGone();
    }));
}

namespace Tweens {

TweenRunner* ActiveRunner(const char* operation) {
    Scene* scene = Scene::Active();
    if (scene == nullptr) {
        Log::Error(std::string("[") + operation + "] no active scene; the tween does not run");
        return nullptr;
    }
    return &TweenRunner::Of(*scene);
}

}  // namespace Tweens

}  // namespace platform
