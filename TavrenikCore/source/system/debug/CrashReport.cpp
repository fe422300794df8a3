// The crash report: handlers for the fatal signals (on an alternate stack)
// and for an exception that nothing caught describe the failure, claim the
// process's one report and run it: a text report and a minidump in the
// "Errors" folder beside the program, the summary on the standard error, the
// crash reporter started with the text report's path, then the end of the
// process. A second thread that fails meanwhile waits for that end; a
// failure inside the report itself leaves "exception-failed.txt" in the
// current folder and lets the signal end the process.
#include "CrashInternal.h"

#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Sys/Process.h"
#include "Tavrenik/Sys/String.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <typeinfo>
#include <unistd.h>

extern char** environ;

namespace Tavrenik::Debug
{
namespace
{
using namespace Crash;

struct Writer
{
    ReportWriteFunction write;
    ReportCheckFunction check;
};

constinit Writer s_writers[MAX_REPORT_WRITERS]{};
std::atomic<int32_t> s_writerCount{0};
std::atomic<bool> s_installed{false};

// The one report: claimed by the thread id that makes it.
std::atomic<uint32_t> s_owner{0};
std::atomic<int32_t> s_running{0};
constinit ErrorReport s_report{};
constinit ReportWork s_work{};
constinit ExceptionPointers s_pointers{};
siginfo_t s_signalInfo;
ucontext_t s_signalContext;
constinit char s_description[120]{};
constinit char s_detail[512]{};
std::atomic<bool> s_handlerDied{false};

// The extra information of the text report.
constinit char s_extraText[5200]{};
void (*s_extraInformation)(char* text, size_t size) = nullptr;

posix_spawn_file_actions_t s_spawnActions;
bool s_spawnActionsReady = false;

constexpr int k_fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
constexpr size_t k_signalStackSize = 128 * 1024;

void WriteStandardError(const char* text)
{
    WriteAll(2, text, std::strlen(text));
}

// ---------------------------------------------------------------------------
// Describing a signal.

const char* SignalName(const siginfo_t& info, const ucontext_t& context)
{
    switch (info.si_signo)
    {
        case SIGSEGV:
        {
            // A fault just beside the stack pointer outside any usable
            // mapping is the stack's guard.
            const uint64_t address = reinterpret_cast<uintptr_t>(info.si_addr);
            const uint64_t sp = static_cast<uint64_t>(context.uc_mcontext.gregs[REG_RSP]);
            const uint64_t distance = address > sp ? address - sp : sp - address;
            Mapping mapping{};
            if (distance <= 65536 && (!FindMapping(address, mapping) || !mapping.readable))
                return "STACK_OVERFLOW";
            return "ACCESS_VIOLATION";
        }
        case SIGBUS:
            return info.si_code == BUS_ADRALN ? "DATATYPE_MISALIGNMENT" : "ACCESS_VIOLATION";
        case SIGFPE:
            switch (info.si_code)
            {
                case FPE_INTDIV:
                    return "INT_DIVIDE_BY_ZERO";
                case FPE_INTOVF:
                    return "INT_OVERFLOW";
                case FPE_FLTDIV:
                    return "FLT_DIVIDE_BY_ZERO";
                case FPE_FLTOVF:
                    return "FLT_OVERFLOW";
                case FPE_FLTUND:
                    return "FLT_UNDERFLOW";
                case FPE_FLTRES:
                    return "FLT_INEXACT_RESULT";
                case FPE_FLTINV:
                    return "FLT_INVALID_OPERATION";
                case FPE_FLTSUB:
                    return "ARRAY_BOUNDS_EXCEEDED";
                default:
                    return "unknown exception";
            }
        case SIGILL:
            return info.si_code == ILL_PRVOPC || info.si_code == ILL_PRVREG ? "PRIV_INSTRUCTION"
                                                                              : "ILLEGAL_INSTRUCTION";
        case SIGTRAP:
            return info.si_code == TRAP_TRACE ? "SINGLE_STEP" : "BREAKPOINT";
        default:
            return "unknown exception";
    }
}

void Describe(const siginfo_t& info, const ucontext_t& context)
{
    const greg_t* g = context.uc_mcontext.gregs;
    const char* name = SignalName(info, context);
    Format(s_description, sizeof(s_description), "0x%p (%s) at %04X:%p",
           reinterpret_cast<void*>(static_cast<uintptr_t>(info.si_signo)), name,
           static_cast<unsigned>(static_cast<uint64_t>(g[REG_CSGSFS]) & 0xffff),
           reinterpret_cast<void*>(static_cast<uintptr_t>(g[REG_RIP])));
    s_detail[0] = '\0';
    if (std::strcmp(name, "ACCESS_VIOLATION") == 0)
    {
        // The page-fault error code: bit 1 a write, bit 4 an instruction fetch.
        const uint64_t error = static_cast<uint64_t>(g[REG_ERR]);
        const char* how = (error & 0x10) ? "executed" : (error & 0x2) ? "written" : "read";
        Format(s_detail, sizeof(s_detail),
               "The instruction at \"0x%p\" referenced memory at \"0x%p\".\nThe memory could not be %s.",
               reinterpret_cast<void*>(static_cast<uintptr_t>(g[REG_RIP])), info.si_addr, how);
    }
}

// ---------------------------------------------------------------------------
// Running the report.

void FillProgram(ReportWork& work)
{
    const long length =
        syscall(SYS_readlinkat, AT_FDCWD, "/proc/self/exe", work.programPath, sizeof(work.programPath) - 1);
    work.programPath[length > 0 ? length : 0] = '\0';
    CopyText(work.programFolder, sizeof(work.programFolder), work.programPath);
    char* slash = std::strrchr(work.programFolder, '/');
    if (slash != nullptr)
        slash[1] = '\0';
    else
        CopyText(work.programFolder, sizeof(work.programFolder), "./");
    const char* name = slash != nullptr ? work.programPath + (slash - work.programFolder) + 1 : work.programPath;
    CopyText(work.programName, sizeof(work.programName), name);
    if (char* dot = std::strrchr(work.programName, '.'))
        *dot = '\0';
}

void MakeErrorsFolder(ReportWork& work)
{
    Format(work.errorsFolder, sizeof(work.errorsFolder), "%sErrors", work.programFolder);
    // New folders are private: reports hold memory of the process.
    if (syscall(SYS_mkdirat, AT_FDCWD, work.errorsFolder, 0700) == 0)
        return;
    struct stat info{};
    if (errno == EEXIST && syscall(SYS_newfstatat, AT_FDCWD, work.errorsFolder, &info, 0) == 0 &&
        S_ISDIR(info.st_mode))
        return;
    CopyText(work.errorsFolder, sizeof(work.errorsFolder), work.programFolder);
    const size_t length = std::strlen(work.errorsFolder);
    if (length > 1 && work.errorsFolder[length - 1] == '/')
        work.errorsFolder[length - 1] = '\0';
}

const char* KindText(uint32_t kind)
{
    if (kind == REPORT_FATAL_EXCEPTION)
        return "Fatal Exception";
    if (kind == REPORT_ASSERTION_FAILURE)
        return "Assertion Failure";
    return "Unknown Error";
}

[[noreturn]] void EndProcess(uint32_t exitCode)
{
    for (;;)
        syscall(SYS_exit_group, static_cast<int>(exitCode));
}

[[noreturn]] void RunReport(ErrorReport& report)
{
    if (s_running.fetch_add(1) != 0)
        EndProcess(report.exitCode); // a nested run is refused
    ReportWork& work = *report.work;
    FillProgram(work);

    int32_t now[7];
    LocalNow(now);
    Format(work.timeStamp, sizeof(work.timeStamp), "%04d-%02d-%02d %02d.%02d.%02d", now[0], now[1], now[2], now[3],
           now[4], now[5]);
    MakeErrorsFolder(work);

    if (work.heading[0] == '\0')
        Format(work.heading, sizeof(work.heading), "ERROR #%u (0x%08x) %s", report.kind & 0xffff, report.kind,
               KindText(report.kind));

    CopyText(work.summary, sizeof(work.summary), report.description);
    char part[128];
    if (report.line > 0)
    {
        Format(part, sizeof(part), "(%u)", static_cast<unsigned>(report.line));
        AppendText(work.summary, sizeof(work.summary), part);
    }
    Format(part, sizeof(part), " : error %u: ", report.kind & 0xffff);
    AppendText(work.summary, sizeof(work.summary), part);
    AppendText(work.summary, sizeof(work.summary), work.heading);
    WriteStandardError(work.summary);
    WriteStandardError("\n");

    char* text = work.criticalText;
    const size_t size = sizeof(work.criticalText);
    Format(text, size, "This application has encountered a critical error:\n\n%s\n", work.heading);
    char line[1024];
    Format(line, sizeof(line), "Program:\t%s\n", work.programPath);
    AppendText(text, size, line);
    if (report.kind == REPORT_ASSERTION_FAILURE)
    {
        Format(line, sizeof(line), "File:\t%s\nLine:\t%d\n", report.description, report.line);
        AppendText(text, size, line);
        Format(line, sizeof(line), "Expression:\t%s\n", report.detail ? report.detail : "");
        AppendText(text, size, line);
    }
    else
    {
        Format(line, sizeof(line), "Exception:\t%s\n", report.description);
        AppendText(text, size, line);
        Format(line, sizeof(line), "\n%s\n\n", report.detail ? report.detail : "");
        AppendText(text, size, line);
    }

    const int32_t count = s_writerCount.load() < MAX_REPORT_WRITERS ? s_writerCount.load() : MAX_REPORT_WRITERS;
    for (int32_t i = 0; i < count; ++i)
    {
        const Writer& writer = s_writers[i];
        if (writer.write != nullptr && (writer.check == nullptr || writer.check(report)))
            writer.write(report);
    }
    EndProcess(report.exitCode);
}

bool Claim()
{
    uint32_t expected = 0;
    return s_owner.compare_exchange_strong(expected, CurrentThreadId());
}

void FillReport(const char* description, int32_t line, uint32_t kind, uint32_t exitCode, const char* detail)
{
    s_report.description = description ? description : "";
    s_report.line = line;
    s_report.kind = kind;
    s_report.exitCode = exitCode;
    s_report.detail = detail;
    s_report.work = &s_work;
}

// The fatal-exception report from the saved signal information and context.
[[noreturn]] void RunFatalReport()
{
    s_pointers.signalInfo = &s_signalInfo;
    s_pointers.context = &s_signalContext;
    FillReport(s_description, -1, REPORT_FATAL_EXCEPTION, 1, s_detail);
    CaptureRegisters(s_report.context, s_signalContext);
    s_report.context.exception = &s_pointers;
    RunReport(s_report);
}

// The report itself failed on its own thread.
[[noreturn]] void HandlerDied(int signal)
{
    if (!s_handlerDied.exchange(true))
    {
        const int file = OpenForWriting("exception-failed.txt");
        if (file >= 0)
        {
            const char* parts[] = {"Exception handler died\r\n", "Original exception:\r\n", s_description, "\r\n",
                                   s_detail};
            for (const char* p : parts)
                WriteAll(file, p, std::strlen(p));
            CloseFile(file);
        }
    }
    // Handed to the system: the signal's default action ends the process.
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    syscall(SYS_tgkill, getpid(), CurrentThreadId(), signal);
    EndProcess(1);
}

void FatalSignalHandler(int signal, siginfo_t* info, void* rawContext)
{
    const uint32_t self = CurrentThreadId();
    if (s_owner.load() == self)
        HandlerDied(signal);
    auto* context = static_cast<ucontext_t*>(rawContext);
    if (!Claim())
    {
        // Another thread's report is under way; it ends the process. Given
        // up (the system's default) only if it never does.
        for (int i = 0; i < 600; ++i)
        {
            timespec pause{0, 100000000};
            syscall(SYS_nanosleep, &pause, nullptr);
        }
        struct sigaction action{};
        action.sa_handler = SIG_DFL;
        sigaction(signal, &action, nullptr);
        return;
    }
    Describe(*info, *context);
    std::memcpy(&s_signalInfo, info, sizeof(s_signalInfo));
    std::memcpy(&s_signalContext, context, sizeof(s_signalContext));
    RunFatalReport();
}

void TerminateHandler()
{
    // Outside a signal handler: the exception's type and text may be asked.
    char what[256] = "";
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& e)
        {
            CopyText(what, sizeof(what), e.what());
        }
        catch (...)
        {
        }
    }
    int status = -1;
    char* readable = type != nullptr ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
    const char* typeName = readable != nullptr ? readable : type != nullptr ? type->name() : "";

