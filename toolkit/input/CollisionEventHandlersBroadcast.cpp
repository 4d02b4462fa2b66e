/*
 * Forwards physics callbacks to subscribers, with one class for 3D and a twin for 2D. In both,
 * Awake runs Initialize to store the object's collider in _collider, and each callback then raises
 * its matching event with that stored reference as the last argument. The twins differ in
 * Initialize: the 3D one looks the collider up every time, the 2D one only while the reference is
 * empty.
 */
#include "toolkit/input/CollisionEventHandlersBroadcast.h"

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"

namespace Utilities {

void CollisionEventHandlersBroadcast::Describe(
    platform::Fields<CollisionEventHandlersBroadcast>& f) {
    // The text key is separate from the C++ member name, so renaming the member alone does not
    // change the key.
    f.Field("_collider", &CollisionEventHandlersBroadcast::_collider);
}

void CollisionEventHandlersBroadcast2D::Describe(
    platform::Fields<CollisionEventHandlersBroadcast2D>& f) {
    f.Field("_collider", &CollisionEventHandlersBroadcast2D::_collider);
}

void CollisionEventHandlersBroadcast::Initialize() {
    // The old value is not checked, so whatever _collider held before Awake is lost.
    _collider = GetComponent<platform::Collider>();
}
void CollisionEventHandlersBroadcast::Awake() {
    Initialize();
}

// Each raise only when someone listens, so an unwatched volume costs nothing.
void CollisionEventHandlersBroadcast::OnCollisionEnter(const platform::Collision& collision) {
    if (!OnCollisionEnterHandler.Empty()) {
        OnCollisionEnterHandler.Raise(collision, _collider.Get());
    }
}
void CollisionEventHandlersBroadcast::OnCollisionExit(const platform::Collision& collision) {
    if (!OnCollisionExitHandler.Empty()) {
        OnCollisionExitHandler.Raise(collision, _collider.Get());
    }
}
void CollisionEventHandlersBroadcast::OnTriggerEnter(platform::Collider& other) {
    if (!OnTriggerEnterHandler.Empty()) {
        // other goes out as a pointer to the collider the callback received, so the first argument
        // is never null; the second is whatever _collider holds at that moment.
        OnTriggerEnterHandler.Raise(&other, _collider.Get());
    }
}
void CollisionEventHandlersBroadcast::OnTriggerStay(platform::Collider& other) {
    if (!OnTriggerStayHandler.Empty()) {
        OnTriggerStayHandler.Raise(&other, _collider.Get());
    }
}
void CollisionEventHandlersBroadcast::OnTriggerExit(platform::Collider& other) {
    if (!OnTriggerExitHandler.Empty()) {
        OnTriggerExitHandler.Raise(&other, _collider.Get());
    }
}

void CollisionEventHandlersBroadcast2D::Initialize() {
    // Once a collider is stored, further calls change nothing, so a different collider is not
    // picked up while the old reference still tests as set.
    if (!_collider) {
        _collider = GetComponent<platform::Collider2D>();
    }
}
void CollisionEventHandlersBroadcast2D::Awake() {
    // Unless Initialize was called earlier or a collider was assigned, TargetCollider has nothing
    // to return before this runs.
    Initialize();
}
void CollisionEventHandlersBroadcast2D::OnCollisionEnter2D(const platform::Collision2D& collision) {
    // Only the 2D events are raised in this class, so a listener interested in both kinds of
    // physics has to subscribe to both components.
    if (!OnCollisionEnterHandler2D.Empty()) {
        OnCollisionEnterHandler2D.Raise(collision, _collider.Get());
    }
}
void CollisionEventHandlersBroadcast2D::OnCollisionExit2D(const platform::Collision2D& collision) {
    if (!OnCollisionExitHandler2D.Empty()) {
        OnCollisionExitHandler2D.Raise(collision, _collider.Get());
    }
}
void CollisionEventHandlersBroadcast2D::OnTriggerEnter2D(platform::Collider2D& other) {
    if (!OnTriggerEnterHandler2D.Empty()) {
        OnTriggerEnterHandler2D.Raise(&other, _collider.Get());
    }
}
void CollisionEventHandlersBroadcast2D::OnTriggerStay2D(platform::Collider2D& other) {
    if (!OnTriggerStayHandler2D.Empty()) {
        OnTriggerStayHandler2D.Raise(&other, _collider.Get());
    }
}
void CollisionEventHandlersBroadcast2D::OnTriggerExit2D(platform::Collider2D& other) {
    if (!OnTriggerExitHandler2D.Empty()) {
        OnTriggerExitHandler2D.Raise(&other, _collider.Get());
    }
}

}  // namespace Utilities
