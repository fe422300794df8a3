// The video-driver rules: download, parsing, evaluation against the surveyed
// adapters, remembered warnings and the warning itself.
#include "DriverCheck.h"

#include "Game.h"
#include "OstraneCommon.h"
#include "ProductProfiles.h"

#include <Tavrenik/Sys/File.h>
#include <Tavrenik/Sys/Process.h>
#include <Tavrenik/Sys/String.h>
#include <Tavrenik/Sys/URL.h>

#include <QCoreApplication>
#include <QSettings>
#include <QUrl>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace DriverCheck
{

namespace
{

WarningPresenter* g_presenter = nullptr;

// Downloaded rules files are a few kilobytes; anything far larger is refused
// rather than held in memory.
constexpr uint64_t kMaxRulesBytes = 4u << 20;

bool IsPlainName(const std::string& uid)
{
    if (uid.empty())
        return false;
    for (const char c : uid) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok)
            return false;
    }
    return true;
}

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// A bound padded with ".0" until it holds four numbers.
Version::Quad BoundQuad(std::string text)
{
    int dots = 0;
    for (const char c : text)
        dots += c == '.';
    for (; dots < 3; ++dots)
        text += ".0";
    return Version::Quad::Parse(text.c_str());
}

bool ReadNumber(const std::string& text, double& value)
{
    return std::sscanf(text.c_str(), "%lf", &value) == 1 && std::isfinite(value);
}

bool CompareFires(int lowCompare, int highCompare, uint32_t op)
{
    switch (op) {
    case OP_AT_LEAST:
        return lowCompare >= 0;
    case OP_AT_MOST:
        return lowCompare <= 0;
    case OP_DIFFERS:
        return lowCompare != 0;
    case OP_EQUALS:
        return lowCompare == 0;
    case OP_BETWEEN:
        return lowCompare >= 0 && highCompare <= 0;
    default:
        return false;
    }
}

int Sign(double difference)
{
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

std::unique_ptr<QSettings> OpenSettings(const Ostrane::Game* game)
{
    const QString application = SettingsApplication(game);
    if (application.isEmpty())
        return nullptr;
    // The application name's '\' is a key path; on this platform it becomes a
    // subfolder of the organisation's settings folder.
    QString path = application;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, SettingsOrganization(), path);
}

void LogDevice(const VideoDeviceInfo& device)
{
    char compatibility[128];
    if (device.compatibility == RESULT_GOOD)
        std::snprintf(compatibility, sizeof compatibility, "Compatibility: ---");
    else
        std::snprintf(compatibility, sizeof compatibility, "Compatibility: %s (Reason: %d, Compatibility Code: %d)",
                      device.compatibility == RESULT_UNSUPPORTED ? "Failed" : "Warning", static_cast<int>(device.reason),
                      static_cast<int>(device.compatibility));
    LauncherLog("[HardwareAndDriverCheck] Video Device:\n\tModel: %s\n\tVendor: %s\n\tDevice: %s\n\tRenderer: "
                "%s\n\tRAM: %d\n\tShader Model: %s\n\tDriver Version: %s\n\t%s\n",
                device.model.c_str(), device.vendor.c_str(), device.device.c_str(), device.renderer.c_str(),
                static_cast<int>(device.ram), device.shaderModel.ToString().c_str(),
                device.driverVersion.ToString().c_str(), compatibility);
}

VideoDeviceInfo DeviceFromTable(const Ostrane::VideoAdapterTable& table, uint32_t i)
{
    VideoDeviceInfo device;
    device.kind = 1;
    device.compatibility = RESULT_GOOD;
    device.vendor = Hex(table.vendorIds[i]);
    device.device = Hex(table.deviceIds[i]);
    device.renderer = Hex(table.rendererIds[i]);
    device.model = table.descriptions[i];
    const uint16_t* v = table.driverVersions[i];
    device.driverVersion = Version::Quad(v[0], v[1], v[2], v[3]);
    device.ram = table.videoMemory[i];
    device.shaderModel = Version::Quad(static_cast<int32_t>(table.shaderVersions[i][0]),
                                       static_cast<int32_t>(table.shaderVersions[i][1]), 0, 0);
    return device;
}

