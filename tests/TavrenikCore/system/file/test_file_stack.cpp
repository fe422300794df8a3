// The file layer stack: dispatch by operation code, forwarding, pushed layers
// (a recording layer, the read-only filter, the throttle), the wrappers'
// handling of results, and shut-down: the "Leaked" report, the results after
// shut-down, and a first request that is itself the shut-down. Tests that
// shut the stack down run in child processes, since the stack stays gone.
#include "file_test_support.h"

#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/File.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Tavrenik;
using FileTest::TempDir;

namespace
{

// A layer that records every operation and the block's offset, then forwards.
struct Recorded
{
    uint32_t op;
    int64_t offset;
};
std::vector<Recorded> g_recorded;

bool RecordAndForward(File::FileStackLayer* layer, File::FileParms* parms)
{
    g_recorded.push_back({parms->op, parms->offset});
    return File::Forward(layer, parms);
}

File::FileStackLayer MakeRecordingLayer()
{
    File::FileStackLayer layer{};
    for (auto& slot : layer.operations)
        slot = &RecordAndForward;
    return layer;
}
const File::FileStackLayer g_recordingTemplate = MakeRecordingLayer();

// Pushes a layer for the lifetime of the object.
class Pushed
{
public:
    explicit Pushed(const File::FileStackLayer& layer) : m_layer(File::PushLayer(layer))
    {
        g_recorded.clear();
    }
    ~Pushed() { EXPECT_TRUE(File::PopLayer(m_layer)); }
    Pushed(const Pushed&) = delete;
    Pushed& operator=(const Pushed&) = delete;
    File::FileStackLayer* Get() const { return m_layer; }

private:
    File::FileStackLayer* m_layer;
};

std::vector<uint32_t> RecordedOps()
{
    std::vector<uint32_t> ops;
    for (const auto& r : g_recorded)
        ops.push_back(r.op);
    return ops;
}

class FileStack : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    TempDir m_dir;
};

} // namespace

// A request with a code that names no operation is refused.
TEST(FileStackCodes, UnknownCodesAreRefused)
{
    File::FileParms parms{};
    parms.op = 10;
    EXPECT_FALSE(File::Request(&parms));
}

