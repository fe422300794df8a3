// The launcher entry's own steps: the command-line text of the start-up log,
// the working folder, the crash reporter looked for in the agent's folder and
// started with the report when the program faults.
#include "ProgramEntry.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace
{
namespace fs = std::filesystem;

TEST(ProgramEntry, CommandLineTextPutsABlankBeforeEveryArgument)
{
    struct Case
    {
        QStringList arguments;
        QString text;
    };
    const Case cases[] = {
        {{}, ""},
        {{"/opt/Tavrenik Launcher.exe"}, " /opt/Tavrenik Launcher.exe"},
        {{"launcher", "--game=morvek3enus", "--locale=de_DE"}, " launcher --game=morvek3enus --locale=de_DE"},
        {{"launcher", ""}, " launcher "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ostrane::CommandLineText(c.arguments), c.text) << c.arguments.join('|').toStdString();
}

// Runs a copy of the entry child from a private folder; its output.
std::string RunChild(const std::string& folder, const std::string& mode, const std::string& appData, int* status)
{
    const std::string program = folder + "/entry child";
    fs::copy_file(ENTRY_CHILD, program, fs::copy_options::overwrite_existing);
    const std::string command = "cd / && TAVRENIK_COMMON_APPDATA='" + appData + "' '" + program + "' " + mode +
                                " 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            output.append(buffer, n);
        *status = pclose(pipe);
    }
    return output;
}

TEST(ProgramEntry, WorkingFolderBecomesTheProgramsFolder)
{
    TestSupport::TempFolder folder("program-entry");
    int status = 0;
    const std::string output = RunChild(folder.path(), "cwd", folder.path(), &status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The folder with its trailing separator.
    EXPECT_EQ(fs::path(output.substr(0, output.find('\n'))).lexically_normal().string() + "/",
              fs::path(folder.path() + "/").lexically_normal().string());
}

// Without a reporter in the agent's folder the crash still writes its report
// beside the program; with one there, the reporter gets the report.
TEST(ProgramEntry, CrashReportGoesToTheReporterInTheAgentsFolder)
{
    for (const bool withReporter : {false, true})
    {
        SCOPED_TRACE(withReporter ? "reporter present" : "no reporter");
        TestSupport::TempFolder folder("program-crash");
        const std::string agentFolder = folder.path() + "/data/Vintre.net/Agent";
        fs::create_directories(agentFolder);
        fs::permissions(folder.path() + "/data", fs::perms::owner_all);
        fs::permissions(folder.path() + "/data/Vintre.net", fs::perms::owner_all);
        fs::permissions(agentFolder, fs::perms::owner_all);
        const std::string reporter = agentFolder + "/ErrorReporter.exe";
        if (withReporter)
            fs::copy_file(CRASH_REPORTER, reporter);
        // A reporter beside the program is not the one used.
        fs::copy_file(CRASH_REPORTER, folder.path() + "/ErrorReporter.exe");
        int status = 0;
        const std::string output = RunChild(folder.path(), "crash", folder.path() + "/data", &status);
        EXPECT_EQ(output, "reporter " + (withReporter ? reporter : std::string()) + "\n");
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::string report;
        for (const auto& entry : fs::directory_iterator(folder.path() + "/Errors"))
            if (entry.path().string().size() > 9 && entry.path().string().ends_with("Crash.txt"))
                report = entry.path().string();
        ASSERT_FALSE(report.empty());
        EXPECT_NE(TestSupport::ReadFile(report).find("entry child"), std::string::npos);
        const std::string record = agentFolder + "/reporter-record.txt";
        if (withReporter)
        {
            for (int i = 0; i < 100 && !fs::exists(record); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_NE(TestSupport::ReadFile(record).find("argument: " + report), std::string::npos);
        }
        else
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_FALSE(fs::exists(record));
        }
        EXPECT_FALSE(fs::exists(folder.path() + "/reporter-record.txt"));
    }
}

} // namespace
