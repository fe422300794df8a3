// The UI controller over a recording backend and a recording sound device:
// what the command line chooses (locales, translation, default locale,
// installer data, external resources), that every connection of its
// construction exists, which screen, mode and sound each flow state brings,
// Play when an up-to-date game starts hidden, the install form, and the
// error prompts.
#include "UIController.h"

#include "InstallScreen.h"
#include "InstallTicket.h"
#include "MainWindow.h"
#include "OptionsScreen.h"
#include "ProgressScreen.h"
#include "Prompt.h"
#include "ReinstallScreen.h"
#include "Screen.h"

#include "FakeBackend.h"
#include "RecordingDevice.h"

#include "backend/Game.h"
#include "engine/FlowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMetaMethod>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace
{

const QString k_tome = QStringLiteral(TAVRENIK_BINARY_DIR "/Installer Tome 1.vsa");

Ostrane::Game* CurrentGame()
{
    return Ostrane::GameRegistry::GameByName(Ostrane::GameRegistry::GetCurrentGameName());
}

// A controller over a recording backend and a recording sound device.
class Controller
{
public:
    explicit Controller(QStringList arguments)
        : m_journal(std::make_shared<TestSupport::FakeBackend::Journal>()),
          m_log(std::make_shared<SoundTest::DeviceLog>()),
          m_device(std::make_shared<SoundTest::RecordingDevice>(m_log))
    {
        Ostrane::FlowController::SetBackendFactory(
            [journal = m_journal] { return std::make_unique<TestSupport::FakeBackend>(journal); });
        SoundSetDeviceFactory([target = m_device] { return std::make_unique<SoundTest::DeviceProxy>(target); });
        arguments.prepend(QStringLiteral("launcher"));
        controller = std::make_unique<Ostrane::UIController>(arguments);
    }
    ~Controller()
    {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SoundSetDeviceFactory({});
        Ostrane::FlowController::SetBackendFactory({});
    }

    Ostrane::UIControllerPrivate* d() const { return controller->privatePart(); }
    Ostrane::FlowController* flow() const { return d()->m_flowController; }

    // Emits a flow signal as the flow would.
    void Emit(const char* signal) const
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(flow(), signal, Qt::DirectConnection)) << signal;
    }

    std::vector<int> Ops()
    {
        std::lock_guard lock(m_journal->lock);
        std::vector<int> ops;
        for (const auto& request : m_journal->requests)
            ops.push_back(request.op);
        return ops;
    }
    std::vector<Ostrane::CommandRequest> Requests()
    {
        std::lock_guard lock(m_journal->lock);
        return m_journal->requests;
    }
    // Static plays, streamed plays (with their loop flags) and stops so far.
    int Count(const std::string& what) { return static_cast<int>(m_log->Calls(what).size()); }
    template <class Predicate> bool WaitFor(Predicate predicate)
    {
        for (int i = 0; i < 300 && !predicate(); ++i)
        {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        return predicate();
    }

    std::unique_ptr<Ostrane::UIController> controller;

private:
    std::shared_ptr<TestSupport::FakeBackend::Journal> m_journal;
    std::shared_ptr<SoundTest::DeviceLog> m_log;
    std::shared_ptr<SoundTest::RecordingDevice> m_device;
};

void SavePicture(QWidget* widget, const QString& name)
{
    const QString folder = QStringLiteral(TAVRENIK_BINARY_DIR "/pictures/program");
    QDir().mkpath(folder);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    widget->grab().save(folder + '/' + name + ".png");
}

// Answers the next modal widget with a done(code) once it shows.
void AnswerModal(int code, QString* text = nullptr)
{
    QTimer::singleShot(100, [code, text] {
        if (QWidget* modal = QApplication::activeModalWidget())
        {
            if (text)
                if (auto* prompt = qobject_cast<Prompt*>(modal))
                    *text = prompt->textLabel() ? prompt->textLabel()->text() : QString();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(code);
        }
    });
}

