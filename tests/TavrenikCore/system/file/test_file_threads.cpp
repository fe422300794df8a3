// The file stack from several threads: the first requests of a process made
// at once build one default stack; opens, transfers and closes on many
// threads keep the open-file table consistent; exclusive opens of one file
// let exactly one thread in; canonical paths are shared safely.
#include "file_test_support.h"

#include "Tavrenik/Sys/File.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Tavrenik;
using FileTest::TempDir;

namespace
{

constexpr int k_threads = 8;

class FileThreads : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    TempDir m_dir;
};

// Waits until every thread has arrived.
class StartLine
{
public:
    explicit StartLine(int count) : m_waiting(count) {}
    void Arrive()
    {
        m_waiting.fetch_sub(1);
        while (m_waiting.load() > 0)
            std::this_thread::yield();
    }

private:
    std::atomic<int> m_waiting;
};

} // namespace

TEST_F(FileThreads, FirstRequestsAtOnceBuildOneStack)
{
    const std::string folder = m_dir.Path();
    EXPECT_EXIT(
        {
            StartLine start(k_threads);
            std::atomic<int> directories{0};
            std::vector<std::thread> threads;
            for (int i = 0; i < k_threads; ++i)
                threads.emplace_back(
                    [&]
                    {
                        start.Arrive();
                        if (File::GetFileType(folder.c_str()) == File::TYPE_DIRECTORY)
                            ++directories;
                    });
            for (auto& t : threads)
                t.join();
            File::FileStackLayer* top = File::GetTopLayer();
            const bool oneStack = top && top->next && top->next->next == nullptr;
            const bool ok = directories == k_threads && oneStack && File::Shutdown();
            FileTest::ExitChild(ok, m_dir);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FileThreads, ManyThreadsOpenWriteReadAndClose)
{
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < k_threads; ++t)
        threads.emplace_back(
            [&, t]
            {
                const std::string path = m_dir / ("t" + std::to_string(t));
                for (int round = 0; round < 40; ++round)
                {
                    File::StreamRecord* file = nullptr;
                    if (!File::Open(path.c_str(), 0x403, &file))
                    {
                        ++failures;
                        continue;
                    }
                    const std::string text = "round " + std::to_string(round);
                    char back[32] = {};
                    const bool ok =
                        File::WriteBytesAt(file, text.data(), 0, static_cast<uint32_t>(text.size()), 0) &&
                        File::ReadBytesAt(file, back, 0, static_cast<uint32_t>(text.size()), 0) &&
                        text == back && File::GetStreamInfo(file)->size == text.size();
                    if (!ok)
                        ++failures;
                    if (!File::Close(file))
                        ++failures;
                    if (Inode::GetCanonicalPath(path.c_str()).empty())
                        ++failures;
                }
            });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(FileThreads, ExclusiveOpensOfOneFileLetOneThreadIn)
{
    const std::string path = m_dir / "one";
    FileTest::WriteWhole(path, "x");
    StartLine start(k_threads);
    StartLine hold(k_threads);
    std::atomic<int> opened{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < k_threads; ++t)
        threads.emplace_back(
            [&]
            {
                start.Arrive();
                File::StreamRecord* file = nullptr;
                const bool got = File::Open(path.c_str(), File::Mode::read | File::Mode::write, &file);
                if (got)
                    ++opened;
                hold.Arrive(); // every thread has tried while the winner still holds it
                if (got)
                    File::Close(file);
            });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(opened.load(), 1);
}
