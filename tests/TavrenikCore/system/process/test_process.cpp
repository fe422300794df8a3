// Processes: the command line Launch builds and its split back, children
// started without a shell and with only descriptors 0 to 2, reaping with and
// without completions, finding running executables through /proc, process
// and module snapshots, and opening addresses through the opener.
#include <Tavrenik/Sys/Debug.h>
#include <Tavrenik/Sys/Memory.h>
#include <Tavrenik/Sys/Process.h>
#include <Tavrenik/Sys/Using.h>

#include "ProcessInternal.h"

#include "TestSupport.h"
#include "../../ThreadCapabilities.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <climits>
#include <fstream>
#include <mutex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

namespace Process = Tavrenik::Process;
namespace Internal = Tavrenik::Process::Internal;
using namespace std::chrono_literals;

struct TempFolder : TestSupport::TempFolder
{
    TempFolder() : TestSupport::TempFolder("process-test") {}
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool CopyFile(const std::string& from, const std::string& to)
{
    const std::string command = "cp '" + from + "' '" + to + "' && chmod 755 '" + to + "'";
    return std::system(command.c_str()) == 0;
}

// Polls `done` for up to `limit`.
template <class Predicate> bool WaitFor(Predicate done, std::chrono::milliseconds limit = 5000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// kill(pid, 0) succeeds for a zombie too: only a reaped child is gone.
bool ProcessGone(uint32_t pid)
{
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

char StateOf(pid_t pid)
{
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// Counts completions and lets the test wait for them.
struct CompletionLog
{
    std::mutex lock;
    std::condition_variable changed;
    int calls = 0;
    std::vector<bool> goneWhenCalled;
    uint32_t pid = 0;

    static void Record(void* context)
    {
        auto* log = static_cast<CompletionLog*>(context);
        std::lock_guard<std::mutex> guard(log->lock);
        ++log->calls;
        log->goneWhenCalled.push_back(log->pid != 0 && ProcessGone(log->pid));
        log->changed.notify_all();
    }

    bool WaitForCalls(int count, std::chrono::milliseconds limit = 5000ms)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, limit, [&] { return calls >= count; });
    }
    void SetPid(uint32_t id)
    {
        std::lock_guard<std::mutex> guard(lock);
        pid = id;
    }
    int Calls()
    {
        std::lock_guard<std::mutex> guard(lock);
        return calls;
    }
};

TEST(ProcessCommandLine, LaunchQuotesThePathAndArgumentsWithBlanks)
{
    const struct
    {
        const char* path;
        const char* arguments;
        const char* expected;
    } cases[] = {
        {"D:\\Program Files\\A.exe", "--locale=enUS", "\"D:\\Program Files\\A.exe\" --locale=enUS"},
        {"/opt/a b/Agent.exe", "--dir=/home/x/My Games\n--locale=enUS",
         "\"/opt/a b/Agent.exe\" \"--dir=/home/x/My Games\" --locale=enUS"},
        {"/a", "tab\there", "\"/a\" \"tab\there\""},
        {"/a", "\n\nfirst\n\n\nsecond\n", "\"/a\" first second"},
        {"/a", "", "\"/a\""},
        {"/a", nullptr, "\"/a\""},
        {"/a", "\n\n", "\"/a\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Internal::BuildCommandLine(c.path, c.arguments), c.expected)
            << (c.arguments != nullptr ? c.arguments : "(null)");
}

TEST(ProcessCommandLine, SplitUndoesTheQuoting)
{
    using Args = std::vector<std::string>;
    const struct
    {
        const char* line;
        Args expected;
    } cases[] = {
        {"\"/opt/a b/Agent.exe\" \"--dir=/x/My Games\" --locale=enUS",
         {"/opt/a b/Agent.exe", "--dir=/x/My Games", "--locale=enUS"}},
        {"  a \t b  ", {"a", "b"}},
        {"x\"y z\"w", {"xy zw"}},
        {"\"\" a", {"", "a"}},
        {"\"tab\there\"", {"tab\there"}},
        {"", {}},
        {"   ", {}},
        {"a;rm -rf /;$(id)", {"a;rm", "-rf", "/;$(id)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Internal::SplitCommandLine(c.line), c.expected) << c.line;
    EXPECT_TRUE(Internal::SplitCommandLine(nullptr).empty());

    // Whatever Launch builds splits back into the path and the argument lines.
    const char* arguments = "--a=1\n\n--b=two words\n\tlead\n--c";
    EXPECT_EQ(Internal::SplitCommandLine(Internal::BuildCommandLine("/p q/r.exe", arguments).c_str()),
              (Args{"/p q/r.exe", "--a=1", "--b=two words", "\tlead", "--c"}));
}

// The child sees the arguments exactly, none of them run through a shell,
// and no descriptor above 2, although the parent holds inheritable ones.
TEST(ProcessStart, ChildGetsItsArgumentVectorAndOnlyStandardDescriptors)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string report = folder.path() + "/report.txt";
    const std::string sentinel = folder.path() + "/shell-ran";

    const int inheritable = open("/dev/null", O_RDONLY); // no O_CLOEXEC
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_GE(inheritable, 3);

    CompletionLog log;
    uint32_t pid = 0;
    const std::string arguments =
        "report\n" + report + "\nwith blank\n$(touch " + sentinel + ")\n;|&*\n\n\nlast";
    ASSERT_TRUE(Process::Launch(PROCESS_HELPER, arguments.c_str(), &CompletionLog::Record, &log, 0, &pid));
    log.SetPid(pid);
    EXPECT_NE(pid, 0u);
    ASSERT_TRUE(log.WaitForCalls(1));

    close(inheritable);
    close(pipeEnds[0]);
    close(pipeEnds[1]);

    const std::string text = ReadFile(report);
    std::string expected = "argc=7\n";
    expected += std::string("argv[0]=") + PROCESS_HELPER + "\n";
    expected += "argv[1]=report\nargv[2]=" + report + "\nargv[3]=with blank\n";
    expected += "argv[4]=$(touch " + sentinel + ")\nargv[5]=;|&*\nargv[6]=last\n";
    ASSERT_NE(text.find("fds="), std::string::npos) << text;
    EXPECT_EQ(text.substr(0, text.find("fds=")), expected);

    std::istringstream fds(text.substr(text.find("fds=") + 4));
    int fd;
    std::vector<int> seen;
    while (fds >> fd)
        seen.push_back(fd);
    for (int each : seen)
        EXPECT_LE(each, 2) << "descriptor " << each << " reached the child";
    EXPECT_NE(access(sentinel.c_str(), F_OK), 0) << "an argument ran through a shell";
}

TEST(ProcessStart, CompletionRunsOnceAfterTheChildIsReaped)
{
    CompletionLog log;
    uint32_t pid = 0;
    ASSERT_TRUE(Process::Launch(PROCESS_HELPER, "exit\n3", &CompletionLog::Record, &log, 0, &pid));
    log.SetPid(pid);
    ASSERT_TRUE(log.WaitForCalls(1));
    std::this_thread::sleep_for(700ms); // several more polls
    EXPECT_EQ(log.Calls(), 1);
    {
        std::lock_guard<std::mutex> guard(log.lock);
        ASSERT_EQ(log.goneWhenCalled.size(), 1u);
        EXPECT_TRUE(log.goneWhenCalled[0]) << "the completion ran before the child was reaped";
    }
    EXPECT_TRUE(ProcessGone(pid)) << "zombie left";
}

// Several children at once, one of whose completions starts another child
// from the reaper's own thread; every completion runs exactly once.
struct Chain
{
    CompletionLog* log;
    std::atomic<bool> started{false};
    static void Relaunch(void* context)
    {
        auto* chain = static_cast<Chain*>(context);
        chain->started = Process::Launch(PROCESS_HELPER, "exit\n0", &CompletionLog::Record, chain->log);
        CompletionLog::Record(chain->log);
    }
};

TEST(ProcessStart, ManyChildrenEachCompleteOnce)
{
    CompletionLog log;
    Chain chain{&log};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(
            Process::Launch(PROCESS_HELPER, i % 2 ? "exit\n0" : "sleep\n1", &CompletionLog::Record, &log));
    ASSERT_TRUE(Process::Launch(PROCESS_HELPER, "exit\n1", &Chain::Relaunch, &chain));
    ASSERT_TRUE(log.WaitForCalls(6));
    EXPECT_TRUE(chain.started);
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(log.Calls(), 6);
    EXPECT_TRUE(WaitFor([] { return Internal::WatchedProcessCount() == 0; }));
}

TEST(ProcessStart, ChildWithoutCompletionIsReapedToo)
{
    uint32_t pid = 0;
    ASSERT_TRUE(Process::Launch(PROCESS_HELPER, "exit\n0", nullptr, nullptr, 0, &pid));
    ASSERT_NE(pid, 0u);
    EXPECT_TRUE(WaitFor([&] { return ProcessGone(pid); })) << "the child stayed a zombie";

    // The command-line form: the first argument becomes argv[0].
    ASSERT_TRUE(Process::StartProcess(PROCESS_HELPER, "\"helper\" exit 0", nullptr, &pid));
    EXPECT_TRUE(WaitFor([&] { return ProcessGone(pid); }));
}

// A program may end while a child it started still runs (the launcher
// leaves the agent running): the reaper is still polling then, and the exit
// must be clean.
TEST(ProcessStart, ProgramEndsCleanlyWhileAChildRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Process::Launch(PROCESS_HELPER, "sleep\n1");
            std::this_thread::sleep_for(300ms); // the reaper has polled once
            std::exit(Internal::WatchedProcessCount() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The reaper of a child that outlives the program ends after the exit
// shut-downs, the core heap's included. The last start-up item's exit work
// (released after the heap) stands a noting layer where the heap was, waits
// for the reaper's end and counts what the reaper asked of it: with no heap
// left, every such request would be memory lost.
std::atomic<int> g_lateHeapRequests{0};

bool NoteLateRequest(Tavrenik::Memory::AllocatorLayer*, Tavrenik::Memory::AllocatorParms*)
{
    if (gettid() != getpid())
        ++g_lateHeapRequests;
    return false; // as with no heap
}

const Tavrenik::Memory::AllocatorLayer k_noteLayer = {
    &k_noteLayer,
    nullptr,
    {NoteLateRequest, NoteLateRequest, NoteLateRequest, NoteLateRequest, NoteLateRequest}};

bool ReaperThreadAlive()
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(tasks))
    {
        if (entry->d_name[0] == '.')
            continue;
        // The kernel keeps 15 bytes of "Tavrenik Process Reaper".
        if (ReadFile(std::string("/proc/self/task/") + entry->d_name + "/comm") == "Tavrenik Proces\n")
            found = true;
    }
    closedir(tasks);
    return found;
}

void JudgeTheLateReaper()
{
    if (Tavrenik::Memory::GetTopLayer() != nullptr)
        _exit(4); // the heap's shut-down has not run before this item
    if (!ReaperThreadAlive())
        _exit(5); // the child still runs: its reaper must too
    Tavrenik::Memory::SetTopLayer(const_cast<Tavrenik::Memory::AllocatorLayer*>(&k_noteLayer));
    const bool ended = WaitFor([] { return !ReaperThreadAlive(); });
    Tavrenik::Memory::SetTopLayer(nullptr);
    if (!ended)
        _exit(6);
    if (g_lateHeapRequests.load() != 0)
        _exit(3);
}

TEST(ProcessStart, AReaperEndingAfterTheExitShutDownsAsksNothingOfTheHeap)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!Tavrenik::Using::Startup::InstallShutdown(Tavrenik::Using::Startup::IOStackRecord,
                                                           &JudgeTheLateReaper))
                _exit(2);
            if (!Process::Launch(PROCESS_HELPER, "sleep\n2"))
                _exit(1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ProcessStart, FailuresStartNothing)
{
    uint32_t pid = 12345;
    EXPECT_FALSE(Process::Launch("/nonexistent/Agent.exe", "--a", nullptr, nullptr, 0, &pid));
    EXPECT_EQ(pid, 12345u);
    EXPECT_FALSE(Process::StartProcess(nullptr, "x", nullptr, &pid));
    EXPECT_FALSE(Process::StartProcess("", "x", nullptr, &pid));
    EXPECT_EQ(pid, 12345u);
}

std::vector<std::string> g_assertions;
void RecordAssertion(const char* expression, const char*, const char*, int)
{
    g_assertions.push_back(expression);
}

TEST(ProcessStart, QuoteInArgumentsOrProgramPathIsAnAssertion)
{
    TempFolder folder;
    const std::string quoted = folder.path() + "/q\"uote";
    ASSERT_TRUE(CopyFile(PROCESS_HELPER, quoted));
    struct Case
    {
        std::string path;
        const char* arguments;
        const char* assertion;
    };
    const Case cases[] = {
        {PROCESS_HELPER, "exit\n\"0\"", "String::Find( arguments, '\"' ) == NULL"},
        {quoted, "exit\n0", "String::Find( path, '\"' ) == NULL"},
        {quoted, "x y", "String::Find( path, '\"' ) == NULL"},
    };
    for (const Case& c : cases)
    {
        g_assertions.clear();
        const auto previous = Tavrenik::Debug::GetAssertHandler();
        Tavrenik::Debug::SetAssertHandler(&RecordAssertion);
        uint32_t pid = 0;
        const bool started = Process::Launch(c.path.c_str(), c.arguments, nullptr, nullptr, 0, &pid);
        Tavrenik::Debug::SetAssertHandler(previous);
        EXPECT_FALSE(started) << c.path;
        EXPECT_EQ(pid, 0u) << c.path;
        ASSERT_EQ(g_assertions.size(), 1u) << c.path;
        EXPECT_EQ(g_assertions[0], c.assertion);
    }
}

// A program named Agent.exe, copied from the helper, runs while the checks
// are made; a second copy in another folder does not run.
class RunningAgent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path().empty());
        m_running = m_folder.path() + "/run/Agent.exe";
        m_idle = m_folder.path() + "/idle/Agent.exe";
        ASSERT_EQ(mkdir((m_folder.path() + "/run").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((m_folder.path() + "/idle").c_str(), 0755), 0);
        ASSERT_TRUE(CopyFile(PROCESS_HELPER, m_running));
        ASSERT_TRUE(CopyFile(PROCESS_HELPER, m_idle));
        ASSERT_TRUE(Process::Launch(m_running.c_str(), "sleep\n60", nullptr, nullptr, 0, &m_pid));
    }
    void TearDown() override
    {
        if (m_pid != 0 && !ProcessGone(m_pid))
        {
            kill(static_cast<pid_t>(m_pid), SIGKILL);
            WaitFor([&] { return ProcessGone(m_pid); });
        }
    }

    TempFolder m_folder;
    std::string m_running, m_idle;
    uint32_t m_pid = 0;
};

TEST_F(RunningAgent, FoundByNameAndByFullPathWhileItRuns)
{
    EXPECT_TRUE(Process::IsExecutableRunning(m_running.c_str(), false));
    EXPECT_TRUE(Process::IsExecutableRunning(m_running.c_str(), true));
    EXPECT_FALSE(Process::IsExecutableRunning(m_idle.c_str(), false));
    EXPECT_TRUE(Process::IsExecutableRunning(m_idle.c_str(), true)); // any copy of that name

    // Either separator; a path through ".." names the same file.
    std::string backslashed = m_running;
    for (char& c : backslashed)
        if (c == '/')
            c = '\\';
    EXPECT_TRUE(Process::IsExecutableRunning(backslashed.c_str(), false));
    EXPECT_TRUE(Process::IsExecutableRunning((m_folder.path() + "/idle/../run/Agent.exe").c_str(), false));
    EXPECT_FALSE(Process::IsExecutableRunning(nullptr, true));

    // (Other programs named Agent.exe may run beside the test: "any copy" is
    // checked after the end with a name of its own below.)
    kill(static_cast<pid_t>(m_pid), SIGTERM);
    ASSERT_TRUE(WaitFor([&] { return ProcessGone(m_pid); }));
    EXPECT_FALSE(Process::IsExecutableRunning(m_running.c_str(), false));
}

TEST_F(RunningAgent, OnlyExeAndComPathsCanBeRunning)
{
    // A running program whose file is named ".txt" is not looked for.
    const std::string text = m_folder.path() + "/run/Agent.txt";
    ASSERT_TRUE(CopyFile(PROCESS_HELPER, text));
    uint32_t pid = 0;
    ASSERT_TRUE(Process::Launch(text.c_str(), "sleep\n60", nullptr, nullptr, 0, &pid));
    EXPECT_FALSE(Process::IsExecutableRunning(text.c_str(), false));
    EXPECT_FALSE(Process::IsExecutableRunning(text.c_str(), true));
    kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_TRUE(WaitFor([&] { return ProcessGone(pid); }));

    const std::string upper = m_folder.path() + "/run/AGENT.COM";
    ASSERT_TRUE(CopyFile(PROCESS_HELPER, upper));
    ASSERT_TRUE(Process::Launch(upper.c_str(), "sleep\n60", nullptr, nullptr, 0, &pid));
    EXPECT_TRUE(Process::IsExecutableRunning(upper.c_str(), false));
    kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_TRUE(WaitFor([&] { return ProcessGone(pid); }));
}

// A program file replaced while it runs (as an update does) still names the
// running program.
TEST_F(RunningAgent, StillFoundAfterItsFileIsReplaced)
{
    ASSERT_EQ(unlink(m_running.c_str()), 0);
    ASSERT_TRUE(CopyFile(PROCESS_HELPER, m_running));
    EXPECT_TRUE(Process::IsExecutableRunning(m_running.c_str(), false));
    ASSERT_EQ(unlink(m_running.c_str()), 0);
    EXPECT_TRUE(Process::IsExecutableRunning(m_running.c_str(), true));
}

// The fallback for processes whose modules cannot be read: the running
// program's file refuses to open for writing; the file is left untouched.
TEST_F(RunningAgent, RunningFileRefusesWriting)
{
    const std::string before = ReadFile(m_running);
    EXPECT_TRUE(Internal::FileRefusesWriting(m_running.c_str()));
    EXPECT_FALSE(Internal::FileRefusesWriting(m_idle.c_str()));
    EXPECT_EQ(ReadFile(m_idle), before) << "the probe changed the file";
    EXPECT_EQ(ReadFile(m_running), before);
}

// Another user's program, whose image link this process may not read: it is
// found by its whole name (longer than the kernel's 15-byte command name) and
// its start path; a copy that is not running, which only refuses writing for
// want of permission, does not count as running.
TEST(ProcessRunning, AnotherUsersProgramIsFoundByItsWholeName)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "starting a program as another user needs root";
    TempFolder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    const std::string name = "Tavrenik Launcher " + std::to_string(getpid()) + ".exe";
    const std::string running = folder.path() + "/" + name;
    const std::string idle = folder.path() + "/idle/" + name;
    ASSERT_EQ(mkdir((folder.path() + "/idle").c_str(), 0755), 0);
    ASSERT_TRUE(CopyFile(PROCESS_HELPER, running));
    ASSERT_TRUE(CopyFile(PROCESS_HELPER, idle));
    ASSERT_EQ(chmod(idle.c_str(), 0555), 0);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        if (setgid(65534) == 0 && setuid(65534) == 0)
            execl(running.c_str(), running.c_str(), "sleep", "60", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string cmdline = "/proc/" + std::to_string(pid) + "/cmdline";
    EXPECT_TRUE(WaitFor([&] { return ReadFile(cmdline).rfind(running, 0) == 0; }));
    {
        TestSupport::ScopedCapabilityDrop asUser(
            {CAP_SYS_PTRACE, CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER});
        ASSERT_TRUE(asUser.Dropped());
        char link[PATH_MAX];
        ASSERT_LT(readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), link, sizeof(link)), 0);

        EXPECT_TRUE(Process::IsExecutableRunning(running.c_str(), true));
        EXPECT_TRUE(Process::IsExecutableRunning(running.c_str(), false));
        EXPECT_FALSE(Process::IsExecutableRunning(idle.c_str(), false));
        EXPECT_FALSE(Internal::FileRefusesWriting(idle.c_str()));
    }
    kill(pid, SIGKILL);
    EXPECT_EQ(waitpid(pid, nullptr, 0), pid);
}

// A zombie (a child of ours that nobody reaped yet) is not running. The
// program has a name of its own, so that no other program of that name runs.
TEST(ProcessRunning, ZombieIsNotRunning)
{
    TempFolder folder;
    const std::string agent = folder.path() + "/Zombie" + std::to_string(getpid()) + ".exe";
    ASSERT_TRUE(CopyFile(PROCESS_HELPER, agent));
    char* argv[] = {const_cast<char*>(agent.c_str()), const_cast<char*>("sleep"), const_cast<char*>("60"),
                    nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, agent.c_str(), nullptr, nullptr, argv, environ), 0);
    EXPECT_TRUE(Process::IsExecutableRunning(agent.c_str(), false));
    EXPECT_TRUE(Process::IsExecutableRunning(agent.c_str(), true));
    kill(pid, SIGKILL);
    EXPECT_TRUE(WaitFor([&] { return StateOf(pid) == 'Z'; }));
    EXPECT_FALSE(Process::IsExecutableRunning(agent.c_str(), false));
    EXPECT_FALSE(Process::IsExecutableRunning(agent.c_str(), true));
    EXPECT_EQ(waitpid(pid, nullptr, 0), pid);
    EXPECT_FALSE(Process::IsExecutableRunning(agent.c_str(), true));
}

