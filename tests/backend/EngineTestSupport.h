// Pieces shared by the engine and backend tests: the engine log in a
// temporary folder, read from a mark, and polling with a limit.
#pragma once

#include "TestSupport.h"

#include <Tavrenik/Sys/Log.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace TestSupport
{

// Points the launcher's log class at a temporary folder for the whole test
// program; the engine writes "Logs/engine.log" below it.
class EngineLog
{
public:
    static EngineLog& Instance()
    {
        static EngineLog log;
        return log;
    }
    std::string Read() const { return ReadFile(m_folder.path() + "/Logs/engine.log"); }
    // The log written since a mark taken with Read().size().
    std::string Since(size_t mark) const
    {
        const std::string text = Read();
        return mark < text.size() ? text.substr(mark) : std::string();
    }

private:
    EngineLog() : m_folder("ostrane-engine-log")
    {
        Tavrenik::Log::SetOption(4, Tavrenik::Log::OPTION_FOLDER, (m_folder.path() + "/").c_str());
    }
    TempFolder m_folder;
};

inline int CountOccurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// Polls a condition every 5 ms until it holds or the limit passes.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace TestSupport
