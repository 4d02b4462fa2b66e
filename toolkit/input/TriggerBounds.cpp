/*
 * Two components listen to the trigger-enter event of a CollisionEventHandlersBroadcast that they
 * hold by reference. TriggerBounds subscribes in Awake and tags the collider's object, which lets
 * TryGetComponentByTag get from a touched object back to the component. ClearBounds listens only
 * while enabled and latches a flag that its watcher samples on the fixed step. Without a broadcast
 * neither one subscribes.
 */
#include "toolkit/input/TriggerBounds.h"

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Utilities {

void TriggerBounds::Describe(platform::Fields<TriggerBounds>& f) {
    f.Field("_boundsTriggerType", &TriggerBounds::_boundsTriggerType)
        .Field("_collisionEventHandlersBroadcast",
               &TriggerBounds::_collisionEventHandlersBroadcast);
}

void ClearBounds::Describe(platform::Fields<ClearBounds>& f) {
    f.Field("_collisionEventHandlersBroadcast", &ClearBounds::_collisionEventHandlersBroadcast)
        .Field("_isHitted", &ClearBounds::_isHitted);
}

bool TriggerBounds::TryGetComponentByTag(const platform::GameObject& object,
                                         TriggerBounds*& found) {
    // Cleared first, so a false result never leaves an old pointer with the caller.
    found = nullptr;
    if (!object.CompareTag(TAG_NAME)) {
        return false;
    }
    const platform::GameObject* parent = object.ParentObject();
    if (parent == nullptr) {
        return false;
    }
    found = parent->GetComponent<TriggerBounds>();
    return found != nullptr;
}

void TriggerBounds::Awake() {
    CollisionEventHandlersBroadcast* broadcast = _collisionEventHandlersBroadcast.Get();
    if (broadcast == nullptr) {
        platform::Log::Warning(
            platform::Format("[TriggerBounds.Awake] {0} has no collision event broadcast", Name()));
        return;
    }
    broadcast->Initialize();
    broadcast->OnTriggerEnterHandler.Add(this, &TriggerBounds::OnTriggerEnterHandler);
    // The tag goes on the collider's object, not on this one, because TryGetComponentByTag starts
    // at the tagged object and looks one level up.
    if (platform::Collider* collider = broadcast->TargetCollider()) {
        collider->GetGameObject().SetTag(TAG_NAME);
    }
}

void TriggerBounds::OnDestroy() {
    if (CollisionEventHandlersBroadcast* broadcast = _collisionEventHandlersBroadcast.Get()) {
        broadcast->OnTriggerEnterHandler.Remove(this, &TriggerBounds::OnTriggerEnterHandler);
    }
}

// Empty on purpose of the base class: the method is virtual, so a subclass reacts by overriding it
// and needs no subscription of its own.
void TriggerBounds::OnTriggerEnterHandler(platform::Collider* /*other*/,
                                          platform::Collider* /*own*/) {}

// Subscribing on enable rather than once at creation keeps a volume that was disabled and
// enabled again listening.
void ClearBounds::OnEnable() {
    if (CollisionEventHandlersBroadcast* broadcast = _collisionEventHandlersBroadcast.Get()) {
        broadcast->OnTriggerEnterHandler.Add(this, &ClearBounds::OnTriggerEnterHandler);
    }
}

// Leaves _isHitted alone, so a hit survives disabling and enabling.
void ClearBounds::OnDisable() {
    if (CollisionEventHandlersBroadcast* broadcast = _collisionEventHandlersBroadcast.Get()) {
        broadcast->OnTriggerEnterHandler.Remove(this, &ClearBounds::OnTriggerEnterHandler);
    }
}

void ClearBounds::FixedUpdate() {
    // The trigger handler only sets the flag; the watcher is fed here, on the fixed step, and not
    // from inside the physics callback.
    _isHittedFlagWatcher.Watch(_isHitted);
}

void ClearBounds::OnTriggerEnterHandler(platform::Collider* other, platform::Collider* /*own*/) {
    if (other != nullptr && other->GetGameObject().CompareTag("Player")) {
        _isHitted = true;
    }
}

}  // namespace Utilities
