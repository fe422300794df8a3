// The launcher's common helpers: options, locales, paths, relaunch, sizes
// and window placement.
#include "OstraneCommon.h"

#include "backend/Game.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QScreen>
#include <QWidget>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{
fs::path g_root; // temporary folder: working folder and common application data

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

QStringList Args(std::initializer_list<const char*> list)
{
    QStringList args{"launcher"};
    for (const char* a : list)
        args << QString::fromUtf8(a);
    return args;
}

// Runs this test program again with one test selected and the locale
// environment set, and returns what it printed.
std::string RunChild(const char* test, const char* lang, const std::string& extra)
{
    std::string command = "LC_ALL=" + std::string(lang) + " LANG=" + lang + " OSTRANE_CHILD_ARGS='" + extra +
                          "' /proc/" + std::to_string(getpid()) +
                          "/exe --gtest_also_run_disabled_tests --gtest_filter=" + test + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof(buffer), pipe))
        out += buffer;
    if (pipe)
        pclose(pipe);
    const size_t at = out.find("LOCALES ");
    return at == std::string::npos ? std::string() : out.substr(at + 8, out.find('\n', at) - at - 8);
}
} // namespace

TEST(CommandLine, OptionsTable)
{
    struct Case
    {
        QStringList args;
        const char* option;
        bool present;
    };
    const Case flags[] = {
        {Args({"--install"}), "install", true},         {Args({"--INSTALL"}), "install", true},
        {Args({"--installX"}), "install", false},       {Args({"-install"}), "install", false},
        {Args({"x--install"}), "install", false},       {Args({"--diskinstall"}), "install", false},
        {Args({"--diskinstall"}), "diskinstall", true}, {Args({"--RestLog"}), "restlog", true},
        {QStringList{"--install"}, "install", true}, // the program name counts too
    };
    for (const Case& c : flags)
        EXPECT_EQ(HasCommandLineOption(c.args, c.option), c.present) << c.args.join(' ').toStdString();

    struct ValueCase
    {
        QStringList args;
        const char* option;
        const char* expected;
    };
    const ValueCase values[] = {
        {Args({"--game=morvek3enUS"}), "game", "morvek3enUS"},
        {Args({"--GAME=Morvek3"}), "game", "Morvek3"},
        {Args({"--game=first", "--game=second"}), "game", "first"},
        {Args({"--gamePath=C:\\Games\\Morvek III\""}), "gamePath", "C:\\Games\\Morvek III"},
        {Args({"--gamePath=a\"b\"c"}), "gamePath", "a"},
        {Args({"--gamepath="}), "gamePath", ""},
        {Args({"--gamer=x"}), "game", "fallback"},
        {Args({}), "game", "fallback"},
        {Args({"--game=caf\xc3\xa9"}), "game", "caf\xc3\xa9"},
    };
    for (const ValueCase& c : values)
        EXPECT_EQ(CommandLineOptionValue(c.args, c.option, "fallback"), c.expected)
            << c.args.join(' ').toStdString();
}

TEST(CommandLine, LocaleOptionIsCaseSensitive)
{
    EXPECT_EQ(CommandLineLocale(Args({"--locale=fr_FR"})), "fr_FR");
    EXPECT_EQ(CommandLineLocale(Args({"--x", "--locale=de_DE", "--locale=fr_FR"})), "de_DE");
    // Program name is not an argument for the locale.
    EXPECT_EQ(CommandLineLocale(QStringList{"--locale=fr_FR", "--locale=it_IT"}), "it_IT");

    // Wrong case: the interface locale's presence test counts it, the locale
    // itself falls back to the system's.
    const QString system = CommandLineLocale(Args({}));
    EXPECT_EQ(CommandLineLocale(Args({"--LOCALE=fr_fr"})), system);
    const LaunchLocales wrongCase = DeriveLocales(Args({"--LOCALE=fr_fr"}), "morv");
    EXPECT_EQ(wrongCase.interfaceLocale, QString(system).remove('_').toStdString());
}

