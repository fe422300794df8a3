// The bottom POSIX file layer: open modes and share locks (also against
// another process), end-of-file reads, positions, copies, recursive creation
// and removal, moves that never replace, paths that do not fit, attributes
// and times, reopening, growing files, path rules and canonical paths.
#include "file_test_support.h"
#include "system/file/FileInternal.h"
#include "../../ThreadCapabilities.h"

#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/File.h"
#include "Tavrenik/Sys/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace Tavrenik;
using FileTest::Exists;
using FileTest::ReadWhole;
using FileTest::TempDir;
using FileTest::WriteWhole;

namespace
{

bool CopyFile(const std::string& source, const std::string& destination, bool overwrite)
{
    File::FileParms parms{};
    parms.op = File::OP_COPY_FILE;
    parms.path = source.c_str();
    parms.secondPath = destination.c_str();
    parms.overwrite = overwrite ? 1 : 0;
    return File::Request(&parms);
}

bool RemoveTree(const std::string& path)
{
    File::FileParms parms{};
    parms.op = File::OP_REMOVE_DIRECTORY;
    parms.path = path.c_str();
    parms.recursive = 1;
    return File::Request(&parms);
}

bool SetOpenMode(File::StreamRecord* file, uint32_t mode)
{
    File::FileParms parms{};
    parms.op = File::OP_SET_OPEN_MODE;
    parms.file = file;
    parms.mode = mode;
    return File::Request(&parms);
}

// Runs a command through /bin/sh and returns its exit status.
int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

// Keeps the current folder and puts it back.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string& path)
    {
        if (!getcwd(m_saved, sizeof(m_saved)))
            m_saved[0] = 0;
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~WorkingFolder() { EXPECT_EQ(chdir(m_saved), 0); }

private:
    char m_saved[4096];
};

uint32_t ModeBits(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFFFFFu;
}

class FilePosix : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    TempDir m_dir;
};

} // namespace

// Each open mode against an existing ("hello") or a missing file; an open
// that succeeds then writes "XY" at its position.
TEST_F(FilePosix, OpenModes)
{
    struct Case
    {
        const char* name;
        uint32_t mode;
        bool existing;
        bool opens;
        const char* content; // null: the file must not exist
    };
    const Case cases[] = {
        {"default on existing", 0x3, true, true, "XYllo"},
        {"default on missing", 0x3, false, true, "XY"},
        {"truncate on existing", 0x102, true, true, "XY"},
        {"create on existing", 0x402, true, true, "XY"},
        {"create on missing", 0x402, false, true, "XY"},
        {"exclusive on existing", 0x802, true, false, "hello"},
        {"exclusive beats truncate and create", 0xD02, true, false, "hello"},
        {"exclusive on missing", 0xC02, false, true, "XY"},
        {"must exist on existing", 0x1002, true, true, "XYllo"},
        {"must exist on missing", 0x1002, false, false, nullptr},
        {"append on existing", 0x203, true, true, "helloXY"},
        {"nocache and temporary", 0xC3, true, true, "XYllo"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string path = m_dir / ("mode" + std::to_string(index++));
        if (c.existing)
            WriteWhole(path, "hello");
        File::StreamRecord* file = nullptr;
        Error::SetLastError(0);
        const bool opened = File::Open(path.c_str(), c.mode, &file);
        EXPECT_EQ(opened, c.opens) << c.name;
        if (opened)
        {
            EXPECT_TRUE(File::WriteBytes(file, "XY", 2)) << c.name;
            EXPECT_TRUE(File::Close(file)) << c.name;
        }
        else
        {
            EXPECT_EQ(file, nullptr) << c.name;
            EXPECT_EQ(Error::GetLastError(), File::ERROR_OPEN) << c.name;
            EXPECT_EQ(FileTest::LastErrorText(), "Win32 Open - " + path) << c.name;
        }
        if (c.content)
            EXPECT_EQ(ReadWhole(path), c.content) << c.name;
        else
            EXPECT_FALSE(Exists(path)) << c.name;
    }
}

// The append mode only positions at the end: positional writes still land at
// their offset.
TEST_F(FilePosix, AppendKeepsPositionalWritesAtTheirOffset)
{
    const std::string path = m_dir / "append";
    WriteWhole(path, "hello");
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), File::Mode::read | File::Mode::write | File::Mode::append, &file));
    int64_t position = -1;
    EXPECT_TRUE(File::GetPosition(file, &position));
    EXPECT_EQ(position, 5);
    EXPECT_TRUE(File::WriteBytesAt(file, "J", 0, 1, 0));
    EXPECT_TRUE(File::WriteBytes(file, "!", 1)); // at the position the positional write left: 1
    EXPECT_TRUE(File::SetPosition(file, 0, 2));
    EXPECT_TRUE(File::WriteBytes(file, "XY", 2));
    EXPECT_TRUE(File::Close(file));
    EXPECT_EQ(ReadWhole(path), "J!lloXY");
}

namespace
{
// The status flags of an open descriptor, as the kernel reports them (octal).
int DescriptorFlags(int handle)
{
    std::ifstream in("/proc/self/fdinfo/" + std::to_string(handle));
    std::string key;
    while (in >> key)
    {
        if (key == "flags:")
        {
            std::string value;
            in >> value;
            return static_cast<int>(std::stol(value, nullptr, 8));
        }
    }
    return -1;
}
} // namespace

// Every descriptor is close-on-exec, none appends (positional writes must land
// at their offset), and nocache writes straight through.
TEST_F(FilePosix, OpenFlagsOfTheDescriptor)
{
    const std::string path = m_dir / "flags";
    WriteWhole(path, "x");
    struct Case
    {
        uint32_t mode;
        bool dsync;
    };
    for (const Case& c :
         {Case{0x3, false}, Case{0x203, false}, Case{0x43, true}, Case{0x1005, false}, Case{0x402, false}})
    {
        File::StreamRecord* file = nullptr;
        ASSERT_TRUE(File::Open(path.c_str(), c.mode, &file)) << c.mode;
        const int flags = DescriptorFlags(file->handle);
        ASSERT_GE(flags, 0) << c.mode;
        EXPECT_NE(flags & O_CLOEXEC, 0) << c.mode;
        EXPECT_EQ(flags & O_APPEND, 0) << c.mode;
        EXPECT_EQ(flags & O_TRUNC, 0) << c.mode;
        EXPECT_EQ((flags & O_DSYNC) == O_DSYNC, c.dsync) << c.mode;
        EXPECT_TRUE(File::Close(file));
    }
}

