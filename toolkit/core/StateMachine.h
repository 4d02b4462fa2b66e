#pragma once
// A state machine over the members of an enumeration E (listed through EnumMembers<E>, see
// EnumMembers.h). The owner registers actions on the states, requests transitions and drives
// the machine from its own ticks: Step where pending requests may apply, then Update or
// FixedUpdate. The default value of E (numeric 0) marks "nothing pending".
#include <map>
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "toolkit/core/EnumMembers.h"

namespace Utilities {

template <ListedEnum E>
class StateMachine {
  public:
    class IState {
      public:
        virtual ~IState() = default;
        virtual void Enter() = 0;
        virtual void Update() = 0;
        virtual void FixedUpdate() = 0;
    };

    class State : public IState {
      public:
        explicit State(E state) : _state(state) {}

        E Value() const { return _state; }

        void Enter() override { OnEnter.Raise(); }
        void Update() override { OnUpdate.Raise(); }
        void FixedUpdate() override { OnFixedUpdate.Raise(); }
        void Leave() { OnLeave.Raise(); }

      private:
        E _state;

      public:
        platform::Event<> OnEnter;
        platform::Event<> OnLeave;
        platform::Event<> OnUpdate;
        platform::Event<> OnFixedUpdate;
    };

    explicit StateMachine(E initialState) {
        for (const auto& member : EnumMembers<E>::members) {
            CreateState(member.value);
        }
        _currentState = initialState;
        if (!IsEnumMember(initialState)) {
            platform::Log::Error("[StateMachine] invalid state " + EnumName(initialState) +
                                 " as initial state");
        }
    }
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    E CurrentState() const { return _currentState; }
    E WillNextState() const { return _willNextState; }

    State* GetState(E s) const {
        auto it = _states.find(s);
        if (it == _states.end()) {
            platform::Log::Error("invalid state");
            return nullptr;
        }
        return it->second.get();
    }

    void ChangeState(E s, bool isImmediately = false) {
        // A value outside E has no state to enter; refusing it keeps the machine usable.
        if (!_states.contains(s)) {
            platform::Log::Error("[StateMachine.ChangeState] invalid state " + EnumName(s));
            return;
        }
        _willNextState = s;
        if (isImmediately) {
            SwitchState();
        }
    }

    void Step() { SwitchStateIfNeeded(); }

    void Update() {
        if (State* state = Find(_currentState)) {
            state->Update();
        }
    }
    void FixedUpdate() {
        if (State* state = Find(_currentState)) {
            state->FixedUpdate();
        }
    }

    bool EqualsCurrentState(E s) const { return _currentState == s; }

  private:
    State* CreateState(E s) {
        auto [it, inserted] = _states.try_emplace(s, nullptr);
        if (!inserted) {
            platform::Log::Error("[StateMachine.CreateState] state " + EnumName(s) +
                                 " is listed twice");
            return it->second.get();
        }
        it->second = std::make_unique<State>(s);
        return it->second.get();
    }

    State* Find(E s) const {
        auto it = _states.find(s);
        return it == _states.end() ? nullptr : it->second.get();
    }

    void SwitchStateIfNeeded() {
        if (_willNextState != E{}) {
            SwitchState();
        }
    }

    void SwitchState() {
        const E previous = _currentState;
        OnBeforeChangeState.Raise(previous, _willNextState);
        if (State* leaving = Find(previous)) {
            leaving->Leave();
        }
        _currentState = _willNextState;
        _willNextState = E{};
        // Read the current state again after each step: a nested immediate change may move it.
        OnSwitchedState.Raise(previous, _currentState);
        if (State* entering = Find(_currentState)) {
            entering->Enter();
        }
        OnAfterChangeState.Raise();
    }

    std::map<E, std::unique_ptr<State>> _states;
    E _currentState{};
    E _willNextState{};

  public:
    platform::Event<E, E> OnBeforeChangeState;
    platform::Event<> OnAfterChangeState;
    platform::Event<E, E> OnSwitchedState;
};

}  // namespace Utilities
