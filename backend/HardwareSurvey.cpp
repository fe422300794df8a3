// The hardware survey: operating-system version, escaped copies and the
// video adapter table from a DRM (sysfs) or fixture adapter source.
#include "HardwareSurvey.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace Ostrane
{

namespace
{

// Up to four numbers out of a dotted (or otherwise separated) text.
void ParseNumbers(const std::string& text, uint32_t* out, int max, int* found)
{
    int n = 0;
    size_t i = 0;
    while (n < max && i < text.size()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        uint64_t value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(text[i] - '0'), 0xFFFFFFFFu);
            ++i;
        }
        out[n++] = static_cast<uint32_t>(value);
    }
    if (found)
        *found = n;
}

void ParseDriverVersion(const std::string& text, uint16_t* words)
{
    uint32_t numbers[4] = {0, 0, 0, 0};
    ParseNumbers(text, numbers, 4, nullptr);
    for (int i = 0; i < 4; ++i)
        words[i] = static_cast<uint16_t>(std::min<uint32_t>(numbers[i], 0xFFFF));
}

std::string ReadFirstLine(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string line;
    if (in)
        std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

uint32_t ParseHex(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const unsigned long value = std::strtoul(begin, &end, 16);
    if (end == begin || value > 0xFFFFFFFFul)
        return 0;
    return static_cast<uint32_t>(value);
}

uint32_t ParseDecimal(const std::string& text)
{
    uint32_t value = 0;
    ParseNumbers(text, &value, 1, nullptr);
    return value;
}

class FixtureAdapterSource final : public VideoAdapterSource
{
public:
    explicit FixtureAdapterSource(const std::string& path)
    {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line == "[adapter]") {
                m_adapters.emplace_back();
                continue;
            }
            const size_t equals = line.find('=');
            if (m_adapters.empty() || equals == std::string::npos)
                continue;
            Set(m_adapters.back(), line.substr(0, equals), line.substr(equals + 1));
        }
    }

    uint32_t Count() override { return static_cast<uint32_t>(m_adapters.size()); }
    VideoAdapterFacts ReadAdapter(uint32_t index) override { return m_adapters.at(index); }

private:
    static void Set(VideoAdapterFacts& a, const std::string& key, const std::string& value)
    {
        if (key == "vendor")
            a.vendorId = ParseHex(value);
        else if (key == "device")
            a.deviceId = ParseHex(value);
        else if (key == "driver")
            a.driverName = value;
        else if (key == "version")
            ParseDriverVersion(value, a.driverVersion);
        else if (key == "description")
            a.description = value;
        else if (key == "devicename")
            a.deviceName = value;
        else if (key == "memory")
            a.videoMemoryMB = ParseDecimal(value);
        else if (key == "width")
            a.displayWidth = ParseDecimal(value);
        else if (key == "height")
            a.displayHeight = ParseDecimal(value);
        else if (key == "shader") {
            uint32_t numbers[2] = {0, 0};
            ParseNumbers(value, numbers, 2, nullptr);
            a.shaderMajor = numbers[0];
            a.shaderMinor = numbers[1];
        } else if (key == "identified")
            a.identified = value != "0";
    }

    std::vector<VideoAdapterFacts> m_adapters;
};

// The kernel's DRM devices: /sys/class/drm/cardN with its PCI ids, its
// driver (the "driver" link) and that module's version, the video memory
// where the driver reports it, and the first mode of a connected connector.
class SysfsAdapterSource final : public VideoAdapterSource
{
public:
    SysfsAdapterSource(const std::string& root, const std::string& modulesRoot)
        : m_root(root), m_modules(modulesRoot)
    {
        std::error_code error;
        std::vector<std::pair<unsigned long, std::string>> cards;
        for (const auto& entry : std::filesystem::directory_iterator(m_root, error)) {
            // "card<number>" only; connectors are "card<number>-<name>".
            const std::string name = entry.path().filename().string();
            const bool isCard = name.size() > 4 && name.size() < 16 && name.rfind("card", 0) == 0 &&
                                name.find_first_not_of("0123456789", 4) == std::string::npos;
            if (isCard)
                cards.emplace_back(std::stoul(name.substr(4)), name);
        }
        std::sort(cards.begin(), cards.end());
        for (const auto& [number, name] : cards)
            m_cards.push_back(name);
    }

