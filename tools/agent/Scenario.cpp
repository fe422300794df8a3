// Reading the stand-in agent's scenario file (format in Scenario.h and the
// default scenario beside this file).
#include "Scenario.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace StandIn
{
namespace
{

template <class T> void Read(const Json& object, const char* key, T& into)
{
    if (!object.contains(key))
        return;
    const Json& value = object.at(key);
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
    {
        // A whole number that fits: a float or an out-of-range number would
        // otherwise be converted without any check.
        const bool fits = value.is_number_unsigned()
                              ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                          : value.is_number_integer()
                              ? value.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                                    value.get<int64_t>() <= static_cast<int64_t>(std::numeric_limits<T>::max())
                              : false;
        if (!fits)
            throw std::invalid_argument(std::string("\"") + key + "\" must be a whole number in range");
    }
    into = value.get<T>();
}

std::vector<ScenarioStage> ReadStages(const Json& list)
{
    std::vector<ScenarioStage> stages;
    for (const Json& item : list)
    {
        ScenarioStage stage;
        Read(item, "size", stage.size);
        Read(item, "speed", stage.bytesPerSecond);
        if (stage.size < 0 || stage.bytesPerSecond <= 0.0)
            throw std::invalid_argument("a stage needs a size of 0 or more and a speed above 0");
        stages.push_back(stage);
    }
    if (stages.size() > 3)
        throw std::invalid_argument("a job has at most three stages");
    return stages;
}

ScenarioJob ReadJob(const Json& object)
{
    ScenarioJob job;
    if (object.contains("stages"))
        job.stages = ReadStages(object.at("stages"));
    if (object.contains("events"))
    {
        for (const Json& item : object.at("events"))
        {
            ScenarioEvent event;
            Read(item, "at", event.at);
            Read(item, "state", event.state);
            Read(item, "error", event.error);
            Read(item, "message", event.message);
            Read(item, "duration", event.duration);
            if (item.contains("system_requirements"))
                event.requirements = item.at("system_requirements");
            job.events.push_back(event);
        }
    }
    Read(object, "cancel_seconds", job.cancelSeconds);
    Read(object, "version_after", job.versionAfter);
    return job;
}

ScenarioProduct ReadProduct(const std::string& uid, const Json& object)
{
    ScenarioProduct product;
    product.uid = uid;
    product.name = uid;
    Read(object, "name", product.name);
    product.versionProgram = uid;
    Read(object, "version_program", product.versionProgram);
    Read(object, "install_data_url", product.installDataUrl);
    Read(object, "default_dir", product.defaultDir);
    Read(object, "dirname", product.dirname);
    if (product.dirname.empty())
        product.dirname = product.name;
    Read(object, "required_space", product.requiredSpace);
    Read(object, "default_languages", product.defaultLanguages);
    Read(object, "languages", product.languages);
    Read(object, "form_status", product.formStatus);
    Read(object, "form_error", product.formError);
    Read(object, "tome_path_error", product.tomePathError);
    Read(object, "installed", product.installed);
    Read(object, "install_dir", product.installDir);
    Read(object, "installed_elsewhere_after", product.installedElsewhereAfter);
    if (product.installedElsewhereAfter < 0)
        throw std::invalid_argument("\"installed_elsewhere_after\" must be 0 or more");
    Read(object, "installed_tome_path_error", product.installedTomePathError);
    Read(object, "current_version", product.currentVersion);
    if (object.contains("install"))
        product.install = ReadJob(object.at("install"));
    if (object.contains("update") && !object.at("update").is_null())
        product.update = ReadJob(object.at("update"));
    if (object.contains("launch"))
    {
        const Json& launch = object.at("launch");
        Read(launch, "status", product.launch.status);
        Read(launch, "error", product.launch.error);
        Read(launch, "conflict_uri", product.launch.conflictUri);
    }
    Read(object, "play_seconds", product.playSeconds);
    Read(object, "executable", product.executable);
    if (product.executable.empty() || product.executable.find('/') != std::string::npos ||
        product.executable == "." || product.executable == "..")
        throw std::invalid_argument("\"executable\" must be a plain file name");
    return product;
}

} // namespace

bool ParseScenario(const std::string& text, Scenario& scenario, std::string& error)
{
    try
    {
        const Json root = Json::parse(text);
        if (!root.is_object())
            throw std::invalid_argument("the scenario is not a JSON object");
        Read(root, "version", scenario.version);
        if (scenario.version.size() > 31)
            throw std::invalid_argument("\"version\" holds at most 31 characters");
        Read(root, "install_root", scenario.installRoot);
        if (root.contains("tools"))
        {
            const Json& tools = root.at("tools");
            Read(tools, "seconds", scenario.tools.seconds);
            Read(tools, "fail_state", scenario.tools.failState);
            Read(tools, "error", scenario.tools.error);
        }
        if (root.contains("client_update"))
        {
            const Json& client = root.at("client_update");
            Read(client, "seconds", scenario.client.seconds);
            Read(client, "critical", scenario.client.critical);
            Read(client, "applied", scenario.client.applied);
            Read(client, "fail_state", scenario.client.failState);
            Read(client, "error", scenario.client.error);
        }
        if (root.contains("options"))
        {
            for (const char* key :
                 {"p2penable", "ignorespeedtest", "backfillwhileplaying", "backfillafterquitting"})
                if (root.at("options").contains(key))
                    scenario.options[key] = root.at("options").at(key).get<bool>();
        }
        if (root.contains("products"))
            for (const auto& [uid, product] : root.at("products").items())
            {
                if (uid.empty() || uid.find_first_of("/\\\" ") != std::string::npos)
                    throw std::invalid_argument("a product uid must be a plain name");
                scenario.products[uid] = ReadProduct(uid, product);
            }
        if (root.contains("faults"))
            for (const Json& item : root.at("faults"))
            {
                ScenarioFault fault;
                Read(item, "method", fault.method);
                Read(item, "path", fault.path);
                Read(item, "from", fault.from);
                Read(item, "count", fault.count);
                Read(item, "kind", fault.kind);
                Read(item, "delay_ms", fault.delayMs);
                Read(item, "status", fault.status);
                Read(item, "body", fault.body);
                Read(item, "location", fault.location);
                if (fault.kind != "delay" && fault.kind != "silent" && fault.kind != "drop" &&
                    fault.kind != "garbage" && fault.kind != "status")
                    throw std::invalid_argument("unknown fault kind \"" + fault.kind + "\"");
                scenario.faults.push_back(fault);
            }
        return true;
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return false;
    }
}

} // namespace StandIn
