// The flow's 21 states and the flow engine that holds them with the state
// machine and its 51 transitions. Entering a state emits the flow
// controller's signal "entered<Name>State()" by name; five states also queue
// backend requests for the current game on entry.
#pragma once

#include "engine/FiniteStateMachine.h"

#include <Tavrenik/Sys/Thread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Ostrane
{

class BackendInterface;
class FlowController;
class Game;

using ApplicationMode = int32_t;
constexpr ApplicationMode ApplicationModeUnset = 0;
constexpr ApplicationMode ApplicationModeLauncher = 1;
constexpr ApplicationMode ApplicationModeInstaller = 2;

// Emits a signal of the object by its signature text.
using SignalCallback = void (*)(void* object, const char* signature);

// A private copy of the current game's record (an empty record when there is
// no current game).
Game CurrentGameCopy();

class GenericState : public FSMState
{
public:
    GenericState(const char* name, SignalCallback callback, void* object);
    FSMAction OnEnter() override;

protected:
    void Emit(const char* signature) const;

private:
    SignalCallback m_callback;
    void* m_object;
    std::string m_enteredSignal;
};

// States that queue requests on entry.
class BackendState : public GenericState
{
public:
    BackendState(const char* name, SignalCallback callback, void* object, BackendInterface* backend);

protected:
    BackendInterface* m_backend;
};

class InitState : public BackendState
{
public:
    using BackendState::BackendState;
    FSMAction OnEnter() override;
};

class LaunchingState : public BackendState
{
public:
    using BackendState::BackendState;
    FSMAction OnEnter() override;
};

class CancelingState : public BackendState
{
public:
    using BackendState::BackendState;
    FSMAction OnEnter() override;
};

class UninstallingState : public BackendState
{
public:
    using BackendState::BackendState;
    FSMAction OnEnter() override;
};

class ExitState : public BackendState
{
public:
    using BackendState::BackendState;
    FSMAction OnEnter() override;
};

class UpdatingState : public GenericState
{
public:
    using GenericState::GenericState;
};

class FlowEngine
{
public:
    // The backend is not owned. The callback emits the owner's signals.
    FlowEngine(FlowController* owner, BackendInterface* backend, SignalCallback callback, void* object);
    // The message thread must have been told to stop (runThread clear).
    ~FlowEngine();
    FlowEngine(const FlowEngine&) = delete;
    FlowEngine& operator=(const FlowEngine&) = delete;

    // The flow lock: the state machine, the current state's name and the game
    // records are driven from the GUI thread and the message thread; every
    // start, action and result handler holds it. Recursive, since an entry
    // signal may reach a slot that applies the next action.
    std::recursive_mutex& Lock() { return m_lock; }

    void Start(FSMAction action);
    void Apply(FSMAction action);
    std::string GetCurrentStateName();

    void SetApplicationMode(ApplicationMode mode) { m_mode = mode; }
    ApplicationMode GetApplicationMode() const { return m_mode; }
    // "run as Launcher" in mode 1, "run as Installer" in mode 2; any other
    // mode is a programming error.
    void PostApplicationModeAction();

    // The message thread: starts it with the run flag set.
    bool StartMessageThread();
    void StopMessageThread() { m_runThread = false; }
    bool IsRunning() const { return m_runThread.load(); }

    static uint32_t MessageQueueThreadMain(void* argument);
    // One pass: one result from the backend (waiting at most 3000 ms),
    // handed to the owner.
    void PollBackend();

    FiniteStateMachine& Machine() { return m_machine; }

private:
    FiniteStateMachine m_machine;
    BackendInterface* m_backend;
    GenericState m_init, m_configAgent;
    InitState m_installerInit, m_launcherInit;
    GenericState m_checkInstalled, m_getInstallBlobUrl, m_checkAgent, m_checkOstrane, m_installWelcome,
        m_installOptions, m_playWelcome;
    UpdatingState m_installing;
    GenericState m_installComplete;
    CancelingState m_canceling;
    GenericState m_updatingInit;
    UpdatingState m_updating;
    GenericState m_updateComplete, m_updateSkipped;
    UninstallingState m_uninstalling;
    LaunchingState m_launching;
    ExitState m_exit;
    ApplicationMode m_mode = ApplicationModeUnset;
    std::atomic<bool> m_runThread{false};
    Tavrenik::Thread::ThreadRecord* m_thread = nullptr;
    FlowController* m_owner;
    std::recursive_mutex m_lock;
};

} // namespace Ostrane