// A failed write: error 6 and its entry, pushed with the value 1; a write on
// an invalid handle: error 8 and no entry.
TEST_F(FilePosix, WriteFailuresAndTheirEntries)
{
    const std::string path = m_dir / "read-only-handle";
    WriteWhole(path, "data");
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), File::Mode::read | File::Mode::mustExist, &file));
    uint32_t amount = 2;
    EXPECT_FALSE(File::WriteAt(file, "XY", 0, &amount, 0));
    EXPECT_EQ(amount, 2u) << "the amount is written back only on success";
    EXPECT_EQ(Error::GetLastError(), File::ERROR_WRITE);
    const Error::ErrorEntry* entry = Error::GetErrorStack();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::string(entry->text), "Win32 Write - " + path);
    EXPECT_EQ(entry->code, File::ERROR_WRITE);
    EXPECT_EQ(entry->value, 1u);
    EXPECT_FALSE(File::WriteBytes(file, "XY", 2));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_WRITE);

    const int handle = file->handle;
    file->handle = -1;
    EXPECT_FALSE(File::WriteBytes(file, "XY", 2));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_BAD);
    EXPECT_EQ(Error::GetErrorStack(), entry) << "no entry for an invalid handle";
    file->handle = handle;
    EXPECT_TRUE(File::Close(file));
    EXPECT_EQ(ReadWhole(path), "data");

    EXPECT_FALSE(File::Open((m_dir / "missing").c_str(), File::Mode::read | File::Mode::mustExist, &file));
    ASSERT_NE(Error::GetErrorStack(), nullptr);
    EXPECT_EQ(Error::GetErrorStack()->value, 1u);
}

TEST_F(FilePosix, FoldersAndPipesAreRefusedAtOpen)
{
    const std::string fifo = m_dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    File::StreamRecord* file = nullptr;
    EXPECT_FALSE(File::Open(m_dir.Path().c_str(), File::Mode::read, &file));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_OPEN);
    EXPECT_FALSE(File::Open(fifo.c_str(), File::Mode::read, &file)); // and does not block
    EXPECT_FALSE(File::Open(fifo.c_str(), File::Mode::write, &file));
    EXPECT_EQ(file, nullptr);
}

TEST_F(FilePosix, EndOfFileReads)
{
    const std::string path = m_dir / "abcd";
    WriteWhole(path, "abcd");
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), File::Mode::read, &file));
    char buffer[8];

    uint32_t amount = 3;
    Error::SetLastError(0);
    EXPECT_TRUE(File::ReadAt(file, buffer, 4, &amount, 0)); // at the end
    EXPECT_EQ(amount, 0u);
    EXPECT_EQ(Error::GetLastError(), File::ERROR_END_OF_FILE);
    EXPECT_EQ(FileTest::LastErrorText(), "Win32 Read - End of File - " + path);

    amount = 3;
    EXPECT_FALSE(File::ReadAt(file, buffer, 5, &amount, 0)); // beyond it
    EXPECT_EQ(Error::GetLastError(), File::ERROR_READ);
    EXPECT_EQ(FileTest::LastErrorText(), "Win32 Read - " + path + " 3 0");

    amount = 10;
    Error::SetLastError(0);
    EXPECT_TRUE(File::ReadAt(file, buffer, 2, &amount, 0)); // a short read is no error
    EXPECT_EQ(amount, 2u);
    EXPECT_EQ(Error::GetLastError(), 0u);

    amount = 0;
    EXPECT_TRUE(File::ReadAt(file, buffer, 100, &amount, 0)); // nothing asked

    // At the current position (operation 80) the same rules hold.
    File::FileParms read{};
    read.op = File::OP_READ;
    read.file = file;
    read.buffer = buffer;
    read.amount = 8;
    ASSERT_TRUE(File::SetPosition(file, 0, 0));
    EXPECT_TRUE(File::Request(&read));
    EXPECT_EQ(read.amount, 4u);
    read.amount = 8;
    EXPECT_TRUE(File::Request(&read));
    EXPECT_EQ(read.amount, 0u);
    EXPECT_EQ(Error::GetLastError(), File::ERROR_END_OF_FILE);
    EXPECT_TRUE(File::Close(file));
}

// As on the original platform, a positional read or write leaves the file
// position behind the bytes it moved.
TEST_F(FilePosix, PositionFollowsPositionalTransfers)
{
    const std::string path = m_dir / "pos";
    WriteWhole(path, "0123456789");
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), File::Mode::read | File::Mode::write, &file));
    char buffer[4];
    int64_t position = -1;
    ASSERT_TRUE(File::ReadBytesAt(file, buffer, 2, 3, 0));
    EXPECT_TRUE(File::GetPosition(file, &position));
    EXPECT_EQ(position, 5);
    ASSERT_TRUE(File::WriteBytesAt(file, "ab", 12, 2, 0));
    EXPECT_TRUE(File::GetPosition(file, &position));
    EXPECT_EQ(position, 14);
    ASSERT_TRUE(File::SetPosition(file, -4, 1));
    EXPECT_TRUE(File::GetPosition(file, &position));
    EXPECT_EQ(position, 10);
    EXPECT_FALSE(File::SetPosition(file, -100, 1));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_BAD);
    EXPECT_TRUE(File::Close(file));
    EXPECT_EQ(ReadWhole(path), std::string("0123456789\0\0ab", 14));
}

