// The launcher played for real: the program's own application object, UI
// controller and window, the real backend and agent client, against the
// stand-in agent laid into a private common-app-data folder, driven by
// simulated clicks the way a player would, with a picture of every screen it
// passes saved in <build>/pictures/program/<course>/. Each course runs in a
// process of its own (ctest runs each test alone): the launcher's paths are
// fixed for the life of a process.
#include "ProgramJoin.h"
#include "SingleApplication.h"
#include "UIController.h"

#include "Dialogs.h"
#include "InstallScreen.h"
#include "MainWindow.h"
#include "OptionsScreen.h"
#include "ProgressScreen.h"
#include "Prompt.h"
#include "QZPushButton.h"
#include "QZWebView.h"
#include "ReinstallScreen.h"
#include "Screen.h"

#include "StandInAgent.h"
#include "TestSupport.h"

#include "engine/FlowController.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLockFile>
#include <QTest>
#include <QTimer>
#include <QWebFrame>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;

SingleApplication* g_application = nullptr;
const QString k_tome = QStringLiteral(TAVRENIK_BINARY_DIR "/Installer Tome 1.vsa");

// A quick install: three small stages.
std::string QuickScenario(const std::string& productExtra, const std::string& topExtra = std::string())
{
    return R"({"version": "1.0.0.1", )" + topExtra + R"( "products": {"morvek3enus": {
        "name": "Morvek III", "version_program": "bz4",
        "install_data_url": "http://127.0.0.1:{port}/data/", "dirname": "Morvek III",
        "required_space": 3145728000, "default_languages": ["enUS"], "languages": ["enUS", "deDE", "frFR"],
        "play_seconds": 0 )" +
           productExtra + "}}}";
}
const std::string k_quickInstall = R"(, "install": {"stages": [{"size": 1048576, "speed": 1048576},
        {"size": 2097152, "speed": 2097152}, {"size": 4194304, "speed": 2097152}], "cancel_seconds": 1})";

// What a course's driver sees at each tick.
struct Tick
{
    Ostrane::UIController* controller;
    Screen* screen;
    Ostrane::MainWindow* window;
};

class Course
{
public:
    Course(const char* name, const std::string& scenario) : m_name(name), m_agent(scenario)
    {
        setenv("TAVRENIK_COMMON_APPDATA", m_agent.CommonAppData().c_str(), 1);
        m_pictures = QStringLiteral(TAVRENIK_BINARY_DIR "/pictures/program/") + name;
        QDir(m_pictures).removeRecursively();
        QDir().mkpath(m_pictures);
    }

