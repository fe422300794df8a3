// The engine: executes backend requests through the agent, retries requests
// that failed for want of a connection (reconnecting first), keeps one
// watch thread per uid that repeats a progress request every 500 ms (the
// trackers), decides which watch follows which answer, aims a cancel at what
// runs for a uid, and queues every result for the flow.
#pragma once

#include "backend/AgentInterface.h"
#include "backend/CommandRequest.h"
#include "backend/CommandResult.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Ostrane
{

// What a tracker watches; each kind repeats one operation.
namespace TrackerKind
{
constexpr int32_t InstallProgress = 0; // op 9
constexpr int32_t AgentState = 1;      // op 2
constexpr int32_t UpdateProgress = 2;  // op 10
constexpr int32_t Removal = 3;         // op 18
constexpr int32_t CancelInstall = 4;   // op 11
constexpr int32_t CancelUpdate = 5;    // op 12
constexpr int32_t LauncherUpdate = 6;  // op 31
} // namespace TrackerKind

class Engine
{
public:
    // The engine owns the agent link it is given.
    explicit Engine(std::unique_ptr<AgentInterface> agent);
    // Stops every tracker and waits until each has left its loop, then
    // destroys the agent link and the queued results.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Executes one request; true when a result was queued. A cancel (23) is
    // retargeted in place.
    bool Execute(CommandRequest& request);
    // The command thread's handling of one request: the agent state (2)
    // becomes a tracker, anything else is executed.
    void HandleCommand(CommandRequest& request);

    // Takes the oldest result; when none is queued, first waits up to
    // timeoutMs for one or for a wake. True when one was taken.
    bool GetResult(ResultHolder& out, uint32_t timeoutMs);
    void WakeResultWait();

    // Ends every tracker for good and waits until each has left its loop, at
    // most until the deadline; true when none is left.
    bool StopTrackers(std::chrono::steady_clock::time_point deadline);
    // Trackers whose thread has not yet left its loop.
    int32_t RunningTrackers() const;
    // Whether trackers may run: cleared for good by an exception that is not
    // retried, and at the end.
    bool IsRunning() const;

    static int32_t TrackerOperation(int32_t kind);

private:
    struct Tracker;
    struct TrackerStart;
    static uint32_t TrackerThread(void* argument);

    bool ExecuteOnce(CommandRequest& request);
    void Retarget(CommandRequest& request);
    void FollowUp(const CommandRequest& request, ResultHolder& holder);
    void Reconnect();
    void PushResult(ResultHolder&& holder);
    void StopRunning();

    // Tracker operations, by uid.
    void NewTracker(const std::string& uid, int32_t kind);
    void StartOrSwitch(const std::string& uid, int32_t kind);
    void StopTracker(const std::string& uid);
    void RunTracker(const std::shared_ptr<Tracker>& tracker);

    std::unique_ptr<AgentInterface> m_agent;

    // The result queue and the wake request, guarded by m_resultLock; a taker
    // waits on m_resultReady until a result or a wake comes, so neither is lost
    // and no result waits behind another.
    std::mutex m_resultLock;
    std::condition_variable m_resultReady;
    std::deque<ResultHolder> m_results;
    bool m_wakeRequested = false;

    // One lock for the tracker map, every tracker's kind and stop flag, and
    // the running flag's changes; trackers sleep on m_trackerWake so that a
    // stop ends them at once.
    mutable std::mutex m_trackerLock;
    std::condition_variable m_trackerWake;
    std::map<std::string, std::shared_ptr<Tracker>> m_trackers;
    std::atomic<bool> m_running{true};
    int32_t m_trackerCount = 0; // interlocked

    // One reconnect at a time; the others wait for its outcome.
    std::mutex m_reconnectLock;
    std::condition_variable m_reconnectDone;
    bool m_reconnecting = false;
};

} // namespace Ostrane
