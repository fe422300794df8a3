// The video-driver rules: parsing, evaluation against fixture adapters,
// remembered warnings, the warning's answers through a recording presenter,
// and the rules download against a loopback server.
#include "backend/DriverCheck.h"
#include "backend/Game.h"

#include "TestSupport.h"

#include <Tavrenik/Sys/Process.h>

#include <QSettings>
#include <QTranslator>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

using namespace DriverCheck;

namespace
{

std::vector<std::string> g_opened;

bool RecordOpen(const char* address)
{
    g_opened.emplace_back(address);
    return true;
}

class RecordingPresenter final : public WarningPresenter
{
public:
    explicit RecordingPresenter(bool accept) : m_accept(accept) {}
    bool Ask(const QString& text, int buttons) override
    {
        texts.push_back(text);
        this->buttons.push_back(buttons);
        return m_accept;
    }
    std::vector<QString> texts;
    std::vector<int> buttons;

private:
    bool m_accept;
};

struct Adapter
{
    const char* vendor;
    const char* version;
    int memory;
    const char* device = "1234";
};

class DriverCheckTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_settings = new TestSupport::TempFolder("driver-settings");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(s_settings->path()));
        Tavrenik::Process::SetURLOpener(RecordOpen);
    }
    static void TearDownTestSuite()
    {
        delete s_settings;
        s_settings = nullptr;
    }

    void SetUp() override
    {
        game = Ostrane::GameRegistry::Instance()->GetGame("morvek3enus");
        ASSERT_NE(game, nullptr);
        ClearSettings();
        std::filesystem::remove_all(SupportFolder());
        g_opened.clear();
    }
    void TearDown() override
    {
        SetWarningPresenter(nullptr);
        std::filesystem::remove_all(SupportFolder());
    }

    void ClearSettings()
    {
        QString application = SettingsApplication(game);
        application.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QSettings(QSettings::IniFormat, QSettings::UserScope, SettingsOrganization(), application).clear();
    }

    // Runs the check over the given adapters and rules.
    VideoDeviceInfo Check(const std::vector<Adapter>& adapters, const std::string& rules, uint32_t* status = nullptr)
    {
        const std::string path = m_folder.path() + "/adapters.txt";
        {
            std::ofstream out(path);
            for (const Adapter& a : adapters)
                out << "[adapter]\nvendor=" << a.vendor << "\ndevice=" << a.device << "\nversion=" << a.version
                    << "\nmemory=" << a.memory << "\ndescription=Test Card " << a.vendor << "\nshader=3.0\n";
        }
        const auto source = Ostrane::CreateFixtureAdapterSource(path);
        Context context;
        context.game = game;
        const uint32_t result = CheckSystemStatus(context, rules, *source);
        if (status)
            *status = result;
        EXPECT_TRUE(Tavrenik::Lock::EventWaitTimeout(0, context.event)) << "the event must be set";
        return context.outcome;
    }

    Ostrane::Game* game = nullptr;
    TestSupport::TempFolder m_folder;
    static TestSupport::TempFolder* s_settings;
};

TestSupport::TempFolder* DriverCheckTest::s_settings = nullptr;

} // namespace

TEST(DriverRules, SplitFieldsTable)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitFields("a|b|c", '|'), (V{"a", "b", "c"}));
    EXPECT_EQ(SplitFields("a||c", '|'), (V{"a", "", "c"}));
    EXPECT_EQ(SplitFields("a|b|", '|'), (V{"a", "b"}));
    EXPECT_EQ(SplitFields("|", '|'), (V{""}));
    EXPECT_EQ(SplitFields("", '|'), V{});
    EXPECT_EQ(SplitFields("line1\r\nline2\n", '\n'), (V{"line1\r", "line2"}));
}