    // Runs the launcher with these arguments until its event loop ends; the
    // driver acts on every tick. False when it did not end in time.
    bool Run(const QStringList& arguments, std::function<void(const Tick&)> driver, int timeoutMs = 120000)
    {
        QStringList all = arguments;
        all.prepend(QStringLiteral("Tavrenik Launcher.exe"));
        EXPECT_FALSE(g_application->isRunning());
        auto controller = std::make_unique<Ostrane::UIController>(all);
        Ostrane::JoinInstance(*g_application, *controller);
        bool timedOut = false;
        QTimer ticker;
        ticker.setInterval(100);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            Ostrane::UIControllerPrivate* d = controller->privatePart();
            AnswerPrompts();
            Screen* screen = d->m_screen;
            if (screen && (screen != m_lastScreen || screen->mode() != m_lastMode) && d->m_mainWindow->isVisible())
            {
                m_lastScreen = screen;
                m_lastMode = screen->mode();
                m_screens.push_back(std::string(screen->metaObject()->className()) + "/" +
                                    std::to_string(m_lastMode));
                // Let the new screen settle before its picture.
                const QString name = QString::fromStdString(m_screens.back()).replace('/', "_mode");
                QTimer::singleShot(400, [this, name, window = QPointer<QWidget>(d->m_mainWindow)] {
                    if (window)
                        Save(window, name);
                });
            }
            driver({controller.get(), screen, d->m_mainWindow});
        });
        ticker.start();
        QTimer::singleShot(timeoutMs, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        const int result = g_application->exec();
        ticker.stop();
        Ostrane::LeaveInstance();
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g_application->releaseInstance();
        return !timedOut && result == 0;
    }

    void Save(QWidget* widget, const QString& name)
    {
        widget->grab().save(QStringLiteral("%1/%2_%3.png").arg(m_pictures).arg(++m_pictureCount, 2, 10, QChar('0')).arg(name));
    }

    // Error prompts are read, pictured and closed with Ok.
    void AnswerPrompts()
    {
        // Modal prompts and the progress screen's non-modal exit question.
        Prompt* prompt = qobject_cast<Prompt*>(QApplication::activeModalWidget());
        if (!prompt)
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* candidate = qobject_cast<Prompt*>(window); candidate && candidate->isVisible())
                    prompt = candidate;
        if (!prompt || !prompt->isVisible() || m_answered.count(prompt))
            return;
        m_answered.insert(prompt);
        QTimer::singleShot(300, [this, prompt = QPointer<Prompt>(prompt)] {
            if (!prompt)
                return;
            const QString text = prompt->textLabel() ? prompt->textLabel()->text() : QString();
            m_prompts.push_back(text);
            Save(prompt, QStringLiteral("prompt"));
            prompt->done(m_promptAnswer);
        });
    }

    // The stand-in's record: "METHOD path" of every request.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> lines;
        for (const auto& request : m_agent.Record())
            if (request.contains("method") && request.contains("path"))
            {
                std::string path = request["path"].get<std::string>();
                if (!path.empty() && path[0] == '/')
                    path.erase(0, 1);
                lines.push_back(request["method"].get<std::string>() + " " + path);
            }
        return lines;
    }
    bool Received(const std::string& line) const
    {
        const auto requests = Requests();
        return std::find(requests.begin(), requests.end(), line) != requests.end();
    }
    // Index of the first such request, or -1.
    int IndexOf(const std::string& line) const
    {
        const auto requests = Requests();
        const auto at = std::find(requests.begin(), requests.end(), line);
        return at == requests.end() ? -1 : static_cast<int>(at - requests.begin());
    }

    std::string m_name;
    TestSupport::StandInAgent m_agent;
    QString m_pictures;
    int m_pictureCount = 0;
    Screen* m_lastScreen = nullptr;
    int m_lastMode = -1;
    std::vector<std::string> m_screens;
    std::vector<QString> m_prompts;
    std::set<QObject*> m_answered;
    int m_promptAnswer = QDialog::Accepted;
};

void Click(QAbstractButton* button)
{
    if (button && button->isEnabled() && button->isVisible())
        QTest::mouseClick(button, Qt::LeftButton);
}

QAbstractButton* Button(QWidget* screen, const char* name)
{
    return screen ? screen->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
}

// The player's way through an install: Install on the welcome screen, the
// agreement read to its end and accepted, then Play once the game can be
// played (when play is set).
void InstallDriver(const Tick& tick, bool play)
{
    if (qobject_cast<InstallScreen*>(tick.screen))
        Click(Button(tick.screen, "installButton"));
    if (qobject_cast<OptionsScreen*>(tick.screen))
    {
        if (auto* view = tick.screen->findChild<QZWebView*>(QStringLiteral("eulaBrowser")))
            view->page()->mainFrame()->setScrollBarValue(Qt::Vertical,
                                                         view->page()->mainFrame()->scrollBarMaximum(Qt::Vertical));
        Click(Button(tick.screen, "acceptEulaButton"));
    }
    if (play)
        if (auto* progress = qobject_cast<ProgressScreen*>(tick.screen))
            Click(progress->playButton());
}

bool WaitUntil(const std::function<bool()>& condition, int milliseconds)
{
    for (int waited = 0; waited < milliseconds && !condition(); waited += 50)
        QTest::qWait(50);
    return condition();
}

TEST(EndToEnd, FreshInstallThroughTheOptionsScreenToPlay)
{
    Course course("install_play", QuickScenario(k_quickInstall));
    ASSERT_TRUE(course.Run({"--game=morvek3enus", "--install", "--tomePath=" + k_tome},
                           [](const Tick& tick) { InstallDriver(tick, true); }));
    EXPECT_TRUE(course.m_prompts.empty()) << course.m_prompts.front().toStdString();
    // Welcome, options, the install's progress, then the launch.
    const auto& screens = course.m_screens;
    auto seen = [&](const std::string& s) { return std::find(screens.begin(), screens.end(), s) != screens.end(); };
    EXPECT_TRUE(seen("InstallScreen/0"));
    EXPECT_TRUE(seen("OptionsScreen/0"));
    EXPECT_TRUE(seen("ProgressScreen/1"));
    const int install = course.IndexOf("POST install");
    const int launch = course.IndexOf("POST gamesession");
    EXPECT_GE(install, 0);
    EXPECT_GT(launch, install);
    // On the way out the agent is asked whether the game runs; it does, so
    // the agent is left running for it.
    EXPECT_GT(course.IndexOf("GET gamesession/morvek3enus"), launch);
    EXPECT_FALSE(course.Received("DELETE agent"));
}

