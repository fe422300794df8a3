// Result classes: the defaults of each class, the install form's folders and
// section look-ups, the error result's exception, and the holder's ownership.
#include "backend/CommandResult.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Ostrane;

namespace
{

CommandRequest SampleRequest(int32_t op)
{
    CommandRequest request;
    request.op = op;
    request.uid = "morvek3";
    request.params["install_data"] = "{}";
    return request;
}

} // namespace

TEST(CommandResult, EachClassStartsFromItsDefaults)
{
    const struct
    {
        const char* name;
        std::function<CommandResult*(const CommandRequest&, ResultHolder&)> create;
        std::function<void(CommandResult*)> check;
    } classes[] = {
        {"URLResult", URLResult::Create,
         [](CommandResult* r) {
             auto* url = dynamic_cast<URLResult*>(r);
             ASSERT_NE(url, nullptr);
             EXPECT_EQ(url->GetAddress(), "");
             EXPECT_FALSE(url->HasAddress());
         }},
        {"ConfigAgentResult", ConfigAgentResult::Create,
         [](CommandResult* r) { EXPECT_NE(dynamic_cast<ConfigAgentResult*>(r), nullptr); }},
        {"RemoveResult", RemoveResult::Create,
         [](CommandResult* r) { EXPECT_NE(dynamic_cast<RemoveResult*>(r), nullptr); }},
        {"SetOptionsResult", SetOptionsResult::Create,
         [](CommandResult* r) { EXPECT_NE(dynamic_cast<SetOptionsResult*>(r), nullptr); }},
        {"CancelResult", CancelResult::Create,
         [](CommandResult* r) { EXPECT_NE(dynamic_cast<CancelResult*>(r), nullptr); }},
        {"UpdateResult", UpdateResult::Create,
         [](CommandResult* r) {
             auto* update = dynamic_cast<UpdateResult*>(r);
             ASSERT_NE(update, nullptr);
             EXPECT_FALSE(update->IsRunningGameConflict());
         }},
        {"LaunchResult", LaunchResult::Create,
         [](CommandResult* r) {
             auto* launch = dynamic_cast<LaunchResult*>(r);
             ASSERT_NE(launch, nullptr);
             EXPECT_FALSE(launch->IsLaunched());
         }},
        {"GetOptionsResult", GetOptionsResult::Create,
         [](CommandResult* r) {
             auto* options = dynamic_cast<GetOptionsResult*>(r);
             ASSERT_NE(options, nullptr);
             EXPECT_TRUE(options->GetP2pEnable());
             EXPECT_FALSE(options->GetIgnoreSpeedTest());
             EXPECT_TRUE(options->GetBackfillWhilePlaying());
             EXPECT_TRUE(options->GetBackfillAfterQuitting());
         }},
        {"GamePresentResult", GamePresentResult::Create,
         [](CommandResult* r) {
             auto* present = dynamic_cast<GamePresentResult*>(r);
             ASSERT_NE(present, nullptr);
             EXPECT_FALSE(present->IsPresent());
             EXPECT_FALSE(present->IsInstalling());
             EXPECT_FALSE(present->IsUpdating());
             EXPECT_EQ(present->GetCurrentVersion(), "");
             EXPECT_EQ(present->GetInstallFolder(), "");
         }},
        {"AgentPresentResult", AgentPresentResult::Create,
         [](CommandResult* r) {
             auto* agent = dynamic_cast<AgentPresentResult*>(r);
             ASSERT_NE(agent, nullptr);
             EXPECT_EQ(agent->GetToken(), "");
         }},
        {"ConnectionInfoResult", ConnectionInfoResult::Create,
         [](CommandResult* r) {
             auto* info = dynamic_cast<ConnectionInfoResult*>(r);
             ASSERT_NE(info, nullptr);
             for (int64_t value : {info->GetTotalBytes(), info->GetCompletedBytes(), info->GetDownloaded(),
                                   info->GetDownloadRate(), info->GetP2pDownload(), info->GetP2pDownloadRate(),
                                   info->GetDirectDownload(), info->GetDirectDownloadRate(), info->GetUploaded(),
                                   info->GetUploadRate()})
                 EXPECT_EQ(value, 0);
             EXPECT_EQ(info->GetLocalAddress(), "");
             EXPECT_EQ(info->GetPublicAddress(), "");
         }},
        {"InstallResult", InstallResult::Create,
         [](CommandResult* r) {
             auto* install = dynamic_cast<InstallResult*>(r);
             ASSERT_NE(install, nullptr);
             EXPECT_FALSE(install->IsAccepted());
             EXPECT_EQ(install->GetRequiredSpace(), 0);
             EXPECT_EQ(install->GetFolderWarning(), 0);
             EXPECT_EQ(install->GetDefaultDirectory(), "");
             EXPECT_EQ(install->GetFolderName(), "");
             EXPECT_EQ(install->GetGameDirectory(), "");
             EXPECT_TRUE(install->GetSectionErrors().empty());
             EXPECT_TRUE(install->GetDefaultLanguages().empty());
             EXPECT_TRUE(install->GetLanguageList().empty());
             EXPECT_TRUE(install->GetSelectedLanguages().empty());
         }},
        {"ErrorResult", ErrorResult::Create,
         [](CommandResult* r) {
             auto* error = dynamic_cast<ErrorResult*>(r);
             ASSERT_NE(error, nullptr);
             EXPECT_EQ(error->GetException().code(), 0);
             EXPECT_STREQ(error->GetException().what(), "");
         }},
        {"CancelInstallProgressResult", CancelInstallProgressResult::Create,
         [](CommandResult* r) {
             auto* progress = dynamic_cast<ProgressResult*>(r);
             ASSERT_NE(dynamic_cast<CancelInstallProgressResult*>(r), nullptr);
             EXPECT_EQ(progress->GetProgress(), 0.0);
             EXPECT_FALSE(progress->IsFailed());
         }},
        {"CancelUpdateProgressResult", CancelUpdateProgressResult::Create,
         [](CommandResult* r) {
             auto* progress = dynamic_cast<ProgressResult*>(r);
             ASSERT_NE(dynamic_cast<CancelUpdateProgressResult*>(r), nullptr);
             EXPECT_EQ(progress->GetProgress(), 0.0);
             EXPECT_FALSE(progress->IsFailed());
         }},
        {"UpdateProgressResult", UpdateProgressResult::Create,
         [](CommandResult* r) {
             auto* update = dynamic_cast<UpdateProgressResult*>(r);
             ASSERT_NE(update, nullptr);
             EXPECT_EQ(update->GetState(), 0);
             EXPECT_FALSE(update->IsPlayable());
             EXPECT_FALSE(update->IsInstallGone());
             EXPECT_TRUE(update->GetThresholds().empty());
             EXPECT_TRUE(update->GetDownloadCurrent().empty());
             EXPECT_TRUE(update->GetDownloadTotal().empty());
             EXPECT_TRUE(update->GetUpdateCurrent().empty());
             EXPECT_TRUE(update->GetUpdateTotal().empty());
             EXPECT_FALSE(update->HasSystemRequirements());
             EXPECT_EQ(update->GetDownloadRate(), 0);
             EXPECT_FALSE(update->IsImpeded());
             EXPECT_EQ(update->GetProgress(), 0.0);
         }},
        {"OstraneUpdateProgressResult", OstraneUpdateProgressResult::Create,
         [](CommandResult* r) {
             auto* launcher = dynamic_cast<OstraneUpdateProgressResult*>(r);
             ASSERT_NE(launcher, nullptr);
             EXPECT_FALSE(launcher->IsCriticalUpdate());
             EXPECT_FALSE(launcher->IsUpdateApplied());
             EXPECT_EQ(launcher->GetState(), 0);
             EXPECT_FALSE(launcher->IsFailed());
         }},
    };
    for (const auto& c : classes)
    {
        SCOPED_TRACE(c.name);
        const CommandRequest request = SampleRequest(9);
        ResultHolder holder;
        CommandResult* result = c.create(request, holder);
        ASSERT_EQ(holder.Get(), result);
        EXPECT_EQ(result->GetOp(), 9);
        EXPECT_EQ(result->GetRequest().uid, "morvek3");
        EXPECT_EQ(result->GetRequest().Param("install_data"), "{}");
        EXPECT_FALSE(result->RequestFailed());
        EXPECT_EQ(result->GetError(), 0);
        EXPECT_FALSE(result->IsCompleted());
        EXPECT_EQ(result->GetMessage(), "");
        c.check(result);
    }
}