// Opens without share bits are exclusive: a second one fails, in this process
// and in another; shared opens go together. A refused open loses no data.
TEST_F(FilePosix, ExclusiveOpenFailsForASecondOpener)
{
    const std::string path = m_dir / "locked";
    WriteWhole(path, "precious");
    File::StreamRecord* first = nullptr;
    File::StreamRecord* second = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), File::Mode::read | File::Mode::write, &first));
    EXPECT_FALSE(File::Open(path.c_str(), File::Mode::read | File::Mode::write, &second));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_OPEN);
    EXPECT_FALSE(File::Open(path.c_str(), 0x1005, &second));
    EXPECT_FALSE(File::Open(path.c_str(), 0x402, &second)); // create would truncate: refused first
    EXPECT_EQ(RunCommand("flock -n " + Quoted(path) + " true"), 1);
    EXPECT_EQ(RunCommand("flock -n -s " + Quoted(path) + " true"), 1);
    EXPECT_TRUE(File::Close(first));
    EXPECT_EQ(ReadWhole(path), "precious");

    ASSERT_TRUE(File::Open(path.c_str(), 0x1005, &first));
    ASSERT_TRUE(File::Open(path.c_str(), 0x1005, &second));
    EXPECT_EQ(RunCommand("flock -n -s " + Quoted(path) + " true"), 0);
    EXPECT_EQ(RunCommand("flock -n " + Quoted(path) + " true"), 1);
    File::StreamRecord* third = nullptr;
    EXPECT_FALSE(File::Open(path.c_str(), 0x1002, &third));
    EXPECT_TRUE(File::Close(first));
    EXPECT_TRUE(File::Close(second));
    EXPECT_EQ(RunCommand("flock -n " + Quoted(path) + " true"), 0);
}

namespace
{
int g_lockError = 0;
int RefusingLock(int, int)
{
    errno = g_lockError;
    return -1;
}
} // namespace

