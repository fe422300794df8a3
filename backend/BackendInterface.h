// The flow's door to the local agent: each request operation queues one
// request and returns at once (always true); the answers come back as results
// through GetResult.
#pragma once

#include "backend/CommandResult.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Ostrane
{

class Game;

class BackendInterface
{
public:
    virtual ~BackendInterface() = default;

    virtual bool RequestLauncherInfo(const Game& game) = 0;
    virtual bool RequestGamePresence(const Game& game) = 0;
    virtual bool ConfigureInstallFolder(const Game& game) = 0;
    virtual bool SubmitInstallTicket(const Game& game, const std::map<std::string, std::string>& ticket) = 0;
    virtual bool RequestInstallOptions(const Game& game) = 0;
    virtual bool SetInstallLanguages(const Game& game, const std::vector<std::string>& languages) = 0;
    virtual bool UpdateInstallFolder(const Game& game, const std::string& folder, bool replaceInstall) = 0;
    virtual bool SubmitTomePath(const Game& game) = 0;
    virtual bool RequestUpdate(const Game& game) = 0;
    virtual bool LaunchGame(const Game& game) = 0;
    virtual bool ResolveConflict(const Game& game, const std::string& conflictUri, int32_t op) = 0;
    virtual bool CancelGameOperation(const Game& game) = 0;
    virtual bool StopClientUpdateWatch() = 0;
    virtual bool ResetGamePreferences() = 0;
    virtual bool RequestConnectionInfo(const Game& game) = 0;
    virtual bool RequestDownloaderPreferences() = 0;
    virtual bool SetDownloaderPreferences(bool p2pEnable, bool ignoreSpeedTest, bool backfillWhilePlaying,
                                          bool backfillAfterQuitting) = 0;
    virtual bool CheckAgent() = 0;
    virtual bool CheckOstraneUpdate() = 0;
    virtual bool RequestInstallBlobUrl(const std::string& queryUrl, const std::string& productName) = 0;
    virtual bool UninstallGame(const Game& game) = 0;
    virtual bool StopAgent(const Game& game) = 0;
    virtual bool ReconnectAgent() = 0;

    // Waits up to timeoutMs for a result, then takes the oldest one into the
    // holder; true when one was taken.
    virtual bool GetResult(ResultHolder& out, uint32_t timeoutMs) = 0;
    // Makes a waiting GetResult return at once.
    virtual void WakeResultWait() = 0;
};

} // namespace Ostrane
