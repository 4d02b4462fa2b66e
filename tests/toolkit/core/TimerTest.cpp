/*
 * Drives timers and flag watchers by hand and checks what they report after each step. In the
 * Timer tests the clock is moved first, then a manual update reads it and runs the progress or
 * completion actions, which a trace records. One test runs whole scene frames instead, with a
 * component passing the frame loop on to its timers. The clock is static state shared between
 * timers, and moving it does nothing to a timer until that timer is updated. AccumulateTimer sums
 * the steps passed to it, and the flag watchers compare each sample with the one before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "toolkit/core/FlagWatcher.h"
#include "toolkit/core/Timer.h"

using namespace platform;
using Utilities::AccumulateTimer;
using Utilities::FlagWatcher;
using Utilities::OnceFlagWatcher;
using Utilities::Timer;
using Utilities::TrueFlagWatcher;

namespace {

// Moves the fixed-step clock to the given time with one fixed step of the missing length.
void FixedClockTo(float time) {
    // The step length is whatever is missing, so from 10.0 to 10.5 it is 0.5. It stays set
    // afterwards, and code that takes the fixed step as its default would use it.
    Time::SetFixedDeltaTime(time - Time::FixedTime());
    Time::BeginFixedStep();
    Time::EndFixedStep();
    // A failed ASSERT returns from this helper and not from the test that called it, so the test
    // would still run on.
    ASSERT_FLOAT_EQ(Time::FixedTime(), time);
}

// Every action a timer runs, as text.
struct TimerTrace {
    // The actions capture this, so a trace must stay at one address, and the timer must not run
    // once the trace is gone. The tests declare it right after its timer, in the same scope.
    explicit TimerTrace(Timer& timer) {
        timer.OnStarted.Add([this] { lines.push_back("started"); });
        timer.OnUpdate.Add([this](float rate) { rates.push_back(rate); });
        timer.OnCompleted.Add([this] { lines.push_back("completed"); });
    }
    std::vector<std::string> lines;
    std::vector<float> rates;
};

TEST(Timer, RunsProgressThenOnlyCompletionAndThenStaysCompleted) {
    Timer timer(2.0f);
    TimerTrace trace(timer);
    FixedClockTo(10.0f);
    timer.Start();
    EXPECT_FLOAT_EQ(timer.StartTime(), 10.0f);
    EXPECT_TRUE(timer.IsStarted());
    // Start runs no progress action, so the rate stays 0 until the first update.
    EXPECT_EQ(timer.Rate(), 0.0f);

    std::vector<float> extraRates;
    int extraCompletions = 0;
    // The per-call actions run beside the registered ones, so both lists of rates must end up
    // equal.
    const auto update = [&] {
        timer.ManualFixedUpdate([&](float r) { extraRates.push_back(r); },
                                [&] { ++extraCompletions; });
    };
    // 10.5 gives 0.5 / 2 = 0.25, and 11.9 gives 1.9 / 2 = 0.95.
    FixedClockTo(10.5f);
    update();
    FixedClockTo(11.9f);
    update();
    EXPECT_FALSE(timer.IsCompleted());
    EXPECT_NEAR(timer.RemainingTime(), 0.1f, 1e-5f);
    // Reaching the duration exactly is enough. The completing update sends no last progress call,
    // so listeners see 0.95 and then the completion, without a rate of 1.
    FixedClockTo(12.0f);
    update();
    EXPECT_TRUE(timer.IsCompleted());
    EXPECT_EQ(timer.Rate(), 1.0f);
    FixedClockTo(12.5f);
    update();

    ASSERT_EQ(trace.rates.size(), 2u);
    EXPECT_NEAR(trace.rates[0], 0.25f, 1e-5f);
    EXPECT_NEAR(trace.rates[1], 0.95f, 1e-5f);
    EXPECT_EQ(extraRates, trace.rates);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"started", "completed"}));
    EXPECT_EQ(extraCompletions, 1);
    EXPECT_FLOAT_EQ(timer.ElapsedTime(), 2.0f) << "the ignored update changes nothing";
}

TEST(Timer, StartTimeComesFromTheArgumentOrTheFixedClock) {
    struct Case {
        const char* name;
        bool withArgument;
        float argument;
        float expectedStart;
    };
    // Zero and below stand for the fixed clock, so a start at time 0 cannot be asked for by
    // argument.
    const std::vector<Case> cases = {
        {"explicit time", true, 5.0f, 5.0f},
        {"zero means now", true, 0.0f, 3.0f},
        {"negative means now", true, -1.0f, 3.0f},
        {"no argument", false, 0.0f, 3.0f},
    };
    FixedClockTo(3.0f);
    Time::BeginFrame(0.3f);  // the frame clock differs from the fixed one
    for (const Case& c : cases) {
        Timer timer(1.0f);
        if (c.withArgument) {
            timer.Start(c.argument);
        } else {
            timer.Start();
        }
        EXPECT_FLOAT_EQ(timer.StartTime(), c.expectedStart) << c.name;
    }
}

TEST(Timer, NeverStartedAndStoppedTimersReadIdle) {
    Timer timer(2.0f);
    TimerTrace trace(timer);
    const auto expectIdle = [&timer](const char* when) {
        EXPECT_EQ(timer.Rate(), 0.0f) << when;
        EXPECT_FALSE(timer.IsStarted()) << when;
        EXPECT_FALSE(timer.IsCompleted()) << when;
    };
    expectIdle("new");
    timer.ManualFixedUpdate();
    expectIdle("updated without start");

    // Started at 1.0 and updated at 2.0, the timer has elapsed 1 and rate 0.5. Stop puts the rate
    // back to 0 but leaves the elapsed time.
    timer.Start(1.0f);
    FixedClockTo(2.0f);
    timer.ManualFixedUpdate();
    timer.Stop();
    expectIdle("stopped");
    EXPECT_FLOAT_EQ(timer.ElapsedTime(), 1.0f) << "Stop keeps the last elapsed time";
    // At 5.0 the two seconds are long over, yet the stopped timer neither progresses nor
    // completes.
    FixedClockTo(5.0f);
    timer.ManualFixedUpdate();
    EXPECT_EQ(trace.rates.size(), 1u);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"started"}));
}

TEST(Timer, OffsetTimeAdvancesTheNextUpdate) {
    Timer timer(2.0f);
    TimerTrace trace(timer);
    timer.Start(1.0f);
    FixedClockTo(1.5f);
    timer.ManualFixedUpdate();
    // The clock stays at 1.5 here: elapsed 0.5 plus the offset 1.0 is 1.5, and 1.5 / 2 = 0.75.
    timer.OffsetTime(1.0f);
    timer.ManualFixedUpdate();
    ASSERT_EQ(trace.rates.size(), 2u);
    EXPECT_FLOAT_EQ(trace.rates[0], 0.25f);
    EXPECT_FLOAT_EQ(trace.rates[1], 0.75f);
}

TEST(Timer, ZeroDurationCompletesOnTheFirstUpdateAfterItsStart) {
    Timer timer(0.0f);
    TimerTrace trace(timer);
    timer.Start(1.0f);
    FixedClockTo(1.0f);
    timer.ManualFixedUpdate();  // 0/0: neither progress nor completion
    EXPECT_TRUE(trace.rates.empty());
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"started"}));
    EXPECT_FALSE(timer.IsCompleted());
    EXPECT_EQ(timer.Rate(), 0.0f);
    // Now 0.02 / 0 is infinity, which counts as past the end, whereas the NaN from 0 / 0 fails
    // every ordered comparison.
    FixedClockTo(1.02f);
    timer.ManualFixedUpdate();
    EXPECT_TRUE(timer.IsCompleted());
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"started", "completed"}));
}

TEST(Timer, SetDurationAppliesFromTheNextUpdate) {
    Timer timer(4.0f);
    TimerTrace trace(timer);
    timer.Start(1.0f);
    FixedClockTo(2.0f);
    timer.ManualFixedUpdate();
    // Same clock and same elapsed second: 1 / 4 = 0.25 becomes 1 / 2 = 0.5, because an update
    // works the rate out from the current duration.
    timer.SetDuration(2.0f);
    timer.ManualFixedUpdate();
    ASSERT_EQ(trace.rates.size(), 2u);
    EXPECT_FLOAT_EQ(trace.rates[0], 0.25f);
    EXPECT_FLOAT_EQ(trace.rates[1], 0.5f);
    EXPECT_FLOAT_EQ(timer.Duration(), 2.0f);
}

// A component that ticks its timers from the frame loop, as the game's owners do.
struct TimedThing : Component {
    // Durations off the step grid, so completion does not hang on float rounding.
    Timer fixedTimer{0.09f};
    // Lies between four frames of 0.05 s (0.20) and five (0.25), for the same reason.
    Timer frameTimer{0.24f};
    int fixedCompletions = 0;
    int frameCompletions = 0;
    std::vector<float> loopStarts;
    void Start() override {
        fixedTimer.EnabledLoop(true);
        // Added before the first Start, so that this start is recorded along with the restarts.
        fixedTimer.OnStarted.Add([this] { loopStarts.push_back(fixedTimer.StartTime()); });
        fixedTimer.Start();
        frameTimer.Start();
    }
    void FixedUpdate() override {
        // The empty first argument leaves out the per-call progress action, which comes before the
        // completion one.
        fixedTimer.ManualFixedUpdate({}, [this] { ++fixedCompletions; });
    }
    void Update() override {
        frameTimer.ManualUpdate({}, [this] { ++frameCompletions; });
    }
};

TEST(Timer, LoopsAndFrameClockThroughTheFrameLoop) {
    Scene scene;
    auto* thing = scene.CreateObject("Thing")->AddComponent<TimedThing>();
    for (int i = 0; i < 9; ++i) {
        scene.RunFrame(0.05f);  // fixed steps of 0.02 s up to 0.44
    }
    // Started at fixed time 0 (Start runs before the first fixed step); completes on the step
    // at 0.1 and restarts there, and so on.
    EXPECT_EQ(thing->fixedCompletions, 4);
    // Five starts for four completions: the first Start, then a restart at each of 0.1, 0.2, 0.3
    // and 0.4. With a duration of 0.09 the fourth step (0.08) is too early and the fifth (0.10)
    // completes.
    ASSERT_EQ(thing->loopStarts.size(), 5u);
    for (size_t i = 0; i < thing->loopStarts.size(); ++i) {
        EXPECT_NEAR(thing->loopStarts[i], 0.1f * static_cast<float>(i), 1e-4f) << i;
    }
    // A looping timer restarts within the completing update, so it reads started and not
    // completed. The frame timer does not loop and stays completed.
    EXPECT_TRUE(thing->fixedTimer.IsStarted());
    EXPECT_FALSE(thing->fixedTimer.IsCompleted());

    EXPECT_EQ(thing->frameCompletions, 1);
    EXPECT_TRUE(thing->frameTimer.IsCompleted());
}

TEST(AccumulateTimer, FiresOnceWhenTheSumExceedsTheDuration) {
    int fired = 0;
    std::vector<bool> elapsedAfterEach;
    AccumulateTimer timer(1.0f, [&fired] { ++fired; });
    timer.Update(5.0f);  // before Begin nothing adds up
    EXPECT_EQ(fired, 0);
    timer.Begin();
    // The sums are 0.5, 1.0, 1.5 and 2.0 against a limit of 1.0. Equality is not enough, so the
    // third update fires, and the fourth leaves the timer elapsed without firing again.
    for (int i = 0; i < 4; ++i) {
        timer.Update(0.5f);
        elapsedAfterEach.push_back(timer.IsElapsed());
    }
    EXPECT_EQ(elapsedAfterEach, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(fired, 1);
    timer.Begin();
    EXPECT_FALSE(timer.IsElapsed());
}

TEST(AccumulateTimer, DefaultStepIsOneFixedStep) {
    int fired = 0;
    Time::SetFixedDeltaTime(0.25f);
    AccumulateTimer timer(0.5f, [&fired] { ++fired; });
    timer.Begin();
    timer.Update();
    // A negative step stands for one fixed step, as no argument does: 0.25 + 0.25 = 0.5. Added as
    // it is, -1 would leave the sum at -0.75, and the third update could not fire.
    timer.Update(-1.0f);
    EXPECT_EQ(fired, 0) << "0.5 is not above 0.5";
    timer.Update();
    EXPECT_EQ(fired, 1);
}

TEST(FlagWatcher, EdgesOfSampledFlags) {
    struct Case {
        const char* name;
        std::vector<bool> samples;
        std::vector<bool> expected;
    };
    // A rise, a repeated true, a fall and a second rise. The fall is what tells the any-change
    // watcher from the rising-only one.
    const std::vector<bool> samples = {false, true, true, false, true};
    const std::vector<Case> cases = {
        {"rising only", samples, {false, true, false, false, true}},
        {"any change", samples, {false, true, false, true, true}},
        {"once", {true, false, true}, {true, false, false}},
        {"true watcher", samples, {false, true, false, false, true}},
    };
    // The first argument is the flag to start from, the second whether rises alone count.
    FlagWatcher rising(false, true);
    FlagWatcher any(false, false);
    OnceFlagWatcher once;
    TrueFlagWatcher trueWatcher;
    // Paired with the cases by index, so both lists must keep the same order.
    FlagWatcher* watchers[] = {&rising, &any, &once, &trueWatcher};
    for (size_t i = 0; i < cases.size(); ++i) {
        std::vector<bool> flagged;
        for (bool sample : cases[i].samples) {
            watchers[i]->Watch(sample);
            flagged.push_back(watchers[i]->IsFlagged());
        }
        EXPECT_EQ(flagged, cases[i].expected) << cases[i].name;
    }
}

TEST(FlagWatcher, SetValueAndInitProduceNoEdge) {
    FlagWatcher watcher(true, true);
    watcher.Watch(false);
    // The last sample was false, so without SetValue the next true would be a rise.
    watcher.SetValue(true);
    EXPECT_FALSE(watcher.IsFlagged());
    EXPECT_TRUE(watcher.CurrentFlag());
    watcher.Watch(true);
    EXPECT_FALSE(watcher.IsFlagged()) << "true after SetValue(true) is no edge";

    watcher.Watch(false);
    // Goes back to the constructor's true and not to false, so the true that follows is again no
    // edge.
    watcher.Init();
    EXPECT_TRUE(watcher.CurrentFlag()) << "Init restores the initial flag";
    watcher.Watch(true);
    EXPECT_FALSE(watcher.IsFlagged());

    OnceFlagWatcher once;
    once.Watch(true);
    // Init does not give back the one edge, and the spent watcher does not take in the second true
    // either, as CurrentFlag shows.
    once.Init();
    once.Watch(true);
    EXPECT_FALSE(once.IsFlagged()) << "once per life, Init included";
    EXPECT_FALSE(once.CurrentFlag());
}

}  // namespace
