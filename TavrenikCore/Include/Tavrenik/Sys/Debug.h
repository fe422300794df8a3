// Assertions of the core library: one function receives every failed check
// (expression, message, source file, line) and hands it to an installable
// handler. The default handler writes the line to the standard error and to
// "Assert.log" in the "Errors" folder beside the program, stops in a debugger
// when one is attached and ends the process; tests may install a handler that
// returns. Only one assertion is handled at a time in the whole process.
// Also the crash report of fatal signals and uncaught exceptions (below).
#pragma once

#include <atomic>
#include <cstdint>

namespace Tavrenik::Debug
{

using AssertHandler = void (*)(const char* expression, const char* message, const char* file, int line);

// Reports a failed check. Calls the handler only when no other assertion is
// being handled anywhere in the process; a nested or simultaneous one is
// dropped and returns.
void AssertMessage(const char* expression, const char* message, const char* file, int line);
void Assert(const char* expression, const char* file, int line);

// The handler in force (initially DefaultAssertHandler); SetAssertHandler
// returns the previous one so that tests can put it back.
AssertHandler SetAssertHandler(AssertHandler handler);
AssertHandler GetAssertHandler();

// Writes "YYYY/MM/DD hh:mm:ss  file(line) : Assertion failed: expr  "msg"" (UTC)
// to the standard error and appends it to <program folder>/Errors/Assert.log,
// stops in an attached debugger, then aborts.
void DefaultAssertHandler(const char* expression, const char* message, const char* file, int line);

// The clock of the default handler's time stamp, in core time (nanoseconds
// since 2000-01-01 UTC). Null restores Tavrenik::Time::CurrentTime. Tests use
// it to stamp a known time. Returns the previous clock (null for the default).
using AssertClock = int64_t (*)();
AssertClock SetAssertClock(AssertClock clock);

// Increments a counter on construction and decrements it on destruction (also
// when unwinding); Value() is the count right after the increment.
class ScopedCounter
{
public:
    explicit ScopedCounter(std::atomic<int32_t>& counter) : m_counter(counter), m_value(++counter) {}
    ~ScopedCounter() { --m_counter; }
    ScopedCounter(const ScopedCounter&) = delete;
    ScopedCounter& operator=(const ScopedCounter&) = delete;

