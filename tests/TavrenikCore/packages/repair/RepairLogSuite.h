// A test suite whose tests read the repair log: one log folder for the
// whole suite (the log keeps its file open between entries).
#pragma once

#include "../archive/ArchiveFixture.h"

#include "Tavrenik/Sys/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

class RepairLogSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_logs = new ArchiveTest::ScratchFolder;
        Tavrenik::Log::SetOption(0, Tavrenik::Log::OPTION_FOLDER, (s_logs->Path() + "/").c_str());
        Tavrenik::Log::SetOption(0, Tavrenik::Log::OPTION_NO_TIME_PREFIX, 1);
    }
    static void TearDownTestSuite()
    {
        delete s_logs;
        s_logs = nullptr;
    }

    static std::string LogPath() { return s_logs->Path() + "/Logs/repair-on-demand.log"; }
    static std::vector<std::string> LogLines()
    {
        std::ifstream in(LogPath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The number of log lines holding the text.
    static int Count(const std::string& text)
    {
        const auto lines = LogLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    static void ClearLog() { std::ofstream(LogPath(), std::ios::trunc); }

private:
    static inline ArchiveTest::ScratchFolder* s_logs = nullptr;
};
