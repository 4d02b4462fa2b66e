#pragma once
// How many dynamic bodies of a Bullet world are awake: what a step actually has to move.
#include <btBulletDynamicsCommon.h>

namespace bench {

inline int AwakeBodies(const btDiscreteDynamicsWorld& world) {
    int awake = 0;
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        if (!o->isStaticOrKinematicObject() && o->isActive() && btRigidBody::upcast(o) != nullptr) {
            ++awake;
        }
    }
    return awake;
}

}  // namespace bench