// A file system without flock (NFS without a lock daemon) refuses every lock
// with ENOLCK or EOPNOTSUPP: files there still open, without the share-mode
// emulation, and that is said once. Any other refusal still refuses the open.
TEST_F(FilePosix, FileSystemsWithoutLocksStillOpen)
{
    const std::string path = m_dir / "unlocked";
    WriteWhole(path, "data");
    const File::Internal::ShareLockCall previous = File::Internal::SetShareLockCall(&RefusingLock);
    testing::internal::CaptureStderr();
    const struct
    {
        int error;
        bool opens;
    } cases[] = {{ENOLCK, true}, {EOPNOTSUPP, true}, {EWOULDBLOCK, false}, {ENOLCK, true}};
    for (const auto& c : cases)
    {
        g_lockError = c.error;
        File::StreamRecord* first = nullptr;
        File::StreamRecord* second = nullptr;
        EXPECT_EQ(File::Open(path.c_str(), File::Mode::read | File::Mode::write, &first), c.opens) << c.error;
        EXPECT_EQ(File::Open(path.c_str(), File::Mode::read, &second), c.opens) << c.error;
        if (first)
        {
            EXPECT_TRUE(File::Close(first));
        }
        if (second)
        {
            EXPECT_TRUE(File::Close(second));
        }
    }
    const std::string said = testing::internal::GetCapturedStderr();
    File::Internal::SetShareLockCall(previous);
    EXPECT_EQ(ReadWhole(path), "data");
    size_t lines = 0;
    for (size_t at = said.find("share modes are not enforced"); at != std::string::npos;
         at = said.find("share modes are not enforced", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << said;
}

// flock(1) holds the lock itself (-o) until its command ends, which is when
// the test closes the command's input.
TEST_F(FilePosix, ALockHeldByAnotherProcessRefusesTheOpen)
{
    const std::string path = m_dir / "held";
    WriteWhole(path, "precious");
    int output[2];
    int input[2];
    ASSERT_EQ(pipe(output), 0);
    ASSERT_EQ(pipe(input), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    const char* argv[] = {"flock", "-n", "-o", path.c_str(), "-c", "echo locked; read line; exit 0", nullptr};
    pid_t child = -1;
    ASSERT_EQ(posix_spawnp(&child, "flock", &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    close(input[0]);
    char line[16] = {};
    ASSERT_GT(read(output[0], line, sizeof(line) - 1), 0);
    close(output[0]);
    EXPECT_STREQ(line, "locked\n");

    File::StreamRecord* file = nullptr;
    EXPECT_FALSE(File::Open(path.c_str(), 0x402, &file)); // would truncate once it held the lock
    EXPECT_EQ(Error::GetLastError(), File::ERROR_OPEN);
    EXPECT_FALSE(File::Open(path.c_str(), 0x1005, &file));
    EXPECT_EQ(ReadWhole(path), "precious");

    close(input[1]); // the command ends, flock lets go
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(File::Open(path.c_str(), 0x1005, &file));
    EXPECT_TRUE(File::Close(file));
}

TEST_F(FilePosix, Copies)
{
    const std::string source = m_dir / "source";
    const std::string existing = m_dir / "existing";
    WriteWhole(source, "new content");
    WriteWhole(existing, "old content that is longer");

    EXPECT_FALSE(CopyFile(source, existing, false));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_OPEN);
    EXPECT_EQ(ReadWhole(existing), "old content that is longer");

    EXPECT_TRUE(CopyFile(source, existing, true));
    EXPECT_EQ(ReadWhole(existing), "new content");

    const std::string empty = m_dir / "empty";
    const std::string emptyCopy = m_dir / "empty-copy";
    WriteWhole(empty, "");
    EXPECT_TRUE(CopyFile(empty, emptyCopy, false));
    EXPECT_TRUE(Exists(emptyCopy));
    EXPECT_EQ(ReadWhole(emptyCopy), "");

    const std::string fresh = m_dir / "fresh";
    EXPECT_FALSE(CopyFile(m_dir / "missing", fresh, true));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_COPY_SOURCE);
    EXPECT_FALSE(Exists(fresh));
}

// Larger than one 10 MiB piece: two reads and writes, compared by cmp.
TEST_F(FilePosix, CopyOfTenMebibytesAndOneByte)
{
    const std::string source = m_dir / "big";
    const std::string destination = m_dir / "big-copy";
    std::string data(10 * 1024 * 1024 + 1, 0);
    uint32_t state = 12345;
    for (char& c : data)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    WriteWhole(source, data);
    ASSERT_TRUE(CopyFile(source, destination, false));
    EXPECT_EQ(RunCommand("cmp -s " + Quoted(source) + " " + Quoted(destination)), 0);
    struct stat st;
    ASSERT_EQ(stat(destination.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 10 * 1024 * 1024 + 1);
}

namespace
{
// Cuts the source of a copy short at its first read, as another writer would.
std::string g_shrinkPath;
bool ShrinkOnFirstRead(File::FileStackLayer* layer, File::FileParms* parms)
{
    if (!g_shrinkPath.empty())
    {
        EXPECT_EQ(truncate(g_shrinkPath.c_str(), 100), 0);
        g_shrinkPath.clear();
    }
    return File::Forward(layer, parms);
}
} // namespace

TEST_F(FilePosix, CopyOfAShrinkingSourceFailsAndDeletesTheDestination)
{
    const std::string source = m_dir / "shrinking";
    const std::string destination = m_dir / "partial";
    WriteWhole(source, std::string(1000, 'q'));
    File::FileStackLayer shrinker{};
    for (auto& slot : shrinker.operations)
        slot = &File::Forward;
    shrinker.operations[File::SlotIndex(File::OP_READ_AT)] = &ShrinkOnFirstRead;
    File::FileStackLayer* pushed = File::PushLayer(shrinker);
    g_shrinkPath = source;
    EXPECT_FALSE(CopyFile(source, destination, false));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_READ);
    EXPECT_TRUE(File::PopLayer(pushed));
    EXPECT_FALSE(Exists(destination));
    EXPECT_EQ(ReadWhole(source), std::string(100, 'q'));
}

TEST_F(FilePosix, CopyOntoItselfIsRefused)
{
    const std::string source = m_dir / "self";
    const std::string hardLink = m_dir / "self-link";
    WriteWhole(source, "must survive");
    ASSERT_EQ(link(source.c_str(), hardLink.c_str()), 0);
    for (const std::string& destination : {source, m_dir.Path() + "/./self", hardLink})
    {
        EXPECT_FALSE(CopyFile(source, destination, true)) << destination;
        EXPECT_EQ(Error::GetLastError(), File::ERROR_OPEN);
        EXPECT_EQ(ReadWhole(source), "must survive") << destination;
    }
}

TEST_F(FilePosix, RecursiveCreation)
{
    const std::string deep = m_dir / "a/b/c";
    EXPECT_TRUE(File::MakeDirectory(deep.c_str(), true));
    EXPECT_TRUE(File::IsDirectory(deep.c_str()));
    EXPECT_TRUE(File::MakeDirectory(deep.c_str(), true));  // again
    EXPECT_TRUE(File::MakeDirectory(deep.c_str(), false)); // an existing folder
    const std::string mixed = m_dir.Path() + "\\m1/m2\\m3\\";
    EXPECT_TRUE(File::MakeDirectory(mixed.c_str(), true));
    EXPECT_TRUE(File::IsDirectory((m_dir / "m1/m2/m3").c_str()));

    // Through a file: nothing is made.
    const std::string blocker = m_dir / "blocker";
    WriteWhole(blocker, "file");
    Error::SetLastError(0);
    EXPECT_FALSE(File::MakeDirectory((blocker + "/x/y").c_str(), true));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_BAD);
    EXPECT_FALSE(File::MakeDirectory(blocker.c_str(), true));
    EXPECT_FALSE(File::MakeDirectory(blocker.c_str(), false)); // a file is no folder
    EXPECT_EQ(ReadWhole(blocker), "file");

    EXPECT_FALSE(File::MakeDirectory((m_dir / "p/q").c_str(), false)); // parent missing
    EXPECT_EQ(Error::GetLastError(), File::ERROR_BAD);
    EXPECT_FALSE(Exists(m_dir / "p"));

    {
        WorkingFolder here(m_dir.Path());
        EXPECT_TRUE(File::MakeDirectory("r1/r2", true)); // relative: the first component is made
    }
    EXPECT_TRUE(File::IsDirectory((m_dir / "r1/r2").c_str()));
}

TEST_F(FilePosix, SharedFoldersAreGroupWritableAtMost)
{
    const std::string shared = m_dir / "s1/s2";
    ASSERT_TRUE(File::CreateDirectory(shared.c_str(), true, true));
    EXPECT_EQ(ModeBits(m_dir / "s1"), 02775u);
    EXPECT_EQ(ModeBits(shared), 02775u);
    ASSERT_TRUE(File::CreateDirectory((m_dir / "plain").c_str(), false, false));
    EXPECT_EQ(ModeBits(m_dir / "plain") & 0002, 0u);
}

// A folder where the user may not write is not made, and that is a failure;
// a folder that is already there still counts, refused or not.
TEST_F(FilePosix, RefusedFolderCreationFails)
{
    const std::string locked = m_dir / "locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((locked + "/there").c_str(), 0700), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0500), 0);
    TestSupport::ScopedCapabilityDrop asUser({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER});
    ASSERT_TRUE(geteuid() != 0 || asUser.Dropped());
    struct Case
    {
        std::string path;
        bool recursive;
        bool made;
    };
    const Case cases[] = {
        {locked + "/new", false, false},
        {locked + "/new", true, false},
        {locked + "/new/deeper", true, false},
        {locked + "/there", false, true},
        {locked + "/there", true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(File::CreateDirectory(c.path.c_str(), c.recursive, false), c.made) << c.path;
        EXPECT_EQ(File::IsDirectory(c.path.c_str()), c.made) << c.path;
    }
}

// A link inside the tree is removed as a link; what it points at survives.
TEST_F(FilePosix, TreeRemovalDoesNotFollowLinks)
{
    const std::string outside = m_dir / "outside";
    ASSERT_TRUE(File::MakeDirectory((outside + "/inner").c_str(), true));
    WriteWhole(outside + "/keep.txt", "keep");
    WriteWhole(outside + "/inner/keep2.txt", "keep");

    const std::string tree = m_dir / "tree";
    ASSERT_TRUE(File::MakeDirectory((tree + "/sub/deeper").c_str(), true));
    WriteWhole(tree + "/a.txt", "a");
    WriteWhole(tree + "/sub/b.txt", "b");
    WriteWhole(tree + "/sub/deeper/.hidden", "c");
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/sub/folder-link").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/keep.txt").c_str(), (tree + "/file-link").c_str()), 0);

    EXPECT_FALSE(File::RemoveDirectory(tree.c_str())); // never recursive
    EXPECT_TRUE(RemoveTree(tree));
    EXPECT_FALSE(Exists(tree));
    EXPECT_EQ(ReadWhole(outside + "/keep.txt"), "keep");
    EXPECT_EQ(ReadWhole(outside + "/inner/keep2.txt"), "keep");

    // A link given as the tree itself: the link goes, its target stays.
    const std::string topLink = m_dir / "top-link";
    ASSERT_EQ(symlink(outside.c_str(), topLink.c_str()), 0);
    EXPECT_TRUE(RemoveTree(topLink + "/"));
    EXPECT_FALSE(Exists(topLink));
    EXPECT_EQ(ReadWhole(outside + "/inner/keep2.txt"), "keep");

    EXPECT_FALSE(RemoveTree(m_dir / "no-such-tree"));
    EXPECT_FALSE(RemoveTree(outside + "/keep.txt"));
}

