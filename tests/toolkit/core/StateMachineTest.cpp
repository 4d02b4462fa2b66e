/*
 * Drives a state machine over a small enumeration and compares what it calls, and in which order,
 * with written-out lists. A plain change request is only stored, and Step carries it out; an
 * immediate one switches inside the call. Trace hooks into the machine's events and those of each
 * state and turns every callback into a line of text, so one comparison covers both the set and
 * the order of calls. The default value of the enumeration doubles as the mark for no stored
 * request, which several tests depend on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "toolkit/core/StateMachine.h"

using namespace platform;
using Utilities::StateMachine;

namespace {
// None comes first and so is the value Phase{} has. The machine reads it as no request, which
// means that a plain request can't lead to it.
enum class Phase { None, Loading, Playing, Result };
}  // namespace

namespace Utilities {
// Lists the values that count as members and their names. It has to stand before the first use of
// the machine or the name functions with Phase, since a template can't be specialized once it has
// been instantiated.
template <>
struct EnumMembers<Phase> {
    static constexpr std::array<EnumMember<Phase>, 4> members{{{Phase::None, "None"},
                                                               {Phase::Loading, "Loading"},
                                                               {Phase::Playing, "Playing"},
                                                               {Phase::Result, "Result"}}};
};
}  // namespace Utilities

namespace {

using Machine = StateMachine<Phase>;

std::string N(Phase p) {
    return Utilities::EnumName(p);
}

// Records every callback of the machine and of each state as one line.
class Trace {
  public:
    // The callbacks keep a pointer to this object, so it must stay where it is and the machine
    // must not run them once it is gone.
    explicit Trace(Machine& machine) {
        machine.OnBeforeChangeState.Add(
            [this](Phase a, Phase b) { lines.push_back("before " + N(a) + ">" + N(b)); });
        machine.OnSwitchedState.Add(
            [this](Phase a, Phase b) { lines.push_back("switched " + N(a) + ">" + N(b)); });
        machine.OnAfterChangeState.Add([this] { lines.push_back("after"); });
        for (const auto& member : Utilities::EnumMembers<Phase>::members) {
            // Copied into each callback, as the callbacks run long after this loop has ended.
            const std::string name(member.name);
            Machine::State* state = machine.GetState(member.value);
            state->OnEnter.Add([this, name] { lines.push_back("enter " + name); });
            state->OnLeave.Add([this, name] { lines.push_back("leave " + name); });
            state->OnUpdate.Add([this, name] { lines.push_back("update " + name); });
            state->OnFixedUpdate.Add([this, name] { lines.push_back("fixed " + name); });
        }
    }
    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

TEST(StateMachine, NewMachineIsInItsInitialStateAndRunsNothing) {
    Machine machine(Phase::None);
    Trace trace(machine);
    EXPECT_EQ(machine.CurrentState(), Phase::None);
    EXPECT_EQ(machine.WillNextState(), Phase::None);
    // Nothing is stored, so Step must not take None for a request. The trace is attached after
    // construction and therefore says nothing about the constructor.
    machine.Step();
    EXPECT_TRUE(trace.lines.empty());

    Machine started(Phase::Playing);
    EXPECT_EQ(started.CurrentState(), Phase::Playing);
    EXPECT_TRUE(started.EqualsCurrentState(Phase::Playing));
    EXPECT_FALSE(started.EqualsCurrentState(Phase::None));
}

TEST(StateMachine, SwitchRunsCallbacksInOrder) {
    Machine machine(Phase::None);
    Trace trace(machine);
    machine.ChangeState(Phase::Loading);
    EXPECT_EQ(machine.WillNextState(), Phase::Loading);
    EXPECT_TRUE(trace.lines.empty()) << "a plain request waits for Step";
    machine.Step();
    // The old state is left before the switch is announced, and the new one is entered after it.
    // The general after-change event comes last and carries no states.
    EXPECT_EQ(trace.lines, (Lines{"before None>Loading", "leave None", "switched None>Loading",
                                  "enter Loading", "after"}));
    EXPECT_EQ(machine.CurrentState(), Phase::Loading);
    // The stored request is used up, so another Step would do nothing.
    EXPECT_EQ(machine.WillNextState(), Phase::None);

    trace.lines.clear();
    machine.Update();
    machine.FixedUpdate();
    EXPECT_EQ(trace.lines, (Lines{"update Loading", "fixed Loading"}));
}

// Requests made before Step, and what Step then enters.
TEST(StateMachine, PendingRequests) {
    struct Case {
        const char* name;
        std::vector<Phase> requests;
        Phase initial;
        Phase expectedState;
        // Only the enter and leave lines are compared; an empty list means that no switch took
        // place, which the final state alone couldn't show when it equals the initial one.
        Lines expectedEnterLeave;
    };
    const std::vector<Case> cases = {
        {"last request wins",
         {Phase::Loading, Phase::Playing},
         Phase::None,
         Phase::Playing,
         {"leave None", "enter Playing"}},
        {"current state re-enters",
         {Phase::Playing},
         Phase::Playing,
         Phase::Playing,
         {"leave Playing", "enter Playing"}},
        {"default value is never applied", {Phase::None}, Phase::Playing, Phase::Playing, {}},
        {"default value overwrites an earlier request",
         {Phase::Loading, Phase::None},
         Phase::Playing,
         Phase::Playing,
         {}},
    };
    for (const Case& c : cases) {
        Machine machine(c.initial);
        Trace trace(machine);
        // All requests are made before the single Step, so they compete for one slot. Loading then
        // None leaves None there, which cancels the change.
        for (Phase p : c.requests) {
            machine.ChangeState(p);
        }
        machine.Step();
        Lines enterLeave;
        for (const std::string& line : trace.lines) {
            if (line.starts_with("enter") || line.starts_with("leave")) {
                enterLeave.push_back(line);
            }
        }
        EXPECT_EQ(machine.CurrentState(), c.expectedState) << c.name;
        EXPECT_EQ(enterLeave, c.expectedEnterLeave) << c.name;
    }
}

TEST(StateMachine, ImmediateChangeSwitchesAtOnceEvenToTheDefaultValue) {
    Machine machine(Phase::Playing);
    Trace trace(machine);
    // The second argument asks for an immediate switch. It doesn't go through the stored request,
    // so None is a target like any other here.
    machine.ChangeState(Phase::None, true);
    EXPECT_EQ(machine.CurrentState(), Phase::None);
    EXPECT_EQ(trace.lines, (Lines{"before Playing>None", "leave Playing", "switched Playing>None",
                                  "enter None", "after"}));
}

TEST(StateMachine, ChangeRequestedWhileEnteringWaitsForTheNextStep) {
    Machine machine(Phase::None);
    machine.GetState(Phase::Loading)->OnEnter.Add([&machine] {
        machine.ChangeState(Phase::Playing);
    });
    machine.ChangeState(Phase::Loading);
    machine.Step();
    EXPECT_EQ(machine.CurrentState(), Phase::Loading);
    // The request made inside OnEnter survives the switch that is running, so that switch must not
    // clear the slot after entering. Each Step makes one switch only, and Playing has to wait for
    // the second.
    EXPECT_EQ(machine.WillNextState(), Phase::Playing);
    machine.Step();
    EXPECT_EQ(machine.CurrentState(), Phase::Playing);
    EXPECT_EQ(machine.WillNextState(), Phase::None);
}

TEST(StateMachine, ImmediateChangeWhileEnteringNestsInsideTheRunningSwitch) {
    Machine machine(Phase::None);
    // Attached before the action below, so "enter Loading" is recorded before the lines of the
    // nested switch.
    Trace trace(machine);
    machine.GetState(Phase::Loading)->OnEnter.Add([&machine] {
        machine.ChangeState(Phase::Playing, true);
    });
    // The outer switch is an ordinary stored one; only the nested change is immediate.
    machine.ChangeState(Phase::Loading);
    machine.Step();
    EXPECT_EQ(machine.CurrentState(), Phase::Playing);
    // The outer switch's after-change runs last, once the nested one has finished.
    EXPECT_EQ(trace.lines, (Lines{"before None>Loading", "leave None", "switched None>Loading",
                                  "enter Loading", "before Loading>Playing", "leave Loading",
                                  "switched Loading>Playing", "enter Playing", "after", "after"}));
}

TEST(StateMachine, ActionsOnOneListRunInRegistrationOrder) {
    Machine machine(Phase::None);
    Lines order;
    machine.GetState(Phase::Result)->OnEnter.Add([&order] { order.push_back("first"); });
    machine.GetState(Phase::Result)->OnEnter.Add([&order] { order.push_back("second"); });
    machine.ChangeState(Phase::Result, true);
    EXPECT_EQ(order, (Lines{"first", "second"}));
}

TEST(StateMachine, ValuesOutsideTheEnumerationAreRefused) {
    LogCapture log;
    Machine machine(Phase::Loading);
    // An enum class can hold any value of its underlying type, so 42 is legal to create without
    // being a member.
    const Phase outside = static_cast<Phase>(42);
    EXPECT_EQ(machine.GetState(outside), nullptr);
    // The lookup logs the error itself and returns null, so a caller has to check the result
    // before using it.
    EXPECT_EQ(log.Texts(LogLevel::Error), (Lines{"invalid state"}));
    ASSERT_NE(machine.GetState(Phase::Result), nullptr);
    EXPECT_EQ(machine.GetState(Phase::Result)->Value(), Phase::Result);

    // Empties the capture, so that the count below belongs to the change alone.
    log.Clear();
    machine.ChangeState(outside, true);
    // The value is refused before anything is switched, and the machine stays in Loading.
    EXPECT_EQ(machine.CurrentState(), Phase::Loading);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    machine.Update();  // still usable
}

TEST(StateMachine, EnumNamesMembersAndNumbersOthers) {
    EXPECT_EQ(Utilities::EnumName(Phase::Playing), "Playing");
    // A value with no name is written as its number, so a log line can still show it.
    EXPECT_EQ(Utilities::EnumName(static_cast<Phase>(7)), "7");
    EXPECT_TRUE(Utilities::IsEnumMember(Phase::Result));
    EXPECT_FALSE(Utilities::IsEnumMember(static_cast<Phase>(7)));
}

}  // namespace