    uint32_t Count() override { return static_cast<uint32_t>(m_cards.size()); }

    VideoAdapterFacts ReadAdapter(uint32_t index) override
    {
        VideoAdapterFacts a;
        const std::string& name = m_cards.at(index);
        const std::filesystem::path device = m_root / name / "device";
        const std::string vendor = ReadFirstLine(device / "vendor");
        const std::string id = ReadFirstLine(device / "device");
        if (vendor.empty() || id.empty())
            a.identified = false;
        a.vendorId = ParseHex(vendor);
        a.deviceId = ParseHex(id);
        std::error_code error;
        const std::filesystem::path driver = std::filesystem::read_symlink(device / "driver", error);
        if (!error)
            a.driverName = driver.filename().string();
        if (!a.driverName.empty() && a.driverName.find('/') == std::string::npos)
            ParseDriverVersion(ReadFirstLine(m_modules / a.driverName / "version"), a.driverVersion);
        char description[128];
        std::snprintf(description, sizeof description, "%s [%04X:%04X]",
                      a.driverName.empty() ? "Video adapter" : a.driverName.c_str(), a.vendorId, a.deviceId);
        a.description = description;
        a.deviceName = name;
        const std::string vram = ReadFirstLine(device / "mem_info_vram_total");
        if (!vram.empty())
            a.videoMemoryMB = static_cast<uint32_t>(std::min<unsigned long long>(
                std::strtoull(vram.c_str(), nullptr, 10) >> 20, 0xFFFFFFFFull));
        ReadDisplayMode(name, a);
        // The kernel says nothing of shader support; every adapter a current
        // kernel drives has at least this level.
        a.shaderMajor = 3;
        a.shaderMinor = 0;
        return a;
    }

private:
    void ReadDisplayMode(const std::string& card, VideoAdapterFacts& a)
    {
        std::error_code error;
        std::vector<std::filesystem::path> connectors;
        for (const auto& entry : std::filesystem::directory_iterator(m_root, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(card + "-", 0) == 0)
                connectors.push_back(entry.path());
        }
        std::sort(connectors.begin(), connectors.end());
        for (const auto& connector : connectors) {
            if (ReadFirstLine(connector / "status") != "connected")
                continue;
            uint32_t numbers[2] = {0, 0};
            int found = 0;
            ParseNumbers(ReadFirstLine(connector / "modes"), numbers, 2, &found);
            if (found == 2) {
                a.displayWidth = numbers[0];
                a.displayHeight = numbers[1];
                return;
            }
        }
    }

    std::filesystem::path m_root;
    std::filesystem::path m_modules;
    std::vector<std::string> m_cards;
};

} // namespace

OSVersionInfo::OSVersionInfo()
{
    utsname name{};
    if (uname(&name) != 0)
        return;
    uint32_t numbers[3] = {0, 0, 0};
    int found = 0;
    ParseNumbers(name.release, numbers, 3, &found);
    if (found == 0)
        return;
    majorVersion = numbers[0];
    minorVersion = numbers[1];
    buildNumber = numbers[2];
    platformKind = 2;
}

void OSVersionInfo::Clear()
{
    majorVersion = minorVersion = reserved = buildNumber = servicePackMajor = servicePackMinor = 0;
}

std::string FormatOSVersion(const OSVersionInfo& info)
{
    char text[128];
    const uint32_t major = info.majorVersion, minor = info.minorVersion;
    if (major < 5)
        std::snprintf(text, sizeof text, "Windows NT %d.%d", static_cast<int>(major), static_cast<int>(minor));
    else if (major == 5 && minor == 0)
        std::snprintf(text, sizeof text, "Windows 2000");
    else if (major == 5 && (minor == 1 || minor == 2))
        std::snprintf(text, sizeof text, "Windows XP");
    else if (major == 6 && minor == 0)
        std::snprintf(text, sizeof text, "Windows Vista");
    else if (major == 6 && minor == 1)
        std::snprintf(text, sizeof text, "Windows 7");
    else
        std::snprintf(text, sizeof text, "Windows %d.%d", static_cast<int>(major), static_cast<int>(minor));
    std::string result = text;
    if (!result.empty() && info.servicePackMajor > 0) {
        result += " Service Pack " + std::to_string(info.servicePackMajor);
        if (info.servicePackMinor > 0)
            result += "." + std::to_string(info.servicePackMinor);
    }
    return result;
}

