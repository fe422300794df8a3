// What the launcher's entry does before the window exists: the working folder,
// crash reporting, the start-up log lines and the wait for another launcher.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

class SingleApplication;

namespace Ostrane
{

// The application id the single-instance channel is named from.
extern const char* const k_applicationId;
// How often the entry asks whether another launcher runs, and the pause.
constexpr int k_instanceQuestions = 6;
constexpr int k_instancePauseMs = 500;
constexpr int k_activationTimeoutMs = 5000;

// The working folder becomes the program's own folder.
void InitWorkingDirectory();

// The crash reporter: the first existing name of the reporter list in the
// agent's folder, else empty.
std::string FindErrorReporter();
// Fills the crash settings (program file name, project 14/3, build 807, the
// reporter above) and installs the crash handler.
void InstallCrashReporting();

// " arg0 arg1 ...": every argument preceded by one blank.
QString CommandLineText(const QStringList& arguments);

// Asks up to k_instanceQuestions times, k_instancePauseMs apart, whether
// another launcher runs; true when the last answer is still yes.
bool AnotherInstanceStaysRunning(SingleApplication& application);

} // namespace Ostrane
