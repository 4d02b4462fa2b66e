/*
 * Checks that ProcessState::Reset returns the platform's process-wide state to what a fresh
 * process has. Dirty changes the state and ExpectFresh looks for any trace of it, so a piece of
 * state added to one belongs in the other too. The first test calls Reset itself; the other two
 * rely on the test main to reset between tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/app/Application.h"
#include "platform/app/ProcessState.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/physics/Physics.h"
#include "platform/render/Screen.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

class LeftoverProbe : public Component {};

// Counters at namespace scope, because the callbacks that raise them are handed to the platform
// and can outlive the test that added them.
int sinkCalls = 0;
int addedResetCalls = 0;

// Changes every piece of process-wide state the platform keeps.
void Dirty(const testsupport::TempDir& dir) {
    Time::SetTimeScale(0.5f);
    Time::SetFixedDeltaTime(0.05f);
    Time::BeginFrame(0.1f);
    Random::Seed(99);
    Log::SetMinimumLevel(LogLevel::Error);
    Log::AddSink([](LogLevel, std::string_view) { ++sinkCalls; });
    Input::SetSource(std::make_shared<ScriptedInputSource>());
    Input::SetMouseActsAsTouch(false);
    Layers::Define(20, "Leftover");
    Physics::IgnoreLayerCollision(8, 9);
    ComponentRegistry::Instance().Register<LeftoverProbe>("LeftoverProbe");
    std::string error;
    KeyValueStore::SetCurrent(KeyValueStore::Open((dir.Path() / "data").string(), &error));
    // A fatal check in a helper returns from the helper only, so after a failure here the caller
    // carries on without the last two changes.
    ASSERT_NE(KeyValueStore::Current(), nullptr) << error;
    Screen::SetSize(1080, 1920);
    Application::Fail(3);
}

// What a fresh process has, apart from the seed and the console, which the test main sets.
void ExpectFresh() {
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::UnscaledTime(), 0.0f);
    EXPECT_TRUE(Log::IsEnabled(LogLevel::Info));
    // Cleared first, so that only this one message counts. It is an error because that level
    // passes even the strictest minimum Dirty sets; a leftover sink would surely hear it.
    sinkCalls = 0;
    Log::Error("[ProcessStateTest] heard by a leftover sink?");
    EXPECT_EQ(sinkCalls, 0);
    EXPECT_EQ(Input::Source(), nullptr);
    EXPECT_TRUE(Input::MouseActsAsTouch());
    EXPECT_EQ(Layers::NameToLayer("Leftover"), -1);
    EXPECT_EQ(Layers::LayerToName(20), "");
    // The built-in layer names must survive while the added one goes.
    EXPECT_EQ(Layers::NameToLayer("Obstacles"), 8);
    EXPECT_TRUE(Physics::LayersCollide(8, 9));
    EXPECT_EQ(ComponentRegistry::Instance().Find("LeftoverProbe"), nullptr);
    EXPECT_EQ(KeyValueStore::Current(), nullptr);
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_EQ(Application::ExitCode(), 0);
}

}  // namespace

TEST(ProcessState, ResetPutsEveryPieceBackAndRunsTheAddedResets) {
    // A static is initialised once, so running the test again in the same process does not add the
    // reset a second time.
    static const bool added = ProcessState::AddReset([] { ++addedResetCalls; });
    ASSERT_TRUE(added);
    testsupport::TempDir dir;
    Dirty(dir);
    // Resets between tests raise the counter as well, so only the difference is compared.
    const int before = addedResetCalls;
    ProcessState::Reset();
    // Reset turns the console back on, and ExpectFresh logs an error on purpose that would
    // otherwise be printed.
    Log::SetConsoleEnabled(false);
    ExpectFresh();
    // A bare Reset leaves the seed at 0. The 12345 expected further down is set by the test main
    // after its own reset.
    EXPECT_EQ(Random::CurrentSeed(), 0u);
    EXPECT_EQ(addedResetCalls, before + 1);
}

// Whichever of the two runs second finds what the first left behind gone: the test main resets
// between tests, in any order.
class BetweenTests : public ::testing::Test {
  protected:
    void FindFreshThenLeaveDirty() {
        ExpectFresh();
        EXPECT_EQ(Random::CurrentSeed(), 12345u);
        Dirty(dir_);
    }
    testsupport::TempDir dir_;
};

TEST_F(BetweenTests, OneFindsTheStateFreshAndLeavesItChanged) {
    FindFreshThenLeaveDirty();
}

TEST_F(BetweenTests, TheOtherFindsTheStateFreshAndLeavesItChanged) {
    FindFreshThenLeaveDirty();
}
