// The engine: request execution with its connection retries, the follow-up
// rules that start, switch and stop the trackers, the tracker threads, and
// the result queue.
#include "backend/Engine.h"

#include "backend/EngineException.h"

#include <Tavrenik/Sys/Lock.h>
#include <Tavrenik/Sys/Log.h>
#include <Tavrenik/Sys/Thread.h>

namespace Ostrane
{

namespace
{

constexpr const char* k_engineLog = "Logs/engine.log";
constexpr uint32_t k_engineLogClass = 4;
constexpr int k_connectionRetries = 5;
constexpr auto k_trackerPeriod = std::chrono::milliseconds(500);
constexpr const char* k_trackerThreadName = "Ostrane::Engine::Internal::Tracker Thread";

} // namespace

struct Engine::Tracker
{
    Tracker(std::string trackerUid, int32_t trackerKind) : uid(std::move(trackerUid)), kind(trackerKind) {}

    const std::string uid;
    // Guarded by the engine's tracker lock.
    int32_t kind;
    bool stop = false;
    Tavrenik::Thread::ThreadRecord* thread = nullptr;
};

// What a tracker thread is given: its engine and its own share of the tracker.
struct Engine::TrackerStart
{
    Engine* engine;
    std::shared_ptr<Tracker> tracker;
};

Engine::Engine(std::unique_ptr<AgentInterface> agent) : m_agent(std::move(agent)) {}

Engine::~Engine()
{
    StopRunning();
    WakeResultWait();
    while (!Tavrenik::Atomic::CompareExchange(0, 0, &m_trackerCount))
        Tavrenik::Lock::Sleep(1);
    m_agent.reset();
    {
        std::lock_guard lock(m_trackerLock);
        m_trackers.clear();
    }
    std::lock_guard lock(m_resultLock);
    m_results.clear();
}

int32_t Engine::TrackerOperation(int32_t kind)
{
    static const int32_t operations[] = {Op::InstallProgress,       Op::AgentState, Op::UpdateProgress,
                                         Op::WatchRemoval,          Op::CancelInstallRepeated,
                                         Op::CancelUpdateRepeated,  Op::LauncherUpdateProgress};
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(operations)))
        return Op::None;
    return operations[kind];
}

bool Engine::IsRunning() const
{
    return m_running.load();
}

int32_t Engine::RunningTrackers() const
{
    return Tavrenik::Atomic::Load(&m_trackerCount);
}

void Engine::StopRunning()
{
    {
        std::lock_guard lock(m_trackerLock);
        m_running = false;
    }
    m_trackerWake.notify_all();
}

bool Engine::StopTrackers(std::chrono::steady_clock::time_point deadline)
{
    StopRunning();
    while (Tavrenik::Atomic::Load(&m_trackerCount) != 0)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        Tavrenik::Lock::Sleep(1);
    }
    return true;
}

// ---- execution ----

bool Engine::Execute(CommandRequest& request)
{
    int retries = k_connectionRetries;
    for (;;)
    {
        try
        {
            return ExecuteOnce(request);
        }
        catch (const EngineException& error)
        {
            Tavrenik::Log::Printf(k_engineLogClass, k_engineLog, "EngineException (%d)\n%s\n", error.code(),
                                  error.what());
            if (error.code() == EngineError::NoConnection && retries > 0)
            {
                if (retries == k_connectionRetries)
                    Reconnect();
                Tavrenik::Log::Printf(k_engineLogClass, k_engineLog, "%d more retries\n", retries);
                --retries;
                continue;
            }
            StopRunning();
            request.failed = true;
            ResultHolder holder;
            ErrorResult::Create(request, holder)->SetException(error);
            PushResult(std::move(holder));
            return false;
        }
    }
}

bool Engine::ExecuteOnce(CommandRequest& request)
{
    if (request.op == Op::None)
        return false;
    ResultHolder holder;
    if (request.op == Op::CancelGameOperation)
        Retarget(request);
    if (!m_agent->Perform(request, holder))
        return false;
    FollowUp(request, holder);
    PushResult(std::move(holder));
    return true;
}

void Engine::HandleCommand(CommandRequest& request)
{
    if (request.op == Op::AgentState)
        NewTracker(request.uid, TrackerKind::AgentState);
    else
        Execute(request);
}

// A cancel is aimed at what runs for the uid: an install (or nothing yet) is
// cancelled as an install, an update as an update, anything else not at all.
void Engine::Retarget(CommandRequest& request)
{
    int32_t kind = -1;
    {
        std::lock_guard lock(m_trackerLock);
        auto found = m_trackers.find(request.uid);
        if (found != m_trackers.end())
            kind = found->second->kind;
    }
    if (kind == -1 || kind == TrackerKind::InstallProgress)
    {
        request.op = Op::CancelInstall;
        StartOrSwitch(request.uid, TrackerKind::CancelInstall);
    }
    else if (kind == TrackerKind::UpdateProgress)
    {
        request.op = Op::CancelUpdate;
        StartOrSwitch(request.uid, TrackerKind::CancelUpdate);
    }
    else
        request.op = Op::None;
}

