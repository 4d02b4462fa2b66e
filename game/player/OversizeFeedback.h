#pragma once
#include <vector>

#include "game/numbers/BlockWobble.h"
#include "game/player/HoleController.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "toolkit/input/CollisionEventHandlersBroadcast.h"

namespace Hole {

// Tells the player a block is too big for the hole yet: while the hole moves under a block
// (anything with a BlockWobble and a box collider) that does not fit its opening, it wobbles, again
// every `_repeatInterval` seconds as long as the push goes on. It only watches the opening's
// trigger and shakes the block's glyphs, so what falls and when stays as it was.
class OversizeFeedback : public platform::Component {
  public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Blocks over the opening that the feedback watches.
    size_t WatchedCount() const { return _watched.size(); }

    static void Describe(platform::Fields<OversizeFeedback>& f);

  private:
    struct Watched {
        platform::Ref<platform::BoxCollider> box;
        platform::Ref<BlockWobble> wobble;
        float quietUntil = 0.0f;
    };
    void OnOpeningEnter(platform::Collider* other, platform::Collider* own);
    void OnOpeningExit(platform::Collider* other, platform::Collider* own);

    platform::Ref<HoleController> _holeController;
    platform::Ref<Utilities::CollisionEventHandlersBroadcast> _openingTrigger;
    float _repeatInterval = 0.8f;
    std::vector<Watched> _watched;
    platform::Ref<Utilities::CollisionEventHandlersBroadcast> _subscribed;
    platform::Vector3 _lastHolePosition{0.0f};
    float _clock = 0.0f;
};

}  // namespace Hole
