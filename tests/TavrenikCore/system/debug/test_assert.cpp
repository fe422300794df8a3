// The assertion function and its default handler. The default handler ends
// the process, so it is exercised in a helper program copied into a temporary
// folder: the test reads the child's standard error, its exit signal and the
// "Errors/Assert.log" it appends beside itself. Returning handlers cover the
// dispatch rules in this process.
#include "Tavrenik/Sys/Debug.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ChildResult
{
    int status = 0;
    std::string err;
};

// A temporary folder holding a copy of the helper program.
class ChildFolder
{
public:
    ChildFolder()
    {
        char pattern[] = "/tmp/assert_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            throw std::runtime_error("mkdtemp failed");
        m_dir = made;
        m_program = m_dir / "assert_child";
        fs::copy_file(ASSERT_CHILD_PATH, m_program);
        fs::permissions(m_program, fs::perms::owner_all);
    }
    ~ChildFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    const fs::path& Dir() const { return m_dir; }
    fs::path Log() const { return m_dir / "Errors" / "Assert.log"; }

    ChildResult Run(std::vector<std::string> args) const
    {
        const fs::path errPath = m_dir / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        args.insert(args.begin(), m_program.string());
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        ChildResult result;
        if (posix_spawn(&pid, m_program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
            waitpid(pid, &result.status, 0);
        posix_spawn_file_actions_destroy(&actions);
        result.err = ReadFile(errPath);
        return result;
    }

private:
    fs::path m_dir;
    fs::path m_program;
};

bool Aborted(int status)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
}

struct LineCase
{
    const char* time;
    const char* expression;
    const char* message;
    const char* file;
    const char* line;
    const char* expected;
};

TEST(DefaultAssertHandler, WritesTheLineToStandardErrorAndAssertLogThenAborts)
{
    const LineCase cases[] = {
        // 2011-05-04 13:02:03 UTC, an empty message, a file name with backslashes.
        {"357829323000000000", "index >= 0 && index < MAX_OPEN", "",
         "TavrenikCore\\source\\system\\file\\Win32.cpp", "583",
         "2011/05/04 13:02:03  TavrenikCore/source/system/file/Win32.cpp(583) : Assertion failed: index >= 0 "
         "&& "
         "index < MAX_OPEN  \"\"\n"},
        // Half a second later is still the same second; a message is quoted.
        {"357829323999999999", "size <= 0xFFFFFFFF", "MemFill currently cannot handle a block this big",
         "a/b.cpp", "7",
         "2011/05/04 13:02:03  a/b.cpp(7) : Assertion failed: size <= 0xFFFFFFFF  \"MemFill currently cannot "
         "handle "
         "a block this big\"\n"},
        // One nanosecond before the epoch belongs to the last second of 1999.
        {"-1", "false", "Cycle involving X\n", "u.cpp", "-1",
         "1999/12/31 23:59:59  u.cpp(-1) : Assertion failed: false  \"Cycle involving X\n\"\n"},
    };
    ChildFolder folder;
    std::string expectedLog;
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(c.expected);
        ChildResult r = folder.Run({"line", c.time, c.expression, c.message, c.file, c.line});
        EXPECT_TRUE(Aborted(r.status)) << "status " << r.status;
        EXPECT_EQ(r.err, c.expected);
        expectedLog += c.expected;
        // Each run appends one line to what the earlier runs left.
        EXPECT_EQ(ReadFile(folder.Log()), expectedLog);
    }
}

TEST(DefaultAssertHandler, UnwritableLogLosesOnlyTheFileLine)
{
    ChildFolder folder;
    // A file where the folder should be: neither the folder nor the log can be made.
    std::ofstream(folder.Dir() / "Errors") << "not a folder";
    ChildResult r = folder.Run({"line", "0", "x", "", "f.cpp", "1"});
    EXPECT_TRUE(Aborted(r.status));
    EXPECT_EQ(r.err, "2000/01/01 00:00:00  f.cpp(1) : Assertion failed: x  \"\"\n");
    EXPECT_EQ(ReadFile(folder.Dir() / "Errors"), "not a folder");
}

TEST(DefaultAssertHandler, SecondOfTwoSimultaneousAssertionsIsDropped)
{
    ChildFolder folder;
    ChildResult r = folder.Run({"twice"});
    EXPECT_TRUE(Aborted(r.status));
    // The second thread's assertion came back while the first was handled;
    // only the first is written.
    const std::string line = "2011/05/04 13:02:03  first.cpp(1) : Assertion failed: first  \"\"\n";
    EXPECT_EQ(r.err, "second assertion returned\n" + line);
    EXPECT_EQ(ReadFile(folder.Log()), line);
}