    int32_t Value() const { return m_value; }

private:
    std::atomic<int32_t>& m_counter;
    int32_t m_value;
};


// ---------------------------------------------------------------------------
// Crash report. A fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP) or
// an exception that nothing caught writes a text report and a minidump into
// the "Errors" folder beside the program, starts the crash reporter with the
// text report's path and ends the process. Everything on that path works
// from static storage with system calls only: the program's own state may be
// damaged.

struct CrashSettings
{
    char reporterPath[260];   // UTF-8; empty: no reporter is started
    char reporterFolder[260]; // the program's folder at initialisation
    char projectName[64];     // 63 characters kept
    char versionText[64];     // second text of the report title
    int32_t projectNumber;
    int32_t buildNumber;
};

// ((1900 + a mod 100) * 100 + b mod 10) * 100 + 1.
int32_t MakeProjectNumber(int32_t a, int32_t b);

// Zeroes the record, copies the name and the numbers, and takes the first of
// "KexError.exe" and "KexErrord.exe" that exists in the program's folder as
// the reporter; the program's folder becomes the reporter folder.
void InitCrashSettings(CrashSettings& settings, const char* projectName, int32_t projectNumber, int32_t build);

// Copies the settings and installs the fatal-signal handlers (on an alternate
// signal stack for the calling thread; core threads get their own), the
// terminate handler, the extra information and the three report writers
// (text report, minidump, reporter start). Once per process; later calls
// only replace the settings.
void InstallCrashHandler(const CrashSettings& settings);

// Starts the reporter with the argument vector {reporter, report} and does
// not wait for it. Refused (false) unless the reporter is a regular file
// owned by the user or root and neither it nor its folder is writable by
// group or others.
bool LaunchCrashReporter(const char* reporterPath, const char* reportPath);

// Report kinds.
constexpr uint32_t REPORT_FATAL_EXCEPTION = 0x13370001;
constexpr uint32_t REPORT_ASSERTION_FAILURE = 0x13370002;

// One register of a captured context: width flags (1, 2, 4 or 8 bytes).
struct RegisterEntry
{
    uint8_t width;
    char name[7];
    uint64_t value;
};

// The signal's information and interrupted context (siginfo_t, ucontext_t).
struct ExceptionPointers
{
    const void* signalInfo;
    const void* context;
};

struct CrashContext
{
    uint64_t instructionPointer;
    uint64_t stackPointer;
    uint64_t framePointer;
    uint32_t count;
    RegisterEntry registers[128];
    uint32_t threadId;
    const ExceptionPointers* exception; // null: no exception, the report starts where it is made
};

// The report's work block: texts built while the report runs.
struct ReportWork
{
    char summary[128];
    char heading[128];
    char criticalText[2048];
    char programPath[512];
    char programFolder[512];
    char programName[256];
    char timeStamp[64];
    char errorsFolder[512];
    char textReportPath[768]; // the text report written, empty when none
};

// The one report of the process.
struct ErrorReport
{
    const char* description; // the file for an assertion
    int32_t line;            // -1: none
    uint32_t kind;
    uint32_t exitCode;
    const char* detail; // the expression for an assertion
    CrashContext context;
    ReportWork* work;
};

// Receives the report's text, one line per call (at most 509 characters).
class ILogWriter
{
public:
    virtual ~ILogWriter() = default;
    virtual void Write(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

using ReportWriteFunction = void (*)(ErrorReport& report);
using ReportCheckFunction = bool (*)(const ErrorReport& report);
constexpr int MAX_REPORT_WRITERS = 15;
// Adds a writer run by every report (in registration order) when its check
// answers true; the 16th and later are refused.
bool AddReportWriter(ReportWriteFunction write, ReportCheckFunction check);

// Makes the report and ends the process with the exit code; returns false
// only when another report is being made. For REPORT_ASSERTION_FAILURE the
// description is the file and the detail the expression.
bool ReportError(const char* description, int32_t line, uint32_t kind, uint32_t exitCode, const char* detail);

// The header block of a text report: title, program, time, user, computer.
void WriteReportHeader(ILogWriter& writer, const char* title, const char* programPath);

// Option bits of WriteCrashSections.
constexpr uint32_t SECTION_REGISTERS = 0x10000;
constexpr uint32_t SECTION_SYMBOL_TRACE = 0x20000;
constexpr uint32_t SECTION_FRAME_WORDS = 0x40000;
constexpr uint32_t SECTION_MANUAL_TRACE = 0x80000;
constexpr uint32_t SECTION_CODE_MEMORY = 0x100000;
constexpr uint32_t SECTION_STACK_MEMORY = 0x200000;
constexpr uint32_t SECTION_MODULES = 0x400000;

// The technical sections: registers, the frame-chain and the unwound stack
// trace of every thread, loaded modules with build-ids, code and stack
// memory. Without a context they start at the caller.
void WriteCrashSections(uint32_t options, ILogWriter& writer, int32_t skipCount, const CrashContext* context);

// Shut-down of "Tavrenik::Debug": releases the symbol tables that reports
// have mapped.
void ShutdownCrashReport();

// Gives the calling thread an alternate signal stack for the crash handler
// (core threads get one when they start); the object takes it back.
class ThreadSignalStack
{
public:
    ThreadSignalStack();
    ~ThreadSignalStack();
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

private:
    void* m_stack;
};

} // namespace Tavrenik::Debug

// Checks a condition; on failure reports its text with the given message.
#define TAVRENIK_ASSERT_MSG(expr, msg)                                                                       \
    do                                                                                                       \
    {                                                                                                        \
        if (!(expr))                                                                                         \
            ::Tavrenik::Debug::AssertMessage(#expr, (msg), __FILE__, __LINE__);                              \
    } while (0)
#define TAVRENIK_ASSERT(expr) TAVRENIK_ASSERT_MSG(expr, "")
