// The backend: request operations, the request queue and the command thread,
// and the bounded drain of what is still queued at the end.
#include "backend/Backend.h"

#include "backend/Engine.h"
#include "backend/Game.h"
#include "backend/InstallForms.h"
#include "backend/ProductProfiles.h"

#include <Tavrenik/Sys/Lock.h>
#include <Tavrenik/Sys/Log.h>
#include <Tavrenik/Sys/Thread.h>

#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>

namespace Ostrane
{

namespace
{

using Clock = std::chrono::steady_clock;

constexpr uint32_t k_commandWaitMs = 1000;
constexpr const char* k_commandThreadName = "Ostrane Backend Internal Command Thread";

CommandRequest MakeRequest(int32_t op, const std::string& uid)
{
    CommandRequest request;
    request.op = op;
    request.uid = uid;
    return request;
}

} // namespace

struct Backend::Internal
{
    std::unique_ptr<Engine> engine;
    Tavrenik::Lock::Mutex requestLock;
    std::deque<CommandRequest> requests; // guarded by requestLock
    Tavrenik::Lock::Event commandEvent;
    std::atomic<bool> running{true};
    // When the end began: the drain stops taking requests after this.
    std::atomic<Clock::rep> drainDeadline{0};
    Tavrenik::Lock::Event drained; // set when the command thread leaves
    Tavrenik::Thread::ThreadRecord* thread = nullptr;

    bool Pop(CommandRequest& out)
    {
        Tavrenik::Lock::ScopedLock lock(requestLock);
        if (requests.empty())
            return false;
        out = std::move(requests.front());
        requests.pop_front();
        return true;
    }

    // Set when the end gave up waiting: nothing more is taken from the queue.
    std::atomic<bool> abandoned{false};
    // Whichever of the command thread's end and a giving-up end comes second
    // releases the thread's record, so that the thread is never left behind.
    std::atomic<bool> recordHandoff{false};

    // Whether the drain at the end is over.
    bool DrainOver() const
    {
        return abandoned.load() ||
               (!running.load() && Clock::now().time_since_epoch().count() >= drainDeadline.load());
    }

    static uint32_t CommandThread(void* argument);
};

// Waits for the command event, then handles what is queued, in order. Once
// the backend ends, the queue is drained one last time, until the deadline.
uint32_t Backend::Internal::CommandThread(void* argument)
{
    Internal* internal = static_cast<Internal*>(argument);
    for (;;)
    {
        Tavrenik::Lock::EventWaitTimeout(k_commandWaitMs, internal->commandEvent);
        const bool ending = !internal->running.load();
        CommandRequest request;
        while (internal->Pop(request))
        {
            if (internal->DrainOver())
                break;
            internal->engine->HandleCommand(request);
        }
        if (ending || internal->DrainOver())
            break;
    }
    Tavrenik::Lock::EventSet(internal->drained);
    if (internal->recordHandoff.exchange(true))
        Tavrenik::Thread::ReleaseThread(internal->thread);
    return 0;
}

Backend::Backend(std::unique_ptr<AgentInterface> agent) : m_internal(std::make_unique<Internal>())
{
    m_internal->engine = std::make_unique<Engine>(std::move(agent));
    Tavrenik::Lock::MutexCreate(m_internal->requestLock);
    Tavrenik::Lock::EventCreate(m_internal->commandEvent);
    Tavrenik::Lock::EventCreate(m_internal->drained);
    if (!Tavrenik::Thread::CreateThread(Internal::CommandThread, m_internal.get(), &m_internal->thread,
                                        k_commandThreadName, 0, 0))
        m_internal->thread = nullptr;
}

Backend::~Backend()
{
    Internal& internal = *m_internal;
    const Clock::time_point deadline = Clock::now() + DrainLimit;
    internal.drainDeadline = deadline.time_since_epoch().count();
    internal.running = false;
    Tavrenik::Lock::EventSet(internal.commandEvent);

    bool threadDone = true;
    if (internal.thread)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        threadDone = Tavrenik::Lock::EventWaitTimeout(static_cast<uint32_t>(std::max<int64_t>(left.count(), 0)),
                                                      internal.drained);
        if (threadDone)
        {
            Tavrenik::Thread::Join(internal.thread);
            Tavrenik::Thread::ReleaseThread(internal.thread);
            internal.thread = nullptr;
        }
    }
    // Trackers end in any case; when the command thread is still held, at once.
    const bool trackersDone = internal.engine->StopTrackers(threadDone ? deadline : Clock::now());
    if (!threadDone || !trackersDone)
    {
        internal.abandoned = true;
        if (internal.thread && internal.recordHandoff.exchange(true))
        {
            // The command thread has left after all.
            Tavrenik::Thread::Join(internal.thread);
            Tavrenik::Thread::ReleaseThread(internal.thread);
        }
        Tavrenik::Log::Printf(4, "Logs/engine.log", "Backend end: the agent did not answer within %d ms\n",
                              static_cast<int>(DrainLimit.count()));
        // A thread is still inside the agent link and may come back at any
        // time: what it uses stays alive, and reachable, for the rest of the
        // process.
        static std::mutex keptLock;
        static auto* kept = new std::vector<std::unique_ptr<Internal>>();
        std::lock_guard lock(keptLock);
        kept->push_back(std::move(m_internal));
        return;
    }
    internal.engine.reset();
    Tavrenik::Lock::EventDestroy(internal.drained);
    Tavrenik::Lock::EventDestroy(internal.commandEvent);
    {
        Tavrenik::Lock::ScopedLock lock(internal.requestLock);
        internal.requests.clear();
    }
    Tavrenik::Lock::MutexDestroy(internal.requestLock);
}

