// The stand-in agent's answers (see AgentService.h).
#include "AgentService.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace StandIn
{
namespace fs = std::filesystem;

namespace
{

constexpr int STATE_WORKING = 1001;
constexpr int STATE_UPDATING = 1003;
constexpr int STATE_COMPLETE = 1004;

// Install-folder errors the launcher understands.
constexpr int FOLDER_INVALID = 800;
constexpr int FOLDER_EXISTS = 805;

std::string JsonText(const Json& value)
{
    // Indented output puts one blank after every colon, as the launcher's
    // probe expects of the agent's answers.
    return value.dump(1);
}

std::string XmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The launcher writes folders with forward slashes; a path given by the
// launcher is taken apart here without touching the disk.
bool WithinFolder(const fs::path& folder, const fs::path& root)
{
    const fs::path a = folder.lexically_normal();
    const fs::path b = root.lexically_normal();
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai)
    {
        if (bi->empty())
            continue; // a trailing separator
        if (ai == a.end() || *ai != *bi)
            return false;
    }
    return true;
}

bool ReadObject(const std::string& body, Json& out)
{
    try
    {
        out = Json::parse(body);
        return out.is_object();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

std::string TextMember(const Json& object, const char* key)
{
    if (object.is_object() && object.contains(key) && object.at(key).is_string())
        return object.at(key).get<std::string>();
    return std::string();
}

} // namespace

AgentService::AgentService(Scenario scenario, ServicePaths paths, std::string token)
    : m_scenario(std::move(scenario)), m_paths(std::move(paths)), m_token(std::move(token)),
      m_started(Clock::now())
{
    for (const auto& [uid, plan] : m_scenario.products)
    {
        ProductState& product = m_products[uid];
        product.installed = plan.installed;
        product.installDir = plan.installDir;
        product.version = plan.currentVersion;
        product.conflictPending = plan.launch.status == 409 && !plan.launch.conflictUri.empty();
    }
    LoadState();
    // One handler for every path: the body is read before it runs.
    const auto handler = [this](const httplib::Request& request, httplib::Response& response)
    { Dispatch(request, response); };
    m_server.Get(".*", handler);
    m_server.Post(".*", handler);
    m_server.Delete(".*", handler);
    m_server.Put(".*", handler);
    // Clients keep idle connections open for reuse; the server's stop waits
    // for them, so an idle connection is dropped after a second and a stopped
    // agent ends promptly.
    m_server.set_keep_alive_timeout(1);
    // An answer goes out as two writes (head, then body): with Nagle's rule on
    // a kept-alive connection the body waits for the client's delayed
    // acknowledgement, some 40 ms per exchange, which no real agent costs.
    m_server.set_tcp_nodelay(true);
    m_ticker = std::thread([this] { Tick(); });
}

AgentService::~AgentService()
{
    Stop();
    if (m_ticker.joinable())
        m_ticker.join();
}

int AgentService::Bind(int port)
{
    if (port > 0 && port < 65536 && m_server.bind_to_port("127.0.0.1", port))
        m_port = port;
    else
        m_port = m_server.bind_to_any_port("127.0.0.1");
    return m_port;
}

void AgentService::Serve()
{
    m_server.listen_after_bind();
}

void AgentService::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_stopEvent.notify_all();
    m_server.stop();
}

std::string AgentService::BaseAddress() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

// Jobs move on with time even when nobody asks: files appear as stages end.
void AgentService::Tick()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_stopping)
    {
        for (auto& [key, job] : m_jobs)
            Evaluate(job);
        for (auto& [uid, product] : m_products)
            GameRunning(product); // reaps a game that ended
        if (m_stopRequested && Clock::now() >= m_stopAt)
        {
            m_stopping = true;
            guard.unlock();
            m_stopEvent.notify_all();
            m_server.stop();
            return;
        }
        m_stopEvent.wait_for(guard, std::chrono::milliseconds(100));
    }
}

void AgentService::Dispatch(const httplib::Request& request, httplib::Response& response)
{
    std::string path = request.path;
    while (!path.empty() && path.front() == '/')
        path.erase(path.begin());
    const std::string given = request.get_header_value("Authorization");
    const bool tokenOk = !given.empty() && given == m_token;
    Record(request, given.empty() ? "none" : (tokenOk ? "valid" : "invalid"));
    if (ApplyFault(request, response, path))
        return;
    // The token is handed out by GET "agent"; the version service is
    // another service that the launcher reaches without it.
    const bool open =
        (request.method == "GET" && path == "agent") || (request.method == "POST" && path == "version");
    Answer answer;
    if (!open && !tokenOk)
    {
        answer.status = 401;
        answer.body = JsonText(Json{{"error", 401}});
    }
    else
    {
        answer = Route(request.method, path, request.body);
    }
    response.status = answer.status;
    response.set_content(answer.body, answer.contentType.c_str());
    if (request.method == "DELETE" && path == "agent" && answer.status == 200)
    {
        // Answer first; the ticker stops listening shortly after.
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopRequested = true;
        m_stopAt = Clock::now() + std::chrono::milliseconds(200);
    }
}