TEST(DriverRules, ParseRuleShapesAndOperators)
{
    struct Case
    {
        const char* line;
        bool valid;
        uint32_t platform, test, op, result;
        const char* low;
        const char* high;
    };
    const Case cases[] = {
        {"WIN32:VIDEO:DRIVER:10DE:8.17.12-|DRIVER_OUT_OF_DATE|x", true, 2, TEST_DRIVER, OP_AT_MOST, 2, "8.17.12", ""},
        {"WIN32:VIDEO:RAM:*:0_255|POOR_PERFORMANCE|x", true, 2, TEST_RAM, OP_BETWEEN, 5, "0", "255"},
        {"OSX:VIDEO:SHADER_MODEL:*:2.0+|HARDWARE_UNSUPPORTED|y", true, 1, TEST_SHADER_MODEL, OP_AT_LEAST, 4, "2.0", ""},
        {"WIN32:VIDEO:DEVICE:1002:ABC*|DRIVER_INCOMPATIBLE|z", true, 2, TEST_DEVICE, OP_DIFFERS, 3, "ABC", ""},
        {"LINUX:VIDEO:RENDERER:*:0|SOMETHING|z", true, 0, TEST_RENDERER, OP_EQUALS, 0, "0", ""},
        // '*' is searched before '-': "1-2*" cuts at '*'.
        {"WIN32:VIDEO:DRIVER:*:1-2*|GOOD|z", true, 2, TEST_DRIVER, OP_DIFFERS, 1, "1-2", ""},
        {"WIN32:VIDEO:DRIVER:*|GOOD|z", false, 0, 0, 0, 0, "", ""},
        {"WIN32:VIDEO:DRIVER:*:1:2|GOOD|z", false, 0, 0, 0, 0, "", ""},
        {"WIN32:VIDEO:DRIVER:*:1|GOOD", false, 0, 0, 0, 0, "", ""},
        {"WIN32:VIDEO:DRIVER:*:1|GOOD|z|w", false, 0, 0, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Rule rule = ParseRule(c.line);
        EXPECT_EQ(rule.valid, c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(rule.platform, c.platform);
        EXPECT_TRUE(rule.isVideo);
        EXPECT_EQ(rule.testKind, c.test);
        EXPECT_EQ(rule.op, c.op);
        EXPECT_EQ(rule.resultKind, c.result);
        EXPECT_EQ(rule.low, c.low);
        EXPECT_EQ(rule.high, c.high);
    }
}

TEST_F(DriverCheckTest, EvaluationTable)
{
    const std::string outOfDate = "WIN32:VIDEO:DRIVER:10DE:8.17.12-|DRIVER_OUT_OF_DATE|https://support.example/a\n";
    struct Case
    {
        const char* name;
        std::vector<Adapter> adapters;
        std::string rules;
        uint32_t compatibility;
        uint32_t reason;
    };
    const std::vector<Case> cases = {
        {"padded bound fires", {{"10DE", "8.17.11.9000", 512}}, outOfDate, 2, TEST_DRIVER},
        {"newer driver", {{"10DE", "8.17.12.5896", 512}}, outOfDate, 1, 0},
        {"exactly the bound", {{"10DE", "8.17.12.0", 512}}, outOfDate, 2, TEST_DRIVER},
        {"other vendor", {{"1002", "8.17.11.9000", 512}}, outOfDate, 1, 0},
        {"memory 255", {{"10DE", "1.0.0.0", 255}}, "WIN32:VIDEO:RAM:*:0_255|POOR_PERFORMANCE|x", 5, TEST_RAM},
        {"memory 256", {{"10DE", "1.0.0.0", 256}}, "WIN32:VIDEO:RAM:*:0_255|POOR_PERFORMANCE|x", 1, 0},
        {"memory bound not a number", {{"10DE", "1.0.0.0", 0}}, "WIN32:VIDEO:RAM:*:lots-|POOR_PERFORMANCE|x", 1, 0},
        {"later firing rule wins",
         {{"10DE", "8.0.0.0", 128}},
         outOfDate + "WIN32:VIDEO:RAM:*:0_255|POOR_PERFORMANCE|x\n",
         5,
         TEST_RAM},
        {"unsupported stops the adapter",
         {{"10DE", "8.0.0.0", 128}},
         "WIN32:VIDEO:DEVICE:*:1234|HARDWARE_UNSUPPORTED|x\n" + outOfDate + "WIN32:VIDEO:RAM:*:0_255|POOR_PERFORMANCE|x",
         4,
         TEST_DEVICE},
        {"device text is case-sensitive", {{"10DE", "1.0.0.0", 0, "ABCD"}}, "WIN32:VIDEO:DEVICE:*:abcd|HARDWARE_UNSUPPORTED|x", 1, 0},
        {"other platform", {{"10DE", "8.0.0.0", 0}}, "OSX:VIDEO:DRIVER:*:9+|DRIVER_INCOMPATIBLE|x", 1, 0},
        {"other section", {{"10DE", "8.0.0.0", 0}}, "WIN32:AUDIO:DRIVER:*:9-|DRIVER_INCOMPATIBLE|x", 1, 0},
        {"unknown test", {{"10DE", "8.0.0.0", 0}}, "WIN32:VIDEO:CPU:*:9-|DRIVER_INCOMPATIBLE|x", 1, 0},
        {"good never fires", {{"10DE", "8.0.0.0", 0}}, "WIN32:VIDEO:DRIVER:*:9-|GOOD|x", 1, 0},
        {"unknown result fires with 0", {{"10DE", "8.0.0.0", 0}}, "WIN32:VIDEO:DRIVER:*:9-|BROKEN|x", 0, TEST_DRIVER},
        {"shader range", {{"10DE", "1.0.0.0", 0}}, "WIN32:VIDEO:SHADER_MODEL:*:2_3.5|DRIVER_INCOMPATIBLE|x", 3, TEST_SHADER_MODEL},
        {"differs", {{"10DE", "8.0.0.1", 0}}, "WIN32:VIDEO:DRIVER:*:8*|DRIVER_INCOMPATIBLE|x", 3, TEST_DRIVER},
        {"first adapter good: second not evaluated",
         {{"10DE", "9.0.0.0", 0}, {"1002", "1.0.0.0", 0}},
         "WIN32:VIDEO:DRIVER:1002:2-|DRIVER_OUT_OF_DATE|x",
         1,
         0},
        {"first unsupported: second decides even when good",
         {{"10DE", "9.0.0.0", 0}, {"1002", "1.0.0.0", 0}},
         "WIN32:VIDEO:DRIVER:10DE:9|DRIVER_UNSUPPORTED|x",
         1,
         0},
        {"both unsupported",
         {{"10DE", "9.0.0.0", 0}, {"1002", "9.0.0.0", 0}},
         "WIN32:VIDEO:DRIVER:*:9|DRIVER_UNSUPPORTED|x",
         4,
         TEST_DRIVER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t status = 0;
        const VideoDeviceInfo outcome = Check(c.adapters, c.rules, &status);
        EXPECT_EQ(status, 1u);
        EXPECT_EQ(outcome.kind, 1u);
        EXPECT_EQ(outcome.compatibility, c.compatibility);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(outcome.shouldWarn, c.compatibility != 1);
    }
    const VideoDeviceInfo second = Check({{"10DE", "9.0.0.0", 0}, {"1002", "1.0.0.0", 0}},
                                         "WIN32:VIDEO:DRIVER:10DE:9|DRIVER_UNSUPPORTED|x");
    EXPECT_EQ(second.vendor, "1002");
}

TEST_F(DriverCheckTest, NoRulesOrNoAdaptersGiveZero)
{
    uint32_t status = 7;
    EXPECT_EQ(Check({{"10DE", "1.0.0.0", 0}}, "", &status).kind, 0u);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(Check({}, "WIN32:VIDEO:RAM:*:0_255|POOR_PERFORMANCE|x", &status).kind, 0u);
    EXPECT_EQ(status, 0u);
}

TEST_F(DriverCheckTest, WarnedOncePerDriverAndResultButUnsupportedEveryTime)
{
    const std::string rules = "WIN32:VIDEO:DRIVER:10DE:8.17.12-|DRIVER_OUT_OF_DATE|https://support.example/a";
    RecordingPresenter presenter(false);
    SetWarningPresenter(&presenter);

    VideoDeviceInfo outcome = Check({{"10DE", "8.17.11.9000", 0}}, rules);
    ASSERT_TRUE(outcome.shouldWarn);
    EXPECT_EQ(WarningKey(outcome), "1;10DE;8.17.11.9000;2");
    EXPECT_TRUE(ShowCompatibilityWarning(outcome, game)); // declined: play
    EXPECT_EQ(presenter.buttons.back(), 1 | 2);
    EXPECT_FALSE(Check({{"10DE", "8.17.11.9000", 0}}, rules).shouldWarn);
    // A driver update that is still too old is warned again.
    EXPECT_TRUE(Check({{"10DE", "8.17.11.9500", 0}}, rules).shouldWarn);

    const std::string unsupported = "WIN32:VIDEO:DRIVER:10DE:8.17.12-|DRIVER_UNSUPPORTED|https://support.example/u";
    for (int play = 0; play < 2; ++play) {
        outcome = Check({{"10DE", "8.17.11.9000", 0}}, unsupported);
        ASSERT_TRUE(outcome.shouldWarn);
        EXPECT_TRUE(ShowCompatibilityWarning(outcome, game));
        EXPECT_EQ(presenter.buttons.back(), 4);
    }
    EXPECT_TRUE(g_opened.empty());
}

TEST_F(DriverCheckTest, WarningTextsAndAnswers)
{
    struct Case
    {
        uint32_t compatibility, reason;
        const char* start;
        int buttons;
        bool asksToVisit;
    };
    const Case cases[] = {
        {2, 1, "We have detected that your video driver may be out of date", 3, true},
        {3, 1, "We have detected that your video driver may be incompatible with ", 3, true},
        {4, 1, "We have detected that your video driver is not compatible with ", 4, false},
        {4, 4, "We have detected that your video card is not supported by ", 4, false},
        {5, 2, "Your system does not meet our minimum recommended specs for ", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compatibility * 10 + c.reason);
        ClearSettings();
        g_opened.clear();
        VideoDeviceInfo outcome;
        outcome.kind = 1;
        outcome.compatibility = c.compatibility;
        outcome.reason = c.reason;
        outcome.model = "Test Card";
        outcome.ruleText = "https://support.example/driver\r";
        RecordingPresenter accept(true);
        SetWarningPresenter(&accept);
        EXPECT_FALSE(ShowCompatibilityWarning(outcome, game)); // accepted: exit instead of playing
        ASSERT_EQ(accept.texts.size(), 1u);
        const QString text = accept.texts[0];
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.start))) << text.toStdString();
        EXPECT_EQ(text.contains("Do you want to visit the Tavrenik support site for more information?"), c.asksToVisit);
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n\r\nOperating System: Linux ")));
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nVideo Card: Test Card")));
        EXPECT_EQ(accept.buttons[0], c.buttons);
        ASSERT_EQ(g_opened.size(), 1u);
        EXPECT_EQ(g_opened[0], "https://support.example/driver");

        RecordingPresenter decline(false);
        SetWarningPresenter(&decline);
        g_opened.clear();
        EXPECT_TRUE(ShowCompatibilityWarning(outcome, game));
        EXPECT_TRUE(g_opened.empty());
    }
    VideoDeviceInfo good;
    good.compatibility = 1;
    RecordingPresenter never(true);
    SetWarningPresenter(&never);
    EXPECT_TRUE(ShowCompatibilityWarning(good, game));
    EXPECT_TRUE(never.texts.empty());
}

