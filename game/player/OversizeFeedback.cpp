/*
 * Keeps a list of the blocks over the hole's opening and, in frames where the hole has moved,
 * starts a wobble on those too large to fit. The trigger's enter and exit events fill and empty
 * the list, and Update walks it. Start must run before any block is noticed, and OnDestroy undoes
 * its subscriptions.
 */
#include "game/player/OversizeFeedback.h"

#include <algorithm>

#include "game/player/BlockFit.h"
#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Hole {

namespace {
// A hole that moved less than this since the last frame is standing, and pushes nothing.
constexpr float kMovedDistance = 1e-4f;
}  // namespace

void OversizeFeedback::Describe(platform::Fields<OversizeFeedback>& f) {
    f.Field("_holeController", &OversizeFeedback::_holeController)
        .Field("_openingTrigger", &OversizeFeedback::_openingTrigger)
        .Field("_repeatInterval", &OversizeFeedback::_repeatInterval);
}

void OversizeFeedback::Start() {
    if (Utilities::CollisionEventHandlersBroadcast* trigger = _openingTrigger.Get()) {
        trigger->OnTriggerEnterHandler.Add(this, &OversizeFeedback::OnOpeningEnter);
        trigger->OnTriggerExitHandler.Add(this, &OversizeFeedback::OnOpeningExit);
        // Remembered apart from _openingTrigger, so that OnDestroy unsubscribes from the very
        // object used here.
        _subscribed = trigger;
    }
    if (const HoleController* hole = _holeController.Get()) {
        // Without this the first Update would measure from the origin and take a standing hole for
        // a moving one.
        _lastHolePosition = hole->WorldPosition();
    }
}

void OversizeFeedback::OnDestroy() {
    if (Utilities::CollisionEventHandlersBroadcast* trigger = _subscribed.Get()) {
        trigger->OnTriggerEnterHandler.Remove(this, &OversizeFeedback::OnOpeningEnter);
        trigger->OnTriggerExitHandler.Remove(this, &OversizeFeedback::OnOpeningExit);
    }
    _subscribed.Reset();
}

void OversizeFeedback::OnOpeningEnter(platform::Collider* other, platform::Collider* /*own*/) {
    if (other == nullptr) {
        return;
    }
    platform::GameObject& object = other->GetGameObject();
    auto* box = object.GetComponent<platform::BoxCollider>();
    auto* wobble = object.GetComponent<BlockWobble>();
    if (box == nullptr || wobble == nullptr) {
        return;
    }
    // A block already listed keeps its entry and its quiet time, so a repeated enter can't make it
    // wobble early.
    for (const Watched& watched : _watched) {
        if (watched.box.Get() == box) {
            return;
        }
    }
    _watched.push_back({box, wobble, 0.0f});
}

void OversizeFeedback::OnOpeningExit(platform::Collider* other, platform::Collider* /*own*/) {
    const auto* box =
        other != nullptr ? other->GetGameObject().GetComponent<platform::BoxCollider>() : nullptr;
    // A null box matches entries whose box is gone, so those are dropped too.
    std::erase_if(_watched, [box](const Watched& w) { return w.box.Get() == box; });
}

void OversizeFeedback::Update() {
    _clock += platform::Time::DeltaTime();
    // Must come before the loop below, which dereferences the box without a check.
    std::erase_if(_watched, [](const Watched& w) { return w.box.Get() == nullptr; });
    const HoleController* hole = _holeController.Get();
    if (hole == nullptr) {
        return;
    }
    const platform::Vector3 at = hole->WorldPosition();
    const bool moving = platform::Vec3::Distance(at, _lastHolePosition) > kMovedDistance;
    // Stored even when standing, so movement is measured from frame to frame and never adds up.
    _lastHolePosition = at;
    if (!moving) {
        return;
    }
    const float opening = hole->OpeningRadius();
    for (Watched& watched : _watched) {
        BlockWobble* wobble = watched.wobble.Get();
        if (wobble == nullptr || _clock < watched.quietUntil ||
            FootprintHalfDiagonal(*watched.box.Get()) <= opening) {
            continue;
        }
        wobble->Begin();
        // With an interval of 0.8, a wobble at clock 2.0 is followed by the next at 2.8 or later.
        // A negative interval counts as zero.
        watched.quietUntil = _clock + std::max(_repeatInterval, 0.0f);
    }
}

}  // namespace Hole
