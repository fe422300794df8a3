// Random agent answers through the JSON layer into each result class: the
// answer is parsed as the agent client parses it, every value is read with
// every cast, and the members that the answers carry are read into the
// results the way their handlers do (required members, whole numbers, lists,
// maps). Every failure must be a parse failure or an EngineException code 6;
// nothing else may leave, crash or read out of bounds.
#include "backend/CommandResult.h"
#include "backend/EngineException.h"
#include "backend/Json.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

using namespace Ostrane;
using Ostrane::Json::Value;

namespace
{

// A read that may fail only with code 6.
void Attempt(const std::function<void()>& read)
{
    try
    {
        read();
    }
    catch (const EngineException& error)
    {
        if (error.code() != EngineError::BadJson || error.message().empty())
            abort();
    }
}

// Every cast on every value, depth first.
void Walk(const Value& value, int depth)
{
    if (depth > Json::MaxDepth + 1)
        abort();
    const int kinds = value.IsObject() + value.IsArray() + value.IsString() + value.IsNumber() + value.IsBool() +
                      value.IsNull();
    if (kinds != 1)
        abort();
    Attempt([&] { value.AsString(); });
    Attempt([&] { value.AsNumber(); });
    Attempt([&] { value.AsBool(); });
    Attempt([&] { value.AsInt32(); });
    Attempt([&] { value.AsInt64(); });
    Attempt([&] { value.Member("state"); });
    if (value.IsObject())
    {
        for (const auto& [name, member] : value.Members())
        {
            if (!value.HasMember(name))
                abort();
            Walk(member, depth + 1);
        }
    }
    if (value.IsArray())
    {
        for (const Value& element : value.Elements())
            Walk(element, depth + 1);
    }
}

std::vector<double> Numbers(const Value& array)
{
    std::vector<double> numbers;
    for (const Value& element : array.Elements())
        numbers.push_back(element.AsNumber());
    return numbers;
}

std::vector<std::string> Strings(const Value& array)
{
    std::vector<std::string> strings;
    for (const Value& element : array.Elements())
    {
        if (element.IsString())
            strings.push_back(element.AsString());
    }
    return strings;
}

void ReadProgress(const Value& answer, UpdateProgressResult& result)
{
    result.SetState(answer.Member("state").AsInt32());
    result.SetProgress(answer.Member("progress").AsNumber() / 100);
    result.SetError(answer.Member("error").AsInt32());
    result.SetPlayable(answer.Member("playable").AsBool());
    result.SetMessage(answer.Member("error_message").AsString());
    result.SetThresholds(Numbers(answer.Member("thresholds")));
    result.SetDownloadCurrent(Numbers(answer.Member("download_current")));
    result.SetDownloadTotal(Numbers(answer.Member("download_total")));
    result.SetUpdateCurrent(Numbers(answer.Member("update_current")));
    result.SetUpdateTotal(Numbers(answer.Member("update_total")));
    std::map<std::string, std::string> requirements;
    if (answer.HasMember("system_requirements"))
    {
        for (const auto& [name, text] : answer.Member("system_requirements").Members())
            requirements[name] = text.AsString();
    }
    result.SetSystemRequirements(requirements);
}

void ReadInstallForm(const Value& answer, InstallResult& result)
{
    if (answer.HasMember("error"))
        result.SetSectionError("root", answer.Member("error").AsInt32());
    if (!answer.HasMember("form"))
        return;
    for (const auto& [name, section] : answer.Member("form").Members())
    {
        if (!section.IsObject())
            continue;
        if (name == "game_dir")
        {
            std::string defaultFolder, folderName, gameDir;
            for (const auto& [key, field] : section.Members())
            {
                if (key == "required_space")
                    result.SetRequiredSpace(field.AsInt64());
                else if (key == "warning")
                    result.SetFolderWarning(field.AsInt32());
                else if (key == "default")
                    defaultFolder = field.AsString();
                else if (key == "dirname")
                    folderName = field.AsString();
                else if (key == "game_dir")
                    gameDir = field.AsString();
            }
            result.SetFormFolders(defaultFolder, folderName, gameDir);
        }
        else if (name == "tome_path" && section.HasMember("tome_path"))
            result.SetMessage(section.Member("tome_path").AsString());
        else if (name == "language")
        {
            for (const auto& [key, list] : section.Members())
            {
                if (!list.IsArray())
                    continue;
                if (key == "default")
                    result.SetDefaultLanguages(Strings(list));
                else if (key == "list")
                    result.SetLanguageList(Strings(list));
                else if (key == "language")
                    result.SetSelectedLanguages(Strings(list));
            }
        }
    }
}

void ReadStatistics(const Value& answer, ConnectionInfoResult& result)
{
    for (const auto& [uid, stats] : answer.Members())
    {
        const int64_t total = stats.Member("total").AsInt64();
        result.SetTotalBytes(total);
        const double completed = stats.Member("completed").AsNumber() * static_cast<double>(total);
        if (completed > -9.2e18 && completed < 9.2e18)
            result.SetCompletedBytes(static_cast<int64_t>(completed));
        result.SetDownloaded(stats.Member("downloaded").AsInt64());
        result.SetDownloadRate(stats.Member("download_rate").AsInt64());
        result.SetLocalAddress(stats.Member("local_address").AsString());
        result.SetPublicAddress(stats.Member("public_address").AsString());
        result.SetP2pDownload(stats.Member("p2p_download").AsInt64());
        result.SetP2pDownloadRate(stats.Member("p2p_download_rate").AsInt64());
        result.SetDirectDownload(stats.Member("direct_download").AsInt64());
        result.SetDirectDownloadRate(stats.Member("direct_download_rate").AsInt64());
        result.SetUploaded(stats.Member("uploaded").AsInt64());
        result.SetUploadRate(stats.Member("upload_rate").AsInt64());
    }
}

void ReadIntoEveryResult(const Value& answer)
{
    CommandRequest request;
    request.uid = "morvek3";
    ResultHolder holder;
    Attempt([&] { ReadProgress(answer, *UpdateProgressResult::Create(request, holder)); });
    Attempt([&] { ReadInstallForm(answer, *InstallResult::Create(request, holder)); });
    Attempt([&] { ReadStatistics(answer, *ConnectionInfoResult::Create(request, holder)); });
    Attempt([&] {
        auto* launcher = OstraneUpdateProgressResult::Create(request, holder);
        launcher->SetState(answer.Member("state").AsInt32());
        launcher->SetError(answer.Member("error").AsInt32());
        launcher->SetProgress(answer.Member("progress").AsNumber() / 100);
        launcher->SetCriticalUpdate(answer.Member("critical_update").AsBool());
        launcher->SetUpdateApplied(answer.Member("update_applied").AsBool());
    });
    Attempt([&] {
        auto* options = GetOptionsResult::Create(request, holder);
        options->SetP2pEnable(answer.Member("p2penable").AsBool());
        options->SetIgnoreSpeedTest(answer.Member("ignorespeedtest").AsBool());
        options->SetBackfillWhilePlaying(answer.Member("backfillwhileplaying").AsBool());
        options->SetBackfillAfterQuitting(answer.Member("backfillafterquitting").AsBool());
    });
    Attempt([&] {
        auto* presence = GamePresentResult::Create(request, holder);
        presence->SetPresent(true);
        presence->SetCurrentVersion(std::to_string(answer.Member("current_version").AsInt64()));
        presence->SetInstallFolder(answer.Member("install_dir").AsString());
    });
    Attempt([&] {
        auto* launch = LaunchResult::Create(request, holder);
        const std::string conflict = answer.Member("conflict_uri").AsString();
        launch->SetError(answer.Member("error").AsInt32());
        launch->SetMessage(conflict);
    });
    Attempt([&] {
        auto* update = UpdateResult::Create(request, holder);
        update->SetError(answer.Member("error").AsInt32());
        update->SetRunningGameConflict(answer.Member("conflict_uri").AsString().rfind("/gamesession", 0) == 0);
    });
    Attempt([&] {
        auto* url = URLResult::Create(request, holder);
        url->SetAddress(answer.Member("patch_url").AsString());
        url->SetHasAddress(!url->GetAddress().empty());
    });
    Attempt([&] {
        auto* agent = AgentPresentResult::Create(request, holder);
        agent->SetToken(answer.Member("authorization").AsString());
    });
    Attempt([&] {
        auto* folder = ConfigAgentResult::Create(request, holder);
        folder->SetError(answer.Member("error").AsInt32());
        folder->SetMessage(answer.Member("file").AsString());
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Document document;
    Json::ParseFailure failure;
    if (!document.ParseObject(text, &failure))
    {
        if (failure.message.empty() || failure.line < 0 || failure.offset < 0)
            abort();
        return 0;
    }
    const Value root = document.Root();
    if (!root.IsObject())
        abort();
    Walk(root, 0);
    ReadIntoEveryResult(root);

    // Texts of the answer written back as a body parse again.
    Json::ObjectWriter writer;
    for (const auto& [name, value] : root.Members())
    {
        if (value.IsString())
            writer.AddString(name, value.AsString());
        else if (value.IsBool())
            writer.AddBool(name, value.AsBool());
    }
    Json::Document back;
    if (!back.ParseObject(writer.Write()))
        abort();
    return 0;
}
