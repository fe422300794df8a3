// Tests of the core log: line and header formats, file names and folders,
// slot reuse, housekeeping, shut-down and many threads writing at once.
#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Log.h"
#include "Tavrenik/Sys/Process.h"
#include "Tavrenik/Sys/String.h"

#include "../../../../TavrenikCore/source/system/log/LogPrivate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
// g++ 12 reports libstdc++'s own std::regex internals as maybe-uninitialized
// when built with the sanitizers; the warning is not about this code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace Tavrenik;

namespace
{

const std::string k_dashes(59, '-');

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether this process holds a descriptor open on the file.
bool IsOpenHere(const fs::path& path)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error))
    {
        std::error_code linkError;
        fs::path target = fs::read_symlink(entry.path(), linkError);
        if (!linkError && target == path)
            return true;
    }
    return false;
}

std::string HostName()
{
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

std::string StartHeaderFor(const std::string& stamp, const std::string& computer)
{
    return "\n#" + k_dashes + "\n# System started at " + stamp + "\n# system: " + computer + "\n#" +
           k_dashes + "\n";
}

std::string DayHeaderFor(const std::string& date, const std::string& computer)
{
    return "\n#" + k_dashes + "\n# " + date + "\n# system: " + computer + "\n#" + k_dashes + "\n";
}

std::string TodayUtc()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &utc);
    return date;
}

// A tick clock the tests move by hand.
std::atomic<uint32_t> g_ticks{0};
uint32_t FakeTicks()
{
    return g_ticks.load();
}

struct FakeClock
{
    explicit FakeClock(uint32_t start)
    {
        g_ticks = start;
        Log::Testing::SetTickSource(&FakeTicks);
    }
    ~FakeClock() { Log::Testing::SetTickSource(nullptr); }
    void Advance(uint32_t ms) { g_ticks += ms; }
};

// Assertion handler that records and returns.
std::mutex g_assertLock;
std::vector<std::string> g_asserts;
void RecordAssert(const char* expression, const char*, const char*, int)
{
    std::lock_guard<std::mutex> hold(g_assertLock);
    g_asserts.emplace_back(expression);
}

struct RecordedAsserts
{
    Debug::AssertHandler previous = Debug::GetAssertHandler();
    RecordedAsserts()
    {
        g_asserts.clear();
        Debug::SetAssertHandler(&RecordAssert);
    }
    ~RecordedAsserts() { Debug::SetAssertHandler(previous); }
};

