// The results of agent operations as the flow reads them: one class per kind
// of answer, each holding a copy of its request, and the holder that owns one
// result on its way from the agent client through the engine's result queue
// to the flow. The error result carries an EngineException instead of data.
#pragma once

#include "backend/CommandRequest.h"
#include "backend/EngineException.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ostrane
{

class CommandResult;

// Owns at most one result; moving leaves the source empty; Release destroys
// the result.
class ResultHolder
{
public:
    ResultHolder() = default;
    ResultHolder(ResultHolder&& other) noexcept;
    ResultHolder& operator=(ResultHolder&& other) noexcept;
    ResultHolder(const ResultHolder&) = delete;
    ResultHolder& operator=(const ResultHolder&) = delete;
    ~ResultHolder();

    bool IsEmpty() const { return !m_result; }
    CommandResult* Get() const { return m_result.get(); }
    CommandResult* operator->() const { return m_result.get(); }
    // The result as a class of the family, null when empty or of another class.
    template <class Result> Result* As() const { return dynamic_cast<Result*>(m_result.get()); }

    // Takes ownership of a result, destroying what the holder held.
    void Reset(std::unique_ptr<CommandResult> result);
    void Release();

private:
    std::unique_ptr<CommandResult> m_result;
};

class CommandResult
{
public:
    explicit CommandResult(const CommandRequest& request) : m_request(request) {}
    virtual ~CommandResult();
    CommandResult(const CommandResult&) = delete;
    CommandResult& operator=(const CommandResult&) = delete;

    CommandRequest GetRequest() const { return m_request; }
    int32_t GetOp() const { return m_request.op; }
    bool RequestFailed() const { return m_request.failed; }

    int32_t GetError() const { return m_error; }
    void SetError(int32_t error) { m_error = error; }
    bool IsCompleted() const { return m_completed; }
    void SetCompleted(bool completed) { m_completed = completed; }
    std::string GetMessage() const { return m_message; }
    void SetMessage(const std::string& message) { m_message = message; }

protected:
    // Builds a result of class Result from the request into the holder and
    // returns it (owned by the holder). Each class's Create uses it.
    template <class Result> static Result* CreateInto(const CommandRequest& request, ResultHolder& holder)
    {
        auto result = std::make_unique<Result>(request);
        Result* raw = result.get();
        holder.Reset(std::move(result));
        return raw;
    }

private:
    CommandRequest m_request;
    int32_t m_error = 0;
    bool m_completed = false;
    std::string m_message;
};

// Operations 13 and 14: an address.
class URLResult : public CommandResult
{
public:
    explicit URLResult(const CommandRequest& request) : CommandResult(request) {}
    static URLResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<URLResult>(request, holder);
    }

    std::string GetAddress() const { return m_address; }
    void SetAddress(const std::string& address) { m_address = address; }
    bool HasAddress() const { return m_hasAddress; }
    void SetHasAddress(bool hasAddress) { m_hasAddress = hasAddress; }

private:
    std::string m_address;
    bool m_hasAddress = false;
};

// Results that carry nothing beyond the base fields.
class ConfigAgentResult : public CommandResult // 16
{
public:
    explicit ConfigAgentResult(const CommandRequest& request) : CommandResult(request) {}
    static ConfigAgentResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<ConfigAgentResult>(request, holder);
    }
};

class RemoveResult : public CommandResult // 17
{
public:
    explicit RemoveResult(const CommandRequest& request) : CommandResult(request) {}
    static RemoveResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<RemoveResult>(request, holder);
    }
};

class SetOptionsResult : public CommandResult // 29
{
public:
    explicit SetOptionsResult(const CommandRequest& request) : CommandResult(request) {}
    static SetOptionsResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<SetOptionsResult>(request, holder);
    }
};

class CancelResult : public CommandResult // 21, 22, 24, 25, 26
{
public:
    explicit CancelResult(const CommandRequest& request) : CommandResult(request) {}
    static CancelResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<CancelResult>(request, holder);
    }
};

// Operations 19 and 30.
class UpdateResult : public CommandResult
{
public:
    explicit UpdateResult(const CommandRequest& request);
    ~UpdateResult() override;
    static UpdateResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<UpdateResult>(request, holder);
    }

    // The agent refused because the game is running.
    bool IsRunningGameConflict() const;
    void SetRunningGameConflict(bool conflict);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

// Operation 20.
class LaunchResult : public CommandResult
{
public:
    explicit LaunchResult(const CommandRequest& request);
    ~LaunchResult() override;
    static LaunchResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<LaunchResult>(request, holder);
    }

    bool IsLaunched() const;
    void SetLaunched(bool launched);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

