// The stand-in agent against its own scenarios: token and record, the port
// file, a whole install-play-uninstall course with real files and a real
// game process, bad input, scenario events and faults, cancels, the
// launcher's own update, options and the version service.
#include "StandInAgent.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{

namespace fs = std::filesystem;
using nlohmann::json;
using TestSupport::StandInAgent;

// A small, fast product: three stages of a second or less.
std::string FastScenario(const std::string& extraProduct = "", const std::string& extraRoot = "")
{
    return R"({ "version": "2.1.0.7", )" + extraRoot + R"(
      "products": { "game1": {
        "name": "Game One", "version_program": "g1",
        "install_data_url": "http://127.0.0.1:{port}/data/",
        "required_space": 123456789012,
        "languages": ["enUS", "deDE"],
        "install": { "stages": [ {"size": 1000, "speed": 4000}, {"size": 2000, "speed": 8000},
                                 {"size": 3000, "speed": 12000} ], "cancel_seconds": 0.3 },
        "play_seconds": 1 )" +
           extraProduct + R"( } } })";
}

class Agent : public ::testing::Test
{
protected:
    void Open(const std::string& scenario)
    {
        agent = std::make_unique<StandInAgent>(scenario);
        ASSERT_TRUE(agent->Start());
        client = std::make_unique<httplib::Client>("127.0.0.1", agent->Port());
        client->set_read_timeout(5, 0);
        auto answer = client->Get("/agent");
        ASSERT_TRUE(answer);
        token = json::parse(answer->body)["authorization"].get<std::string>();
    }
    httplib::Headers Auth() const { return {{"Authorization", token}}; }
    httplib::Result Get(const std::string& path) { return client->Get(path.c_str(), Auth()); }
    httplib::Result Post(const std::string& path, const std::string& body)
    {
        return client->Post(path.c_str(), Auth(), body, "application/x-www-form-urlencoded");
    }
    httplib::Result Delete(const std::string& path) { return client->Delete(path.c_str(), Auth()); }

    std::string Ticket(const std::string& folder, bool replace = false)
    {
        return json{{"monitor_pid", 1},
                    {"uid", "game1"},
                    {"config",
                     {{"form",
                       {{"eula", {{"eula", true}}},
                        {"game_dir", {{"game_dir", folder}, {"replace_install", replace}}},
                        {"language", {{"language", {"enUS"}}}}}}}}}
            .dump();
    }
    // Polls a progress resource until it reports `state` or a failure; the
    // last answer.
    json PollUntil(const std::string& path, int state, int limitMs = 8000)
    {
        json last;
        for (int waited = 0; waited < limitMs; waited += 50)
        {
            auto answer = Get(path);
            if (!answer || answer->status != 200)
                break;
            last = json::parse(answer->body);
            const int now = last["state"].get<int>();
            if (now == state || (now >= 400 && now <= 999))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return last;
    }

    std::unique_ptr<StandInAgent> agent;
    std::unique_ptr<httplib::Client> client;
    std::string token;
};

TEST_F(Agent, TokenIsHandedOutAndRequiredEverywhereElse)
{
    ASSERT_NO_FATAL_FAILURE(Open(FastScenario()));
    auto first = client->Get("/agent");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    // The probe reads these with a blank after the colon.
    EXPECT_NE(first->body.find("\"version\": \"2.1.0.7\""), std::string::npos);
    EXPECT_NE(first->body.find("\"pid\": " + std::to_string(json::parse(first->body)["pid"].get<int>())),
              std::string::npos);
    EXPECT_EQ(token.size(), 32u);
    const json state = json::parse(first->body);
    EXPECT_EQ(state["state"], 1004);
    EXPECT_EQ(state["error"], 0);
    EXPECT_EQ(state["error_message"], "");
    // The pid is the agent process's own.
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(state["pid"].get<int>()) + "/exe");
    EXPECT_EQ(exe, fs::path(agent->AgentPath()));

    // Every other request needs the token.
    for (const char* path : {"/game/Client", "/option", "/install/game1", "/agent/download"})
    {
        auto refused = client->Get(path);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 401) << path;
        auto wrong = client->Get(path, {{"Authorization", "0123456789abcdef0123456789abcdef"}});
        EXPECT_EQ(wrong->status, 401) << path;
        EXPECT_NE(Get(path)->status, 401) << path;
    }
    auto post = client->Post("/gamesession", "{\"uid\":\"game1\"}", "application/json");
    EXPECT_EQ(post->status, 401);
    EXPECT_FALSE(Get("/gamesession/game1")->status == 401);

    const std::vector<json> record = agent->Record();
    ASSERT_GE(record.size(), 3u);
    EXPECT_EQ(record[0]["method"], "START");
    EXPECT_EQ(record[0]["path"], "--locale=enUS");
    EXPECT_EQ(record[1]["auth"], "none");
    const json& last = record.back();
    EXPECT_EQ(last["method"], "GET");
    EXPECT_EQ(last["path"], "/gamesession/game1");
    EXPECT_EQ(last["auth"], "valid");
    bool sawInvalid = false;
    for (const json& line : record)
        sawInvalid |= line.value("auth", "") == "invalid";
    EXPECT_TRUE(sawInvalid);
}

