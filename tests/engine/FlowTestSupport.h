// Pieces shared by the flow's tests: the launcher log in a temporary working
// folder (set before anything logs), read from a mark.
#pragma once

#include "TestSupport.h"

#include "OstraneCommon.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace TestSupport
{

class LauncherLogCapture
{
public:
    static LauncherLogCapture& Instance()
    {
        static LauncherLogCapture capture;
        return capture;
    }
    std::string Read() const { return ReadFile(LogFilePath()); }
    size_t Mark() const { return Read().size(); }
    std::string Since(size_t mark) const
    {
        const std::string text = Read();
        return mark < text.size() ? text.substr(mark) : std::string();
    }

private:
    LauncherLogCapture() : m_folder("ostrane-flow")
    {
        if (!m_folder.path().empty() && chdir(m_folder.path().c_str()) != 0)
            std::abort();
    }
    TempFolder m_folder;
};

// The lines of a log text without their time prefix ("hh:mm:ss.tttt ") and
// without the file's headers.
inline std::vector<std::string> LogLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
    {
        if (line.size() > 14 && line[2] == ':' && line[5] == ':' && line[13] == ' ')
            line = line.substr(14);
        if (!line.empty() && line[0] != '#') // headers of a new log file
            lines.push_back(line);
    }
    return lines;
}

// The flow states entered since a mark of the launcher log, in order.
inline std::vector<std::string> EnteredStates(size_t mark)
{
    std::vector<std::string> states;
    const std::string prefix = "[FiniteStateMachine] Setting State(): newState: ";
    for (const std::string& line : LogLines(LauncherLogCapture::Instance().Since(mark)))
    {
        if (line.rfind(prefix, 0) == 0)
            states.push_back(line.substr(prefix.size()));
    }
    return states;
}

} // namespace TestSupport