TEST(UIController, CommandLineChoosesLocalesTranslationAndInstallerData)
{
    struct Case
    {
        QStringList arguments;
        std::string gameLocale;
        std::string interfaceLocale;
        QString loaded;        // the ":/loc" file installed
        QString defaultLocale; // QLocale's default
        QString failedText;    // the controller's own text in that translation
    };
    const std::vector<Case> cases = {
        {{"--game=morvek3enus"}, "enUS", "enUS", "en_US", "en_US", "Failed to launch the game."},
        {{"--game=morvek3dede", "--locale=fr_FR"}, "deDE", "frFR", "fr_FR", "fr_FR", "Impossible de lancer le jeu."},
        {{"--game=morvek3dede"}, "deDE", "deDE", "de_DE", "de_DE", "Das Spiel konnte nicht gestartet werden."},
        {{"--game=MORVEK3_BETAkokr"}, "koKR", "koKR", "ko_KR", "ko_KR", "게임을 실행하지 못했습니다."},
        // No translation for Japanese: English texts, Japanese numbers.
        {{"--game=morvek3jajp"}, "jaJP", "jaJP", "en_US", "ja_JP", "Failed to launch the game."},
        // A malformed locale option is no locale option.
        {{"--game=morvek3enus", "--locale=de-DE"}, "enUS", "enUS", "en_US", "en_US", "Failed to launch the game."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        Controller controller(c.arguments);
        Ostrane::Game* game = CurrentGame();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->gameLocale, c.gameLocale);
        EXPECT_EQ(game->interfaceLocale, c.interfaceLocale);
        EXPECT_EQ(controller.d()->m_loadedLocalization, c.loaded);
        EXPECT_EQ(QLocale().name(), c.defaultLocale);
        EXPECT_EQ(Ostrane::UIController::tr("Failed to launch the game."), c.failedText);
        // Nothing given: the working folder's "Installer Tome 1.vsa", existing or not.
        EXPECT_EQ(game->installerDataPath, QDir::current().filePath("Installer Tome 1.vsa").toStdString());
    }
}

TEST(UIController, InstallerDataPathFindsTheExternalResourcesBesideIt)
{
    {
        Controller controller({"--game=morvek3enus", "--tomePath=" + k_tome, "--gamePath=/games/m3", "--diskinstall"});
        Ostrane::Game* game = CurrentGame();
        EXPECT_EQ(game->installerDataPath, k_tome.toStdString());
        EXPECT_EQ(game->gameFolder, "/games/m3");
        EXPECT_TRUE(game->diskInstall);
        EXPECT_TRUE(game->externalResources);
        EXPECT_TRUE(QDir(QStringLiteral(":slideshow")).exists());
    }
    {
        Controller controller({"--game=morvek3enus", "--tomePath=/nowhere/Installer Tome 1.vsa"});
        EXPECT_FALSE(CurrentGame()->externalResources);
        EXPECT_FALSE(CurrentGame()->diskInstall);
    }
}

// Every connection exists between the right classes: the names are checked
// against the meta-objects, and each connection is found on the live
// objects (disconnect answers true only for a connection that was made).
TEST(UIController, EveryConstructionConnectionExists)
{
    // Built first: the construction registers the value types the
    // signatures name.
    Controller controller({"--game=morvek3enus"});
    const auto& rows = Ostrane::UIController::ConstructionConnections();
    ASSERT_EQ(rows.size(), 37u);
    const QMetaObject* classes[] = {&Ostrane::FlowController::staticMetaObject, &Ostrane::MainWindow::staticMetaObject,
                                    &Ostrane::UIController::staticMetaObject};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.signal) + " -> " + row.slot);
        ASSERT_EQ(row.signal[0], '2');
        ASSERT_EQ(row.slot[0], '1');
        const QByteArray signal = QMetaObject::normalizedSignature(row.signal + 1);
        const QByteArray slot = QMetaObject::normalizedSignature(row.slot + 1);
        const QMetaObject* sender = classes[row.sender];
        const QMetaObject* receiver = classes[row.receiver];
        const int signalIndex = sender->indexOfSignal(signal);
        ASSERT_GE(signalIndex, 0);
        EXPECT_EQ(sender->method(signalIndex).methodType(), QMetaMethod::Signal);
        const int slotIndex = receiver->indexOfSlot(slot);
        ASSERT_GE(slotIndex, 0);
        // The slot takes the signal's leading arguments, of the same types.
        const QMetaMethod from = sender->method(signalIndex);
        const QMetaMethod to = receiver->method(slotIndex);
        ASSERT_LE(to.parameterCount(), from.parameterCount());
        for (int p = 0; p < to.parameterCount(); ++p)
        {
            EXPECT_NE(to.parameterType(p), QMetaType::UnknownType) << p;
            EXPECT_EQ(from.parameterType(p), to.parameterType(p)) << p;
        }
    }
    // Every flow-state signal has its row.
    int entered = 0;
    for (int i = 0; i < Ostrane::FlowController::staticMetaObject.methodCount(); ++i)
    {
        const QByteArray name = Ostrane::FlowController::staticMetaObject.method(i).methodSignature();
        if (!name.startsWith("entered"))
            continue;
        ++entered;
        const QByteArray expected = "2" + name;
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return expected == r.signal; }))
            << name.constData();
    }
    EXPECT_EQ(entered, 18);

    QObject* parties[] = {controller.flow(), controller.d()->m_mainWindow, controller.controller.get()};
    for (const auto& row : rows)
        EXPECT_TRUE(QObject::disconnect(parties[row.sender], row.signal, parties[row.receiver], row.slot))
            << row.signal << " -> " << row.slot;
}

