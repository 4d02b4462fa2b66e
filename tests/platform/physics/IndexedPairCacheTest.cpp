// The indexed pair cache removes an object's pairs by its own list, yet must leave Bullet's
// pair array exactly as Bullet's full scan does: that order is the order of the narrowphase
// and, through it, of the solver.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/physics/IndexedPairCache.h"
#include "platform/physics/PhysicsRecords.h"

namespace {

using namespace platform;

struct Objects {
    explicit Objects(int count) {
        for (int i = 0; i < count; ++i) {
            proxies.push_back(std::make_unique<PhysicsProxy>());
            objects.push_back(std::make_unique<btCollisionObject>());
            objects.back()->setUserPointer(proxies.back().get());
            handles.push_back(std::make_unique<btBroadphaseProxy>(
                btVector3(0, 0, 0), btVector3(1, 1, 1), objects.back().get(), 1, 1));
            handles.back()->m_uniqueId = i + 1;
        }
    }
    std::vector<std::unique_ptr<PhysicsProxy>> proxies;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btBroadphaseProxy>> handles;
};

std::vector<std::pair<int, int>> Order(btOverlappingPairCache& cache) {
    std::vector<std::pair<int, int>> order;
    for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& p = cache.getOverlappingPairArrayPtr()[i];
        order.emplace_back(p.m_pProxy0->m_uniqueId, p.m_pProxy1->m_uniqueId);
    }
    return order;
}

TEST(IndexedPairCache, RemovesAnObjectsPairsInTheOrderOfBulletsScan) {
    constexpr int kObjects = 40;
    // Bullet's cache sees objects without the world's proxies; ours sees them with.
    Objects plain(kObjects);
    for (auto& o : plain.objects) {
        o->setUserPointer(nullptr);
    }
    Objects indexed(kObjects);
    btHashedOverlappingPairCache reference;
    IndexedPairCache cache;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, kObjects - 1);
    auto both = [&](auto&& f) {
        f(reference, plain);
        f(cache, indexed);
    };
    for (int round = 0; round < 30; ++round) {
        for (int n = 0; n < 60; ++n) {
            const int a = pick(random);
            const int b = pick(random);
            if (a == b) {
                continue;
            }
            const bool add = random() % 3 != 0;
            both([&](btOverlappingPairCache& c, Objects& o) {
                if (add) {
                    c.addOverlappingPair(o.handles[a].get(), o.handles[b].get());
                } else {
                    c.removeOverlappingPair(o.handles[a].get(), o.handles[b].get(), nullptr);
                }
            });
        }
        // Objects with many pairs and with few leave; some are only cleaned.
        const int gone = pick(random);
        both([&](btOverlappingPairCache& c, Objects& o) {
            c.cleanProxyFromPairs(o.handles[pick(random) % kObjects].get(), nullptr);
            c.removeOverlappingPairsContainingProxy(o.handles[gone].get(), nullptr);
        });
        ASSERT_EQ(Order(cache), Order(reference)) << "round " << round;
        // Every object's list holds exactly its pairs.
        for (int i = 0; i < kObjects; ++i) {
            const auto* partners = IndexedPairCache::Partners(indexed.handles[i].get());
            ASSERT_NE(partners, nullptr);
            int pairs = 0;
            for (const auto& [p0, p1] : Order(cache)) {
                pairs += (p0 == i + 1 || p1 == i + 1) ? 1 : 0;
            }
            EXPECT_EQ(static_cast<int>(partners->size()), pairs) << "object " << i;
        }
    }
    EXPECT_GT(cache.getNumOverlappingPairs(), 0);
}

}  // namespace
