/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle. Pointer
 * input is turned into a fraction of the track, then into a value, and ends in Set like the other
 * value changes at run time. Set clamps, stores, updates the visuals and last raises the event, so
 * listeners find the slider already up to date.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/UIGroup.h"

namespace platform {

void Slider::Describe(Fields<Slider>& f) {
    f.Field("_interactable", &Slider::interactable_)
        .Field("_minValue", &Slider::minValue_)
        .Field("_maxValue", &Slider::maxValue_)
        .Field("_wholeNumbers", &Slider::wholeNumbers_)
        .Field("_value", &Slider::value_)
        .Field("_direction", &Slider::direction_)
        .Field("_fillRect", &Slider::fillRect_)
        .Field("_handleRect", &Slider::handleRect_);
}

float Slider::Clamp(float value) const {
    // The bounds are put in order first because described fields can hold a minimum above the
    // maximum, which SetRange would reject, and std::clamp requires ordered bounds.
    const float lo = std::min(minValue_, maxValue_);
    const float hi = std::max(minValue_, maxValue_);
    value = std::clamp(value, lo, hi);
    return wholeNumbers_ ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
    const float clamped = Clamp(value);
    // Compared after clamping, so pushing further against an end of the range raises no event.
    const bool changed = clamped != value_;
    value_ = clamped;
    // Runs even when the value is unchanged, because a new range moves the handle for the same
    // value.
    UpdateVisuals();
    if (changed && notify) {
        onValueChanged_.Raise(value_);
    }
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::SetRange(float minValue, float maxValue) {
    // Equal bounds are accepted; NormalizedValue handles that case.
    if (maxValue < minValue) {
        Log::Error(
            Format("[Slider.SetRange] max {0} is below min {1}; ignored", maxValue, minValue));
        return;
    }
    minValue_ = minValue;
    maxValue_ = maxValue;
    // Fits the old value to the new range and reports it if it moved: 8 in 0 to 10 becomes 5 when
    // the range shrinks to 0 to 5.
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero, so it reads as the start of the track.
    if (maxValue_ == minValue_) {
        return 0.0f;
    }
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetDirection(SliderDirection direction) {
    direction_ = direction;
    UpdateVisuals();
}

bool Slider::IsInteractable() const {
    return interactable_ && UIGroup::InteractableAt(GetGameObject());
}

void Slider::SetFillRect(RectTransform* fill) {
    fillRect_ = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    handleRect_ = handle;
    UpdateVisuals();
}

void Slider::Awake() {
    // Values from data bypass Set, so they are fitted here, without raising the event.
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const bool horizontal =
        direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
    const bool reversed =
        direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
    // Index into the vectors: 0 is x, 1 is y. The other axis keeps the anchors 0 to 1 and so spans
    // the whole parent.
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect_.Get()) {
        Vector2 min(0.0f);
        Vector2 max(1.0f);
        if (reversed) {
            // A reversed fill grows from the far end: at n = 0.3 it spans 0.7 to 1, while a normal
            // one spans 0 to 0.3.
            min[axis] = 1.0f - n;
        } else {
            max[axis] = n;
        }
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vector2 min(0.0f);
        Vector2 max(1.0f);
        // Equal anchors pin the handle to one point of the track, so its length along the axis
        // comes from its own size delta.
        min[axis] = max[axis] = reversed ? 1.0f - n : n;
        handle->SetAnchors(min, max);
    }
}

void Slider::SetFromPointer(const Vector2& screenPoint) {
    if (!IsInteractable()) {
        return;
    }
    Rect area;
    UiSpace space;
    // The track is the parent of the handle, or else of the fill, because their anchors are
    // fractions of that rect; measuring there puts the handle under the pointer. Without either,
    // the slider's own rect serves.
    const Transform* areaTransform = &GetTransform();
    if (const RectTransform* h = handleRect_.Get(); h && h->GetTransform().Parent()) {
        areaTransform = h->GetTransform().Parent();
    } else if (const RectTransform* f = fillRect_.Get(); f && f->GetTransform().Parent()) {
        areaTransform = f->GetTransform().Parent();
    }
    RectTransform::Resolve(*areaTransform, area, space);
    const Rect screen = space.Apply(area);
    const bool horizontal =
        direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
    const float length = horizontal ? screen.width : screen.height;
    // A collapsed track has no usable fraction and would divide by zero.
    if (length <= 0.0f) {
        return;
    }
    // On a track starting at x = 100 and 200 wide, a pointer at 150 gives 0.25, or 0.75 from right
    // to left. Beyond the ends t leaves 0 to 1, and SetNormalizedValue clamps it.
    float t =
        horizontal ? (screenPoint.x - screen.x) / length : (screenPoint.y - screen.y) / length;
    if (direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom) {
        t = 1.0f - t;
    }
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    // A press anywhere on the track jumps the value there at once, without waiting for a drag.
    SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    // Uses the absolute position, not the movement, and checks interactability again, so disabling
    // the slider in mid-drag stops it.
    SetFromPointer(data.position);
}

}  // namespace platform