void Evaluate(VideoDeviceInfo& device, const std::vector<std::string>& lines, const Ostrane::Game* game)
{
    const uint32_t platform = RunningPlatform();
    for (const std::string& line : lines) {
        const Rule rule = ParseRule(line);
        if (!RuleFires(rule, device, platform))
            continue;
        device.reason = rule.testKind;
        device.compatibility = rule.resultKind;
        device.ruleText = rule.text;
        device.shouldWarn = !WasWarned(device, game);
        if (rule.resultKind == RESULT_UNSUPPORTED)
            break;
    }
}

// The address a warning opens: the rule's text when it is an http or https
// address, else the product's support page, else nothing.
QUrl SupportAddress(const VideoDeviceInfo& outcome, const Ostrane::Game* game)
{
    std::string text = outcome.ruleText;
    while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const auto webAddress = [](const QString& candidate) {
        const QUrl url(candidate, QUrl::StrictMode);
        return url.isValid() && !url.host().isEmpty() && IsWebScheme(url.scheme()) ? url : QUrl();
    };
    QUrl url = webAddress(QString::fromStdString(text));
    if (url.isEmpty() && game && game->productSpecific)
        url = webAddress(game->productSpecific->link(4));
    return url;
}

class SimpleCallback final : public Tavrenik::URL::DownloadCallback
{
public:
    SimpleCallback() { Tavrenik::Lock::EventCreate(m_event); }
    ~SimpleCallback() override { Tavrenik::Lock::EventDestroy(m_event); }

    std::string ifModifiedSince;
    std::string lastModified;
    std::string body;
    uint32_t result = Tavrenik::URL::DOWNLOAD_FAILED;

    const char* GetIfModifiedSince() override { return ifModifiedSince.empty() ? nullptr : ifModifiedSince.c_str(); }
    uint32_t GetTimeoutMs() override { return 3000; }
    void OnLastModified(const char* text) override { lastModified = text ? text : ""; }
    void OnContentLength(uint64_t length) override
    {
        if (length <= kMaxRulesBytes)
            body.reserve(static_cast<size_t>(length));
    }
    bool OnData(const char* buffer, uint32_t size) override
    {
        if (body.size() + size > kMaxRulesBytes)
            return false;
        body.append(buffer, size);
        return true;
    }
    void OnComplete(uint32_t code) override
    {
        result = code;
        Tavrenik::Lock::EventSet(m_event);
    }
    void Wait() { Tavrenik::Lock::EventWait(m_event); }

private:
    Tavrenik::Lock::Event m_event{};
};

} // namespace

Context::Context()
{
    Tavrenik::Lock::EventCreate(event);
}

Context::~Context()
{
    Tavrenik::Lock::EventDestroy(event);
}

WarningPresenter* SetWarningPresenter(WarningPresenter* presenter)
{
    WarningPresenter* previous = g_presenter;
    g_presenter = presenter;
    return previous;
}

std::vector<std::string> SplitFields(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    if (start < text.size())
        fields.push_back(text.substr(start));
    return fields;
}

