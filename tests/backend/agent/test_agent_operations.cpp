// Every agent operation against the stand-in agent: one table of
// (operation, status, answer) to result fields, the answers injected through
// the stand-in's scenario; the agent stop; and one whole course from a fresh
// install to the stop of the agent.
#include "AgentLinkFixture.h"

#include "backend/AgentOperations.h"

#include <filesystem>
#include <functional>
#include <thread>

namespace
{

namespace fs = std::filesystem;
using AgentLink::Fixture;
using nlohmann::json;
using namespace Ostrane;

json Fault(const char* method, const char* path, int status, const std::string& body, int from = 1)
{
    return json{{"method", method}, {"path", path},     {"from", from}, {"count", 1},
                {"kind", "status"}, {"status", status}, {"body", body}};
}

std::string ProgressBody(int state, const std::string& extra = "", int error = 0)
{
    return R"({"state": )" + std::to_string(state) + R"(, "progress": 50, "error": )" +
           std::to_string(error) +
           R"(, "playable": true, "error_message": "", "thresholds": [10, 50, 100],
      "download_current": [10, 20, 0], "download_total": [10, 40, 50],
      "update_current": [10, 20, 0], "update_total": [10, 40, 50])" +
           extra + "}";
}

struct Row
{
    const char* name;
    int32_t op;
    std::map<std::string, std::string> params;
    json faults;
    std::string product; // extra members of the product
    bool performs;
    int32_t throws; // an expected exception code, 0 for none
    std::function<void(ResultHolder&)> check;
};