    if (!Claim())
    {
        if (s_owner.load() == CurrentThreadId())
            HandlerDied(SIGABRT);
        for (;;)
            pause();
    }
    getcontext(&s_signalContext);
    // getcontext leaves the segment registers out.
    uint16_t cs = 0, ss = 0;
    asm("mov %%cs, %0" : "=r"(cs));
    asm("mov %%ss, %0" : "=r"(ss));
    s_signalContext.uc_mcontext.gregs[REG_CSGSFS] =
        static_cast<greg_t>(uint64_t{cs} | (uint64_t{ss} << 48));
    std::memset(&s_signalInfo, 0, sizeof(s_signalInfo));
    s_signalInfo.si_signo = SIGABRT;
    s_signalInfo.si_code = SI_USER;
    const greg_t* g = s_signalContext.uc_mcontext.gregs;
    Format(s_description, sizeof(s_description), "0x%p (%s) at %04X:%p",
           reinterpret_cast<void*>(static_cast<uintptr_t>(SIGABRT)), "unhandled C++ exception",
           static_cast<unsigned>(static_cast<uint64_t>(g[REG_CSGSFS]) & 0xffff),
           reinterpret_cast<void*>(static_cast<uintptr_t>(g[REG_RIP])));
    if (type != nullptr)
        Format(s_detail, sizeof(s_detail), "An exception of type \"%s\" was not caught.\n%s", typeName, what);
    else
        CopyText(s_detail, sizeof(s_detail), "std::terminate was called without an exception.");
    std::free(readable);
    RunFatalReport();
}

