#include "platform/physics/RestingTriggerPairs.h"

#include <btBulletCollisionCommon.h>

#include "platform/physics/PhysicsRecords.h"

namespace platform {
namespace {

const PhysicsProxy* ProxyOf(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object != nullptr ? static_cast<const PhysicsProxy*>(object->getUserPointer()) : nullptr;
}

bool TriggerAgainstStatic(const PhysicsProxy& a, const PhysicsProxy& b) {
    const auto isStatic = [](const PhysicsProxy& p) {
        return !p.trigger && p.kind == BodyKind::Static;
    };
    return (a.trigger && isStatic(b)) || (b.trigger && isStatic(a));
}

}  // namespace

bool RestingTriggerPairs::Resting(const btBroadphasePair& pair) {
    // Most pairs are no trigger against a static collider; the broadphase groups tell at once.
    const int groups =
        pair.m_pProxy0->m_collisionFilterGroup | pair.m_pProxy1->m_collisionFilterGroup;
    constexpr int kTriggerAndStatic =
        btBroadphaseProxy::SensorTrigger | btBroadphaseProxy::StaticFilter;
    if ((groups & kTriggerAndStatic) != kTriggerAndStatic) {
        return false;
    }
    const PhysicsProxy* a = ProxyOf(pair.m_pProxy0);
    const PhysicsProxy* b = ProxyOf(pair.m_pProxy1);
    if (a == nullptr || b == nullptr || !TriggerAgainstStatic(*a, *b)) {
        return false;
    }
    const auto id = [](const btBroadphaseProxy* p) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(p->getUid()));
    };
    Tested& tested = pairs_[(id(pair.m_pProxy0) << 32) | id(pair.m_pProxy1)];
    // Stamps are never zero, so a pair seen for the first time is tested.
    const bool resting = pair.m_algorithm != nullptr && tested.stamp0 == a->changeStamp &&
                         tested.stamp1 == b->changeStamp;
    tested = Tested{a->changeStamp, b->changeStamp, step_};
    visited_ = true;
    return resting;
}

void RestingTriggerPairs::EndStep() {
    // A step of Bullet's that ran no collision detection saw no pair at all.
    if (visited_) {
        std::erase_if(pairs_, [this](const auto& entry) { return entry.second.lastSeen != step_; });
    }
    visited_ = false;
    ++step_;
}

}  // namespace platform
