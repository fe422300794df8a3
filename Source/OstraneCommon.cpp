// The launcher's common helpers: command line, locales, fixed paths, relaunch,
// and the shared text, number and window functions.
#include <Tavrenik/Sys/Debug.h>
#include <Tavrenik/Sys/File.h>
#include <Tavrenik/Sys/Log.h>
#include <Tavrenik/Sys/Process.h>
#include <Tavrenik/Sys/String.h>

#include "OstraneCommon.h"

#include "backend/Game.h"
#include "backend/ProductProfiles.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFont>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace
{

constexpr size_t k_pathSize = 260;

QStringList ProcessArguments()
{
    return QCoreApplication::arguments();
}

QRegularExpression WholeArgument(const QString& pattern, bool caseSensitive)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              caseSensitive ? QRegularExpression::NoPatternOption
                                            : QRegularExpression::CaseInsensitiveOption);
}

std::string WithoutUnderscore(const QString& qtLocale)
{
    QString text = qtLocale;
    text.remove(QLatin1Char('_'));
    return text.toStdString();
}

// Paths live in 260-byte buffers; one that would not fit, or that has no
// folder to stand in, is no path at all (an empty text), never a cut one that
// names another file.
std::string JoinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty() || dir.size() + 1 + name.size() + 1 > k_pathSize)
        return std::string();
    char buffer[k_pathSize];
    Tavrenik::Path::Join(buffer, sizeof(buffer), dir.c_str(), name.c_str());
    return buffer;
}