// A temporary folder (with a trailing '/') removed afterwards.
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        char pattern[] = "/tmp/tavrenik-log-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(m_dir, error);
    }
    std::string Path(const std::string& name) const { return m_dir.string() + "/" + name; }

    // Runs the body in a fresh process (a log never used before), which has
    // its own folder; the test fails when any expectation inside failed.
    template <class Body> void InFreshProcess(Body body)
    {
        EXPECT_EXIT(
            {
                body();
                bool failed = ::testing::Test::HasFailure();
                std::error_code error;
                fs::remove_all(m_dir, error);
                std::fflush(stdout);
                std::exit(failed ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }

    fs::path m_dir;
};

const std::regex k_line(R"((\d\d):(\d\d):(\d\d)\.(\d{4}) (.*))");
const std::regex k_startHeader(
    "\n#-{59}\n# System started at (\\d{4})-(\\d\\d)-(\\d\\d) (\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d{4})"
    "\n# system: ([^\n]*)\n#-{59}\n");

// Seconds of the day (UTC) between two readings, allowing a wrap at midnight.
bool NearNowUtc(int hour, int minute, int second, std::time_t before, std::time_t after)
{
    for (std::time_t t = before - 1; t <= after + 1; ++t)
    {
        std::tm utc{};
        gmtime_r(&t, &utc);
        if (utc.tm_hour == hour && utc.tm_min == minute && utc.tm_sec == second)
            return true;
    }
    return false;
}

TEST_F(LogTest, FirstEntryHasStartHeaderAndTimePrefix)
{
    std::string dir = m_dir.string();
    InFreshProcess(
        [&]
        {
            std::time_t before = std::time(nullptr);
            Log::Printf(0, (dir + "/first.log").c_str(), "hello %d %s\n", 42, "world");
            Log::Printf(0, (dir + "/first.log").c_str(), "second\n");
            std::time_t after = std::time(nullptr);

            std::string text = ReadFile(dir + "/first.log");
            std::smatch header;
            ASSERT_TRUE(std::regex_search(text, header, k_startHeader)) << text;
            EXPECT_EQ(header.position(0), 0);
            std::string computer = header[8];
            char expectedComputer[256];
            System::GetComputerName(expectedComputer, sizeof expectedComputer);
            EXPECT_EQ(computer, expectedComputer);
            EXPECT_EQ(computer, HostName());
            EXPECT_TRUE(
                NearNowUtc(std::stoi(header[4]), std::stoi(header[5]), std::stoi(header[6]), before, after))
                << header[0];

            // The whole text: header, then one prefixed line per entry.
            std::string stamp = header[1].str() + "-" + header[2].str() + "-" + header[3].str() + " " +
                                header[4].str() + ":" + header[5].str() + ":" + header[6].str() + "." +
                                header[7].str();
            ASSERT_EQ(text.substr(0, header.length(0)), StartHeaderFor(stamp, computer));
            std::istringstream lines(text.substr(header.length(0)));
            std::string line;
            std::vector<std::string> bodies;
            while (std::getline(lines, line))
            {
                std::smatch parts;
                ASSERT_TRUE(std::regex_match(line, parts, k_line)) << line;
                EXPECT_TRUE(
                    NearNowUtc(std::stoi(parts[1]), std::stoi(parts[2]), std::stoi(parts[3]), before, after));
                bodies.push_back(parts[5]);
            }
            EXPECT_EQ(bodies, (std::vector<std::string>{"hello 42 world", "second"}));
            EXPECT_EQ(text.back(), '\n');

            // A new file in another slot gets its own start header, with the
            // same start time; the "%T" and "%Y" fields come from that time too.
            Log::Printf(4, (dir + "/other/%T.log").c_str(), "x\n");
            std::string yy = header[1].str().substr(2);
            std::string stampName = yy + header[2].str() + header[3].str() + "-" + header[4].str() +
                                    header[5].str() + header[6].str();
            std::string other = ReadFile(dir + "/other/" + stampName + ".log");
            EXPECT_EQ(other.substr(0, header.length(0)), StartHeaderFor(stamp, computer)) << other;
            Log::Printf(4, (dir + "/day-%Y.log").c_str(), "y\n");
            EXPECT_TRUE(fs::exists(dir + "/day-" + yy + header[2].str() + header[3].str() + ".log"));
        });
}

TEST_F(LogTest, DeletedFileGetsDayHeaderAndReopenedFileNone)
{
    std::string dir = m_dir.string();
    InFreshProcess(
        [&]
        {
            FakeClock clock(1000);
            std::string kept = dir + "/kept.log";
            std::string deleted = dir + "/deleted.log";
            Log::Printf(0, kept.c_str(), "one\n");
            Log::Printf(0, deleted.c_str(), "one\n");
            std::string keptBefore = ReadFile(kept);

            clock.Advance(60000);
            Log::Testing::RunHousekeeping();
            EXPECT_FALSE(IsOpenHere(kept));
            EXPECT_FALSE(IsOpenHere(deleted));
            fs::remove(deleted);

            Log::Printf(0, kept.c_str(), "two\n");
            Log::Printf(0, deleted.c_str(), "two\n");
            std::string keptText = ReadFile(kept);
            ASSERT_GT(keptText.size(), keptBefore.size());
            std::string keptAdded = keptText.substr(keptBefore.size());
            EXPECT_TRUE(std::regex_match(keptAdded, std::regex(R"(\d\d:\d\d:\d\d\.\d{4} two\n)")))
                << keptAdded;

            char computer[256];
            System::GetComputerName(computer, sizeof computer);
            std::string today = TodayUtc();
            std::string header = DayHeaderFor(today, computer);
            std::string deletedText = ReadFile(deleted);
            ASSERT_EQ(deletedText.substr(0, header.size()), header) << deletedText;
            EXPECT_TRUE(std::regex_match(deletedText.substr(header.size()),
                                         std::regex(R"(\d\d:\d\d:\d\d\.\d{4} two\n)")));
        });
}

TEST_F(LogTest, SlotReuse)
{
    std::string dir = m_dir.string();
    InFreshProcess(
        [&]
        {
            FakeClock clock(5000);
            auto name = [&](int i) { return dir + "/slot" + std::to_string(i) + ".log"; };
            // Sixteen files fill the sixteen never-used slots, each with its start
            // header; file 5 is in class 1, which is closed at the next
            // housekeeping.
            for (int i = 1; i <= 16; ++i)
            {
                clock.Advance(10);
                Log::Printf(i == 5 ? 1 : 0, name(i).c_str(), "line %d\n", i);
            }
            for (int i = 1; i <= 16; ++i)
            {
                EXPECT_TRUE(IsOpenHere(name(i))) << i;
                EXPECT_TRUE(std::regex_search(ReadFile(name(i)), k_startHeader)) << i;
            }

            // A 17th name takes the slot written longest ago, closing its file.
            clock.Advance(10);
            Log::Printf(0, name(17).c_str(), "line 17\n");
            EXPECT_FALSE(IsOpenHere(name(1)));
            EXPECT_TRUE(IsOpenHere(name(2)));
            EXPECT_TRUE(IsOpenHere(name(17)));
            // That slot already wrote its start header: the new file gets the day
            // header instead.
            std::string seventeen = ReadFile(name(17));
            EXPECT_FALSE(std::regex_search(seventeen, k_startHeader));
            EXPECT_NE(seventeen.find("\n# system: "), std::string::npos);

            // A slot whose file is closed is taken before older open ones.
            clock.Advance(10);
            Log::Testing::RunHousekeeping();
            EXPECT_FALSE(IsOpenHere(name(5)));
            EXPECT_TRUE(IsOpenHere(name(2)));
            clock.Advance(10);
            Log::Printf(0, name(18).c_str(), "line 18\n");
            EXPECT_TRUE(IsOpenHere(name(2)));
            EXPECT_TRUE(IsOpenHere(name(18)));

            // File 1 comes back into the slot of file 2 (now the oldest) and, as
            // it exists, gets no header.
            clock.Advance(10);
            std::string oneBefore = ReadFile(name(1));
            Log::Printf(0, name(1).c_str(), "again\n");
            EXPECT_FALSE(IsOpenHere(name(2)));
            EXPECT_TRUE(IsOpenHere(name(1)));
            std::string oneAdded = ReadFile(name(1)).substr(oneBefore.size());
            EXPECT_TRUE(std::regex_match(oneAdded, std::regex(R"(\d\d:\d\d:\d\d\.\d{4} again\n)")))
                << oneAdded;

            // Every file kept exactly its own lines.
            for (int i = 1; i <= 18; ++i)
            {
                std::string text = ReadFile(name(i));
                EXPECT_NE(text.find(" line " + std::to_string(i) + "\n"), std::string::npos) << i;
            }
        });
}

TEST_F(LogTest, HousekeepingClosesFilesOpenOrIdleTooLong)
{
    FakeClock clock(100000);
    std::string busy = Path("busy.log");
    std::string idle = Path("idle.log");
    Log::Printf(0, busy.c_str(), "tick 0\n");
    Log::Printf(0, idle.c_str(), "only\n");
    std::string busyFirst = ReadFile(busy);

    // Written every second: open until 30 s have passed since it was opened.
    for (int second = 1; second <= 30; ++second)
    {
        clock.Advance(1000);
        Log::Testing::RunHousekeeping();
        EXPECT_TRUE(IsOpenHere(busy)) << second;
        EXPECT_EQ(IsOpenHere(idle), second <= 15) << second;
        Log::Printf(0, busy.c_str(), "tick %d\n", second);
    }
    clock.Advance(1);
    Log::Testing::RunHousekeeping();
    EXPECT_FALSE(IsOpenHere(busy));

    // The next entry reopens it without a header.
    Log::Printf(0, busy.c_str(), "tick 31\n");
    EXPECT_TRUE(IsOpenHere(busy));
    std::string text = ReadFile(busy);
    std::string added = text.substr(busyFirst.size());
    EXPECT_EQ(added.find('#'), std::string::npos) << added;
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 31);
    EXPECT_NE(added.find(" tick 31\n"), std::string::npos);

    // A class's own limits win over class 0's.
    Log::SetOption(9, Log::OPTION_MAX_IDLE_MS, 50000u);
    std::string patient = Path("patient.log");
    Log::Printf(9, patient.c_str(), "x\n");
    clock.Advance(20000);
    Log::Testing::RunHousekeeping();
    EXPECT_TRUE(IsOpenHere(patient));
    clock.Advance(15000);
    Log::Testing::RunHousekeeping();
    EXPECT_FALSE(IsOpenHere(patient)); // open 35 s > 30 s of class 0
    Log::SetOption(9, Log::OPTION_MAX_IDLE_MS, 0);
}

TEST_F(LogTest, PathsFromClassFoldersAndNames)
{
    char exeDir[1024];
    ASSERT_TRUE(System::GetExecutableDirectory(exeDir, sizeof exeDir));
    std::string programFolder = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
    ASSERT_EQ(exeDir, programFolder);
    std::string dir = m_dir.string() + "/";
    Log::SetOption(10, Log::OPTION_FOLDER, "rel/sub\\");
    Log::SetOption(11, Log::OPTION_FOLDER, (m_dir.string() + "\\cls\\").c_str());

    struct Case
    {
        uint32_t logClass;
        std::string name;
        std::string expected; // a leading '~' stands for the program's folder
    };
    const std::vector<Case> cases = {
        {4, "Logs/engine.log", "~Logs/engine.log"},
        {4, "agentclient.log", "~agentclient.log"},
        {4, "Logs\\sub\\a.log", "~Logs/sub/a.log"},
        {0, dir + "Logs/a.log", dir + "Logs/a.log"},
        {11, dir + "x/a.log", dir + "x/a.log"},
        {10, "Logs/b.log", "~rel/sub/Logs/b.log"},
        {11, "Logs/c.log", dir + "cls/Logs/c.log"},
        {11, "d.log", dir + "cls/d.log"},
        {4, "p%%q%zr%.log", "~p%qrlog"},
        {4, "end%", "~end"},
    };
    for (const Case& c : cases)
    {
        char path[1024];
        ASSERT_TRUE(Log::Testing::BuildFilePath(c.logClass, c.name.c_str(), path, sizeof path, false))
            << c.name;
        std::string expected = c.expected[0] == '~' ? programFolder + c.expected.substr(1) : c.expected;
        EXPECT_EQ(path, expected) << c.name;
    }
    EXPECT_FALSE(fs::exists(dir + "x"));

    // "%T" and "%Y" expand to the start time.
    char path[1024];
    ASSERT_TRUE(Log::Testing::BuildFilePath(4, "x/%T.log", path, sizeof path, false));
    EXPECT_TRUE(std::regex_match(path, std::regex(programFolder + R"(x/\d{6}-\d{6}\.log)"))) << path;
    ASSERT_TRUE(Log::Testing::BuildFilePath(4, "%Y", path, sizeof path, false));
    EXPECT_TRUE(std::regex_match(path, std::regex(programFolder + R"(\d{6})"))) << path;

    // Writing creates the folders on the way.
    Log::Printf(11, "deep/er/e.log", "made\n");
    EXPECT_NE(ReadFile(dir + "cls/deep/er/e.log").find(" made\n"), std::string::npos);

    // A file that cannot be opened loses the entry silently; the next entry
    // tries again.
    std::ofstream(dir + "blocker") << "a file where a folder should be";
    Log::Printf(0, (dir + "blocker/x.log").c_str(), "lost\n");
    EXPECT_FALSE(fs::exists(dir + "blocker/x.log"));
    fs::remove(dir + "blocker");
    Log::Printf(0, (dir + "blocker/x.log").c_str(), "kept\n");
    std::string retried = ReadFile(dir + "blocker/x.log");
    EXPECT_NE(retried.find(" kept\n"), std::string::npos);
    EXPECT_EQ(retried.find("lost"), std::string::npos);

    // A name that does not fit is not cut into another file's name.
    std::string longName = dir + std::string(1100, 'n') + ".log";
    EXPECT_FALSE(Log::Testing::BuildFilePath(0, longName.c_str(), path, sizeof path, false));
    std::string nearlyFull = dir + std::string(1010 - dir.size(), 'n');
    EXPECT_FALSE(Log::Testing::BuildFilePath(0, nearlyFull.c_str(), path, sizeof path, false));

    Log::SetOption(10, Log::OPTION_FOLDER, nullptr);
    Log::SetOption(11, Log::OPTION_FOLDER, nullptr);
    ASSERT_TRUE(Log::Testing::BuildFilePath(11, "d.log", path, sizeof path, false));
    EXPECT_EQ(path, programFolder + "d.log");
}

TEST_F(LogTest, MisuseIsAsserted)
{
    RecordedAsserts record;
    char path[1024];
    EXPECT_FALSE(Log::Testing::BuildFilePath(4, "Logs/", path, sizeof path, false));
    Log::SetOption(12, Log::OPTION_FOLDER, Path("noslash").c_str());
    Log::Testing::BuildFilePath(12, "Logs/y.log", path, sizeof path, false);
    Log::SetOption(12, Log::OPTION_FOLDER, nullptr);
    Log::Printf(64, Path("clamped.log").c_str(), "clamped\n");
    EXPECT_EQ(g_asserts, (std::vector<std::string>{
                             "*logNameFile != 0",
                             "logdir[len - 2] == '\\\\' || logdir[len - 2] == '/'",
                             "logPrefix[0] == 0 || logPrefix[String::Length(logPrefix) - 1] == '/'",
                             "logClass < MAX_CLASS",
                         }));
    // The clamped class still writes.
    EXPECT_NE(ReadFile(Path("clamped.log")).find(" clamped\n"), std::string::npos);
}

TEST_F(LogTest, DisabledClassesAndTimePrefixOption)
{
    // A fresh process: every slot is unused, so each first file gets its
    // class's start header.
    InFreshProcess(
        [&]
        {
            // Class 3 is disabled from the start; disabling class 0 silences all.
            Log::Printf(3, Path("three.log").c_str(), "never\n");
            EXPECT_FALSE(fs::exists(Path("three.log")));
            Log::Printf(2, Path("two.log").c_str(), "yes\n");
            EXPECT_TRUE(fs::exists(Path("two.log")));

            Log::SetOption(0, Log::OPTION_DISABLED, 1);
            Log::Printf(4, Path("four.log").c_str(), "never\n");
            Log::Printf(0, Path("zero.log").c_str(), "never\n");
            Log::SetOption(0, Log::OPTION_DISABLED, 0);
            EXPECT_FALSE(fs::exists(Path("four.log")));
            EXPECT_FALSE(fs::exists(Path("zero.log")));

            Log::SetOption(13, Log::OPTION_DISABLED, true);
            Log::Printf(13, Path("thirteen.log").c_str(), "never\n");
            EXPECT_FALSE(fs::exists(Path("thirteen.log")));
            Log::SetOption(13, Log::OPTION_DISABLED, false);
            Log::Printf(13, Path("thirteen.log").c_str(), "now\n");
            EXPECT_TRUE(fs::exists(Path("thirteen.log")));

            // No time prefix, and no header through a header function that gives none.
            Log::SetOption(14, Log::OPTION_NO_TIME_PREFIX, 1);
            Log::SetOption(14, Log::OPTION_START_HEADER,
                           static_cast<Log::HeaderFunction>(
                               []() -> char*
                               {
                                   char* text = static_cast<char*>(std::malloc(8));
                                   std::snprintf(text, 8, "HEAD\n");
                                   return text;
                               }));
            Log::SetOption(14, Log::OPTION_DAY_HEADER,
                           static_cast<Log::HeaderFunction>([]() -> char* { return nullptr; }));
            Log::Printf(14, Path("bare.log").c_str(), "bare %s\n", "line");
            std::string bare = ReadFile(Path("bare.log"));
            EXPECT_EQ(bare, "HEAD\nbare line\n");

            // Mode "w": the file always counts as new and starts empty.
            Log::SetOption(15, Log::OPTION_OPEN_MODE, "w");
            Log::SetOption(15, Log::OPTION_MAX_OPEN_MS, 1u);
            Log::SetOption(15, Log::OPTION_NO_TIME_PREFIX, 1);
            Log::SetOption(15, Log::OPTION_START_HEADER,
                           static_cast<Log::HeaderFunction>([]() -> char* { return nullptr; }));
            Log::SetOption(15, Log::OPTION_DAY_HEADER,
                           static_cast<Log::HeaderFunction>([]() -> char* { return nullptr; }));
            Log::Printf(15, Path("fresh.log").c_str(), "first\n");
            {
                FakeClock clock(0x7fff0000u);
                Log::Testing::RunHousekeeping();
            }
            EXPECT_FALSE(IsOpenHere(Path("fresh.log")));
            Log::Printf(15, Path("fresh.log").c_str(), "second\n");
            EXPECT_EQ(ReadFile(Path("fresh.log")), "second\n");

            // Class 0's no-prefix flag applies to every class.
            Log::SetOption(0, Log::OPTION_NO_TIME_PREFIX, 1);
            Log::SetOption(16, Log::OPTION_START_HEADER,
                           static_cast<Log::HeaderFunction>([]() -> char* { return nullptr; }));
            Log::Printf(16, Path("plain.log").c_str(), "plain\n");
            Log::SetOption(0, Log::OPTION_NO_TIME_PREFIX, 0);
            std::string plain = ReadFile(Path("plain.log"));
            EXPECT_EQ(plain, "plain\n"); // its start header gives no text
        });
}

TEST_F(LogTest, ShutdownClosesEveryFileAndStopsLogging)
{
    std::string dir = m_dir.string();
    InFreshProcess(
        [&]
        {
            // Limits longer than a day: open for a day and a half by the log's
            // clock, and never expiring at all.
            FakeClock clock(1000);
            Log::SetOption(20, Log::OPTION_MAX_OPEN_MS, 2u * 86400000u);
            Log::SetOption(20, Log::OPTION_MAX_IDLE_MS, 2u * 86400000u);
            Log::SetOption(21, Log::OPTION_MAX_OPEN_MS, 0xFFFFFFFFu);
            Log::SetOption(21, Log::OPTION_MAX_IDLE_MS, 0xFFFFFFFFu);
            std::string longLived = dir + "/long.log";
            std::string forever = dir + "/forever.log";
            std::string plain = dir + "/plain.log";
            Log::Printf(20, longLived.c_str(), "a\n");
            clock.Advance(86400000u + 43200000u);
            Log::Printf(20, longLived.c_str(), "b\n");
            Log::Printf(21, forever.c_str(), "c\n");
            Log::Printf(0, plain.c_str(), "d\n");
            EXPECT_TRUE(IsOpenHere(longLived));
            EXPECT_TRUE(IsOpenHere(forever));
            EXPECT_TRUE(IsOpenHere(plain));

            bool threadSeen = false;
            for (const auto& task : fs::directory_iterator("/proc/self/task"))
                threadSeen |= ReadFile(task.path() / "comm").starts_with("Tavrenik Log");
            EXPECT_TRUE(threadSeen);

            Log::Shutdown();
            EXPECT_FALSE(IsOpenHere(longLived));
            EXPECT_FALSE(IsOpenHere(forever));
            EXPECT_FALSE(IsOpenHere(plain));
            for (const auto& task : fs::directory_iterator("/proc/self/task"))
                EXPECT_FALSE(ReadFile(task.path() / "comm").starts_with("Tavrenik Log"));

            // Afterwards nothing is written, and a second shut-down is harmless.
            std::string before = ReadFile(plain);
            Log::Printf(0, plain.c_str(), "after\n");
            Log::Printf(0, (dir + "/new.log").c_str(), "after\n");
            Log::SetOption(0, Log::OPTION_DISABLED, 0);
            EXPECT_EQ(ReadFile(plain), before);
            EXPECT_FALSE(fs::exists(dir + "/new.log"));
            Log::Shutdown();
        });
}

// Every line of every thread is present once and whole.
void CheckThreadLines(const std::string& text, const std::regex& pattern, int threads, int lines,
                      const std::string& where)
{
    std::set<std::pair<int, int>> seen;
    std::istringstream in(text);
    std::string line;
    int headerLines = 0;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
        {
            ++headerLines;
            continue;
        }
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(line, parts, pattern)) << where << ": " << line;
        EXPECT_TRUE(seen.emplace(std::stoi(parts[1]), std::stoi(parts[2])).second) << where << ": " << line;
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(threads * lines)) << where;
    EXPECT_EQ(headerLines, 5) << where; // one start header
}