void AgentService::Record(const httplib::Request& request, const char* auth)
{
    Json line{{"method", request.method},
              {"path", request.path},
              {"auth", auth},
              {"content_type", request.get_header_value("Content-Type")},
              {"body", request.body}};
    std::lock_guard<std::mutex> guard(m_lock);
    std::ofstream record(m_paths.recordFile, std::ios::app);
    record << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

bool AgentService::ApplyFault(const httplib::Request& request, httplib::Response& response,
                              const std::string& path)
{
    const ScenarioFault* hit = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (size_t i = 0; i < m_scenario.faults.size(); ++i)
        {
            const ScenarioFault& fault = m_scenario.faults[i];
            if ((!fault.method.empty() && fault.method != request.method) || fault.path != path)
                continue;
            // Every matching fault counts the request; the first that is due hits.
            const int seen = ++m_faultHits[i];
            if (!hit && seen >= fault.from && (fault.count == 0 || seen < fault.from + fault.count))
                hit = &fault;
        }
    }
    if (!hit)
        return false;
    if (hit->kind == "delay")
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_stopEvent.wait_for(guard, std::chrono::milliseconds(hit->delayMs), [this] { return m_stopping; });
        return false; // then answered as usual
    }
    if (hit->kind == "silent")
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_stopEvent.wait(guard, [this] { return m_stopping; });
        response.status = 503;
        return true;
    }
    if (hit->kind == "drop")
    {
        response.set_chunked_content_provider("application/json",
                                              [](size_t, httplib::DataSink&) { return false; });
        return true;
    }
    if (hit->kind == "garbage")
    {
        response.status = 200;
        response.set_content("<html>this is not JSON", "text/html");
        return true;
    }
    response.status = hit->status;
    if (!hit->location.empty())
        response.set_header("Location", hit->location);
    response.set_content(hit->body, "application/json");
    return true;
}

AgentService::Answer AgentService::Route(const std::string& method, const std::string& path,
                                         const std::string& body)
{
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    const bool hasRest = slash != std::string::npos;
    Answer notFound{404, "{}"};

    if (method == "POST" && path == "version")
        return VersionRecord(body);
    if (head == "agent" && !hasRest)
    {
        if (method == "GET")
            return AgentState();
        if (method == "DELETE")
            return Answer{};
    }
    if (method == "GET" && path == "agent/download")
        return DownloadStatistics();
    if (method == "POST" && path == "install")
        return InstallForm(body);
    if (method == "POST" && path == "update")
        return StartUpdate(body);
    if (method == "POST" && path == "gamesession")
        return Launch(body);
    if (method == "GET" && path == "option")
        return Answer{200, JsonText(m_scenario.options)};
    if (method == "POST" && path == "option")
        return SetOptions(body);
    if ((head == "install" || head == "update") && hasRest)
    {
        if (method == "GET")
            return Progress(path);
        if (method == "DELETE")
            return Cancel(path);
    }
    if (head == "game" && hasRest)
    {
        if (method == "GET" && rest == "Client")
            return Answer{200, JsonText(Json{{"patch_url", BaseAddress() + "version"}})};
        if (method == "GET")
            return Presence(rest);
        if (method == "DELETE")
            return Uninstall(rest);
    }
    if (head == "gamesession" && hasRest && (method == "GET" || method == "DELETE"))
        return Session(rest, method == "DELETE");
    return notFound;
}

AgentService::Answer AgentService::AgentState()
{
    const double elapsed = std::chrono::duration<double>(Clock::now() - m_started).count();
    const ScenarioTools& tools = m_scenario.tools;
    int state = STATE_COMPLETE;
    int error = 0;
    double progress = 100.0;
    if (tools.seconds > 0.0 && elapsed < tools.seconds)
    {
        state = STATE_WORKING;
        progress = std::floor(elapsed / tools.seconds * 100.0);
    }
    else if (tools.failState != 0)
    {
        state = tools.failState;
        error = tools.error;
        progress = 0.0;
    }
    Json answer{{"version", m_scenario.version},
                {"pid", static_cast<int>(getpid())},
                {"authorization", m_token},
                {"state", state},
                {"progress", progress},
                {"error", error},
                {"error_message", ""}};
    return Answer{200, JsonText(answer)};
}