void Engine::FollowUp(const CommandRequest& request, ResultHolder& holder)
{
    const CommandResult* result = holder.Get();
    if (result == nullptr)
        return; // queued empty: the flow reports the missing result
    auto stopWhenDone = [&] {
        const auto* progress = holder.As<ProgressResult>();
        if (result->IsCompleted() || (progress && progress->IsFailed()))
            StopTracker(request.uid);
    };
    switch (request.op)
    {
    case Op::InstallProgress:
        if (const auto* progress = holder.As<UpdateProgressResult>(); progress && progress->IsInstallGone())
            StartOrSwitch(request.uid, TrackerKind::UpdateProgress);
        stopWhenDone();
        break;
    case Op::AgentState:
    case Op::UpdateProgress:
    case Op::CancelInstallRepeated:
    case Op::CancelUpdateRepeated:
    case Op::LauncherUpdateProgress:
        stopWhenDone();
        break;
    case Op::InstallTicket:
    case Op::InstallForm:
    case Op::InstallLanguages:
    case Op::InstallFolder:
        if (const auto* install = holder.As<InstallResult>(); install && install->IsAccepted())
            NewTracker(request.uid, TrackerKind::InstallProgress);
        break;
    case Op::Uninstall:
        NewTracker(request.uid, TrackerKind::Removal);
        break;
    case Op::Update:
        NewTracker(request.uid, TrackerKind::UpdateProgress);
        break;
    case Op::CancelInstall:
        if (result->IsCompleted())
            StopTracker(request.uid);
        break;
    case Op::CheckLauncherUpdate:
        NewTracker(ClientUid, TrackerKind::LauncherUpdate);
        break;
    default:
        break;
    }
}

// Reconnects before the first retry. When another thread is reconnecting
// already, waits for that reconnect instead of starting a second one.
void Engine::Reconnect()
{
    {
        std::unique_lock lock(m_reconnectLock);
        if (m_reconnecting)
        {
            m_reconnectDone.wait(lock, [this] { return !m_reconnecting; });
            return;
        }
        m_reconnecting = true;
    }
    try
    {
        CommandRequest reconnect;
        reconnect.op = Op::ReconnectAgent;
        ResultHolder dropped;
        m_agent->Perform(reconnect, dropped);
    }
    catch (const EngineException& error)
    {
        Tavrenik::Log::Printf(k_engineLogClass, k_engineLog, "EngineException (%d)\n%s\n", error.code(),
                              error.what());
    }
    {
        std::lock_guard lock(m_reconnectLock);
        m_reconnecting = false;
    }
    m_reconnectDone.notify_all();
}

// ---- result queue ----

void Engine::PushResult(ResultHolder&& holder)
{
    {
        std::lock_guard lock(m_resultLock);
        m_results.push_back(std::move(holder));
    }
    m_resultReady.notify_one();
}

bool Engine::GetResult(ResultHolder& out, uint32_t timeoutMs)
{
    std::unique_lock lock(m_resultLock);
    m_resultReady.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return !m_results.empty() || m_wakeRequested; });
    m_wakeRequested = false;
    if (m_results.empty())
        return false;
    out = std::move(m_results.front());
    m_results.pop_front();
    return true;
}

void Engine::WakeResultWait()
{
    {
        std::lock_guard lock(m_resultLock);
        m_wakeRequested = true;
    }
    m_resultReady.notify_all();
}

// ---- trackers ----

void Engine::NewTracker(const std::string& uid, int32_t kind)
{
    auto tracker = std::make_shared<Tracker>(uid, kind);
    // Counted before its thread exists, so that the destructor always waits
    // for it.
    Tavrenik::Atomic::Increment(&m_trackerCount);
    auto start = std::make_unique<TrackerStart>(TrackerStart{this, tracker});
    std::lock_guard lock(m_trackerLock);
    m_trackers[uid] = tracker;
    // The thread takes its first look under the lock, after the record is set.
    if (Tavrenik::Thread::CreateThread(TrackerThread, start.get(), &tracker->thread, k_trackerThreadName, 0, 0))
    {
        start.release();
        return;
    }
    m_trackers.erase(uid);
    Tavrenik::Atomic::Decrement(&m_trackerCount);
}

void Engine::StartOrSwitch(const std::string& uid, int32_t kind)
{
    {
        std::lock_guard lock(m_trackerLock);
        auto found = m_trackers.find(uid);
        if (found != m_trackers.end())
        {
            found->second->kind = kind;
            found->second->stop = false;
            return;
        }
    }
    NewTracker(uid, kind);
}

void Engine::StopTracker(const std::string& uid)
{
    {
        std::lock_guard lock(m_trackerLock);
        auto found = m_trackers.find(uid);
        if (found == m_trackers.end())
            return;
        found->second->stop = true;
    }
    m_trackerWake.notify_all();
}

uint32_t Engine::TrackerThread(void* argument)
{
    std::unique_ptr<TrackerStart> start(static_cast<TrackerStart*>(argument));
    start->engine->RunTracker(start->tracker);
    return 0;
}

void Engine::RunTracker(const std::shared_ptr<Tracker>& tracker)
{
    std::unique_lock lock(m_trackerLock);
    while (!tracker->stop && m_running)
    {
        CommandRequest request;
        request.op = TrackerOperation(tracker->kind);
        request.uid = tracker->uid;
        lock.unlock();
        Execute(request);
        lock.lock();
        m_trackerWake.wait_for(lock, k_trackerPeriod, [&] { return tracker->stop || !m_running; });
    }
    // Leaving: the uid's entry goes only while it still names this tracker,
    // checked under the same lock as the stop flag so that no switch is lost.
    auto found = m_trackers.find(tracker->uid);
    if (found != m_trackers.end() && found->second == tracker)
        m_trackers.erase(found);
    Tavrenik::Thread::ThreadRecord* record = tracker->thread;
    tracker->thread = nullptr;
    lock.unlock();
    if (record)
        Tavrenik::Thread::ReleaseThread(record);
    // Last touch of the engine: once the count is 0 it may be destroyed.
    Tavrenik::Atomic::Decrement(&m_trackerCount);
}

} // namespace Ostrane
