#pragma once
// What the 2D world keeps for each collider and body that joined it. The components hold only
// their settings and a handle; the Box2D bodies and fixtures and the bookkeeping live here.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/SlotMap.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

class b2Body;
class b2Fixture;

namespace platform {

class Collider2D;
class Rigidbody2D;
struct Body2DRecord;

struct Collider2DRecord {
    explicit Collider2DRecord(Collider2D& c) : owner(&c) {}

    Collider2D* owner;
    SlotHandle<Collider2DRecord> self;
    // Order of joining: a body's colliders are built again in this order.
    std::uint64_t serial = 0;
    b2Body* ownBody = nullptr;  // static colliders
    std::vector<b2Fixture*> fixtures;
    Body2DRecord* attached = nullptr;
    Vector3 syncedPosition{0.0f};
    Quaternion syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 syncedScale{1.0f};
    // The transform's version when the world last compared it with the pose above.
    std::uint64_t seenVersion = 0;
    std::uint64_t orderMark = 0;
    bool dirty = false;
};
using Collider2DHandle = SlotHandle<Collider2DRecord>;

struct Body2DRecord {
    explicit Body2DRecord(Rigidbody2D& b) : owner(&b) {}

    Rigidbody2D* owner;
    SlotHandle<Body2DRecord> self;
    b2Body* body = nullptr;
    // Colliders whose fixtures are on this body.
    std::vector<Collider2DRecord*> attached;
    std::optional<Vector2> movePosition;
    Vector3 writtenPosition{0.0f};
    Quaternion writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The transform's version when the world last looked at it or wrote to it.
    std::uint64_t seenVersion = 0;
    std::uint64_t orderMark = 0;
    bool dirty = false;
};
using Body2DHandle = SlotHandle<Body2DRecord>;

}  // namespace platform
