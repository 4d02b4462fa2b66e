#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math/Vector.h"
#include "toolkit/core/ObjectPool.h"
#include "toolkit/effects/BubbleTooltip.h"

namespace platform {
class Camera;
class Transform;
}  // namespace platform

namespace Game {

// Places the popups of a burst so that several stay readable: each new one takes the first
// place of a small grid round the hole's middle that no rising popup holds (the oldest one's
// place when all are held), and a place the camera would show past a side of the screen is
// pulled in toward the hole.
class PopupStack {
  public:
    static constexpr int kPlaces = 9;
    // The place's offset local to the hole, before any pull toward the middle.
    static platform::Vector3 PlaceOffset(int place);

    // The offset for `picked`, local to `anchor`; `camera` may be null (nothing is pulled in).
    platform::Vector3 Place(const Utilities::ObjectPool<Utilities::BubbleTooltip>& pool,
                            const Utilities::BubbleTooltip* picked,
                            const platform::Transform* anchor, const platform::Camera* camera);

  private:
    struct Held {
        const Utilities::BubbleTooltip* popup = nullptr;
        std::uint64_t started = 0;
    };
    Held held_[kPlaces];
    std::uint64_t starts_ = 0;
};

}  // namespace Game
