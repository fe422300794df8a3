// A small generic state machine: states derived from FSMState, actions as
// plain texts, and a table of (from, action, to) transitions searched in the
// order added. Every action and every change of state is written to the
// launcher log; an action without a transition is ignored.
#pragma once

#include <memory>

// An action: its name, compared by text.
using FSMAction = const char*;

class FSMState
{
public:
    explicit FSMState(const char* name);
    virtual ~FSMState();
    FSMState(const FSMState&) = delete;
    FSMState& operator=(const FSMState&) = delete;

    const char* GetName() const;

    // Called when the state becomes current; the action returned (or null)
    // is applied next at once.
    virtual FSMAction OnEnter() = 0;
    // Called on the current state before an action is looked up: the action
    // to look up, or null to drop it.
    virtual FSMAction FilterAction(FSMAction action);
    // Called when the state stops being current.
    virtual void OnExit();

private:
    struct Name;
    std::unique_ptr<Name> m_name;
};

class FiniteStateMachine
{
public:
    FiniteStateMachine();
    ~FiniteStateMachine();
    FiniteStateMachine(const FiniteStateMachine&) = delete;
    FiniteStateMachine& operator=(const FiniteStateMachine&) = delete;

    // Appends a transition; the first of two with the same state and action
    // wins.
    void AddTransition(FSMState* from, FSMState* to, FSMAction action);
    // Makes the start state current (its OnEnter runs). A null state is a
    // programming error.
    void Start(FSMState* startState);
    // Applies an action and every follow-on action that entered states return.
    void OnAction(FSMAction action);
    // Leaves the current state and enters the given one; returns its
    // follow-on action.
    FSMAction SetState(FSMState* state);
    // The current state's name; only after Start.
    const char* GetCurrentStateName() const;

private:
    struct Record;
    std::unique_ptr<Record> m_record;
};