// The flow's states, one after another as the flow goes through them: the
// screen each opens, its mode, the requests it makes and the sounds.
TEST(UIController, FlowStatesOpenScreensSetModesAndPlaySounds)
{
    struct Step
    {
        const char* signal;
        const char* screen; // class of the screen shown after it
        int mode;
        std::vector<int> ops; // backend requests it adds
        int staticPlays;      // static sounds started
        int streamPlays;      // streamed sounds started
        bool stops;           // a sound stopped
    };
    const std::vector<Step> installer = {
        {"enteredCheckAgentState", "ProgressScreen", 4, {2}, 0, 0, false},
        {"enteredCheckOstraneState", "ProgressScreen", 5, {30}, 0, 0, false},
        {"enteredInstallWelcomeState", "InstallScreen", 0, {}, 1, 0, false},
        {"enteredInstallOptionsState", "InstallScreen", 0, {6}, 1, 0, false},
        {"installSetupAcquired", "OptionsScreen", 0, {}, 0, 0, false},
        {"enteredInstallingState", "ProgressScreen", 1, {}, 0, 1, false},
        {"enteredInstallCompleteState", "ProgressScreen", 2, {}, 1, 0, true},
    };
    const std::vector<Step> launcher = {
        {"enteredCheckAgentState", "ProgressScreen", 4, {2}, 0, 0, false},
        {"enteredUpdatingInitState", "ProgressScreen", 6, {19}, 0, 0, false},
        {"enteredUpdatingState", "ProgressScreen", 7, {}, 0, 0, false},
        {"enteredUpdateCompleteState", "ProgressScreen", 8, {}, 0, 0, false},
        {"enteredLaunchingState", "ProgressScreen", 10, {}, 0, 0, false},
        {"enteredPlayWelcomeState", "ReinstallScreen", 0, {}, 0, 0, false},
        {"enteredCancelingState", "ReinstallScreen", 3, {}, 0, 0, false},
    };
    for (const auto* course : {&installer, &launcher})
    {
        Controller controller({"--game=morvek3enus", "--tomePath=" + k_tome});
        for (const Step& step : *course)
        {
            SCOPED_TRACE(step.signal);
            const size_t opsBefore = controller.Ops().size();
            const int plays = controller.Count("play");
            const int streams = controller.Count("create-stream");
            const int stops = controller.Count("stop");
            controller.Emit(step.signal);
            QCoreApplication::processEvents();
            Screen* screen = controller.d()->m_screen;
            if (!step.screen)
            {
                EXPECT_EQ(screen, nullptr);
            }
            else
            {
                ASSERT_NE(screen, nullptr);
                EXPECT_STREQ(screen->metaObject()->className(), step.screen);
                EXPECT_EQ(screen->mode(), step.mode);
                EXPECT_EQ(screen->parentWidget() ? screen->parentWidget()->window() : nullptr,
                          controller.d()->m_mainWindow);
            }
            const std::vector<int> ops = controller.Ops();
            EXPECT_EQ(std::vector<int>(ops.begin() + static_cast<long>(opsBefore), ops.end()), step.ops);
            EXPECT_EQ(controller.Count("create-stream") - streams, step.streamPlays);
            EXPECT_EQ(controller.Count("play") - plays, step.staticPlays + step.streamPlays);
            // The music fades out before it stops.
            if (step.stops)
                EXPECT_TRUE(controller.WaitFor([&] { return controller.Count("stop") > stops; }));
            else
                EXPECT_EQ(controller.Count("stop"), stops);
        }
        SavePicture(controller.d()->m_mainWindow, course == &installer ? "controller_install_complete"
                                                                       : "controller_reinstall");
    }
}

// An up-to-date game started only to play: Play is asked for without any
// screen; with the window shown the screen's mode becomes 9 instead.
TEST(UIController, UpdateSkippedPlaysAtOnceWhileTheWindowIsHidden)
{
    for (const bool shown : {false, true})
    {
        SCOPED_TRACE(shown ? "window shown" : "window hidden");
        Controller controller({"--game=morvek3enus"});
        Ostrane::FlowEngine* engine = controller.flow()->GetFlowEngine();
        for (const char* action : {"run as Launcher", "ostrane info found", "install found", "agent ready"})
            engine->Apply(action);
        if (shown)
            controller.Emit("showUI");
        engine->Apply("ostrane ready");
        Screen* before = controller.d()->m_screen;
        ASSERT_NE(before, nullptr);
        const size_t opsBefore = controller.Ops().size();
        engine->Apply("update complete");
        EXPECT_EQ(controller.d()->m_screen, before);
        const std::vector<int> ops = controller.Ops();
        const bool launched = std::find(ops.begin() + static_cast<long>(opsBefore), ops.end(), 20) != ops.end();
        EXPECT_EQ(launched, !shown);
        EXPECT_EQ(engine->GetCurrentStateName(), shown ? "UpdateSkipped" : "Launching");
        EXPECT_EQ(before->mode(), shown ? 9 : 10);
        EXPECT_EQ(controller.d()->m_mainWindow->isVisible(), shown);
    }
}