// ---------------------------------------------------------------------------
// The three writers of the installation.

class FileLogWriter : public ILogWriter
{
public:
    explicit FileLogWriter(int file) : m_file(file) {}
    ~FileLogWriter() override = default;
    void Write(const char* format, ...) override
    {
        char line[512];
        va_list args;
        va_start(args, format);
        const size_t length = FormatV(line, 510, format, args);
        va_end(args);
        line[length] = '\r';
        line[length + 1] = '\n';
        WriteAll(m_file, line, length + 2);
    }

private:
    int m_file;
};

// Every "\n" not preceded by "\r" as "\r\n", and a final line break.
void WriteWithLineBreaks(int file, const char* text)
{
    if (text[0] == '\0')
        return;
    const char* run = text;
    size_t i = 0;
    for (; text[i] != '\0'; ++i)
    {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
        {
            WriteAll(file, run, static_cast<size_t>(text + i - run));
            WriteAll(file, "\r\n", 2);
            run = text + i + 1;
        }
    }
    WriteAll(file, run, static_cast<size_t>(text + i - run));
    if (text[i - 1] != '\n')
        WriteAll(file, "\r\n", 2);
}

void FillExtraInformation(char* text, size_t size)
{
    const CrashSettings& s = Installed().settings;
    Format(text, size, "Project: %d\nBuild: %d\nProject Name: %s\n%s\n", s.projectNumber, s.buildNumber,
           s.projectName, "");
}

