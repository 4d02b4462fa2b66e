/*
 * Dereferencing a dead or empty Ref must stop the process with a message, while Get and WasSet can
 * still be asked about it. A live Ref behaves like a plain pointer.
 */
#include <gtest/gtest.h>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

using namespace platform;

// Death tests run first and alone, as GoogleTest asks of suites named so.
TEST(RefDeathTest, DereferencingADeadOrEmptyRefStopsAtTheFault) {
    if (!kAssertsEnabled) {
        GTEST_SKIP() << "checks are compiled out of this build";
    }
    // This style runs the death statement in a freshly started test process, so it does not depend
    // on threads alive in this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Scene scene;
    Ref<GameObject> dead = scene.CreateObject("Gone");
    scene.DestroyImmediate(dead.Get());
    const Ref<GameObject> empty;

    EXPECT_DEATH((void)dead->Name(), "a dead or empty Ref dereferenced");
    EXPECT_DEATH((void)(*empty).Name(), "a dead or empty Ref dereferenced");
    // Reading it as absent stays allowed.
    EXPECT_EQ(dead.Get(), nullptr);
    EXPECT_TRUE(dead.WasSet());
}

TEST(Assert, ALiveRefDereferencesAndAHoldingCheckIsSilent) {
    Scene scene;
    Ref<GameObject> live = scene.CreateObject("Here");
    EXPECT_EQ(live->Name(), "Here");
    EXPECT_EQ(&*live, live.Get());
    // The side effect in the condition shows whether it ran: the count stays 0 where checks are
    // compiled out, so an asserted expression must not do needed work.
    int evaluated = 0;
    SINKHOLE_ASSERT(++evaluated == 1, "evaluated once where checks are on");
    EXPECT_EQ(evaluated, kAssertsEnabled ? 1 : 0);
}