AgentService::Answer AgentService::DownloadStatistics()
{
    std::lock_guard<std::mutex> guard(m_lock);
    Json answer = Json::object();
    for (const auto& [uid, product] : m_products)
    {
        double total = 0, downloaded = 0, rate = 0;
        for (const char* kind : {"install/", "update/"})
        {
            auto found = m_jobs.find(kind + uid);
            if (found == m_jobs.end())
                continue;
            for (size_t i = 0; i < found->second.plan.stages.size(); ++i)
            {
                total += static_cast<double>(found->second.plan.stages[i].size);
                downloaded += static_cast<double>(found->second.done[i]);
            }
            rate += found->second.rate;
        }
        answer[uid] = Json{{"total", total},
                           {"completed", total > 0 ? downloaded / total : 0.0},
                           {"downloaded", downloaded},
                           {"download_rate", rate},
                           {"local_address", "127.0.0.1"},
                           {"public_address", "127.0.0.1"},
                           {"p2p_download", 0},
                           {"p2p_download_rate", 0},
                           {"direct_download", downloaded},
                           {"direct_download_rate", rate},
                           {"uploaded", 0},
                           {"upload_rate", 0}};
    }
    return Answer{200, JsonText(answer)};
}

int AgentService::CheckFolder(const std::string& folder, bool replace) const
{
    if (folder.empty() || folder.find_first_of("*><|?\"") != std::string::npos || folder.front() != '/')
        return FOLDER_INVALID;
    const fs::path target = fs::path(folder).lexically_normal();
    if (!WithinFolder(target, m_paths.installRoot) ||
        target == fs::path(m_paths.installRoot).lexically_normal())
        return FOLDER_INVALID;
    std::error_code error;
    if (fs::is_directory(target, error) && !fs::is_empty(target, error) && !replace)
        return FOLDER_EXISTS;
    if (fs::exists(target, error) && !fs::is_directory(target, error))
        return FOLDER_INVALID;
    return 0;
}

Json AgentService::Form(const ScenarioProduct& plan, ProductState& product, int folderError,
                        int folderWarning)
{
    const std::string defaultDir = plan.defaultDir.empty() ? m_paths.installRoot : plan.defaultDir;
    Json gameDir{{"required_space", plan.requiredSpace}, {"default", defaultDir}, {"dirname", plan.dirname},
                 {"game_dir", product.chosenDir},        {"error", folderError},  {"warning", folderWarning}};
    Json language{{"default", plan.defaultLanguages},
                  {"list", plan.languages},
                  {"language", product.selectedLanguages}};
    return Json{{"game_dir", gameDir}, {"language", language}};
}

