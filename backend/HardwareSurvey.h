// The hardware survey behind the video-driver check: the operating system's
// version and a fixed table of the computer's video adapters (PCI ids, driver
// name and version, description, video memory, display mode, shader version).
// On this platform the adapters come from the kernel's DRM devices under
// /sys/class/drm, or from a fixture file named by TAVRENIK_VIDEO_ADAPTERS
// (tests, and machines without a graphics card). Nothing is kept between
// surveys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Ostrane
{

// The operating system's version. Seven 32-bit fields in this order.
struct OSVersionInfo
{
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    uint32_t reserved = 0;
    uint32_t buildNumber = 0;
    uint32_t servicePackMajor = 0;
    uint32_t servicePackMinor = 0;
    // 1: the old single-user line, 2: the NT line, 0: unknown. Kinds 1 to 3
    // are the rules' "WIN32" platform, 4 and 5 "OSX". This platform reports 2,
    // so that the downloaded rules apply here.
    uint32_t platformKind = 0;

    // Filled from the running kernel (uname); zero when that fails.
    OSVersionInfo();
    // Zeroes the first six fields.
    void Clear();
};

// The readable name of a version record in the rules' naming.
std::string FormatOSVersion(const OSVersionInfo& info);

// The operating system as the warning shows it: "Linux <release>".
std::string OperatingSystemText();

inline constexpr uint32_t kMaxVideoAdapters = 8;

struct VideoAdapterTable
{
    uint32_t count;
    uint32_t vendorIds[kMaxVideoAdapters];
    uint32_t deviceIds[kMaxVideoAdapters];
    uint32_t rendererIds[kMaxVideoAdapters];
    uint32_t videoMemory[kMaxVideoAdapters];
    uint32_t nvidiaMemory[kMaxVideoAdapters];
    char driverNames[kMaxVideoAdapters][128];
    uint16_t driverVersions[kMaxVideoAdapters][4];
    char descriptions[kMaxVideoAdapters][128];
    char deviceNames[kMaxVideoAdapters][64];
    uint32_t displayWidths[kMaxVideoAdapters];
    uint32_t displayHeights[kMaxVideoAdapters];
    uint32_t shaderVersions[kMaxVideoAdapters][2];
};

// Copies src into dst (n bytes) with '"' as \" and every byte outside 32..126
// as \xhh; a piece that would not fit with the terminator ends the copy. dst
// is always terminated when n > 0.
void CopyEscaped(char* dst, size_t n, const char* src);

// One adapter as an adapter source reports it, before it goes into the table.
struct VideoAdapterFacts
{
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    std::string driverName;
    uint16_t driverVersion[4] = {0, 0, 0, 0};
    std::string description;
    std::string deviceName;
    uint32_t videoMemoryMB = 0;
    uint32_t displayWidth = 0;
    uint32_t displayHeight = 0;
    uint32_t shaderMajor = 0;
    uint32_t shaderMinor = 0;
    bool identified = true; // false: the identifier could not be read (a zero row)
};

// Where adapters come from. ReadAdapter fills adapter i of Count().
class VideoAdapterSource
{
public:
    virtual ~VideoAdapterSource() = default;
    virtual uint32_t Count() = 0;
    virtual VideoAdapterFacts ReadAdapter(uint32_t index) = 0;
};

// The adapter source the survey uses: the fixture named by
// TAVRENIK_VIDEO_ADAPTERS when set, else the DRM devices of the system.
std::unique_ptr<VideoAdapterSource> CreateVideoAdapterSource();
// The DRM devices below root (normally "/sys/class/drm"; module versions are
// read from modulesRoot, normally "/sys/module").
std::unique_ptr<VideoAdapterSource> CreateSysfsAdapterSource(const std::string& root,
                                                             const std::string& modulesRoot);
// Adapters described in a text file: blocks of "key=value" lines, each block
// opened by a line "[adapter]". Keys: vendor, device (hexadecimal), driver,
// version (up to four dotted numbers), description, devicename, memory (MB),
// width, height, shader ("major.minor"), identified (0 for a row whose
// identifier cannot be read).
std::unique_ptr<VideoAdapterSource> CreateFixtureAdapterSource(const std::string& path);

class SystemCheckEngine
{
public:
    virtual ~SystemCheckEngine();
    virtual void* CreateCheck() = 0;
    virtual bool AllowCheck();
    virtual void OnCheckEvent(void* argument);

    // Fills table from the adapter source (at most eight rows); always true.
    bool EnumerateVideoAdapters(VideoAdapterTable& table);
    // The same, from a source the caller chooses.
    bool EnumerateVideoAdapters(VideoAdapterTable& table, VideoAdapterSource& source);

protected:
    std::string m_texts[4];
    struct Owned
    {
        virtual ~Owned() = default;
    };
    std::unique_ptr<Owned> m_owned;
};

class SimpleSystemCheckEngine final : public SystemCheckEngine
{
public:
    void* CreateCheck() override { return nullptr; }
};

} // namespace Ostrane
