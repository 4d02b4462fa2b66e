/*
 * Events must call handlers in the order they were added and cope with changes made during a
 * raise. Sequences are coroutines owned by a component: starting one runs it to its first wait,
 * and the scene's frames then resume it on game time. Tests record steps in vectors and compare
 * them after raises or frames.
 */
#include <gtest/gtest.h>

#include "platform/core/Event.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

// Notes who heard what in one number: listener 1 hearing 5 writes 105. The vector is borrowed and
// must outlive the listener.
struct Listener {
    std::vector<int>* seen;
    int id;
    void On(int v) { seen->push_back(id * 100 + v); }
};

TEST(Event, RunsInOrderRemovesByIdentityAndSnapshotsEachRaise) {
    std::vector<int> seen;
    Event<int> event;
    Listener a{&seen, 1};
    Listener b{&seen, 2};
    event.Add(&a, &Listener::On);
    event.Add(&b, &Listener::On);
    event.Raise(5);
    EXPECT_EQ(seen, (std::vector<int>{105, 205}));

    event.Remove(&a, &Listener::On);
    event.Remove(&a, &Listener::On);  // absent: nothing happens
    seen.clear();
    event.Raise(1);
    EXPECT_EQ(seen, (std::vector<int>{201}));

    // A handler added during a raise waits; one removed during a raise is skipped.
    Event<> chain;
    std::vector<std::string> order;
    // The first handler captures this by reference, so it may be filled in after that handler is
    // added, as long as that happens before the raise.
    HandlerId second = 0;
    chain.Add([&] {
        order.push_back("first");
        chain.Add([&] { order.push_back("late"); });
        chain.Remove(second);
    });
    second = chain.Add([&] { order.push_back("second"); });
    chain.Raise();
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    order.clear();
    // The first handler adds another late one, which again waits, so "late" appears once here.
    chain.Raise();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "late"}));
}

struct Runner : Component {
    std::vector<std::string> steps;
    SequenceHandle inner;

    Sequence Inner() {
        steps.push_back("inner start");
        co_await WaitForSeconds{0.1f};
        steps.push_back("inner end");
    }
    Sequence Outer() {
        steps.push_back("outer start");
        // Runs the inner sequence up to its own wait before returning, which is why "inner start"
        // is recorded before the outer one suspends.
        inner = StartSequence(Inner());
        co_await inner;
        steps.push_back("outer after inner");
        co_await NextFrame{};
        steps.push_back("outer next frame");
    }
};

TEST(Sequence, FirstStepRunsAtOnceThenWaitsOnGameTime) {
    Scene scene;
    auto* runner = scene.CreateObject("r")->AddComponent<Runner>();
    SequenceHandle outer = runner->StartSequence(runner->Outer());
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"outer start", "inner start"}));
    int frames = 0;
    // The frame limit turns a sequence that never ends into a failed check and not a hang.
    while (!outer.IsDone() && frames < 100) {
        scene.RunFrame(0.02f);
        ++frames;
    }
    EXPECT_TRUE(outer.IsDone());
    EXPECT_EQ(runner->steps.back(), "outer next frame");
    // 0.1 s at 0.02 s per frame, then a frame for the outer to see it, then one more.
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 8);
}

TEST(Sequence, EndsWithItsOwner) {
    Scene scene;
    GameObject* object = scene.CreateObject("r");
    auto* runner = object->AddComponent<Runner>();
    SequenceHandle outer = runner->StartSequence(runner->Outer());
    scene.DestroyImmediate(object);
    EXPECT_TRUE(outer.IsDone());
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
    // A frame after the owner's death, longer than the pending wait, must not resume either
    // coroutine.
    scene.RunFrame(0.5f);
}

TEST(Sequence, TimeScaleStretchesWaits) {
    Scene scene;
    auto* runner = scene.CreateObject("r")->AddComponent<Runner>();
    Time::SetTimeScale(0.5f);
    SequenceHandle inner = runner->StartSequence(runner->Inner());
    // Nine frames of 0.02 at half speed make 0.09 s of game time, just short of the 0.1 s wait.
    // The twelve frames that follow bring it to 0.21 s.
    for (int i = 0; i < 9; ++i) {
        scene.RunFrame(0.02f);  // 0.09 s real is 0.045 s of game time
    }
    EXPECT_FALSE(inner.IsDone());
    for (int i = 0; i < 12; ++i) {
        scene.RunFrame(0.02f);
    }
    EXPECT_TRUE(inner.IsDone());
}

}  // namespace