bool Always(const ErrorReport&)
{
    return true;
}

void WriteTextReport(ErrorReport& report)
{
    ReportWork& work = *report.work;
    const bool crash = report.context.exception != nullptr;
    char path[768];
    Format(path, sizeof(path), "%s/%s %s.%s", work.errorsFolder, work.timeStamp, crash ? "Crash" : "Error", "txt");
    const int file = OpenForWriting(path);
    if (file < 0)
        return;
    FileLogWriter writer(file);
    char title[256];
    MakeTitle(title, sizeof(title));
    WriteReportHeader(writer, title, work.programPath);
    WriteAll(file, "\r\n", 2);
    WriteWithLineBreaks(file, work.criticalText);
    if (s_extraInformation != nullptr)
    {
        s_extraInformation(s_extraText, sizeof(s_extraText));
        WriteWithLineBreaks(file, s_extraText);
    }
    CopyText(work.textReportPath, sizeof(work.textReportPath), path);
    WriteCrashSections(0x40001, writer, crash ? 0 : 2, crash ? &report.context : nullptr);
    CloseFile(file);
}

void WriteDumpFile(ErrorReport& report)
{
    if (report.context.exception == nullptr)
        return;
    char path[768];
    Format(path, sizeof(path), "%s/%s %s.%s", report.work->errorsFolder, report.work->timeStamp, "Crash", "dmp");
    WriteMinidump(report, path);
}

