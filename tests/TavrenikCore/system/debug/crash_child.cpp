// A small program that installs the crash handler and then fails in the way
// its first argument names, for the crash-report tests: they copy it into a
// temporary folder (its "Errors" folder lands there), run it and read what
// it left behind. The second argument is the reporter path ("" for none).
//
//   crash_child <mode> <reporter>
// Modes: read-null, write-readonly, execute-null, divide-zero, illegal,
// breakpoint, stack-overflow, uncaught, assert, registers, threads,
// two-faults, fault-during-report, report-faults, writers, error-report,
// many-threads, looped-frames, no-build-id <library>, no-process-read (the
// system refuses process_vm_readv, as some sandboxes do);
// "settings" prints what InitCrashSettings found and fails nothing.
#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Thread.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" {
// Named entry points the tests look for in the traces (C names: unmangled).
__attribute__((noinline)) void CrashReadNull();
__attribute__((noinline)) void CrashWaitInWaiter(int fd);
extern const char crash_fault_point[]; // a label in FaultWithKnownRegisters
}

namespace
{
void Say(const char* text)
{
    (void)!write(1, text, std::strlen(text));
}

volatile int g_sink = 0;
int* volatile g_null = nullptr; // read through a variable the compiler cannot see through
int g_pipe[2] = {-1, -1};
std::atomic<int> g_started{0};
std::atomic<bool> g_go{false};

uint32_t Waiter(void*)
{
    CrashWaitInWaiter(g_pipe[0]);
    return 0;
}

uint32_t Faulter(void*)
{
    ++g_started;
    while (!g_go)
    {
    }
    CrashReadNull();
    return 0;
}

// A writer that keeps the report open a while: a thread that faults
// meanwhile must wait for the report's end.
std::atomic<bool> g_reportRunning{false};
void SlowWriter(Tavrenik::Debug::ErrorReport&)
{
    g_reportRunning = true;
    usleep(500000);
}

uint32_t LateFaulter(void*)
{
    while (!g_reportRunning)
    {
    }
    CrashReadNull();
    return 0;
}

__attribute__((noinline)) int Recurse(int depth)
{
    volatile char block[4096];
    block[0] = static_cast<char>(depth);
    // Always true at run time; the compiler cannot see that.
    if (g_sink == 0)
        return Recurse(depth + 1) + block[0];
    return block[0];
}

uint32_t Overflow(void*)
{
    return static_cast<uint32_t>(Recurse(0));
}

int g_writerFile = -1;
template <int N> void MarkWriter(Tavrenik::Debug::ErrorReport&)
{
    char line[32];
    const int length = std::snprintf(line, sizeof(line), "writer %d\n", N);
    (void)!write(g_writerFile, line, static_cast<size_t>(length));
}

void FaultingWriter(Tavrenik::Debug::ErrorReport&)
{
    CrashReadNull();
}

bool Always(const Tavrenik::Debug::ErrorReport&)
{
    return true;
}

template <int... N> int AddMarkers(std::integer_sequence<int, N...>)
{
    int accepted = 0;
    ((accepted += Tavrenik::Debug::AddReportWriter(&MarkWriter<N + 1>, &Always) ? 1 : 0), ...);
    return accepted;
}

// Known values in callee-saved registers, then a read of address 0 at a
// label whose address is printed first.
[[noreturn]] __attribute__((noinline)) void FaultWithKnownRegisters()
{
    char text[64];
    std::snprintf(text, sizeof(text), "fault point %p\n", static_cast<const void*>(crash_fault_point));
    Say(text);
    asm volatile("movabsq $0x1122334455667788, %%rbx\n\t"
                 "movabsq $0x0123456789abcdef, %%r12\n\t"
                 "movabsq $0x00000000cafef00d, %%r13\n\t"
                 "xorl %%eax, %%eax\n\t"
                 ".globl crash_fault_point\n"
                 "crash_fault_point:\n\t"
                 "movq (%%rax), %%rax\n\t" ::
                     : "rax", "rbx", "r12", "r13", "memory");
    __builtin_unreachable();
}
} // namespace

// The faults are made in assembly, so that a sanitizer's own checks do not
// catch them before the processor does.
extern "C" void CrashReadNull()
{
    int value;
    asm volatile("movl (%1), %0" : "=r"(value) : "r"(g_null) : "memory");
    g_sink = value;
}