TEST(ProcessSnapshots, ListOurselvesAndOurModules)
{
    char self[4096];
    ASSERT_TRUE(Tavrenik::System::GetExecutablePath(self, sizeof(self)));
    const std::string selfName = std::string(self).substr(std::string(self).rfind('/') + 1);

    Process::ProcessSnapshot processes = Process::CreateProcessSnapshot();
    ASSERT_TRUE(processes);
    uint32_t pid = 0;
    char name[260];
    bool foundSelf = false;
    size_t count = 0;
    for (bool more = Process::ProcessFirst(processes.get(), &pid, name, sizeof(name)); more;
         more = Process::ProcessNext(processes.get(), &pid, name, sizeof(name)))
    {
        ++count;
        if (pid == static_cast<uint32_t>(getpid()))
        {
            foundSelf = true;
            EXPECT_EQ(name, selfName);
        }
    }
    EXPECT_TRUE(foundSelf);
    EXPECT_GT(count, 1u);
    // First again after the end.
    EXPECT_TRUE(Process::ProcessFirst(processes.get(), &pid, name, sizeof(name)));
    // A name cut to a small buffer stays terminated.
    char tiny[4];
    EXPECT_TRUE(Process::ProcessFirst(processes.get(), &pid, tiny, sizeof(tiny)));
    EXPECT_LT(std::strlen(tiny), sizeof(tiny));

    Process::ModuleSnapshot modules = Process::CreateModuleSnapshot(static_cast<uint32_t>(getpid()));
    ASSERT_TRUE(modules);
    char path[4096];
    ASSERT_TRUE(Process::ModuleFirst(modules.get(), path, sizeof(path)));
    EXPECT_STREQ(path, self);
    bool foundLibc = false;
    while (Process::ModuleNext(modules.get(), path, sizeof(path)))
        foundLibc = foundLibc || std::strstr(path, "/libc.so") != nullptr;
    EXPECT_TRUE(foundLibc);

    EXPECT_FALSE(Process::CreateModuleSnapshot(0));
    EXPECT_FALSE(Process::ProcessFirst(nullptr, &pid, name, sizeof(name)));
    EXPECT_FALSE(Process::ModuleFirst(nullptr, path, sizeof(path)));
}

