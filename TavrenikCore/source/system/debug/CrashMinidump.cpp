// The minidump of a crash report, written by ourselves in the public
// minidump file format for x86-64 Linux: header and stream directory, system
// information, the exception (signal number, code and address), every
// captured thread with its context and stack memory, the loaded modules with
// their GNU build-ids as code identifiers, a memory list (stacks, the code
// around the failure and the memory the failing registers point at), and the
// user stream 0x1000 holding the report title, and the process id. The layout is planned first,
// then written in one pass from static storage.
#include "CrashInternal.h"

#include <cpuid.h>
#include <csignal>
#include <cstring>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

namespace Tavrenik::Debug::Crash
{
namespace
{
#pragma pack(push, 4)
struct Location
{
    uint32_t size;
    uint32_t rva;
};
struct Header
{
    uint32_t signature;
    uint32_t version;
    uint32_t streamCount;
    uint32_t directoryRva;
    uint32_t checkSum;
    uint32_t timeDateStamp;
    uint64_t flags;
};
struct Directory
{
    uint32_t type;
    Location location;
};
struct SystemInfo
{
    uint16_t architecture;
    uint16_t level;
    uint16_t revision;
    uint8_t processorCount;
    uint8_t productType;
    uint32_t major;
    uint32_t minor;
    uint32_t build;
    uint32_t platform;
    uint32_t versionTextRva;
    uint16_t suiteMask;
    uint16_t reserved;
    uint32_t vendor[3];
    uint32_t versionInformation;
    uint32_t featureInformation;
    uint32_t extendedFeatures;
};
struct MemoryDescriptor
{
    uint64_t start;
    Location memory;
};
struct Thread
{
    uint32_t threadId;
    uint32_t suspendCount;
    uint32_t priorityClass;
    uint32_t priority;
    uint64_t environmentBlock;
    MemoryDescriptor stack;
    Location context;
};
struct Exception
{
    uint32_t threadId;
    uint32_t alignment;
    uint32_t code;
    uint32_t flags;
    uint64_t record;
    uint64_t address;
    uint32_t parameterCount;
    uint32_t unused;
    uint64_t parameters[15];
    Location context;
};
struct MiscInfo
{
    uint32_t size;
    uint32_t flags;
    uint32_t processId;
    uint32_t createTime;
    uint32_t userTime;
    uint32_t kernelTime;
};
struct FixedFileInfo
{
    uint32_t words[13];
};
struct Module
{
    uint64_t base;
    uint32_t size;
    uint32_t checkSum;
    uint32_t timeDateStamp;
    uint32_t nameRva;
    FixedFileInfo version;
    Location codeView;
    Location misc;
    uint64_t reserved0;
    uint64_t reserved1;
};
// The AMD64 thread context.
struct Context
{
    uint64_t homes[6];
    uint32_t flags;
    uint32_t mxcsr;
    uint16_t cs, ds, es, fs, gs, ss;
    uint32_t eflags;
    uint64_t debug[6];
    uint64_t rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi, r8, r9, r10, r11, r12, r13, r14, r15;
    uint64_t rip;
    uint8_t floating[512];
    uint8_t vectors[26 * 16];
    uint64_t vectorControl;
    uint64_t debugControl, lastBranchTo, lastBranchFrom, lastExceptionTo, lastExceptionFrom;
};
#pragma pack(pop)
static_assert(sizeof(Header) == 32 && sizeof(Directory) == 12 && sizeof(SystemInfo) == 56);
static_assert(sizeof(Thread) == 48 && sizeof(Exception) == 168 && sizeof(Module) == 108);
static_assert(sizeof(Context) == 1232 && sizeof(MemoryDescriptor) == 16 && sizeof(MiscInfo) == 24);

constexpr uint32_t k_signature = 0x504d444d; // "MDMP"
constexpr uint32_t k_version = 0xa793;
constexpr uint32_t k_typeThreads = 3, k_typeModules = 4, k_typeMemory = 5, k_typeException = 6,
                   k_typeSystem = 7, k_typeMisc = 15, k_typeTitle = 0x1000;
constexpr uint32_t k_miscProcessId = 1;
constexpr uint32_t k_contextAmd64 = 0x00100000;
constexpr uint32_t k_elfBuildIdSignature = 0x4270454c; // "LEpB"
constexpr uint32_t k_platformLinux = 0x8201;
constexpr uint64_t k_indirectMemory = 0x40;
constexpr int k_maxRegions = k_maxThreads + 64;
constexpr uint64_t k_maxStack = 256 * 1024;

struct Region
{
    uint64_t start;
    uint32_t size;
    uint32_t rva;
};

struct Plan
{
    int regionCount;
    Region regions[k_maxRegions];
    int threadStack[k_maxThreads]; // region index of each thread's stack, -1 none
};
constinit Plan s_plan{};

bool Overlaps(uint64_t start, uint64_t size)
{
    for (int i = 0; i < s_plan.regionCount; ++i)
    {
        const Region& r = s_plan.regions[i];
        if (start < r.start + r.size && r.start < start + size)
            return true;
    }
    return false;
}

// A readable range clipped to its mapping; its index, or -1.
int AddRegion(uint64_t start, uint64_t size)
{
    if (s_plan.regionCount >= k_maxRegions || size == 0)
        return -1;
    Mapping mapping{};
    if (!FindMapping(start, mapping) || !mapping.readable)
        return -1;
    if (start + size > mapping.end)
        size = mapping.end - start;
    if (Overlaps(start, size))
        return -1;
    s_plan.regions[s_plan.regionCount] = Region{start, static_cast<uint32_t>(size), 0};
    return s_plan.regionCount++;
}

void PlanRegions(const ThreadList& threads, const ErrorReport& report)
{
    s_plan.regionCount = 0;
    for (int t = 0; t < threads.listed; ++t)
    {
        s_plan.threadStack[t] = -1;
        const ThreadCapture& thread = threads.threads[t];
        if (!thread.captured)
            continue;
        // From below the red zone to the top of the stack's mapping.
        const uint64_t sp = (static_cast<uint64_t>(thread.registers[REG_RSP]) - 128) & ~15ull;
        Mapping mapping{};
        if (!FindMapping(sp, mapping) || !mapping.readable)
            continue;
        uint64_t size = mapping.end - sp;
        if (size > k_maxStack)
            size = k_maxStack;
        s_plan.threadStack[t] = AddRegion(sp, size);
    }
    const uint64_t ip = report.context.instructionPointer;
    if (ip >= 128)
        AddRegion(ip - 128, 256);
    // Memory the failing thread's registers point at.
    for (uint32_t i = 0; i < report.context.count; ++i)
    {
        const RegisterEntry& entry = report.context.registers[i];
        if (entry.width == 8 && entry.value >= 4096)
            AddRegion((entry.value - 128) & ~15ull, 256);
    }
}

class Output
{
public:
    explicit Output(int file) : m_file(file) {}
    uint32_t Offset() const { return m_offset; }
    void Put(const void* data, size_t size)
    {
        if (m_ok)
            m_ok = WriteAll(m_file, data, size);
        m_offset += static_cast<uint32_t>(size);
    }
    void Pad(uint32_t alignment)
    {
        static const uint8_t zeros[16] = {};
        while (m_offset % alignment != 0)
            Put(zeros, 1);
    }
    bool Ok() const { return m_ok; }

private:
    int m_file;
    uint32_t m_offset = 0;
    bool m_ok = true;
};

// The UTF-8 text as a length-prefixed UTF-16 string; returns its RVA.
uint32_t PutString(Output& out, const char* text)
{
    out.Pad(4);
    const uint32_t rva = out.Offset();
    static char16_t units[600];
    uint32_t count = 0;
    for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p != 0 && count + 2 < 600;)
    {
        uint32_t code = *p++;
        int extra = code >= 0xf0 ? 3 : code >= 0xe0 ? 2 : code >= 0xc0 ? 1 : 0;
        code &= extra == 3 ? 0x07 : extra == 2 ? 0x0f : extra == 1 ? 0x1f : 0x7f;
        for (; extra > 0 && (*p & 0xc0) == 0x80; --extra)
            code = (code << 6) | (*p++ & 0x3f);
        if (code >= 0x10000)
        {
            code -= 0x10000;
            units[count++] = static_cast<char16_t>(0xd800 + (code >> 10));
            units[count++] = static_cast<char16_t>(0xdc00 + (code & 0x3ff));
        }
        else
            units[count++] = static_cast<char16_t>(code);
    }
    const uint32_t bytes = count * 2;
    out.Put(&bytes, 4);
    units[count] = 0;
    out.Put(units, bytes + 2);
    return rva;
}

void FillContext(Context& context, const ThreadCapture& thread)
{
    std::memset(&context, 0, sizeof(context));
    context.flags = k_contextAmd64 | 0xf; // control, integer, segments, floating point
    const greg_t* g = thread.registers;
    const uint64_t segments = static_cast<uint64_t>(g[REG_CSGSFS]);
    context.cs = static_cast<uint16_t>(segments);
    context.gs = static_cast<uint16_t>(segments >> 16);
    context.fs = static_cast<uint16_t>(segments >> 32);
    context.ss = static_cast<uint16_t>(segments >> 48);
    context.eflags = static_cast<uint32_t>(g[REG_EFL]);
    context.rax = g[REG_RAX];
    context.rcx = g[REG_RCX];
    context.rdx = g[REG_RDX];
    context.rbx = g[REG_RBX];
    context.rsp = g[REG_RSP];
    context.rbp = g[REG_RBP];
    context.rsi = g[REG_RSI];
    context.rdi = g[REG_RDI];
    context.r8 = g[REG_R8];
    context.r9 = g[REG_R9];
    context.r10 = g[REG_R10];
    context.r11 = g[REG_R11];
    context.r12 = g[REG_R12];
    context.r13 = g[REG_R13];
    context.r14 = g[REG_R14];
    context.r15 = g[REG_R15];
    context.rip = g[REG_RIP];
    if (thread.hasFloating)
    {
        std::memcpy(context.floating, thread.floating, sizeof(context.floating));
        std::memcpy(&context.mxcsr, thread.floating + 24, 4);
    }
}

void FillSystemInfo(SystemInfo& info)
{
    std::memset(&info, 0, sizeof(info));
    info.architecture = 9; // AMD64
    info.platform = k_platformLinux;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    info.processorCount = static_cast<uint8_t>(processors > 0 && processors < 255 ? processors : 1);
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d))
    {
        info.vendor[0] = b;
        info.vendor[1] = d;
        info.vendor[2] = c;
    }
    if (__get_cpuid(1, &a, &b, &c, &d))
    {
        info.level = static_cast<uint16_t>((a >> 8) & 0xf);
        info.revision = static_cast<uint16_t>(a & 0xffff);
        info.versionInformation = a;
        info.featureInformation = d;
    }
}

