// The flow states' entries, the transition table and the message thread.
#include "engine/FlowStates.h"

#include "backend/BackendInterface.h"
#include "backend/Game.h"
#include "engine/FlowController.h"

#include <Tavrenik/Sys/Debug.h>

namespace Ostrane
{

namespace
{
constexpr uint32_t k_resultWaitMs = 3000;
constexpr const char* k_messageThreadName = "MessageQueueThread";
} // namespace

Game CurrentGameCopy()
{
    GameRegistry* registry = GameRegistry::Instance();
    const Game* game = registry ? registry->GetGame(GameRegistry::GetCurrentGameName()) : nullptr;
    return game ? *game : Game(std::string());
}

// ---- states ----

GenericState::GenericState(const char* name, SignalCallback callback, void* object)
    : FSMState(name), m_callback(callback), m_object(object), m_enteredSignal(std::string("entered") + name + "State()")
{
}

FSMAction GenericState::OnEnter()
{
    Emit(m_enteredSignal.c_str());
    return nullptr;
}

void GenericState::Emit(const char* signature) const
{
    if (m_callback)
        m_callback(m_object, signature);
}

BackendState::BackendState(const char* name, SignalCallback callback, void* object, BackendInterface* backend)
    : GenericState(name, callback, object), m_backend(backend)
{
}

FSMAction InitState::OnEnter()
{
    m_backend->RequestLauncherInfo(CurrentGameCopy());
    return GenericState::OnEnter();
}

FSMAction LaunchingState::OnEnter()
{
    m_backend->LaunchGame(CurrentGameCopy());
    return GenericState::OnEnter();
}

FSMAction CancelingState::OnEnter()
{
    m_backend->CancelGameOperation(CurrentGameCopy());
    return GenericState::OnEnter();
}

FSMAction UninstallingState::OnEnter()
{
    m_backend->UninstallGame(CurrentGameCopy());
    return GenericState::OnEnter();
}

FSMAction ExitState::OnEnter()
{
    const Game game = CurrentGameCopy();
    m_backend->StopClientUpdateWatch();
    m_backend->CancelGameOperation(game);
    m_backend->StopAgent(game);
    Emit("fsmExit()");
    return GenericState::OnEnter();
}

// ---- the engine ----

FlowEngine::FlowEngine(FlowController* owner, BackendInterface* backend, SignalCallback callback, void* object)
    : m_backend(backend),
      m_init("Init", callback, object),
      m_configAgent("ConfigAgent", callback, object),
      m_installerInit("InstallerInit", callback, object, backend),
      m_launcherInit("LauncherInit", callback, object, backend),
      m_checkInstalled("CheckInstalled", callback, object),
      m_getInstallBlobUrl("GetInstallBlobURL", callback, object),
      m_checkAgent("CheckAgent", callback, object),
      m_checkOstrane("CheckOstrane", callback, object),
      m_installWelcome("InstallWelcome", callback, object),
      m_installOptions("InstallOptions", callback, object),
      m_playWelcome("PlayWelcome", callback, object),
      m_installing("Installing", callback, object),
      m_installComplete("InstallComplete", callback, object),
      m_canceling("Canceling", callback, object, backend),
      m_updatingInit("UpdatingInit", callback, object),
      m_updating("Updating", callback, object),
      m_updateComplete("UpdateComplete", callback, object),
      m_updateSkipped("UpdateSkipped", callback, object),
      m_uninstalling("Uninstalling", callback, object, backend),
      m_launching("Launching", callback, object, backend),
      m_exit("Exit", callback, object, backend),
      m_owner(owner)
{
    const struct
    {
        FSMState* from;
        const char* action;
        FSMState* to;
    } transitions[] = {
        {&m_init, "process command line", &m_configAgent},
        {&m_configAgent, "run as Installer", &m_installerInit},
        {&m_configAgent, "run as Launcher", &m_launcherInit},
        {&m_configAgent, "exit requested", &m_exit},
        {&m_installerInit, "ostrane info found", &m_checkInstalled},
        {&m_installerInit, "exit requested", &m_exit},
        {&m_launcherInit, "ostrane info found", &m_checkInstalled},
        {&m_launcherInit, "exit requested", &m_exit},
        {&m_checkInstalled, "install found", &m_checkAgent},
        {&m_checkInstalled, "install not found", &m_getInstallBlobUrl},
        {&m_getInstallBlobUrl, "blob url downloaded", &m_installWelcome},
        {&m_getInstallBlobUrl, "exit requested", &m_exit},
        {&m_checkAgent, "agent ready", &m_checkOstrane},
        {&m_checkAgent, "exit requested", &m_exit},
        {&m_checkOstrane, "ostrane ready", &m_updatingInit},
        {&m_checkOstrane, "exit requested", &m_exit},
        {&m_installOptions, "install found", &m_playWelcome},
        {&m_installOptions, "install not found", &m_installWelcome},
        {&m_installOptions, "install initiated", &m_installing},
        {&m_installOptions, "exit requested", &m_exit},
        {&m_installWelcome, "install requested", &m_installOptions},
        {&m_installWelcome, "exit requested", &m_exit},
        {&m_playWelcome, "uninstall requested", &m_uninstalling},
        {&m_playWelcome, "exit requested", &m_exit},
        {&m_playWelcome, "play requested", &m_checkAgent},
        {&m_playWelcome, "install requested", &m_installOptions},
        {&m_installing, "play requested", &m_launching},
        {&m_installing, "update complete", &m_installComplete},
        {&m_installing, "install cancel requested", &m_canceling},
        {&m_installing, "exit requested", &m_exit},
        {&m_installComplete, "play requested", &m_launching},
        {&m_installComplete, "exit requested", &m_exit},
        {&m_canceling, "exit requested", &m_exit},
        {&m_canceling, "cancel update complete", &m_exit},
        {&m_canceling, "cancel install complete", &m_installOptions},
        {&m_canceling, "update complete", &m_installComplete},
        {&m_updatingInit, "updating game", &m_updating},
        {&m_updatingInit, "update complete", &m_updateSkipped},
        {&m_updatingInit, "exit requested", &m_exit},
        {&m_updatingInit, "install cancel requested", &m_exit},
        {&m_updating, "play requested", &m_launching},
        {&m_updating, "update complete", &m_updateComplete},
        {&m_updating, "exit requested", &m_canceling},
        {&m_updateComplete, "play requested", &m_launching},
        {&m_updateComplete, "exit requested", &m_exit},
        {&m_updateSkipped, "play requested", &m_launching},
        {&m_updateSkipped, "exit requested", &m_exit},
        {&m_launching, "game launched", &m_exit},
        {&m_launching, "exit requested", &m_exit},
        {&m_uninstalling, "uninstall complete", &m_installOptions},
        {&m_uninstalling, "exit requested", &m_exit},
    };
    for (const auto& t : transitions)
        m_machine.AddTransition(t.from, t.to, t.action);
}

FlowEngine::~FlowEngine()
{
    if (m_runThread)
        Tavrenik::Debug::AssertMessage("runThread == false", "", __FILE__, __LINE__);
    if (m_thread)
    {
        Tavrenik::Thread::Join(m_thread);
        Tavrenik::Thread::ReleaseThread(m_thread);
        m_thread = nullptr;
    }
}

void FlowEngine::Start(FSMAction action)
{
    std::lock_guard lock(m_lock);
    m_machine.Start(&m_init);
    m_machine.OnAction(action);
}

void FlowEngine::Apply(FSMAction action)
{
    std::lock_guard lock(m_lock);
    m_machine.OnAction(action);
}

std::string FlowEngine::GetCurrentStateName()
{
    std::lock_guard lock(m_lock);
    return m_machine.GetCurrentStateName();
}

void FlowEngine::PostApplicationModeAction()
{
    if (m_mode == ApplicationModeLauncher)
        Apply("run as Launcher");
    else if (m_mode == ApplicationModeInstaller)
        Apply("run as Installer");
    else
        Tavrenik::Debug::AssertMessage("false", "", __FILE__, __LINE__);
}

bool FlowEngine::StartMessageThread()
{
    m_runThread = true;
    if (!Tavrenik::Thread::CreateThread(MessageQueueThreadMain, this, &m_thread, k_messageThreadName, 0, 0))
    {
        m_thread = nullptr;
        m_runThread = false;
        return false;
    }
    return true;
}

uint32_t FlowEngine::MessageQueueThreadMain(void* argument)
{
    FlowEngine* engine = static_cast<FlowEngine*>(argument);
    while (engine->m_runThread)
        engine->PollBackend();
    return 0;
}

void FlowEngine::PollBackend()
{
    ResultHolder holder;
    if (!m_backend->GetResult(holder, k_resultWaitMs))
        return;
    // A result taken after the stop is not dispatched.
    if (!m_runThread || m_owner == nullptr)
        return;
    m_owner->ProcessResult(holder);
}

} // namespace Ostrane
