// The launcher entry's preparation steps.
#include "ProgramEntry.h"

#include "OstraneCommon.h"
#include "SingleApplication.h"

#include <Tavrenik/Sys/Debug.h>
#include <Tavrenik/Sys/File.h>
#include <Tavrenik/Sys/String.h>

#include <QThread>

#include <sys/stat.h>

namespace Ostrane
{

const char* const k_applicationId = "com.tavrenik.Client";

void InitWorkingDirectory()
{
    char folder[260];
    if (Tavrenik::System::GetExecutableDirectory(folder, sizeof(folder)))
        Tavrenik::File::SetWorkingDirectory(folder);
}

std::string FindErrorReporter()
{
    const std::string agentPath = AgentProgramPath();
    const std::string::size_type slash = agentPath.find_last_of("/\\");
    const std::string agentFolder = slash == std::string::npos ? std::string() : agentPath.substr(0, slash);
    int count = 0;
    const char* const* names = ErrorReporterFileName(&count);
    for (int i = 0; i < count; ++i)
    {
        const std::string candidate = agentFolder + "/" + names[i];
        struct stat info
        {
        };
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            return candidate;
    }
    return std::string();
}

void InstallCrashReporting()
{
    Tavrenik::Debug::CrashSettings settings;
    const std::string program = ProgramFileName();
    Tavrenik::Debug::InitCrashSettings(settings, program.c_str(), Tavrenik::Debug::MakeProjectNumber(14, 3), 807);
    // The reporter is the agent folder's, not one beside the program.
    const std::string reporter = FindErrorReporter();
    Tavrenik::String::Copy(settings.reporterPath, reporter.c_str(), sizeof(settings.reporterPath));
    Tavrenik::Debug::InstallCrashHandler(settings);
}

QString CommandLineText(const QStringList& arguments)
{
    QString text;
    for (const QString& argument : arguments)
        text += QLatin1Char(' ') + argument;
    return text;
}

bool AnotherInstanceStaysRunning(SingleApplication& application)
{
    for (int question = 1;; ++question)
    {
        if (!application.isRunning())
            return false;
        if (question == k_instanceQuestions)
            return true;
        QThread::msleep(k_instancePauseMs);
    }
}

} // namespace Ostrane
