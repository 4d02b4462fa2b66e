#include "game/player/PopupStack.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace Game {

namespace {
// Viewport x a popup's middle keeps to, so its text stays on screen.
constexpr float kViewportMargin = 0.16f;
}  // namespace

platform::Vector3 PopupStack::PlaceOffset(int place) {
    // Three columns, and rows that step up and away from the camera as they fill.
    static constexpr float kColumnX[] = {0.0f, 1.6f, -1.6f};
    const int column = place % 3;
    const int row = place / 3;
    return {kColumnX[column], 0.45f * static_cast<float>(row), 0.55f * static_cast<float>(row)};
}

platform::Vector3 PopupStack::Place(const Utilities::ObjectPool<Utilities::BubbleTooltip>& pool,
                                    const Utilities::BubbleTooltip* picked,
                                    const platform::Transform* anchor,
                                    const platform::Camera* camera) {
    // A place is free once its popup has ended or was handed out again.
    for (Held& held : held_) {
        bool rising = false;
        if (held.popup != nullptr && held.popup != picked) {
            pool.Batch([&rising, &held](Utilities::BubbleTooltip* t, int) {
                rising = rising || (t == held.popup && t->IsAnimating());
            });
        }
        if (!rising) {
            held.popup = nullptr;
        }
    }
    int place = 0;
    for (int i = 0; i < kPlaces; ++i) {
        if (held_[i].popup == nullptr) {
            place = i;
            break;
        }
        if (held_[i].started < held_[place].started) {
            place = i;
        }
    }
    held_[place] = {picked, ++starts_};

    platform::Vector3 offset = PlaceOffset(place);
    if (camera == nullptr || anchor == nullptr || offset.x == 0.0f) {
        return offset;
    }
    const float middle = camera->WorldToViewportPoint(anchor->Position()).x;
    const float at = camera->WorldToViewportPoint(anchor->TransformPoint(offset)).x;
    const float bound = at > middle ? 1.0f - kViewportMargin : kViewportMargin;
    const bool past = at > middle ? at > bound : at < bound;
    if (past && at != middle) {
        const float room = (bound - middle) / (at - middle);
        offset.x *= std::clamp(room, 0.0f, 1.0f);
    }
    return offset;
}

}  // namespace Game