// A name with '\' in it would name another place once '\' becomes '/' (here
// "..\victim", beside the tree): such entries are left alone and the removal
// fails, touching nothing outside the tree.
TEST_F(FilePosix, TreeRemovalLeavesNamesWithBackslashesAlone)
{
    const std::string victim = m_dir / "victim";
    const std::string victimFolder = m_dir / "victim-folder";
    WriteWhole(victim, "keep");
    ASSERT_EQ(mkdir(victimFolder.c_str(), 0700), 0);
    WriteWhole(victimFolder + "/inside", "keep");

    const std::string tree = m_dir / "tree";
    ASSERT_EQ(mkdir(tree.c_str(), 0700), 0);
    WriteWhole(tree + "/..\\victim", "decoy");
    ASSERT_EQ(mkdir((tree + "/..\\victim-folder").c_str(), 0700), 0);
    WriteWhole(tree + "/plain", "gone");

    EXPECT_FALSE(RemoveTree(tree));
    EXPECT_EQ(ReadWhole(victim), "keep");
    EXPECT_EQ(ReadWhole(victimFolder + "/inside"), "keep");
    EXPECT_FALSE(Exists(tree + "/plain")) << "the rest of the tree still goes";
    EXPECT_TRUE(Exists(tree + "/..\\victim"));
}

// A tree 230 folders deep (about as deep as a folder walk's 512-byte paths
// reach) goes on a core thread with a 512 KiB stack; a folder that cannot be
// emptied keeps itself and its parents, the rest goes.
TEST_F(FilePosix, DeepTreesGoWithoutDeepRecursion)
{
    const std::string tree = m_dir / "deep";
    std::string folder = tree;
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    for (int level = 0; level < 230; ++level)
    {
        folder += "/d";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << level;
        WriteWhole(folder + "/f", "x");
    }
    struct Job
    {
        std::string path;
        bool removed = false;
    } job{tree};
    Tavrenik::Thread::ThreadRecord* thread = nullptr;
    ASSERT_TRUE(Tavrenik::Thread::CreateThread(
        [](void* argument) -> uint32_t
        {
            auto* j = static_cast<Job*>(argument);
            j->removed = RemoveTree(j->path);
            return 0;
        },
        &job, &thread, "tree removal", 0, 512u << 10));
    EXPECT_TRUE(Tavrenik::Thread::Join(thread));
    Tavrenik::Thread::ReleaseThread(thread);
    EXPECT_TRUE(job.removed);
    EXPECT_FALSE(Exists(tree));

    const std::string mixed = m_dir / "mixed";
    ASSERT_TRUE(File::MakeDirectory((mixed + "/a/b").c_str(), true));
    ASSERT_TRUE(File::MakeDirectory((mixed + "/c/e").c_str(), true));
    WriteWhole(mixed + "/a/b/bad\\name", "stays");
    WriteWhole(mixed + "/a/b/plain", "goes");
    WriteWhole(mixed + "/c/e/file", "goes");
    EXPECT_FALSE(RemoveTree(mixed));
    EXPECT_TRUE(Exists(mixed + "/a/b/bad\\name"));
    EXPECT_FALSE(Exists(mixed + "/a/b/plain"));
    EXPECT_FALSE(Exists(mixed + "/c"));
}

TEST_F(FilePosix, MoveNeverReplaces)
{
    const std::string a = m_dir / "a";
    const std::string b = m_dir / "b";
    const std::string c = m_dir / "c";
    WriteWhole(a, "A");
    WriteWhole(b, "B");
    EXPECT_FALSE(File::Move(a.c_str(), b.c_str()));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_BAD);
    EXPECT_EQ(ReadWhole(a), "A");
    EXPECT_EQ(ReadWhole(b), "B");
    EXPECT_TRUE(File::Move(a.c_str(), c.c_str()));
    EXPECT_FALSE(Exists(a));
    EXPECT_EQ(ReadWhole(c), "A");

    ASSERT_TRUE(File::MakeDirectory((m_dir / "folder/inside").c_str(), true));
    EXPECT_TRUE(File::Move((m_dir / "folder").c_str(), (m_dir / "folder2").c_str()));
    EXPECT_TRUE(File::IsDirectory((m_dir / "folder2/inside").c_str()));
    EXPECT_FALSE(File::Move((m_dir / "missing").c_str(), (m_dir / "d").c_str()));
}