TEST(EndToEnd, ALocaleOtherThanEnglishShowsTranslatedScreens)
{
    Course course("locale_de_DE", QuickScenario(k_quickInstall));
    QString installText;
    QString ownText;
    course.Run({"--game=morvek3enus", "--locale=de_DE", "--install", "--tomePath=" + k_tome},
               [&](const Tick& tick) {
                   if (qobject_cast<InstallScreen*>(tick.screen) && installText.isEmpty())
                   {
                       installText = Button(tick.screen, "installButton")->text();
                       ownText = Ostrane::UIController::tr("Failed to launch the game.");
                       // Long enough for the screen's picture, then done.
                       QTimer::singleShot(1000, [] { QCoreApplication::exit(0); });
                   }
               },
               60000);
    EXPECT_EQ(installText, QStringLiteral("Installieren"));
    EXPECT_EQ(ownText, QStringLiteral("Das Spiel konnte nicht gestartet werden."));
}

// Closing the window during the download asks first; yes cancels the
// install at the agent, and the next close ends the launcher, stopping the
// agent.
TEST(EndToEnd, InstallCancelledByClosingTheWindow)
{
    Course course("install_cancel",
                  QuickScenario(R"(, "install": {"stages": [{"size": 104857600, "speed": 1048576},
        {"size": 104857600, "speed": 1048576}, {"size": 104857600, "speed": 1048576}], "cancel_seconds": 1})"));
    int closes = 0;
    bool cancelled = false;
    ASSERT_TRUE(course.Run({"--game=morvek3enus", "--install", "--tomePath=" + k_tome}, [&](const Tick& tick) {
        // After the cancel the options screen comes back: closed, not accepted.
        if (!cancelled)
            InstallDriver(tick, false);
        auto* progress = qobject_cast<ProgressScreen*>(tick.screen);
        if (progress && progress->mode() == 1 && closes == 0 && course.Received("POST install"))
        {
            ++closes;
            // The exit question is a prompt: answered yes by AnswerPrompts.
            tick.window->close();
        }
        if (progress && progress->mode() == 3)
            cancelled = true;
        if (cancelled && qobject_cast<OptionsScreen*>(tick.screen) && closes == 1)
        {
            ++closes;
            tick.window->close();
        }
    }));
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(course.Received("DELETE install/morvek3enus"));
    EXPECT_TRUE(course.Received("DELETE agent"));
    EXPECT_FALSE(course.Received("POST gamesession"));
}

// An install the agent fails for good: its error text is shown.
TEST(EndToEnd, AnAgentFailureIsShownAsItsErrorText)
{
    Course course("agent_failure",
                  QuickScenario(R"(, "install": {"stages": [{"size": 104857600, "speed": 10485760},
        {"size": 1048576, "speed": 1048576}, {"size": 1048576, "speed": 1048576}],
        "events": [{"at": 1, "state": 1200, "error": 902}]})"));
    course.Run({"--game=morvek3enus", "--install", "--tomePath=" + k_tome},
               [&](const Tick& tick) {
                   InstallDriver(tick, false);
                   // The first error shown is enough.
                   if (!course.m_prompts.empty())
                       QCoreApplication::exit(0);
               },
               60000);
    ASSERT_FALSE(course.m_prompts.empty());
    const QString expected = Ostrane::FlowController::ErrorCodeText(902);
    EXPECT_TRUE(std::any_of(course.m_prompts.begin(), course.m_prompts.end(),
                            [&](const QString& text) { return text.contains(expected); }))
        << course.m_prompts.front().toStdString() << " / " << expected.toStdString();
}