TEST_F(Agent, PortFileChoosesOrKeepsThePort)
{
    // Absent or 0: a free port, written for the launcher.
    for (const char* text : {"", "0", "70000", "junk"})
    {
        StandInAgent laid(FastScenario());
        if (*text)
            laid.WritePortFile(text);
        ASSERT_TRUE(laid.Start()) << text;
        EXPECT_GT(laid.Port(), 0) << text;
        EXPECT_LT(laid.Port(), 65536) << text;
    }
    // A usable port is kept.
    int port = 0;
    {
        StandInAgent probe(FastScenario());
        ASSERT_TRUE(probe.Start());
        port = probe.Port();
    }
    StandInAgent fixed(FastScenario());
    fixed.WritePortFile(std::to_string(port));
    ASSERT_TRUE(fixed.Start());
    EXPECT_EQ(fixed.Port(), port);
}

TEST_F(Agent, InstallPlayAndUninstallForReal)
{
    ASSERT_NO_FATAL_FAILURE(Open(FastScenario()));
    const std::string folder = agent->InstallRoot() + "/Game One";
    auto presence = Get("/game/game1");
    EXPECT_EQ(presence->status, 404);

    // The install form, for install data from the version service's address.
    auto form =
        Post("/install",
             json{{"monitor_pid", 1},
                  {"uid", "game1"},
                  {"blob_url", "http://127.0.0.1:" + std::to_string(agent->Port()) + "/data/game1.blob"}}
                 .dump());
    ASSERT_EQ(form->status, 200);
    const json offered = json::parse(form->body)["form"];
    EXPECT_EQ(offered["game_dir"]["required_space"], 123456789012);
    EXPECT_EQ(offered["game_dir"]["default"], fs::weakly_canonical(agent->InstallRoot()).string());
    EXPECT_EQ(offered["game_dir"]["dirname"], "Game One");
    EXPECT_EQ(offered["language"]["list"], json({"enUS", "deDE"}));
    EXPECT_EQ(offered["language"]["default"], json({"enUS"}));

    auto ticket = Post("/install", Ticket(folder));
    ASSERT_EQ(ticket->status, 202);
    auto again = Post("/install", Ticket(folder));
    EXPECT_EQ(again->status, 200) << "a second ticket while installing is refused";

    auto early = json::parse(Get("/install/game1")->body);
    EXPECT_LT(early["state"].get<int>(), 1004);
    EXPECT_EQ(early["thresholds"], json({17.0, 50.0, 100.0}));
    EXPECT_EQ(early["download_total"], json({1000, 2000, 3000}));

    json done = PollUntil("/install/game1", 1004);
    EXPECT_EQ(done["state"], 1004);
    EXPECT_EQ(done["progress"], 100.0);
    EXPECT_EQ(done["playable"], true);
    EXPECT_EQ(done["download_current"], json({1000, 2000, 3000}));
    // Reported complete once; then the install resource is gone.
    EXPECT_EQ(Get("/install/game1")->status, 404);

    for (const char* file : {"StandInGame", "data/stage1.dat", "data/stage2.dat", "data/stage3.dat"})
        EXPECT_TRUE(fs::exists(folder + "/" + file)) << file;
    EXPECT_EQ(fs::status(folder + "/StandInGame").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);
    auto present = Get("/game/game1");
    ASSERT_EQ(present->status, 200);
    EXPECT_EQ(json::parse(present->body)["install_dir"], folder);
    EXPECT_EQ(json::parse(present->body)["current_version"], 1);

    // Play: the game process runs in the install folder.
    EXPECT_EQ(Get("/gamesession/game1")->status, 404);
    auto launch = Post("/gamesession", "{\"uid\":\"game1\"}");
    ASSERT_EQ(launch->status, 200);
    EXPECT_EQ(json::parse(launch->body), json({{"error", 0}, {"conflict_uri", ""}}));
    auto session = Get("/gamesession/game1");
    ASSERT_EQ(session->status, 200);
    const int gamePid = json::parse(session->body)["pid"].get<int>();
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(gamePid) + "/cwd"), fs::path(folder));
    auto twice = Post("/gamesession", "{\"uid\":\"game1\"}");
    EXPECT_EQ(twice->status, 409);
    EXPECT_EQ(json::parse(twice->body)["conflict_uri"], "/gamesession/game1");
    EXPECT_EQ(Delete("/game/game1")->status, 409) << "no uninstall while the game runs";
    auto updateWhileRunning = Post("/update", "{\"monitor_pid\":1,\"uid\":\"game1\"}");
    EXPECT_EQ(updateWhileRunning->status, 409);

    // The game ends by itself after its play time.
    for (int i = 0; i < 60 && Get("/gamesession/game1")->status == 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Get("/gamesession/game1")->status, 404);

    EXPECT_EQ(Delete("/game/game1")->status, 200);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(agent->InstallRoot())) << "only the game's own folder goes";
    EXPECT_EQ(Get("/game/game1")->status, 404);
    EXPECT_EQ(Delete("/game/game1")->status, 404);

    auto stop = Delete("/agent");
    EXPECT_EQ(stop->status, 200);
    EXPECT_TRUE(agent->WaitForExit(3000));
}