// /dev/shm and /tmp lie on different file systems here: the move copies.
TEST_F(FilePosix, MoveAcrossFileSystems)
{
    TempDir other("/dev/shm");
    struct stat here;
    struct stat there;
    ASSERT_EQ(stat(m_dir.Path().c_str(), &here), 0);
    if (other.Path().empty() || stat(other.Path().c_str(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "one file system only";
    const std::string from = other / "travelling";
    const std::string to = m_dir / "arrived";
    WriteWhole(from, "cargo");
    chmod(from.c_str(), 0640);
    WriteWhole(m_dir / "taken", "taken");
    EXPECT_FALSE(File::Move(from.c_str(), (m_dir / "taken").c_str()));
    EXPECT_EQ(ReadWhole(m_dir / "taken"), "taken");
    EXPECT_TRUE(File::Move(from.c_str(), to.c_str()));
    EXPECT_FALSE(Exists(from));
    EXPECT_EQ(ReadWhole(to), "cargo");
    EXPECT_EQ(ModeBits(to), 0640u);
}

// A path longer than the 1024-byte buffer fails with error 8; cut, it would
// name another file (here one that exists).
TEST_F(FilePosix, PathsThatDoNotFitFail)
{
    std::string folder = m_dir.Path();
    for (int i = 0; i < 3; ++i)
    {
        folder += "/" + std::string(250, static_cast<char>('d' + i));
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    }
    const size_t nameLength = 1023 - folder.size() - 1;
    const std::string victim = folder + "/" + std::string(nameLength, 'v');
    ASSERT_EQ(victim.size(), 1023u);
    WriteWhole(victim, "victim");
    const std::string longer = victim + "-tail";

    Error::SetLastError(0);
    EXPECT_FALSE(File::Delete(longer.c_str()));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_BAD);
    File::StreamRecord* file = nullptr;
    EXPECT_FALSE(File::Open(longer.c_str(), 0x402, &file));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_BAD);
    EXPECT_FALSE(File::MakeDirectory(longer.c_str(), true));
    EXPECT_EQ(File::GetFileType(longer.c_str()), File::TYPE_NONE);
    EXPECT_EQ(ReadWhole(victim), "victim");

    // The 1023-byte path itself fits.
    EXPECT_EQ(File::GetFileType(victim.c_str()), File::TYPE_FILE);

    // Texts returned into a buffer that is too small fail rather than being cut.
    char small[8];
    EXPECT_FALSE(File::GetWorkingDirectory(small, sizeof(small)));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_BAD);
    EXPECT_FALSE(File::MakeAbsolutePath((m_dir / "x").c_str(), small, sizeof(small), false));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_BAD);
}

// Changing the open mode reopens the same file and keeps its data, even when
// it was opened with create or exclusive.
TEST_F(FilePosix, ChangingTheOpenModeKeepsTheData)
{
    const std::string path = m_dir / "reopen";
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), 0xC03, &file)); // exclusive create
    ASSERT_TRUE(File::WriteBytesAt(file, "keep me", 0, 7, 0));
    EXPECT_TRUE(SetOpenMode(file, File::Mode::nocache));
    EXPECT_EQ(file->mode & File::Mode::nocache, File::Mode::nocache);
    EXPECT_EQ(ReadWhole(path), "keep me");
    char buffer[7];
    EXPECT_TRUE(File::ReadBytesAt(file, buffer, 0, 7, 0));
    EXPECT_TRUE(SetOpenMode(file, 0));
    EXPECT_TRUE(File::WriteBytesAt(file, "!", 7, 1, 0));
    EXPECT_TRUE(File::Close(file));
    EXPECT_EQ(ReadWhole(path), "keep me!");

    ASSERT_TRUE(File::Open(path.c_str(), 0x403, &file)); // create: truncates at open only
    ASSERT_TRUE(File::WriteBytesAt(file, "second", 0, 6, 0));
    EXPECT_TRUE(SetOpenMode(file, File::Mode::nocache));
    EXPECT_TRUE(File::Close(file));
    EXPECT_EQ(ReadWhole(path), "second");
}

// A file that went away cannot be reopened: it is not created again, and the
// record is left with an invalid handle.
TEST_F(FilePosix, FailedReopenLeavesAnInvalidHandle)
{
    const std::string path = m_dir / "gone";
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), 0x403, &file));
    ASSERT_EQ(unlink(path.c_str()), 0);
    EXPECT_FALSE(SetOpenMode(file, File::Mode::nocache));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_OPEN);
    EXPECT_EQ(FileTest::LastErrorText(), "Win32 Close");
    EXPECT_FALSE(Exists(path));
    char buffer[4];
    uint32_t amount = 4;
    EXPECT_FALSE(File::ReadAt(file, buffer, 0, &amount, 0));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_BAD);
    EXPECT_EQ(FileTest::LastErrorText(), "Win32 Execute - " + path);
    EXPECT_FALSE(File::WriteBytesAt(file, "x", 0, 1, 0));
    EXPECT_TRUE(File::Close(file));
}

TEST_F(FilePosix, ProgrammingErrorsAreAsserted)
{
    FileTest::RecordedAsserts asserts;
    EXPECT_FALSE(File::Close(nullptr));
    EXPECT_FALSE(File::Move(nullptr, "x"));
    EXPECT_FALSE(File::Move("x", nullptr));
    int64_t position = 0;
    EXPECT_FALSE(File::GetPosition(nullptr, &position));
    const std::string path = m_dir / "modes";
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), 0x403, &file));
    EXPECT_FALSE(SetOpenMode(file, File::Mode::nocache | File::Mode::write));
    EXPECT_TRUE(File::Close(file));
    const std::vector<std::string> expected = {"file != NULL", "oldFileName != NULL", "newFileName != NULL",
                                               "file != NULL",
                                               "0 == (mode & ~Tavrenik::File::Mode::nocache)"};
    EXPECT_EQ(asserts.Expressions(), expected);
}

TEST_F(FilePosix, SetEndOfFileGrowsReservedAndShrinks)
{
    const std::string path = m_dir / "sized";
    WriteWhole(path, "0123456789");
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), File::Mode::read | File::Mode::write, &file));
    ASSERT_TRUE(File::SetPosition(file, 3, 0));
    ASSERT_TRUE(File::SetEndOfFile(file, 4 * 1024 * 1024));
    int64_t position = -1;
    EXPECT_TRUE(File::GetPosition(file, &position));
    EXPECT_EQ(position, 3);
    EXPECT_EQ(File::GetStreamInfo(file)->size, 4u * 1024 * 1024);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    const int probe = open((m_dir / "probe").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const bool canReserve = probe >= 0 && fallocate(probe, 0, 0, 4096) == 0;
    if (probe >= 0)
        close(probe);
    if (canReserve)
    {
        EXPECT_GE(st.st_blocks * 512, 4 * 1024 * 1024) << "the grown space is reserved";
    }
    ASSERT_TRUE(File::SetEndOfFile(file, 6));
    EXPECT_EQ(File::GetStreamInfo(file)->size, 6u);
    EXPECT_TRUE(File::Close(file));
    EXPECT_EQ(ReadWhole(path), "012345");
}