TEST_F(DriverCheckTest, OnlyWebAddressesAreOpened)
{
    RecordingPresenter accept(true);
    SetWarningPresenter(&accept);
    VideoDeviceInfo outcome;
    outcome.kind = 1;
    outcome.compatibility = 4;
    outcome.reason = 4;
    for (const char* text : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "ftp://host/x", ""}) {
        SCOPED_TRACE(text);
        g_opened.clear();
        outcome.ruleText = text;
        EXPECT_FALSE(ShowCompatibilityWarning(outcome, game));
        // The product's own support page instead.
        ASSERT_EQ(g_opened.size(), 1u);
        EXPECT_EQ(g_opened[0].rfind("https://", 0), 0u) << g_opened[0];
        EXPECT_NE(g_opened[0].find("support"), std::string::npos);
    }
}

namespace
{

class RulesServer
{
public:
    RulesServer()
    {
        std::vector<std::string> arguments = {"python3", RULES_SERVER, folder.path()};
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "python3", nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        for (int i = 0; i < 500 && m_port == 0; ++i) {
            std::ifstream in(folder.path() + "/port");
            if (!(in >> m_port))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~RulesServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    void Serve(const std::string& rules, const std::string& lastModified)
    {
        std::ofstream(folder.path() + "/rules.txt", std::ios::binary) << rules;
        std::ofstream(folder.path() + "/lastmod") << lastModified;
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> lines;
        std::ifstream in(folder.path() + "/requests.txt");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    int Port() const { return m_port; }

    TestSupport::TempFolder folder{"rules-server"};

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace

TEST_F(DriverCheckTest, DownloadKeepsTheFileAndAsksIfModifiedSince)
{
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(name);
    RulesServer server;
    ASSERT_NE(server.Port(), 0);
    const std::string first = "WIN32:VIDEO:RAM:*:0_255|POOR_PERFORMANCE|x\n";
    server.Serve(first, "Mon, 01 Dec 2026 10:00:00 GMT");

    EXPECT_EQ(UpdateDriverInfoFile(game, server.Url("/rules.txt")), first);
    EXPECT_EQ(ReadDriverInfoFile(game), first);
    EXPECT_EQ(LoadModifiedDate(game), "Mon, 01 Dec 2026 10:00:00 GMT");

    // Unchanged: 304, the stored file is used, the date stays.
    EXPECT_EQ(UpdateDriverInfoFile(game, server.Url("/rules.txt")), first);
    EXPECT_EQ(LoadModifiedDate(game), "Mon, 01 Dec 2026 10:00:00 GMT");

    // Changed: the new file replaces the old one.
    const std::string second = "WIN32:VIDEO:DRIVER:*:1-|DRIVER_OUT_OF_DATE|y\n";
    server.Serve(second, "Tue, 02 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(UpdateDriverInfoFile(game, server.Url("/rules.txt")), second);
    EXPECT_EQ(ReadDriverInfoFile(game), second);
    EXPECT_EQ(LoadModifiedDate(game), "Tue, 02 Dec 2026 10:00:00 GMT");

    // An empty stored date sends no conditional header.
    StoreModifiedDate(game, "");
    EXPECT_EQ(UpdateDriverInfoFile(game, server.Url("/rules.txt")), second);

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0], "/rules.txt -");
    EXPECT_EQ(requests[1], "/rules.txt Mon, 01 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(requests[2], "/rules.txt Mon, 01 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(requests[3], "/rules.txt -");

    // A missing file: no rules, whatever is stored.
    EXPECT_EQ(UpdateDriverInfoFile(game, server.Url("/missing.txt")), "");
}

TEST_F(DriverCheckTest, DownloadTimeOutSkipsTheCheck)
{
    RulesServer server;
    ASSERT_NE(server.Port(), 0);
    server.Serve("WIN32:VIDEO:RAM:*:0_255|POOR_PERFORMANCE|x\n", "x");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(UpdateDriverInfoFile(game, server.Url("/slow")), "");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(5000));
    EXPECT_GE(elapsed, std::chrono::milliseconds(2500));
}

TEST_F(DriverCheckTest, UnwritableSupportFolderStillUsesTheDownload)
{
    RulesServer server;
    ASSERT_NE(server.Port(), 0);
    const std::string rules = "WIN32:VIDEO:RAM:*:0_255|POOR_PERFORMANCE|x\n";
    server.Serve(rules, "Mon, 01 Dec 2026 10:00:00 GMT");
    // A plain file where the folder should be: nothing can be written there,
    // even by root.
    std::ofstream(SupportFolder()) << "not a folder";
    EXPECT_EQ(UpdateDriverInfoFile(game, server.Url("/rules.txt")), rules);
    std::filesystem::remove(SupportFolder());
}

TEST(DriverRulesNames, UidMustBeAPlainName)
{
    Ostrane::Game bad("../../etc/x");
    EXPECT_EQ(DriverInfoFilePath(&bad), "");
    EXPECT_EQ(UpdateDriverInfoFile(&bad, "http://127.0.0.1:1/x"), "");
    Ostrane::Game good("morvek3enus");
    EXPECT_NE(DriverInfoFilePath(&good).find("/Support/morvek3enus-driverinfo.txt"), std::string::npos);
}

TEST(DriverRulesNames, WarningTextsAreTranslated)
{
    for (const auto& [locale, expected] :
         {std::pair<const char*, const char*>{"de_DE", "Grafikkarte"}, {"fr_FR", "Carte graphique"},
          {"zh_CN", "显卡"}, {"en_US", "Video Card"}}) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/loc/%1.qm").arg(QLatin1String(locale)))) << locale;
        EXPECT_EQ(translator.translate("DriverCheck", "Video Card"), QString::fromUtf8(expected)) << locale;
        const QString warning = translator.translate(
            "DriverCheck", "We have detected that your video card is not supported by %1.");
        EXPECT_TRUE(warning.contains(QLatin1String("%1"))) << locale;
    }
}