// Another installer puts the game in place after the first presence answer;
// the install form of the installed game then reports an archive error, and
// an uninstall removes what that installer wrote.
TEST_F(Agent, InstalledElsewhereAfterThePresenceAnswers)
{
    ASSERT_NO_FATAL_FAILURE(Open(FastScenario(R"(, "installed_elsewhere_after": 2, "installed_tome_path_error": 807)")));
    const std::string folder = agent->InstallRoot() + "/Game One";
    const std::string blob =
        json{{"monitor_pid", 1},
             {"uid", "game1"},
             {"blob_url", "http://127.0.0.1:" + std::to_string(agent->Port()) + "/data/game1.blob"}}
            .dump();
    auto formOf = [&] {
        auto answer = Post("/install", blob);
        EXPECT_EQ(answer->status, 200);
        return json::parse(answer->body)["form"];
    };
    EXPECT_FALSE(formOf().contains("tome_path")) << "an absent game's form is as usual";
    EXPECT_EQ(Get("/game/game1")->status, 404);
    EXPECT_FALSE(fs::exists(folder)) << "not before the second answer";
    EXPECT_EQ(Get("/game/game1")->status, 404) << "the answer that lets the other installer act";
    auto present = Get("/game/game1");
    ASSERT_EQ(present->status, 200);
    EXPECT_EQ(json::parse(present->body)["install_dir"], fs::path(folder).lexically_normal().string());
    EXPECT_TRUE(fs::is_regular_file(folder + "/StandInGame"));
    EXPECT_EQ(TestSupport::ReadFile(folder + "/.standin-install"), "game1\n");

    const json installed = formOf();
    ASSERT_TRUE(installed.contains("tome_path"));
    EXPECT_EQ(installed["tome_path"]["error"], 807);
    EXPECT_TRUE(installed.contains("game_dir"));

    EXPECT_EQ(Delete("/game/game1")->status, 200);
    EXPECT_FALSE(fs::exists(folder));
    // Once only: the game stays uninstalled, and its form is as usual again.
    EXPECT_EQ(Get("/game/game1")->status, 404);
    EXPECT_EQ(Get("/game/game1")->status, 404);
    EXPECT_FALSE(formOf().contains("tome_path"));
    const json state = json::parse(TestSupport::ReadFile(agent->AgentFolder() + "/Agent.state.json"));
    EXPECT_EQ(state["game1"]["installed"], false);
    EXPECT_EQ(state["game1"]["files"], json::array());
}