TEST(CommandResult, UpdateProgressStateTests)
{
    ResultHolder holder;
    auto* progress = UpdateProgressResult::Create(SampleRequest(10), holder);
    const struct
    {
        int32_t state;
        bool impeded;
    } cases[] = {{1099, false}, {1100, true}, {1150, true}, {1199, true}, {1200, false}, {1004, false}};
    for (const auto& c : cases)
    {
        progress->SetState(c.state);
        EXPECT_EQ(progress->IsImpeded(), c.impeded) << c.state;
    }
    progress->SetSystemRequirements({{"os", "Windows XP SP2"}});
    EXPECT_TRUE(progress->HasSystemRequirements());
}

TEST(InstallResult, FormFoldersJoinTheDefaultWhenNoGameFolderIsGiven)
{
    const struct
    {
        const char* defaultFolder;
        const char* folderName;
        const char* gameDir;
        bool set;
        const char* expectDefault;
        const char* expectGame;
    } cases[] = {
        {"C:/Games", "Morvek III", "", true, "C:/Games/Morvek III", "C:/Games/Morvek III"},
        {"C:/Games/", "Morvek III", "", true, "C:/Games/Morvek III", "C:/Games/Morvek III"},
        {"C:/Games", "Morvek III", "D:/Elsewhere", true, "C:/Games/Morvek III", "D:/Elsewhere"},
        {"", "Morvek III", "D:/Elsewhere", false, "", ""},
        {"C:/Games", "", "D:/Elsewhere", false, "", ""},
    };
    for (const auto& c : cases)
    {
        ResultHolder holder;
        auto* install = InstallResult::Create(SampleRequest(6), holder);
        EXPECT_EQ(install->SetFormFolders(c.defaultFolder, c.folderName, c.gameDir), c.set) << c.gameDir;
        EXPECT_EQ(install->GetDefaultDirectory(), c.expectDefault);
        EXPECT_EQ(install->GetGameDirectory(), c.expectGame);
        EXPECT_EQ(install->GetFolderName(), c.set ? c.folderName : "");
    }
}