TEST(UIController, InstallFormQuotesLocaleCodesAndDropsAnythingElse)
{
    struct Case
    {
        std::vector<std::string> languages;
        bool replace;
        std::string targetLanguage;
    };
    const std::vector<Case> cases = {
        {{}, false, ""},
        {{"enUS"}, true, "\"enUS\""},
        {{"enUS", "deDE", "frFR"}, false, "\"enUS\", \"deDE\", \"frFR\""},
        // Anything but a locale code never reaches the agent's body.
        {{"enUS\", \"x", "de", "DEde", "enUS\\", "ruRU"}, false, "\"ruRU\""},
    };
    for (const Case& c : cases)
    {
        const Ostrane::InstallTicket ticket(QStringLiteral("morvek3enus"), QString::fromUtf8("/home/ø/Games/M \"3\""));
        const auto form = Ostrane::UIController::BuildInstallForm(ticket, c.languages, c.replace);
        EXPECT_EQ(form.size(), 4u);
        EXPECT_EQ(form.at("game"), "morvek3enus");
        EXPECT_EQ(form.at("target_dir"), "/home/ø/Games/M \"3\"");
        EXPECT_EQ(form.at("target_language"), c.targetLanguage);
        EXPECT_EQ(form.at("replace_install"), c.replace ? "true" : "false");
    }
    // Submitted, the ticket goes to the flow as the install form and is
    // deleted; the game record's languages are used.
    Controller controller({"--game=morvek3enus"});
    CurrentGame()->installLanguages = {"deDE"};
    CurrentGame()->replaceInstall = true;
    controller.controller->onInstallTicketSubmitted(new Ostrane::InstallTicket("morvek3enus", "/g/M3"));
    const auto requests = controller.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().op, 5);
    EXPECT_EQ(requests.back().params.at("target_language"), "\"deDE\"");
    EXPECT_EQ(requests.back().params.at("target_dir"), "/g/M3");
    EXPECT_EQ(requests.back().params.at("replace_install"), "true");
}

// A second error closes the first prompt with result 1; the texts are shown
// as they came; a fatal error asks the flow to exit once its prompt closes.
TEST(UIController, ASecondErrorReplacesTheFirstPrompt)
{
    Controller controller({"--game=morvek3enus"});
    QPointer<Prompt> first;
    int firstResult = -1;
    QString secondText;
    QTimer::singleShot(100, [&] {
        first = qobject_cast<Prompt*>(QApplication::activeModalWidget());
        ASSERT_TRUE(first);
        QObject::connect(first, &QDialog::finished, [&](int result) { firstResult = result; });
        SavePicture(first, "controller_error_prompt");
        AnswerModal(0, &secondText);
        controller.controller->onErrorOccurred(QStringLiteral("<b>second</b>"));
    });
    controller.controller->onErrorOccurred(QStringLiteral("first"));
    EXPECT_EQ(firstResult, 1);
    EXPECT_EQ(secondText, QStringLiteral("<b>second</b>"));
    EXPECT_TRUE(controller.d()->m_mainWindow->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(controller.d()->m_prompt, nullptr);

    // Fatal: the prompt first, then the exit request reaches the flow.
    AnswerModal(0);
    controller.controller->onFatalErrorOccurred(QStringLiteral("fatal"));
    EXPECT_EQ(controller.flow()->GetFlowEngine()->GetCurrentStateName(), "Exit");
    const std::vector<int> ops = controller.Ops();
    EXPECT_NE(std::find(ops.begin(), ops.end(), 4), ops.end()) << "the agent is stopped on the way out";
}

// The prompt kept after an error goes with the controller.
TEST(UIController, NoPromptOutlivesTheWindow)
{
    QPointer<Prompt> prompt;
    QPointer<QWidget> window;
    {
        Controller controller({"--game=morvek3enus"});
        window = controller.d()->m_mainWindow;
        AnswerModal(0);
        controller.controller->onErrorOccurred(QStringLiteral("kept"));
        prompt = controller.d()->m_prompt;
        ASSERT_TRUE(prompt);
    }
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(prompt.isNull());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