TEST_F(FilePosix, InfoAttributesAndTimes)
{
    const std::string path = m_dir / "info";
    const std::string hidden = m_dir / ".hidden";
    WriteWhole(path, "12345");
    WriteWhole(hidden, "");

    File::FileInfo info{};
    ASSERT_TRUE(File::GetFileInfo(path.c_str(), &info));
    EXPECT_EQ(info.name, nullptr);
    EXPECT_EQ(info.size, 5u);
    EXPECT_EQ(info.type, File::TYPE_FILE);
    EXPECT_EQ(info.attributes, File::Attribute::normal);
    EXPECT_EQ(info.regular, 1);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(info.modificationTime, (st.st_mtim.tv_sec - 946684800) * 1000000000LL + st.st_mtim.tv_nsec);

    ASSERT_TRUE(File::GetFileInfo(hidden.c_str(), &info));
    EXPECT_EQ(info.attributes, File::Attribute::normal | File::Attribute::hidden);
    ASSERT_TRUE(File::GetFileInfo(m_dir.Path().c_str(), &info));
    EXPECT_EQ(info.type, File::TYPE_DIRECTORY);
    EXPECT_EQ(info.attributes & (File::Attribute::directory | File::Attribute::normal),
              File::Attribute::directory);
    EXPECT_EQ(info.regular, 0);
    EXPECT_FALSE(File::GetFileInfo((m_dir / "missing").c_str(), &info));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_BAD);

    File::FileParms readOnly{};
    readOnly.op = File::OP_IS_READ_ONLY;
    readOnly.path = path.c_str();
    EXPECT_FALSE(File::Request(&readOnly));
    ASSERT_TRUE(File::SetFileInfo(path.c_str(), File::Attribute::readOnly));
    EXPECT_EQ(ModeBits(path) & 0222, 0u);
    EXPECT_TRUE(File::Request(&readOnly));
    ASSERT_TRUE(File::GetFileInfo(path.c_str(), &info));
    EXPECT_EQ(info.attributes, File::Attribute::normal | File::Attribute::readOnly);
    ASSERT_TRUE(File::SetFileInfo(path.c_str(), File::Attribute::normal));
    EXPECT_NE(ModeBits(path) & 0200, 0u);

    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), File::Mode::read | File::Mode::write, &file));
    const int64_t stamp = 400000000987654321; // core time
    ASSERT_TRUE(File::SetModificationTime(file, stamp));
    ASSERT_TRUE(File::GetFileInfo(path.c_str(), &info));
    EXPECT_EQ(info.modificationTime, stamp);
    const File::FileInfo* own = File::GetStreamInfo(file);
    EXPECT_STREQ(own->name, path.c_str());
    EXPECT_EQ(own->modificationTime, stamp);
    EXPECT_TRUE(File::Close(file));
}

// Without shareWrite the open file's info is cached until the file itself
// writes; with it, every query refreshes.
TEST_F(FilePosix, OpenFileInfoIsCachedUnlessOthersMayWrite)
{
    const std::string path = m_dir / "cached";
    WriteWhole(path, "1234");
    File::StreamRecord* cached = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), File::Mode::read | File::Mode::shareRead, &cached));
    EXPECT_EQ(File::GetStreamInfo(cached)->size, 4u);
    WriteWhole(path, "123456789"); // another writer (no lock taken)
    EXPECT_EQ(File::GetStreamInfo(cached)->size, 4u);
    EXPECT_TRUE(File::Close(cached));

    File::StreamRecord* shared = nullptr;
    ASSERT_TRUE(
        File::Open(path.c_str(), File::Mode::read | File::Mode::write | File::Mode::shareWrite, &shared));
    EXPECT_EQ(File::GetStreamInfo(shared)->size, 9u);
    WriteWhole(path, "12");
    EXPECT_EQ(File::GetStreamInfo(shared)->size, 2u);
    ASSERT_TRUE(File::WriteBytesAt(shared, "abcdef", 0, 6, 0));
    File::FileInfo copy{};
    ASSERT_TRUE(File::GetStreamFileInfo(shared, &copy));
    EXPECT_EQ(copy.size, 6u);
    EXPECT_TRUE(File::Close(shared));
}

TEST_F(FilePosix, EnumerationListsEntriesOnce)
{
    WriteWhole(m_dir / "one", "1");
    ASSERT_TRUE(File::MakeDirectory((m_dir / "two").c_str(), false));
    ASSERT_EQ(symlink((m_dir / "two").c_str(), (m_dir / "three").c_str()), 0);
    struct Seen
    {
        std::vector<std::string> entries;
        std::string directory;
    } seen;
    const std::string passed = m_dir.Path() + "/";
    ASSERT_TRUE(File::ForEachFile(
        passed.c_str(),
        [](const File::FileEnumEntry* entry)
        {
            auto* s = static_cast<Seen*>(entry->context);
            s->directory = entry->directory;
            s->entries.push_back(std::string(entry->name) + (entry->isDirectory ? "/" : ""));
            return true;
        },
        &seen));
    std::sort(seen.entries.begin(), seen.entries.end());
    EXPECT_EQ(seen.entries, (std::vector<std::string>{"one", "three", "two/"}));
    EXPECT_EQ(seen.directory, passed);

    int calls = 0;
    EXPECT_FALSE(File::ForEachFile(
        m_dir.Path().c_str(),
        [](const File::FileEnumEntry* entry)
        {
            ++*static_cast<int*>(entry->context);
            return false;
        },
        &calls));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(File::ForEachFile((m_dir / "missing").c_str(),
                                   [](const File::FileEnumEntry*) { return true; }, nullptr));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_BAD);
}

