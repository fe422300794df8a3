// The video-driver check run before every Play: the per-product rules file
// is fetched (with If-Modified-Since) into the "Support" folder beside the
// program, each rule is evaluated against the surveyed video adapters, and a
// rule that fires may warn the player once per driver and outcome (driver or
// card not supported: before every Play). The warning is asked through a
// presenter that the window side installs, so the check also runs headless.
// Everything here runs on the GUI thread.
#pragma once

#include "HardwareSurvey.h"

#include <Shared/Version/Quad.h>
#include <Tavrenik/Sys/Lock.h>

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace Ostrane
{
class Game;
}

namespace DriverCheck
{

enum TestKind : uint32_t
{
    TEST_NONE = 0,
    TEST_DRIVER = 1,
    TEST_RAM = 2,
    TEST_SHADER_MODEL = 3,
    TEST_DEVICE = 4,
    TEST_RENDERER = 5,
};

enum ResultKind : uint32_t
{
    RESULT_NONE = 0,
    RESULT_GOOD = 1,
    RESULT_DRIVER_OUT_OF_DATE = 2,
    RESULT_DRIVER_INCOMPATIBLE = 3,
    RESULT_UNSUPPORTED = 4, // driver or card not supported
    RESULT_POOR_PERFORMANCE = 5,
};

// How a rule's value compares.
enum Operator : uint32_t
{
    OP_AT_LEAST = 1, // "X+"
    OP_AT_MOST = 2,  // "X-"
    OP_DIFFERS = 3,  // "X*"
    OP_EQUALS = 4,   // "X"
    OP_BETWEEN = 5,  // "X_Y", both included
};

struct VideoDeviceInfo
{
    uint32_t kind = 0; // 1: a video device
    std::string model;
    std::string vendor;   // PCI vendor id, "%X"
    std::string device;   // PCI device id, "%X"
    std::string renderer; // "%X" of the renderer id
    Version::Quad driverVersion;
    uint32_t reason = 0;        // test kind of the rule that fired
    uint32_t compatibility = 0; // result kind of the rule that fired, 1 when none did
    std::string ruleText;       // the firing rule's text: the support address
    bool shouldWarn = false;
    uint32_t ram = 0; // video memory in MB
    Version::Quad shaderModel;
};

struct Rule
{
    uint32_t platform = 0; // 2 "WIN32", 1 "OSX", 0 other
    bool isVideo = false;
    uint32_t testKind = TEST_NONE;
    std::string vendor;
    std::string low;
    std::string high;
    uint32_t op = 0;
    uint32_t resultKind = RESULT_NONE;
    std::string text;
    bool valid = false;
};

// One check's state, on the Play handler's stack.
struct Context
{
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Tavrenik::Lock::Event event; // set when the check has ended
    VideoDeviceInfo outcome;
    Ostrane::Game* game = nullptr;
};

// Asks the player about a warning. Returns true when the player accepted
// (yes or OK), false when declined (no, or Escape). buttons are the prompt's
// flags: 1 yes, 2 no, 4 OK.
class WarningPresenter
{
public:
    virtual ~WarningPresenter() = default;
    virtual bool Ask(const QString& text, int buttons) = 0;
};

// Installs the presenter (owned by the caller; null for none: no warning is
// shown and Play goes on). Returns the previous one.
WarningPresenter* SetWarningPresenter(WarningPresenter* presenter);

// Pieces of text before each separator, empty ones included; the part after
// the last separator only when it is not empty.
std::vector<std::string> SplitFields(const std::string& text, char separator);
Rule ParseRule(const std::string& line);
// Whether a rule fires for a device (platform is the running system's).
bool RuleFires(const Rule& rule, const VideoDeviceInfo& device, uint32_t platform);

// The rules' platform of the running system (2, "WIN32", on this platform).
uint32_t RunningPlatform();

std::string WarningKey(const VideoDeviceInfo& device);
bool WasWarned(const VideoDeviceInfo& device, const Ostrane::Game* game);

// The "Support" folder beside the program, and the game's rules file in it;
// empty when the game's uid is not a plain name ([A-Za-z0-9_-]).
std::string SupportFolder();
std::string DriverInfoFilePath(const Ostrane::Game* game);
std::string ReadDriverInfoFile(const Ostrane::Game* game);
bool WriteDriverInfoFile(const Ostrane::Game* game, const std::string& text);
std::string LoadModifiedDate(const Ostrane::Game* game);
void StoreModifiedDate(const Ostrane::Game* game, const std::string& date);
QString SettingsOrganization();
QString SettingsApplication(const Ostrane::Game* game);

// 1 when at least one adapter was evaluated (context.outcome filled), 0 when
// there were no rules or no adapters. The context's event is set in every
// case. The plain form downloads the rules and surveys the system; the other
// takes both from the caller.
uint32_t CheckSystemStatus(Context& context);
uint32_t CheckSystemStatus(Context& context, const std::string& rulesText, Ostrane::VideoAdapterSource& adapters);

// Shows the warning for an outcome. True: go on and play; false: the player
// accepted, the support address was opened, and the flow is to exit.
bool ShowCompatibilityWarning(const VideoDeviceInfo& outcome, Ostrane::Game* game);

} // namespace DriverCheck

// The game's rules text, downloaded from its product's rules address (or the
// given address) into the rules file; empty when there is none.
std::string UpdateDriverInfoFile(Ostrane::Game* game);
std::string UpdateDriverInfoFile(Ostrane::Game* game, const std::string& address);
