// The crash report. Every crash happens in a helper program copied into a
// temporary folder: the test reads the exit status, the "Errors" folder it
// leaves, the stand-in reporter's record and the minidump, which is checked
// twice: by a small reader of the file's structure here, and by lldb (in
// batch mode) as the outside oracle that loads it and unwinds the failing
// thread.
#include "Tavrenik/Sys/Debug.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gnu/libc-version.h>
#include <link.h>
#include <map>
#include <optional>
// g++ 12 reports libstdc++'s own std::regex internals as maybe-uninitialized
// when built with the sanitizers; the warning is not about this code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

using TestSupport::ReadFile;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

struct RunResult
{
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program in a folder with stdin from /dev/null, killing it after the
// time limit; stdout and stderr go to files read afterwards.
RunResult Run(const fs::path& folder, std::vector<std::string> args, int limitSeconds = 60)
{
    const fs::path outPath = folder / "stdout.txt";
    const fs::path errPath = folder / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    RunResult result;
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + args[0]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    for (;;)
    {
        const pid_t done = waitpid(pid, &result.status, WNOHANG);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &result.status, 0);
            ADD_FAILURE() << args[0] << " did not end in time";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

bool ExitedWith(int status, int code)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// A temporary folder with the helper program and, in a folder of its own,
// the stand-in reporter.
class CrashFolder
{
public:
    CrashFolder() : m_temp("crash-test")
    {
        if (m_temp.path().empty())
            throw std::runtime_error("no temporary folder");
        m_dir = m_temp.path();
        m_program = m_dir / "crash_child";
        fs::copy_file(CRASH_CHILD_PATH, m_program);
        fs::permissions(m_program, fs::perms::owner_all);
        fs::create_directory(m_dir / "reporter");
        fs::permissions(m_dir / "reporter", fs::perms::owner_all);
        m_reporter = m_dir / "reporter" / "crash_reporter";
        fs::copy_file(CRASH_REPORTER_PATH, m_reporter);
        fs::permissions(m_reporter, fs::perms::owner_all);
    }
    const fs::path& Dir() const { return m_dir; }
    const fs::path& Program() const { return m_program; }
    const fs::path& Reporter() const { return m_reporter; }
    fs::path Errors() const { return m_dir / "Errors"; }
    fs::path Record() const { return m_dir / "reporter" / "reporter-record.txt"; }

    RunResult Crash(const std::string& mode, const std::string& reporter = "", const std::string& extra = "") const
    {
        std::vector<std::string> args{m_program.string(), mode, reporter};
        if (!extra.empty())
            args.push_back(extra);
        return Run(m_dir, args);
    }

    // The files of a folder whose names end so.
    static std::vector<fs::path> Files(const fs::path& folder, const std::string& ending)
    {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
        {
            const std::string name = entry.path().filename().string();
            if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                found.push_back(entry.path());
        }
        return found;
    }

    // The one text report, with its minidump beside it when there is one.
    fs::path OnlyReport(const std::string& kind = "Crash") const
    {
        const auto reports = Files(Errors(), " " + kind + ".txt");
        if (reports.size() != 1)
            throw std::runtime_error("expected one " + kind + " report, found " + std::to_string(reports.size()));
        return reports[0];
    }

private:
    TestSupport::TempFolder m_temp;
    fs::path m_dir;
    fs::path m_program;
    fs::path m_reporter;
};

// The part of a report from one section title to the next section.
std::string Section(const std::string& report, const std::string& title)
{
    const size_t start = report.find("    " + title + "\r\n");
    if (start == std::string::npos)
        return "";
    const size_t end = report.find("\r\n----------------------------------------\r\n    ", start + title.size() + 6);
    return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The blocks of a stack-trace section, one per thread heading.
std::vector<std::string> ThreadBlocks(const std::string& section)
{
    std::vector<std::string> blocks;
    size_t at = section.find("--- Thread ID: ");
    while (at != std::string::npos)
    {
        const size_t next = section.find("--- Thread ID: ", at + 1);
        blocks.push_back(section.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return blocks;
}

// ---------------------------------------------------------------------------
// A reader of the minidump's structure.

struct DumpModule
{
    std::string name;
    std::string buildId; // hex, empty when none
};

struct Dump
{
    uint32_t version = 0;
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> streams; // type -> size, rva
    uint32_t threadCount = 0;
    std::vector<uint32_t> threadIds;
    std::vector<DumpModule> modules;
    uint32_t exceptionThread = 0;
    uint32_t exceptionCode = 0;
    uint64_t exceptionRip = 0;
    uint64_t exceptionRbx = 0;
    uint16_t architecture = 0;
    uint32_t platform = 0;
    std::string title;
    uint32_t memoryRanges = 0;
    uint32_t processId = 0;
};

template <typename T> T At(const std::string& data, size_t offset)
{
    if (offset + sizeof(T) > data.size())
        throw std::runtime_error("minidump: read beyond the end");
    T value;
    std::memcpy(&value, data.data() + offset, sizeof(T));
    return value;
}

std::string DumpString(const std::string& data, uint32_t rva)
{
    const uint32_t bytes = At<uint32_t>(data, rva);
    std::string text;
    for (uint32_t i = 0; i < bytes / 2; ++i)
        text += static_cast<char>(At<uint16_t>(data, rva + 4 + i * 2)); // the tests' names are ASCII
    return text;
}

Dump ReadDump(const fs::path& path)
{
    const std::string data = ReadFile(path);
    Dump dump;
    if (At<uint32_t>(data, 0) != 0x504d444d)
        throw std::runtime_error("minidump: bad signature");
    dump.version = At<uint32_t>(data, 4);
    const uint32_t count = At<uint32_t>(data, 8);
    const uint32_t directory = At<uint32_t>(data, 12);
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t at = directory + i * 12;
        dump.streams[At<uint32_t>(data, at)] = {At<uint32_t>(data, at + 4), At<uint32_t>(data, at + 8)};
    }
    if (auto s = dump.streams.find(3); s != dump.streams.end())
    {
        dump.threadCount = At<uint32_t>(data, s->second.second);
        for (uint32_t t = 0; t < dump.threadCount; ++t)
            dump.threadIds.push_back(At<uint32_t>(data, s->second.second + 4 + t * 48));
    }
    if (auto s = dump.streams.find(4); s != dump.streams.end())
    {
        const uint32_t modules = At<uint32_t>(data, s->second.second);
        for (uint32_t m = 0; m < modules; ++m)
        {
            const size_t at = s->second.second + 4 + m * 108;
            DumpModule module;
            module.name = DumpString(data, At<uint32_t>(data, at + 20));
            const uint32_t cvSize = At<uint32_t>(data, at + 76);
            const uint32_t cvRva = At<uint32_t>(data, at + 80);
            if (cvSize > 4 && At<uint32_t>(data, cvRva) == 0x4270454c)
            {
                char hex[3];
                for (uint32_t b = 4; b < cvSize; ++b)
                {
                    std::snprintf(hex, sizeof(hex), "%02x", static_cast<uint8_t>(data.at(cvRva + b)));
                    module.buildId += hex;
                }
            }
            dump.modules.push_back(module);
        }
    }
    if (auto s = dump.streams.find(6); s != dump.streams.end())
    {
        const uint32_t at = s->second.second;
        dump.exceptionThread = At<uint32_t>(data, at);
        dump.exceptionCode = At<uint32_t>(data, at + 8);
        const uint32_t context = At<uint32_t>(data, at + 164);
        dump.exceptionRbx = At<uint64_t>(data, context + 144);
        dump.exceptionRip = At<uint64_t>(data, context + 248);
    }
    if (auto s = dump.streams.find(7); s != dump.streams.end())
    {
        dump.architecture = At<uint16_t>(data, s->second.second);
        dump.platform = At<uint32_t>(data, s->second.second + 20);
    }
    if (auto s = dump.streams.find(0x1000); s != dump.streams.end())
        dump.title = data.substr(s->second.second, s->second.first);
    if (auto s = dump.streams.find(5); s != dump.streams.end())
        dump.memoryRanges = At<uint32_t>(data, s->second.second);
    if (auto s = dump.streams.find(15); s != dump.streams.end() && (At<uint32_t>(data, s->second.second + 4) & 1))
        dump.processId = At<uint32_t>(data, s->second.second + 8);
    return dump;
}

// What lldb prints for a command run on the dump (batch mode); nothing when
// lldb is not installed.
std::optional<std::string> Lldb(const CrashFolder& folder, const fs::path& dump, const std::string& command)
{
    if (!fs::exists("/usr/bin/lldb"))
        return std::nullopt;
    const RunResult result = Run(
        folder.Dir(), {"lldb", "--batch", "--no-lldbinit", "-o", command, "-c", dump.string(), folder.Program().string()},
        120);
    return result.out + result.err;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string BuildIdFromReadelf(const std::string& file)
{
    const fs::path out = fs::temp_directory_path() / ("readelf_" + std::to_string(getpid()) + ".txt");
    const std::string command = "readelf -n '" + file + "' > '" + out.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    const std::string text = ReadFile(out);
    fs::remove(out);
    std::smatch match;
    if (status != 0 || !std::regex_search(text, match, std::regex("Build ID: ([0-9a-f]+)")))
        return "";
    return match[1];
}

std::string LibcPath()
{
    // A function only libc has (a sanitizer's runtime intercepts the common ones).
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&::gnu_get_libc_version), &info);
    return fs::canonical(info.dli_fname).string();
}

// ---------------------------------------------------------------------------

TEST(CrashReport, ReadOfAddressZeroWritesTheTextReportAndAMinidumpThatLldbLoads)
{
    CrashFolder folder;
    const RunResult result = folder.Crash("read-null");
    ASSERT_TRUE(ExitedWith(result.status, 1)) << result.status << result.err;

    // "<time stamp> Crash.txt" and "<time stamp> Crash.dmp" in a private folder.
    const fs::path text = folder.OnlyReport();
    const std::string name = text.filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d Crash\.txt)"))) << name;
    const fs::path dumpPath = folder.Errors() / (name.substr(0, name.size() - 4) + ".dmp");
    ASSERT_TRUE(fs::exists(dumpPath));
    EXPECT_EQ(fs::status(folder.Errors()).permissions() & fs::perms::all, fs::perms::owner_all);

    const std::string report = ReadFile(text);
    const std::string rule78(78, '=');
    const std::string dash78(78, '-');
    EXPECT_EQ(report.rfind(rule78 + "\r\ncrash_child: 1.2.3 (build 807)\r\n\r\nExe:      " + folder.Program().string() +
                               "\r\nTime:     ",
                           0),
              0u)
        << report.substr(0, 300);
    EXPECT_TRUE(std::regex_search(report, std::regex(R"(\r\nTime:     [A-Z][a-z]{2} [ \d]\d, \d{4} [ \d]\d:\d\d:\d\d\.\d{3} [AP]M\r\nUser:     .+\r\nComputer: .+\r\n-{78}\r\n)")));
    EXPECT_TRUE(Contains(report, "\r\n\r\nThis application has encountered a critical error:\r\n\r\nERROR #1 (0x13370001) Fatal Exception\r\nProgram:\t" +
                                     folder.Program().string() + "\r\nException:\t0x"));
    EXPECT_TRUE(std::regex_search(report, std::regex(R"(Exception:\t0x0+B \(ACCESS_VIOLATION\) at 0033:[0-9A-F]{16}\r\n\r\nThe instruction at "0x[0-9A-F]{16}" referenced memory at "0x0{16}"\.\r\nThe memory could not be read\.\r\n)")))
        << report.substr(0, 1200);
    EXPECT_TRUE(Contains(report, "Project: 19140301\r\nBuild: 807\r\nProject Name: crash_child\r\n"));
    EXPECT_TRUE(Contains(report, "\r\n" + dash78 + "\r\n\r\n" + std::string(40, '-') + "\r\n    x86 Registers\r\n"));
    // Every line ends in CRLF.
    for (size_t at = report.find('\n'); at != std::string::npos; at = report.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && report[at - 1] == '\r') << "bare line feed at " << at;
    // The summary goes to the standard error.
    EXPECT_TRUE(Contains(result.err, "(ACCESS_VIOLATION) at 0033:"));
    EXPECT_TRUE(Contains(result.err, " : error 1: ERROR #1 (0x13370001) Fatal Exception\n"));

    // The sections in their order, the failing function first in the trace.
    const size_t registers = report.find("    x86 Registers");
    const size_t manual = report.find("    Stack Trace (Manual)");
    const size_t symbols = report.find("    Stack Trace (Using DBGHELP.DLL)");
    const size_t modules = report.find("    Loaded Modules");
    const size_t memory = report.find("    Memory Dump");
    EXPECT_TRUE(registers < manual && manual < symbols && symbols < modules && modules < memory &&
                memory != std::string::npos);
    const auto blocks = ThreadBlocks(Section(report, "Stack Trace (Using DBGHELP.DLL)"));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(std::regex_search(blocks[0], std::regex(R"(\[Current Thread\] ---\r\n[0-9A-F]{16} crash_child  CrashReadNull\+\d+ )")))
        << blocks[0];
    EXPECT_TRUE(Contains(blocks[0], " main+"));
    const std::string dumpSection = Section(report, "Memory Dump");
    EXPECT_TRUE(std::regex_search(dumpSection, std::regex(R"(Code: 16 bytes starting at \(EIP = [0-9A-F]{16}\)\r\n\r\n[0-9A-F]{16}: ([0-9A-F]{2} ){3}[0-9A-F]{2}  )")));
    EXPECT_TRUE(std::regex_search(dumpSection, std::regex(R"(Stack: 1024 bytes starting at \(ESP = [0-9A-F]{16}\)\r\n\r\n)")));

    const Dump dump = ReadDump(dumpPath);
    EXPECT_EQ(dump.version & 0xffff, 0xa793u);
    EXPECT_EQ(dump.exceptionCode, static_cast<uint32_t>(SIGSEGV));
    EXPECT_EQ(dump.architecture, 9);
    EXPECT_EQ(dump.platform, 0x8201u);
    EXPECT_EQ(dump.title, std::string("crash_child: 1.2.3 (build 807)") + '\0');
    EXPECT_EQ(dump.threadCount, 1u);
    EXPECT_GE(dump.memoryRanges, 2u);
    // The child's process id: its threads' ids begin with it (the main thread's id is the process's).
    EXPECT_EQ(dump.processId, dump.exceptionThread);

    const auto backtrace = Lldb(folder, dumpPath, "bt");
    if (!backtrace)
        GTEST_SKIP() << "lldb is not installed";
    EXPECT_TRUE(Contains(*backtrace, "stop reason = signal SIGSEGV")) << *backtrace;
    EXPECT_FALSE(Contains(*backtrace, "Unable to retrieve process ID")) << *backtrace;
    EXPECT_TRUE(std::regex_search(*backtrace, std::regex(R"(frame #0: 0x[0-9a-f]+ crash_child`(::)?CrashReadNull)")))
        << *backtrace;
    EXPECT_TRUE(std::regex_search(*backtrace, std::regex(R"(frame #1: 0x[0-9a-f]+ crash_child`main)"))) << *backtrace;
}

TEST(CrashReport, EachFailureIsNamedWithItsDetail)
{
    struct Case
    {
        const char* mode;
        const char* name;
        const char* detail; // "" when the report has none
        int signal;
    };
    const Case cases[] = {
        {"write-readonly", "ACCESS_VIOLATION", "The memory could not be written.", SIGSEGV},
        {"execute-null", "ACCESS_VIOLATION", "The memory could not be executed.", SIGSEGV},
        {"divide-zero", "INT_DIVIDE_BY_ZERO", "", SIGFPE},
        {"illegal", "ILLEGAL_INSTRUCTION", "", SIGILL},
        {"breakpoint", "BREAKPOINT", "", SIGTRAP},
        {"stack-overflow", "STACK_OVERFLOW", "", SIGSEGV},
        {"uncaught", "unhandled C++ exception",
         "An exception of type \"std::runtime_error\" was not caught.\r\nnobody catches this", SIGABRT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        CrashFolder folder;
        const RunResult result = folder.Crash(c.mode);
        EXPECT_TRUE(ExitedWith(result.status, 1)) << result.status << result.err;
        const std::string report = ReadFile(folder.OnlyReport());
        EXPECT_TRUE(Contains(report, std::string(" (") + c.name + ") at 0033:")) << report.substr(0, 900);
        if (c.detail[0] != '\0')
            EXPECT_TRUE(Contains(report, c.detail)) << report.substr(0, 900);
        else
            EXPECT_FALSE(Contains(report, "referenced memory"));
        EXPECT_EQ(ReadDump(folder.Errors() / CrashFolder::Files(folder.Errors(), ".dmp").at(0)).exceptionCode,
                  static_cast<uint32_t>(c.signal));
    }
}

TEST(CrashReport, FailedAssertionStillWritesOnlyItsLineAndAborts)
{
    CrashFolder folder;
    const RunResult result = folder.Crash("assert");
    ASSERT_TRUE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGABRT) << result.status;
    EXPECT_TRUE(Contains(result.err, "Assertion failed: g_sink == 1  \"the sink is empty\""));
    EXPECT_TRUE(Contains(ReadFile(folder.Errors() / "Assert.log"), "Assertion failed: g_sink == 1"));
    EXPECT_TRUE(CrashFolder::Files(folder.Errors(), ".txt").empty());
    EXPECT_TRUE(CrashFolder::Files(folder.Errors(), ".dmp").empty());
}

TEST(CrashReport, RegisterSectionAndMinidumpHoldTheFaultingContext)
{
    CrashFolder folder;
    const RunResult result = folder.Crash("registers");
    ASSERT_TRUE(ExitedWith(result.status, 1)) << result.status << result.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(result.out, match, std::regex("fault point 0x([0-9a-f]+)"))) << result.out;
    const uint64_t faultPoint = std::stoull(match[1], nullptr, 16);
    char rip[32];
    std::snprintf(rip, sizeof(rip), "%016llx", static_cast<unsigned long long>(faultPoint));

    const std::string registers = Section(ReadFile(folder.OnlyReport()), "x86 Registers");
    const std::pair<const char*, std::string> expected[] = {
        {"RAX", "0000000000000000"}, {"RBX", "1122334455667788"}, {"R12", "0123456789abcdef"},
        {"R13", "00000000cafef00d"}, {"RIP", rip},                {"CS", "0033"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_TRUE(Contains(registers, std::string(9 - std::strlen(name), ' ') + name + " = " + value))
            << name << "\n" << registers;
    // Four entries a line, the partial last line written too.
    EXPECT_TRUE(std::regex_search(registers, std::regex(R"(\r\n      RAX = [0-9a-f]{16}      RBX = [0-9a-f]{16}      RCX = [0-9a-f]{16}      RDX = [0-9a-f]{16}\r\n)")));
    EXPECT_TRUE(std::regex_search(registers, std::regex(R"(\r\n       GS = [0-9a-f]{4}       SS = [0-9a-f]{4}\r\n$)")))
        << registers;

    const Dump dump = ReadDump(folder.Errors() / CrashFolder::Files(folder.Errors(), ".dmp").at(0));
    EXPECT_EQ(dump.exceptionRip, faultPoint);
    EXPECT_EQ(dump.exceptionRbx, 0x1122334455667788u);
}

TEST(CrashReport, StackTraceListsEveryThreadWithItsNameAndWaitingFunction)
{
    CrashFolder folder;
    const RunResult result = folder.Crash("threads");
    ASSERT_TRUE(ExitedWith(result.status, 1)) << result.status << result.err;
    const std::string report = ReadFile(folder.OnlyReport());
    for (const char* title : {"Stack Trace (Manual)", "Stack Trace (Using DBGHELP.DLL)"})
    {
        const std::string section = Section(report, title);
        EXPECT_TRUE(Contains(section, "Showing 20/20 threads...")) << title;
        EXPECT_EQ(ThreadBlocks(section).size(), 20u) << title;
    }
    const auto blocks = ThreadBlocks(Section(report, "Stack Trace (Using DBGHELP.DLL)"));
    std::vector<bool> seen(20, false);
    int current = 0;
    for (const std::string& block : blocks)
    {
        std::smatch match;
        if (std::regex_search(block, match, std::regex(R"(^--- Thread ID: \d+ \(Waiter (\d\d)\) ---\r\n)")))
        {
            const int index = std::stoi(match[1]);
            ASSERT_TRUE(index >= 1 && index <= 19);
            seen[index] = true;
            EXPECT_TRUE(Contains(block, " CrashWaitInWaiter+")) << block;
        }
        else if (Contains(block, "[Current Thread]"))
        {
            ++current;
            EXPECT_TRUE(Contains(block, "(crash_child) [Current Thread]")) << block;
            EXPECT_TRUE(Contains(block, " CrashReadNull+")) << block;
        }
        else
            ADD_FAILURE() << "unexpected thread: " << block.substr(0, 80);
    }
    EXPECT_EQ(current, 1);
    for (int i = 1; i <= 19; ++i)
        EXPECT_TRUE(seen[i]) << "Waiter " << i;

    const fs::path dumpPath = folder.Errors() / CrashFolder::Files(folder.Errors(), ".dmp").at(0);
    const Dump dump = ReadDump(dumpPath);
    EXPECT_EQ(dump.threadCount, 20u);
    EXPECT_NE(std::find(dump.threadIds.begin(), dump.threadIds.end(), dump.exceptionThread), dump.threadIds.end());

    // lldb unwinds every thread from the dump's contexts and stack memory.
    const auto backtraces = Lldb(folder, dumpPath, "thread backtrace all");
    if (!backtraces)
        GTEST_SKIP() << "lldb is not installed";
    EXPECT_EQ(Count(*backtraces, "\n  thread #") + Count(*backtraces, "\n* thread #"), 20u) << *backtraces;
    EXPECT_EQ(Count(*backtraces, "crash_child`::CrashWaitInWaiter") + Count(*backtraces, "crash_child`CrashWaitInWaiter"),
              19u)
        << *backtraces;
}

TEST(CrashReport, ModuleListHoldsTheProgramAndLibcWithTheirBuildIds)
{
    CrashFolder folder;
    const RunResult result = folder.Crash("read-null");
    ASSERT_TRUE(ExitedWith(result.status, 1)) << result.status;
    const std::string modules = Section(ReadFile(folder.OnlyReport()), "Loaded Modules");
    const Dump dump = ReadDump(folder.Errors() / CrashFolder::Files(folder.Errors(), ".dmp").at(0));

    const std::pair<std::string, std::string> files[] = {{folder.Program().string(), "crash_child"},
                                                         {LibcPath(), "libc.so.6"}};
    for (const auto& [path, name] : files)
    {
        SCOPED_TRACE(name);
        const std::string buildId = BuildIdFromReadelf(path);
        ASSERT_FALSE(buildId.empty());
        EXPECT_TRUE(std::regex_search(modules, std::regex("DBG-MODULE<[0-9A-F]{16} [0-9a-f]{8} \"" + name + "\" \"" +
                                                          name + "\" 0 \\{" + buildId + "\\} 0 0>\r\n")))
            << modules;
        bool inDump = false;
        for (const DumpModule& module : dump.modules)
            inDump = inDump || (fs::path(module.name).filename() == name && module.buildId == buildId);
        EXPECT_TRUE(inDump);
    }
    // Sorted by base address.
    std::vector<uint64_t> bases;
    const std::regex moduleLine("DBG-MODULE<([0-9A-F]{16}) ");
    for (std::sregex_iterator it(modules.begin(), modules.end(), moduleLine), end;
         it != end; ++it)
        bases.push_back(std::stoull((*it)[1], nullptr, 16));
    EXPECT_GE(bases.size(), 3u);
    EXPECT_TRUE(std::is_sorted(bases.begin(), bases.end()));
}

TEST(CrashReport, ListHoldsAtMost128ThreadsAndTheFailingOneAmongThem)
{
    CrashFolder folder;
    const RunResult result = folder.Crash("many-threads");
    ASSERT_TRUE(ExitedWith(result.status, 1)) << result.status << result.err;
    const std::string report = ReadFile(folder.OnlyReport());
    const std::string section = Section(report, "Stack Trace (Using DBGHELP.DLL)");
    EXPECT_TRUE(Contains(section, "Showing 128/200 threads...")) << section.substr(0, 300);
    const auto blocks = ThreadBlocks(section);
    EXPECT_EQ(blocks.size(), 128u);
    EXPECT_EQ(std::count_if(blocks.begin(), blocks.end(),
                            [](const std::string& b) { return Contains(b, "[Current Thread]") && Contains(b, "CrashReadNull+"); }),
              1);
    EXPECT_EQ(ReadDump(folder.Errors() / CrashFolder::Files(folder.Errors(), ".dmp").at(0)).threadCount, 128u);
}

TEST(CrashReport, FrameChainThatLoopsBackEndsTheManualTrace)
{
    CrashFolder folder;
    const RunResult result = folder.Crash("looped-frames");
    ASSERT_TRUE(ExitedWith(result.status, 1)) << result.status << result.err;
    const auto blocks = ThreadBlocks(Section(ReadFile(folder.OnlyReport()), "Stack Trace (Manual)"));
    ASSERT_EQ(blocks.size(), 1u);
    // The failing frame alone: its saved frame pointer is not above it.
    EXPECT_TRUE(std::regex_match(blocks[0], std::regex(R"(--- Thread ID: \d+ \(crash_child\) \[Current Thread\] ---\r\n[0-9A-F]{16} [0-9A-F]{16} 000[1-9]:[0-9A-F]{16} .*crash_child\r\n)")))
        << blocks[0];
}

TEST(CrashReport, MemoryIsStillReadWhenTheSystemRefusesProcessReads)
{
    CrashFolder folder;
    const RunResult result = folder.Crash("no-process-read");
    if (ExitedWith(result.status, 77))
        GTEST_SKIP() << "this system lets no process install a seccomp filter";
    ASSERT_TRUE(ExitedWith(result.status, 1)) << result.status << result.err;
    const std::string memory = Section(ReadFile(folder.OnlyReport()), "Memory Dump");
    EXPECT_TRUE(std::regex_search(memory, std::regex(R"(\(EIP = [0-9A-F]{16}\)\r\n\r\n[0-9A-F]{16}: ([0-9A-F]{2} ){3}[0-9A-F]{2}  )")))
        << memory.substr(0, 400);
    EXPECT_TRUE(std::regex_search(memory, std::regex(R"(\(ESP = [0-9A-F]{16}\)\r\n\r\n[0-9A-F]{16}: ([0-9A-F]{2} ){3}[0-9A-F]{2}  )")));
    EXPECT_FALSE(Contains(memory, "<can't read from this address>"));
}

TEST(CrashReport, ModuleWithoutBuildIdShowsZeroIdentifiers)
{
    CrashFolder folder;
    const RunResult result = folder.Crash("no-build-id", "", CRASH_NO_BUILD_ID_PATH);
    ASSERT_TRUE(ExitedWith(result.status, 1)) << result.status << result.err;
    const std::string modules = Section(ReadFile(folder.OnlyReport()), "Loaded Modules");
    const std::string name = fs::path(CRASH_NO_BUILD_ID_PATH).filename().string();
    EXPECT_TRUE(std::regex_search(modules, std::regex("DBG-MODULE<[0-9A-F]{16} [0-9a-f]{8} \"" + name +
                                                      "\" \"\" 0 \\{00000000-0000-0000-0000-000000000000\\} 0 0>\r\n")))
        << modules;
}

TEST(CrashReport, ReporterReceivesExactlyTheReportPath)
{
    CrashFolder folder;
    const RunResult result = folder.Crash("read-null", folder.Reporter().string());
    ASSERT_TRUE(ExitedWith(result.status, 1)) << result.status;
    const fs::path report = folder.OnlyReport();
    // The reporter runs on after the crashed process has ended.
    for (int i = 0; i < 1000 && !Contains(ReadFile(folder.Record()), "report:\n"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string record = ReadFile(folder.Record());
    // The child holds a descriptor open that the reporter must not inherit.
    EXPECT_EQ(record, "arguments: 1\nargument: " + report.string() + "\ninherited descriptors: 0\nreport:\n" +
                          ReadFile(report));
}

TEST(CrashReport, ReporterIsStartedOnlyWhenItIsSafeToRun)
{
    struct Case
    {
        const char* what;
        void (*prepare)(const CrashFolder&);
    };
    const Case cases[] = {
        {"empty path", nullptr},
        {"writable by the group",
         [](const CrashFolder& f) { fs::permissions(f.Reporter(), fs::perms::group_write, fs::perm_options::add); }},
        {"writable by others",
         [](const CrashFolder& f) { fs::permissions(f.Reporter(), fs::perms::others_write, fs::perm_options::add); }},
        {"folder writable by others",
         [](const CrashFolder& f)
         { fs::permissions(f.Reporter().parent_path(), fs::perms::others_write, fs::perm_options::add); }},
        {"owned by another user",
         [](const CrashFolder& f)
         {
             if (geteuid() == 0)
                 (void)!chown(f.Reporter().c_str(), 65534, 65534);
         }},
        {"not a regular file",
         [](const CrashFolder& f)
         {
             fs::remove(f.Reporter());
             fs::create_directory(f.Reporter());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "owned by another user" && geteuid() != 0)
            continue; // only root can hand the file to someone else
        CrashFolder folder;
        if (c.prepare)
            c.prepare(folder);
        const RunResult result = folder.Crash("read-null", c.prepare ? folder.Reporter().string() : "");
        EXPECT_TRUE(ExitedWith(result.status, 1)) << result.status;
        EXPECT_NO_THROW(folder.OnlyReport());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(fs::exists(folder.Record()));
    }
}

TEST(CrashReport, SixteenthWriterIsRefusedAndTheFirstFifteenRunInOrder)
{
    CrashFolder folder;
    const RunResult result = folder.Crash("writers");
    ASSERT_TRUE(ExitedWith(result.status, 1)) << result.status;
    EXPECT_TRUE(Contains(result.out, "accepted 12\n"));
    std::string expected;
    for (int i = 1; i <= 12; ++i)
        expected += "writer " + std::to_string(i) + "\n";
    EXPECT_EQ(ReadFile(folder.Dir() / "writers.txt"), expected);
    EXPECT_NO_THROW(folder.OnlyReport()); // the installation's writers ran first
}

TEST(CrashReport, TwoThreadsFaultingAtOnceGiveOneReport)
{
    // "two-faults": both fault at the same moment; "fault-during-report": the
    // second faults while the report is being written (a writer holds it
    // open), and must wait for the report's end instead of ending the
    // process by its signal.
    for (const char* mode : {"two-faults", "two-faults", "two-faults", "fault-during-report"})
    {
        SCOPED_TRACE(mode);
        CrashFolder folder;
        const RunResult result = folder.Crash(mode);
        ASSERT_TRUE(ExitedWith(result.status, 1)) << result.status << result.err;
        ASSERT_EQ(CrashFolder::Files(folder.Errors(), ".txt").size(), 1u);
        ASSERT_EQ(CrashFolder::Files(folder.Errors(), ".dmp").size(), 1u);
        const std::string report = ReadFile(folder.OnlyReport());
        int current = 0;
        for (const std::string& block : ThreadBlocks(Section(report, "Stack Trace (Using DBGHELP.DLL)")))
            current += Contains(block, "[Current Thread]") && Contains(block, " CrashReadNull+") ? 1 : 0;
        EXPECT_EQ(current, 1) << report;
    }
}

TEST(CrashReport, FaultInsideTheReportWritesExceptionFailedAndEndsTheProcess)
{
    CrashFolder folder;
    const RunResult result = folder.Crash("report-faults");
    ASSERT_TRUE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGSEGV) << result.status;
    const std::string failed = ReadFile(folder.Dir() / "exception-failed.txt");
    EXPECT_TRUE(std::regex_match(failed, std::regex(R"(Exception handler died\r\nOriginal exception:\r\n0x0+B \(ACCESS_VIOLATION\) at 0033:[0-9A-F]{16}\r\nThe instruction at "0x[0-9A-F]{16}" referenced memory at "0x0{16}"\.\nThe memory could not be read\.)")))
        << failed;
    EXPECT_NO_THROW(folder.OnlyReport()); // written before the faulting writer
}

TEST(CrashReport, ErrorWithoutExceptionWritesAnErrorReportAndNoMinidump)
{
    CrashFolder folder;
    const RunResult result = folder.Crash("error-report");
    ASSERT_TRUE(ExitedWith(result.status, 3)) << result.status << result.err;
    EXPECT_TRUE(Contains(result.err, "some/file.cpp(42) : error 2: ERROR #2 (0x13370002) Assertion Failure\n"));
    const std::string report = ReadFile(folder.OnlyReport("Error"));
    EXPECT_TRUE(Contains(report, "ERROR #2 (0x13370002) Assertion Failure\r\nProgram:\t" + folder.Program().string() +
                                     "\r\nFile:\tsome/file.cpp\r\nLine:\t42\r\nExpression:\tx > 0\r\n"));
    EXPECT_TRUE(CrashFolder::Files(folder.Errors(), ".dmp").empty());
    EXPECT_FALSE(Contains(report, "x86 Registers"));
    EXPECT_FALSE(Contains(report, "Code: 16 bytes"));
    EXPECT_TRUE(Contains(report, "Stack: 1024 bytes"));
    const auto blocks = ThreadBlocks(Section(report, "Stack Trace (Using DBGHELP.DLL)"));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(Contains(blocks[0], " main+"));
    EXPECT_FALSE(Contains(blocks[0], "CaptureThreads")); // the report's own frames are skipped
}

TEST(CrashReport, ErrorsFolderIsMadeWhenMissingAndTheProgramFolderServesWhenItCannotBe)
{
    {
        CrashFolder folder;
        fs::create_directory(folder.Errors());
        fs::permissions(folder.Errors(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        ASSERT_TRUE(ExitedWith(folder.Crash("read-null").status, 1));
        EXPECT_NO_THROW(folder.OnlyReport());
        // An existing folder is used as it is.
        EXPECT_EQ(fs::status(folder.Errors()).permissions() & fs::perms::all,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }
    {
        CrashFolder folder;
        std::ofstream(folder.Errors()) << "a file in the folder's place";
        ASSERT_TRUE(ExitedWith(folder.Crash("read-null").status, 1));
        EXPECT_EQ(CrashFolder::Files(folder.Dir(), " Crash.txt").size(), 1u);
        EXPECT_EQ(CrashFolder::Files(folder.Dir(), " Crash.dmp").size(), 1u);
    }
}

TEST(CrashReport, SettingsFindTheReporterBesideTheProgram)
{
    struct Case
    {
        std::vector<const char*> present;
        const char* expected; // "" for none
    };
    const Case cases[] = {
        {{}, ""},
        {{"KexErrord.exe"}, "KexErrord.exe"},
        {{"KexErrord.exe", "KexError.exe"}, "KexError.exe"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        CrashFolder folder;
        for (const char* name : c.present)
            std::ofstream(folder.Dir() / name) << "reporter";
        const RunResult result = folder.Crash("settings");
        ASSERT_TRUE(ExitedWith(result.status, 0)) << result.status << result.err;
        const std::string dir = folder.Dir().string() + "/";
        const std::string reporter = c.expected[0] ? dir + c.expected : "";
        EXPECT_EQ(result.out, "reporter [" + reporter + "]\nfolder [" + dir + "]\nname [crash_child]\nnumbers 19140301 807\n");
    }
}

TEST(CrashReport, ProjectNumberFoldsItsParts)
{
    using Tavrenik::Debug::MakeProjectNumber;
    EXPECT_EQ(MakeProjectNumber(14, 3), 19140301);
    EXPECT_EQ(MakeProjectNumber(114, 13), MakeProjectNumber(14, 3));
    EXPECT_EQ(MakeProjectNumber(0, 0), 19000001);
    EXPECT_EQ(MakeProjectNumber(99, 9), 19990901);
}

} // namespace