void StartReporter(ErrorReport& report)
{
    const char* reporter = Installed().settings.reporterPath;
    if (report.work == nullptr || reporter[0] == '\0' || report.work->textReportPath[0] == '\0')
        return;
    LaunchCrashReporter(reporter, report.work->textReportPath);
}

// The reporter inherits only the standard descriptors.
void PrepareSpawnActions()
{
    if (!s_spawnActionsReady)
        s_spawnActionsReady = posix_spawn_file_actions_init(&s_spawnActions) == 0 &&
                              posix_spawn_file_actions_addclosefrom_np(&s_spawnActions, 3) == 0;
}

bool SafeToStart(const char* path)
{
    struct stat info{};
    if (syscall(SYS_newfstatat, AT_FDCWD, path, &info, 0) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_uid != geteuid() && info.st_uid != 0) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return false;
    char folder[512];
    CopyText(folder, sizeof(folder), path);
    char* slash = std::strrchr(folder, '/');
    if (slash == nullptr)
        CopyText(folder, sizeof(folder), ".");
    else if (slash == folder)
        slash[1] = '\0';
    else
        *slash = '\0';
    struct stat folderInfo{};
    return syscall(SYS_newfstatat, AT_FDCWD, folder, &folderInfo, 0) == 0 &&
           (folderInfo.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
} // namespace

// ---------------------------------------------------------------------------

int32_t MakeProjectNumber(int32_t a, int32_t b)
{
    return ((1900 + a % 100) * 100 + b % 10) * 100 + 1;
}

void InitCrashSettings(CrashSettings& settings, const char* projectName, int32_t projectNumber, int32_t build)
{
    std::memset(&settings, 0, sizeof(settings));
    CopyText(settings.projectName, sizeof(settings.projectName), projectName);
    settings.projectNumber = projectNumber;
    settings.buildNumber = build;
    char folder[260];
    if (!System::GetExecutableDirectory(folder, sizeof(folder)))
        return;
    CopyText(settings.reporterFolder, sizeof(settings.reporterFolder), folder);
    File::FindFirstExisting(settings.reporterPath, sizeof(settings.reporterPath), folder,
                            {"KexError.exe", "KexErrord.exe"});
}

void InstallCrashHandler(const CrashSettings& settings)
{
    InstalledSettings& installed = Installed();
    installed.settings = settings;
    installed.settings.projectName[sizeof(installed.settings.projectName) - 1] = '\0';
    installed.settings.versionText[sizeof(installed.settings.versionText) - 1] = '\0';
    installed.settings.reporterPath[sizeof(installed.settings.reporterPath) - 1] = '\0';
    installed.settings.reporterFolder[sizeof(installed.settings.reporterFolder) - 1] = '\0';
    if (s_installed.exchange(true))
        return;

    // What the report's header needs and a signal handler cannot ask for.
    CopyText(installed.userName, sizeof(installed.userName), "<unknown>");
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr)
        CopyText(installed.userName, sizeof(installed.userName), found->pw_name);
    System::GetComputerName(installed.computerName, sizeof(installed.computerName));
    const time_t now = time(nullptr);
    tm local{};
    installed.utcOffsetSeconds = localtime_r(&now, &local) != nullptr ? local.tm_gmtoff : 0;

    // Prepared now: adding a file action allocates.
    PrepareSpawnActions();

    s_extraInformation = &FillExtraInformation;
    AddReportWriter(&WriteTextReport, &Always);
    AddReportWriter(&WriteDumpFile, &Always);
    AddReportWriter(&StartReporter, &Always);

    // The calling thread's signal stack stays for the rest of the run.
    static ThreadSignalStack s_mainStack;
    LoadUnwinder();
    InstallCaptureHandler();
    struct sigaction action{};
    action.sa_sigaction = &FatalSignalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : k_fatalSignals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(&TerminateHandler);
}

