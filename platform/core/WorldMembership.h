#pragma once
// A component's place in a scene system that keeps records of its members (the physics
// worlds): the component holds this, the world owns the record. The world is made on demand
// when the component joins; a handle that outlived its record, or a world that is gone, reads
// as absent.
#include <memory>

#include "platform/core/Scene.h"
#include "platform/core/SlotMap.h"

namespace platform {

// What the world offers its members: Alive() (a token that expires with the world), and Join,
// Leave and Has for each kind of member.
template <class World, class Record>
class WorldMembership {
  public:
    using Handle = SlotHandle<Record>;

    // From OnEnable: joins the world the member belongs in (World::Of(member)), once.
    template <class Member>
    void Join(Member& member) {
        if (Joined()) {
            return;
        }
        World& world = World::Of(member);
        world_ = &world;
        alive_ = world.Alive();
        handle_ = world.Join(member);
    }
    // From OnDisable, OnDestroy and the destructor.
    void Leave() {
        if (World* world = GetWorld(); world != nullptr && handle_) {
            world->Leave(handle_);
        }
        handle_ = Handle{};
    }

    // The world last joined, while it lives (also after leaving it).
    World* GetWorld() const { return alive_.expired() ? nullptr : world_; }
    // The world may also drop the record itself (its object was destroyed).
    bool Joined() const {
        const World* world = GetWorld();
        return handle_ && world != nullptr && world->Has(handle_);
    }
    Handle GetHandle() const { return Joined() ? handle_ : Handle{}; }

  private:
    World* world_ = nullptr;
    std::weak_ptr<void> alive_;
    Handle handle_;
};

}  // namespace platform