TEST_F(FilePosix, FreeSpaceFlushAndWorkingFolder)
{
    const std::string path = m_dir / "f";
    File::FileParms space{};
    space.op = File::OP_GET_FREE_SPACE;
    space.path = path.c_str();
    ASSERT_TRUE(File::Request(&space));
    EXPECT_GT(space.offset, 0);
    space.path = "";
    EXPECT_FALSE(File::Request(&space));

    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), 0x403, &file));
    File::FileParms flush{};
    flush.op = File::OP_FLUSH;
    flush.file = file;
    EXPECT_TRUE(File::Request(&flush));
    EXPECT_TRUE(File::Close(file));

    char saved[1024];
    ASSERT_TRUE(File::GetWorkingDirectory(saved, sizeof(saved)));
    EXPECT_TRUE(File::SetWorkingDirectory(m_dir.Path().c_str()));
    char now[1024];
    EXPECT_TRUE(File::GetWorkingDirectory(now, sizeof(now)));
    EXPECT_EQ(std::string(now), m_dir.Path());
    EXPECT_FALSE(File::SetWorkingDirectory((m_dir / "missing").c_str()));
    EXPECT_TRUE(File::SetWorkingDirectory(saved));
}

TEST(FilePaths, AbsoluteAndRootLength)
{
    struct Case
    {
        const char* path;
        bool absolute;
        uint32_t root;
    };
    const Case cases[] = {
        {"/", true, 1},
        {"/a", true, 1},
        {"\\a\\b", true, 1},
        {"a/b", false, 0},
        {"", false, 0},
        {"C:/x", false, 0},
        {"//host/share/dir", true, 13},
        {"//host/share", true, 13},
        {"\\\\host\\share\\x", true, 13},
        {"//host", true, 7},
        {"//", true, 3},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(File::IsAbsolutePath(c.path), c.absolute) << c.path;
        EXPECT_EQ(File::GetRootLength(c.path), c.root) << c.path;
    }
    EXPECT_FALSE(File::IsAbsolutePath(nullptr));
    EXPECT_EQ(File::GetRootLength(nullptr), 0u);
}

TEST_F(FilePosix, MakeAbsolutePath)
{
    WorkingFolder here(m_dir.Path());
    struct Case
    {
        const char* path;
        std::string expected;
    };
    const Case cases[] = {
        {"a/./b/../c", m_dir.Path() + "/a/c"},
        {"a\\b\\", m_dir.Path() + "/a/b/"},
        {"/x/../y", "/y"},
        {"\\x\\\\y", "/x/y"},
        {"/..", "/"},
        {".", m_dir.Path()},
        {"/ab/cd/..", "/ab"},
        {"/a/b/c/../..", "/a"},
        {"/a/b/../..", "/"},
        {"/a/b/../../", "/"},
        {"/a/b/../", "/a/"},
        {"a/..", m_dir.Path()},
        {"//host/share/x/..", "//host/share"},
    };
    for (const Case& c : cases)
    {
        char buffer[1024];
        ASSERT_TRUE(File::MakeAbsolutePath(c.path, buffer, sizeof(buffer), false)) << c.path;
        EXPECT_EQ(std::string(buffer), c.expected) << c.path;
    }
    char buffer[16];
    EXPECT_FALSE(File::MakeAbsolutePath("", buffer, sizeof(buffer), false));
}

namespace
{
int g_absoluteRequests = 0;
bool CountAbsolute(File::FileStackLayer* layer, File::FileParms* parms)
{
    ++g_absoluteRequests;
    return File::Forward(layer, parms);
}
} // namespace

// Canonical paths: absolute, lower case, '\' separators; cached per path.
TEST_F(FilePosix, CanonicalPaths)
{
    const std::string game = m_dir / "Game";
    ASSERT_EQ(mkdir(game.c_str(), 0700), 0);
    std::string expected = game + "/data/file.txt";
    for (char& c : expected)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    WorkingFolder here(game);
    EXPECT_EQ(std::string(Inode::GetCanonicalPath("Data/File.TXT").c_str()), expected);
    EXPECT_EQ(std::string(Inode::GetCanonicalPath("data\\file.txt").c_str()), expected);

    File::FileStackLayer counter{};
    for (auto& slot : counter.operations)
        slot = &File::Forward;
    counter.operations[File::SlotIndex(File::OP_MAKE_ABSOLUTE_PATH)] = &CountAbsolute;
    File::FileStackLayer* pushed = File::PushLayer(counter);
    g_absoluteRequests = 0;
    EXPECT_EQ(std::string(Inode::GetCanonicalPath("Data/File.TXT").c_str()), expected);
    EXPECT_EQ(g_absoluteRequests, 0) << "the second call is answered from the cache";
    EXPECT_EQ(std::string(Inode::GetCanonicalPath("Other/../Data/FILE.txt").c_str()), expected);
    EXPECT_EQ(g_absoluteRequests, 1);
    EXPECT_TRUE(File::PopLayer(pushed));

    EXPECT_EQ(std::string(Inode::GetCanonicalPath("/A/B").c_str()), "\\a\\b");
    EXPECT_EQ(std::string(Inode::GetCanonicalPath("/A/B/C/..").c_str()), "\\a\\b"); // one key per folder
    EXPECT_TRUE(Inode::GetCanonicalPath("").empty());
    EXPECT_TRUE(Inode::GetCanonicalPath(std::string(300, 'x').c_str()).empty()); // does not fit 260 bytes
}

TEST_F(FilePosix, FindFirstExisting)
{
    WriteWhole(m_dir / "Second.exe", "");
    char found[256];
    const std::string folder = m_dir.Path() + "/";
    ASSERT_TRUE(File::FindFirstExisting(found, sizeof(found), folder.c_str(), {"First.exe", "Second.exe"}));
    EXPECT_EQ(std::string(found), folder + "Second.exe");
    ASSERT_TRUE(File::FindFirstExisting(found, sizeof(found), m_dir.Path().c_str(), {"Second.exe"}));
    EXPECT_EQ(std::string(found), folder + "Second.exe");
    EXPECT_FALSE(File::FindFirstExisting(found, sizeof(found), folder.c_str(), {"None.exe"}));
    char tiny[4];
    EXPECT_FALSE(File::FindFirstExisting(tiny, sizeof(tiny), folder.c_str(), {"Second.exe"}));
}
