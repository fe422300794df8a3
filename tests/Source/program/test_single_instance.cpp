// One launcher per user: a second start hands its message over and ends with
// 0, a first one that ends during the second's questions lets the second run,
// a released channel lets a new one run at once, and neither another user nor
// an open runtime folder reaches the channel.
#include "SingleApplication.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class Child
{
public:
    Child(const std::vector<std::string>& arguments, const std::string& runtime)
    {
        std::vector<std::string> words = {INSTANCE_CHILD};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables;
        for (char** at = environ; *at; ++at)
            if (std::string(*at).rfind("XDG_RUNTIME_DIR=", 0) != 0)
                variables.emplace_back(*at);
        variables.push_back("XDG_RUNTIME_DIR=" + runtime);
        variables.push_back("QT_QPA_PLATFORM=offscreen");
        std::vector<char*> envp;
        for (std::string& v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        m_started = Clock::now();
        if (posix_spawn(&m_pid, words[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
    }
    ~Child()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // Exit code, or -1 when it did not end within the time.
    int Wait(int milliseconds)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (m_pid > 0 && Clock::now() < until)
        {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                m_pid = 0;
                m_ended = Clock::now();
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    void Kill() { kill(m_pid, SIGKILL); }
    int64_t RanMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_ended - m_started).count();
    }

private:
    pid_t m_pid = -1;
    Clock::time_point m_started, m_ended;
};

class SingleInstance : public ::testing::Test
{
protected:
    SingleInstance()
    {
        chmod(m_runtime.path().c_str(), 0700);
    }
    std::string Record(const char* name) const { return m_folder.path() + "/" + name; }
    // Waits until the record holds the text.
    bool WaitFor(const std::string& record, const std::string& text, int milliseconds = 5000) const
    {
        const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < until)
        {
            if (TestSupport::ReadFile(record).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    const std::string m_id = "com.tavrenik.Test" + std::to_string(getpid());
    TestSupport::TempFolder m_runtime{"program-runtime"};
    TestSupport::TempFolder m_folder{"program-instance"};
};

TEST_F(SingleInstance, SecondStartHandsItsMessageToTheFirstAndEndsWithZero)
{
    Child first({m_id, Record("first"), "15000", "0"}, m_runtime.path());
    ASSERT_TRUE(WaitFor(Record("first"), "primary"));
    Child second({m_id, Record("second"), "15000", "0", "--game=morvek3dede", "--locale=fr_FR"}, m_runtime.path());
    EXPECT_EQ(second.Wait(10000), 0);
    // Six questions with five pauses of 500 ms, then the hand-over.
    EXPECT_GE(second.RanMs(), 2400);
    EXPECT_LT(second.RanMs(), 2500 + 1000);
    EXPECT_EQ(TestSupport::ReadFile(Record("second")), "sent 1\n");
    EXPECT_TRUE(WaitFor(Record("first"), "message --game=morvek3dede --locale=fr_FR\n"));
    // The channel lives in the runtime folder, open to nobody else.
    struct stat info
    {
    };
    const std::string socket = m_runtime.path() + "/" + m_id + "-" + std::to_string(getuid()) + ".socket";
    ASSERT_EQ(stat(socket.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);
}

// The first launcher ends while the second still asks: by quitting, by being
// killed (its lock left behind), or by giving up its channel while it goes on
// running (as before a relaunch).
TEST_F(SingleInstance, SecondRunsWhenTheFirstGoesAwayDuringItsQuestions)
{
    struct Case
    {
        const char* name;
        const char* stay;
        const char* release;
        bool kill;
    };
    const Case cases[] = {
        {"quits", "1200", "0", false},
        {"killed", "15000", "0", true},
        {"releases", "15000", "700", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string firstRecord = Record((std::string("first-") + c.name).c_str());
        const std::string secondRecord = Record((std::string("second-") + c.name).c_str());
        Child first({m_id + c.name, firstRecord, c.stay, c.release}, m_runtime.path());
        ASSERT_TRUE(WaitFor(firstRecord, "primary"));
        Child second({m_id + c.name, secondRecord, "300", "0", "hello"}, m_runtime.path());
        if (c.kill)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            first.Kill();
        }
        EXPECT_TRUE(WaitFor(secondRecord, "primary", 4000));
        EXPECT_EQ(second.Wait(5000), 0);
        EXPECT_EQ(TestSupport::ReadFile(secondRecord).find("sent"), std::string::npos);
        EXPECT_EQ(TestSupport::ReadFile(firstRecord).find("message"), std::string::npos);
    }
}

// Nobody else reaches the socket: another user's connect is refused.
TEST_F(SingleInstance, AnotherUserCannotReachTheChannel)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // The folder is the user's own; open it so that only the socket's own
    // access rights stand between the other user and the channel.
    chmod(m_runtime.path().c_str(), 0755);
    const std::string runtime = m_runtime.path();
    // An open folder is not used at all: the channel moves elsewhere, so
    // start the first with a private subfolder, then open that.
    const std::string own = runtime + "/own";
    fs::create_directory(own);
    chmod(own.c_str(), 0700);
    Child first({m_id, Record("first"), "15000", "0"}, own);
    ASSERT_TRUE(WaitFor(Record("first"), "primary"));
    chmod(own.c_str(), 0755);
    const std::string socket = own + "/" + m_id + "-0.socket";
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socket.c_str());
        const int result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        _exit(result == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the other user connected";
}

// The runtime folder: $XDG_RUNTIME_DIR only when it is the user's private
// folder, else a private folder of the user's in the temporary folder, else
// one in the home folder when someone else holds that name.
TEST(SingleInstanceFolder, OnlyAPrivateFolderOfTheUserIsUsed)
{
    TestSupport::TempFolder root("program-folders");
    const std::string tmp = root.path() + "/tmp";
    const std::string home = root.path() + "/home";
    fs::create_directories(tmp);
    fs::create_directories(home);
    setenv("TMPDIR", tmp.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    const std::string xdg = root.path() + "/xdg";
    fs::create_directories(xdg);
    const std::string shared = tmp + "/tavrenik-runtime-" + std::to_string(getuid());

    struct Case
    {
        const char* name;
        mode_t xdgMode;
        bool xdgSet;
        bool sharedTakenByOther;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"private runtime folder", 0700, true, false, xdg},
        {"runtime folder open to the group", 0770, true, false, shared},
        {"runtime folder open to all", 0777, true, false, shared},
        {"no runtime folder", 0700, false, false, shared},
        {"shared name held by another user", 0700, false, true, home + "/.tavrenik-runtime"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.sharedTakenByOther && getuid() != 0)
            continue;
        fs::remove_all(shared);
        fs::remove_all(home + "/.tavrenik-runtime");
        chmod(xdg.c_str(), c.xdgMode);
        if (c.xdgSet)
            setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        if (c.sharedTakenByOther)
        {
            fs::create_directory(shared);
            ASSERT_EQ(chown(shared.c_str(), 65534, 65534), 0);
        }
        EXPECT_EQ(SingleApplication::RuntimeFolder().toStdString(), c.expected);
        if (c.expected != xdg)
        {
            struct stat info
            {
            };
            ASSERT_EQ(lstat(c.expected.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
            EXPECT_EQ(info.st_uid, getuid());
        }
    }
    // A link in place of the shared folder is not followed.
    fs::remove_all(shared);
    unsetenv("XDG_RUNTIME_DIR");
    fs::create_directory_symlink(xdg, shared);
    chmod(xdg.c_str(), 0700);
    EXPECT_EQ(SingleApplication::RuntimeFolder().toStdString(), home + "/.tavrenik-runtime");
}

} // namespace

namespace
{
// The channel's framing: a length, then that much UTF-8.
TEST(SingleInstanceMessage, FramesAreReadWholeOrNotAtAll)
{
    using Frame = SingleApplication::Frame;
    const auto bytes = [](std::initializer_list<int> values) {
        QByteArray data;
        for (int v : values)
            data.append(static_cast<char>(v));
        return data;
    };
    struct Case
    {
        const char* name;
        QByteArray received;
        Frame frame;
        QString message;
        int consumed;
    };
    const std::vector<Case> cases = {
        {"nothing", QByteArray(), Frame::Incomplete, {}, 0},
        {"part of the length", bytes({0, 0, 0}), Frame::Incomplete, {}, 0},
        {"empty message", bytes({0, 0, 0, 0}), Frame::Complete, "", 4},
        {"whole", bytes({0, 0, 0, 2, 'h', 'i'}), Frame::Complete, "hi", 6},
        {"more behind it", bytes({0, 0, 0, 1, 'a', 0, 0}), Frame::Complete, "a", 5},
        {"text still coming", bytes({0, 0, 0, 3, 'a', 'b'}), Frame::Incomplete, {}, 0},
        {"UTF-8", bytes({0, 0, 0, 2, 0xC3, 0xA9}), Frame::Complete, QString::fromUtf8("\xC3\xA9"), 6},
        {"not UTF-8", bytes({0, 0, 0, 2, 0xC3, 0x28}), Frame::Refused, {}, 0},
        {"a cut UTF-8 sequence", bytes({0, 0, 0, 1, 0xE9, 0, 0}), Frame::Refused, {}, 0},
        {"an overlong form", bytes({0, 0, 0, 2, 0xC0, 0xAF}), Frame::Refused, {}, 0},
        {"longest", bytes({0, 1, 0, 0}), Frame::Incomplete, {}, 0},
        {"too long", bytes({0, 1, 0, 1}), Frame::Refused, {}, 0},
        {"length beyond 31 bits", bytes({0xFF, 0xFF, 0xFF, 0xFF}), Frame::Refused, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QString message = QStringLiteral("untouched");
        int consumed = -1;
        EXPECT_EQ(SingleApplication::ReadMessage(c.received, &message, &consumed), c.frame);
        if (c.frame == Frame::Complete)
        {
            EXPECT_EQ(message, c.message);
            EXPECT_EQ(consumed, c.consumed);
            EXPECT_EQ(SingleApplication::FrameMessage(message), c.received.left(consumed));
        }
        else
        {
            EXPECT_EQ(message, QStringLiteral("untouched"));
            EXPECT_EQ(consumed, -1);
        }
    }
}
} // namespace
