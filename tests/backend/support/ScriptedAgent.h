// A scripted stand-in for the agent link, shared by the engine's tests: it
// records every call in a journal that outlives it, and answers each
// operation from a table (result flags, an exception code, no result, a late
// answer, or no answer until released).
#pragma once

#include "backend/AgentInterface.h"
#include "backend/CommandResult.h"
#include "backend/EngineException.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace TestSupport
{

class ScriptedAgent : public Ostrane::AgentInterface
{
public:
    struct Answer
    {
        int32_t throwCode = 0; // non-zero: raise EngineException with this code
        bool produce = true;   // false: no result (Perform answers false)
        bool completed = false;
        bool failed = false;   // a progress result that failed
        bool accepted = false; // an install form that was accepted
        bool installGone = false;
        int delayMs = 0;       // answer late
        bool hang = false;     // answer only after ReleaseHung
        // Fills further fields of the result, after the flags above.
        std::function<void(Ostrane::ResultHolder&)> fill = nullptr;
    };

    struct Call
    {
        Ostrane::CommandRequest request;
        std::thread::id thread;
        std::chrono::steady_clock::time_point at;
    };

    // What the agent saw; shared so that tests can read it after the engine
    // (which owns the agent) is gone.
    class Journal
    {
    public:
        std::vector<Call> Calls() const
        {
            std::lock_guard lock(m_lock);
            return m_calls;
        }
        std::vector<int32_t> Ops() const
        {
            std::vector<int32_t> ops;
            for (const Call& call : Calls())
                ops.push_back(call.request.op);
            return ops;
        }
        int Count(int32_t op, const std::string* uid = nullptr) const
        {
            int count = 0;
            for (const Call& call : Calls())
                count += call.request.op == op && (!uid || call.request.uid == *uid);
            return count;
        }
        int Connects() const
        {
            std::lock_guard lock(m_lock);
            return m_connects;
        }
        int MostConnectsAtOnce() const
        {
            std::lock_guard lock(m_lock);
            return m_mostConnectsAtOnce;
        }
        int InFlight() const
        {
            std::lock_guard lock(m_lock);
            return m_inFlight;
        }
        int Hung() const
        {
            std::lock_guard lock(m_lock);
            return m_hung;
        }
        // Waits until the agent has seen at least count calls of op.
        bool WaitForCount(int32_t op, int count, std::chrono::milliseconds timeout) const
        {
            std::unique_lock lock(m_lock);
            return m_changed.wait_for(lock, timeout, [&] {
                int seen = 0;
                for (const Call& call : m_calls)
                    seen += call.request.op == op;
                return seen >= count;
            });
        }
        bool WaitUntilHung(int count, std::chrono::milliseconds timeout) const
        {
            std::unique_lock lock(m_lock);
            return m_changed.wait_for(lock, timeout, [&] { return m_hung >= count; });
        }
        bool WaitUntilIdle(std::chrono::milliseconds timeout) const
        {
            std::unique_lock lock(m_lock);
            return m_changed.wait_for(lock, timeout, [&] { return m_inFlight == 0; });
        }
        void ReleaseHung()
        {
            {
                std::lock_guard lock(m_lock);
                m_released = true;
            }
            m_changed.notify_all();
        }

    private:
        friend class ScriptedAgent;
        mutable std::mutex m_lock;
        mutable std::condition_variable m_changed;
        std::vector<Call> m_calls;
        int m_connects = 0;
        int m_connectsNow = 0;
        int m_mostConnectsAtOnce = 0;
        int m_inFlight = 0;
        int m_hung = 0;
        bool m_released = false;
        std::map<int32_t, std::vector<Answer>> m_script;
        std::map<int32_t, size_t> m_next;
        int m_connectDelayMs = 0;
    };

    ScriptedAgent() : m_journal(std::make_shared<Journal>()) {}

    std::shared_ptr<Journal> GetJournal() const { return m_journal; }

    // Answers for an op, taken in order; the last one repeats. An op without
    // a script produces its default result.
    void Script(int32_t op, std::vector<Answer> answers)
    {
        std::lock_guard lock(m_journal->m_lock);
        m_journal->m_script[op] = std::move(answers);
        m_journal->m_next[op] = 0;
    }
    void SetConnectDelay(int ms)
    {
        std::lock_guard lock(m_journal->m_lock);
        m_journal->m_connectDelayMs = ms;
    }

    bool Perform(const Ostrane::CommandRequest& request, Ostrane::ResultHolder& holder) override
    {
        Answer answer;
        {
            std::lock_guard lock(m_journal->m_lock);
            m_journal->m_calls.push_back({request, std::this_thread::get_id(), std::chrono::steady_clock::now()});
            ++m_journal->m_inFlight;
            auto script = m_journal->m_script.find(request.op);
            if (script != m_journal->m_script.end() && !script->second.empty())
            {
                size_t& next = m_journal->m_next[request.op];
                answer = script->second[std::min(next, script->second.size() - 1)];
                ++next;
            }
        }
        m_journal->m_changed.notify_all();
        struct Leave
        {
            Journal& journal;
            ~Leave()
            {
                {
                    std::lock_guard lock(journal.m_lock);
                    --journal.m_inFlight;
                }
                journal.m_changed.notify_all();
            }
        } leave{*m_journal};

        if (answer.hang)
        {
            std::unique_lock lock(m_journal->m_lock);
            ++m_journal->m_hung;
            m_journal->m_changed.notify_all();
            m_journal->m_changed.wait(lock, [&] { return m_journal->m_released; });
            --m_journal->m_hung;
        }
        if (answer.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        if (answer.throwCode != 0)
            throw Ostrane::EngineException(answer.throwCode, "scripted failure " + std::to_string(answer.throwCode));
        if (request.op == Ostrane::Op::ReconnectAgent)
        {
            Connect();
            return false;
        }
        if (!answer.produce || !MakeResult(request, holder))
            return false;
        Ostrane::CommandResult* result = holder.Get();
        result->SetCompleted(answer.completed);
        if (auto* progress = holder.As<Ostrane::ProgressResult>())
            progress->SetFailed(answer.failed);
        if (auto* install = holder.As<Ostrane::InstallResult>())
            install->SetAccepted(answer.accepted);
        if (auto* update = holder.As<Ostrane::UpdateProgressResult>())
            update->SetInstallGone(answer.installGone);
        if (answer.fill)
            answer.fill(holder);
        return true;
    }

    bool Connect() override
    {
        int delay;
        {
            std::lock_guard lock(m_journal->m_lock);
            ++m_journal->m_connects;
            ++m_journal->m_connectsNow;
            m_journal->m_mostConnectsAtOnce = std::max(m_journal->m_mostConnectsAtOnce, m_journal->m_connectsNow);
            delay = m_journal->m_connectDelayMs;
        }
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        std::lock_guard lock(m_journal->m_lock);
        --m_journal->m_connectsNow;
        return true;
    }

    void Stop(const Ostrane::CommandRequest&) override {}
    bool RefreshToken() override { return true; }

    // The result class of each operation, as the agent link makes them; false
    // for operations without a result.
    static bool MakeResult(const Ostrane::CommandRequest& request, Ostrane::ResultHolder& holder)
    {
        using namespace Ostrane;
        switch (request.op)
        {
        case Op::AgentState:
        case Op::InstallProgress:
        case Op::UpdateProgress:
            UpdateProgressResult::Create(request, holder);
            return true;
        case Op::InstallTicket:
        case Op::InstallForm:
        case Op::InstallLanguages:
        case Op::InstallFolder:
            InstallResult::Create(request, holder);
            return true;
        case Op::CancelInstallRepeated:
            CancelInstallProgressResult::Create(request, holder);
            return true;
        case Op::CancelUpdateRepeated:
            CancelUpdateProgressResult::Create(request, holder);
            return true;
        case Op::LauncherInfo:
        case Op::InstallBlobUrl:
            URLResult::Create(request, holder);
            return true;
        case Op::GamePresence:
            GamePresentResult::Create(request, holder);
            return true;
        case Op::ConfigureInstallFolder:
            ConfigAgentResult::Create(request, holder);
            return true;
        case Op::Uninstall:
            RemoveResult::Create(request, holder);
            return true;
        case Op::Update:
        case Op::CheckLauncherUpdate:
            UpdateResult::Create(request, holder);
            return true;
        case Op::Launch:
            LaunchResult::Create(request, holder);
            return true;
        case Op::ResolvePresenceConflict:
        case Op::ResolveLaunchConflict:
        case Op::CancelInstall:
        case Op::CancelUpdate:
        case Op::StopClientUpdate:
            CancelResult::Create(request, holder);
            return true;
        case Op::ConnectionInfo:
            ConnectionInfoResult::Create(request, holder);
            return true;
        case Op::GetOptions:
            GetOptionsResult::Create(request, holder);
            return true;
        case Op::SetOptions:
            SetOptionsResult::Create(request, holder);
            return true;
        case Op::LauncherUpdateProgress:
            OstraneUpdateProgressResult::Create(request, holder);
            return true;
        default:
            return false;
        }
    }

private:
    std::shared_ptr<Journal> m_journal;
};

} // namespace TestSupport