AgentService::Answer AgentService::InstallForm(const std::string& body)
{
    Json request;
    if (!ReadObject(body, request))
        return Answer{400, JsonText(Json{{"error", 400}})};
    const std::string uid = TextMember(request, "uid");
    std::lock_guard<std::mutex> guard(m_lock);
    auto planAt = m_scenario.products.find(uid);
    if (planAt == m_scenario.products.end())
        return Answer{404, JsonText(Json{{"error", 404}})};
    const ScenarioProduct& plan = planAt->second;
    ProductState& product = m_products[uid];

    if (request.contains("install_dir") && !request.contains("config"))
        return FolderCheck(uid, TextMember(request, "install_dir"));

    if (plan.formStatus > 399)
        return Answer{plan.formStatus, JsonText(Json{{"error", plan.formError}})};

    if (request.contains("blob_url"))
    {
        const std::string blob = TextMember(request, "blob_url");
        // The install data must come from where the version service said.
        if (!plan.installDataUrl.empty())
        {
            std::string expected = plan.installDataUrl;
            const size_t at = expected.find("{port}");
            if (at != std::string::npos)
                expected.replace(at, 6, std::to_string(m_port));
            if (blob.compare(0, expected.size(), expected) != 0)
                return Answer{400, JsonText(Json{{"error", 902}})};
        }
        Json answer = Form(plan, product, 0, 0);
        if (product.installed && plan.installedTomePathError != 0)
            answer["tome_path"] = Json{{"error", plan.installedTomePathError}, {"tome_path", ""}};
        return Answer{200, JsonText(Json{{"form", answer}})};
    }

    const Json config = request.contains("config") ? request.at("config") : Json();
    if (!config.is_object() || !config.contains("form") || !config.at("form").is_object())
        return Answer{400, JsonText(Json{{"error", 400}})};
    const Json& form = config.at("form");

    if (form.contains("tome_path"))
    {
        const std::string tome = TextMember(form.at("tome_path"), "tome_path");
        Json answer = Form(plan, product, 0, 0);
        answer["tome_path"] = Json{{"error", plan.tomePathError}, {"tome_path", tome}};
        return Answer{200, JsonText(Json{{"form", answer}})};
    }

    int folderError = 0;
    bool eula = false;
    if (form.contains("eula") && form.at("eula").is_object() && form.at("eula").contains("eula") &&
        form.at("eula").at("eula").is_boolean())
        eula = form.at("eula").at("eula").get<bool>();
    if (form.contains("language") && form.at("language").is_object())
    {
        const Json& list =
            form.at("language").contains("language") ? form.at("language").at("language") : Json();
        if (!list.is_array())
            return Answer{400, JsonText(Json{{"error", 400}})};
        std::vector<std::string> selected;
        for (const Json& item : list)
        {
            if (!item.is_string() || std::find(plan.languages.begin(), plan.languages.end(),
                                               item.get<std::string>()) == plan.languages.end())
                return Answer{400, JsonText(Json{{"error", 400}})};
            selected.push_back(item.get<std::string>());
        }
        product.selectedLanguages = selected;
    }
    if (form.contains("game_dir") && form.at("game_dir").is_object())
    {
        const Json& dir = form.at("game_dir");
        const std::string folder = TextMember(dir, "game_dir");
        const bool replace = dir.contains("replace_install") && dir.at("replace_install").is_boolean() &&
                             dir.at("replace_install").get<bool>();
        folderError = CheckFolder(folder, replace);
        product.chosenDir = folder;
    }
    if (!eula)
        return Answer{200, JsonText(Json{{"form", Form(plan, product, folderError, 0)}})};

    // The ticket: start installing when the folder is fine.
    if (!form.contains("game_dir"))
        folderError = FOLDER_INVALID;
    if (folderError != 0 || m_jobs.count("install/" + uid) != 0)
        return Answer{200, JsonText(Json{{"form", Form(plan, product, folderError ? folderError : 409, 0)}})};
    Job job;
    job.kind = JobKind::install;
    job.uid = uid;
    job.plan = plan.install;
    job.start = Clock::now();
    job.gameDir = fs::path(product.chosenDir).lexically_normal().string();
    job.done.assign(job.plan.stages.size(), 0);
    m_jobs["install/" + uid] = job;
    Evaluate(m_jobs["install/" + uid]);
    return Answer{202, JsonText(Json{{"form", Form(plan, product, 0, 0)}})};
}

// Called with the lock held.
AgentService::Answer AgentService::FolderCheck(const std::string& uid, const std::string& folder)
{
    if (folder.find_first_of("*><|?\"") != std::string::npos)
        return Answer{400, JsonText(Json{{"error", FOLDER_INVALID}, {"file", folder}})};
    ProductState& product = m_products[uid];
    std::error_code error;
    const fs::path given = fs::path(folder).lexically_normal();
    // A folder that holds this product's install (the game was moved) is
    // taken as its install folder.
    std::ifstream manifest(given / ".standin-install");
    std::string owner;
    if (manifest && std::getline(manifest, owner) && owner == uid)
    {
        if (!product.installed || fs::path(product.installDir).lexically_normal() != given)
        {
            product.installed = true;
            product.installDir = given.string();
            SaveState();
        }
        return Answer{200, "{}"};
    }
    return Answer{404, JsonText(Json{{"error", 404}, {"file", folder}})};
}