TEST(DefaultAssertHandler, AssertionInsideTheHandlerIsDropped)
{
    ChildFolder folder;
    ChildResult r = folder.Run({"nested"});
    EXPECT_TRUE(Aborted(r.status));
    EXPECT_EQ(r.err, "nested assertion returned\n"
                     "2000/01/01 00:00:00  outer.cpp(1) : Assertion failed: outer  \"\"\n");
}

// Returning handlers.
struct Call
{
    std::string expression, message, file;
    int line;
};
std::vector<Call> g_calls;

void Recording(const char* expression, const char* message, const char* file, int line)
{
    g_calls.push_back({expression, message, file, line});
}

void Reentering(const char* expression, const char* message, const char* file, int line)
{
    Recording(expression, message, file, line);
    Tavrenik::Debug::AssertMessage("nested", "", "n.cpp", 9);
}

void Throwing(const char* expression, const char* message, const char* file, int line)
{
    Recording(expression, message, file, line);
    throw std::runtime_error("handler failed");
}

class AssertDispatch : public ::testing::Test
{
protected:
    void SetUp() override { g_calls.clear(); }
    void TearDown() override { Tavrenik::Debug::SetAssertHandler(&Tavrenik::Debug::DefaultAssertHandler); }
};

TEST_F(AssertDispatch, HandlerGetsTheArgumentsAndSetReturnsThePrevious)
{
    EXPECT_EQ(Tavrenik::Debug::GetAssertHandler(), &Tavrenik::Debug::DefaultAssertHandler);
    EXPECT_EQ(Tavrenik::Debug::SetAssertHandler(&Recording), &Tavrenik::Debug::DefaultAssertHandler);
    EXPECT_EQ(Tavrenik::Debug::GetAssertHandler(), &Recording);

    Tavrenik::Debug::AssertMessage("a != b", "result = 3", "x.cpp", 12);
    Tavrenik::Debug::Assert("p", "y.cpp", 34);
    Tavrenik::Debug::AssertMessage(nullptr, nullptr, nullptr, 5);
    int value = 1;
    TAVRENIK_ASSERT_MSG(value == 2, "macro");
    TAVRENIK_ASSERT(value == 1); // holds: nothing reported

    ASSERT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[0].expression, "a != b");
    EXPECT_EQ(g_calls[0].message, "result = 3");
    EXPECT_EQ(g_calls[0].file, "x.cpp");
    EXPECT_EQ(g_calls[0].line, 12);
    EXPECT_EQ(g_calls[1].message, "");
    EXPECT_EQ(g_calls[1].line, 34);
    EXPECT_EQ(g_calls[2].expression, "");
    EXPECT_EQ(g_calls[2].message, "");
    EXPECT_EQ(g_calls[2].file, "");
    EXPECT_EQ(g_calls[3].expression, "value == 2");
    EXPECT_EQ(g_calls[3].message, "macro");
    EXPECT_EQ(g_calls[3].file, __FILE__);
}

TEST_F(AssertDispatch, NestedAssertionIsDroppedAndThrowingHandlerReleasesTheCounter)
{
    Tavrenik::Debug::SetAssertHandler(&Reentering);
    Tavrenik::Debug::AssertMessage("outer", "", "o.cpp", 1);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].expression, "outer");

    Tavrenik::Debug::SetAssertHandler(&Throwing);
    EXPECT_THROW(Tavrenik::Debug::AssertMessage("throws", "", "t.cpp", 2), std::runtime_error);
    // The counter came down while unwinding: the next assertion is handled.
    Tavrenik::Debug::SetAssertHandler(&Recording);
    Tavrenik::Debug::AssertMessage("after", "", "t.cpp", 3);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[2].expression, "after");

    Tavrenik::Debug::SetAssertHandler(nullptr);
    Tavrenik::Debug::AssertMessage("ignored", "", "i.cpp", 4); // no handler: nothing happens
    EXPECT_EQ(g_calls.size(), 3u);
}

TEST(ScopedCounter, CountsWhileAlive)
{
    std::atomic<int32_t> counter{0};
    {
        Tavrenik::Debug::ScopedCounter a(counter);
        EXPECT_EQ(a.Value(), 1);
        {
            Tavrenik::Debug::ScopedCounter b(counter);
            EXPECT_EQ(b.Value(), 2);
            EXPECT_EQ(counter.load(), 2);
        }
        EXPECT_EQ(counter.load(), 1);
    }
    EXPECT_EQ(counter.load(), 0);
}

} // namespace