UrlOpener& CurrentOpener()
{
    static UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

// ---- command line ----

bool HasCommandLineOption(const char* optionName)
{
    return HasCommandLineOption(ProcessArguments(), optionName);
}

bool HasCommandLineOption(const QStringList& arguments, const char* optionName)
{
    const QRegularExpression option =
        WholeArgument(QStringLiteral("--") + QString::fromUtf8(optionName), false);
    for (const QString& argument : arguments)
        if (option.match(argument).hasMatch())
            return true;
    return false;
}

std::string CommandLineOptionValue(const char* optionName, const std::string& defaultValue)
{
    return CommandLineOptionValue(ProcessArguments(), optionName, defaultValue);
}

std::string CommandLineOptionValue(const QStringList& arguments, const char* optionName,
                                   const std::string& defaultValue)
{
    const QRegularExpression option =
        WholeArgument(QStringLiteral("--") + QString::fromUtf8(optionName) + QStringLiteral("=(.*$)"), false);
    std::string value = defaultValue;
    for (const QString& argument : arguments)
    {
        const QRegularExpressionMatch match = option.match(argument);
        if (match.hasMatch())
        {
            value = match.captured(1).toUtf8().toStdString();
            break;
        }
    }
    const size_t quote = value.find('"');
    if (quote != std::string::npos)
        value.erase(quote);
    return value;
}

QString CommandLineLocale()
{
    return CommandLineLocale(ProcessArguments());
}

QString CommandLineLocale(const QStringList& arguments)
{
    static const QRegularExpression locale =
        WholeArgument(QStringLiteral("--locale=([a-z]{2}_[A-Z]{2})"), true);
    for (int i = 1; i < arguments.size(); ++i)
    {
        const QRegularExpressionMatch match = locale.match(arguments[i]);
        if (match.hasMatch())
            return match.captured(1);
    }
    // The system locale; "C", "POSIX" and other names without a country
    // (a bare build environment) count as English (United States).
    static const QRegularExpression localeName = WholeArgument(QStringLiteral("[a-z]{2}_[A-Z]{2}"), true);
    const QString system = QLocale::system().name();
    return localeName.match(system).hasMatch() ? system : QStringLiteral("en_US");
}

LaunchLocales DeriveLocales(const std::string& productCode)
{
    return DeriveLocales(ProcessArguments(), productCode);
}

LaunchLocales DeriveLocales(const QStringList& arguments, const std::string& productCode)
{
    LaunchLocales locales;
    locales.gameLocale = WithoutUnderscore(CommandLineLocale(arguments));
    const size_t n = productCode.size();
    if (n > 4)
    {
        locales.gameLocale = {productCode[n - 4], productCode[n - 3],
                              Tavrenik::String::ToUpperAscii(productCode[n - 2]),
                              Tavrenik::String::ToUpperAscii(productCode[n - 1])};
    }
    locales.interfaceLocale = locales.gameLocale;
    if (HasCommandLineOption(arguments, "locale=([a-z]{2}_[A-Z]{2})"))
        locales.interfaceLocale = WithoutUnderscore(CommandLineLocale(arguments));
    return locales;
}

std::string InstallerDataPath()
{
    return InstallerDataPath(ProcessArguments());
}

std::string InstallerDataPath(const QStringList& arguments)
{
    std::string path = CommandLineOptionValue(arguments, "tomePath", std::string());
    if (!path.empty())
        return path;
    char working[k_pathSize];
    if (!Tavrenik::File::GetWorkingDirectory(working, sizeof(working)))
        working[0] = 0;
    const std::string preferred = JoinPath(working, "Installer Tome 1.vsae");
    if (Tavrenik::File::GetFileType(preferred.c_str()) != 0)
        return preferred;
    return JoinPath(working, "Installer Tome 1.vsa");
}

// ---- fixed names and paths ----

// The cached paths are computed once, on first use, and kept for the run.
std::string VintreFolderPath()
{
    static const std::string path = []
    {
        char common[k_pathSize];
        if (!Tavrenik::System::GetCommonAppDataFolder(common, sizeof(common)))
            common[0] = 0;
        return JoinPath(common, "Vintre.net");
    }();
    return path;
}

std::string AgentProgramFileName()
{
    return "Agent.exe";
}

std::string AgentProgramPath()
{
    static const std::string path = JoinPath(JoinPath(VintreFolderPath(), "Agent"), AgentProgramFileName());
    return path;
}

std::string LauncherProgramFileName()
{
    char name[k_pathSize];
    Tavrenik::String::Format(name, sizeof(name), "%s.exe", "Tavrenik Launcher");
    return name;
}

std::string LauncherProgramPath()
{
    static const std::string path =
        JoinPath(JoinPath(VintreFolderPath(), "Client"), LauncherProgramFileName());
    return path;
}

std::string ProgramFileName()
{
    char path[k_pathSize];
    if (!Tavrenik::System::GetExecutablePath(path, sizeof(path)))
        return std::string();
    return Tavrenik::Path::GetFileName(path);
}

std::string LogFilePath()
{
    static const std::string path = []
    {
        char working[k_pathSize];
        if (!Tavrenik::File::GetWorkingDirectory(working, sizeof(working)))
            working[0] = 0;
        char name[k_pathSize];
        Tavrenik::String::Copy(name, ProgramFileName().c_str(), sizeof(name));
        char* extension = Tavrenik::Path::GetExtensionWithDot(name);
        if (extension)
            *extension = 0;
        char fileName[k_pathSize];
        Tavrenik::String::Format(fileName, sizeof(fileName), "%s.log", name);
        return JoinPath(JoinPath(working, "Logs"), fileName);
    }();
    return path;
}

const char* const* ErrorReporterFileName(int* count)
{
    static const char* const k_names[] = {"ErrorReporter.exe"};
    if (count)
        *count = 1;
    return k_names;
}

namespace
{
// A launcher file that someone other than its owner could have replaced, or
// whose owner is neither this user nor root, is not started.
bool LauncherFileIsTrusted(const std::string& path, std::string& why)
{
    struct stat file
    {
    };
    if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode))
    {
        why = "the launcher file is missing";
        return false;
    }
    if (file.st_uid != ::getuid() && file.st_uid != 0)
    {
        why = "the launcher file belongs to another user";
        return false;
    }
    if (file.st_mode & (S_IWGRP | S_IWOTH))
    {
        why = "the launcher file is writable by other users";
        return false;
    }
    char folder[k_pathSize];
    Tavrenik::Path::Split(path.c_str(), folder, sizeof(folder), nullptr, 0);
    struct stat dir
    {
    };
    if (::stat(folder[0] ? folder : ".", &dir) != 0)
    {
        why = "the launcher folder cannot be read";
        return false;
    }
    if ((dir.st_mode & (S_IWGRP | S_IWOTH)) || (dir.st_uid != ::getuid() && dir.st_uid != 0))
    {
        why = "the launcher folder is writable by other users";
        return false;
    }
    return true;
}

} // namespace