Rule ParseRule(const std::string& line)
{
    Rule rule;
    const std::vector<std::string> parts = SplitFields(line, '|');
    if (parts.size() != 3)
        return rule;
    const std::vector<std::string> condition = SplitFields(parts[0], ':');
    if (condition.size() != 5)
        return rule;
    rule.platform = condition[0] == "WIN32" ? 2 : condition[0] == "OSX" ? 1 : 0;
    rule.isVideo = condition[1] == "VIDEO";
    static const std::pair<const char*, uint32_t> tests[] = {
        {"DRIVER", TEST_DRIVER}, {"RAM", TEST_RAM}, {"SHADER_MODEL", TEST_SHADER_MODEL},
        {"DEVICE", TEST_DEVICE}, {"RENDERER", TEST_RENDERER}};
    for (const auto& [name, kind] : tests)
        if (condition[2] == name)
            rule.testKind = kind;
    rule.vendor = condition[3];
    const std::string& value = condition[4];
    static const std::pair<char, uint32_t> operators[] = {
        {'*', OP_DIFFERS}, {'-', OP_AT_MOST}, {'+', OP_AT_LEAST}, {'_', OP_BETWEEN}};
    rule.op = OP_EQUALS;
    rule.low = value;
    for (const auto& [character, op] : operators) {
        const size_t at = value.find(character);
        if (at == std::string::npos)
            continue;
        rule.op = op;
        rule.low = value.substr(0, at);
        if (op == OP_BETWEEN)
            rule.high = value.substr(at + 1);
        break;
    }
    static const std::pair<const char*, uint32_t> results[] = {
        {"GOOD", RESULT_GOOD},
        {"DRIVER_OUT_OF_DATE", RESULT_DRIVER_OUT_OF_DATE},
        {"DRIVER_INCOMPATIBLE", RESULT_DRIVER_INCOMPATIBLE},
        {"DRIVER_UNSUPPORTED", RESULT_UNSUPPORTED},
        {"HARDWARE_UNSUPPORTED", RESULT_UNSUPPORTED},
        {"POOR_PERFORMANCE", RESULT_POOR_PERFORMANCE}};
    for (const auto& [name, kind] : results)
        if (parts[1] == name)
            rule.resultKind = kind;
    rule.text = parts[2];
    rule.valid = true;
    return rule;
}

bool RuleFires(const Rule& rule, const VideoDeviceInfo& device, uint32_t platform)
{
    if (!rule.valid || rule.platform != platform || !rule.isVideo || rule.resultKind == RESULT_GOOD)
        return false;
    if (rule.vendor != "*" && rule.vendor != device.vendor)
        return false;
    switch (rule.testKind) {
    case TEST_DRIVER:
    case TEST_SHADER_MODEL: {
        const Version::Quad& value = rule.testKind == TEST_DRIVER ? device.driverVersion : device.shaderModel;
        const int low = Version::Quad::Compare(value, BoundQuad(rule.low));
        const int high = rule.op == OP_BETWEEN ? Version::Quad::Compare(value, BoundQuad(rule.high)) : 0;
        return CompareFires(low, high, rule.op);
    }
    case TEST_RAM: {
        // A bound that is not a number never fires.
        double low = 0, high = 0;
        if (!ReadNumber(rule.low, low) || (rule.op == OP_BETWEEN && !ReadNumber(rule.high, high)))
            return false;
        const double ram = static_cast<double>(device.ram);
        return CompareFires(Sign(ram - low), Sign(ram - high), rule.op);
    }
    case TEST_DEVICE:
        return device.device == rule.low;
    case TEST_RENDERER:
        return device.renderer == rule.low;
    default:
        return false;
    }
}

uint32_t RunningPlatform()
{
    const uint32_t kind = Ostrane::OSVersionInfo().platformKind;
    if (kind >= 1 && kind <= 3)
        return 2;
    if (kind == 4 || kind == 5)
        return 1;
    return 0;
}

std::string WarningKey(const VideoDeviceInfo& device)
{
    char key[512];
    std::snprintf(key, sizeof key, "%d;%s;%s;%d", static_cast<int>(device.kind), device.vendor.c_str(),
                  device.driverVersion.ToString().c_str(), static_cast<int>(device.compatibility));
    return key;
}

bool WasWarned(const VideoDeviceInfo& device, const Ostrane::Game* game)
{
    if (device.compatibility == RESULT_UNSUPPORTED)
        return false;
    const std::unique_ptr<QSettings> settings = OpenSettings(game);
    return settings && settings->contains(QString::fromStdString(WarningKey(device)));
}

std::string SupportFolder()
{
    char folder[1024];
    if (!Tavrenik::System::GetExecutableDirectory(folder, sizeof folder))
        return {};
    char joined[1024];
    Tavrenik::Path::Join(joined, sizeof joined, folder, "Support");
    return joined;
}