void AgentService::Evaluate(Job& job)
{
    if (job.complete || job.failed || job.cancelling)
        return;
    if (job.kind == JobKind::client)
    {
        const double t = std::chrono::duration<double>(Clock::now() - job.start).count();
        const ScenarioClientUpdate& client = m_scenario.client;
        if (t >= client.seconds)
        {
            if (client.failState != 0)
            {
                job.failed = true;
                job.state = client.failState;
                job.error = client.error;
            }
            else
            {
                job.complete = true;
                job.state = STATE_COMPLETE;
            }
        }
        else
            job.state = STATE_UPDATING;
        return;
    }
    double e = std::chrono::duration<double>(Clock::now() - job.start).count();
    const ScenarioEvent* active = nullptr;
    std::vector<const ScenarioEvent*> events;
    for (const ScenarioEvent& event : job.plan.events)
        events.push_back(&event);
    std::stable_sort(events.begin(), events.end(), [](auto* a, auto* b) { return a->at < b->at; });
    for (const ScenarioEvent* event : events)
    {
        if (e < event->at)
            break;
        if (event->duration < 0.0)
        {
            job.failed = true;
            active = event;
            e = event->at;
            break;
        }
        if (e < event->at + event->duration)
        {
            active = event;
            e = event->at;
            break;
        }
        e -= event->duration;
    }
    double remaining = e;
    job.rate = 0.0;
    bool all = true;
    for (size_t i = 0; i < job.plan.stages.size(); ++i)
    {
        const ScenarioStage& stage = job.plan.stages[i];
        const double need = static_cast<double>(stage.size) / stage.bytesPerSecond;
        if (remaining >= need)
        {
            job.done[i] = stage.size;
            remaining -= need;
        }
        else
        {
            job.done[i] = static_cast<int64_t>(remaining * stage.bytesPerSecond);
            remaining = 0.0;
            all = false;
            if (!active && !job.failed && job.rate == 0.0)
                job.rate = stage.bytesPerSecond;
        }
    }
    const size_t playableStage = job.plan.stages.size() < 2 ? job.plan.stages.size() : 2;
    size_t finished = 0;
    while (finished < job.done.size() && job.done[finished] == job.plan.stages[finished].size)
        ++finished;
    job.playable = finished >= playableStage;
    WriteStageFiles(job);
    if (active)
    {
        job.state = active->state;
        job.error = active->error;
        job.message = active->message;
        job.requirements = active->requirements;
        return;
    }
    job.error = 0;
    job.message.clear();
    job.requirements = Json();
    if (all)
    {
        job.complete = true;
        job.state = STATE_COMPLETE;
        ProductState& product = m_products[job.uid];
        product.version = job.plan.versionAfter;
        SaveState();
        return;
    }
    job.state = job.kind == JobKind::update || job.playable ? STATE_UPDATING : STATE_WORKING;
}

bool AgentService::WriteInstallFile(ProductState& product, const std::string& relative,
                                    const std::string& content, bool program)
{
    const fs::path target = fs::path(product.installDir) / relative;
    if (!WithinFolder(target, m_paths.installRoot))
        return false;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (program)
    {
        fs::copy_file(m_paths.gameProgram, target, fs::copy_options::overwrite_existing, error);
        if (error)
            return false;
        fs::permissions(target,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        error);
    }
    else
    {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out)
            return false;
    }
    if (std::find(product.files.begin(), product.files.end(), relative) == product.files.end())
        product.files.push_back(relative);
    return true;
}

void AgentService::WriteStageFiles(Job& job)
{
    ProductState& product = m_products[job.uid];
    const ScenarioProduct& plan = m_scenario.products[job.uid];
    if (job.kind == JobKind::install && product.installDir != job.gameDir)
    {
        product.installDir = job.gameDir;
        product.files.clear();
    }
    const size_t stages = job.plan.stages.size();
    size_t finished = 0;
    while (finished < stages && job.done[finished] == job.plan.stages[finished].size)
        ++finished;
    bool changed = false;
    if (job.kind == JobKind::install && job.stagesWritten == 0 && (finished > 0 || stages == 0))
    {
        std::error_code error;
        fs::create_directories(product.installDir, error);
        std::ofstream(fs::path(product.installDir) / ".standin-install") << job.uid << '\n';
        if (std::find(product.files.begin(), product.files.end(), ".standin-install") == product.files.end())
            product.files.push_back(".standin-install");
    }
    while (job.stagesWritten < finished)
    {
        const size_t i = job.stagesWritten++;
        const std::string name = job.kind == JobKind::install
                                     ? "data/stage" + std::to_string(i + 1) + ".dat"
                                     : "data/update" + std::to_string(job.plan.versionAfter) + "-" +
                                           std::to_string(i + 1) + ".dat";
        WriteInstallFile(product, name, plan.name + " stage " + std::to_string(i + 1) + "\n", false);
        changed = true;
    }
    if (job.kind == JobKind::install && job.playable && !product.installed)
    {
        WriteInstallFile(product, plan.executable, std::string(), true);
        product.installed = true;
        changed = true;
    }
    if (changed)
        SaveState();
}

void AgentService::RemoveInstalledFiles(ProductState& product)
{
    std::error_code error;
    std::set<fs::path> folders;
    for (const std::string& relative : product.files)
    {
        const fs::path target = (fs::path(product.installDir) / relative).lexically_normal();
        if (!WithinFolder(target, m_paths.installRoot))
            continue;
        fs::remove(target, error);
        for (fs::path up = target.parent_path(); WithinFolder(up, product.installDir); up = up.parent_path())
        {
            folders.insert(up);
            if (up == fs::path(product.installDir).lexically_normal())
                break;
        }
    }
    // Deepest first; only folders left empty go.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        if (fs::is_directory(*it, error) && fs::is_empty(*it, error))
            fs::remove(*it, error);
    product.files.clear();
    product.installed = false;
}