std::vector<std::string> g_opened;
bool g_openerResult = true;
bool RecordOpen(const char* address)
{
    g_opened.push_back(address);
    return g_openerResult;
}

TEST(ProcessBrowser, FileAddressesArePercentDecodedFirst)
{
    const auto previous = Process::SetURLOpener(&RecordOpen);
    g_opened.clear();
    g_openerResult = true;
    EXPECT_TRUE(Process::OpenURLInBrowser("file:///tmp/My%20Folder/a%2fb%2E.html"));
    EXPECT_TRUE(Process::OpenURLInBrowser("file:///tmp/x%2"));
    EXPECT_TRUE(Process::OpenURLInBrowser("file:///tmp/%41%4g%41"));
    EXPECT_TRUE(Process::OpenURLInBrowser("http://example.invalid/a%20b?q=%41"));
    g_openerResult = false;
    EXPECT_FALSE(Process::OpenURLInBrowser("https://example.invalid/"));
    EXPECT_FALSE(Process::OpenURLInBrowser(nullptr));
    Process::SetURLOpener(previous);

    const std::vector<std::string> expected = {
        "file:///tmp/My Folder/a/b..html",
        "file:///tmp/x%2",                    // incomplete escape: kept as it stands
        "file:///tmp/A%4g%41",                // decoding stops at the first bad escape
        "http://example.invalid/a%20b?q=%41", // only file addresses are decoded
        "https://example.invalid/",
    };
    EXPECT_EQ(g_opened, expected);
}