uint32_t ParseNumber(const char*& p)
{
    uint32_t value = 0;
    while (*p >= '0' && *p <= '9')
        value = value * 10 + static_cast<uint32_t>(*p++ - '0');
    if (*p == '.')
        ++p;
    return value;
}
} // namespace

void WriteMinidump(ErrorReport& report, const char* path)
{
    const siginfo_t* signal = SignalInfo(report.context);
    if (signal == nullptr)
        return;
    const ThreadList& threads = CaptureThreads(&report.context);
    const ModuleList& modules = CollectModules();
    PlanRegions(threads, report);

    const int file = OpenForWriting(path);
    if (file < 0)
        return;
    Output out(file);
    constexpr uint32_t k_streams = 7;
    static Directory directory[k_streams];
    static Context context;

    Header header{k_signature, k_version, k_streams, sizeof(Header), 0,
                  static_cast<uint32_t>(time(nullptr)), k_indirectMemory};
    out.Put(&header, sizeof(header));
    out.Put(directory, sizeof(directory)); // written again once known

    // System information and its version text.
    utsname names{};
    syscall(SYS_uname, &names);
    SystemInfo system{};
    FillSystemInfo(system);
    const char* release = names.release;
    system.major = ParseNumber(release);
    system.minor = ParseNumber(release);
    system.build = ParseNumber(release);
    char versionText[512];
    Format(versionText, sizeof(versionText), "%s %s %s %s", names.sysname, names.release, names.version,
           names.machine);
    system.versionTextRva = PutString(out, versionText);
    out.Pad(8);
    directory[0] = Directory{k_typeSystem, {sizeof(system), out.Offset()}};
    out.Put(&system, sizeof(system));

    // Thread contexts, then the thread list.
    static uint32_t contextRva[k_maxThreads];
    uint32_t failingContext = 0;
    for (int t = 0; t < threads.listed; ++t)
    {
        out.Pad(16);
        contextRva[t] = out.Offset();
        FillContext(context, threads.threads[t]);
        out.Put(&context, sizeof(context));
        if (threads.threads[t].current)
            failingContext = contextRva[t];
    }
    // Memory contents go at the end; their RVAs are known from the plan.
    uint32_t listSize = 4 + static_cast<uint32_t>(threads.listed) * sizeof(Thread);
    uint32_t modulesSize = 4 + static_cast<uint32_t>(modules.count) * sizeof(Module);

    out.Pad(8);
    directory[1] = Directory{k_typeException, {sizeof(Exception), out.Offset()}};
    Exception exception{};
    exception.threadId = report.context.threadId;
    exception.code = static_cast<uint32_t>(signal->si_signo);
    exception.flags = static_cast<uint32_t>(signal->si_code);
    exception.address = reinterpret_cast<uintptr_t>(signal->si_addr);
    if (signal->si_signo == SIGABRT || signal->si_signo == SIGILL || signal->si_signo == SIGTRAP ||
        signal->si_signo == SIGFPE)
        exception.address = report.context.instructionPointer;
    exception.context = Location{sizeof(Context), failingContext};
    out.Put(&exception, sizeof(exception));

    // Module names and code-view records, before the module list.
    static uint32_t nameRva[k_maxModules];
    static Location codeView[k_maxModules];
    for (int m = 0; m < modules.count; ++m)
    {
        const ModuleRecord& module = modules.modules[m];
        nameRva[m] = PutString(out, module.path[0] != '\0' ? module.path : module.name);
        codeView[m] = Location{0, 0};
        if (module.buildIdSize != 0)
        {
            out.Pad(4);
            codeView[m] = Location{4 + module.buildIdSize, out.Offset()};
            out.Put(&k_elfBuildIdSignature, 4);
            out.Put(module.buildId, module.buildIdSize);
        }
    }
    out.Pad(4);
    directory[6] = Directory{k_typeMisc, {sizeof(MiscInfo), out.Offset()}};
    const MiscInfo misc{sizeof(MiscInfo), k_miscProcessId, static_cast<uint32_t>(getpid()), 0, 0, 0};
    out.Put(&misc, sizeof(misc));

    char title[256];
    MakeTitle(title, sizeof(title));
    directory[5] = Directory{k_typeTitle, {static_cast<uint32_t>(std::strlen(title) + 1), out.Offset()}};
    out.Put(title, std::strlen(title) + 1);

    // The memory list, then the thread and module lists, then the memory.
    out.Pad(8);
    const uint32_t memoryListRva = out.Offset();
    const uint32_t memoryListSize = 4 + static_cast<uint32_t>(s_plan.regionCount) * sizeof(MemoryDescriptor);
    const uint32_t threadListRva = memoryListRva + memoryListSize;
    const uint32_t moduleListRva = threadListRva + listSize;
    uint32_t next = (moduleListRva + modulesSize + 15) & ~15u;
    for (int r = 0; r < s_plan.regionCount; ++r)
    {
        s_plan.regions[r].rva = next;
        next = (next + s_plan.regions[r].size + 15) & ~15u;
    }
    directory[2] = Directory{k_typeThreads, {listSize, threadListRva}};
    directory[3] = Directory{k_typeModules, {modulesSize, moduleListRva}};
    directory[4] = Directory{k_typeMemory, {memoryListSize, memoryListRva}};

    const uint32_t regionCount = static_cast<uint32_t>(s_plan.regionCount);
    out.Put(&regionCount, 4);
    for (int r = 0; r < s_plan.regionCount; ++r)
    {
        const Region& region = s_plan.regions[r];
        const MemoryDescriptor descriptor{region.start, {region.size, region.rva}};
        out.Put(&descriptor, sizeof(descriptor));
    }

    const uint32_t threadCount = static_cast<uint32_t>(threads.listed);
    out.Put(&threadCount, 4);
    for (int t = 0; t < threads.listed; ++t)
    {
        Thread thread{};
        thread.threadId = threads.threads[t].threadId;
        const int stack = s_plan.threadStack[t];
        if (stack >= 0)
        {
            const Region& region = s_plan.regions[stack];
            thread.stack = MemoryDescriptor{region.start, {region.size, region.rva}};
        }
        thread.context = Location{sizeof(Context), contextRva[t]};
        out.Put(&thread, sizeof(thread));
    }

    const uint32_t moduleCount = static_cast<uint32_t>(modules.count);
    out.Put(&moduleCount, 4);
    for (int m = 0; m < modules.count; ++m)
    {
        const ModuleRecord& record = modules.modules[m];
        Module module{};
        module.base = record.base;
        module.size = static_cast<uint32_t>(record.size);
        module.nameRva = nameRva[m];
        module.version.words[0] = 0xfeef04bd; // the fixed version record's signature
        module.version.words[1] = 0x00010000;
        module.codeView = codeView[m];
        out.Put(&module, sizeof(module));
    }

    static uint8_t chunk[4096];
    for (int r = 0; r < s_plan.regionCount; ++r)
    {
        const Region& region = s_plan.regions[r];
        out.Pad(16);
        for (uint32_t done = 0; done < region.size;)
        {
            const uint32_t want = region.size - done < sizeof(chunk) ? region.size - done : sizeof(chunk);
            const size_t got = SafeRead(region.start + done, chunk, want);
            if (got < want)
                std::memset(chunk + got, 0, want - got);
            out.Put(chunk, want);
            done += want;
        }
    }

    if (out.Ok())
        syscall(SYS_pwrite64, file, directory, sizeof(directory), static_cast<long>(sizeof(Header)));
    CloseFile(file);
}

} // namespace Tavrenik::Debug::Crash