// Without the setting, presence answers never install anything; a count
// below 0 is no scenario.
TEST_F(Agent, NoOtherInstallerByDefault)
{
    ASSERT_NO_FATAL_FAILURE(Open(FastScenario()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Get("/game/game1")->status, 404);
    EXPECT_TRUE(!fs::exists(agent->InstallRoot()) || fs::is_empty(agent->InstallRoot()));
    StandInAgent refused(FastScenario(R"(, "installed_elsewhere_after": -1)"));
    EXPECT_FALSE(refused.Start());
}

TEST_F(Agent, InstalledStateSurvivesARestart)
{
    agent = std::make_unique<StandInAgent>(FastScenario());
    ASSERT_TRUE(agent->Start());
    {
        client = std::make_unique<httplib::Client>("127.0.0.1", agent->Port());
        token = json::parse(client->Get("/agent")->body)["authorization"].get<std::string>();
        ASSERT_EQ(Post("/install", Ticket(agent->InstallRoot() + "/G"))->status, 202);
        EXPECT_EQ(PollUntil("/install/game1", 1004)["state"], 1004);
        EXPECT_EQ(Delete("/agent")->status, 200);
        ASSERT_TRUE(agent->WaitForExit(3000));
    }
    ASSERT_TRUE(agent->Start());
    client = std::make_unique<httplib::Client>("127.0.0.1", agent->Port());
    auto first = json::parse(client->Get("/agent")->body);
    EXPECT_NE(first["authorization"].get<std::string>(), token) << "a new token for each start";
    token = first["authorization"].get<std::string>();
    auto present = Get("/game/game1");
    ASSERT_EQ(present->status, 200);
    EXPECT_EQ(json::parse(present->body)["install_dir"], agent->InstallRoot() + "/G");
    // Nothing to update: the update resource completes at once without stages.
    ASSERT_EQ(Post("/update", "{ \n\t\"monitor_pid\":1,\n\t\"uid\":\"game1\"\n}\n")->status, 200);
    json update = json::parse(Get("/update/game1")->body);
    EXPECT_EQ(update["state"], 1004);
    EXPECT_EQ(update["thresholds"], json::array());
}

TEST_F(Agent, BadInputIsRefusedAndChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open(FastScenario()));
    const std::string root = agent->InstallRoot();
    struct Case
    {
        const char* name;
        std::string path;
        std::string body;
        int status;
        int folderError; // expected game_dir error in a 200 form, else -1
    } cases[] = {
        {"malformed JSON", "/install", "{\"uid\": \"game1\", ", 400, -1},
        {"not an object", "/install", "[1,2]", 400, -1},
        {"unknown uid", "/install",
         Ticket(root + "/X").replace(Ticket(root + "/X").find("game1"), 5, "nope1"), 404, -1},
        {"outside the install root", "/install", Ticket("/tmp/elsewhere-standin"), 200, 800},
        {"climbing out of the root", "/install", Ticket(root + "/../escape"), 200, 800},
        {"the root itself", "/install", Ticket(root), 200, 800},
        {"relative folder", "/install", Ticket("Games/X"), 200, 800},
        {"forbidden character", "/install", Ticket(root + "/a|b"), 200, 800},
        {"unknown language", "/install",
         json{{"uid", "game1"}, {"config", {{"form", {{"language", {{"language", {"xxXX"}}}}}}}}}.dump(), 400,
         -1},
        {"launch of unknown uid", "/gamesession", "{\"uid\":\"nope\"}", 404, -1},
        {"launch not installed", "/gamesession", "{\"uid\":\"game1\"}", 404, -1},
        {"launch malformed", "/gamesession", "{uid}", 400, -1},
        {"update not installed", "/update", "{\"uid\":\"game1\"}", 404, -1},
        {"options of wrong type", "/option", "{\"p2penable\": 1}", 400, -1},
        {"unknown option", "/option", "{\"other\": true}", 400, -1},
        {"version record garbage", "/version", "hello", 400, -1},
    };
    for (const Case& c : cases)
    {
        auto answer = Post(c.path, c.body);
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, c.status) << c.name;
        if (c.folderError >= 0)
        {
            EXPECT_EQ(json::parse(answer->body)["form"]["game_dir"]["error"], c.folderError) << c.name;
        }
    }
    // Unknown resources.
    EXPECT_EQ(Get("/install/nope")->status, 404);
    EXPECT_EQ(Delete("/game/../../etc")->status, 404);
    EXPECT_EQ(Get("/nothing/here")->status, 404);
    // Nothing was installed or written anywhere.
    EXPECT_EQ(Get("/install/game1")->status, 404);
    EXPECT_FALSE(fs::exists("/tmp/elsewhere-standin"));
    EXPECT_TRUE(fs::is_empty(root));
    auto options = json::parse(Get("/option")->body);
    EXPECT_EQ(options["p2penable"], true);

    // An existing folder with files needs replace_install.
    fs::create_directories(root + "/Taken");
    std::ofstream(root + "/Taken/file.txt") << "mine";
    auto taken = Post("/install", Ticket(root + "/Taken"));
    EXPECT_EQ(taken->status, 200);
    EXPECT_EQ(json::parse(taken->body)["form"]["game_dir"]["error"], 805);
    EXPECT_EQ(Post("/install", Ticket(root + "/Taken", true))->status, 202);
}

