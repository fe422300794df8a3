// The hardware survey: escaped copies, version names, the adapter table from
// a fixture file and from a fake DRM tree.
#include "backend/HardwareSurvey.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace Ostrane;

namespace
{

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

} // namespace

TEST(HardwareSurvey, CopyEscapedTable)
{
    struct Case
    {
        const char* source;
        size_t size;
        const char* expected;
    };
    const Case cases[] = {
        {"GeForce \"GTX\"", 128, "GeForce \\\"GTX\\\""},
        {"Caf\xE9", 128, "Caf\\xe9"},
        {"tab\there", 128, "tab\\x09here"},
        {"abcdef", 4, "abc"},
        {"ab\xE9", 6, "ab"},  // the 4-byte piece does not fit with the terminator
        {"ab\xE9", 7, "ab\\xe9"},
        {"a\"", 3, "a"},
        {"", 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        char buffer[128];
        std::memset(buffer, 'Z', sizeof buffer);
        CopyEscaped(buffer, c.size, c.source);
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST(HardwareSurvey, FormatOSVersionTable)
{
    struct Case
    {
        uint32_t major, minor, spMajor, spMinor;
        const char* expected;
    };
    const Case cases[] = {
        {4, 0, 0, 0, "Windows NT 4.0"},   {4, 0, 6, 0, "Windows NT 4.0 Service Pack 6"},
        {5, 0, 0, 0, "Windows 2000"},     {5, 1, 3, 0, "Windows XP Service Pack 3"},
        {5, 2, 0, 0, "Windows XP"},       {6, 0, 1, 2, "Windows Vista Service Pack 1.2"},
        {6, 1, 1, 0, "Windows 7 Service Pack 1"}, {6, 2, 0, 0, "Windows 6.2"},
        {0, 0, 0, 0, "Windows NT 0.0"},
    };
    for (const Case& c : cases) {
        OSVersionInfo info;
        info.Clear();
        info.majorVersion = c.major;
        info.minorVersion = c.minor;
        info.servicePackMajor = c.spMajor;
        info.servicePackMinor = c.spMinor;
        EXPECT_EQ(FormatOSVersion(info), c.expected);
    }
}

TEST(HardwareSurvey, RunningSystemIsTheRulesPlatform)
{
    const OSVersionInfo info;
    EXPECT_EQ(info.platformKind, 2u);
    EXPECT_GT(info.majorVersion, 2u);
    EXPECT_EQ(OperatingSystemText().rfind("Linux ", 0), 0u);
}

TEST(HardwareSurvey, FixtureOfNineAdaptersGivesEightRows)
{
    TestSupport::TempFolder folder;
    std::string text;
    for (int i = 0; i < 9; ++i) {
        text += "[adapter]\nvendor=10DE\ndevice=" + std::to_string(1000 + i) +
                "\ndriver=nvidia\nversion=8.17.12.5896\ndescription=Card \"" + std::to_string(i) +
                "\"\ndevicename=card" + std::to_string(i) + "\nmemory=512\nwidth=1920\nheight=1080\nshader=" +
                std::to_string(3 - i % 2) + ".0\n";
        if (i == 2)
            text += "identified=0\n";
    }
    const std::string path = folder.path() + "/adapters.txt";
    WriteFile(path, text);
    const auto source = CreateFixtureAdapterSource(path);
    VideoAdapterTable table;
    SimpleSystemCheckEngine engine;
    EXPECT_TRUE(engine.EnumerateVideoAdapters(table, *source));
    ASSERT_EQ(table.count, 8u);
    EXPECT_EQ(table.vendorIds[0], 0x10DEu);
    EXPECT_EQ(table.deviceIds[1], 0x1001u);
    EXPECT_STREQ(table.descriptions[1], "Card \\\"1\\\"");
    EXPECT_STREQ(table.deviceNames[7], "card7");
    EXPECT_EQ(table.driverVersions[0][0], 8);
    EXPECT_EQ(table.driverVersions[0][3], 5896);
    // Every row carries the default adapter's shader version (3.0), though
    // the odd ones report 2.0.
    EXPECT_EQ(table.shaderVersions[1][0], 3u);
    // A row whose identifier cannot be read stays zero but is counted.
    EXPECT_EQ(table.vendorIds[2], 0u);
    EXPECT_STREQ(table.descriptions[2], "");
    EXPECT_EQ(table.rendererIds[0], 0u);
}

TEST(HardwareSurvey, SysfsTree)
{
    TestSupport::TempFolder folder;
    const std::filesystem::path drm = folder.path() + "/drm", modules = folder.path() + "/module";
    const std::filesystem::path drivers = folder.path() + "/bus/drivers";
    WriteFile(drm / "card0/device/vendor", "0x1002\n");
    WriteFile(drm / "card0/device/device", "0x73bf\n");
    WriteFile(drm / "card0/device/mem_info_vram_total", std::to_string(16ull << 30) + "\n");
    std::filesystem::create_directories(drivers / "amdgpu");
    std::filesystem::create_symlink(drivers / "amdgpu", drm / "card0/device/driver");
    WriteFile(modules / "amdgpu/version", "5.18.13\n");
    WriteFile(drm / "card0-DP-1/status", "disconnected\n");
    WriteFile(drm / "card0-HDMI-A-1/status", "connected\n");
    WriteFile(drm / "card0-HDMI-A-1/modes", "2560x1440\n1920x1080\n");
    // A second card without a driver link or memory file; card10 sorts after it.
    WriteFile(drm / "card1/device/vendor", "0x8086\n");
    WriteFile(drm / "card1/device/device", "0x9a49\n");
    WriteFile(drm / "card10/device/vendor", "0x10de\n");
    WriteFile(drm / "card10/device/device", "0x2204\n");
    WriteFile(drm / "renderD128/dev", "226:128\n");
    WriteFile(drm / "version", "drm 1.1.0 20060810\n");

    const auto source = CreateSysfsAdapterSource(drm.string(), modules.string());
    VideoAdapterTable table;
    SimpleSystemCheckEngine engine;
    engine.EnumerateVideoAdapters(table, *source);
    ASSERT_EQ(table.count, 3u);
    EXPECT_EQ(table.vendorIds[0], 0x1002u);
    EXPECT_EQ(table.deviceIds[0], 0x73BFu);
    EXPECT_STREQ(table.driverNames[0], "amdgpu");
    EXPECT_EQ(table.driverVersions[0][0], 5);
    EXPECT_EQ(table.driverVersions[0][1], 18);
    EXPECT_EQ(table.driverVersions[0][2], 13);
    EXPECT_EQ(table.driverVersions[0][3], 0);
    EXPECT_EQ(table.videoMemory[0], 16384u);
    EXPECT_EQ(table.displayWidths[0], 2560u);
    EXPECT_EQ(table.displayHeights[0], 1440u);
    EXPECT_STREQ(table.deviceNames[0], "card0");
    EXPECT_EQ(table.vendorIds[1], 0x8086u);
    EXPECT_STREQ(table.driverNames[1], "");
    EXPECT_EQ(table.videoMemory[1], 0u);
    EXPECT_EQ(table.displayWidths[1], 0u);
    EXPECT_EQ(table.vendorIds[2], 0x10DEu);
    EXPECT_STREQ(table.deviceNames[2], "card10");
}

TEST(HardwareSurvey, NoDrmFolderGivesAnEmptyTable)
{
    const auto source = CreateSysfsAdapterSource("/nonexistent/drm", "/nonexistent/module");
    VideoAdapterTable table;
    SimpleSystemCheckEngine engine;
    EXPECT_TRUE(engine.EnumerateVideoAdapters(table, *source));
    EXPECT_EQ(table.count, 0u);
}
