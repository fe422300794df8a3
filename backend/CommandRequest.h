// One request of the flow to the agent, as the backend queues it, the engine
// executes it and every result carries a copy of it; and the operation codes
// that requests, results, the engine and the agent client share.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Ostrane
{

namespace Op
{
constexpr int32_t None = 0;
constexpr int32_t FetchToken = 1;
constexpr int32_t AgentState = 2;
constexpr int32_t ReconnectAgent = 3;
constexpr int32_t StopAgent = 4;
constexpr int32_t InstallTicket = 5;
constexpr int32_t InstallForm = 6;
constexpr int32_t InstallLanguages = 7;
constexpr int32_t InstallFolder = 8;
constexpr int32_t InstallProgress = 9;
constexpr int32_t UpdateProgress = 10;
constexpr int32_t CancelInstallRepeated = 11;
constexpr int32_t CancelUpdateRepeated = 12;
constexpr int32_t LauncherInfo = 13;
constexpr int32_t InstallBlobUrl = 14;
constexpr int32_t GamePresence = 15;
constexpr int32_t ConfigureInstallFolder = 16;
constexpr int32_t Uninstall = 17;
constexpr int32_t WatchRemoval = 18;
constexpr int32_t Update = 19;
constexpr int32_t Launch = 20;
constexpr int32_t ResolvePresenceConflict = 21;
constexpr int32_t ResolveLaunchConflict = 22;
constexpr int32_t CancelGameOperation = 23;
constexpr int32_t CancelInstall = 24;
constexpr int32_t CancelUpdate = 25;
constexpr int32_t StopClientUpdate = 26;
constexpr int32_t ConnectionInfo = 27;
constexpr int32_t GetOptions = 28;
constexpr int32_t SetOptions = 29;
constexpr int32_t CheckLauncherUpdate = 30;
constexpr int32_t LauncherUpdateProgress = 31;
constexpr int32_t Last = 31;
} // namespace Op

// Parameter names and the fixed uids.
namespace Param
{
inline constexpr const char* InstallDir = "install_dir";
inline constexpr const char* InstallData = "install_data";
inline constexpr const char* ConflictUri = "conflictUri";
inline constexpr const char* QueryUrl = "queryURL";
inline constexpr const char* ProductName = "productName";
inline constexpr const char* P2pEnable = "p2penable";
inline constexpr const char* IgnoreSpeedTest = "ignorespeedtest";
inline constexpr const char* BackfillWhilePlaying = "backfillwhileplaying";
inline constexpr const char* BackfillAfterQuitting = "backfillafterquitting";
} // namespace Param

inline constexpr const char* ClientUid = "client";
inline constexpr const char* AgentUid = "agent";

struct CommandRequest
{
    int32_t op = Op::None;
    std::map<std::string, std::string> params;
    std::string uid;
    // Set only on the copy inside an error result.
    bool failed = false;

    // The named parameter, empty when absent.
    std::string Param(const std::string& name) const
    {
        auto found = params.find(name);
        return found == params.end() ? std::string() : found->second;
    }
};

} // namespace Ostrane