TEST_F(Agent, EventsImpedeOrFailTheJob)
{
    ASSERT_NO_FATAL_FAILURE(
        Open(FastScenario(R"(, "update": { "stages": [ {"size": 100, "speed": 100} ], "version_after": 2,
       "events": [ {"at": 0.2, "state": 1101, "error": 1101, "duration": 0.8} ] } )")));
    ASSERT_EQ(Post("/install", Ticket(agent->InstallRoot() + "/G"))->status, 202);
    ASSERT_EQ(PollUntil("/install/game1", 1004)["state"], 1004);
    ASSERT_EQ(Post("/update", "{\"monitor_pid\":1,\"uid\":\"game1\"}")->status, 200);
    json impeded = PollUntil("/update/game1", 1101);
    EXPECT_EQ(impeded["state"], 1101);
    EXPECT_EQ(impeded["error"], 1101);
    const auto held = impeded["download_current"][0].get<int>();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    json still = json::parse(Get("/update/game1")->body);
    EXPECT_EQ(still["state"], 1101);
    EXPECT_EQ(still["download_current"][0].get<int>(), held) << "an impeded job makes no progress";
    json done = PollUntil("/update/game1", 1004);
    EXPECT_EQ(done["state"], 1004);
    EXPECT_EQ(json::parse(Get("/game/game1")->body)["current_version"], 2);
    EXPECT_TRUE(fs::exists(agent->InstallRoot() + "/G/data/update2-1.dat"));

    // A failure, and the minimum-requirements report.
    StandInAgent failing(FastScenario(R"(, "install": { "stages": [ {"size": 100, "speed": 100} ],
        "events": [ {"at": 0, "state": 1001, "error": 907, "duration": 0.3,
                     "system_requirements": {"os": "Needs a newer system"}},
                    {"at": 0.1, "state": 902, "error": 902, "message": "no data"} ] } )"));
    ASSERT_TRUE(failing.Start());
    httplib::Client other("127.0.0.1", failing.Port());
    const std::string otherToken = json::parse(other.Get("/agent")->body)["authorization"].get<std::string>();
    const httplib::Headers auth{{"Authorization", otherToken}};
    ASSERT_EQ(other.Post("/install", auth, Ticket(failing.InstallRoot() + "/G"), "text/plain")->status, 202);
    json report = json::parse(other.Get("/install/game1", auth)->body);
    EXPECT_EQ(report["error"], 907);
    EXPECT_EQ(report["system_requirements"], json({{"os", "Needs a newer system"}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    json failed = json::parse(other.Get("/install/game1", auth)->body);
    EXPECT_EQ(failed["state"], 902);
    EXPECT_EQ(failed["error"], 902);
    EXPECT_EQ(failed["error_message"], "no data");
}

TEST_F(Agent, FaultsOfTheScenario)
{
    ASSERT_NO_FATAL_FAILURE(Open(FastScenario("", R"("faults": [
        {"method": "GET", "path": "option", "from": 1, "count": 1, "kind": "garbage"},
        {"method": "GET", "path": "option", "from": 2, "count": 1, "kind": "drop"},
        {"method": "GET", "path": "option", "from": 3, "count": 1, "kind": "delay", "delay_ms": 600},
        {"method": "GET", "path": "option", "from": 4, "count": 1, "kind": "status", "status": 418, "body": "{\"x\": 1}"},
        {"method": "GET", "path": "agent/download", "from": 1, "count": 0, "kind": "silent"}],)")));
    auto garbage = Get("/option");
    ASSERT_TRUE(garbage);
    EXPECT_EQ(garbage->status, 200);
    EXPECT_FALSE(json::accept(garbage->body));
    auto dropped = Get("/option");
    EXPECT_FALSE(dropped && dropped->status == 200 && !dropped->body.empty());
    const auto before = std::chrono::steady_clock::now();
    auto slow = Get("/option");
    ASSERT_TRUE(slow);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(550));
    EXPECT_EQ(json::parse(slow->body)["p2penable"], true);
    auto teapot = Get("/option");
    EXPECT_EQ(teapot->status, 418);
    EXPECT_EQ(teapot->body, "{\"x\": 1}");
    EXPECT_EQ(Get("/option")->status, 200) << "faults end after their count";
    client->set_read_timeout(0, 500000);
    auto silent = Get("/agent/download");
    EXPECT_FALSE(silent) << "no answer at all";
    // Faulty requests are recorded too.
    int optionRequests = 0;
    for (const std::string& request : agent->Requests())
        optionRequests += request == "GET /option";
    EXPECT_EQ(optionRequests, 5);
}

TEST_F(Agent, CancelIsUnderWayThenDoneAndLeavesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open(FastScenario(
        R"(, "install": { "stages": [ {"size": 1000, "speed": 1000}, {"size": 1000, "speed": 100} ],
                          "cancel_seconds": 0.4 } )")));
    const std::string folder = agent->InstallRoot() + "/G";
    ASSERT_EQ(Post("/install", Ticket(folder))->status, 202);
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_TRUE(fs::exists(folder + "/data/stage1.dat"));
    EXPECT_EQ(Delete("/install/game1")->status, 202);
    EXPECT_EQ(Delete("/install/game1")->status, 202);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Delete("/install/game1")->status, 200);
    EXPECT_EQ(Delete("/install/game1")->status, 404);
    EXPECT_EQ(Get("/install/game1")->status, 404);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(Get("/game/game1")->status, 404);
}

TEST_F(Agent, LauncherUpdateToolsAndOptions)
{
    ASSERT_NO_FATAL_FAILURE(
        Open(FastScenario("", R"("client_update": {"seconds": 0.3, "critical": true, "applied": true},
                            "tools": {"seconds": 0.3},)")));
    EXPECT_EQ(Get("/update/client")->status, 404);
    ASSERT_EQ(Post("/update", "{\"uid\":\"client\"}")->status, 200);
    json early = json::parse(Get("/update/client")->body);
    EXPECT_EQ(early["state"], 1003);
    EXPECT_EQ(early["update_applied"], false);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    json done = json::parse(Get("/update/client")->body);
    EXPECT_EQ(done["state"], 1004);
    EXPECT_EQ(done["critical_update"], true);
    EXPECT_EQ(done["update_applied"], true);
    EXPECT_EQ(done["progress"], 100.0);
    EXPECT_EQ(Delete("/update/client")->status, 200);
    EXPECT_EQ(json::parse(Get("/agent")->body)["state"], 1004) << "tools are done after their time";

    auto written = Post("/option", "{\"backfillafterquitting\":true,\"backfillwhileplaying\":false,"
                                   "\"ignorespeedtest\":true,\"p2penable\":false}");
    EXPECT_EQ(written->status, 200);
    json options = json::parse(Get("/option")->body);
    EXPECT_EQ(options, json({{"p2penable", false},
                             {"ignorespeedtest", true},
                             {"backfillwhileplaying", false},
                             {"backfillafterquitting", true}}));
    json stats = json::parse(Get("/agent/download")->body)["game1"];
    for (const char* key : {"total", "completed", "downloaded", "download_rate", "local_address",
                            "public_address", "p2p_download", "p2p_download_rate", "direct_download",
                            "direct_download_rate", "uploaded", "upload_rate"})
        EXPECT_TRUE(stats.contains(key)) << key;
}

TEST_F(Agent, LaunchConflictUntilItIsDeleted)
{
    ASSERT_NO_FATAL_FAILURE(Open(FastScenario(
        R"(, "installed": true, "install_dir": "/nonexistent", "launch": {"status": 409, "error": 12, "conflict_uri": "/install/game1"} )")));
    auto refused = Post("/gamesession", "{\"uid\":\"game1\"}");
    EXPECT_EQ(refused->status, 409);
    EXPECT_EQ(json::parse(refused->body), json({{"error", 12}, {"conflict_uri", "/install/game1"}}));
    EXPECT_EQ(Post("/gamesession", "{\"uid\":\"game1\"}")->status, 409);
    EXPECT_EQ(Delete("/install/game1")->status, 404);
    // Resolved; the game itself is not in its folder, so the launch fails.
    auto after = Post("/gamesession", "{\"uid\":\"game1\"}");
    EXPECT_EQ(after->status, 404);
    EXPECT_EQ(json::parse(after->body)["error"], 911);
    EXPECT_EQ(Post("/update", "{\"uid\":\"game1\"}")->status, 404) << "the installed folder is missing";
    EXPECT_EQ(json::parse(Post("/update", "{\"uid\":\"game1\"}")->body)["error"], 703);
}

TEST_F(Agent, VersionServiceNamesTheInstallData)
{
    ASSERT_NO_FATAL_FAILURE(Open(FastScenario()));
    const std::string query =
        "<version program=\"g1\"><record program=\"Vnet\" component=\"Win\" version=\"1\" />"
        "<record program=\"g1\" component=\"Win\" version=\"1\" /></version>";
    auto known = client->Post("/version", query, "text/html");
    ASSERT_TRUE(known);
    EXPECT_EQ(known->status, 200);
    EXPECT_EQ(known->body,
              "<version program=\"g1\"><record program=\"Vnet\" component=\"Win\" version=\"1\">"
              "</record><record program=\"g1\" component=\"Win\" version=\"1\">http://127.0.0.1:" +
                  std::to_string(agent->Port()) + "/data/</record></version>");
    auto unknown = client->Post("/version", "<version program=\"zz\"></version>", "text/html");
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(unknown->body.find("program=\"zz\" component"), std::string::npos);
    // The launcher record names the service.
    EXPECT_EQ(json::parse(Get("/game/Client")->body)["patch_url"],
              "http://127.0.0.1:" + std::to_string(agent->Port()) + "/version");
    // Install data from another address cannot be had.
    auto elsewhere = Post("/install", "{\"uid\":\"game1\",\"monitor_pid\":1,\"blob_url\":\"http://x/y\"}");
    EXPECT_EQ(elsewhere->status, 400);
    EXPECT_EQ(json::parse(elsewhere->body)["error"], 902);
}

TEST(StandInGame, RunsForItsTimeWithoutADisplay)
{
    const std::string program = std::string(STANDIN_AGENT_DIR) + "/StandInGame";
    const auto start = std::chrono::steady_clock::now();
    const int status =
        std::system(("QT_QPA_PLATFORM=offscreen '" + program + "' --name=Test --seconds=0.4").c_str());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(status, 0);
    EXPECT_GE(took, std::chrono::milliseconds(350));
    EXPECT_LT(took, std::chrono::milliseconds(5000));
}

TEST(StandInGame, PlainWindowWithTheProductName)
{
    const std::string program = std::string(STANDIN_AGENT_DIR) + "/StandInGame";
    const std::string picture = std::string(TAVRENIK_BINARY_DIR) + "/standin_game.png";
    std::filesystem::remove(picture);
    // The X and font libraries keep allocations until exit: no leak check
    // of the game's process in sanitizer builds.
    const std::string command =
        "env -u QT_QPA_PLATFORM ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' '" +
        program + "' '--name=Morvek III' --screenshot='" + picture + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(picture, std::ios::binary);
    char magic[8] = {};
    in.read(magic, sizeof(magic));
    EXPECT_EQ(std::string(magic, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

} // namespace