// Every wrapper sends its own operation code to the top; the recording layer
// forwards, so the bottom layer's results come back through it.
TEST_F(FileStack, WrappersSendTheirOperationAndForwardingReachesTheBottom)
{
    const std::string path = m_dir / "f.bin";
    const std::string dir = m_dir / "d";
    const std::string moved = m_dir / "moved.bin";
    Pushed recording(g_recordingTemplate);

    File::StreamRecord* file = nullptr;
    char text[512];
    File::FileInfo info{};
    int64_t position = 0;
    uint32_t amount = 0;
    char data[8] = "abcdefg";

    struct Case
    {
        const char* name;
        std::function<bool()> call;
        uint32_t op;
    };
    const std::vector<Case> cases = {
        {"Open", [&] { return File::Open(path.c_str(), 0x403, &file); }, File::OP_OPEN},
        {"WriteBytes", [&] { return File::WriteBytes(file, data, 7); }, File::OP_WRITE},
        {"WriteBytesAt", [&] { return File::WriteBytesAt(file, data, 7, 3, 0); }, File::OP_WRITE_AT},
        {"ReadAt",
         [&]
         {
             amount = 4;
             return File::ReadAt(file, text, 0, &amount, 0) && amount == 4;
         },
         File::OP_READ_AT},
        {"GetPosition", [&] { return File::GetPosition(file, &position); }, File::OP_GET_POSITION},
        {"SetPosition", [&] { return File::SetPosition(file, 0, 0); }, File::OP_SET_POSITION},
        {"SetEndOfFile", [&] { return File::SetEndOfFile(file, 5); }, File::OP_SET_END_OF_FILE},
        {"GetStreamFileInfo", [&] { return File::GetStreamFileInfo(file, &info) && info.size == 5; },
         File::OP_GET_FILE_INFO},
        {"SetModificationTime", [&] { return File::SetModificationTime(file, 1000000000); },
         File::OP_SET_FILE_INFO},
        {"Close", [&] { return File::Close(file); }, File::OP_CLOSE},
        {"GetFileInfo", [&] { return File::GetFileInfo(path.c_str(), &info) && info.size == 5; },
         File::OP_GET_FILE_INFO},
        {"GetFileType", [&] { return File::GetFileType(path.c_str()) == File::TYPE_FILE; },
         File::OP_GET_FILE_TYPE},
        {"SetFileInfo", [&] { return File::SetFileInfo(path.c_str(), File::Attribute::normal); },
         File::OP_SET_FILE_INFO},
        {"IsAbsolutePath", [&] { return File::IsAbsolutePath(path.c_str()); }, File::OP_IS_ABSOLUTE_PATH},
        {"GetRootLength", [&] { return File::GetRootLength(path.c_str()) == 1; }, File::OP_GET_ROOT_LENGTH},
        {"MakeAbsolutePath", [&] { return File::MakeAbsolutePath(path.c_str(), text, sizeof(text), false); },
         File::OP_MAKE_ABSOLUTE_PATH},
        {"GetWorkingDirectory", [&] { return File::GetWorkingDirectory(text, sizeof(text)); },
         File::OP_GET_WORKING_DIRECTORY},
        {"MakeDirectory", [&] { return File::MakeDirectory(dir.c_str(), false); }, File::OP_CREATE_DIRECTORY},
        {"ForEachFile",
         [&]
         {
             return File::ForEachFile(
                 m_dir.Path().c_str(), [](const File::FileEnumEntry*) { return true; }, nullptr);
         },
         File::OP_FOR_EACH_FILE},
        {"RemoveDirectory", [&] { return File::RemoveDirectory(dir.c_str()); }, File::OP_REMOVE_DIRECTORY},
        {"Move", [&] { return File::Move(path.c_str(), moved.c_str()); }, File::OP_MOVE},
        {"Delete", [&] { return File::Delete(moved.c_str()); }, File::OP_DELETE},
    };
    for (const Case& c : cases)
    {
        g_recorded.clear();
        EXPECT_TRUE(c.call()) << c.name;
        ASSERT_FALSE(g_recorded.empty()) << c.name;
        EXPECT_EQ(g_recorded.front().op, c.op) << c.name;
    }
    EXPECT_FALSE(FileTest::Exists(moved));
}

// Composite operations send their parts back through the global stack, so a
// layer above the bottom sees them.
TEST_F(FileStack, CompositeOperationsGoBackThroughTheTop)
{
    const std::string source = m_dir / "src";
    const std::string copy = m_dir / "copy";
    FileTest::WriteWhole(source, "some bytes");
    Pushed recording(g_recordingTemplate);

    File::FileParms parms{};
    parms.op = File::OP_COPY_FILE;
    parms.path = source.c_str();
    parms.secondPath = copy.c_str();
    ASSERT_TRUE(File::Request(&parms));
    const std::vector<uint32_t> expected = {File::OP_COPY_FILE,     File::OP_OPEN,    File::OP_OPEN,
                                            File::OP_GET_FILE_INFO, File::OP_READ_AT, File::OP_WRITE_AT,
                                            File::OP_CLOSE,         File::OP_CLOSE};
    EXPECT_EQ(RecordedOps(), expected);
    EXPECT_EQ(FileTest::ReadWhole(copy), "some bytes");
}