// Operation 28: the downloader preferences.
class GetOptionsResult : public CommandResult
{
public:
    explicit GetOptionsResult(const CommandRequest& request);
    ~GetOptionsResult() override;
    static GetOptionsResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<GetOptionsResult>(request, holder);
    }

    bool GetP2pEnable() const;
    void SetP2pEnable(bool value);
    bool GetIgnoreSpeedTest() const;
    void SetIgnoreSpeedTest(bool value);
    bool GetBackfillWhilePlaying() const;
    void SetBackfillWhilePlaying(bool value);
    bool GetBackfillAfterQuitting() const;
    void SetBackfillAfterQuitting(bool value);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

// Operation 15: whether the agent knows the game and what runs for it.
class GamePresentResult : public CommandResult
{
public:
    explicit GamePresentResult(const CommandRequest& request);
    ~GamePresentResult() override;
    static GamePresentResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<GamePresentResult>(request, holder);
    }

    bool IsPresent() const;
    void SetPresent(bool present);
    bool IsInstalling() const;
    void SetInstalling(bool installing);
    bool IsUpdating() const;
    void SetUpdating(bool updating);
    std::string GetCurrentVersion() const;
    void SetCurrentVersion(const std::string& version);
    std::string GetInstallFolder() const;
    void SetInstallFolder(const std::string& folder);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

// The token fetch.
class AgentPresentResult : public CommandResult
{
public:
    explicit AgentPresentResult(const CommandRequest& request) : CommandResult(request) {}
    static AgentPresentResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<AgentPresentResult>(request, holder);
    }

    std::string GetToken() const { return m_token; }
    void SetToken(const std::string& token) { m_token = token; }

private:
    std::string m_token;
};

// Operation 27: download statistics.
class ConnectionInfoResult : public CommandResult
{
public:
    explicit ConnectionInfoResult(const CommandRequest& request) : CommandResult(request) {}
    static ConnectionInfoResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<ConnectionInfoResult>(request, holder);
    }

    int64_t GetTotalBytes() const { return m_totalBytes; }
    void SetTotalBytes(int64_t value) { m_totalBytes = value; }
    int64_t GetCompletedBytes() const { return m_completedBytes; }
    void SetCompletedBytes(int64_t value) { m_completedBytes = value; }
    int64_t GetDownloaded() const { return m_downloaded; }
    void SetDownloaded(int64_t value) { m_downloaded = value; }
    int64_t GetDownloadRate() const { return m_downloadRate; }
    void SetDownloadRate(int64_t value) { m_downloadRate = value; }
    std::string GetLocalAddress() const { return m_localAddress; }
    void SetLocalAddress(const std::string& value) { m_localAddress = value; }
    std::string GetPublicAddress() const { return m_publicAddress; }
    void SetPublicAddress(const std::string& value) { m_publicAddress = value; }
    int64_t GetP2pDownload() const { return m_p2pDownload; }
    void SetP2pDownload(int64_t value) { m_p2pDownload = value; }
    int64_t GetP2pDownloadRate() const { return m_p2pDownloadRate; }
    void SetP2pDownloadRate(int64_t value) { m_p2pDownloadRate = value; }
    int64_t GetDirectDownload() const { return m_directDownload; }
    void SetDirectDownload(int64_t value) { m_directDownload = value; }
    int64_t GetDirectDownloadRate() const { return m_directDownloadRate; }
    void SetDirectDownloadRate(int64_t value) { m_directDownloadRate = value; }
    int64_t GetUploaded() const { return m_uploaded; }
    void SetUploaded(int64_t value) { m_uploaded = value; }
    int64_t GetUploadRate() const { return m_uploadRate; }
    void SetUploadRate(int64_t value) { m_uploadRate = value; }

private:
    int64_t m_totalBytes = 0;
    int64_t m_completedBytes = 0;
    int64_t m_downloaded = 0;
    int64_t m_downloadRate = 0;
    std::string m_localAddress;
    std::string m_publicAddress;
    int64_t m_p2pDownload = 0;
    int64_t m_p2pDownloadRate = 0;
    int64_t m_directDownload = 0;
    int64_t m_directDownloadRate = 0;
    int64_t m_uploaded = 0;
    int64_t m_uploadRate = 0;
};

