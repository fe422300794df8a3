// The stand-in agent's scenario: what it offers and how its installs,
// updates, launches and failures unfold, read from one JSON file. Every
// field has a default, so a scenario names only what it changes.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace StandIn
{

using Json = nlohmann::ordered_json;

// One download stage: the bytes it reports and how fast they arrive.
struct ScenarioStage
{
    int64_t size = 0;
    double bytesPerSecond = 1.0;
};

// A change of state at a moment of a job's run (seconds of progress made).
// An event with a duration impedes the job for that long (progress pauses,
// the state and error are reported meanwhile); one without ends the job as
// failed with that state and error.
struct ScenarioEvent
{
    double at = 0.0;
    int state = 0;
    int error = 0;
    std::string message;
    double duration = -1.0; // below 0: the job fails for good
    Json requirements;      // "system_requirements" reported with the event
};

// An install or an update of one product.
struct ScenarioJob
{
    std::vector<ScenarioStage> stages;
    std::vector<ScenarioEvent> events;
    double cancelSeconds = 1.0; // a cancel stays under way (202) this long
    int versionAfter = 1;       // the game's version once the job completed
};

struct ScenarioLaunch
{
    int status = 200;        // the answer to a launch that starts the game
    int error = 0;           // its "error"
    std::string conflictUri; // with status 409: the conflict reported until it is deleted
};

struct ScenarioProduct
{
    std::string uid;
    std::string name;           // shown by the stand-in game
    std::string versionProgram; // program name of its version record
    std::string installDataUrl; // the version service's answer for it
    std::string defaultDir;     // form "default" (empty: the install root)
    std::string dirname;        // form "dirname" (empty: the name)
    int64_t requiredSpace = 0;
    std::vector<std::string> defaultLanguages{"enUS"};
    std::vector<std::string> languages{"enUS"};
    int formStatus = 200;   // above 399: the install form is refused with that status
    int formError = 0;      // "error" of a refused install form
    int tomePathError = 0;  // "tome_path" section error of the archive form
    bool installed = false; // installed when the agent first starts
    std::string installDir; // where, when installed (empty: <install root>/<dirname>)
    // Another installer puts the product in place (its program and marker
    // file in the install folder) once this many presence answers have found
    // it absent; 0: never.
    int installedElsewhereAfter = 0;
    // "tome_path" section error of the install form asked for a product that
    // is already installed (0: such a form is answered as for any product).
    int installedTomePathError = 0;
    int currentVersion = 1;
    ScenarioJob install;
    std::optional<ScenarioJob> update; // none: an update finds nothing to do
    ScenarioLaunch launch;
    double playSeconds = 5.0; // how long the game runs without a display
    std::string executable = "StandInGame";
};

// The launcher's own update, watched as "update/client".
struct ScenarioClientUpdate
{
    double seconds = 0.0;
    bool critical = false;
    bool applied = false;
    int failState = 0; // 1200..1299: the update fails with this state
    int error = 0;
};

// The agent's own tools update, reported by GET "agent".
struct ScenarioTools
{
    double seconds = 0.0;
    int failState = 0; // 400..999 or 1200..1299: the tools update failed
    int error = 0;
};

// A deliberate misbehaviour on matching requests. Kinds: "delay" (answers
// after delay_ms), "silent" (never answers while the agent runs), "drop"
// (sends the headers and closes the connection), "garbage" (200 with a body
// that is not JSON), "status" (answers status with body, and a Location
// header when "location" is given).
struct ScenarioFault
{
    std::string method; // empty: any
    std::string path;   // the request path without its leading '/'
    int from = 1;       // the first matching request it hits (1-based)
    int count = 1;      // how many (0: every one from then on)
    std::string kind;
    int delayMs = 0;
    int status = 500;
    std::string body;
    std::string location;
};

struct Scenario
{
    std::string version = "1.0.0.1";
    std::string installRoot; // empty: <common app data>/Games
    ScenarioTools tools;
    ScenarioClientUpdate client;
    Json options = Json{{"p2penable", true},
                        {"ignorespeedtest", false},
                        {"backfillwhileplaying", true},
                        {"backfillafterquitting", true}};
    std::map<std::string, ScenarioProduct> products;
    std::vector<ScenarioFault> faults;
};

// Reads a scenario text; false with a reason when it is not a usable one.
bool ParseScenario(const std::string& text, Scenario& scenario, std::string& error);

} // namespace StandIn