// A layer may answer an operation itself; the stack-taking forms bypass it.
TEST_F(FileStack, ALayerAnswersWhatItKnowsAndForwardsTheRest)
{
    File::FileStackLayer virtualFolder{};
    for (auto& slot : virtualFolder.operations)
        slot = &File::Forward;
    virtualFolder.operations[File::SlotIndex(File::OP_GET_FILE_TYPE)] =
        [](File::FileStackLayer* layer, File::FileParms* parms)
    {
        if (std::strcmp(parms->path, "virtual-folder") != 0)
            return File::Forward(layer, parms);
        parms->info->type = File::TYPE_DIRECTORY;
        return true;
    };
    const std::string real = m_dir / "real";
    FileTest::WriteWhole(real, "x");
    Pushed pushed(virtualFolder);
    EXPECT_EQ(File::GetFileType("virtual-folder"), File::TYPE_DIRECTORY);
    EXPECT_EQ(File::GetFileType(real.c_str()), File::TYPE_FILE);
    EXPECT_EQ(File::GetFileTypeOn(pushed.Get()->next, "virtual-folder"), File::TYPE_NONE);
    EXPECT_EQ(File::GetFileTypeOn(nullptr, real.c_str()), File::TYPE_NONE);

    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::OpenOn(pushed.Get()->next, real.c_str(), File::Mode::read, &file));
    EXPECT_TRUE(File::Close(file));
    EXPECT_FALSE(File::OpenOn(nullptr, real.c_str(), File::Mode::read, &file));
}

TEST_F(FileStack, NullPathAndNullStackSendNothing)
{
    Pushed recording(g_recordingTemplate);
    EXPECT_EQ(File::GetFileType(nullptr), File::TYPE_NONE);
    EXPECT_TRUE(g_recorded.empty());
}

TEST_F(FileStack, ForwardingWithoutALayerBeneathFails)
{
    File::FileStackLayer alone = MakeRecordingLayer();
    File::FileParms parms{};
    parms.op = File::OP_GET_FILE_TYPE;
    parms.path = "/";
    parms.info = &parms.infoStorage;
    g_recorded.clear();
    EXPECT_FALSE(File::CallLayer(&alone, &parms));
    EXPECT_EQ(RecordedOps(), std::vector<uint32_t>{File::OP_GET_FILE_TYPE});
    EXPECT_FALSE(File::CallLayer(nullptr, &parms));
}

TEST_F(FileStack, PushCopiesTheRecordAndPopOnlyTakesPushedTops)
{
    File::FileStackLayer local = MakeRecordingLayer();
    local.identity = &local;
    File::FileStackLayer* pushed = File::PushLayer(local);
    ASSERT_NE(pushed, nullptr);
    EXPECT_NE(pushed, &local);
    EXPECT_EQ(pushed->identity, &local);
    EXPECT_EQ(File::GetTopLayer(), pushed);
    File::FileStackLayer* bottom = pushed->next;
    EXPECT_FALSE(File::PopLayer(bottom)); // not the top
    EXPECT_TRUE(File::PopLayer(pushed));
    EXPECT_EQ(File::GetTopLayer(), bottom);
    EXPECT_FALSE(File::PopLayer(bottom)); // the bottom of the default stack stays
}

TEST_F(FileStack, ReadAtAndReadBytesAtReportShortReadsDifferently)
{
    const std::string path = m_dir / "four";
    FileTest::WriteWhole(path, "1234");
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), File::Mode::read, &file));
    char buffer[16];
    uint32_t amount = 10;
    EXPECT_TRUE(File::ReadAt(file, buffer, 0, &amount, 0));
    EXPECT_EQ(amount, 4u);
    EXPECT_FALSE(File::ReadBytesAt(file, buffer, 0, 10, 0));
    EXPECT_TRUE(File::ReadBytesAt(file, buffer, 1, 3, 0));
    EXPECT_EQ(std::string(buffer, 3), "234");
    amount = 3;
    EXPECT_FALSE(File::ReadAt(file, buffer, 9, &amount, 0)); // beyond the end
    EXPECT_EQ(amount, 0u);                                   // set before the request
    EXPECT_TRUE(File::Close(file));
}

TEST_F(FileStack, WritePassesMinusOneAndWritesAtThePosition)
{
    const std::string path = m_dir / "w";
    FileTest::WriteWhole(path, "0123456789");
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), File::Mode::read | File::Mode::write, &file));
    ASSERT_TRUE(File::SetPosition(file, 4, 0));
    {
        Pushed recording(g_recordingTemplate);
        uint32_t amount = 2;
        EXPECT_TRUE(File::Write(file, "ab", &amount));
        EXPECT_EQ(amount, 2u);
        ASSERT_EQ(g_recorded.size(), 1u);
        EXPECT_EQ(g_recorded[0].op, File::OP_WRITE);
        EXPECT_EQ(g_recorded[0].offset, -1);
    }
    EXPECT_TRUE(File::Close(file));
    EXPECT_EQ(FileTest::ReadWhole(path), "0123ab6789");
}

