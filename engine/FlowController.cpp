// The flow controller: construction and shut-down, the message thread's
// start, the request operations, and signals emitted by name.
#include "engine/FlowController.h"

#include "backend/AgentClient.h"
#include "backend/Backend.h"
#include "backend/BackendInterface.h"
#include "backend/Game.h"
#include "backend/ProductProfiles.h"
#include "OstraneCommon.h"

#include <Tavrenik/Sys/Debug.h>
#include <Tavrenik/Sys/Log.h>

#include <QCoreApplication>
#include <QMetaMethod>

namespace Ostrane
{

namespace
{

// The launcher's own backend: the agent at its place, found, started and
// probed before the backend's command thread starts.
std::unique_ptr<BackendInterface> MakeAgentBackend()
{
    return std::make_unique<Backend>(std::make_unique<AgentClient>());
}

std::mutex g_hookLock;
FlowController::BackendFactory g_backendFactory = MakeAgentBackend;
FlowController::SoundHook g_soundHook;

std::mutex g_launcherInfoLock;
LauncherInfo* g_launcherInfo = nullptr;

} // namespace

// ---- LauncherInfo ----

LauncherInfo* LauncherInfo::Instance()
{
    std::lock_guard lock(g_launcherInfoLock);
    if (!g_launcherInfo)
        g_launcherInfo = new LauncherInfo();
    return g_launcherInfo;
}

void LauncherInfo::Destroy()
{
    std::lock_guard lock(g_launcherInfoLock);
    delete g_launcherInfo;
    g_launcherInfo = nullptr;
}

std::string LauncherInfo::GetQueryUrl() const
{
    std::lock_guard lock(m_lock);
    return m_queryUrl;
}

void LauncherInfo::SetQueryUrl(const std::string& address)
{
    std::lock_guard lock(m_lock);
    m_queryUrl = address;
}

void RegisterFlowMetaTypes()
{
    qRegisterMetaType<ConnectionInfo>("ConnectionInfo");
    qRegisterMetaType<UpdateProgressData>("UpdateProgressData");
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");
    qRegisterMetaType<StringMap>("std::map<std::string,std::string>");
    qRegisterMetaType<FSMAction>("FSMAction");
}

// ---- hooks ----

void FlowController::StartAgentConnect()
{
    std::lock_guard lock(g_hookLock);
    using Plain = std::unique_ptr<BackendInterface> (*)();
    const Plain* plain = g_backendFactory.target<Plain>();
    if (!plain || *plain != &MakeAgentBackend)
        return;
    auto connecting = std::make_shared<std::unique_ptr<AgentClient>>(AgentClient::StartConnecting());
    g_backendFactory = [connecting]() -> std::unique_ptr<BackendInterface>
    {
        std::unique_ptr<AgentClient> agent = std::move(*connecting);
        return std::make_unique<Backend>(agent ? std::move(agent) : std::make_unique<AgentClient>());
    };
}

FlowController::BackendFactory FlowController::SetBackendFactory(BackendFactory factory)
{
    std::lock_guard lock(g_hookLock);
    std::swap(g_backendFactory, factory);
    return factory;
}

FlowController::SoundHook FlowController::SetFailureSoundHook(SoundHook hook)
{
    std::lock_guard lock(g_hookLock);
    std::swap(g_soundHook, hook);
    return hook;
}

void FlowController::PlayFailureSound()
{
    SoundHook hook;
    {
        std::lock_guard lock(g_hookLock);
        hook = g_soundHook;
    }
    if (hook)
        hook(":InstallFailed.wav", 100);
}

// ---- construction and shut-down ----

FlowController::FlowController() : QObject(nullptr)
{
    RegisterFlowMetaTypes();
    bool ret = connect(this, SIGNAL(fsmStart(FSMAction)), this, SLOT(onFSMStart(FSMAction)));
    TAVRENIK_ASSERT(ret);
    ret = connect(this, SIGNAL(fsmExit()), this, SLOT(onFSMExit()));
    TAVRENIK_ASSERT(ret);
    if (QCoreApplication::instance())
    {
        ret = connect(QCoreApplication::instance(), SIGNAL(aboutToQuit()), this, SLOT(onFSMExit()));
        TAVRENIK_ASSERT(ret);
    }
    Tavrenik::Log::SetOption(2, Tavrenik::Log::OPTION_DISABLED, HasCommandLineOption("restlog") ? 0 : 1);

    BackendFactory factory;
    {
        std::lock_guard lock(g_hookLock);
        factory = g_backendFactory;
    }
    if (factory)
        m_backend = factory();
    if (!m_backend)
    {
        // Nothing to talk to: a programming error of the program's set-up.
        Tavrenik::Debug::AssertMessage("backend != NULL", "the backend factory made none", __FILE__, __LINE__);
        return;
    }
    m_engine = std::make_unique<FlowEngine>(this, m_backend.get(), &FlowController::EmitSignalByName, this);
}

FlowController::~FlowController()
{
    m_engine.reset();
    LauncherInfo::Destroy();
    m_backend.reset();
}

void FlowController::SetApplicationMode(ApplicationMode mode)
{
    if (m_engine)
        m_engine->SetApplicationMode(mode);
}

void FlowController::Start()
{
    if (!m_engine)
        return;
    m_engine->StartMessageThread();
    emit fsmStart("process command line");
}

void FlowController::onFSMStart(FSMAction action)
{
    if (m_engine)
        m_engine->Start(action);
}

void FlowController::onFSMExit()
{
    if (!m_engine)
        return;
    m_engine->StopMessageThread();
    m_backend->WakeResultWait();
}

void FlowController::EmitSignalByName(void* object, const char* signature)
{
    auto* controller = static_cast<FlowController*>(object);
    const QByteArray normalized = QMetaObject::normalizedSignature(signature);
    const int index = controller->metaObject()->indexOfSignal(normalized.constData());
    if (index < 0)
        return;
    controller->metaObject()->method(index).invoke(controller, Qt::DirectConnection);
}

// ---- requests ----

// The handlers write the current game's record on the message thread under
// the flow lock; a request reads its copy under the same lock.
Game FlowController::LockedGameCopy()
{
    std::lock_guard lock(m_engine->Lock());
    return CurrentGameCopy();
}

void FlowController::RequestInstall()
{
    m_engine->Apply("install requested");
}

void FlowController::RequestPlay()
{
    m_engine->Apply("play requested");
}

void FlowController::RequestUninstall()
{
    m_engine->Apply("uninstall requested");
}

void FlowController::RequestCancelInstall()
{
    m_engine->Apply("install cancel requested");
}

void FlowController::RequestExit()
{
    m_engine->Apply("exit requested");
}

void FlowController::OnOstraneReady()
{
    m_engine->Apply("ostrane ready");
}

void FlowController::ConfigureAgent(const Game& game)
{
    if (!LockedGameCopy().gameFolder.empty())
        m_backend->ConfigureInstallFolder(game);
    else
        m_engine->PostApplicationModeAction();
}

void FlowController::CheckInstalled()
{
    m_backend->RequestGamePresence(LockedGameCopy());
}

void FlowController::CheckAgent()
{
    m_backend->CheckAgent();
}

void FlowController::CheckOstraneUpdate()
{
    m_backend->CheckOstraneUpdate();
}

void FlowController::RequestInstallBlobUrl()
{
    const BaseProductSpecific* profile = CurrentProductSpecific();
    m_backend->RequestInstallBlobUrl(LauncherInfo::Instance()->GetQueryUrl(), profile ? profile->shortCode() : "");
}

void FlowController::RequestInstallOptions()
{
    m_backend->RequestInstallOptions(LockedGameCopy());
}

void FlowController::SubmitInstallTicket(const std::map<std::string, std::string>& ticket)
{
    m_backend->SubmitInstallTicket(LockedGameCopy(), ticket);
}

void FlowController::SetInstallLanguages(const std::vector<std::string>& languages)
{
    m_backend->SetInstallLanguages(LockedGameCopy(), languages);
}

void FlowController::UpdateInstallFolder(const std::string& folder, bool replaceInstall)
{
    m_backend->UpdateInstallFolder(LockedGameCopy(), folder, replaceInstall);
}

void FlowController::RequestUpdate()
{
    m_backend->RequestUpdate(LockedGameCopy());
}

void FlowController::ResetGamePreferences()
{
    m_backend->ResetGamePreferences();
}

void FlowController::RequestConnectionInfo()
{
    m_backend->RequestConnectionInfo(LockedGameCopy());
}

void FlowController::RequestDownloaderPreferences()
{
    m_backend->RequestDownloaderPreferences();
}

void FlowController::SetDownloaderPreferences(bool p2pEnable, bool ignoreSpeedTest, bool backfillWhilePlaying,
                                              bool backfillAfterQuitting)
{
    m_backend->SetDownloaderPreferences(p2pEnable, ignoreSpeedTest, backfillWhilePlaying, backfillAfterQuitting);
}

} // namespace Ostrane