// Another installer puts the game in place while the launcher waits on its
// welcome screen: the install options answer with an archive error, the
// presence check then finds the game, and the reinstall screen welcomes it.
// Its uninstall request reaches the agent, which removes the game's files,
// and the launcher goes back to the install options.
TEST(EndToEnd, UninstallFromTheReinstallScreenBackToTheOptions)
{
    Course course("uninstall", QuickScenario(k_quickInstall +
                                             R"(, "installed_elsewhere_after": 1, "installed_tome_path_error": 807)"));
    const std::string dir = course.m_agent.InstallRoot() + "/Morvek III";
    bool presentOnWelcome = false;
    int reinstallTicks = 0;
    bool requested = false;
    bool pictured = false;
    bool optionsAfter = false;
    ASSERT_TRUE(course.Run({"--game=morvek3enus", "--install", "--tomePath=" + k_tome}, [&](const Tick& tick) {
        if (qobject_cast<InstallScreen*>(tick.screen))
            Click(Button(tick.screen, "installButton"));
        auto* reinstall = qobject_cast<ReinstallScreen*>(tick.screen);
        // Once the error is closed and the screen's picture taken.
        if (reinstall && !requested && ++reinstallTicks > 8 && !QApplication::activeModalWidget())
        {
            requested = true;
            presentOnWelcome = fs::exists(dir + "/StandInGame");
            // The picture of the moment the flow enters Uninstalling.
            Ostrane::FlowController* flow = tick.controller->privatePart()->m_flowController;
            QObject::connect(flow, &Ostrane::FlowController::enteredUninstallingState, tick.window,
                             [&course, &pictured, window = QPointer<QWidget>(tick.window)] {
                                 pictured = true;
                                 if (window)
                                     course.Save(window, QStringLiteral("uninstalling"));
                             });
            // The screen's own signal, as the controller receives it.
            emit reinstall->userRequestedUninstall();
        }
        if (requested && qobject_cast<OptionsScreen*>(tick.screen) && !optionsAfter)
        {
            optionsAfter = true;
            // Past the options screen's picture, the window is closed.
            QTimer::singleShot(1000, tick.window, [window = tick.window] { window->close(); });
        }
    }));
    ASSERT_EQ(course.m_prompts.size(), 1u);
    EXPECT_EQ(course.m_prompts.front().toStdString(), ("Missing installer tome file: " + k_tome).toStdString());
    const std::vector<std::string> expected{"InstallScreen/0", "ReinstallScreen/0", "OptionsScreen/0"};
    EXPECT_EQ(course.m_screens, expected);
    EXPECT_TRUE(presentOnWelcome);
    EXPECT_TRUE(pictured);
    EXPECT_TRUE(optionsAfter);

    // Presence absent, the options' form, presence found, the uninstall, the
    // options' form again.
    const auto requests = course.Requests();
    const int uninstall = course.IndexOf("DELETE game/morvek3enus");
    ASSERT_GE(uninstall, 0);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "DELETE game/morvek3enus"), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.begin() + uninstall, "GET game/morvek3enus"), 2);
    EXPECT_GT(course.IndexOf("POST install"), -1);
    EXPECT_LT(course.IndexOf("POST install"), uninstall);
    EXPECT_NE(std::find(requests.begin() + uninstall, requests.end(), "POST install"), requests.end());
    EXPECT_FALSE(course.Received("POST gamesession"));

    // The agent no longer holds the game, and its files are gone.
    EXPECT_FALSE(fs::exists(dir));
    const nlohmann::json state =
        nlohmann::json::parse(TestSupport::ReadFile(course.m_agent.AgentFolder() + "/Agent.state.json"));
    EXPECT_EQ(state["morvek3enus"]["installed"], false);
    EXPECT_EQ(state["morvek3enus"]["files"], nlohmann::json::array());
}

