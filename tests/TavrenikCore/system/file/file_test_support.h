// Helpers of the file tests: a temporary folder removed at the end, plain
// POSIX reads and writes of whole files (independent of the file stack), and
// a returning assertion handler that records what it got.
#pragma once

#include "Tavrenik/Sys/Debug.h"
#include "Tavrenik/Sys/Error.h"
#include "Tavrenik/Sys/File.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileTest
{

class TempDir
{
public:
    explicit TempDir(const char* base = "/tmp")
    {
        std::string pattern = std::string(base) + "/tavrenik-file-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (mkdtemp(buffer.data()))
            m_path = buffer.data();
    }
    ~TempDir()
    {
        if (!RemoveNow())
            ADD_FAILURE() << "could not remove " << m_path;
    }
    // Removes the folder now (a child process ending with _exit calls it).
    bool RemoveNow()
    {
        if (m_path.empty())
            return true;
        std::string command = "chmod -R u+w '" + m_path + "' 2>/dev/null; rm -rf '" + m_path + "'";
        const bool removed = std::system(command.c_str()) == 0;
        m_path.clear();
        return removed;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void WriteWhole(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Ends a death-test child: removes its folder, then leaves without running
// exit handlers (so records left open on purpose are not reported as leaks).
[[noreturn]] inline void ExitChild(bool ok, TempDir& dir)
{
    dir.RemoveNow();
    _exit(ok ? 0 : 1);
}

struct AssertRecord
{
    std::string expression;
    std::string message;
};

inline std::mutex g_assertLock;
inline std::vector<AssertRecord> g_asserts;

inline void RecordAssert(const char* expression, const char* message, const char*, int)
{
    std::lock_guard<std::mutex> hold(g_assertLock);
    g_asserts.push_back({expression ? expression : "", message ? message : ""});
}

// Installs the recording handler for its lifetime.
class RecordedAsserts
{
public:
    RecordedAsserts() : m_previous(Tavrenik::Debug::SetAssertHandler(&RecordAssert))
    {
        std::lock_guard<std::mutex> hold(g_assertLock);
        g_asserts.clear();
    }
    ~RecordedAsserts() { Tavrenik::Debug::SetAssertHandler(m_previous); }
    RecordedAsserts(const RecordedAsserts&) = delete;
    RecordedAsserts& operator=(const RecordedAsserts&) = delete;

    std::vector<std::string> Expressions() const
    {
        std::lock_guard<std::mutex> hold(g_assertLock);
        std::vector<std::string> out;
        for (const auto& r : g_asserts)
            out.push_back(r.expression);
        return out;
    }

private:
    Tavrenik::Debug::AssertHandler m_previous;
};

// The newest error-stack entry's own text ("" when none).
inline std::string LastErrorText()
{
    const Tavrenik::Error::ErrorEntry* entry = Tavrenik::Error::GetErrorStack();
    return entry && entry->text ? entry->text : "";
}

} // namespace FileTest