// A line of the launcher's own log; nothing when it has no path.
void LauncherLog(const char* format, ...)
{
    const std::string log = LogFilePath();
    if (log.empty())
        return;
    va_list args;
    va_start(args, format);
    Tavrenik::Log::VPrintf(4, log.c_str(), format, args);
    va_end(args);
}

namespace
{
RelaunchHook& CurrentRelaunchHook()
{
    static RelaunchHook hook;
    return hook;
}
} // namespace

RelaunchHook SetRelaunchHook(RelaunchHook hook)
{
    return std::exchange(CurrentRelaunchHook(), std::move(hook));
}

bool RelaunchLauncher(const QStringList& arguments)
{
    const std::string path = LauncherProgramPath();
    LauncherLog("Relaunch %s\n", path.c_str());
    std::string why;
    if (!LauncherFileIsTrusted(path, why))
    {
        LauncherLog("Relaunch refused: %s\n", why.c_str());
        return false;
    }
    // The new launcher must find no running one: give up the channel first.
    if (CurrentRelaunchHook())
        CurrentRelaunchHook()(true);
    if (!QProcess::startDetached(QString::fromUtf8(path.c_str()), arguments))
    {
        LauncherLog("Relaunch failed: the launcher could not be started\n");
        if (CurrentRelaunchHook())
            CurrentRelaunchHook()(false);
        return false;
    }
    return true;
}

// ---- names and product texts ----

QString LauncherTitle()
{
    return QCoreApplication::translate("OstraneCommon", "Tavrenik Launcher");
}

Ostrane::Game* CurrentNamedGame()
{
    const std::string name = Ostrane::GameRegistry::GetCurrentGameName();
    return name.empty() ? nullptr : Ostrane::GameRegistry::GameByName(name);
}

QString ProductTitle()
{
    static QString title;
    if (title.isEmpty())
        if (Ostrane::BaseProductSpecific* profile = Ostrane::CurrentProductSpecific())
            title = profile->title();
    return title;
}

QString ProductLinkUrl(int index)
{
    Ostrane::BaseProductSpecific* profile = Ostrane::CurrentProductSpecific();
    return profile ? profile->link(index) : QString();
}

void OpenProductLink(int index)
{
    OpenUrl(QUrl(ProductLinkUrl(index)));
}

QString MinSpecText(const QString& key)
{
    Ostrane::BaseProductSpecific* profile = Ostrane::CurrentProductSpecific();
    return profile ? profile->minSpecText(key) : key;
}

UrlOpener SetUrlOpener(UrlOpener opener)
{
    UrlOpener previous = CurrentOpener();
    if (opener)
        CurrentOpener() = std::move(opener);
    return previous;
}