const std::map<std::string, std::string> k_data{{"install_data", "{\"uid\": \"game1\"}"}};

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    // Agent state: the probe and the token fetch are the first two GETs.
    rows.push_back({"agent state complete",
                    Op::AgentState,
                    {},
                    {Fault("GET", "agent", 200,
                           R"({"state": 1004, "progress": 100, "error": 0, "error_message": ""})", 3)},
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        auto* r = h.As<UpdateProgressResult>();
                        ASSERT_NE(r, nullptr);
                        EXPECT_TRUE(r->IsCompleted());
                        EXPECT_FALSE(r->IsFailed());
                        EXPECT_DOUBLE_EQ(r->GetProgress(), 1.0);
                    }});
    rows.push_back({"agent state failed",
                    Op::AgentState,
                    {},
                    {Fault("GET", "agent", 200,
                           R"({"state": 950, "progress": 3, "error": 950, "error_message": "t"})", 3)},
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        auto* r = h.As<UpdateProgressResult>();
                        EXPECT_TRUE(r->IsFailed());
                        EXPECT_FALSE(r->IsCompleted());
                        EXPECT_EQ(r->GetError(), 950);
                        EXPECT_EQ(r->GetMessage(), "t");
                    }});
    rows.push_back({"agent state without error_message",
                    Op::AgentState,
                    {},
                    {Fault("GET", "agent", 200, R"({"state": 1004, "progress": 100, "error": 0})", 3)},
                    "",
                    false,
                    EngineError::BadJson,
                    nullptr});

    // The install form.
    rows.push_back({"ticket accepted, only a language list",
                    Op::InstallTicket,
                    k_data,
                    {Fault("POST", "install", 202, R"({"form": {"language": {"list": ["enUS", "deDE"]}}})")},
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        auto* r = h.As<InstallResult>();
                        ASSERT_NE(r, nullptr);
                        EXPECT_TRUE(r->IsAccepted());
                        EXPECT_EQ(r->GetLanguageList(), (std::vector<std::string>{"enUS", "deDE"}));
                        EXPECT_TRUE(r->GetDefaultLanguages().empty());
                        EXPECT_TRUE(r->GetSelectedLanguages().empty());
                        EXPECT_EQ(r->GetDefaultDirectory(), "");
                        EXPECT_EQ(r->GetGameDirectory(), "");
                    }});
    rows.push_back({"form with default folder and empty game_dir",
                    Op::InstallForm,
                    k_data,
                    {Fault("POST", "install", 200,
                           R"({"form": {"game_dir": {"required_space": 123456789012, "default": "/g",
                               "dirname": "Game", "game_dir": "", "error": 0, "warning": 4}}})")},
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        auto* r = h.As<InstallResult>();
                        EXPECT_FALSE(r->IsAccepted());
                        EXPECT_EQ(r->GetRequiredSpace(), 123456789012);
                        EXPECT_EQ(r->GetDefaultDirectory(), "/g/Game");
                        EXPECT_EQ(r->GetFolderName(), "Game");
                        EXPECT_EQ(r->GetGameDirectory(), "/g/Game");
                        EXPECT_EQ(r->GetFolderWarning(), 4);
                    }});
    rows.push_back(
        {"form names in any case",
         Op::InstallFolder,
         k_data,
         {Fault("POST", "install", 200,
                R"({"form": {"GAME_DIR": {"Default": "/g", "DIRNAME": "G", "game_dir": "/x", "Error": 805},
                               "Language": {"DEFAULT": ["deDE"], "language": ["frFR", 5]}, "other": 1,
                               "tome_path": "not an object"}})")},
         "",
         true,
         0,
         [](ResultHolder& h)
         {
             auto* r = h.As<InstallResult>();
             EXPECT_EQ(r->GetGameDirectory(), "/x");
             EXPECT_EQ(r->GetError(), 805);
             EXPECT_EQ(r->GetDefaultLanguages(), std::vector<std::string>{"deDE"});
             EXPECT_EQ(r->GetSelectedLanguages(), std::vector<std::string>{"frFR"});
         }});
    rows.push_back(
        {"form refused with 409",
         Op::InstallTicket,
         k_data,
         {Fault("POST", "install", 409, R"({"error": 903, "form": {"language": {"list": ["x"]}}})")},
         "",
         true,
         0,
         [](ResultHolder& h)
         {
             auto* r = h.As<InstallResult>();
             EXPECT_FALSE(r->IsAccepted());
             EXPECT_EQ(r->GetSectionError("root"), 903);
             EXPECT_TRUE(r->GetLanguageList().empty());
         }});
    rows.push_back(
        {"archive form error",
         Op::InstallForm,
         k_data,
         {Fault("POST", "install", 200, R"({"form": {"tome_path": {"error": 702, "tome_path": "/m/t"}}})")},
         "",
         true,
         0,
         [](ResultHolder& h)
         {
             auto* r = h.As<InstallResult>();
             EXPECT_TRUE(r->HasSectionError("tome_path"));
             EXPECT_EQ(r->GetSectionError("tome_path"), 702);
             EXPECT_EQ(r->GetMessage(), "/m/t");
         }});
    rows.push_back({"install request without its data",
                    Op::InstallForm,
                    {},
                    json::array(),
                    "",
                    false,
                    EngineError::MissingData,
                    nullptr});

    // Progress states.
    struct State
    {
        int state;
        bool completed, failed, impeded;
    } states[] = {{1004, true, false, false},  {400, false, true, false},  {999, false, true, false},
                  {1000, false, false, false}, {1199, false, false, true}, {1250, false, true, false}};
    for (const State& s : states)
        rows.push_back({"progress state",
                        Op::InstallProgress,
                        {},
                        {Fault("GET", "install/game1", 200, ProgressBody(s.state)),
                         Fault("GET", "agent/download", 200, R"({"game1": {"download_rate": 5000.7}})")},
                        "",
                        true,
                        0,
                        [s](ResultHolder& h)
                        {
                            auto* r = h.As<UpdateProgressResult>();
                            ASSERT_NE(r, nullptr);
                            EXPECT_EQ(r->GetState(), s.state);
                            EXPECT_EQ(r->IsCompleted(), s.completed) << s.state;
                            EXPECT_EQ(r->IsFailed(), s.failed) << s.state;
                            EXPECT_EQ(r->IsImpeded(), s.impeded) << s.state;
                            EXPECT_EQ(r->GetThresholds(), (std::vector<double>{0.1, 0.5, 1.0}));
                            EXPECT_EQ(r->GetDownloadTotal(), (std::vector<double>{10, 40, 50}));
                            EXPECT_EQ(r->GetDownloadRate(), 5000);
                            EXPECT_TRUE(r->IsPlayable());
                        }});
    rows.push_back(
        {"progress with unmet requirements",
         Op::UpdateProgress,
         {},
         {Fault("GET", "update/game1", 200,
                ProgressBody(1003, R"(, "system_requirements": {"os": "newer", "ram": "more"})", 907))},
         "",
         true,
         0,
         [](ResultHolder& h)
         {
             auto* r = h.As<UpdateProgressResult>();
             EXPECT_TRUE(r->HasSystemRequirements());
             EXPECT_EQ(r->GetSystemRequirements().at("ram"), "more");
             EXPECT_EQ(r->GetDownloadRate(), 0);
         }});
    rows.push_back(
        {"progress stage lists of different lengths",
         Op::InstallProgress,
         {},
         {Fault("GET", "install/game1", 200,
                R"({"state": 1001, "progress": 1, "error": 0, "playable": false, "error_message": "",
                               "thresholds": [10, 100], "download_current": [1, 2, 3], "download_total": [1, 2, 3],
                               "update_current": [1, 2, 3], "update_total": [1, 2, 3]})")},
         "",
         false,
         EngineError::BadJson,
         nullptr});
    rows.push_back(
        {"progress with four stages",
         Op::InstallProgress,
         {},
         {Fault("GET", "install/game1", 200,
                R"({"state": 1001, "progress": 1, "error": 0, "playable": false, "error_message": "",
                               "thresholds": [1, 2, 3, 4], "download_current": [1, 2, 3, 4],
                               "download_total": [1, 2, 3, 4], "update_current": [1, 2, 3, 4],
                               "update_total": [1, 2, 3, 4]})")},
         "",
         false,
         EngineError::BadJson,
         nullptr});
    rows.push_back(
        {"progress without stages",
         Op::UpdateProgress,
         {},
         {Fault("GET", "update/game1", 200,
                R"({"state": 1004, "progress": 100, "error": 0, "playable": true, "error_message": "",
                               "thresholds": [], "download_current": [], "download_total": [],
                               "update_current": [], "update_total": []})")},
         "",
         true,
         0,
         [](ResultHolder& h) { EXPECT_TRUE(h.As<UpdateProgressResult>()->IsCompleted()); }});
    rows.push_back({"install gone, game known",
                    Op::InstallProgress,
                    {},
                    json::array(),
                    R"(, "installed": true, "install_dir": "/somewhere")",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        auto* r = h.As<UpdateProgressResult>();
                        ASSERT_NE(r, nullptr);
                        EXPECT_TRUE(r->IsInstallGone());
                        EXPECT_EQ(r->GetState(), 0);
                    }});
    rows.push_back({"update gone, game known",
                    Op::UpdateProgress,
                    {},
                    json::array(),
                    R"(, "installed": true, "install_dir": "/somewhere")",
                    false,
                    0,
                    nullptr});
    rows.push_back(
        {"install gone, game unknown", Op::InstallProgress, {}, json::array(), "", false, EngineError::MissingData, nullptr});

    // Repeated cancel.
    for (auto [status, completed] : {std::pair{202, false}, {200, true}, {400, true}, {404, true}})
        rows.push_back({"repeated cancel",
                        Op::CancelInstallRepeated,
                        {},
                        {Fault("DELETE", "install/game1", status, "{}")},
                        "",
                        true,
                        0,
                        [completed = completed](ResultHolder& h)
                        {
                            ASSERT_NE(h.As<CancelInstallProgressResult>(), nullptr);
                            EXPECT_EQ(h->IsCompleted(), completed);
                        }});
    rows.push_back({"repeated cancel refused",
                    Op::CancelUpdateRepeated,
                    {},
                    {Fault("DELETE", "update/game1", 500, "{}")},
                    "",
                    false,
                    EngineError::TransferFailed,
                    nullptr});

    // Launcher record, presence, folder check, plain deletes.
    rows.push_back({"launcher record",
                    Op::LauncherInfo,
                    {},
                    json::array(),
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        auto* r = h.As<URLResult>();
                        EXPECT_TRUE(r->HasAddress());
                        EXPECT_NE(r->GetAddress().find("/version"), std::string::npos);
                    }});
    rows.push_back({"launcher record refused",
                    Op::LauncherInfo,
                    {},
                    {Fault("GET", "game/Client", 404, "x")},
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        EXPECT_FALSE(h.As<URLResult>()->HasAddress());
                        EXPECT_EQ(h.As<URLResult>()->GetAddress(), "");
                    }});
    rows.push_back({"presence with an install under way",
                    Op::GamePresence,
                    {},
                    {Fault("GET", "install/game1", 200, "{}")},
                    R"(, "installed": true, "install_dir": "/g/G",
                    "current_version": 7)",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        auto* r = h.As<GamePresentResult>();
                        EXPECT_TRUE(r->IsPresent());
                        EXPECT_TRUE(r->IsInstalling());
                        EXPECT_FALSE(r->IsUpdating());
                        EXPECT_EQ(r->GetMessage(), "install/game1");
                        EXPECT_EQ(r->GetCurrentVersion(), "7");
                        EXPECT_EQ(r->GetInstallFolder(), "/g/G");
                    }});
    rows.push_back({"presence of an unknown game with an update under way",
                    Op::GamePresence,
                    {},
                    {Fault("GET", "update/game1", 200, "{}")},
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        auto* r = h.As<GamePresentResult>();
                        EXPECT_FALSE(r->IsPresent());
                        EXPECT_TRUE(r->IsUpdating());
                        EXPECT_EQ(r->GetMessage(), "update/game1");
                    }});
    rows.push_back({"presence answer that is no JSON, install under way",
                    Op::GamePresence,
                    {},
                    {Fault("GET", "game/game1", 200, "nope"), Fault("GET", "install/game1", 200, "{}")},
                    "",
                    false,
                    EngineError::MissingData,
                    nullptr});
    rows.push_back({"folder check refused",
                    Op::ConfigureInstallFolder,
                    {{"install_dir", "C:\\Games\\X"}},
                    {Fault("POST", "install", 400, R"({"error": 800, "file": "/x"})")},
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        EXPECT_EQ(h->GetError(), 800);
                        EXPECT_EQ(h->GetMessage(), "/x");
                    }});
    for (auto [status, completed] : {std::pair{200, true}, {404, true}, {500, false}, {409, false}})
        rows.push_back({"uninstall",
                        Op::Uninstall,
                        {},
                        {Fault("DELETE", "game/game1", status, "{}")},
                        "",
                        true,
                        0,
                        [completed = completed](ResultHolder& h)
                        {
                            ASSERT_NE(h.As<RemoveResult>(), nullptr);
                            EXPECT_EQ(h->IsCompleted(), completed);
                        }});

    // Update and launch.
    rows.push_back({"update refused, game running",
                    Op::Update,
                    {},
                    {Fault("POST", "update", 409, R"({"error": 0, "conflict_uri": "/gamesession/game1"})")},
                    "",
                    true,
                    0,
                    [](ResultHolder& h) { EXPECT_TRUE(h.As<UpdateResult>()->IsRunningGameConflict()); }});
    rows.push_back({"update refused, other conflict",
                    Op::Update,
                    {},
                    {Fault("POST", "update", 409, R"({"error": 3, "conflict_uri": "/install/game1"})")},
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        EXPECT_FALSE(h.As<UpdateResult>()->IsRunningGameConflict());
                        EXPECT_EQ(h->GetError(), 3);
                    }});
    rows.push_back(
        {"launch refused, game running",
         Op::Launch,
         {},
         {Fault("POST", "gamesession", 409, R"({"error": 0, "conflict_uri": "/gamesession/game1"})")},
         "",
         true,
         0,
         [](ResultHolder& h)
         {
             EXPECT_FALSE(h.As<LaunchResult>()->IsLaunched());
             EXPECT_EQ(h->GetError(), 409);
             EXPECT_EQ(h->GetMessage(), "");
         }});
    rows.push_back({"launch refused, conflict to remove",
                    Op::Launch,
                    {},
                    {Fault("POST", "gamesession", 409, R"({"error": 12, "conflict_uri": "/install/game1"})")},
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        EXPECT_EQ(h->GetError(), 12);
                        EXPECT_EQ(h->GetMessage(), "/install/game1");
                    }});
    rows.push_back({"launch answer that is no JSON",
                    Op::Launch,
                    {},
                    {Fault("POST", "gamesession", 200, "<html>")},
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        EXPECT_FALSE(h.As<LaunchResult>()->IsLaunched());
                        EXPECT_EQ(h->GetError(), 0);
                    }});

    // Statistics, options, the launcher's own update.
    rows.push_back(
        {"statistics",
         Op::ConnectionInfo,
         {},
         {Fault("GET", "agent/download", 200,
                R"({"game1": {"total": 1000, "completed": 0.25, "downloaded": 250.9, "download_rate": 10,
                               "local_address": "10.0.0.2", "public_address": "1.2.3.4", "p2p_download": 1,
                               "p2p_download_rate": 2, "direct_download": 3, "direct_download_rate": 4,
                               "uploaded": 5, "upload_rate": 6}})")},
         "",
         true,
         0,
         [](ResultHolder& h)
         {
             auto* r = h.As<ConnectionInfoResult>();
             EXPECT_EQ(r->GetTotalBytes(), 1000);
             EXPECT_EQ(r->GetCompletedBytes(), 250);
             EXPECT_EQ(r->GetDownloaded(), 250);
             EXPECT_EQ(r->GetPublicAddress(), "1.2.3.4");
             EXPECT_EQ(r->GetLocalAddress(), "10.0.0.2");
             EXPECT_EQ(r->GetUploadRate(), 6);
             EXPECT_EQ(r->GetDirectDownloadRate(), 4);
         }});
    rows.push_back({"statistics not found",
                    Op::ConnectionInfo,
                    {},
                    {Fault("GET", "agent/download", 404, "")},
                    "",
                    true,
                    0,
                    [](ResultHolder& h) { EXPECT_EQ(h->GetError(), 404); }});
    rows.push_back({"options",
                    Op::GetOptions,
                    {},
                    {Fault("GET", "option", 200,
                           R"({"p2penable": false, "ignorespeedtest": true, "backfillwhileplaying": false,
                               "backfillafterquitting": true})")},
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        auto* r = h.As<GetOptionsResult>();
                        EXPECT_FALSE(r->GetP2pEnable());
                        EXPECT_TRUE(r->GetIgnoreSpeedTest());
                        EXPECT_FALSE(r->GetBackfillWhilePlaying());
                        EXPECT_TRUE(r->GetBackfillAfterQuitting());
                    }});
    rows.push_back({"options of the wrong type",
                    Op::GetOptions,
                    {},
                    {Fault("GET", "option", 200,
                           R"({"p2penable": 1, "ignorespeedtest": true, "backfillwhileplaying": false,
                               "backfillafterquitting": true})")},
                    "",
                    false,
                    EngineError::BadJson,
                    nullptr});
    rows.push_back({"launcher update not found",
                    Op::LauncherUpdateProgress,
                    {},
                    json::array(),
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    { EXPECT_TRUE(h.As<OstraneUpdateProgressResult>()->IsCompleted()); }});
    rows.push_back({"launcher update failed",
                    Op::LauncherUpdateProgress,
                    {},
                    {Fault("GET", "update/game1", 200,
                           R"({"state": 1201, "error": 12, "progress": 50, "critical_update": true,
                               "update_applied": true})")},
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        auto* r = h.As<OstraneUpdateProgressResult>();
                        EXPECT_TRUE(r->IsFailed());
                        EXPECT_EQ(r->GetError(), 12);
                        EXPECT_FALSE(r->IsCompleted());
                        EXPECT_FALSE(r->IsCriticalUpdate());
                    }});
    rows.push_back({"launcher update applied",
                    Op::LauncherUpdateProgress,
                    {},
                    {Fault("GET", "update/game1", 200,
                           R"({"state": 1004, "error": 0, "progress": 100, "critical_update": true,
                               "update_applied": true})")},
                    "",
                    true,
                    0,
                    [](ResultHolder& h)
                    {
                        auto* r = h.As<OstraneUpdateProgressResult>();
                        EXPECT_TRUE(r->IsCompleted());
                        EXPECT_TRUE(r->IsCriticalUpdate());
                        EXPECT_TRUE(r->IsUpdateApplied());
                        EXPECT_DOUBLE_EQ(r->GetProgress(), 1.0);
                    }});
    for (int32_t op : {Op::None, Op::FetchToken, Op::WatchRemoval, Op::CancelGameOperation, 32, -1})
        rows.push_back({"no exchange", op, {}, json::array(), "", false, 0, nullptr});
    return rows;
}