// Operations 5 to 8: the agent's install form.
class InstallResult : public CommandResult
{
public:
    explicit InstallResult(const CommandRequest& request);
    ~InstallResult() override;
    static InstallResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<InstallResult>(request, holder);
    }

    bool IsAccepted() const;
    void SetAccepted(bool accepted);
    int64_t GetRequiredSpace() const;
    void SetRequiredSpace(int64_t bytes);
    int32_t GetFolderWarning() const;
    void SetFolderWarning(int32_t warning);
    std::string GetDefaultDirectory() const;
    std::string GetFolderName() const;
    std::string GetGameDirectory() const;
    // The folders of the form's "game_dir" section: when both the default
    // folder and the folder name are given, the default directory becomes
    // the two joined as a path, the folder name is kept, and the game
    // directory is gameDir, or the default directory when gameDir is empty.
    // Otherwise nothing is set and the answer is false.
    bool SetFormFolders(const std::string& defaultFolder, const std::string& folderName,
                        const std::string& gameDir);

    std::map<std::string, int32_t> GetSectionErrors() const;
    void SetSectionError(const std::string& section, int32_t error);
    // Whether a section has a non-zero error, and that error (0 when absent).
    bool HasSectionError(const std::string& section) const;
    int32_t GetSectionError(const std::string& section) const;

    std::vector<std::string> GetDefaultLanguages() const;
    void SetDefaultLanguages(const std::vector<std::string>& languages);
    std::vector<std::string> GetLanguageList() const;
    void SetLanguageList(const std::vector<std::string>& languages);
    std::vector<std::string> GetSelectedLanguages() const;
    void SetSelectedLanguages(const std::vector<std::string>& languages);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

// Made by the engine from a request whose exchange raised an exception.
class ErrorResult : public CommandResult
{
public:
    explicit ErrorResult(const CommandRequest& request);
    ~ErrorResult() override;
    static ErrorResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<ErrorResult>(request, holder);
    }

    EngineException GetException() const;
    // Copies code and text of the exception.
    void SetException(const EngineException& exception);
    // Throws a copy of the carried exception.
    [[noreturn]] void ThrowResultError() const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

class ProgressResult : public CommandResult
{
public:
    explicit ProgressResult(const CommandRequest& request);
    ~ProgressResult() override;

    // A fraction 0..1.
    double GetProgress() const;
    void SetProgress(double progress);
    bool IsFailed() const;
    void SetFailed(bool failed);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

class CancelInstallProgressResult : public ProgressResult // 11
{
public:
    explicit CancelInstallProgressResult(const CommandRequest& request) : ProgressResult(request) {}
    static CancelInstallProgressResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<CancelInstallProgressResult>(request, holder);
    }
};

class CancelUpdateProgressResult : public ProgressResult // 12
{
public:
    explicit CancelUpdateProgressResult(const CommandRequest& request) : ProgressResult(request) {}
    static CancelUpdateProgressResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<CancelUpdateProgressResult>(request, holder);
    }
};

// Agent states of progress answers.
namespace AgentState
{
constexpr int32_t Updating = 1003;
constexpr int32_t Complete = 1004;
constexpr int32_t ImpededFirst = 1100;
constexpr int32_t ImpededLast = 1199;
} // namespace AgentState

// Operations 2, 9 and 10.
class UpdateProgressResult : public ProgressResult
{
public:
    explicit UpdateProgressResult(const CommandRequest& request);
    ~UpdateProgressResult() override;
    static UpdateProgressResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<UpdateProgressResult>(request, holder);
    }

    int32_t GetState() const;
    void SetState(int32_t state);
    bool IsPlayable() const;
    void SetPlayable(bool playable);
    bool IsInstallGone() const;
    void SetInstallGone(bool gone);
    std::vector<double> GetThresholds() const;
    void SetThresholds(const std::vector<double>& thresholds);
    std::vector<double> GetDownloadCurrent() const;
    void SetDownloadCurrent(const std::vector<double>& values);
    std::vector<double> GetDownloadTotal() const;
    void SetDownloadTotal(const std::vector<double>& values);
    std::vector<double> GetUpdateCurrent() const;
    void SetUpdateCurrent(const std::vector<double>& values);
    std::vector<double> GetUpdateTotal() const;
    void SetUpdateTotal(const std::vector<double>& values);
    std::map<std::string, std::string> GetSystemRequirements() const;
    void SetSystemRequirements(const std::map<std::string, std::string>& requirements);
    int64_t GetDownloadRate() const;
    void SetDownloadRate(int64_t rate);

    // The state lies from 1100 to 1199.
    bool IsImpeded() const;
    bool HasSystemRequirements() const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

// Operation 31: the launcher's own update.
class OstraneUpdateProgressResult : public UpdateProgressResult
{
public:
    explicit OstraneUpdateProgressResult(const CommandRequest& request);
    ~OstraneUpdateProgressResult() override;
    static OstraneUpdateProgressResult* Create(const CommandRequest& request, ResultHolder& holder)
    {
        return CreateInto<OstraneUpdateProgressResult>(request, holder);
    }

    bool IsCriticalUpdate() const;
    void SetCriticalUpdate(bool critical);
    bool IsUpdateApplied() const;
    void SetUpdateApplied(bool applied);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

} // namespace Ostrane
