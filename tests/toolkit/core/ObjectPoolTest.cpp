/*
 * Checks a pool that copies a template component under a root object of its own and hands the
 * copies out in turn. The fixture builds a scene with one template, and its Picks helper turns the
 * returned pointers into list indexes, so that a rotation reads as a row of numbers. Plain picks
 * and the search for inactive copies move the same next index, so the order of calls within a test
 * matters. Destroyed objects are checked after a frame has run, while the pool itself has to be
 * empty at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "toolkit/core/ObjectPool.h"

using namespace platform;
using Utilities::ObjectPool;

namespace {

// Describes its value as a field, and the tests expect the template's 7 to turn up in the copies.
struct PoolProbe : Component {
    int _value = 0;
    static void Describe(Fields<PoolProbe>& f) { f.Field("_value", &PoolProbe::_value); }
};

// Left out of the component registry on purpose, so that a pool has a template it can't copy.
struct Unregistered : Component {};

class ObjectPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ComponentRegistry::Instance().Register<PoolProbe>("PoolProbe");
        GameObject* object = scene.CreateObject("Popup");
        // Away from the origin, so that a copy which lost its placement would be noticed.
        object->GetTransform().SetPosition(Vector3(1.0f, 2.0f, 3.0f));
        probe = object->AddComponent<PoolProbe>();
        probe->_value = 7;
    }
    // Indexes of picked copies in the pool's list (-1 for none).
    template <class Pick>
    std::vector<int> Picks(ObjectPool<PoolProbe>& pool, int count, Pick pick) {
        std::vector<int> indexes;
        for (int i = 0; i < count; ++i) {
            PoolProbe* picked = pick();
            int index = -1;
            for (size_t j = 0; j < pool.PoolObjects().size(); ++j) {
                // The null check matters when a listed reference is empty: a pick of nothing would
                // otherwise match it and get an index instead of -1.
                if (pool.PoolObjects()[j].Get() == picked && picked != nullptr) {
                    index = static_cast<int>(j);
                }
            }
            indexes.push_back(index);
        }
        return indexes;
    }
    // Pools are locals of the test bodies, so they are gone before this scene is, and the scene is
    // gone before the test main checks that none is left.
    Scene scene;
    PoolProbe* probe = nullptr;
};

TEST_F(ObjectPoolTest, CopiesAreMadeUnderAnIdentityRootKeepingTheirPlacement) {
    GameObject* holder = scene.CreateObject("Holder");
    holder->GetTransform().SetPosition(Vector3(0.0f, 10.0f, 0.0f));
    // The offset and scale make sure that a copy can't keep its world position by merely keeping
    // its local one.
    holder->GetTransform().SetLocalScale(Vector3(2.0f));
    std::vector<PoolProbe*> created;
    ObjectPool<PoolProbe> pool(probe, 3, &holder->GetTransform(),
                               [&created](PoolProbe* p) { created.push_back(p); });

    GameObject* root = pool.RootObj();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetTransform().Parent(), &holder->GetTransform());
    EXPECT_EQ(root->GetTransform().LocalPosition(), Vector3(0.0f));
    EXPECT_EQ(root->GetTransform().LocalScale(), Vector3(1.0f));
    EXPECT_EQ(pool.PoolNum(), 3);
    ASSERT_EQ(pool.PoolObjects().size(), 3u);
    ASSERT_EQ(created.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        PoolProbe* copy = pool.PoolObjects()[i].Get();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, probe);
        EXPECT_EQ(created[i], copy) << "onCreated runs once per copy, in creation order";
        EXPECT_EQ(copy->_value, 7);
        EXPECT_EQ(copy->GetTransform().Parent(), &root->GetTransform());
        // Keeping (1, 2, 3) in the world under a holder at height 10 with scale 2 takes a local
        // position of (0.5, -4, 1.5); the tolerance allows for the rounding in that conversion.
        const Vector3 world = copy->GetTransform().Position();
        EXPECT_NEAR(glm::length(world - Vector3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
    }
}

TEST_F(ObjectPoolTest, PicksRotateOverTheCopies) {
    ObjectPool<PoolProbe> pool(probe, 3);
    // Without a parent argument the root sits at the top of the scene.
    EXPECT_EQ(pool.RootObj()->GetTransform().Parent(), nullptr);
    EXPECT_EQ(Picks(pool, 5, [&pool] { return pool.PickObject(); }),
              (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(ObjectPoolTest, SpawningMoreKeepsTheNextIndexAndWidensTheRotation) {
    std::vector<PoolProbe*> created;
    ObjectPool<PoolProbe> pool(probe, 3, nullptr,
                               [&created](PoolProbe* p) { created.push_back(p); });
    // Two picks use up indexes 0 and 1. The copies added next go to the end of the list, so the
    // rotation carries on at 2, runs through 3 and 4 and only then wraps to 0.
    pool.PickObject();
    pool.PickObject();
    pool.SpawnObjects(2);
    // The callback given to the constructor also runs for copies made later: three at first, then
    // two.
    ASSERT_EQ(created.size(), 5u);
    EXPECT_EQ(created[3], pool.PoolObjects()[3].Get());
    EXPECT_EQ(created[4], pool.PoolObjects()[4].Get());
    EXPECT_EQ(Picks(pool, 6, [&pool] { return pool.PickObject(); }),
              (std::vector<int>{2, 3, 4, 0, 1, 2}));
}

TEST_F(ObjectPoolTest, IteratePicksTheNextInactiveCopy) {
    ObjectPool<PoolProbe> pool(probe, 4);
    std::vector<GameObject*> objects;
    for (const auto& p : pool.PoolObjects()) {
        objects.push_back(&p->GetGameObject());
    }
    objects[1]->SetActive(false);
    objects[3]->SetActive(false);
    // The search starts at the next index and skips active copies: from 0 it finds 1, from 2 it
    // finds 3, then it wraps and finds 1 again. A pick doesn't activate the copy, or the third one
    // would fail.
    EXPECT_EQ(Picks(pool, 3, [&pool] { return pool.PickObjectIterate(); }),
              (std::vector<int>{1, 3, 1}));

    // All active: none, with the index moved on by the number of looks.
    objects[1]->SetActive(true);
    objects[3]->SetActive(true);
    EXPECT_EQ(pool.PickObjectIterate(3), nullptr);  // looked at 2, 3, 0
    EXPECT_EQ(Picks(pool, 1, [&pool] { return pool.PickObject(); }), (std::vector<int>{1}));

    // A copy inside an inactive root counts as inactive too.
    pool.RootObj()->SetActive(false);
    // The plain pick above took 1, so the single look allowed here falls on 2, which is itself
    // active but has an inactive parent.
    EXPECT_EQ(Picks(pool, 1, [&pool] { return pool.PickObjectIterate(1); }), (std::vector<int>{2}));
}

TEST_F(ObjectPoolTest, EmptyPoolsPickNothing) {
    ObjectPool<PoolProbe> pool(probe, 0);
    // The root is made even when there is nothing to put under it.
    EXPECT_NE(pool.RootObj(), nullptr);
    EXPECT_EQ(pool.PickObject(), nullptr);
    EXPECT_EQ(pool.PickObjectIterate(), nullptr);
}

TEST_F(ObjectPoolTest, BatchVisitsEveryCopyWithItsIndex) {
    ObjectPool<PoolProbe> pool(probe, 3);
    pool.Batch([](PoolProbe* p, int index) { p->_value = index * 10; });
    std::vector<int> values;
    for (const auto& p : pool.PoolObjects()) {
        values.push_back(p->_value);
    }
    EXPECT_EQ(values, (std::vector<int>{0, 10, 20}));
}

TEST_F(ObjectPoolTest, DestroyObjectsEmptiesThePoolAndKeepsTheRoot) {
    ObjectPool<PoolProbe> pool(probe, 3);
    pool.PickObject();
    pool.PickObject();
    // A Ref turns empty when its object is destroyed, so it can be tested after the frame, when a
    // raw pointer would dangle.
    Ref<PoolProbe> old = pool.PoolObjects()[0].Get();
    pool.DestroyObjects();
    // The list is empty straight away, before any frame has run.
    EXPECT_EQ(pool.PickObject(), nullptr);
    scene.RunFrame(0.02f);
    EXPECT_FALSE(old);
    ASSERT_NE(pool.RootObj(), nullptr);
    EXPECT_EQ(pool.RootObj()->GetTransform().ChildCount(), 0);

    // Refilled, the rotation starts again at the first copy.
    pool.SpawnObjects(1);
    // Two picks came before the emptying, so an index that wasn't set back would stand at 2,
    // outside a list of one.
    EXPECT_EQ(Picks(pool, 2, [&pool] { return pool.PickObject(); }), (std::vector<int>{0, 0}));
}

TEST_F(ObjectPoolTest, DestroyPoolTakesTheRootAndEveryCopy) {
    ObjectPool<PoolProbe> pool(probe, 2);
    const size_t before = scene.ObjectCount();
    pool.DestroyPool();
    scene.RunFrame(0.02f);
    EXPECT_EQ(pool.RootObj(), nullptr);
    // Three objects go: the root and its two copies.
    EXPECT_EQ(scene.ObjectCount(), before - 3);
    EXPECT_EQ(pool.PickObject(), nullptr);
    EXPECT_TRUE(probe->IsAlive()) << "the template is not the pool's";
}

TEST_F(ObjectPoolTest, TemplatesThatCannotBeCopiedAreReported) {
    LogCapture log;
    auto* unregistered = scene.CreateObject("Plain")->AddComponent<Unregistered>();
    ObjectPool<Unregistered> pool(unregistered, 2);
    EXPECT_TRUE(pool.PoolObjects().empty());
    EXPECT_EQ(pool.PickObject(), nullptr);
    EXPECT_EQ(pool.RootObj()->GetTransform().ChildCount(), 0);
    // Two copies were asked for but only one line is logged, so the failure is reported per call
    // and not per copy.
    EXPECT_EQ(log.Count("[ObjectPool.SpawnObjects]"), 1);

    ObjectPool<PoolProbe> none(nullptr, 2);
    EXPECT_TRUE(none.PoolObjects().empty());
    // The count includes the line from the first pool, so at least one more has to come from the
    // null template.
    EXPECT_GE(log.Count("[ObjectPool"), 2);
}

}  // namespace
