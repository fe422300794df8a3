// Helpers shared by the thread tests: waiting for a condition, reading the
// system's name of a thread, a returning assertion handler that records, and
// a latch for holding threads at a known point.
#pragma once

#include "Tavrenik/Sys/Debug.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ThreadTest
{

template <class Predicate> bool WaitUntil(Predicate&& predicate, int timeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!predicate())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline std::string ReadComm(uint32_t threadId)
{
    std::ifstream file("/proc/self/task/" + std::to_string(threadId) + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

inline uint32_t CurrentTid()
{
    return static_cast<uint32_t>(gettid());
}

// A gate that threads wait at until it is opened.
class Latch
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_condition.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_condition.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_open = false;
};

// Installs a returning assertion handler for the scope and keeps what it got.
class RecordedAsserts
{
public:
    RecordedAsserts()
    {
        Expressions().clear();
        m_previous = Tavrenik::Debug::SetAssertHandler(&Record);
    }
    ~RecordedAsserts() { Tavrenik::Debug::SetAssertHandler(m_previous); }

    std::vector<std::string> Taken()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Expressions();
    }

private:
    static void Record(const char* expression, const char*, const char*, int)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Expressions().push_back(expression);
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Expressions()
    {
        static std::vector<std::string> expressions;
        return expressions;
    }

    Tavrenik::Debug::AssertHandler m_previous;
};

} // namespace ThreadTest