TEST_F(LogTest, EightThreadsOneFile)
{
    std::string dir = m_dir.string();
    // A fresh process, so that the threads also race the first start.
    InFreshProcess(
        [&]
        {
            constexpr int k_threads = 8;
            constexpr int k_lines = 1000;
            std::string file = dir + "/threads.log";
            std::atomic<int> ready{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < k_threads; ++t)
                threads.emplace_back(
                    [&, t]
                    {
                        ready.fetch_add(1);
                        while (ready.load() < k_threads)
                            std::this_thread::yield();
                        for (int n = 0; n < k_lines; ++n)
                            Log::Printf(4, file.c_str(), "thread %d line %d %s\n", t, n,
                                        "payload-payload-payload-payload-payload-payload-payload");
                    });
            for (std::thread& thread : threads)
                thread.join();
            CheckThreadLines(
                ReadFile(file),
                std::regex(R"(\d\d:\d\d:\d\d\.\d{4} thread (\d) line (\d+) (payload-){6}payload)"), k_threads,
                k_lines, file);
        });
}

TEST_F(LogTest, EightThreadsManyFilesReuseSlots)
{
    // 24 files for 16 slots: files are closed, reopened and renamed in the
    // name pool all the time while the threads write.
    constexpr int k_threads = 8;
    constexpr int k_files = 3;
    constexpr int k_lines = 300;
    std::string longPart(200, 'p');
    auto fileOf = [&](int t, int f)
    { return Path(longPart + "-" + std::to_string(t) + "-" + std::to_string(f) + ".log"); };
    std::vector<std::thread> threads;
    for (int t = 0; t < k_threads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int n = 0; n < k_lines; ++n)
                    for (int f = 0; f < k_files; ++f)
                        Log::Printf(4, fileOf(t, f).c_str(), "thread %d line %d\n", t, n);
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < k_threads; ++t)
        for (int f = 0; f < k_files; ++f)
        {
            std::string text = ReadFile(fileOf(t, f));
            std::set<int> seen;
            std::istringstream in(text);
            std::string line;
            std::smatch parts;
            const std::regex pattern("\\d\\d:\\d\\d:\\d\\d\\.\\d{4} thread " + std::to_string(t) +
                                     " line (\\d+)");
            while (std::getline(in, line))
            {
                if (line.empty() || line[0] == '#')
                    continue;
                ASSERT_TRUE(std::regex_match(line, parts, pattern)) << line;
                seen.insert(std::stoi(parts[1]));
            }
            EXPECT_EQ(seen.size(), static_cast<size_t>(k_lines)) << t << "/" << f;
        }
}

