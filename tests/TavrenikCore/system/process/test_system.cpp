// System facts checked against the system's own tools: hostname, getconf,
// /proc/cpuinfo, and the path of this test program.
#include <Tavrenik/Sys/Process.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits.h>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace
{

namespace System = Tavrenik::System;

std::string CommandOutput(const char* command)
{
    FILE* pipe = popen(command, "r");
    if (pipe == nullptr)
        return "";
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        text += buffer;
    pclose(pipe);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// /proc/cpuinfo: the first processor's fields and flags, and the distinct
// (physical id, core id) pairs over all processors.
struct CpuInfoFile
{
    std::map<std::string, std::string> first;
    std::set<std::pair<std::string, std::string>> cores;
    std::set<std::string> flags;
    bool haveCoreIds = false;

    CpuInfoFile()
    {
        std::ifstream in("/proc/cpuinfo");
        std::string line, physical, core;
        bool inFirst = true;
        const auto endProcessor = [&]
        {
            if (!core.empty())
                cores.insert({physical, core});
            physical.clear();
            core.clear();
        };
        while (std::getline(in, line))
        {
            if (line.empty())
            {
                endProcessor();
                inFirst = false;
                continue;
            }
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string key = line.substr(0, colon);
            while (!key.empty() && (key.back() == '\t' || key.back() == ' '))
                key.pop_back();
            const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
            if (inFirst)
                first[key] = value;
            if (key == "physical id")
                physical = value;
            if (key == "core id")
            {
                core = value;
                haveCoreIds = true;
            }
        }
        endProcessor();
        std::istringstream words(first["flags"]);
        std::string flag;
        while (words >> flag)
            flags.insert(flag);
    }
};

TEST(SystemFacts, ComputerNameIsTheHostName)
{
    const std::string host = CommandOutput("hostname");
    ASSERT_FALSE(host.empty());
    char name[1100];
    System::GetComputerName(name, sizeof(name));
    EXPECT_EQ(name, host);

    char small[4];
    System::GetComputerName(small, sizeof(small));
    EXPECT_EQ(std::string(small), host.substr(0, 3));
    char one[1] = {'x'};
    System::GetComputerName(one, 1);
    EXPECT_EQ(one[0], '\0');
    System::GetComputerName(nullptr, 100); // nothing happens
    char untouched[8] = "keep";
    System::GetComputerName(untouched, 0);
    EXPECT_STREQ(untouched, "keep");
}

TEST(SystemFacts, ExecutablePathIsThisProgram)
{
    char expected[PATH_MAX];
    ASSERT_NE(realpath(TAVRENIK_BINARY_DIR "/tests/TavrenikCore/system/process/test_process", expected),
              nullptr);
    char path[PATH_MAX];
    ASSERT_TRUE(System::GetExecutablePath(path, sizeof(path)));
    EXPECT_STREQ(path, expected);

    const size_t length = std::strlen(expected);
    std::string exact(length + 1, 'x');
    EXPECT_TRUE(System::GetExecutablePath(exact.data(), length + 1));
    std::string cut(length + 1, 'x');
    EXPECT_FALSE(System::GetExecutablePath(cut.data(), length)) << "a path that does not fit is not cut";
    EXPECT_FALSE(System::GetExecutablePath(nullptr, 100));
    EXPECT_FALSE(System::GetExecutablePath(path, 0));
}

// Restores the named environment variables when the test ends.
class EnvironmentGuard
{
public:
    explicit EnvironmentGuard(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            const char* value = std::getenv(name);
            m_saved[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    ~EnvironmentGuard()
    {
        for (const auto& [name, value] : m_saved)
        {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

TEST(SystemFacts, CommonAppDataFolderFromTheEnvironment)
{
    EnvironmentGuard guard({"TAVRENIK_COMMON_APPDATA", "XDG_DATA_HOME", "HOME"});
    char folder[260];

    setenv("TAVRENIK_COMMON_APPDATA", "/tmp/common", 1);
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    setenv("HOME", "/tmp/home", 1);
    ASSERT_TRUE(System::GetCommonAppDataFolder(folder, sizeof(folder)));
    EXPECT_STREQ(folder, "/tmp/common");

    char small[100];
    EXPECT_FALSE(System::GetCommonAppDataFolder(small, sizeof(small)));
    EXPECT_FALSE(System::GetCommonAppDataFolder(nullptr, 260));

    setenv("TAVRENIK_COMMON_APPDATA", "", 1); // empty counts as unset
    ASSERT_TRUE(System::GetCommonAppDataFolder(folder, sizeof(folder)));
    EXPECT_STREQ(folder, "/tmp/xdg");

    unsetenv("TAVRENIK_COMMON_APPDATA");
    unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(System::GetCommonAppDataFolder(folder, sizeof(folder)));
    EXPECT_STREQ(folder, "/tmp/home/.local/share");

    unsetenv("HOME");
    EXPECT_FALSE(System::GetCommonAppDataFolder(folder, sizeof(folder)));

    setenv("TAVRENIK_COMMON_APPDATA", ("/" + std::string(300, 'a')).c_str(), 1);
    EXPECT_FALSE(System::GetCommonAppDataFolder(folder, sizeof(folder))) << "too long to fit";
}

TEST(SystemFacts, CpuidAgreesWithProcCpuinfo)
{
    const CpuInfoFile cpuinfo;
    if (cpuinfo.first.count("vendor_id") == 0)
        GTEST_SKIP() << "/proc/cpuinfo names no vendor";
    System::CpuInfo info;
    ASSERT_TRUE(System::ReadCpuInfo(&info));
    EXPECT_EQ(info.vendor, cpuinfo.first.at("vendor_id"));
    EXPECT_GE(info.highestLeaf, 1u);
    EXPECT_GT(info.highestExtendedLeaf, 0x80000000u);
    EXPECT_FALSE(System::ReadCpuInfo(nullptr));

    const struct
    {
        const char* flag;
        uint32_t bit;
    } edxFlags[] = {{"tsc", 4}, {"mmx", 23}, {"sse", 25}, {"sse2", 26}};
    for (const auto& f : edxFlags)
        EXPECT_EQ((info.leaf1Edx >> f.bit) & 1u, cpuinfo.flags.count(f.flag)) << f.flag;

    const uint32_t features = System::ProbeProcessor();
    EXPECT_EQ(features, System::GetProcessorFeatures());
    const std::string vendor = info.vendor;
    const bool intelOrAmd = vendor == "GenuineIntel" || vendor == "AuthenticAMD";
    const struct
    {
        const char* flag;
        uint32_t feature;
    } featureFlags[] = {{"tsc", System::kFeatureTimeStampCounter},
                        {"mmx", System::kFeatureMMX},
                        {"sse", System::kFeatureSSE},
                        {"3dnow", System::kFeature3DNow}};
    for (const auto& f : featureFlags)
        EXPECT_EQ((features & f.feature) != 0, cpuinfo.flags.count(f.flag) == 1) << f.flag;
    EXPECT_EQ((features & System::kFeatureSSE2) != 0, intelOrAmd && cpuinfo.flags.count("sse2") == 1);
    const uint32_t expectedVendor = vendor == "GenuineIntel"   ? System::kVendorIntel
                                    : vendor == "AuthenticAMD" ? System::kVendorAMD
                                                               : System::kVendorOther;
    EXPECT_EQ(System::GetProcessorVendor(), expectedVendor);
    EXPECT_GE(System::GetCoreCount(), 1u);
    EXPECT_EQ(System::GetCoreCount() > 1, (features & System::kFeatureMultiCore) != 0);
}

TEST(SystemFacts, ProcessorCountsAgreeWithGetconfAndCpuinfo)
{
    const std::string online = CommandOutput("getconf _NPROCESSORS_ONLN");
    ASSERT_FALSE(online.empty());
    const uint32_t expected = static_cast<uint32_t>(std::stoul(online));

    EXPECT_EQ(System::GetProcessorCount(), expected);
    ASSERT_TRUE(System::CountProcessorCores());
    EXPECT_EQ(System::GetLogicalProcessorCount(), expected);

    const CpuInfoFile cpuinfo;
    if (!cpuinfo.haveCoreIds)
        GTEST_SKIP() << "/proc/cpuinfo has no core ids";
    // cpuinfo lists the online processors; each distinct core counts once.
    EXPECT_EQ(System::GetCoreCount(), cpuinfo.cores.size());
}

} // namespace
