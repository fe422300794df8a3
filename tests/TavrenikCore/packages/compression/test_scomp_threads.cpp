// Compression on several threads at once: each thread has its own arena, and
// the implode tables are built once for all.
#include "Tavrenik/Storage/SComp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

TEST(SCompThreads, ThreadsCompressAndDecompressWithoutInterfering)
{
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [t, &failures]
            {
                std::mt19937 random(static_cast<uint32_t>(t));
                const System_SComp::Algorithm list[] = {{0x02, 0}, {0x12, 0}, {0x22, 0}};
                const std::vector<uint8_t> implode = {0x08, 0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};
                for (int round = 0; round < 20; ++round)
                {
                    std::vector<uint8_t> plain(4096);
                    for (size_t i = 0; i < plain.size(); ++i)
                        plain[i] = (i / 64) % 2 ? 0 : static_cast<uint8_t>(random() % 16);
                    std::vector<uint8_t> unit(plain.size()), back(plain.size());
                    uint32_t size = static_cast<uint32_t>(unit.size());
                    bool checksum = false;
                    uint32_t plainSize = static_cast<uint32_t>(plain.size());
                    if (!System_SComp::Compress(unit.data(), &size, &checksum, plain.data(), plainSize, 3, list) ||
                        !System_SComp::Decompress(back.data(), &plainSize, unit.data(), size) || back != plain)
                        ++failures;
                    uint8_t text[13];
                    uint32_t textSize = 13;
                    if (!System_SComp::Decompress(text, &textSize, implode.data(), 9) || text[12] != 'A')
                        ++failures;
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}
