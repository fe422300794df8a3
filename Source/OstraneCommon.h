// The launcher's common helpers: command-line options and locales, the fixed
// service and program paths, the relaunch of the launcher, and small text,
// number and window functions shared by the flow, the screens and dialogs.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string>

class QKeyEvent;
class QWidget;

namespace Ostrane
{
class Game;
}

// ---- command line ----

// True when a whole argument (the program name included) matches "^--<name>",
// letters compared without case.
bool HasCommandLineOption(const char* optionName);
bool HasCommandLineOption(const QStringList& arguments, const char* optionName);

// The text after "=" of the first argument matching "^--<name>=(.*$)" without
// case, else the default; cut at its first double quote.
std::string CommandLineOptionValue(const char* optionName, const std::string& defaultValue);
std::string CommandLineOptionValue(const QStringList& arguments, const char* optionName,
                                   const std::string& defaultValue);

// The first "--locale=xx_YY" argument after the program name (case-sensitive),
// else the system locale; always of the form "en_US".
QString CommandLineLocale();
QString CommandLineLocale(const QStringList& arguments);

// The two locales of a run, four letters each ("enUS").
struct LaunchLocales
{
    std::string gameLocale;      // handed to the agent, names the install data
    std::string interfaceLocale; // selects the translation
};
LaunchLocales DeriveLocales(const std::string& productCode);
LaunchLocales DeriveLocales(const QStringList& arguments, const std::string& productCode);

// The installer data archive: the "tomePath" option, else "Installer Tome 1.vsae"
// in the working folder when it exists, else "Installer Tome 1.vsa" there.
std::string InstallerDataPath();
std::string InstallerDataPath(const QStringList& arguments);

// ---- fixed names and paths ----

std::string VintreFolderPath();
std::string AgentProgramFileName();
std::string AgentProgramPath();
std::string LauncherProgramFileName();
std::string LauncherProgramPath();
std::string LogFilePath();
// One printf-style line of the launcher's own log (class 4 at LogFilePath);
// nothing when the log has no path.
__attribute__((format(printf, 1, 2))) void LauncherLog(const char* format, ...);
std::string ProgramFileName();
// The crash-reporter program names; their count goes to *count.
const char* const* ErrorReporterFileName(int* count);

// Starts the launcher in the service's "Client" folder with these arguments,
// detached, and answers whether it started: the caller then exits at once so
// that the new launcher's single-instance check finds no other. A launcher
// file that others could have replaced is not started; a refusal or failure
// is logged and the running launcher goes on.
bool RelaunchLauncher(const QStringList& arguments);
// Called with true just before the new launcher starts (the running one
// gives up its single-instance channel and hides), and with false when it did
// not start (the running one takes its channel back). Returns the previous one.
using RelaunchHook = std::function<void(bool starting)>;
RelaunchHook SetRelaunchHook(RelaunchHook hook);

// ---- names and product texts ----

QString LauncherTitle();
QString ProductTitle();
QString ProductLinkUrl(int index);
void OpenProductLink(int index);
QString MinSpecText(const QString& key);
// The current game's record, or null while no game is named (an empty name
// is never looked up, so it raises no unknown-product failure).
Ostrane::Game* CurrentNamedGame();

// Opens an address in the system browser; replaceable so tests start none.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener SetUrlOpener(UrlOpener opener);
bool OpenUrl(const QUrl& url);
// True for "http" and "https" in any letter case: the only schemes an
// address from outside may be opened with.
bool IsWebScheme(const QString& scheme);

// ---- sizes and numbers ----

QString SizeUnitName(int unitIndex);
int SizeUnitIndex(int64_t byteCount);
QString FormatLocaleNumber(int64_t value, int unitIndex, bool zeroAsDash, int significantDigits);
QString FormatByteSize(int64_t byteCount);

// ---- locales and strings ----

QString ToQtLocaleName(const QString& locale);
QString LanguageDisplayName(const QLocale& locale);
std::string ToStdString(const QString& text);
std::string StringReplaceAll(const std::string& text, char character, const std::string& replacement);

// ---- widgets and windows ----

void RepolishWidget(QWidget* widget);
bool IsControlModifier(const QKeyEvent* event);
void KeepWindowOnScreen(QWidget* widget);
void StripProductFonts(QWidget* widget);
void ApplyKoreanFonts(QWidget* widget, const QString& locale);
void ApplyLocaleFontFixups(QWidget* root);
// The taskbar's prevent-pinning property has no counterpart here: does nothing
// and answers false.
bool SetPreventPinning(QWidget* window, bool prevent);