// Runs the log writer program and returns what it printed; false when it
// did not end with 0.
bool RunWriter(const std::string& arguments, std::string* output = nullptr)
{
    const std::string command = std::string(LOG_WRITER_PATH) + " " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string text;
    char buffer[256];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, got);
    const int status = pclose(pipe);
    if (output)
        *output = text;
    return status == 0;
}

// Four processes of four threads each write entries longer than any stdio
// buffer to one file: every entry arrives whole, on a line of its own.
TEST_F(LogTest, LongEntriesOfManyProcessesStayWhole)
{
    constexpr int k_processes = 4;
    constexpr int k_threads = 4;
    constexpr int k_entries = 40;
    constexpr int k_size = 9000;
    const std::string file = Path("shared.log");
    std::vector<std::thread> runs;
    std::atomic<int> succeeded{0};
    for (int p = 0; p < k_processes; ++p)
        runs.emplace_back(
            [&]
            {
                if (RunWriter("entries " + file + " " + std::to_string(k_threads) + " " +
                              std::to_string(k_entries) + " " + std::to_string(k_size)))
                    ++succeeded;
            });
    for (std::thread& run : runs)
        run.join();
    ASSERT_EQ(succeeded.load(), k_processes);

    // The head is matched by a pattern, the long payload by a plain scan (a
    // pattern over 9000 bytes would recurse too deep).
    const std::regex head(R"(\d\d:\d\d:\d\d\.\d{4} P(\d+) T(\d+) E(\d+))");
    std::set<std::tuple<int, int, int>> seen;
    std::set<int> processes;
    std::istringstream in(ReadFile(file));
    std::string line;
    int torn = 0;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t mark = line.find(" E");
        const size_t blank = mark == std::string::npos ? mark : line.find(' ', mark + 1);
        std::smatch parts;
        const std::string start = line.substr(0, blank);
        if (blank == std::string::npos || !std::regex_match(start, parts, head) ||
            line.size() - blank - 1 != static_cast<size_t>(k_size) ||
            line.find_first_not_of('x', blank + 1) != std::string::npos)
        {
            ++torn;
            continue;
        }
        processes.insert(std::stoi(parts[1]));
        seen.emplace(std::stoi(parts[1]), std::stoi(parts[2]), std::stoi(parts[3]));
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(processes.size(), static_cast<size_t>(k_processes));
    EXPECT_EQ(seen.size(), static_cast<size_t>(k_processes * k_threads * k_entries));
}