class Operations : public Fixture
{
};

// Whether the agent process the client started has ended (within 3 s).
bool AgentEnded(int pid, const std::string& program)
{
    for (int i = 0; i < 150; ++i)
    {
        std::error_code error;
        const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
        if (error || exe != fs::path(program))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST_F(Operations, AnswerTable)
{
    for (const Row& row : Rows())
    {
        SCOPED_TRACE(std::string(row.name) + " (op " + std::to_string(row.op) + ")");
        Lay(AgentLink::Scenario(row.product,
                                "\"faults\": " + (row.faults.is_null() ? "[]" : row.faults.dump()) + ","));
        ASSERT_FALSE(client->Token().empty());
        const size_t before = agent->Requests().size();
        ResultHolder holder;
        CommandRequest request = Request(row.op, "game1", row.params);
        bool performed = false;
        int32_t thrown = 0;
        try
        {
            performed = client->Perform(request, holder);
        }
        catch (const EngineException& error)
        {
            thrown = error.code();
        }
        EXPECT_EQ(thrown, row.throws);
        EXPECT_EQ(performed, row.performs);
        if (row.check && performed)
        {
            ASSERT_FALSE(holder.IsEmpty());
            EXPECT_EQ(holder->GetOp(), row.op);
            row.check(holder);
        }
        if (row.op <= 1 || row.op == Op::WatchRemoval || row.op == Op::CancelGameOperation || row.op > 31 ||
            (row.throws == EngineError::MissingData && row.op == Op::InstallForm))
        {
            EXPECT_EQ(agent->Requests().size(), before) << "nothing was sent";
        }
        TearDown();
    }
}

TEST_F(Operations, BodiesSent)
{
    Lay(AgentLink::Scenario("", R"("faults": [{"method": "POST", "path": "install", "kind": "status",
        "status": 200, "body": "{}"}],)"));
    ResultHolder holder;
    client->Perform(Request(Op::SetOptions, "",
                            {{"p2penable", "true"},
                             {"ignorespeedtest", "false"},
                             {"backfillwhileplaying", "true"},
                             {"backfillafterquitting", "yes"}}),
                    holder);
    client->Perform(Request(Op::ConfigureInstallFolder, "game1", {{"install_dir", "C:\\Games\\X \"1\""}}),
                    holder);
    client->Perform(Request(Op::Update, "game\"1"), holder);
    client->Perform(Request(Op::CheckLauncherUpdate, "client"), holder);
    std::vector<std::string> bodies;
    for (const json& line : agent->Record())
        if (line["method"] == "POST")
            bodies.push_back(line["body"]);
    ASSERT_EQ(bodies.size(), 4u);
    EXPECT_EQ(bodies[0],
              R"({"backfillafterquitting":false,"backfillwhileplaying":true,"ignorespeedtest":false,)"
              R"("p2penable":true})");
    EXPECT_EQ(json::parse(bodies[1]), json({{"uid", "game1"}, {"install_dir", "C:/Games/X \"1\""}}));
    EXPECT_EQ(bodies[2],
              "{ \n\t\"monitor_pid\":" + std::to_string(getpid()) + ",\n\t\"uid\":\"game\\\"1\"\n}\n");
    EXPECT_EQ(json::parse(bodies[2])["uid"], "game\"1") << "a quote in the uid cannot add members";
    EXPECT_EQ(bodies[3], "{\"uid\":\"client\"}");
}

TEST_F(Operations, StopLeavesARunningGameAlone)
{
    // A game session: the stop only asks.
    Lay(AgentLink::Scenario("", R"("faults": [{"method": "GET", "path": "gamesession/game1", "kind": "status",
        "status": 200, "body": "{\"pid\": 1}"}],)"));
    ResultHolder holder;
    EXPECT_FALSE(client->Perform(Request(Op::StopAgent), holder));
    EXPECT_EQ(agent->Requests().back(), "GET /gamesession/game1");
    EXPECT_TRUE(holder.IsEmpty());
    TearDown();

    // No session: DELETE "agent", and the agent ends.
    Lay(AgentLink::Scenario());
    const std::vector<nlohmann::json> record = agent->Record();
    const int pid = record.front()["pid"].get<int>();
    EXPECT_FALSE(client->Perform(Request(Op::StopAgent), holder));
    const std::vector<std::string> requests = agent->Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 2], "GET /gamesession/game1");
    EXPECT_EQ(requests.back(), "DELETE /agent");
    EXPECT_TRUE(AgentEnded(pid, agent->AgentPath()));

    // With the agent gone the stop fails quietly and starts nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NO_THROW(client->Stop(Request(Op::StopAgent)));
    int starts = 0;
    for (const nlohmann::json& line : agent->Record())
        starts += line["method"] == "START";
    EXPECT_EQ(starts, 1);
    EXPECT_NE(ExchangeLog().find("Stop Agent Engine Exception: AgentClient GET Error"), std::string::npos);
}

