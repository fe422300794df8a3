// System facts on Linux: the computer name (gethostname), the program's own
// path (/proc/self/exe), the common application-data folder (environment),
// and processor features and counts from CPUID, sysconf and the sysfs CPU
// topology. The processor facts are process-wide words that the probes
// overwrite whole and anyone may read.
#include <Tavrenik/Sys/Process.h>

#include <algorithm>
#include <atomic>
#include <cpuid.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace Tavrenik::System
{
namespace
{

std::atomic<uint32_t> g_logicalProcessors{0};
std::atomic<uint32_t> g_cores{0};
std::atomic<uint32_t> g_vendor{kVendorOther};
std::atomic<uint32_t> g_features{0};

// Copies `text` with its zero when it fits; false otherwise (nothing cut).
bool CopyWhole(char* buffer, size_t size, const char* text, size_t length)
{
    if (length >= size)
        return false;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return true;
}

uint32_t SystemProcessorCount()
{
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online < 1 ? 1u : static_cast<uint32_t>(online);
}

bool ReadFirstLine(const std::string& path, std::string* line)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::getline(in, *line);
    return !in.bad();
}

// Parses a sysfs CPU list ("0-3,8,10-11") into its numbers.
bool ParseCpuList(const std::string& text, std::set<unsigned>* cpus)
{
    size_t at = 0;
    while (at < text.size())
    {
        const size_t end = std::min(text.find(',', at), text.size());
        const std::string range = text.substr(at, end - at);
        at = end + 1;
        if (range.empty())
            continue;
        char* rest = nullptr;
        const unsigned long first = std::strtoul(range.c_str(), &rest, 10);
        if (rest == range.c_str())
            return false;
        unsigned long last = first;
        if (*rest == '-')
        {
            const char* from = rest + 1;
            last = std::strtoul(from, &rest, 10);
            if (rest == from || last < first)
                return false;
        }
        if (*rest != '\0' && *rest != '\n')
            return false;
        for (unsigned long cpu = first; cpu <= last; ++cpu)
            cpus->insert(static_cast<unsigned>(cpu));
    }
    return true;
}

void Cpuid(uint32_t leaf, uint32_t subleaf, uint32_t regs[4])
{
    __cpuid_count(leaf, subleaf, regs[0], regs[1], regs[2], regs[3]);
}

} // namespace

void GetComputerName(char* buffer, size_t size)
{
    if (buffer == nullptr || size < 1)
        return;
    char name[1025] = {};
    const char* text = "<unknown>";
    if (gethostname(name, sizeof(name) - 1) == 0 && name[0] != '\0')
        text = name;
    std::snprintf(buffer, size, "%s", text);
}

bool GetExecutablePath(char* buffer, size_t size)
{
    if (buffer == nullptr || size < 1)
        return false;
    // readlink does not add the zero; a result that fills the buffer may be cut.
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return false;
    return CopyWhole(buffer, size, path.data(), static_cast<size_t>(length));
}

bool GetCommonAppDataFolder(char* buffer, size_t size)
{
    if (buffer == nullptr || size < 260)
        return false;
    std::string folder;
    const char* common = std::getenv("TAVRENIK_COMMON_APPDATA");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (common != nullptr && common[0] != '\0')
        folder = common;
    else if (dataHome != nullptr && dataHome[0] != '\0')
        folder = dataHome;
    else if (home != nullptr && home[0] != '\0')
        folder = std::string(home) + "/.local/share";
    else
        return false;
    return CopyWhole(buffer, size, folder.data(), folder.size());
}