bool IsWebScheme(const QString& scheme)
{
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
           scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool OpenUrl(const QUrl& url)
{
    return CurrentOpener()(url);
}

// ---- sizes and numbers ----

QString SizeUnitName(int unitIndex)
{
    switch (unitIndex)
    {
        case 0:
            return QCoreApplication::translate("Sizes", " Bytes");
        case 1:
            return QCoreApplication::translate("Sizes", "KB");
        case 2:
            return QCoreApplication::translate("Sizes", "MB");
        case 3:
            return QCoreApplication::translate("Sizes", "GB");
        default:
            return QString();
    }
}

int SizeUnitIndex(int64_t byteCount)
{
    if (byteCount == 0)
        return 1;
    int unit = 0;
    while (byteCount >= 1024)
    {
        byteCount /= 1024;
        ++unit;
    }
    // We don't support beyond GBs: such a count is shown in bytes.
    return unit > 3 ? 0 : unit;
}

namespace
{
// The value divided by 1000 per unit and rounded up at the significant digit,
// printed as "%.2f" would print it. Whole-number arithmetic, so that 1060
// bytes give exactly 1.06 and not the next step up.
std::string RoundedUpText(int64_t value, int unitIndex, int significantDigits)
{
    // From unit 8 on (1000^8) every 64-bit value prints as 0.00 already;
    // a larger unit would overflow the divisor.
    constexpr int k_largestUnit = 8;
    unitIndex = unitIndex < 0 ? 0 : unitIndex > k_largestUnit ? k_largestUnit : unitIndex;
    char text[64];
    if (value <= 0)
    {
        std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value));
        return text;
    }
    using Wide = unsigned __int128;
    Wide denominator = 1;
    for (int i = 0; i < unitIndex; ++i)
        denominator *= 1000;
    Wide threshold = 1;
    for (int i = 1; i < significantDigits; ++i)
        threshold *= 10;
    Wide numerator = static_cast<Wide>(value);
    int k = 0;
    while (numerator < threshold * denominator)
    {
        numerator *= 10;
        ++k;
    }
    const Wide rounded = (numerator + denominator - 1) / denominator;
    if (k > 2)
    {
        double x = static_cast<double>(rounded);
        for (int i = 0; i < k; ++i)
            x /= 10;
        std::snprintf(text, sizeof(text), "%.2f", x);
        return text;
    }
    Wide scale = 1;
    for (int i = 0; i < k; ++i)
        scale *= 10;
    const Wide whole = rounded / scale;
    Wide fraction = rounded % scale;
    for (int i = k; i < 2; ++i)
        fraction *= 10;
    std::string digits;
    Wide w = whole;
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(w % 10)));
        w /= 10;
    } while (w != 0);
    std::snprintf(text, sizeof(text), ".%02d", static_cast<int>(fraction));
    return digits + text;
}

// Keeps the given number of significant digits after the decimal point; the
// integer part is never cut.
std::string CutToSignificant(const std::string& printed, int significantDigits)
{
    int count = 0;
    bool seenPoint = false;
    for (size_t i = 0; i < printed.size(); ++i)
    {
        const char c = printed[i];
        if (c == '.')
        {
            if (count >= significantDigits)
                return printed.substr(0, i);
            seenPoint = true;
        }
        else if (c >= '0' && c <= '9')
        {
            ++count;
            if (seenPoint && count >= significantDigits)
                return printed.substr(0, i + 1);
        }
    }
    return printed;
}
} // namespace

QString FormatLocaleNumber(int64_t value, int unitIndex, bool zeroAsDash, int significantDigits)
{
    if (zeroAsDash && value == 0)
        return QStringLiteral("--");
    const std::string printed =
        CutToSignificant(RoundedUpText(value, unitIndex, significantDigits), significantDigits);
    QString text = QString::fromLatin1(printed.c_str());
    const QLocale locale;
    text.replace(QLatin1Char(','), QStringLiteral("TEMPGROUPSEPARATOR"));
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    text.replace(QStringLiteral("TEMPGROUPSEPARATOR"), locale.groupSeparator());
    return text;
}

QString FormatByteSize(int64_t byteCount)
{
    const int unit = SizeUnitIndex(byteCount);
    return FormatLocaleNumber(byteCount, unit, false, 3) + SizeUnitName(unit);
}

// ---- locales and strings ----

QString ToQtLocaleName(const QString& locale)
{
    if (locale.contains(QLatin1Char('_')))
        return locale;
    return locale.left(2) + QLatin1Char('_') + locale.mid(2, 2);
}

