#pragma once
// Re-raises the physics callbacks of the object it sits on as events that other objects
// subscribe to; every event passes the other party and then this object's own collider.
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics2d/Collider2D.h"

namespace Utilities {

class CollisionEventHandlersBroadcast : public platform::Component {
  public:
    platform::Event<const platform::Collision&, platform::Collider*> OnCollisionEnterHandler;
    platform::Event<const platform::Collision&, platform::Collider*> OnCollisionExitHandler;
    platform::Event<platform::Collider*, platform::Collider*> OnTriggerEnterHandler;
    platform::Event<platform::Collider*, platform::Collider*> OnTriggerStayHandler;
    platform::Event<platform::Collider*, platform::Collider*> OnTriggerExitHandler;

    // Looks the collider up again on this object, replacing one stored before.
    void Initialize();
    platform::Collider* TargetCollider() const { return _collider.Get(); }

    static void Describe(platform::Fields<CollisionEventHandlersBroadcast>& f);

    void Awake() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnCollisionExit(const platform::Collision& collision) override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

  private:
    platform::Ref<platform::Collider> _collider;
};

class CollisionEventHandlersBroadcast2D : public platform::Component {
  public:
    platform::Event<const platform::Collision2D&, platform::Collider2D*> OnCollisionEnterHandler2D;
    platform::Event<const platform::Collision2D&, platform::Collider2D*> OnCollisionExitHandler2D;
    platform::Event<platform::Collider2D*, platform::Collider2D*> OnTriggerEnterHandler2D;
    platform::Event<platform::Collider2D*, platform::Collider2D*> OnTriggerStayHandler2D;
    platform::Event<platform::Collider2D*, platform::Collider2D*> OnTriggerExitHandler2D;

    // Looks the collider up on this object only when none is stored, so an assigned one stays.
    void Initialize();
    platform::Collider2D* TargetCollider() const { return _collider.Get(); }

    static void Describe(platform::Fields<CollisionEventHandlersBroadcast2D>& f);

    void Awake() override;
    void OnCollisionEnter2D(const platform::Collision2D& collision) override;
    void OnCollisionExit2D(const platform::Collision2D& collision) override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;
    void OnTriggerStay2D(platform::Collider2D& other) override;
    void OnTriggerExit2D(platform::Collider2D& other) override;

  private:
    platform::Ref<platform::Collider2D> _collider;
};

}  // namespace Utilities
