// Per-thread error state: the last error code and the error stack, its limit
// of sixteen entries and the flattened text that is cut, never asserted, when
// a thread meets a long run of failures. Each case runs on its own thread so
// that it starts from an empty stack, and the thread's end frees it.
#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Tavrenik::Error::ErrorEntry;

std::atomic<int> g_assertions{0};
void Counting(const char*, const char*, const char*, int)
{
    ++g_assertions;
}

class ErrorStack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_assertions = 0;
        m_previous = Tavrenik::Debug::SetAssertHandler(&Counting);
    }
    void TearDown() override
    {
        Tavrenik::Debug::SetAssertHandler(m_previous);
        EXPECT_EQ(g_assertions.load(), 0);
    }
    template <typename F> void OnFreshThread(F body)
    {
        std::thread t(body);
        t.join();
    }
    Tavrenik::Debug::AssertHandler m_previous = nullptr;
};

std::vector<const ErrorEntry*> Chain(const ErrorEntry* top)
{
    std::vector<const ErrorEntry*> chain;
    for (; top; top = top->older)
        chain.push_back(top);
    return chain;
}

std::string Line(int depth, uint32_t code, const std::string& text)
{
    return "[" + std::to_string(depth) + "] err=" + std::to_string(code) + " text=" + text + "\n";
}

TEST_F(ErrorStack, SeventeenPushesKeepTheSixteenNewest)
{
    OnFreshThread(
        []
        {
            EXPECT_EQ(Tavrenik::Error::GetErrorStack(), nullptr);
            Tavrenik::Error::PushError(100, "first", 7);
            const ErrorEntry* top = Tavrenik::Error::GetErrorStack();
            ASSERT_NE(top, nullptr);
            for (int i = 1; i <= 16; ++i)
            {
                Tavrenik::Error::PushError(100 + i, ("entry " + std::to_string(i)).c_str(), 7 + i);
                EXPECT_EQ(Tavrenik::Error::GetErrorStack(), top) << "the top keeps its address";
            }
            std::vector<const ErrorEntry*> chain = Chain(top);
            ASSERT_EQ(chain.size(), 16u);
            for (size_t k = 0; k < chain.size(); ++k)
            {
                const int depth = 16 - static_cast<int>(k);
                EXPECT_EQ(chain[k]->depth, depth);
                EXPECT_EQ(chain[k]->code, static_cast<uint32_t>(100 + depth));
                EXPECT_EQ(chain[k]->value, static_cast<uint32_t>(7 + depth));
                EXPECT_EQ(std::string(chain[k]->text), "entry " + std::to_string(depth));
            }
            // The flattened text still names every entry, the dropped first one too.
            std::string expected;
            for (int depth = 16; depth >= 1; --depth)
                expected += Line(depth, 100 + depth, "entry " + std::to_string(depth));
            expected += Line(0, 100, "first");
            EXPECT_EQ(std::string(top->flatText), expected);
            EXPECT_EQ(std::string(top->flatText).rfind("[16] err=116 text=", 0), 0u);
        });
}

TEST_F(ErrorStack, LongRunOfFailuresCutsTheFlatTextSilently)
{
    OnFreshThread(
        []
        {
            const std::string path = "/games/data/" + std::string(120, 'p') + ".dat";
            std::string ideal;
            for (int i = 0; i < 50; ++i)
            {
                const std::string text = "Win32 Open - " + path + std::to_string(i);
                Tavrenik::Error::SetLastError(4);
                Tavrenik::Error::PushError(4, text.c_str(), 0);
                ideal = Line(i, 4, text) + ideal;
            }
            const ErrorEntry* top = Tavrenik::Error::GetErrorStack();
            ASSERT_NE(top, nullptr);
            EXPECT_EQ(Chain(top).size(), 16u);
            EXPECT_EQ(top->depth, 49);
            EXPECT_EQ(Chain(top).back()->depth, 34);
            ASSERT_GT(ideal.size(), Tavrenik::Error::k_maxFlatText);
            EXPECT_EQ(std::string(top->flatText), ideal.substr(0, Tavrenik::Error::k_maxFlatText - 1));
            EXPECT_EQ(Tavrenik::Error::GetLastError(), 4u);
        });
}

TEST_F(ErrorStack, NullAndOverlongTexts)
{
    OnFreshThread(
        []
        {
            Tavrenik::Error::PushError(9, nullptr, 1);
            const ErrorEntry* top = Tavrenik::Error::GetErrorStack();
            ASSERT_NE(top, nullptr);
            EXPECT_EQ(std::string(top->text), "");
            EXPECT_EQ(std::string(top->flatText), "[0] err=9 text=\n");

            // A text beyond the flattened buffer is kept whole in the entry.
            const std::string huge(5000, 'h');
            Tavrenik::Error::PushError(5, huge.c_str(), 2);
            EXPECT_EQ(std::string(top->text), huge);
            const std::string flat = top->flatText;
            EXPECT_EQ(flat.size(), Tavrenik::Error::k_maxFlatText - 1);
            EXPECT_EQ(flat, ("[1] err=5 text=" + huge).substr(0, Tavrenik::Error::k_maxFlatText - 1));
            EXPECT_EQ(top->older->code, 9u);
        });
}

TEST_F(ErrorStack, LastErrorAndStackArePerThreadForManyOutsideThreads)
{
    // Many more live threads than the core started, all failing at once.
    constexpr int k_threads = 40;
    std::atomic<int> ready{0};
    auto worker = [&ready](uint32_t code)
    {
        EXPECT_EQ(Tavrenik::Error::GetLastError(), 0u);
        Tavrenik::Error::SetLastError(code);
        Tavrenik::Error::PushError(code, "mine", code);
        ++ready;
        while (ready.load() < k_threads)
            std::this_thread::yield();
        for (int i = 0; i < 100; ++i)
            Tavrenik::Error::PushError(code, "mine", code);
        EXPECT_EQ(Tavrenik::Error::GetLastError(), code);
        for (const ErrorEntry* e : Chain(Tavrenik::Error::GetErrorStack()))
            EXPECT_EQ(e->code, code);
        EXPECT_EQ(Tavrenik::Error::GetErrorStack()->depth, 100);
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < k_threads; ++i)
        threads.emplace_back(worker, 4u + static_cast<uint32_t>(i));
    for (auto& thread : threads)
        thread.join();
}

} // namespace
