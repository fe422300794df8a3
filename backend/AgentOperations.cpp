// Every agent operation and its answer (see AgentOperations.h).
#include "backend/AgentOperations.h"
#include "backend/InstallForms.h"
#include "backend/VersionQuery.h"
#include "OstraneCommon.h"

#include "Tavrenik/Sys/Log.h"
#include "Tavrenik/Sys/String.h"

#include <unistd.h>

#include <cmath>
#include <limits>

namespace Ostrane::AgentOperations
{
namespace
{

constexpr uint32_t k_exchangeLogClass = 2;
constexpr const char* k_exchangeLog = "agentclient.log";
constexpr size_t k_lineSize = 1024;
constexpr size_t k_pathSize = 260;
constexpr size_t k_maxStages = 3;

bool IsFailedState(int32_t state)
{
    return (state >= 400 && state <= 999) || (state >= 1200 && state <= 1299);
}

bool EqualNoCase(const std::string& a, const char* b)
{
    return Tavrenik::String::EqualNoCase(a.c_str(), b);
}

std::vector<double> Numbers(const Json::Value& array)
{
    std::vector<double> numbers;
    for (const Json::Value& element : array.Elements())
        numbers.push_back(element.AsNumber());
    return numbers;
}

std::vector<std::string> Strings(const Json::Value& array)
{
    std::vector<std::string> texts;
    for (const Json::Value& element : array.Elements())
        if (element.IsString())
            texts.push_back(element.AsString());
    return texts;
}

// A number of bytes or a rate as a whole number; one that no 64-bit number
// holds is an unusable answer.
int64_t WholeNumber(double value)
{
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        throw EngineException(EngineError::BadJson, "Bad cast");
    return static_cast<int64_t>(value);
}

// ---- answer handlers ----

bool HandleAgentState(AgentClient&, const Json::Value& answer, const CommandRequest& request,
                      ResultHolder& holder, long)
{
    UpdateProgressResult* result = UpdateProgressResult::Create(request, holder);
    const int32_t state = answer.Member("state").AsInt32();
    const double progress = answer.Member("progress").AsNumber();
    const int32_t error = answer.Member("error").AsInt32();
    const std::string message = answer.Member("error_message").AsString();
    result->SetState(state);
    result->SetProgress(progress / 100.0);
    result->SetCompleted(state == AgentState::Complete);
    result->SetError(error);
    result->SetMessage(message);
    result->SetFailed(IsFailedState(state));
    return true;
}

bool HandleInstallForm(AgentClient&, const Json::Value& answer, const CommandRequest& request,
                       ResultHolder& holder, long status)
{
    InstallResult* result = InstallResult::Create(request, holder);
    if (status >= 400 && status <= 999)
    {
        result->SetSectionError("root", answer.Member("error").AsInt32());
        return true;
    }
    for (const auto& [name, section] : answer.Member("form").Members())
    {
        if (!section.IsObject())
            continue;
        if (EqualNoCase(name, "game_dir"))
        {
            std::string defaultFolder, folderName, gameDir;
            for (const auto& [key, value] : section.Members())
            {
                if (EqualNoCase(key, "required_space"))
                    result->SetRequiredSpace(WholeNumber(value.AsNumber()));
                else if (EqualNoCase(key, "error"))
                    result->SetError(value.AsInt32());
                else if (EqualNoCase(key, "warning"))
                    result->SetFolderWarning(value.AsInt32());
                else if (EqualNoCase(key, "default"))
                    defaultFolder = value.AsString();
                else if (EqualNoCase(key, "dirname"))
                    folderName = value.AsString();
                else if (EqualNoCase(key, "game_dir"))
                    gameDir = value.AsString();
            }
            result->SetFormFolders(defaultFolder, folderName, gameDir);
        }
        else if (EqualNoCase(name, "tome_path"))
        {
            for (const auto& [key, value] : section.Members())
            {
                if (EqualNoCase(key, "error"))
                    result->SetSectionError("tome_path", value.AsInt32());
                else if (EqualNoCase(key, "tome_path"))
                    result->SetMessage(value.AsString());
            }
        }
        else if (EqualNoCase(name, "language"))
        {
            for (const auto& [key, value] : section.Members())
            {
                if (!value.IsArray())
                    continue;
                if (EqualNoCase(key, "default"))
                    result->SetDefaultLanguages(Strings(value));
                else if (EqualNoCase(key, "list"))
                    result->SetLanguageList(Strings(value));
                else if (EqualNoCase(key, "language"))
                    result->SetSelectedLanguages(Strings(value));
            }
        }
    }
    result->SetAccepted(status == 202);
    return true;
}

bool HandleProgress(AgentClient&, const Json::Value& answer, const CommandRequest& request,
                    ResultHolder& holder, long status)
{
    UpdateProgressResult* result = UpdateProgressResult::Create(request, holder);
    if (status == 404)
        return false;
    const int32_t state = answer.Member("state").AsInt32();
    const double progress = answer.Member("progress").AsNumber();
    const int32_t error = answer.Member("error").AsInt32();
    const bool playable = answer.Member("playable").AsBool();
    const std::string message = answer.Member("error_message").AsString();
    const std::vector<double> thresholds = Numbers(answer.Member("thresholds"));
    const std::vector<double> downloadCurrent = Numbers(answer.Member("download_current"));
    const std::vector<double> downloadTotal = Numbers(answer.Member("download_total"));
    const std::vector<double> updateCurrent = Numbers(answer.Member("update_current"));
    const std::vector<double> updateTotal = Numbers(answer.Member("update_total"));
    // The stage lists describe at most three stages, one entry each.
    const size_t stages = downloadCurrent.size();
    if (stages > k_maxStages || thresholds.size() != stages || downloadTotal.size() != stages ||
        updateCurrent.size() != stages || updateTotal.size() != stages)
        throw EngineException(EngineError::BadJson,
                              "Stage lists of different lengths or more than three stages");
    std::vector<double> fractions;
    for (double threshold : thresholds)
        fractions.push_back(threshold / 100.0);
    result->SetState(state);
    result->SetProgress(progress / 100.0);
    result->SetCompleted(state == AgentState::Complete);
    result->SetPlayable(playable);
    result->SetThresholds(fractions);
    result->SetDownloadCurrent(downloadCurrent);
    result->SetDownloadTotal(downloadTotal);
    result->SetUpdateCurrent(updateCurrent);
    result->SetUpdateTotal(updateTotal);
    result->SetError(error);
    result->SetMessage(message);
    if (error == 907)
    {
        std::map<std::string, std::string> requirements;
        for (const auto& [name, text] : answer.Member("system_requirements").Members())
            requirements[name] = text.AsString();
        result->SetSystemRequirements(requirements);
    }
    result->SetFailed(IsFailedState(state));
    return true;
}

bool HandleDownloadRate(AgentClient&, const Json::Value& answer, const CommandRequest& request,
                        ResultHolder& holder, long status)
{
    UpdateProgressResult* result = holder.As<UpdateProgressResult>();
    if (result == nullptr)
        throw EngineException(EngineError::MissingData, "Missing Result Data");
    if (status == 404)
    {
        result->SetDownloadRate(0);
        return true;
    }
    const Json::Value game = answer.Member(request.uid);
    if (!game.IsObject())
        throw EngineException(EngineError::BadJson, "Bad cast");
    if (game.HasMember("download_rate"))
        result->SetDownloadRate(WholeNumber(game.Member("download_rate").AsNumber()));
    return true;
}

bool HandleLauncherRecord(AgentClient&, const Json::Value& answer, const CommandRequest& request,
                          ResultHolder& holder, long status)
{
    URLResult* result = URLResult::Create(request, holder);
    if (status >= 400 && status <= 999)
        return true;
    const std::string address = answer.Member("patch_url").AsString();
    result->SetAddress(address);
    result->SetHasAddress(!address.empty());
    return true;
}

bool HandlePresence(AgentClient&, const Json::Value& answer, const CommandRequest& request,
                    ResultHolder& holder, long status)
{
    GamePresentResult* result = GamePresentResult::Create(request, holder);
    if (status == 404)
        return true;
    const int64_t version = WholeNumber(answer.Member("current_version").AsNumber());
    const std::string folder = answer.Member("install_dir").AsString();
    result->SetPresent(true);
    result->SetCurrentVersion(std::to_string(version));
    result->SetInstallFolder(folder);
    return true;
}

bool HandleFolderCheck(AgentClient&, const Json::Value& answer, const CommandRequest& request,
                       ResultHolder& holder, long status)
{
    ConfigAgentResult* result = ConfigAgentResult::Create(request, holder);
    if (status >= 400 && status <= 499)
    {
        result->SetError(answer.Member("error").AsInt32());
        result->SetMessage(answer.Member("file").AsString());
    }
    return true;
}

bool HandleUpdateStart(AgentClient&, const Json::Value& answer, const CommandRequest& request,
                       ResultHolder& holder, long status)
{
    UpdateResult* result = UpdateResult::Create(request, holder);
    const int32_t error = answer.Member("error").AsInt32();
    const std::string conflict = answer.Member("conflict_uri").AsString();
    result->SetError(error);
    result->SetRunningGameConflict(status == 409 && conflict.compare(0, 12, "/gamesession") == 0);
    return true;
}

// The launch answer fills the result made before the POST.
bool HandleLaunch(AgentClient&, const Json::Value& answer, const CommandRequest& request,
                  ResultHolder& holder, long status)
{
    LaunchResult* result = holder.As<LaunchResult>();
    if (result == nullptr)
        result = LaunchResult::Create(request, holder);
    const std::string conflict = answer.Member("conflict_uri").AsString();
    const int32_t error = answer.Member("error").AsInt32();
    result->SetError(error);
    if (status >= 200 && status <= 299)
        result->SetLaunched(true);
    else if (status == 409)
    {
        if (conflict.compare(0, 12, "/gamesession") == 0)
            result->SetError(409);
        else
            result->SetMessage(conflict);
    }
    return true;
}

bool HandleStatistics(AgentClient&, const Json::Value& answer, const CommandRequest& request,
                      ResultHolder& holder, long status)
{
    ConnectionInfoResult* result = ConnectionInfoResult::Create(request, holder);
    if (status == 404)
    {
        result->SetError(404);
        return true;
    }
    const Json::Value game = answer.Member(request.uid);
    if (!game.IsObject())
        throw EngineException(EngineError::BadJson, "Bad cast");
    const auto number = [&](const char* name) { return WholeNumber(game.Member(name).AsNumber()); };
    const double total = game.Member("total").AsNumber();
    result->SetTotalBytes(number("total"));
    result->SetCompletedBytes(WholeNumber(total * game.Member("completed").AsNumber()));
    result->SetDownloaded(number("downloaded"));
    result->SetDownloadRate(number("download_rate"));
    result->SetLocalAddress(game.Member("local_address").AsString());
    result->SetPublicAddress(game.Member("public_address").AsString());
    result->SetP2pDownload(number("p2p_download"));
    result->SetP2pDownloadRate(number("p2p_download_rate"));
    result->SetDirectDownload(number("direct_download"));
    result->SetDirectDownloadRate(number("direct_download_rate"));
    result->SetUploaded(number("uploaded"));
    result->SetUploadRate(number("upload_rate"));
    return true;
}

bool HandleOptions(AgentClient&, const Json::Value& answer, const CommandRequest& request,
                   ResultHolder& holder, long)
{
    GetOptionsResult* result = GetOptionsResult::Create(request, holder);
    const bool p2p = answer.Member("p2penable").AsBool();
    const bool speedTest = answer.Member("ignorespeedtest").AsBool();
    const bool whilePlaying = answer.Member("backfillwhileplaying").AsBool();
    const bool afterQuitting = answer.Member("backfillafterquitting").AsBool();
    result->SetP2pEnable(p2p);
    result->SetIgnoreSpeedTest(speedTest);
    result->SetBackfillWhilePlaying(whilePlaying);
    result->SetBackfillAfterQuitting(afterQuitting);
    return true;
}

bool HandleLauncherUpdate(AgentClient&, const Json::Value& answer, const CommandRequest& request,
                          ResultHolder& holder, long status)
{
    OstraneUpdateProgressResult* result = OstraneUpdateProgressResult::Create(request, holder);
    if (status == 404)
    {
        result->SetCompleted(true);
        return true;
    }
    const int32_t state = answer.Member("state").AsInt32();
    const int32_t error = answer.Member("error").AsInt32();
    const double progress = answer.Member("progress").AsNumber();
    const bool critical = answer.Member("critical_update").AsBool();
    const bool applied = answer.Member("update_applied").AsBool();
    result->SetState(state);
    if (state >= 1200 && state <= 1299)
    {
        result->SetFailed(true);
        result->SetError(error);
        return true;
    }
    result->SetCompleted(state == AgentState::Complete);
    result->SetCriticalUpdate(critical);
    result->SetUpdateApplied(applied);
    result->SetProgress(progress / 100.0);
    return true;
}

// ---- exchanges ----

// The DELETE exchanges: 200, 400 and 404 complete. A plain delete (ops 17,
// 21, 22, 24, 25, 26) raises on a failed transfer; a repeated cancel (ops 11
// and 12) takes 202 as a cancel still under way and raises on any other
// status (a failed transfer has status 0).
template <class Result>
bool DeleteResource(AgentClient& client, const std::string& address, const CommandRequest& request,
                    ResultHolder& holder, bool repeated)
{
    Result* result = Result::Create(request, holder);
    std::string answer;
    int code = 0;
    long status = 0;
    const bool transferred = client.AgentHttpDelete(client.Token(), address, answer, code, status);
    const bool done = status == 200 || status == 400 || status == 404;
    if (repeated ? (!done && status != 202) : !transferred)
        AgentClient::ThrowAgentClientError(code, address, "DELETE", status);
    result->SetCompleted(done);
    return true;
}

// A POST whose answer is not read.
bool PostUnread(AgentClient& client, const std::string& address, const std::string& body)
{
    std::string answer;
    int code = 0;
    long status = 0;
    if (!client.AgentHttpPost(client.Token(), address, body, answer, code, status))
        AgentClient::ThrowAgentClientError(code, address, "POST", status);
    return true;
}

// The status of a GET whose answer is not read; a failed transfer raises.
long StatusOf(AgentClient& client, const std::string& address)
{
    std::string answer;
    int code = 0;
    long status = 0;
    if (!client.AgentHttpGet(client.Token(), address, answer, code, status))
        AgentClient::ThrowAgentClientError(code, address, "GET", status);
    return status;
}

bool Progress(AgentClient& client, const CommandRequest& request, ResultHolder& holder, const char* resource)
{
    const std::string base = client.BaseAddress();
    if (client.GetAndHandle(&HandleProgress, base + resource + request.uid, request, holder, true))
        return client.GetAndHandle(&HandleDownloadRate, base + "agent/download", request, holder, true);
    // The resource is gone: an install that finished, when the game is known.
    const long status = StatusOf(client, base + "game/" + request.uid);
    if (request.op != Op::InstallProgress)
        return false;
    if (status != 404)
    {
        if (UpdateProgressResult* result = holder.As<UpdateProgressResult>())
        {
            result->SetInstallGone(true);
            return true;
        }
        return false;
    }
    // Neither the install nor the game is known: the agent lost the install
    // (a restarted agent after its predecessor died). Left alone, the watch
    // would poll for ever and the flow would wait in its install for good.
    throw EngineException(EngineError::MissingData, "Install of " + request.uid + " is not known to the agent");
}

bool Presence(AgentClient& client, const CommandRequest& request, ResultHolder& holder)
{
    const std::string base = client.BaseAddress();
    const bool handled =
        client.GetAndHandle(&HandlePresence, base + "game/" + request.uid, request, holder, true);
    const auto mark = [&](bool installing)
    {
        GamePresentResult* result = holder.As<GamePresentResult>();
        if (result == nullptr)
            throw EngineException(EngineError::MissingData, "Missing Result Data");
        if (installing)
            result->SetInstalling(true);
        else
            result->SetUpdating(true);
        result->SetMessage((installing ? "install/" : "update/") + request.uid);
    };
    if (StatusOf(client, base + "install/" + request.uid) != 404)
        mark(true);
    else if (StatusOf(client, base + "update/" + request.uid) != 404)
        mark(false);
    return handled;
}

std::string UpdateBody(const CommandRequest& request)
{
    char body[k_lineSize];
    Tavrenik::String::FormatOne(body, sizeof(body), "{ \n\t\"monitor_pid\":%d,\n\t\"uid\":\"%s\"\n}\n",
                                static_cast<int>(getpid()), InstallForm::EscapeText(request.uid).c_str());
    return body;
}

std::string UidBody(const CommandRequest& request)
{
    char body[k_lineSize];
    Tavrenik::String::FormatOne(body, sizeof(body), "{\"uid\":\"%s\"}",
                                InstallForm::EscapeText(request.uid).c_str());
    return body;
}

bool Launch(AgentClient& client, const CommandRequest& request, ResultHolder& holder)
{
    LaunchResult::Create(request, holder);
    const std::string address = client.BaseAddress() + "gamesession";
    std::string answer;
    int code = 0;
    long status = 0;
    if (!client.AgentHttpPost(client.Token(), address, UidBody(request), answer, code, status))
        AgentClient::ThrowAgentClientError(code, address, "POST", status);
    Json::Document document;
    if (!AgentClient::ParseAnswer(answer, document))
        return true; // the launch stays not launched
    return HandleLaunch(client, document.Root(), request, holder, status);
}

bool RunOperation(AgentClient& client, const CommandRequest& request, ResultHolder& holder)
{
    const std::string base = client.BaseAddress();
    const std::string& uid = request.uid;
    switch (request.op)
    {
        case Op::AgentState:
            return client.GetAndHandle(&HandleAgentState, base + "agent", request, holder, false);
        case Op::ReconnectAgent:
            client.Connect();
            return false;
        case Op::StopAgent:
            StopAgent(client, request);
            return false;
        case Op::InstallTicket:
        case Op::InstallForm:
        case Op::InstallLanguages:
        case Op::InstallFolder:
        {
            auto data = request.params.find(Param::InstallData);
            if (data == request.params.end())
                throw EngineException(EngineError::MissingData, "Missing Install Data");
            return client.PostAndHandle(&HandleInstallForm, base + "install", data->second, request, holder,
                                        true);
        }
        case Op::InstallProgress:
            return Progress(client, request, holder, "install/");
        case Op::UpdateProgress:
            return Progress(client, request, holder, "update/");
        case Op::CancelInstallRepeated:
            return DeleteResource<CancelInstallProgressResult>(client, base + "install/" + uid, request,
                                                               holder, true);
        case Op::CancelUpdateRepeated:
            return DeleteResource<CancelUpdateProgressResult>(client, base + "update/" + uid, request, holder,
                                                              true);
        case Op::LauncherInfo:
            return client.GetAndHandle(&HandleLauncherRecord, base + "game/Client", request, holder, true);
        case Op::InstallBlobUrl:
        {
            URLResult* result = URLResult::Create(request, holder);
            const VersionQueryOutcome outcome =
                QueryInstallDataAddress(request.Param(Param::QueryUrl), request.Param(Param::ProductName));
            result->SetAddress(outcome.address);
            result->SetHasAddress(outcome.hasAddress);
            return true;
        }
        case Op::GamePresence:
            return Presence(client, request, holder);
        case Op::ConfigureInstallFolder:
        {
            char folder[k_pathSize];
            Tavrenik::Path::CopyForwardSlashes(request.Param(Param::InstallDir).c_str(), folder,
                                               sizeof(folder));
            Json::ObjectWriter writer;
            writer.AddString("uid", uid);
            writer.AddString("install_dir", folder);
            return client.PostAndHandle(&HandleFolderCheck, base + "install", writer.Write(), request, holder,
                                        false);
        }
        case Op::Uninstall:
            return DeleteResource<RemoveResult>(client, base + "game/" + uid, request, holder, false);
        case Op::Update:
            return client.PostAndHandle(&HandleUpdateStart, base + "update", UpdateBody(request), request,
                                        holder, false);
        case Op::Launch:
            return Launch(client, request, holder);
        case Op::ResolvePresenceConflict:
        case Op::ResolveLaunchConflict:
            return DeleteResource<CancelResult>(
                client, client.AgentAddress(request.Param(Param::ConflictUri)), request, holder, false);
        case Op::CancelInstall:
            return DeleteResource<CancelResult>(client, base + "install/" + uid, request, holder, false);
        case Op::CancelUpdate:
        case Op::StopClientUpdate:
            return DeleteResource<CancelResult>(client, base + "update/" + uid, request, holder, false);
        case Op::ConnectionInfo:
            return client.GetAndHandle(&HandleStatistics, base + "agent/download", request, holder, true);
        case Op::GetOptions:
            return client.GetAndHandle(&HandleOptions, base + "option", request, holder, false);
        case Op::SetOptions:
        {
            SetOptionsResult::Create(request, holder);
            Json::ObjectWriter writer;
            for (const auto& [name, value] : request.params)
                writer.AddBool(name, value == "true");
            return PostUnread(client, base + "option", writer.Write());
        }
        case Op::CheckLauncherUpdate:
            UpdateResult::Create(request, holder);
            return PostUnread(client, base + "update", UidBody(request));
        case Op::LauncherUpdateProgress:
            return client.GetAndHandle(&HandleLauncherUpdate, base + "update/" + uid, request, holder, true);
        default:
            return false; // 0, 1, 18, 23 and unknown codes have no exchange
    }
}

// Writes the launcher log's line for an operation once its exchange is
// over, however it ended.
class OperationLine
{
public:
    explicit OperationLine(int32_t op) : m_op(op) {}
    ~OperationLine()
    {
        if (m_op != Op::InstallProgress && m_op != Op::UpdateProgress)
            LauncherLog("[AgentClient] Performing operation %d\n", m_op);
    }
    OperationLine(const OperationLine&) = delete;
    OperationLine& operator=(const OperationLine&) = delete;

private:
    int32_t m_op;
};

} // namespace

bool HandleAgentToken(AgentClient&, const Json::Value& answer, const CommandRequest& request,
                      ResultHolder& holder, long status)
{
    AgentPresentResult* result = AgentPresentResult::Create(request, holder);
    if (status == 404)
        return true;
    result->SetToken(answer.Member("authorization").AsString());
    return true;
}

bool Perform(AgentClient& client, const CommandRequest& request, ResultHolder& holder)
{
    OperationLine line(request.op);
    return RunOperation(client, request, holder);
}

void StopAgent(AgentClient& client, const CommandRequest& request)
{
    const std::string base = client.BaseAddress();
    std::string answer;
    int code = 0;
    long status = 0;
    try
    {
        // A failure here must not lead to a reconnect (which could start an
        // agent only to stop it): it is logged and swallowed.
        const std::string session = base + "gamesession/" + request.uid;
        if (!client.AgentHttpGet(client.Token(), session, answer, code, status))
            AgentClient::ThrowAgentClientError(code, session, "GET", status);
        if (status == 404)
        {
            const std::string agent = base + "agent";
            if (!client.AgentHttpDelete(client.Token(), agent, answer, code, status))
                AgentClient::ThrowAgentClientError(code, agent, "DELETE", status);
        }
    }
    catch (const EngineException& error)
    {
        Tavrenik::Log::Printf(
            k_exchangeLogClass, k_exchangeLog,
            "**************************************************\nStop Agent Engine Exception: "
            "%s\nCURL Result: %d   HTTP Result: %d\n\n",
            error.what(), code, static_cast<int>(status));
    }
}

AgentClient::AnswerHandler AnswerHandlerFor(int32_t op)
{
    switch (op)
    {
        case Op::FetchToken:
            return &HandleAgentToken;
        case Op::AgentState:
            return &HandleAgentState;
        case Op::InstallTicket:
        case Op::InstallForm:
        case Op::InstallLanguages:
        case Op::InstallFolder:
            return &HandleInstallForm;
        case Op::InstallProgress:
        case Op::UpdateProgress:
            return &HandleProgress;
        case Op::LauncherInfo:
            return &HandleLauncherRecord;
        case Op::GamePresence:
            return &HandlePresence;
        case Op::ConfigureInstallFolder:
            return &HandleFolderCheck;
        case Op::Update:
            return &HandleUpdateStart;
        case Op::Launch:
            return &HandleLaunch;
        case Op::ConnectionInfo:
            return &HandleStatistics;
        case Op::GetOptions:
            return &HandleOptions;
        case Op::LauncherUpdateProgress:
            return &HandleLauncherUpdate;
        default:
            return nullptr;
    }
}

} // namespace Ostrane::AgentOperations

namespace Ostrane
{

bool AgentClient::Perform(const CommandRequest& request, ResultHolder& holder)
{
    AwaitPendingConnect();
    return AgentOperations::Perform(*this, request, holder);
}

void AgentClient::Stop(const CommandRequest& request)
{
    AwaitPendingConnect();
    AgentOperations::StopAgent(*this, request);
}

} // namespace Ostrane