bool ReadCpuInfo(CpuInfo* info)
{
    if (info == nullptr)
        return false;
    std::memset(info, 0, sizeof(*info));
    uint32_t regs[4];

    Cpuid(0, 0, regs);
    info->highestLeaf = regs[0];
    std::memcpy(info->vendor + 0, &regs[1], 4);
    std::memcpy(info->vendor + 4, &regs[3], 4);
    std::memcpy(info->vendor + 8, &regs[2], 4);
    if (info->highestLeaf == 0)
        return false;

    Cpuid(0x80000000u, 0, regs);
    info->highestExtendedLeaf = regs[0];
    if (info->highestExtendedLeaf == 0x80000000u)
        return false;

    if (info->highestLeaf >= 4)
    {
        Cpuid(4, 0, regs);
        info->leaf4Eax = regs[0];
    }
    Cpuid(1, 0, regs);
    info->leaf1Ebx = regs[1];
    info->leaf1Edx = regs[3];
    if (info->highestExtendedLeaf >= 0x80000008u)
    {
        Cpuid(0x80000008u, 0, regs);
        info->extLeaf8Ecx = regs[2];
    }
    if (info->highestExtendedLeaf >= 0x80000004u)
    {
        Cpuid(0x80000004u, 0, regs);
        info->extLeaf4Eax = regs[0];
    }
    if (info->highestExtendedLeaf >= 0x80000001u)
    {
        Cpuid(0x80000001u, 0, regs);
        info->extLeaf1Ecx = regs[2];
        info->extLeaf1Edx = regs[3];
    }
    return true;
}

uint32_t ProbeProcessor()
{
    uint32_t logical = SystemProcessorCount();
    uint32_t cores = 1;
    uint32_t vendor = kVendorOther;
    uint32_t features = 0;

    CpuInfo info;
    if (ReadCpuInfo(&info))
    {
        if (info.leaf1Edx & (1u << 4))
            features |= kFeatureTimeStampCounter;
        if (info.leaf1Edx & (1u << 23))
            features |= kFeatureMMX;
        if (info.leaf1Edx & (1u << 25))
            features |= kFeatureSSE;
        if (info.extLeaf1Edx & (1u << 31))
            features |= kFeature3DNow;
        const bool sse2 = (info.leaf1Edx & (1u << 26)) != 0;
        if (std::strcmp(info.vendor, "GenuineIntel") == 0)
        {
            vendor = kVendorIntel;
            if (sse2)
                features |= kFeatureSSE2;
            if (info.highestLeaf >= 4)
            {
                const uint32_t n = info.leaf4Eax >> 26;
                if (n > 0)
                {
                    features |= kFeatureMultiCore;
                    cores = n + 1;
                }
            }
        }
        else if (std::strcmp(info.vendor, "AuthenticAMD") == 0)
        {
            vendor = kVendorAMD;
            if (sse2)
                features |= kFeatureSSE2;
            const uint32_t n = info.extLeaf8Ecx & 0xFFu;
            if (n > 0)
            {
                features |= kFeatureMultiCore;
                cores = n + 1;
            }
        }
    }

    g_logicalProcessors.store(logical, std::memory_order_relaxed);
    g_cores.store(cores, std::memory_order_relaxed);
    g_vendor.store(vendor, std::memory_order_relaxed);
    g_features.store(features, std::memory_order_relaxed);
    return features;
}

bool CountProcessorCores()
{
    // One core per distinct set of hardware-thread siblings among the online
    // processors; every online processor counts once as a logical one.
    std::string onlineText;
    std::set<unsigned> online;
    if (!ReadFirstLine("/sys/devices/system/cpu/online", &onlineText) || !ParseCpuList(onlineText, &online))
        return false;

    std::set<std::string> coreSiblings;
    uint32_t logical = 0;
    for (unsigned cpu : online)
    {
        const std::string topology = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
        std::string siblings;
        if (!ReadFirstLine(topology + "core_cpus_list", &siblings) &&
            !ReadFirstLine(topology + "thread_siblings_list", &siblings))
            return false;
        coreSiblings.insert(siblings);
        ++logical;
    }
    g_cores.store(static_cast<uint32_t>(coreSiblings.size()), std::memory_order_relaxed);
    g_logicalProcessors.store(logical, std::memory_order_relaxed);
    return true;
}

uint32_t GetProcessorCount()
{
    uint32_t count = SystemProcessorCount();
    if (CountProcessorCores())
        count = std::max(count, g_logicalProcessors.load(std::memory_order_relaxed));
    return count;
}

uint32_t GetLogicalProcessorCount()
{
    return g_logicalProcessors.load(std::memory_order_relaxed);
}

uint32_t GetCoreCount()
{
    return g_cores.load(std::memory_order_relaxed);
}

uint32_t GetProcessorVendor()
{
    return g_vendor.load(std::memory_order_relaxed);
}

uint32_t GetProcessorFeatures()
{
    return g_features.load(std::memory_order_relaxed);
}

} // namespace Tavrenik::System