// The desktop opener, run against stand-in openers on a PATH of our own: the
// address arrives as one argument, untouched by any shell; sensible-browser
// is the second choice; with neither the result is false.
TEST(ProcessBrowser, DesktopOpenerPassesTheAddressAsOneArgument)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string bin = folder.path() + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    const std::string sentinel = folder.path() + "/shell-ran";
    const auto writeOpener = [&](const std::string& name, const std::string& out)
    {
        std::ofstream script(bin + "/" + name);
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out << ".tmp'\nmv '" << out << ".tmp' '"
               << out << "'\n";
        script.close();
        return chmod((bin + "/" + name).c_str(), 0755) == 0;
    };
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    // The stand-ins need mv; keep it reachable.
    ASSERT_EQ(symlink("/bin/mv", (bin + "/mv").c_str()), 0);
    setenv("PATH", bin.c_str(), 1);

    const std::string address = "https://example.invalid/a b?x=1&y=$(touch " + sentinel + ");'\"";
    const std::string first = folder.path() + "/xdg-open.out";
    ASSERT_TRUE(writeOpener("xdg-open", first));
    EXPECT_TRUE(Process::OpenURLWithDesktop(address.c_str()));
    EXPECT_TRUE(WaitFor([&] { return access(first.c_str(), F_OK) == 0; }));
    EXPECT_EQ(ReadFile(first), "1\n" + address + "\n");

    unlink((bin + "/xdg-open").c_str());
    const std::string second = folder.path() + "/sensible-browser.out";
    ASSERT_TRUE(writeOpener("sensible-browser", second));
    EXPECT_TRUE(Process::OpenURLWithDesktop(address.c_str()));
    EXPECT_TRUE(WaitFor([&] { return access(second.c_str(), F_OK) == 0; }));
    EXPECT_EQ(ReadFile(second), "1\n" + address + "\n");

    unlink((bin + "/sensible-browser").c_str());
    EXPECT_FALSE(Process::OpenURLWithDesktop(address.c_str()));
    EXPECT_FALSE(Process::OpenURLWithDesktop(nullptr));

    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_NE(access(sentinel.c_str(), F_OK), 0) << "the address ran through a shell";
    EXPECT_TRUE(WaitFor([] { return Internal::WatchedProcessCount() == 0; }));
}

} // namespace
