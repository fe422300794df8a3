// The backend: turns each request operation into a CommandRequest, queues it
// under a lock and wakes the command thread ("Ostrane Backend Internal Command
// Thread"), which hands the requests in order to the engine. At its end the
// backend still carries out what was queued (the exit's requests), within a
// time limit, so that a hung agent cannot hold the exit.
#pragma once

#include "backend/AgentInterface.h"
#include "backend/BackendInterface.h"

#include <chrono>
#include <memory>

namespace Ostrane
{

class Engine;

class Backend : public BackendInterface
{
public:
    // The time the end may spend on the requests still queued and on the
    // trackers, in all.
    static constexpr std::chrono::milliseconds DrainLimit{5000};

    // Creates the engine over the given agent link, the request queue and the
    // command thread.
    explicit Backend(std::unique_ptr<AgentInterface> agent);
    ~Backend() override;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    bool RequestLauncherInfo(const Game& game) override;
    bool RequestGamePresence(const Game& game) override;
    bool ConfigureInstallFolder(const Game& game) override;
    bool SubmitInstallTicket(const Game& game, const std::map<std::string, std::string>& ticket) override;
    bool RequestInstallOptions(const Game& game) override;
    bool SetInstallLanguages(const Game& game, const std::vector<std::string>& languages) override;
    bool UpdateInstallFolder(const Game& game, const std::string& folder, bool replaceInstall) override;
    bool SubmitTomePath(const Game& game) override;
    bool RequestUpdate(const Game& game) override;
    bool LaunchGame(const Game& game) override;
    bool ResolveConflict(const Game& game, const std::string& conflictUri, int32_t op) override;
    bool CancelGameOperation(const Game& game) override;
    bool StopClientUpdateWatch() override;
    bool ResetGamePreferences() override;
    bool RequestConnectionInfo(const Game& game) override;
    bool RequestDownloaderPreferences() override;
    bool SetDownloaderPreferences(bool p2pEnable, bool ignoreSpeedTest, bool backfillWhilePlaying,
                                  bool backfillAfterQuitting) override;
    bool CheckAgent() override;
    bool CheckOstraneUpdate() override;
    bool RequestInstallBlobUrl(const std::string& queryUrl, const std::string& productName) override;
    bool UninstallGame(const Game& game) override;
    bool StopAgent(const Game& game) override;
    bool ReconnectAgent() override;

    bool GetResult(ResultHolder& out, uint32_t timeoutMs) override;
    void WakeResultWait() override;

private:
    struct Internal;
    bool Queue(CommandRequest request);

    std::unique_ptr<Internal> m_internal;
};

} // namespace Ostrane