// Called with the lock held: the product as another installer leaves it,
// its program and marker file in its install folder, so that an uninstall
// has files to remove.
void AgentService::InstallElsewhere(const std::string& uid, ProductState& product)
{
    const ScenarioProduct& plan = m_scenario.products[uid];
    if (product.installDir.empty())
        product.installDir = (fs::path(m_paths.installRoot) / plan.dirname).lexically_normal().string();
    product.files.clear();
    if (!WriteInstallFile(product, ".standin-install", uid + "\n", false) ||
        !WriteInstallFile(product, plan.executable, std::string(), true))
    {
        RemoveInstalledFiles(product);
        return;
    }
    product.installed = true;
    product.version = plan.currentVersion;
    SaveState();
}

AgentService::Answer AgentService::Progress(const std::string& key)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string uid = key.substr(key.find('/') + 1);
    if (uid == "client" && key.rfind("update/", 0) == 0)
    {
        auto found = m_jobs.find(key);
        if (found == m_jobs.end())
            return Answer{404, "{}"};
        Job& job = found->second;
        Evaluate(job);
        const ScenarioClientUpdate& client = m_scenario.client;
        const double t = std::chrono::duration<double>(Clock::now() - job.start).count();
        const double progress =
            job.complete ? 100.0 : std::floor(std::min(1.0, t / std::max(client.seconds, 1e-3)) * 100.0);
        Json answer{{"state", job.state},
                    {"error", job.error},
                    {"progress", progress},
                    {"critical_update", job.complete && client.critical},
                    {"update_applied", job.complete && client.applied}};
        return Answer{200, JsonText(answer)};
    }
    auto found = m_jobs.find(key);
    if (found == m_jobs.end())
        return Answer{404, "{}"};
    Job& job = found->second;
    Evaluate(job);
    Json thresholds = Json::array(), downloadCurrent = Json::array(), downloadTotal = Json::array(),
         updateCurrent = Json::array(), updateTotal = Json::array();
    double total = 0, done = 0;
    for (const ScenarioStage& stage : job.plan.stages)
        total += static_cast<double>(stage.size);
    double cumulative = 0;
    for (size_t i = 0; i < job.plan.stages.size(); ++i)
    {
        const double size = static_cast<double>(job.plan.stages[i].size);
        cumulative += size;
        done += static_cast<double>(job.done[i]);
        thresholds.push_back(total > 0 ? std::round(cumulative / total * 100.0) : 100.0);
        downloadCurrent.push_back(job.done[i]);
        downloadTotal.push_back(job.plan.stages[i].size);
        updateCurrent.push_back(job.done[i]);
        updateTotal.push_back(job.plan.stages[i].size);
    }
    const double progress = job.complete ? 100.0 : (total > 0 ? std::floor(done / total * 100.0) : 0.0);
    Json answer{{"state", job.state},
                {"progress", progress},
                {"error", job.error},
                {"error_message", job.message},
                {"playable", job.playable},
                {"thresholds", thresholds},
                {"download_current", downloadCurrent},
                {"download_total", downloadTotal},
                {"update_current", updateCurrent},
                {"update_total", updateTotal}};
    if (job.error == 907)
        answer["system_requirements"] = job.requirements.is_object() ? job.requirements : Json::object();
    // A finished job is reported once more, then its resource is gone.
    if (job.complete || job.failed)
    {
        if (job.reportedComplete)
        {
            m_jobs.erase(found);
            return Answer{404, "{}"};
        }
        job.reportedComplete = true;
    }
    return Answer{200, JsonText(answer)};
}

AgentService::Answer AgentService::Cancel(const std::string& key)
{
    std::lock_guard<std::mutex> guard(m_lock);
    ConflictDeleted("/" + key);
    auto found = m_jobs.find(key);
    if (found == m_jobs.end())
        return Answer{404, "{}"};
    Job& job = found->second;
    if (job.kind == JobKind::client || job.complete || job.failed)
    {
        m_jobs.erase(found);
        return Answer{200, "{}"};
    }
    if (!job.cancelling)
    {
        job.cancelling = true;
        job.cancelStart = Clock::now();
    }
    const double t = std::chrono::duration<double>(Clock::now() - job.cancelStart).count();
    if (t < job.plan.cancelSeconds)
        return Answer{202, "{}"};
    // A cancelled install leaves nothing behind; a cancelled update keeps
    // the game as it was.
    if (job.kind == JobKind::install)
    {
        ProductState& product = m_products[job.uid];
        RemoveInstalledFiles(product);
        SaveState();
    }
    m_jobs.erase(found);
    return Answer{200, "{}"};
}