extern "C" void CrashWaitInWaiter(int fd)
{
    ++g_started; // counted inside: from here on the thread waits in this function
    char byte;
    (void)!read(fd, &byte, 1);
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        Say("usage: crash_child <mode> <reporter> [library]\n");
        return 2;
    }
    const std::string mode = argv[1];
    // A descriptor the reporter must not inherit.
    const int probe = open("/dev/null", O_RDONLY);
    (void)probe;
    Tavrenik::Debug::CrashSettings settings;
    Tavrenik::Debug::InitCrashSettings(settings, "crash_child", Tavrenik::Debug::MakeProjectNumber(14, 3), 807);
    if (mode == "settings")
    {
        std::printf("reporter [%s]\nfolder [%s]\nname [%s]\nnumbers %d %d\n", settings.reporterPath,
                    settings.reporterFolder, settings.projectName, settings.projectNumber, settings.buildNumber);
        return 0;
    }
    std::snprintf(settings.reporterPath, sizeof(settings.reporterPath), "%s", argv[2]);
    std::snprintf(settings.versionText, sizeof(settings.versionText), "%s", "1.2.3");
    Tavrenik::Debug::InstallCrashHandler(settings);

    if (mode == "read-null")
        CrashReadNull();
    else if (mode == "write-readonly")
    {
        void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
    }
    else if (mode == "execute-null")
    {
        void (*volatile function)() = nullptr;
        function();
    }
    else if (mode == "divide-zero")
    {
        int quotient = 10, remainder = 0;
        const int zero = g_sink;
        asm volatile("cltd\n\tidivl %2" : "+a"(quotient), "=&d"(remainder) : "r"(zero));
        g_sink = quotient + remainder;
    }
    else if (mode == "illegal")
        asm volatile("ud2");
    else if (mode == "breakpoint")
        asm volatile("int3");
    else if (mode == "stack-overflow")
    {
        Tavrenik::Thread::ThreadRecord* thread = nullptr;
        Tavrenik::Thread::CreateThread(&Overflow, nullptr, &thread, "Overflow", 0, 256 * 1024);
        Tavrenik::Thread::Join(thread);
    }
    else if (mode == "uncaught")
        throw std::runtime_error("nobody catches this");
    else if (mode == "assert")
        TAVRENIK_ASSERT_MSG(g_sink == 1, "the sink is empty");
    else if (mode == "registers")
        FaultWithKnownRegisters();
    else if (mode == "threads")
    {
        // 19 core threads wait in a read; the main thread makes the 20th.
        if (pipe(g_pipe) != 0)
            return 2;
        for (int i = 1; i <= 19; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "Waiter %02d", i);
            Tavrenik::Thread::CreateThread(&Waiter, nullptr, nullptr, name, 0, 0);
        }
        while (g_started < 19)
            usleep(1000);
        usleep(50000); // every waiter inside its read
        CrashReadNull();
    }
    else if (mode == "many-threads")
    {
        // 199 core threads and the main thread: more than a report lists.
        if (pipe(g_pipe) != 0)
            return 2;
        for (int i = 1; i <= 199; ++i)
            Tavrenik::Thread::CreateThread(&Waiter, nullptr, nullptr, "Many", 0, 64 * 1024);
        while (g_started < 199)
            usleep(1000);
        CrashReadNull();
    }
    else if (mode == "looped-frames")
    {
        // A frame whose saved frame pointer points back at itself.
        static uint64_t frame[2];
        frame[0] = reinterpret_cast<uintptr_t>(frame);
        frame[1] = 0x1234;
        asm volatile("movq %0, %%rbp\n\t"
                     "movl (%1), %%eax\n\t" ::"r"(frame),
                     "r"(g_null)
                     : "rax", "memory");
    }
    else if (mode == "no-build-id" && argc == 4)
    {
        if (dlopen(argv[3], RTLD_NOW) == nullptr)
            return 2;
        CrashReadNull();
    }
    else if (mode == "no-process-read")
    {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_process_vm_readv, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        {
            Say("no seccomp filter here\n");
            return 77;
        }
        CrashReadNull();
    }
    else if (mode == "two-faults")
    {
        Tavrenik::Thread::ThreadRecord* first = nullptr;
        Tavrenik::Thread::ThreadRecord* second = nullptr;
        Tavrenik::Thread::CreateThread(&Faulter, nullptr, &first, "Faulter 1", 0, 0);
        Tavrenik::Thread::CreateThread(&Faulter, nullptr, &second, "Faulter 2", 0, 0);
        while (g_started < 2)
            usleep(1000);
        g_go = true;
        Tavrenik::Thread::Join(first);
        Tavrenik::Thread::Join(second);
    }
    else if (mode == "fault-during-report")
    {
        Tavrenik::Debug::AddReportWriter(&SlowWriter, &Always);
        Tavrenik::Thread::CreateThread(&LateFaulter, nullptr, nullptr, "Late faulter", 0, 0);
        CrashReadNull();
    }
    else if (mode == "report-faults")
    {
        Tavrenik::Debug::AddReportWriter(&FaultingWriter, &Always);
        CrashReadNull();
    }
    else if (mode == "writers")
    {
        // Three writers came with the installation: twelve more fit, the
        // thirteenth (the 16th in all) is refused.
        g_writerFile = open("writers.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int accepted = AddMarkers(std::make_integer_sequence<int, 13>());
        char text[64];
        std::snprintf(text, sizeof(text), "accepted %d\n", accepted);
        Say(text);
        CrashReadNull();
    }
    else if (mode == "error-report")
        Tavrenik::Debug::ReportError("some/file.cpp", 42, Tavrenik::Debug::REPORT_ASSERTION_FAILURE, 3, "x > 0");
    Say("returned\n");
    return 0;
}