// A write that fails partway (here the file-size limit plays a full disk)
// leaves part of an entry; the next entry starts on a line of its own.
TEST_F(LogTest, EntryAfterAFailedWriteStartsItsOwnLine)
{
    std::string dir = m_dir.string();
    InFreshProcess(
        [&]
        {
            const std::string file = dir + "/full.log";
            Log::SetOption(9, Log::OPTION_NO_TIME_PREFIX, 1);
            Log::SetOption(9, Log::OPTION_START_HEADER,
                           static_cast<Log::HeaderFunction>([]() -> char* { return nullptr; }));
            Log::Printf(9, file.c_str(), "first\n");
            ASSERT_EQ(ReadFile(file), "first\n");

            std::signal(SIGXFSZ, SIG_IGN);
            rlimit saved{};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
            rlimit small = saved;
            small.rlim_cur = 6 + 10; // room for ten more bytes
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            Log::Printf(9, file.c_str(), "%s\n", std::string(100, 'c').c_str());
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
            Log::Printf(9, file.c_str(), "after\n");
            Log::Printf(9, file.c_str(), "next\n");
            EXPECT_EQ(ReadFile(file), "first\n" + std::string(10, 'c') + "\nafter\nnext\n");
        });
}

// The shut-down wakes the log thread instead of waiting for its next step.
TEST_F(LogTest, ShutdownDoesNotWaitForTheLogThreadsStep)
{
    std::vector<long long> microseconds;
    for (int run = 0; run < 7; ++run)
    {
        std::string printed;
        ASSERT_TRUE(RunWriter("shutdown " + Path("once.log"), &printed));
        microseconds.push_back(std::atoll(printed.c_str()));
    }
    std::sort(microseconds.begin(), microseconds.end());
    EXPECT_LT(microseconds[3], 20000) << "median shut-down time in microseconds";
    EXPECT_NE(ReadFile(Path("once.log")).find("one line"), std::string::npos);
}

} // namespace