TEST(InstallResult, SectionLookupsReportZeroForUnnamedSections)
{
    ResultHolder holder;
    auto* install = InstallResult::Create(SampleRequest(6), holder);
    install->SetSectionError("root", 409);
    install->SetSectionError("tome_path", 0);
    EXPECT_TRUE(install->HasSectionError("root"));
    EXPECT_EQ(install->GetSectionError("root"), 409);
    EXPECT_FALSE(install->HasSectionError("tome_path"));
    EXPECT_EQ(install->GetSectionError("tome_path"), 0);
    EXPECT_FALSE(install->HasSectionError("game_dir"));
    EXPECT_EQ(install->GetSectionError("game_dir"), 0);
    EXPECT_EQ(install->GetSectionErrors().size(), 2u);
}

TEST(ErrorResult, ThrowResultErrorCarriesCodeAndText)
{
    CommandRequest request = SampleRequest(20);
    request.failed = true;
    ResultHolder holder;
    auto* error = ErrorResult::Create(request, holder);
    error->SetException(EngineException(4, "AgentClient POST Error - URL: x - Could not connect"));
    EXPECT_TRUE(holder->RequestFailed());
    try
    {
        error->ThrowResultError();
        FAIL() << "no exception";
    }
    catch (const EngineException& thrown)
    {
        EXPECT_EQ(thrown.code(), 4);
        EXPECT_STREQ(thrown.what(), "AgentClient POST Error - URL: x - Could not connect");
    }
    // The result keeps its own copy.
    EXPECT_EQ(error->GetException().code(), 4);
}

TEST(EngineException, ConstructorsAndAssignmentCopyCodeAndText)
{
    EngineException none;
    EXPECT_EQ(none.code(), 0);
    EXPECT_STREQ(none.what(), "");
    EngineException codeOnly(7);
    EXPECT_EQ(codeOnly.code(), 7);
    EXPECT_STREQ(codeOnly.what(), "");
    EngineException full(6, "Bad cast");
    EngineException copy(full);
    EXPECT_EQ(copy.code(), 6);
    EXPECT_STREQ(copy.what(), "Bad cast");
    none = full;
    EXPECT_EQ(none.code(), 6);
    EXPECT_STREQ(none.what(), "Bad cast");
    const std::exception& base = full;
    EXPECT_STREQ(base.what(), "Bad cast");
}

namespace
{

// Counts destructions, so the holder's release is seen to reach the most
// derived destructor through the base.
class CountedResult : public OstraneUpdateProgressResult
{
public:
    CountedResult(const CommandRequest& request, int* destroyed)
        : OstraneUpdateProgressResult(request), m_destroyed(destroyed)
    {
    }
    ~CountedResult() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

} // namespace

TEST(ResultHolder, OwnsOneResultAndFreesItWhole)
{
    int destroyed = 0;
    ResultHolder holder;
    EXPECT_TRUE(holder.IsEmpty());
    {
        auto result = std::make_unique<CountedResult>(SampleRequest(31), &destroyed);
        // Fill every level so that each one's data has something to free.
        result->SetCriticalUpdate(true);
        result->SetThresholds({0.2, 0.5, 1.0});
        result->SetSystemRequirements({{"memory", "2 GB"}});
        result->SetProgress(0.5);
        result->SetMessage(std::string(200, 'm'));
        holder.Reset(std::move(result));
    }
    EXPECT_NE(holder.As<OstraneUpdateProgressResult>(), nullptr);
    EXPECT_NE(holder.As<ProgressResult>(), nullptr);
    EXPECT_EQ(holder.As<InstallResult>(), nullptr);

    ResultHolder moved(std::move(holder));
    EXPECT_TRUE(holder.IsEmpty());
    EXPECT_FALSE(moved.IsEmpty());
    EXPECT_EQ(destroyed, 0);

    // A factory replaces what the holder held.
    auto* launch = LaunchResult::Create(SampleRequest(20), moved);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(moved.Get(), launch);

    moved.Reset(std::make_unique<CountedResult>(SampleRequest(31), &destroyed));
    moved.Release();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(moved.IsEmpty());
    moved.Release();
    EXPECT_EQ(destroyed, 2);

    ResultHolder assigned;
    assigned = ResultHolder();
    EXPECT_TRUE(assigned.IsEmpty());
}
