// A backend for the flow's tests: records every request operation as the
// request it would queue, and hands out the results a test pushes.
#pragma once

#include "backend/BackendInterface.h"
#include "backend/CommandRequest.h"
#include "backend/Game.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace TestSupport
{

class FakeBackend : public Ostrane::BackendInterface
{
public:
    struct Journal
    {
        std::mutex lock;
        std::vector<Ostrane::CommandRequest> requests;
        std::condition_variable changed;
        std::deque<Ostrane::ResultHolder> results;
        int resultWaits = 0;
        bool woken = false;
    };

    explicit FakeBackend(std::shared_ptr<Journal> journal) : m_journal(std::move(journal)) {}

    bool RequestLauncherInfo(const Ostrane::Game& g) override { return Record(13, g.uid); }
    bool RequestGamePresence(const Ostrane::Game& g) override { return Record(15, g.uid); }
    bool ConfigureInstallFolder(const Ostrane::Game& g) override
    {
        return Record(16, g.uid, {{"install_dir", g.gameFolder}});
    }
    bool SubmitInstallTicket(const Ostrane::Game& g, const std::map<std::string, std::string>& ticket) override
    {
        return Record(5, g.uid, ticket);
    }
    bool RequestInstallOptions(const Ostrane::Game& g) override
    {
        return Record(6, g.uid, {{"blob_url", g.installDataAddress}});
    }
    bool SetInstallLanguages(const Ostrane::Game& g, const std::vector<std::string>& languages) override
    {
        std::string joined;
        for (const auto& language : languages)
            joined += (joined.empty() ? "" : ",") + language;
        return Record(7, g.uid, {{"languages", joined}});
    }
    bool UpdateInstallFolder(const Ostrane::Game& g, const std::string& folder, bool replace) override
    {
        return Record(8, g.uid, {{"folder", folder}, {"replace", replace ? "true" : "false"}});
    }
    bool SubmitTomePath(const Ostrane::Game& g) override
    {
        return Record(6, g.uid, {{"tome_path", g.installerDataPath}});
    }
    bool RequestUpdate(const Ostrane::Game& g) override { return Record(19, g.uid); }
    bool LaunchGame(const Ostrane::Game& g) override { return Record(20, g.uid); }
    bool ResolveConflict(const Ostrane::Game& g, const std::string& uri, int32_t op) override
    {
        return Record(op, g.uid, {{"conflictUri", uri}});
    }
    bool CancelGameOperation(const Ostrane::Game& g) override { return Record(23, g.uid); }
    bool StopClientUpdateWatch() override { return Record(26, "client"); }
    bool ResetGamePreferences() override { return Record(-1, ""); }
    bool RequestConnectionInfo(const Ostrane::Game& g) override { return Record(27, g.uid); }
    bool RequestDownloaderPreferences() override { return Record(28, ""); }
    bool SetDownloaderPreferences(bool a, bool b, bool c, bool d) override
    {
        auto text = [](bool v) { return v ? "true" : "false"; };
        return Record(29, "",
                      {{"p2penable", text(a)},
                       {"ignorespeedtest", text(b)},
                       {"backfillwhileplaying", text(c)},
                       {"backfillafterquitting", text(d)}});
    }
    bool CheckAgent() override { return Record(2, "agent"); }
    bool CheckOstraneUpdate() override { return Record(30, "client"); }
    bool RequestInstallBlobUrl(const std::string& url, const std::string& product) override
    {
        return Record(14, "client", {{"queryURL", url}, {"productName", product}});
    }
    bool UninstallGame(const Ostrane::Game& g) override { return Record(17, g.uid); }
    bool StopAgent(const Ostrane::Game& g) override { return Record(4, g.uid); }
    bool ReconnectAgent() override { return Record(3, ""); }

    bool GetResult(Ostrane::ResultHolder& out, uint32_t timeoutMs) override
    {
        std::unique_lock lock(m_journal->lock);
        ++m_journal->resultWaits;
        m_journal->changed.notify_all();
        m_journal->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return !m_journal->results.empty() || m_journal->woken; });
        m_journal->woken = false;
        if (m_journal->results.empty())
            return false;
        out = std::move(m_journal->results.front());
        m_journal->results.pop_front();
        return true;
    }
    void WakeResultWait() override
    {
        {
            std::lock_guard lock(m_journal->lock);
            m_journal->woken = true;
        }
        m_journal->changed.notify_all();
    }

private:
    bool Record(int32_t op, const std::string& uid, std::map<std::string, std::string> params = {})
    {
        {
            std::lock_guard lock(m_journal->lock);
            Ostrane::CommandRequest request;
            request.op = op;
            request.uid = uid;
            request.params = std::move(params);
            m_journal->requests.push_back(std::move(request));
        }
        m_journal->changed.notify_all();
        return true;
    }

    std::shared_ptr<Journal> m_journal;
};

} // namespace TestSupport
