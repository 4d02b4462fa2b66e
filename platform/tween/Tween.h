#pragma once
// Tweens: a value moved from a start to a target over a duration along an ease, then an
// optional completion callback. The scene's TweenRunner advances every tween once per frame in
// its BeginFrame hook, before the fixed steps and Update, so components and sequences see the
// frame's values; a tween added during a frame takes its first step on the next one.
//
//   Tweens::Float(0.0f, 1.0f, 0.3f, [this](float v) { _alpha = v; })
//       .SetEase(Ease::OutCubic)
//       .SetOwner(this)  // stops silently when this component is destroyed
//       .OnComplete([this] { Hide(); });
//   co_await Tweens::To([&] { return t.LocalPosition(); }, [&](Vector3 p) { ... }, goal, 0.5f);
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Sequence.h"
#include "platform/tween/Ease.h"

namespace platform {

// Values that move along a straight line: floats, Vector2/3/4, colours.
template <class T>
concept Tweenable = std::copy_constructible<T> && requires(const T& a, const T& b, float s) {
    { a + (b - a) * s } -> std::convertible_to<T>;
};

namespace tween_detail {

enum class Status { Active, Complete, Killed };

struct TweenState {
    // Reads the start value of a tween towards a target, when the delay has passed.
    std::function<void()> begin;
    // Writes the value for an eased fraction; `last` writes the target itself.
    std::function<void(float eased, bool last)> apply;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    // Replaces the ease when set.
    std::function<float(float)> curve;
    std::shared_ptr<Liveness> owner;
    bool owned = false;
    double elapsed = 0.0;
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::Linear;
    bool unscaled = false;
    bool begun = false;
    Status status = Status::Active;

    bool OwnerGone() const { return owned && !(owner && owner->alive); }
};

}  // namespace tween_detail

// A shared handle to one tween; copies refer to the same tween. An empty handle reads as
// neither active nor complete and ignores every call. Setters return the handle for chaining.
class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<tween_detail::TweenState> state)
        : state_(std::move(state)) {}

    bool IsValid() const { return state_ != nullptr; }
    // Waiting out its delay or running.
    bool IsActive() const;
    // Reached its target, by time or by Kill(true).
    bool IsComplete() const;
    // Share of the duration gone by, 0 during the delay, 1 once complete.
    float Progress() const;

    // Stops the tween. With complete, the target is written and OnComplete runs (unless the
    // owner is gone); without, the value stays where it is and no callback runs.
    void Kill(bool complete = false);

    // Linear unless set.
    TweenHandle& SetEase(Ease ease);
    // A custom curve over progress in [0, 1] (an animation curve, say) in place of the ease;
    // the last frame writes the target whatever the curve ends at. An empty one restores the ease.
    TweenHandle& SetCurve(std::function<float(float)> curve);
    // Seconds before the tween starts moving; a tween towards a target reads its start then.
    TweenHandle& SetDelay(float seconds);
    // Unscaled tweens run on real time and keep going at time scale 0 (pause menus).
    TweenHandle& SetUnscaledTime(bool unscaled = true);
    // Once the owner is destroyed the tween stops without touching its value or callbacks.
    // An absent owner stops the tween at once.
    TweenHandle& SetOwner(const Object* owner);
    template <class T>
    TweenHandle& SetOwner(const Ref<T>& owner) {
        return SetOwner(static_cast<const Object*>(owner.Get()));
    }
    TweenHandle& SetOwner(std::shared_ptr<Liveness> life);
    // Replaces the callback; set after completion it never runs.
    TweenHandle& OnComplete(std::function<void()> callback);
    // Runs after every value written while the tween moves, the last one included.
    TweenHandle& OnUpdate(std::function<void()> callback);

    // `co_await handle` inside a Sequence resumes once the tween is no longer active.
    bool await_ready() const noexcept { return !IsActive(); }
    void await_suspend(Sequence::Handle waiting) const;
    void await_resume() const noexcept {}

  private:
    std::shared_ptr<tween_detail::TweenState> state_;
};

// Owns and advances the tweens of one scene. Scene::GetOrAddSystem<TweenRunner>() or Of(scene)
// adds it on first use.
class TweenRunner : public SceneSystem {
  public:
    TweenRunner() = default;
    explicit TweenRunner(Scene& /*scene*/) {}
    ~TweenRunner() override;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    static TweenRunner& Of(Scene& scene) { return *scene.GetOrAddSystem<TweenRunner>(); }

    void BeginFrame() override { Advance(); }
    // One step of every active tween by the frame's scaled or unscaled delta.
    void Advance();

    template <Tweenable T, class Setter>
    requires std::invocable<Setter&, const T&> TweenHandle Value(T from, T to, float duration,
                                                                 Setter setter) {
        auto state = NewState(duration);
        state->apply = [from = std::move(from), to = std::move(to), setter = std::move(setter)](
                           float eased, bool last) mutable {
            if (last) {
                setter(to);
            } else {
                setter(static_cast<T>(from + (to - from) * eased));
            }
        };
        return Add(std::move(state));
    }

    TweenHandle Float(float from, float to, float duration, std::function<void(float)> setter) {
        return Value<float>(from, to, duration, std::move(setter));
    }

    // From the getter's value when the tween starts (after its delay) to the target.
    template <class Getter, class Setter, class T = std::decay_t<std::invoke_result_t<Getter&>>>
    requires Tweenable<T> && std::invocable<Setter&, const T&> TweenHandle
    To(Getter getter, Setter setter, std::type_identity_t<T> target, float duration) {
        auto state = NewState(duration);
        auto from = std::make_shared<T>(target);
        state->begin = [from, getter = std::move(getter)]() mutable { *from = getter(); };
        state->apply = [from, target = std::move(target), setter = std::move(setter)](
                           float eased, bool last) mutable {
            if (last) {
                setter(target);
            } else {
                setter(static_cast<T>(*from + (target - *from) * eased));
            }
        };
        return Add(std::move(state));
    }

    // Stops every tween of the scene; see TweenHandle::Kill.
    void KillAll(bool complete = false);
    size_t ActiveCount() const;

  private:
    static std::shared_ptr<tween_detail::TweenState> NewState(float duration);
    TweenHandle Add(std::shared_ptr<tween_detail::TweenState> state);

    std::vector<std::shared_ptr<tween_detail::TweenState>> tweens_;
    bool advancing_ = false;
};

// The same, on the active scene's runner. Without an active scene an error is logged and an
// empty handle comes back.
namespace Tweens {

TweenRunner* ActiveRunner(const char* operation);

template <Tweenable T, class Setter>
TweenHandle Value(T from, T to, float duration, Setter setter) {
    TweenRunner* runner = ActiveRunner("Tweens.Value");
    return runner != nullptr
               ? runner->Value<T>(std::move(from), std::move(to), duration, std::move(setter))
               : TweenHandle{};
}

inline TweenHandle Float(float from, float to, float duration, std::function<void(float)> setter) {
    TweenRunner* runner = ActiveRunner("Tweens.Float");
    return runner != nullptr ? runner->Float(from, to, duration, std::move(setter)) : TweenHandle{};
}

template <class Getter, class Setter, class T = std::decay_t<std::invoke_result_t<Getter&>>>
requires Tweenable<T> && std::invocable<Setter&, const T&> TweenHandle
To(Getter getter, Setter setter, std::type_identity_t<T> target, float duration) {
    TweenRunner* runner = ActiveRunner("Tweens.To");
    return runner != nullptr
               ? runner->To(std::move(getter), std::move(setter), std::move(target), duration)
               : TweenHandle{};
}

}  // namespace Tweens

}  // namespace platform