// Both bits: the time goes to the open file, the attributes to the path; the
// result is true only when both were applied.
TEST_F(FileStack, SetFileInfoWithBothBits)
{
    const std::string path = m_dir / "both";
    FileTest::WriteWhole(path, "x");
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), File::Mode::read | File::Mode::write, &file));

    File::FileParms parms{};
    parms.op = File::OP_SET_FILE_INFO;
    parms.path = path.c_str();
    parms.file = file;
    parms.info = &parms.infoStorage;
    parms.infoStorage.modificationTime = 360000000123456789; // 2011-05-29 in core time
    parms.infoStorage.attributes = File::Attribute::readOnly;
    parms.fieldMask = File::FIELD_ATTRIBUTES | File::FIELD_MODIFICATION_TIME;
    EXPECT_TRUE(File::Request(&parms));
    EXPECT_EQ(parms.fieldMask, 0u);

    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_EQ(st.st_mtim.tv_sec, 946684800 + 360000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);

    // The attributes cannot be applied without a path that exists: false,
    // with the time applied and its bit cleared.
    const std::string missing = m_dir / "missing";
    parms.path = missing.c_str();
    parms.fieldMask = File::FIELD_ATTRIBUTES | File::FIELD_MODIFICATION_TIME;
    EXPECT_FALSE(File::Request(&parms));
    EXPECT_EQ(parms.fieldMask, File::FIELD_ATTRIBUTES);
    EXPECT_TRUE(File::Close(file));
}

TEST_F(FileStack, ReadOnlyLayerRefusesWritesOnly)
{
    File::SetupReadOnlyLayer();
    const File::FileStackLayer* readOnly = File::GetReadOnlyLayer();
    EXPECT_EQ(readOnly->identity, readOnly);
    EXPECT_EQ(readOnly->next, nullptr);

    const std::string path = m_dir / "ro";
    FileTest::WriteWhole(path, "data");
    Pushed pushed(*readOnly);
    EXPECT_NE(pushed.Get(), readOnly);
    EXPECT_EQ(pushed.Get()->identity, readOnly);

    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), File::Mode::read | File::Mode::write, &file));
    Error::SetLastError(0);
    EXPECT_FALSE(File::WriteBytes(file, "XX", 2));
    EXPECT_FALSE(File::WriteBytesAt(file, "XX", 0, 2, 0));
    EXPECT_EQ(Error::GetLastError(), 0u);
    char buffer[4];
    EXPECT_TRUE(File::ReadBytesAt(file, buffer, 0, 4, 0));
    EXPECT_TRUE(File::Close(file));
    EXPECT_EQ(FileTest::ReadWhole(path), "data");
}

// 5689 bytes at 56888 bytes per second are a tenth of a second of debt.
TEST_F(FileStack, ThrottleChargesReadsAgainstItsRate)
{
    const std::string path = m_dir / "slow";
    FileTest::WriteWhole(path, std::string(5689, 's'));
    File::StreamRecord* file = nullptr;
    ASSERT_TRUE(File::Open(path.c_str(), File::Mode::read, &file));
    std::vector<char> buffer(5689);
    {
        Pushed throttle(File::GetThrottleLayer());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(File::ReadBytesAt(file, buffer.data(), 0, 5689, 0));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_GE(elapsed, std::chrono::milliseconds(85));
        EXPECT_LT(elapsed, std::chrono::milliseconds(1000));
        // Other operations pass without delay.
        int64_t position = 0;
        EXPECT_TRUE(File::GetPosition(file, &position));
    }
    EXPECT_TRUE(File::Close(file));
}