bool LaunchCrashReporter(const char* reporterPath, const char* reportPath)
{
    if (reporterPath == nullptr || reporterPath[0] == '\0' || reportPath == nullptr || !SafeToStart(reporterPath))
        return false;
    PrepareSpawnActions(); // done at installation; only a direct call gets here first
    if (!s_spawnActionsReady)
        return false;
    char* argv[] = {const_cast<char*>(reporterPath), const_cast<char*>(reportPath), nullptr};
    pid_t child = -1;
    return posix_spawn(&child, reporterPath, &s_spawnActions, nullptr, argv, environ) == 0;
}

bool AddReportWriter(ReportWriteFunction write, ReportCheckFunction check)
{
    const int32_t index = s_writerCount.fetch_add(1);
    if (index >= MAX_REPORT_WRITERS)
    {
        s_writerCount.store(MAX_REPORT_WRITERS);
        return false;
    }
    s_writers[index] = Writer{write, check};
    return true;
}

bool ReportError(const char* description, int32_t line, uint32_t kind, uint32_t exitCode, const char* detail)
{
    if (!Claim())
        return false;
    FillReport(description, line, kind, exitCode, detail);
    s_report.context = CrashContext{};
    s_report.context.threadId = CurrentThreadId();
    RunReport(s_report);
}

void WriteReportHeader(ILogWriter& writer, const char* title, const char* programPath)
{
    static const char* const k_months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const InstalledSettings& installed = Installed();
    int32_t now[7];
    LocalNow(now);
    const int hour12 = now[3] % 12 == 0 ? 12 : now[3] % 12;
    writer.Write("%s", "==============================================================================");
    writer.Write("%s", title);
    writer.Write("%s", "");
    writer.Write("%-10s%s", "Exe:", programPath);
    writer.Write("%-10s%3s %2d, %4d %2d:%02d:%02d.%03d %cM", "Time:", k_months[(now[1] - 1) % 12], now[2], now[0],
                 hour12, now[4], now[5], now[6], now[3] < 12 ? 'A' : 'P');
    writer.Write("%-10s%s", "User:", installed.userName[0] ? installed.userName : "<unknown>");
    writer.Write("%-10s%s", "Computer:", installed.computerName[0] ? installed.computerName : "<unknown>");
    writer.Write("%s", "------------------------------------------------------------------------------");
}

ThreadSignalStack::ThreadSignalStack() : m_stack(nullptr)
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0)
        return; // the thread has one already
    // A guard page below catches an overflow of the handler itself.
    void* block = mmap(nullptr, k_signalStackSize + 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return;
    mprotect(block, 4096, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(block) + 4096;
    stack.ss_size = k_signalStackSize;
    if (sigaltstack(&stack, nullptr) != 0)
    {
        munmap(block, k_signalStackSize + 4096);
        return;
    }
    m_stack = block;
}

ThreadSignalStack::~ThreadSignalStack()
{
    if (m_stack == nullptr)
        return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(m_stack, k_signalStackSize + 4096);
}

} // namespace Tavrenik::Debug