AgentService::Answer AgentService::Presence(const std::string& uid)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_products.find(uid);
    if (found == m_products.end())
        return Answer{404, "{}"};
    if (!found->second.installed)
    {
        // The answer stays "absent"; another installer may act after it.
        const int after = m_scenario.products[uid].installedElsewhereAfter;
        if (after > 0 && ++found->second.absentAnswers == after)
            InstallElsewhere(uid, found->second);
        return Answer{404, "{}"};
    }
    Json answer{
        {"uid", uid}, {"current_version", found->second.version}, {"install_dir", found->second.installDir}};
    return Answer{200, JsonText(answer)};
}

bool AgentService::GameRunning(ProductState& product)
{
    if (product.gamePid <= 0)
        return false;
    int status = 0;
    const pid_t reaped = waitpid(product.gamePid, &status, WNOHANG);
    if (reaped == product.gamePid || (reaped < 0 && errno == ECHILD))
    {
        product.gamePid = 0;
        return false;
    }
    return true;
}

AgentService::Answer AgentService::Uninstall(const std::string& uid)
{
    std::lock_guard<std::mutex> guard(m_lock);
    ConflictDeleted("/game/" + uid);
    auto found = m_products.find(uid);
    if (found == m_products.end() || !found->second.installed)
        return Answer{404, "{}"};
    if (GameRunning(found->second))
        return Answer{409, JsonText(Json{{"error", 409}, {"conflict_uri", "/gamesession/" + uid}})};
    m_jobs.erase("install/" + uid);
    m_jobs.erase("update/" + uid);
    RemoveInstalledFiles(found->second);
    SaveState();
    return Answer{200, "{}"};
}

AgentService::Answer AgentService::StartUpdate(const std::string& body)
{
    Json request;
    if (!ReadObject(body, request))
        return Answer{400, JsonText(Json{{"error", 400}, {"conflict_uri", ""}})};
    const std::string uid = TextMember(request, "uid");
    std::lock_guard<std::mutex> guard(m_lock);
    Json ok{{"error", 0}, {"conflict_uri", ""}};
    if (uid == "client")
    {
        Job job;
        job.kind = JobKind::client;
        job.uid = uid;
        job.start = Clock::now();
        m_jobs["update/client"] = job;
        return Answer{200, JsonText(ok)};
    }
    auto planAt = m_scenario.products.find(uid);
    if (planAt == m_scenario.products.end())
        return Answer{404, JsonText(Json{{"error", 404}, {"conflict_uri", ""}})};
    ProductState& product = m_products[uid];
    std::error_code error;
    if (!product.installed || !fs::is_directory(product.installDir, error))
        return Answer{404, JsonText(Json{{"error", 703}, {"conflict_uri", ""}})};
    if (GameRunning(product))
        return Answer{409, JsonText(Json{{"error", 409}, {"conflict_uri", "/gamesession/" + uid}})};
    if (m_jobs.count("update/" + uid) == 0)
    {
        Job job;
        job.kind = JobKind::update;
        job.uid = uid;
        job.start = Clock::now();
        job.gameDir = product.installDir;
        if (planAt->second.update && product.version < planAt->second.update->versionAfter)
            job.plan = *planAt->second.update;
        else
            job.plan.versionAfter = product.version; // nothing to do
        job.done.assign(job.plan.stages.size(), 0);
        m_jobs["update/" + uid] = job;
        Evaluate(m_jobs["update/" + uid]);
    }
    return Answer{200, JsonText(ok)};
}

