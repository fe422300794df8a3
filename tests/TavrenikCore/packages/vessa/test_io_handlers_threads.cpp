// Two threads writing new files into one archive at once: the append lock
// puts them one after the other, and both read back intact.
#include "MemoryArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace System_Vessa;
using namespace Tavrenik::Vessa;

TEST(IOHandlersThreads, ThreadsAskingForOneStackGetTheSameOne)
{
    const uint32_t key = STACK_MEMORY | STACK_LOCK | STACK_NOOFFSET;
    IOStackLayer* seen[4] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&seen, t, key] { seen[t] = GetStack(key); });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
    {
        ASSERT_NE(seen[t], nullptr);
        EXPECT_EQ(seen[t], seen[0]);
    }
    EXPECT_EQ(GetStack(key), seen[0]);
}

TEST(IOHandlersThreads, TwoNewFilesAtOnce)
{
    MemoryArchive archive(4096);
    std::vector<std::vector<uint8_t>> contents(2);
    uint32_t indices[2];
    for (int t = 0; t < 2; ++t)
    {
        contents[t].resize(5 * 4096 + 77);
        for (size_t i = 0; i < contents[t].size(); ++i)
            contents[t][i] = static_cast<uint8_t>((i % 13) * (t + 1));
        indices[t] = archive.NewEntry(contents[t].size(), CreationFlags(VSA_COMPRESSED_SCOMP, contents[t].size()));
    }
    std::vector<std::thread> threads;
    bool ok[2] = {false, false};
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&, t]
            {
                auto file = OpenArchivedFile(&archive, true, "f", archive.Entry(indices[t]), indices[t], OPEN_WRITE);
                bool good = file != nullptr;
                for (size_t at = 0; good && at < contents[t].size(); at += 3000)
                {
                    uint32_t amount = static_cast<uint32_t>(std::min<size_t>(3000, contents[t].size() - at));
                    good = StackWrite(file->Get(), contents[t].data() + at, 0, &amount);
                    std::this_thread::yield();
                }
                ok[t] = good && StackFlush(file->Get());
            });
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(ok[0] && ok[1]);
    const BlockEntry a = archive.Entry(indices[0]), b = archive.Entry(indices[1]);
    EXPECT_TRUE(a.dataOffset + a.storedSize <= b.dataOffset || b.dataOffset + b.storedSize <= a.dataOffset)
        << "the two files do not overlap";
    for (int t = 0; t < 2; ++t)
    {
        auto file = OpenArchivedFile(&archive, false, "f", archive.Entry(indices[t]), indices[t], 0);
        std::vector<uint8_t> out(contents[t].size());
        uint32_t amount = static_cast<uint32_t>(out.size());
        ASSERT_TRUE(StackRead(file->Get(), out.data(), 0, &amount));
        EXPECT_EQ(out, contents[t]);
    }
}

TEST(IOHandlersThreads, OneLockedHandleReadByTwoThreads)
{
    // With the lock layer (open flag 0x20) two threads share one handle, its
    // position and its sector buffer.
    MemoryArchive archive(4096);
    std::vector<uint8_t> content(6 * 4096 + 5);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<uint8_t>((i * 31) % 7);
    const uint32_t index = archive.NewEntry(content.size(), CreationFlags(VSA_COMPRESSED_SCOMP, content.size()));
    {
        auto file = OpenArchivedFile(&archive, true, "f", archive.Entry(index), index, OPEN_WRITE);
        uint32_t amount = static_cast<uint32_t>(content.size());
        ASSERT_TRUE(StackWrite(file->Get(), content.data(), 0, &amount));
    }
    auto shared = OpenArchivedFile(&archive, false, "f", archive.Entry(index), index, 0x20);
    ASSERT_TRUE(shared);
    ASSERT_NE(shared->Get()->lock, nullptr);
    bool ok[2] = {true, true};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < 50; ++round)
                {
                    const int64_t offset = (round * 977 + t * 4001) % static_cast<int64_t>(content.size() - 300);
                    std::vector<uint8_t> out(300);
                    uint32_t amount = 300;
                    if (!StackRead(shared->Get(), out.data(), offset, &amount) || amount != 300 ||
                        !std::equal(out.begin(), out.end(), content.begin() + offset))
                        ok[t] = false;
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(ok[0]);
    EXPECT_TRUE(ok[1]);
}