TEST(CommandLine, LocaleDerivations)
{
    struct Case
    {
        QStringList args;
        const char* code;
        const char* game;
        const char* interface;
    };
    const Case cases[] = {
        {Args({"--locale=en_US"}), "z4", "enUS", "enUS"},
        {Args({"--locale=en_US"}), "abcd", "enUS", "enUS"},
        {Args({"--locale=en_US"}), "morvek3frfr", "frFR", "enUS"},
        {Args({"--locale=fr_FR"}), "morvek3dede", "deDE", "frFR"},
        {Args({}), "morvek3enus", "enUS", "enUS"},
        {Args({"--locale=ko_KR"}), "morvek3_betazhTW", "zhTW", "koKR"},
    };
    for (const Case& c : cases)
    {
        const LaunchLocales locales = DeriveLocales(c.args, c.code);
        EXPECT_EQ(locales.gameLocale, c.game) << c.code;
        EXPECT_EQ(locales.interfaceLocale, c.interface) << c.code;
    }
}

// Child side of the system-locale cases (run only by them): prints the derived locales.
TEST(CommandLineChild, DISABLED_PrintLocales)
{
    const char* extra = std::getenv("OSTRANE_CHILD_ARGS");
    if (!extra)
        GTEST_SKIP() << "runs only as a child";
    QStringList args{"launcher"};
    if (*extra)
        args << QString::fromUtf8(extra);
    const LaunchLocales locales = DeriveLocales(args, "z4");
    std::printf("LOCALES %s %s\n", locales.gameLocale.c_str(), locales.interfaceLocale.c_str());
}

TEST(CommandLine, SystemLocaleFallbacks)
{
    EXPECT_EQ(RunChild("CommandLineChild.DISABLED_PrintLocales", "fr_FR.UTF-8", ""), "frFR frFR");
    EXPECT_EQ(RunChild("CommandLineChild.DISABLED_PrintLocales", "C", ""), "enUS enUS");
    EXPECT_EQ(RunChild("CommandLineChild.DISABLED_PrintLocales", "POSIX", ""), "enUS enUS");
    EXPECT_EQ(RunChild("CommandLineChild.DISABLED_PrintLocales", "C", "--locale=de_DE"), "deDE deDE");
}

TEST(CommandLine, TomePathDefaultsToTheEncryptedArchiveWhenPresent)
{
    const fs::path vsae = g_root / "Installer Tome 1.vsae";
    const fs::path vsa = g_root / "Installer Tome 1.vsa";
    fs::remove(vsae);
    EXPECT_EQ(fs::path(InstallerDataPath(Args({}))), vsa);
    std::ofstream(vsae) << "x";
    std::ofstream(vsa) << "x";
    EXPECT_EQ(fs::path(InstallerDataPath(Args({}))), vsae);
    EXPECT_EQ(InstallerDataPath(Args({"--tomePath=/media/disk/Tome.vsa"})), "/media/disk/Tome.vsa");
    fs::remove(vsae);
    fs::remove(vsa);
}

TEST(Paths, FixedNames)
{
    EXPECT_EQ(fs::path(VintreFolderPath()), g_root / "common" / "Vintre.net");
    EXPECT_EQ(fs::path(AgentProgramPath()), g_root / "common" / "Vintre.net" / "Agent" / "Agent.exe");
    EXPECT_EQ(LauncherProgramFileName(), "Tavrenik Launcher.exe");
    EXPECT_EQ(fs::path(LauncherProgramPath()),
              g_root / "common" / "Vintre.net" / "Client" / "Tavrenik Launcher.exe");
    EXPECT_EQ(ProgramFileName(), "test_ostrane_common");
    EXPECT_EQ(fs::path(LogFilePath()), g_root / "Logs" / "test_ostrane_common.log");
    int count = 0;
    const char* const* names = ErrorReporterFileName(&count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "ErrorReporter.exe");
}

// Child side of the long-folder case (run only by it): prints the derived paths.
TEST(PathsChild, DISABLED_PrintPaths)
{
    if (!std::getenv("OSTRANE_CHILD_PATHS"))
        GTEST_SKIP() << "runs only as a child";
    std::printf("PATHS [%s][%s]\n", VintreFolderPath().c_str(), AgentProgramPath().c_str());
}