QString LanguageDisplayName(const QLocale& locale)
{
    QString name = QLocale::languageToString(locale.language());
    switch (locale.language())
    {
        case QLocale::Spanish:
        case QLocale::Chinese:
            name += QStringLiteral(" (") + QLocale::countryToString(locale.country()) + QLatin1Char(')');
            break;
        case QLocale::English:
            if (locale.country() == QLocale::UnitedStates)
                name += QStringLiteral(" (United States)");
            else if (locale.country() == QLocale::UnitedKingdom)
                name += QStringLiteral(" (United Kingdom)");
            else
                name += QStringLiteral(" (") + QLocale::countryToString(locale.country()) + QLatin1Char(')');
            break;
        default:
            break;
    }
    return name;
}

std::string ToStdString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

std::string StringReplaceAll(const std::string& text, char character, const std::string& replacement)
{
    std::string result = text;
    size_t position = result.find(character);
    while (position != std::string::npos)
    {
        result.replace(position, 1, replacement);
        position = result.find(character, position + replacement.size());
    }
    return result;
}

// ---- widgets and windows ----

void RepolishWidget(QWidget* widget)
{
    if (!widget)
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

bool IsControlModifier(const QKeyEvent* event)
{
    return event && (event->modifiers() & Qt::ControlModifier);
}

void KeepWindowOnScreen(QWidget* widget)
{
    if (!widget || !widget->screen())
        return;
    constexpr int k_margin = 50;
    const QRect frame = widget->frameGeometry();
    const QRect available = widget->screen()->availableGeometry();
    QPoint position = frame.topLeft();
    if (frame.bottom() < available.top() + k_margin)
        position.setY(available.top() + k_margin - frame.height() + 1);
    else if (frame.top() > available.top() + available.height() - k_margin)
        position.setY(available.top() + available.height() - k_margin);
    if (frame.right() < available.left() + k_margin)
        position.setX(available.left() + k_margin - frame.width() + 1);
    else if (frame.left() > available.left() + available.width() - k_margin)
        position.setX(available.left() + available.width() - k_margin);
    if (position != frame.topLeft())
        widget->move(position);
}

void StripProductFonts(QWidget* widget)
{
    if (!widget)
        return;
    QString sheet = widget->styleSheet();
    for (const char* font : {"Exocet Tavrenik OT Medium", "Exocet Tavrenik OT", "Myriad Pro", "Veyrance",
                             "EurostileExtMed", "Eurostile"})
        sheet.remove(QString::fromLatin1(font), Qt::CaseSensitive);
    widget->setStyleSheet(sheet);
}

void ApplyKoreanFonts(QWidget* widget, const QString& locale)
{
    if (!widget)
        return;
    QString sheet = widget->styleSheet();
    if (locale == QLatin1String("koKR"))
        for (const char* font : {"Sylfaen", "Exocet Tavrenik OT Medium", "Exocet Tavrenik OT"})
            sheet.replace(QString::fromLatin1(font), QStringLiteral("gulim"), Qt::CaseSensitive);
    widget->setStyleSheet(sheet);
    QFont font = widget->font();
    font.setStyleStrategy(QFont::NoAntialias);
    widget->setFont(font);
}

void ApplyLocaleFontFixups(QWidget* root)
{
    if (!root)
        return;
    Ostrane::Game* game = Ostrane::GameRegistry::GameByName(Ostrane::GameRegistry::GetCurrentGameName());
    if (!game)
        return;
    const QString locale = QString::fromStdString(game->interfaceLocale);
    const QList<QWidget*> descendants = root->findChildren<QWidget*>();
    if (locale == QLatin1String("zhCN") || locale == QLatin1String("zhTW"))
    {
        StripProductFonts(root);
        for (QWidget* child : descendants)
            StripProductFonts(child);
    }
    else if (locale.left(4) == QLatin1String("koKR"))
    {
        ApplyKoreanFonts(root, locale);
        for (QWidget* child : descendants)
            ApplyKoreanFonts(child, locale);
    }
}

bool SetPreventPinning(QWidget*, bool)
{
    return false;
}