bool Backend::Queue(CommandRequest request)
{
    {
        Tavrenik::Lock::ScopedLock lock(m_internal->requestLock);
        m_internal->requests.push_back(std::move(request));
    }
    Tavrenik::Lock::EventSet(m_internal->commandEvent);
    return true;
}

bool Backend::RequestLauncherInfo(const Game& game)
{
    return Queue(MakeRequest(Op::LauncherInfo, game.uid));
}

bool Backend::RequestGamePresence(const Game& game)
{
    return Queue(MakeRequest(Op::GamePresence, game.uid));
}

bool Backend::ConfigureInstallFolder(const Game& game)
{
    CommandRequest request = MakeRequest(Op::ConfigureInstallFolder, game.uid);
    request.params[Param::InstallDir] = game.gameFolder;
    return Queue(std::move(request));
}

bool Backend::SubmitInstallTicket(const Game& game, const std::map<std::string, std::string>& ticket)
{
    CommandRequest request = MakeRequest(Op::InstallTicket, game.uid);
    request.params[Param::InstallData] = InstallForm::TicketBody(static_cast<int>(getpid()), game.uid, ticket);
    return Queue(std::move(request));
}

bool Backend::RequestInstallOptions(const Game& game)
{
    CommandRequest request = MakeRequest(Op::InstallForm, game.uid);
    request.params[Param::InstallData] =
        InstallForm::BlobBody(static_cast<int>(getpid()), game.uid, game.installDataAddress);
    return Queue(std::move(request));
}

bool Backend::SetInstallLanguages(const Game& game, const std::vector<std::string>& languages)
{
    CommandRequest request = MakeRequest(Op::InstallLanguages, game.uid);
    request.params[Param::InstallData] = InstallForm::LanguageBody(game.uid, languages);
    return Queue(std::move(request));
}

bool Backend::UpdateInstallFolder(const Game& game, const std::string& folder, bool replaceInstall)
{
    CommandRequest request = MakeRequest(Op::InstallFolder, game.uid);
    request.params[Param::InstallData] = InstallForm::FolderBody(game.uid, folder, replaceInstall);
    return Queue(std::move(request));
}

bool Backend::SubmitTomePath(const Game& game)
{
    CommandRequest request = MakeRequest(Op::InstallForm, game.uid);
    request.params[Param::InstallData] = InstallForm::ArchiveBody(game.uid, game.installerDataPath);
    return Queue(std::move(request));
}

bool Backend::RequestUpdate(const Game& game)
{
    return Queue(MakeRequest(Op::Update, game.uid));
}

bool Backend::LaunchGame(const Game& game)
{
    return Queue(MakeRequest(Op::Launch, game.uid));
}

bool Backend::ResolveConflict(const Game& game, const std::string& conflictUri, int32_t op)
{
    CommandRequest request = MakeRequest(op, game.uid);
    request.params[Param::ConflictUri] = conflictUri;
    return Queue(std::move(request));
}

bool Backend::CancelGameOperation(const Game& game)
{
    return Queue(MakeRequest(Op::CancelGameOperation, game.uid));
}

bool Backend::StopClientUpdateWatch()
{
    return Queue(MakeRequest(Op::StopClientUpdate, ClientUid));
}

bool Backend::ResetGamePreferences()
{
    const BaseProductSpecific* profile = CurrentProductSpecific();
    return profile != nullptr && profile->deleteGamePreferences();
}

bool Backend::RequestConnectionInfo(const Game& game)
{
    return Queue(MakeRequest(Op::ConnectionInfo, game.uid));
}

bool Backend::RequestDownloaderPreferences()
{
    return Queue(MakeRequest(Op::GetOptions, ""));
}

bool Backend::SetDownloaderPreferences(bool p2pEnable, bool ignoreSpeedTest, bool backfillWhilePlaying,
                                       bool backfillAfterQuitting)
{
    CommandRequest request = MakeRequest(Op::SetOptions, "");
    request.params[Param::P2pEnable] = p2pEnable ? "true" : "false";
    request.params[Param::IgnoreSpeedTest] = ignoreSpeedTest ? "true" : "false";
    request.params[Param::BackfillWhilePlaying] = backfillWhilePlaying ? "true" : "false";
    request.params[Param::BackfillAfterQuitting] = backfillAfterQuitting ? "true" : "false";
    return Queue(std::move(request));
}

bool Backend::CheckAgent()
{
    return Queue(MakeRequest(Op::AgentState, AgentUid));
}

bool Backend::CheckOstraneUpdate()
{
    return Queue(MakeRequest(Op::CheckLauncherUpdate, ClientUid));
}

bool Backend::RequestInstallBlobUrl(const std::string& queryUrl, const std::string& productName)
{
    CommandRequest request = MakeRequest(Op::InstallBlobUrl, ClientUid);
    request.params[Param::QueryUrl] = queryUrl;
    request.params[Param::ProductName] = productName;
    return Queue(std::move(request));
}

bool Backend::UninstallGame(const Game& game)
{
    return Queue(MakeRequest(Op::Uninstall, game.uid));
}

bool Backend::StopAgent(const Game& game)
{
    return Queue(MakeRequest(Op::StopAgent, game.uid));
}

bool Backend::ReconnectAgent()
{
    return Queue(MakeRequest(Op::ReconnectAgent, ""));
}

bool Backend::GetResult(ResultHolder& out, uint32_t timeoutMs)
{
    return m_internal->engine->GetResult(out, timeoutMs);
}

void Backend::WakeResultWait()
{
    m_internal->engine->WakeResultWait();
}

} // namespace Ostrane