std::string DriverInfoFilePath(const Ostrane::Game* game)
{
    if (!game || !IsPlainName(game->uid))
        return {};
    const std::string folder = SupportFolder();
    if (folder.empty())
        return {};
    return folder + "/" + game->uid + "-driverinfo.txt";
}

std::string ReadDriverInfoFile(const Ostrane::Game* game)
{
    const std::string path = DriverInfoFilePath(game);
    Tavrenik::File::StreamRecord* file = nullptr;
    if (path.empty() || !Tavrenik::File::Open(path.c_str(), Tavrenik::File::Mode::read | Tavrenik::File::Mode::shareRead |
                                                                  Tavrenik::File::Mode::mustExist,
                                              &file))
        return {};
    std::string text;
    const Tavrenik::File::FileInfo* info = Tavrenik::File::GetStreamInfo(file);
    if (info && info->size <= kMaxRulesBytes) {
        text.resize(static_cast<size_t>(info->size));
        if (!text.empty() &&
            !Tavrenik::File::ReadBytesAt(file, text.data(), 0, static_cast<uint32_t>(text.size()), 0))
            text.clear();
    }
    Tavrenik::File::Close(file);
    return text;
}

bool WriteDriverInfoFile(const Ostrane::Game* game, const std::string& text)
{
    const std::string path = DriverInfoFilePath(game);
    if (path.empty() || text.size() > kMaxRulesBytes)
        return false;
    Tavrenik::File::MakeDirectory(SupportFolder().c_str(), true);
    Tavrenik::File::StreamRecord* file = nullptr;
    if (!Tavrenik::File::Open(path.c_str(), Tavrenik::File::Mode::write | Tavrenik::File::Mode::create, &file))
        return false;
    const bool written = text.empty() || Tavrenik::File::WriteBytes(file, text.data(), static_cast<uint32_t>(text.size()));
    return Tavrenik::File::Close(file) && written;
}

std::string LoadModifiedDate(const Ostrane::Game* game)
{
    const std::unique_ptr<QSettings> settings = OpenSettings(game);
    return settings ? settings->value(QStringLiteral("modifieddate")).toString().toStdString() : std::string();
}

void StoreModifiedDate(const Ostrane::Game* game, const std::string& date)
{
    if (const std::unique_ptr<QSettings> settings = OpenSettings(game))
        settings->setValue(QStringLiteral("modifieddate"), QString::fromStdString(date));
}

QString SettingsOrganization()
{
    return QStringLiteral("Tavrenik Entertainment");
}

QString SettingsApplication(const Ostrane::Game* game)
{
    // Made once per process, from the first game asked about.
    static const QString application = [game] {
        if (!game || !IsPlainName(game->uid))
            return QString();
        return QStringLiteral("Launcher\\DriverInfo-%1").arg(QString::fromStdString(game->uid));
    }();
    return application;
}

uint32_t CheckSystemStatus(Context& context)
{
    const std::string rules = UpdateDriverInfoFile(context.game);
    const std::unique_ptr<Ostrane::VideoAdapterSource> adapters = Ostrane::CreateVideoAdapterSource();
    return CheckSystemStatus(context, rules, *adapters);
}

uint32_t CheckSystemStatus(Context& context, const std::string& rulesText, Ostrane::VideoAdapterSource& adapters)
{
    const std::vector<std::string> lines = SplitFields(rulesText, '\n');
    if (lines.empty()) {
        Tavrenik::Lock::EventSet(context.event);
        return 0;
    }
    Ostrane::SimpleSystemCheckEngine engine;
    Ostrane::VideoAdapterTable table;
    engine.EnumerateVideoAdapters(table, adapters);
    if (table.count == 0) {
        Tavrenik::Lock::EventSet(context.event);
        return 0;
    }
    VideoDeviceInfo outcome;
    for (uint32_t i = 0; i < table.count; ++i) {
        VideoDeviceInfo device = DeviceFromTable(table, i);
        if (i == 0 || outcome.compatibility == RESULT_UNSUPPORTED) {
            Evaluate(device, lines, context.game);
            outcome = device;
        }
        LogDevice(device);
    }
    context.outcome = outcome;
    Tavrenik::Lock::EventSet(context.event);
    return 1;
}