std::string OperatingSystemText()
{
    utsname name{};
    if (uname(&name) != 0)
        return "Linux";
    return std::string("Linux ") + name.release;
}

void CopyEscaped(char* dst, size_t n, const char* src)
{
    if (n == 0)
        return;
    static const char digits[] = "0123456789abcdef";
    size_t used = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(src); src && *p; ++p) {
        char piece[4];
        size_t length;
        if (*p == '"') {
            piece[0] = '\\';
            piece[1] = '"';
            length = 2;
        } else if (*p < 32 || *p > 126) {
            piece[0] = '\\';
            piece[1] = 'x';
            piece[2] = digits[*p >> 4];
            piece[3] = digits[*p & 15];
            length = 4;
        } else {
            piece[0] = static_cast<char>(*p);
            length = 1;
        }
        if (used + length + 1 > n)
            break;
        std::memcpy(dst + used, piece, length);
        used += length;
    }
    dst[used] = '\0';
}

std::unique_ptr<VideoAdapterSource> CreateSysfsAdapterSource(const std::string& root, const std::string& modulesRoot)
{
    return std::make_unique<SysfsAdapterSource>(root, modulesRoot);
}

std::unique_ptr<VideoAdapterSource> CreateFixtureAdapterSource(const std::string& path)
{
    return std::make_unique<FixtureAdapterSource>(path);
}

std::unique_ptr<VideoAdapterSource> CreateVideoAdapterSource()
{
    const char* fixture = std::getenv("TAVRENIK_VIDEO_ADAPTERS");
    if (fixture && *fixture)
        return CreateFixtureAdapterSource(fixture);
    return CreateSysfsAdapterSource("/sys/class/drm", "/sys/module");
}

SystemCheckEngine::~SystemCheckEngine() = default;

bool SystemCheckEngine::AllowCheck()
{
    return true;
}

void SystemCheckEngine::OnCheckEvent(void*) {}

bool SystemCheckEngine::EnumerateVideoAdapters(VideoAdapterTable& table)
{
    const std::unique_ptr<VideoAdapterSource> source = CreateVideoAdapterSource();
    return EnumerateVideoAdapters(table, *source);
}

bool SystemCheckEngine::EnumerateVideoAdapters(VideoAdapterTable& table, VideoAdapterSource& source)
{
    std::memset(&table, 0, sizeof table);
    const uint32_t n = std::min(source.Count(), kMaxVideoAdapters);
    // Every row carries the default adapter's shader version.
    uint32_t shaderMajor = 0, shaderMinor = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const VideoAdapterFacts a = source.ReadAdapter(i);
        if (i == 0) {
            shaderMajor = a.shaderMajor;
            shaderMinor = a.shaderMinor;
        }
        if (a.identified) {
            table.vendorIds[i] = a.vendorId;
            table.deviceIds[i] = a.deviceId;
            table.rendererIds[i] = 0;
            CopyEscaped(table.driverNames[i], sizeof table.driverNames[i], a.driverName.c_str());
            std::memcpy(table.driverVersions[i], a.driverVersion, sizeof table.driverVersions[i]);
            CopyEscaped(table.descriptions[i], sizeof table.descriptions[i], a.description.c_str());
            std::snprintf(table.deviceNames[i], sizeof table.deviceNames[i], "%s", a.deviceName.c_str());
            table.shaderVersions[i][0] = shaderMajor;
            table.shaderVersions[i][1] = shaderMinor;
            table.videoMemory[i] = a.videoMemoryMB;
        }
        table.displayWidths[i] = a.displayWidth;
        table.displayHeights[i] = a.displayHeight;
        table.count = i + 1;
    }
    return true;
}

} // namespace Ostrane