// An installed game with an update waiting: the update runs, then Play.
TEST(EndToEnd, UpdateThenPlay)
{
    TestSupport::TempFolder unused("program-e2e");
    Course course("update_play", "");
    const std::string dir = course.m_agent.InstallRoot() + "/Morvek III";
    {
        std::ofstream(course.m_agent.AgentFolder() + "/scenario.json")
            << QuickScenario(R"(, "installed": true, "install_dir": ")" + dir + R"(", "current_version": 1,
               "update": {"stages": [{"size": 1048576, "speed": 1048576}, {"size": 2097152, "speed": 1048576},
               {"size": 1048576, "speed": 1048576}], "version_after": 2})");
    }
    fs::create_directories(dir);
    fs::copy_file(course.m_agent.AgentFolder() + "/StandInGame", dir + "/StandInGame");
    ASSERT_TRUE(course.Run({"--game=morvek3enus"}, [](const Tick& tick) { InstallDriver(tick, true); }));
    EXPECT_TRUE(course.m_prompts.empty()) << course.m_prompts.front().toStdString();
    const int update = course.IndexOf("POST update");
    const int launch = course.IndexOf("POST gamesession");
    EXPECT_GE(update, 0);
    EXPECT_GT(launch, update);
}

// A launcher update that was applied: Restart gives up the channel, hides
// the window and starts the new launcher, which then is the one running.
TEST(EndToEnd, LauncherUpdateRelaunchesAndLeavesOneLauncher)
{
    Course course("relaunch", "");
    const std::string dir = course.m_agent.InstallRoot() + "/Morvek III";
    std::ofstream(course.m_agent.AgentFolder() + "/scenario.json")
        << QuickScenario(R"(, "installed": true, "install_dir": ")" + dir + R"(", "current_version": 1)",
                         R"("client_update": {"critical": true, "applied": true},)");
    fs::create_directories(dir);
    fs::copy_file(course.m_agent.AgentFolder() + "/StandInGame", dir + "/StandInGame");
    const std::string client = course.m_agent.CommonAppData() + "/Vintre.net/Client";
    fs::create_directories(client);
    fs::permissions(client, fs::perms::owner_all);
    const std::string launcher = client + "/Tavrenik Launcher.exe";
    fs::copy_file(LAUNCHER_PROGRAM, launcher);
    const QString lock = SingleApplication::RuntimeFolder() + "/com.tavrenik.Client-" + QString::number(getuid()) +
                         ".lock";
    bool pressed = false;
    bool channelFreeAtStart = false;
    bool hiddenAtStart = false;
    course.Run({"--game=morvek3enus"}, [&](const Tick& tick) {
        auto* dialog = tick.window->findChild<RelaunchDialog*>();
        if (dialog && dialog->isVisible() && !pressed)
        {
            pressed = true;
            course.Save(dialog, QStringLiteral("relaunch_dialog"));
            Click(dialog->findChild<QAbstractButton*>(QStringLiteral("relaunchButton")));
            // By the time the new launcher runs, this one has let go of the
            // channel and is out of sight.
            QLockFile probe(lock);
            probe.setStaleLockTime(0);
            channelFreeAtStart = probe.tryLock(0);
            if (channelFreeAtStart)
                probe.unlock();
            hiddenAtStart = !tick.window->isVisible();
        }
    }, 60000);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(channelFreeAtStart);
    EXPECT_TRUE(hiddenAtStart);
    // Exactly one launcher of that file runs, and it holds the channel.
    auto running = [&] {
        std::vector<int> pids;
        for (const auto& entry : fs::directory_iterator("/proc"))
        {
            std::error_code error;
            const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
            if (!error && exe == launcher)
                pids.push_back(std::stoi(entry.path().filename().string()));
        }
        return pids;
    };
    EXPECT_TRUE(WaitUntil([&] { return running().size() == 1 && QFile::exists(lock); }, 15000));
    const std::vector<int> pids = running();
    ASSERT_EQ(pids.size(), 1u);
    QTest::qWait(3000); // past the new one's questions: it stays
    EXPECT_EQ(running(), pids);
    std::string holder = TestSupport::ReadFile(lock.toStdString());
    EXPECT_EQ(holder.substr(0, holder.find('\n')), std::to_string(pids.front()));
    kill(pids.front(), SIGKILL);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A private runtime folder keeps this launcher's channel apart.
    TestSupport::TempFolder runtime("program-runtime");
    chmod(runtime.path().c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    int applicationArgc = 2;
    char program[] = "Tavrenik Launcher.exe";
    char game[] = "--game=morvek3enus";
    char* applicationArgv[] = {program, game, nullptr};
    SingleApplication application(QStringLiteral("com.tavrenik.Client"), applicationArgc, applicationArgv);
    g_application = &application;
    return RUN_ALL_TESTS();
}