bool ShowCompatibilityWarning(const VideoDeviceInfo& outcome, Ostrane::Game* game)
{
    const char* text = nullptr;
    int buttons = 1 | 2;
    bool askVisit = true;
    switch (outcome.compatibility) {
    case RESULT_DRIVER_OUT_OF_DATE:
        text = QT_TRANSLATE_NOOP("DriverCheck", "We have detected that your video driver may be out of date which may "
                                                "cause performance issues when playing %1.");
        break;
    case RESULT_DRIVER_INCOMPATIBLE:
        text = QT_TRANSLATE_NOOP("DriverCheck", "We have detected that your video driver may be incompatible with %1.");
        break;
    case RESULT_UNSUPPORTED:
        text = outcome.reason == TEST_DRIVER
                   ? QT_TRANSLATE_NOOP("DriverCheck", "We have detected that your video driver is not compatible with %1.")
                   : QT_TRANSLATE_NOOP("DriverCheck", "We have detected that your video card is not supported by %1.");
        buttons = 4;
        askVisit = false;
        break;
    case RESULT_POOR_PERFORMANCE:
        text = QT_TRANSLATE_NOOP("DriverCheck", "Your system does not meet our minimum recommended specs for %1 and the "
                                                "gameplay experience may be poor.");
        break;
    default:
        return true;
    }
    const QString title = game && game->productSpecific ? game->productSpecific->title() : QString();
    QString message = QCoreApplication::translate("DriverCheck", text).arg(title);
    if (askVisit)
        message += QStringLiteral(" ") +
                   QCoreApplication::translate("DriverCheck",
                                               "Do you want to visit the Tavrenik support site for more information?");
    message += QStringLiteral("\r\n\r\n") + QCoreApplication::translate("DriverCheck", "Operating System") +
               QCoreApplication::translate("DriverCheck", ": ") +
               QString::fromStdString(Ostrane::OperatingSystemText()) + QStringLiteral("\r\n") +
               QCoreApplication::translate("DriverCheck", "Video Card") + QCoreApplication::translate("DriverCheck", ": ") +
               QString::fromStdString(outcome.model);

    bool play = true;
    if (g_presenter) {
        if (g_presenter->Ask(message, buttons)) {
            const QUrl address = SupportAddress(outcome, game);
            if (!address.isEmpty())
                Tavrenik::Process::OpenURLInBrowser(address.toString(QUrl::FullyEncoded).toUtf8().constData());
            play = false;
        }
        if (outcome.compatibility != RESULT_UNSUPPORTED)
            if (const std::unique_ptr<QSettings> settings = OpenSettings(game))
                settings->setValue(QString::fromStdString(WarningKey(outcome)), QStringLiteral("warned"));
    }
    return play;
}

} // namespace DriverCheck

std::string UpdateDriverInfoFile(Ostrane::Game* game)
{
    if (!game || !game->productSpecific)
        return {};
    return UpdateDriverInfoFile(game, game->productSpecific->link(9).toStdString());
}

std::string UpdateDriverInfoFile(Ostrane::Game* game, const std::string& address)
{
    using namespace DriverCheck;
    if (address.empty() || DriverInfoFilePath(game).empty())
        return {};
    SimpleCallback callback;
    if (Tavrenik::File::IsFile(DriverInfoFilePath(game).c_str()))
        callback.ifModifiedSince = LoadModifiedDate(game);
    if (!Tavrenik::URL::Download(address.c_str(), &callback))
        return {};
    callback.Wait();
    switch (callback.result) {
    case Tavrenik::URL::DOWNLOAD_SUCCESS:
        // A rules file that cannot be stored is still used from memory.
        if (!WriteDriverInfoFile(game, callback.body))
            return callback.body;
        StoreModifiedDate(game, callback.lastModified);
        return ReadDriverInfoFile(game);
    case Tavrenik::URL::DOWNLOAD_NOT_MODIFIED:
        return ReadDriverInfoFile(game);
    default:
        return {};
    }
}