TEST(Paths, AFolderTooLongForItsBufferGivesNoPathInsteadOfACutOne)
{
    const std::string longFolder = "/tmp/" + std::string(250, 'x');
    const std::string command =
        "OSTRANE_CHILD_PATHS=1 TAVRENIK_COMMON_APPDATA=" + longFolder + " /proc/" + std::to_string(getpid()) +
        "/exe --gtest_also_run_disabled_tests --gtest_filter=PathsChild.DISABLED_PrintPaths 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe))
        out += buffer;
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0) << out;
    EXPECT_NE(out.find("PATHS [][]"), std::string::npos) << out;
}

TEST(Relaunch, StartsTheTrustedLauncherDetachedWithItsArguments)
{
    const fs::path launcher = LauncherProgramPath();
    fs::create_directories(launcher.parent_path());
    chmod(launcher.parent_path().c_str(), 0755);
    const fs::path marker = g_root / "relaunched.txt";
    fs::remove(marker);
    {
        std::ofstream script(launcher);
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" << marker.string()
               << ".tmp'\n"
               << "mv '" << marker.string() << ".tmp' '" << marker.string() << "'\n";
    }
    chmod(launcher.c_str(), 0755);

    EXPECT_TRUE(RelaunchLauncher({"--game=morvek3enUS", "--gamePath=/a b;echo x", "$(id)"}));
    for (int i = 0; i < 200 && !fs::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ReadFile(marker), "[--game=morvek3enUS][--gamePath=/a b;echo x][$(id)]");

    // A launcher that other users could have replaced is not started.
    fs::remove(marker);
    chmod(launcher.c_str(), 0775);
    EXPECT_FALSE(RelaunchLauncher({"--game=morvek3enUS"}));
    chmod(launcher.c_str(), 0755);
    chmod(launcher.parent_path().c_str(), 0777);
    EXPECT_FALSE(RelaunchLauncher({"--game=morvek3enUS"}));
    chmod(launcher.parent_path().c_str(), 0755);
    fs::remove(launcher);
    EXPECT_FALSE(RelaunchLauncher({"--game=morvek3enUS"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(marker));

    const std::string log = ReadFile(LogFilePath());
    EXPECT_NE(log.find("Relaunch " + launcher.string()), std::string::npos);
    EXPECT_NE(log.find("Relaunch refused: the launcher file is writable by other users"), std::string::npos);
    EXPECT_NE(log.find("Relaunch refused: the launcher folder is writable by other users"),
              std::string::npos);
    EXPECT_NE(log.find("Relaunch refused: the launcher file is missing"), std::string::npos);
}

TEST(Sizes, ByteSizeTable)
{
    QLocale::setDefault(QLocale::c());
    struct Case
    {
        int64_t bytes;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.00KB"},
        {523, "523 Bytes"},
        {1000, "1000 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1.03KB"},
        {1060, "1.06KB"},
        {1500, "1.50KB"},
        {10600, "10.6KB"},
        {106000, "106KB"},
        {1048576, "1.05MB"},
        {1073741824, "1.08GB"},
        {1099511627775, "1100GB"},
        {1099511627776, "1099511627776 Bytes"},
        {INT64_MAX, "9223372036854775807 Bytes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatByteSize(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(FormatLocaleNumber(0, 1, true, 3), "--");
    // Units far beyond the byte units: the value shrinks to nothing.
    const struct
    {
        int64_t value;
        int unit;
        const char* text;
    } units[] = {
        {INT64_MAX, 6, "9.23"}, {INT64_MAX, 7, "0.01"}, {INT64_MAX, 8, "0.00"}, {INT64_MAX, 13, "0.00"},
        {1500, 42, "0.00"},     {1500, 43, "0.00"},     {1500, 1000, "0.00"},   {1500, -1, "1500"},
    };
    for (const auto& u : units)
        EXPECT_EQ(FormatLocaleNumber(u.value, u.unit, false, 3), u.text) << u.value << " unit " << u.unit;
    EXPECT_EQ(SizeUnitIndex(0), 1);
    EXPECT_EQ(SizeUnitIndex(1099511627776), 0);
    EXPECT_EQ(SizeUnitName(4), "");
    EXPECT_EQ(SizeUnitName(0), " Bytes");
}

TEST(Sizes, DecimalCommaLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatByteSize(1500), "1,50KB");
    EXPECT_EQ(FormatLocaleNumber(14650, 1, false, 3), "14,7");
    QLocale::setDefault(QLocale::c());
}

TEST(Texts, LocaleNamesAndReplacement)
{
    EXPECT_EQ(ToQtLocaleName("enUS"), "en_US");
    EXPECT_EQ(ToQtLocaleName("en_US"), "en_US");
    EXPECT_EQ(LanguageDisplayName(QLocale(QLocale::English, QLocale::UnitedStates)),
              "English (United States)");
    EXPECT_EQ(LanguageDisplayName(QLocale(QLocale::English, QLocale::UnitedKingdom)),
              "English (United Kingdom)");
    EXPECT_EQ(LanguageDisplayName(QLocale(QLocale::Spanish, QLocale::Mexico)), "Spanish (Mexico)");
    EXPECT_EQ(LanguageDisplayName(QLocale(QLocale::French, QLocale::France)), "French");
    EXPECT_EQ(StringReplaceAll("a\\b\\c", '\\', "\\\\"), "a\\\\b\\\\c");
    EXPECT_EQ(StringReplaceAll("xx", 'x', "yxy"), "yxyyxy");
    EXPECT_EQ(ToStdString(QString::fromUtf8("caf\xc3\xa9")), "caf\xc3\xa9");
}

TEST(Windows, KeepWindowOnScreenKeepsItsMargin)
{
    QWidget window;
    window.resize(400, 300);
    const QRect available = window.screen()->availableGeometry();

    window.move(available.right() - 5, available.bottom() - 5); // off the bottom-right corner
    KeepWindowOnScreen(&window);
    EXPECT_EQ(window.frameGeometry().left(), available.left() + available.width() - 50);
    EXPECT_EQ(window.frameGeometry().top(), available.top() + available.height() - 50);

    window.move(available.left() - 1000, available.top() - 1000); // off the top-left corner
    KeepWindowOnScreen(&window);
    EXPECT_EQ(window.frameGeometry().right(), available.left() + 50);
    EXPECT_EQ(window.frameGeometry().bottom(), available.top() + 50);

    window.move(available.left() + 10, available.top() + 10); // fully visible: unchanged
    KeepWindowOnScreen(&window);
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(available.left() + 10, available.top() + 10));
}

TEST(Windows, FontFixupsFollowTheInterfaceLocale)
{
    Ostrane::GameRegistry::SetCurrentGame("morvek3enUS");
    Ostrane::Game* game = Ostrane::GameRegistry::GameByName("morvek3enUS");
    ASSERT_NE(game, nullptr);
    QWidget root;
    QWidget* child = new QWidget(&root);
    const QString sheet = "QLabel { font-family: \"Exocet Tavrenik OT Medium\", Sylfaen; }";
    root.setStyleSheet(sheet);
    child->setStyleSheet(sheet);

    game->interfaceLocale = "frFR";
    ApplyLocaleFontFixups(&root);
    EXPECT_EQ(child->styleSheet(), sheet);

    game->interfaceLocale = "zhCN";
    ApplyLocaleFontFixups(&root);
    EXPECT_EQ(child->styleSheet(), "QLabel { font-family: \"\", Sylfaen; }");

    child->setStyleSheet(sheet);
    game->interfaceLocale = "koKR";
    ApplyLocaleFontFixups(&root);
    EXPECT_EQ(child->styleSheet(), "QLabel { font-family: \"gulim\", gulim; }");
    EXPECT_EQ(child->font().styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    char pattern[] = "/tmp/ostrane-common-XXXXXX";
    if (!mkdtemp(pattern))
        return 2;
    g_root = fs::canonical(pattern);
    fs::create_directories(g_root / "common");
    // Qt wants a private runtime folder; CI has none set.
    if (!std::getenv("XDG_RUNTIME_DIR") && mkdir((g_root / "runtime").c_str(), 0700) == 0)
        setenv("XDG_RUNTIME_DIR", (g_root / "runtime").c_str(), 1);
    if (!std::getenv("OSTRANE_CHILD_PATHS"))
        setenv("TAVRENIK_COMMON_APPDATA", (g_root / "common").c_str(), 1);
    if (chdir(g_root.c_str()) != 0)
        return 2;
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    fs::remove_all(g_root, ignored);
    return result;
}