TEST_F(FileStack, OperationSixteenIsRefused)
{
    File::FileParms parms{};
    parms.op = File::OP_RESERVED;
    Error::SetLastError(0);
    EXPECT_FALSE(File::Request(&parms));
    EXPECT_EQ(Error::GetLastError(), File::ERROR_NOT_SUPPORTED);
}

// A fresh process: the first request is the shut-down itself. It builds the
// default stack, which answers, and leaves no stack; every later request fails.
TEST_F(FileStack, ShutdownAsFirstRequestAndResultsAfterIt)
{
    const std::string path = m_dir / "after";
    FileTest::WriteWhole(path, "x");
    EXPECT_EXIT(
        {
            bool ok =
                File::GetTopLayer() != nullptr && File::GetTopLayer()->next == nullptr; // start-up layer
            ok = ok && File::Shutdown();
            ok = ok && File::GetTopLayer() == nullptr;
            File::StreamRecord* file = nullptr;
            ok = ok && !File::Open(path.c_str(), File::Mode::read, &file) && file == nullptr;
            ok = ok && File::GetFileType(path.c_str()) == File::TYPE_NONE && !File::IsFile(path.c_str());
            const File::FileInfo* info = File::GetStreamInfo(nullptr);
            ok = ok && info != nullptr && info->size == 0 && info->type == File::TYPE_NONE;
            File::FileInfo byPath{};
            ok = ok && !File::GetFileInfo(path.c_str(), &byPath);
            ok = ok && !File::Delete(path.c_str()) && FileTest::Exists(path);
            ok = ok && File::GetRootLength("/x") == 0 && !File::IsAbsolutePath("/x");
            ok = ok && File::PushLayer(g_recordingTemplate) == nullptr;
            ok = ok && !File::Shutdown();
            FileTest::ExitChild(ok, m_dir);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FileStack, ShutdownReportsEachFileLeftOpen)
{
    const std::string first = m_dir / "first.txt";
    const std::string second = m_dir / "second.txt";
    EXPECT_EXIT(
        {
            File::StreamRecord* a = nullptr;
            File::StreamRecord* b = nullptr;
            File::StreamRecord* closed = nullptr;
            bool ok = File::Open(first.c_str(), 0x403, &a) && File::Open(second.c_str(), 0x403, &b) &&
                      File::Open((m_dir / "closed").c_str(), 0x403, &closed) && File::Close(closed);
            ok = ok && !File::Shutdown(); // false: files were left open
            FileTest::ExitChild(ok, m_dir);
        },
        ::testing::ExitedWithCode(0),
        "Leaked struct Tavrenik::File::StreamRecord [0-9A-F]{8,16} "
        "\\{pathname=\"[^\"]*/(first|second)\\.txt\"\\}\n"
        "Leaked struct Tavrenik::File::StreamRecord [0-9A-F]{8,16} "
        "\\{pathname=\"[^\"]*/(first|second)\\.txt\"\\}\n");
}

// The throttle passes the shut-down on, so the report still runs.
TEST_F(FileStack, ShutdownThroughThrottleStillReports)
{
    const std::string path = m_dir / "kept-open";
    EXPECT_EXIT(
        {
            File::StreamRecord* file = nullptr;
            bool ok = File::PushLayer(File::GetThrottleLayer()) != nullptr &&
                      File::Open(path.c_str(), 0x403, &file);
            ok = ok && !File::Shutdown() && File::GetTopLayer() == nullptr;
            FileTest::ExitChild(ok, m_dir);
        },
        ::testing::ExitedWithCode(0),
        "Leaked struct Tavrenik::File::StreamRecord [0-9A-F]+ \\{pathname=\"[^\"]*kept-open\"\\}");
}

TEST_F(FileStack, CleanShutdownAnswersTrue)
{
    EXPECT_EXIT(
        {
            File::StreamRecord* file = nullptr;
            bool ok = File::Open((m_dir / "c").c_str(), 0x403, &file) && File::Close(file);
            ok = ok && File::Shutdown();
            FileTest::ExitChild(ok, m_dir);
        },
        ::testing::ExitedWithCode(0), "");
}