AgentService::Answer AgentService::Launch(const std::string& body)
{
    Json request;
    if (!ReadObject(body, request))
        return Answer{400, JsonText(Json{{"error", 400}, {"conflict_uri", ""}})};
    const std::string uid = TextMember(request, "uid");
    std::lock_guard<std::mutex> guard(m_lock);
    auto planAt = m_scenario.products.find(uid);
    if (planAt == m_scenario.products.end())
        return Answer{404, JsonText(Json{{"error", 911}, {"conflict_uri", ""}})};
    const ScenarioProduct& plan = planAt->second;
    ProductState& product = m_products[uid];
    if (GameRunning(product))
        return Answer{409, JsonText(Json{{"error", 409}, {"conflict_uri", "/gamesession/" + uid}})};
    if (product.conflictPending)
        return Answer{
            409, JsonText(Json{{"error", plan.launch.error}, {"conflict_uri", plan.launch.conflictUri}})};
    if (plan.launch.status < 200 || plan.launch.status > 299)
    {
        if (plan.launch.status != 409)
            return Answer{plan.launch.status,
                          JsonText(Json{{"error", plan.launch.error}, {"conflict_uri", ""}})};
    }
    const fs::path program = fs::path(product.installDir) / plan.executable;
    std::error_code error;
    if (!product.installed || !fs::is_regular_file(program, error))
        return Answer{404, JsonText(Json{{"error", 911}, {"conflict_uri", ""}})};
    const std::string programText = program.string();
    const std::string nameArgument = "--name=" + plan.name;
    const std::string secondsArgument = "--seconds=" + std::to_string(plan.playSeconds);
    std::vector<char*> argv{const_cast<char*>(programText.c_str()), const_cast<char*>(nameArgument.c_str()),
                            const_cast<char*>(secondsArgument.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, product.installDir.c_str());
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, programText.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return Answer{500, JsonText(Json{{"error", 911}, {"conflict_uri", ""}})};
    product.gamePid = pid;
    return Answer{200, JsonText(Json{{"error", 0}, {"conflict_uri", ""}})};
}

AgentService::Answer AgentService::Session(const std::string& uid, bool end)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_products.find(uid);
    if (found == m_products.end() || !GameRunning(found->second))
        return Answer{404, "{}"};
    if (end)
    {
        kill(found->second.gamePid, SIGTERM);
        return Answer{200, "{}"};
    }
    return Answer{200, JsonText(Json{{"uid", uid}, {"pid", static_cast<int>(found->second.gamePid)}})};
}

AgentService::Answer AgentService::SetOptions(const std::string& body)
{
    Json request;
    if (!ReadObject(body, request))
        return Answer{400, JsonText(Json{{"error", 400}})};
    std::lock_guard<std::mutex> guard(m_lock);
    Json updated = m_scenario.options;
    for (const auto& [key, value] : request.items())
    {
        if (!updated.contains(key) || !value.is_boolean())
            return Answer{400, JsonText(Json{{"error", 400}})};
        updated[key] = value;
    }
    m_scenario.options = updated;
    return Answer{200, JsonText(updated)};
}

// The version service: the answer names, for the asked product, where its
// install data lies.
AgentService::Answer AgentService::VersionRecord(const std::string& body)
{
    const std::string open = "<version program=\"";
    if (body.compare(0, open.size(), open) != 0)
        return Answer{400, "<error/>", "text/xml"};
    const size_t end = body.find('"', open.size());
    if (end == std::string::npos)
        return Answer{400, "<error/>", "text/xml"};
    const std::string program = body.substr(open.size(), end - open.size());
    std::string address;
    bool known = false;
    for (const auto& [uid, plan] : m_scenario.products)
    {
        if (plan.versionProgram != program)
            continue;
        known = true;
        address = plan.installDataUrl;
        const size_t at = address.find("{port}");
        if (at != std::string::npos)
            address.replace(at, 6, std::to_string(m_port));
        break;
    }
    std::string answer = "<version program=\"" + XmlEscape(program) + "\">";
    answer += "<record program=\"Vnet\" component=\"Win\" version=\"1\"></record>";
    if (known)
        answer += "<record program=\"" + XmlEscape(program) + "\" component=\"Win\" version=\"1\">" +
                  XmlEscape(address) + "</record>";
    answer += "</version>";
    return Answer{known ? 200 : 404, answer, "text/xml"};
}

// Called with the lock held: a DELETE of the launch conflict's address
// resolves it.
void AgentService::ConflictDeleted(const std::string& path)
{
    for (auto& [uid, plan] : m_scenario.products)
        if (!plan.launch.conflictUri.empty() && plan.launch.conflictUri == path)
            m_products[uid].conflictPending = false;
}

void AgentService::SaveState()
{
    Json state = Json::object();
    for (const auto& [uid, product] : m_products)
        state[uid] = Json{{"installed", product.installed},
                          {"install_dir", product.installDir},
                          {"version", product.version},
                          {"files", product.files}};
    const std::string temporary = m_paths.stateFile + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << JsonText(state);
        if (!out)
            return;
    }
    std::error_code error;
    fs::rename(temporary, m_paths.stateFile, error);
}

void AgentService::LoadState()
{
    std::ifstream in(m_paths.stateFile);
    if (!in)
        return;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json state;
    if (!ReadObject(text, state))
        return;
    for (const auto& [uid, saved] : state.items())
    {
        auto found = m_products.find(uid);
        if (found == m_products.end() || !saved.is_object())
            continue;
        try
        {
            found->second.installed = saved.value("installed", false);
            found->second.installDir = saved.value("install_dir", std::string());
            found->second.version = saved.value("version", 1);
            found->second.files = saved.value("files", std::vector<std::string>());
        }
        catch (const std::exception&)
        {
            found->second = ProductState();
        }
    }
}

} // namespace StandIn
