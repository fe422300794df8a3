// The state machine: transition lookup in table order, state changes with
// their hooks, and the launcher-log lines of both.
#include "engine/FiniteStateMachine.h"

#include "OstraneCommon.h"

#include <Tavrenik/Sys/Allocator_STL.h>
#include <Tavrenik/Sys/Debug.h>

#include <cstring>

struct FSMState::Name
{
    Tavrenik::Memory::String text;
};

FSMState::FSMState(const char* name) : m_name(std::make_unique<Name>())
{
    if (name)
        m_name->text = name;
}

FSMState::~FSMState() = default;

const char* FSMState::GetName() const
{
    return m_name->text.c_str();
}

FSMAction FSMState::FilterAction(FSMAction action)
{
    return action;
}

void FSMState::OnExit() {}

namespace
{

struct Transition
{
    FSMState* from;
    FSMState* to;
    Tavrenik::Memory::String action;
};

} // namespace

struct FiniteStateMachine::Record
{
    Tavrenik::Memory::Vector<Transition> transitions;
    FSMState* current = nullptr;
    FSMState* start = nullptr;
};

FiniteStateMachine::FiniteStateMachine() : m_record(std::make_unique<Record>()) {}

FiniteStateMachine::~FiniteStateMachine() = default;

void FiniteStateMachine::AddTransition(FSMState* from, FSMState* to, FSMAction action)
{
    m_record->transitions.push_back(Transition{from, to, Tavrenik::Memory::String(action ? action : "")});
}

void FiniteStateMachine::Start(FSMState* startState)
{
    m_record->start = startState;
    if (!startState)
    {
        Tavrenik::Debug::AssertMessage("startState", "", __FILE__, __LINE__);
        return;
    }
    OnAction(SetState(startState));
}

void FiniteStateMachine::OnAction(FSMAction action)
{
    while (action != nullptr)
    {
        LauncherLog("[FiniteStateMachine] OnAction %s\n", action);
        if (m_record->current == nullptr)
            return;
        FSMAction filtered = m_record->current->FilterAction(action);
        if (filtered == nullptr)
            return;
        FSMState* target = nullptr;
        for (const Transition& transition : m_record->transitions)
        {
            if (transition.from == m_record->current && transition.action == filtered)
            {
                target = transition.to;
                break;
            }
        }
        if (target == nullptr)
            return;
        action = SetState(target);
    }
}

FSMAction FiniteStateMachine::SetState(FSMState* state)
{
    if (m_record->current)
    {
        LauncherLog("[FiniteStateMachine] Setting State(): oldState: %s\n", m_record->current->GetName());
        m_record->current->OnExit();
    }
    m_record->current = state;
    LauncherLog("[FiniteStateMachine] Setting State(): newState: %s\n", state->GetName());
    return state->OnEnter();
}

const char* FiniteStateMachine::GetCurrentStateName() const
{
    return m_record->current ? m_record->current->GetName() : "";
}