// A fresh install, play and uninstall, from the launcher's side.
TEST_F(Operations, WholeCourse)
{
    Lay(AgentLink::Scenario(), false);
    // Connecting starts the agent and fetches its token.
    ASSERT_TRUE(client->Connect());
    ASSERT_FALSE(client->Token().empty());
    const std::string folder = agent->InstallRoot() + "/Game One";
    ResultHolder holder;

    ASSERT_TRUE(client->Perform(Request(Op::LauncherInfo, "game1"), holder));
    const std::string queryUrl = holder.As<URLResult>()->GetAddress();
    ASSERT_TRUE(client->Perform(
        Request(Op::InstallBlobUrl, "client", {{"queryURL", queryUrl}, {"productName", "g1"}}), holder));
    ASSERT_TRUE(holder.As<URLResult>()->HasAddress());
    const std::string blobUrl = holder.As<URLResult>()->GetAddress() + "game1_win.blob";
    EXPECT_EQ(blobUrl, client->BaseAddress() + "data/game1_win.blob");

    ASSERT_TRUE(client->Perform(Request(Op::GamePresence), holder));
    EXPECT_FALSE(holder.As<GamePresentResult>()->IsPresent());

    char body[8192];
    std::snprintf(body, sizeof(body), "{\t\"monitor_pid\":%d,\n\t\"uid\":\"%s\",\n\t\"blob_url\":\"%s\"\n}\n",
                  static_cast<int>(getpid()), "game1", blobUrl.c_str());
    ASSERT_TRUE(client->Perform(Request(Op::InstallForm, "game1", {{"install_data", body}}), holder));
    EXPECT_EQ(holder.As<InstallResult>()->GetDefaultDirectory(), fs::weakly_canonical(folder).string());
    std::snprintf(
        body, sizeof(body),
        "{\t\"monitor_pid\":%d,\n\t\"uid\":\"%s\",\n\t\"config\":{\n\t\t\"form\":{\t\t\t\"eula\":{\"eula\":"
        "true},\n\t\t\t\"game_dir\":{\"game_dir\":\"%s\", \"replace_install\":%s},\n\t\t\t\"language\":{"
        "\"language\":[%s]}\n\t\t}\n\t}\n}\n",
        static_cast<int>(getpid()), "game1", folder.c_str(), "false", "\"enUS\"");
    ASSERT_TRUE(client->Perform(Request(Op::InstallTicket, "game1", {{"install_data", body}}), holder));
    ASSERT_TRUE(holder.As<InstallResult>()->IsAccepted());

    int state = 0;
    for (int i = 0; i < 100 && state != 1004; ++i)
    {
        ResultHolder progress;
        if (client->Perform(Request(Op::InstallProgress), progress))
            state = progress.As<UpdateProgressResult>()->GetState();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(state, 1004);
    EXPECT_TRUE(fs::exists(folder + "/StandInGame"));
    EXPECT_TRUE(fs::exists(folder + "/data/stage3.dat"));

    ASSERT_TRUE(client->Perform(Request(Op::Launch), holder));
    ASSERT_TRUE(holder.As<LaunchResult>()->IsLaunched());
    // The game's session: a stop now leaves the agent running.
    client->Stop(Request(Op::StopAgent));
    EXPECT_EQ(agent->Requests().back(), "GET /gamesession/game1");
    // The game ends after its play time; then uninstall.
    bool removed = false;
    for (int i = 0; i < 60 && !removed; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ResultHolder remove;
        removed = client->Perform(Request(Op::Uninstall), remove) && remove->IsCompleted();
    }
    EXPECT_TRUE(removed);
    EXPECT_FALSE(fs::exists(folder));
    client->Stop(Request(Op::StopAgent));

    // The agent's record, without the polls that repeat.
    std::vector<std::string> course;
    for (const std::string& request : agent->Requests())
        if (course.empty() || course.back() != request)
            course.push_back(request);
    std::vector<std::string> expected{"GET /agent",        "GET /agent",      "GET /game/Client",
                                      "POST /version",     "GET /game/game1", "GET /install/game1",
                                      "GET /update/game1", "POST /install",   "POST /install"};
    const std::vector<std::string> requests = agent->Requests();
    ASSERT_GT(requests.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + expected.size()), expected);
    const std::vector<std::string> tail(course.end() - 5, course.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"POST /gamesession", "GET /gamesession/game1", "DELETE /game/game1",
                                        "GET /gamesession/game1", "DELETE /agent"}));
    EXPECT_TRUE(AgentEnded(agent->Record().front()["pid"].get<int>(), agent->AgentPath()));
}

} // namespace
