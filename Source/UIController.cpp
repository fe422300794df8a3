// The UI controller: construction (command line, translations, external
// resources, fonts, windows, flow, sound, connections), the flow-state slots
// that open screens and set their modes, the player's requests and the error
// prompts.
#include "UIController.h"

#include "Dialogs.h"
#include "InstallScreen.h"
#include "InstallTicket.h"
#include "MainWindow.h"
#include "OptionsScreen.h"
#include "OstraneCommon.h"
#include "ProgressScreen.h"
#include "Prompt.h"
#include "QFramelessDialog.h"
#include "ReinstallScreen.h"
#include "Screen.h"
#include "Sound/Sound.h"
#include "UiLoader.h"

#include "backend/AgentClient.h"
#include "backend/Backend.h"
#include "backend/DriverCheck.h"
#include "backend/Game.h"
#include "backend/ProductProfiles.h"
#include "engine/FlowController.h"

#include <Tavrenik/Sys/Debug.h>

#include <QApplication>
#include <QCollator>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QResource>
#include <QTextCodec>
#include <QTimer>

#include <algorithm>
#include <memory>

// A connection that must exist: its failure is a programming error.
#define OSTRANE_CONNECT(...)                                                                                \
    do                                                                                                      \
    {                                                                                                       \
        const bool ret = static_cast<bool>(QObject::connect(__VA_ARGS__));                                  \
        TAVRENIK_ASSERT(ret);                                                                               \
    } while (0)
#define OSTRANE_DISCONNECT(...)                                                                             \
    do                                                                                                      \
    {                                                                                                       \
        const bool ret = QObject::disconnect(__VA_ARGS__);                                                  \
        TAVRENIK_ASSERT(ret);                                                                               \
    } while (0)

namespace Ostrane
{

namespace
{

ApplicationMode g_applicationMode = ApplicationModeUnset;

// The slideshow's texts: only its own translations, never the source text.
// It is asked before the interface translation (installed later), so falling
// back here would hide the interface's "allcaps" translations.
class SlideshowTranslator : public QZTranslator
{
public:
    using QZTranslator::QZTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        const QString result = QTranslator::translate(context, sourceText, disambiguation, n);
        if (result.isEmpty())
            return result;
        return QZTranslator::translate(context, sourceText, disambiguation, n);
    }
};

// The driver check's warnings, shown in the launcher's prompt.
class PromptWarningPresenter : public DriverCheck::WarningPresenter
{
public:
    bool Ask(const QString& text, int buttons) override
    {
        Prompt prompt(text, buttons);
        return prompt.exec() == QDialog::Accepted;
    }
};

PromptWarningPresenter g_warningPresenter;

// A locale code as the agent knows them: two lower-case letters, two upper-case.
bool IsLocaleCode(const std::string& code)
{
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    return code.size() == 4 && lower(code[0]) && lower(code[1]) && upper(code[2]) && upper(code[3]);
}

Game* CurrentGame()
{
    return GameRegistry::GameByName(GameRegistry::GetCurrentGameName());
}

QString ModeName(ApplicationMode mode)
{
    return mode == ApplicationModeLauncher ? QStringLiteral("Running as Launcher")
                                           : QStringLiteral("Running as Installer");
}

} // namespace

// ---- construction ----

const std::vector<ControllerConnection>& UIController::ConstructionConnections()
{
    using C = ControllerConnection;
    static const std::vector<ControllerConnection> rows = {
        {C::Flow, SIGNAL(relaunchNeeded(bool)), C::Window, SLOT(onRelaunchNeeded(bool))},
        {C::Flow, SIGNAL(ostraneIsReady()), C::Controller, SLOT(onOstraneIsReady())},
        {C::Flow, SIGNAL(installSetupErrorOccurred()), C::Controller, SLOT(onInstallSetupError())},
        {C::Window, SIGNAL(userRequestedExit()), C::Controller, SLOT(onExitRequested())},
        {C::Flow, SIGNAL(showConnectionInfo(ConnectionInfo)), C::Window, SLOT(onConnectionInfo(ConnectionInfo))},
        {C::Window, SIGNAL(requestConnectionInfo()), C::Controller, SLOT(onConnectionInfoRequested())},
        {C::Window, SIGNAL(requestDownloaderPreferences()), C::Controller, SLOT(onDownloaderPreferencesRequested())},
        {C::Flow, SIGNAL(downloaderPreferencesAcquired(bool, bool, bool, bool)), C::Window,
         SLOT(onDownloaderPreferencesAcquired(bool, bool, bool, bool))},
        {C::Window, SIGNAL(setDownloaderPreferences(bool, bool, bool, bool)), C::Controller,
         SLOT(onDownloaderPreferencesSet(bool, bool, bool, bool))},
        {C::Window, SIGNAL(requestResetGamePreferences()), C::Controller, SLOT(onGamePreferencesResetRequested())},
        {C::Flow, SIGNAL(showUI()), C::Controller, SLOT(onShowUI())},
        {C::Flow, SIGNAL(showPatchNotes(QString)), C::Controller, SLOT(onShowPatchNotes(QString))},
        {C::Flow, SIGNAL(gameUpdateProgressed(UpdateProgressData)), C::Controller,
         SLOT(onGameUpdateProgressed(Ostrane::UpdateProgressData))},
        {C::Flow, SIGNAL(gameUninstallProgressed(int)), C::Controller, SLOT(onGameUninstallProgressed(int))},
        {C::Flow, SIGNAL(gameIsPlayable(bool)), C::Controller, SLOT(onGameIsPlayable(bool))},
        {C::Flow, SIGNAL(enteredConfigAgentState()), C::Controller, SLOT(onEnteredConfigAgentState())},
        {C::Flow, SIGNAL(enteredCheckInstalledState()), C::Controller, SLOT(onEnteredCheckInstalledState())},
        {C::Flow, SIGNAL(enteredCheckAgentState()), C::Controller, SLOT(onEnteredCheckAgentState())},
        {C::Flow, SIGNAL(enteredCheckOstraneState()), C::Controller, SLOT(onEnteredCheckOstraneState())},
        {C::Flow, SIGNAL(enteredInstallWelcomeState()), C::Controller, SLOT(onEnteredInstallWelcomeState())},
        {C::Flow, SIGNAL(enteredGetInstallBlobURLState()), C::Controller, SLOT(onEnteredGetInstallBlobURLState())},
        {C::Flow, SIGNAL(enteredInstallOptionsState()), C::Controller, SLOT(onEnteredInstallOptionsState())},
        {C::Flow, SIGNAL(enteredInstallingState()), C::Controller, SLOT(onEnteredInstallingState())},
        {C::Flow, SIGNAL(enteredInstallCompleteState()), C::Controller, SLOT(onEnteredInstallCompleteState())},
        {C::Flow, SIGNAL(enteredCancelingState()), C::Controller, SLOT(onEnteredCancelingState())},
        {C::Flow, SIGNAL(enteredUpdatingInitState()), C::Controller, SLOT(onEnteredUpdatingInitState())},
        {C::Flow, SIGNAL(enteredUpdatingState()), C::Controller, SLOT(onEnteredUpdatingState())},
        {C::Flow, SIGNAL(enteredUpdateCompleteState()), C::Controller, SLOT(onEnteredUpdateCompleteState())},
        {C::Flow, SIGNAL(enteredUpdateSkippedState()), C::Controller, SLOT(onEnteredUpdateSkippedState())},
        {C::Flow, SIGNAL(enteredLaunchingState()), C::Controller, SLOT(onEnteredLaunchingState())},
        {C::Flow, SIGNAL(enteredExitState()), C::Controller, SLOT(onEnteredExitState())},
        {C::Flow, SIGNAL(enteredPlayWelcomeState()), C::Controller, SLOT(onEnteredPlayWelcomeState())},
        {C::Flow, SIGNAL(enteredUninstallingState()), C::Controller, SLOT(onEnteredUninstallingState())},
        {C::Flow, SIGNAL(installSetupAcquired()), C::Controller, SLOT(onInstallSetupAcquiredState())},
        {C::Flow, SIGNAL(minSpecError(std::map<std::string, std::string>, bool)), C::Window,
         SLOT(onMinSpecError(std::map<std::string, std::string>, bool))},
        {C::Flow, SIGNAL(errorOccurred(QString)), C::Controller, SLOT(onErrorOccurred(QString))},
        {C::Flow, SIGNAL(fatalErrorOccurred(QString)), C::Controller, SLOT(onFatalErrorOccurred(QString))},
    };
    return rows;
}

UIControllerPrivate::UIControllerPrivate(UIController* owner, const QStringList& arguments) : m_owner(owner)
{
    ProcessCommandLine(arguments);
    // The agent comes up while the windows are built.
    FlowController::StartAgentConnect();

    BaseProductSpecific* product = CurrentProductSpecific();
    if (!product || !product->registerFonts())
        qDebug() << "Failed to load fonts";

    QCoreApplication::addLibraryPath(QStringLiteral("."));

    m_mainWindow = new MainWindow();
    m_splash = new Splash();
    // The flow talks to the agent through the real backend unless a test has
    // put its own in place.
    FlowController::BackendFactory factory = FlowController::SetBackendFactory(nullptr);
    if (!factory)
        factory = [] { return std::make_unique<Backend>(std::make_unique<AgentClient>()); };
    FlowController::SetBackendFactory(factory);
    FlowController::SetFailureSoundHook([](const char* name, int volume) { SoundPlay(name, volume); });
    m_flowController = new FlowController();

    SoundInit(m_mainWindow);
    QFramelessDialog::setDefaultParent(m_mainWindow);
    DriverCheck::SetWarningPresenter(&g_warningPresenter);

    if (g_applicationMode == ApplicationModeUnset)
        g_applicationMode = HasCommandLineOption(arguments, "install") ? ApplicationModeInstaller
                                                                       : ApplicationModeLauncher;
    if (g_applicationMode != ApplicationModeLauncher && g_applicationMode != ApplicationModeInstaller)
        TAVRENIK_ASSERT(!"Unknown application mode.");
    qDebug().noquote() << ModeName(g_applicationMode);
    m_flowController->SetApplicationMode(g_applicationMode);

    MakeConnections();
}

UIControllerPrivate::~UIControllerPrivate()
{
    SoundShutdown();
    // The loop may also end without the flow's Exit state (a session that
    // ends lets the window close): the message thread is stopped first.
    if (FlowEngine* engine = m_flowController->GetFlowEngine(); engine && engine->IsRunning())
        engine->StopMessageThread();
    delete m_flowController;
    m_flowController = nullptr;
    DriverCheck::SetWarningPresenter(nullptr);
    if (m_prompt)
        m_prompt->deleteLater();
    m_prompt = nullptr;
    if (QFramelessDialog::defaultParent() == m_mainWindow)
        QFramelessDialog::setDefaultParent(nullptr);
    m_splash->deleteLater();
    m_mainWindow->deleteLater();
    m_screen = nullptr;
    for (QZTranslator* translator : {m_translator, m_slideshowTranslator})
    {
        if (!translator)
            continue;
        QCoreApplication::removeTranslator(translator);
        translator->deleteLater();
    }
}

void UIControllerPrivate::ProcessCommandLine(const QStringList& arguments)
{
    const std::string code = CommandLineOptionValue(arguments, "game", std::string());
    GameRegistry::SetCurrentGame(code);
    Game* game = CurrentGame();

    const LaunchLocales locales = DeriveLocales(arguments, code);
    if (!LoadLocalization(QString::fromStdString(locales.interfaceLocale)))
        qDebug() << "Failed to load localization";
    if (game)
    {
        game->gameLocale = locales.gameLocale;
        game->interfaceLocale = locales.interfaceLocale;
        game->installerDataPath = InstallerDataPath(arguments);
        game->gameFolder = CommandLineOptionValue(arguments, "gamePath", std::string());
        game->diskInstall = HasCommandLineOption(arguments, "diskinstall");
    }
    RegisterExternalResources();
    LoadSlideshowTranslation(QString::fromStdString(locales.interfaceLocale));
}

bool UIControllerPrivate::LoadLocalization(const QString& locale)
{
    const QString qtLocale = ToQtLocaleName(locale);
    m_translator = new QZTranslator();
    QString loaded = qtLocale;
    if (m_translator->load(qtLocale, QStringLiteral(":/loc")))
    {
        qDebug().noquote() << "Loaded" << qtLocale << "locale table";
    }
    else
    {
        qDebug().noquote() << "Failed to load the" << qtLocale << "localization database. Defaulting to en_US";
        loaded = QStringLiteral("en_US");
        if (!m_translator->load(loaded, QStringLiteral(":/loc")))
        {
            qDebug() << "Failed to load the English as well!";
            delete m_translator;
            m_translator = nullptr;
            return false;
        }
    }
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QCoreApplication::installTranslator(m_translator);
    QLocale::setDefault(QLocale(qtLocale));
    m_loadedLocalization = loaded;
    return true;
}

void UIControllerPrivate::LoadSlideshowTranslation(const QString& locale)
{
    const QString qtLocale = ToQtLocaleName(locale);
    m_slideshowTranslator = new SlideshowTranslator();
    if (m_slideshowTranslator->load(QStringLiteral("slideshow_") + qtLocale, QStringLiteral(":slideshow")))
        qDebug().noquote() << "Loaded" << qtLocale << "slideshow";
    QCoreApplication::installTranslator(m_slideshowTranslator);
}

void UIControllerPrivate::RegisterExternalResources()
{
    Game* game = CurrentGame();
    BaseProductSpecific* product = CurrentProductSpecific();
    if (!game || !product || game->installerDataPath.empty())
        return;
    const QString folder = QFileInfo(QString::fromStdString(game->installerDataPath)).path();
    const QString file = QDir(folder).filePath(QString::fromStdString(product->externalResourcesFile()));
    game->externalResources = QResource::registerResource(file);
}

void UIControllerPrivate::MakeConnections()
{
    const auto party = [this](ControllerConnection::Party which) -> QObject* {
        switch (which)
        {
            case ControllerConnection::Flow:
                return m_flowController;
            case ControllerConnection::Window:
                return m_mainWindow;
            case ControllerConnection::Controller:
                return m_owner;
        }
        return nullptr;
    };
    // The value types the rows carry (the flow's constructor has registered
    // them already; registering again is harmless and keeps this self-contained).
    RegisterFlowMetaTypes();
    for (const ControllerConnection& c : UIController::ConstructionConnections())
        OSTRANE_CONNECT(party(c.sender), c.signal, party(c.receiver), c.slot);
}

UIController::UIController() : UIController(QCoreApplication::arguments())
{
}

UIController::UIController(const QStringList& arguments) : QObject(nullptr)
{
    m_d = new UIControllerPrivate(this, arguments);
    m_d->m_flowController->Start();
}

UIController::~UIController()
{
    delete m_d;
    m_d = nullptr;
}

QWidget* UIController::GetMainWindow()
{
    return m_d->m_mainWindow;
}

// ---- forwarding slots ----

void UIController::onShowPatchNotes(QString version)
{
    emit showPatchNotes(version);
}

void UIController::onGameUpdateProgressed(Ostrane::UpdateProgressData data)
{
    emit gameUpdateProgressed(data);
}

void UIController::onGameUninstallProgressed(int progress)
{
    emit gameUninstallProgressed(progress);
}

void UIController::onGameIsPlayable(bool playable)
{
    emit gameIsPlayable(playable);
}

void UIController::onGameLaunched()
{
    emit gameLaunched();
}

void UIController::onInstallSetupError()
{
    emit installSetupErrorOccurred();
}

void UIController::onInstallLanguagesSelected(std::vector<std::string>& languages)
{
    m_d->m_flowController->SetInstallLanguages(languages);
}

void UIController::onInstallFolderUpdated(std::string folder)
{
    Game* game = CurrentGame();
    m_d->m_flowController->UpdateInstallFolder(folder, game && game->replaceInstall);
}

void UIController::onOstraneIsReady()
{
    m_d->m_flowController->OnOstraneReady();
}

void UIController::onInstallRequested()
{
    m_d->m_flowController->RequestInstall();
}

void UIController::onUninstallRequested()
{
    m_d->m_flowController->RequestUninstall();
}

void UIController::onCancelInstallRequested()
{
    m_d->m_flowController->RequestCancelInstall();
}

void UIController::onExitApproved()
{
    m_d->m_flowController->RequestExit();
}

void UIController::onConnectionInfoRequested()
{
    m_d->m_flowController->RequestConnectionInfo();
}

void UIController::onDownloaderPreferencesRequested()
{
    m_d->m_flowController->RequestDownloaderPreferences();
}

void UIController::onDownloaderPreferencesSet(bool p2pEnable, bool ignoreSpeedTest, bool backfillWhilePlaying,
                                              bool backfillAfterQuitting)
{
    m_d->m_flowController->SetDownloaderPreferences(p2pEnable, ignoreSpeedTest, backfillWhilePlaying,
                                                    backfillAfterQuitting);
}

void UIController::onGamePreferencesResetRequested()
{
    m_d->m_flowController->ResetGamePreferences();
}

void UIController::onEnableMenuBar()
{
    m_d->m_mainWindow->enableMenuBar();
}

void UIController::onCommitDataRequest(QSessionManager&)
{
    m_d->m_mainWindow->allowClose();
}

void UIController::onStartTestExecution(ApplicationMode mode)
{
    m_d->m_flowController->SetApplicationMode(mode);
    m_d->m_flowController->Start();
}

// ---- windows and errors ----

void UIController::onShowUI()
{
    m_d->m_mainWindow->show();
    m_d->m_splash->hide();
}

void UIController::onShowSplash()
{
    if (!m_d->m_mainWindow->isVisible())
        m_d->m_splash->show();
}

void UIController::onErrorOccurred(QString message)
{
    LauncherLog("[UIController] Error occurred %s...\n", message.toUtf8().constData());
    onShowUI();
    if (m_d->m_prompt)
    {
        m_d->m_prompt->done(1);
        m_d->m_prompt->deleteLater();
        m_d->m_prompt = nullptr;
    }
    Prompt* prompt = new Prompt(message, Prompt::Ok);
    m_d->m_prompt = prompt;
    prompt->exec();
}

void UIController::onFatalErrorOccurred(QString message)
{
    onErrorOccurred(message);
    m_d->m_flowController->RequestExit();
}

void UIController::onGameLaunchFailed(QString)
{
    if (m_d->m_screen)
        m_d->m_screen->hide();
    m_d->m_splash->hide();
    m_d->m_mainWindow->hide();
    Prompt prompt(tr("Failed to launch the game."), Prompt::Yes);
    prompt.exec();
}

// ---- player requests ----

void UIController::onPlayRequested()
{
    Game* game = CurrentGame();
    DriverCheck::Context context;
    context.game = game;
    if (DriverCheck::CheckSystemStatus(context) && context.outcome.shouldWarn &&
        !DriverCheck::ShowCompatibilityWarning(context.outcome, game))
    {
        m_d->m_flowController->RequestExit();
        return;
    }
    m_d->m_flowController->RequestPlay();
}

void UIController::onExitRequested()
{
    if (m_d->m_screen)
        m_d->m_screen->requestExit();
    else
        m_d->m_flowController->RequestExit();
}

std::map<std::string, std::string> UIController::BuildInstallForm(const InstallTicket& ticket,
                                                                  const std::vector<std::string>& languages,
                                                                  bool replaceInstall)
{
    std::map<std::string, std::string> form;
    form["game"] = ticket.game.toStdString();
    form["target_dir"] = ticket.targetDir.toUtf8().toStdString();
    std::string joined;
    for (const std::string& language : languages)
    {
        // Only locale codes ("enUS") go to the agent; the engine escapes
        // every value when it writes the body.
        if (!IsLocaleCode(language))
            continue;
        if (!joined.empty())
            joined += ", ";
        joined += "\"" + language + "\"";
    }
    form["target_language"] = joined;
    form["replace_install"] = replaceInstall ? "true" : "false";
    return form;
}

void UIController::onInstallTicketSubmitted(Ostrane::InstallTicket* ticket)
{
    std::unique_ptr<InstallTicket> owned(ticket);
    if (!owned)
        return;
    Game* game = CurrentGame();
    const std::map<std::string, std::string> form =
        BuildInstallForm(*owned, game ? game->installLanguages : std::vector<std::string>(),
                         game && game->replaceInstall);
    LauncherLog("[UIController] Submitting Install Ticket with \n\tGame[%s]\n\tTarget Dir[%s]\n\tTarget "
                "Language[%s]\n",
                form.at("game").c_str(), form.at("target_dir").c_str(), form.at("target_language").c_str());
    m_d->m_flowController->SubmitInstallTicket(form);
}

// ---- screens ----

void UIController::OpenScreen(Screen* screen)
{
    if (m_d->m_screen)
        m_d->m_screen->deleteLater();
    screen->setParent(m_d->m_mainWindow);
    // Screens are named after their class, so the log says which one opened.
    if (screen->objectName().isEmpty())
        screen->setObjectName(FormClassName(screen));
    m_d->m_screen = screen;
    OSTRANE_CONNECT(screen, SIGNAL(exitApproved()), this, SLOT(onExitApproved()));
    m_d->m_mainWindow->takeScreen(screen);
    m_d->m_mainWindow->showLogo();
    LauncherLog("[UIController] Opening Screen [%s]\n", screen->objectName().toUtf8().constData());
}

void UIController::SetScreenMode(int mode)
{
    if (m_d->m_screen)
        m_d->m_screen->setMode(mode);
}

// ---- flow states ----

void UIController::onEnteredConfigAgentState()
{
    QTimer::singleShot(1000, this, &UIController::onShowSplash);
    if (Game* game = CurrentGame())
        m_d->m_flowController->ConfigureAgent(*game);
}

void UIController::onEnteredCheckInstalledState()
{
    m_d->m_flowController->CheckInstalled();
}

void UIController::onEnteredCheckAgentState()
{
    ProgressScreen* screen = new ProgressScreen(4);
    OpenScreen(screen);
    OSTRANE_CONNECT(m_d->m_flowController, SIGNAL(toolsPatchText(int, QString)), screen,
                    SLOT(onToolsPatchText(int, QString)));
    m_d->m_flowController->CheckAgent();
}

void UIController::onEnteredCheckOstraneState()
{
    SetScreenMode(5);
    m_d->m_flowController->CheckOstraneUpdate();
}

void UIController::onEnteredInstallWelcomeState()
{
    onShowUI();
    InstallScreen* screen = new InstallScreen();
    OSTRANE_CONNECT(screen, SIGNAL(userRequestedInstall()), this, SLOT(onInstallRequested()));
    OSTRANE_CONNECT(screen, SIGNAL(userRequestedExit()), this, SLOT(onExitRequested()));
    OSTRANE_CONNECT(this, SIGNAL(installSetupErrorOccurred()), screen, SLOT(onInstallSetupError()));
    OpenScreen(screen);
    m_d->m_mainWindow->hideLogo();
    SoundPlay(":Startup.wav", 100);
}

void UIController::onEnteredGetInstallBlobURLState()
{
    m_d->m_flowController->RequestInstallBlobUrl();
}

void UIController::onEnteredInstallOptionsState()
{
    m_d->m_flowController->RequestInstallOptions();
    SoundPlay(":Eula.wav", 100);
}

void UIController::onInstallSetupAcquiredState()
{
    OptionsScreen* screen = new OptionsScreen();
    FlowController* flow = m_d->m_flowController;
    OSTRANE_CONNECT(screen, SIGNAL(installTicketSubmitted(Ostrane::InstallTicket*)), this,
                    SLOT(onInstallTicketSubmitted(Ostrane::InstallTicket*)), Qt::UniqueConnection);
    OSTRANE_CONNECT(screen, SIGNAL(installFolderUpdated(std::string)), this, SLOT(onInstallFolderUpdated(std::string)),
                    Qt::UniqueConnection);
    OSTRANE_CONNECT(screen, SIGNAL(installLanguagesSelected(std::vector<std::string>&)), this,
                    SLOT(onInstallLanguagesSelected(std::vector<std::string>&)), Qt::UniqueConnection);
    OSTRANE_CONNECT(flow, SIGNAL(installTicketFailed(int, std::string)), screen,
                    SLOT(onInstallTicketFailed(int, std::string)), Qt::UniqueConnection);
    OSTRANE_CONNECT(flow, SIGNAL(installModifyHasWarning(int)), screen, SLOT(onInstallModifyHasWarning(int)),
                    Qt::UniqueConnection);
    OSTRANE_CONNECT(flow, SIGNAL(installModifyHasError(int, std::string)), screen,
                    SLOT(onInstallModifyHasError(int, std::string)), Qt::UniqueConnection);
    OSTRANE_CONNECT(screen, SIGNAL(userRequestedExit()), this, SLOT(onExitRequested()), Qt::UniqueConnection);
    OpenScreen(screen);
}

void UIController::onEnteredInstallingState()
{
    ProgressScreen* screen = new ProgressScreen(1);
    FlowController* flow = m_d->m_flowController;
    OSTRANE_CONNECT(this, SIGNAL(gameUpdateProgressed(Ostrane::UpdateProgressData)), screen,
                    SLOT(onUpdateProgress(Ostrane::UpdateProgressData)));
    OSTRANE_CONNECT(flow, SIGNAL(installCompleted()), screen, SLOT(onInstallCompleted()));
    OSTRANE_CONNECT(flow, SIGNAL(updateImpeded(int)), screen, SLOT(onUpdateImpeded(int)));
    OSTRANE_CONNECT(flow, SIGNAL(updateNotImpeded()), screen, SLOT(onUpdateNotImpeded()));
    OSTRANE_CONNECT(screen, SIGNAL(userRequestedCancelInstall()), this, SLOT(onCancelInstallRequested()));
    OSTRANE_CONNECT(this, SIGNAL(gameIsPlayable(bool)), screen, SLOT(onGameIsPlayable(bool)));
    OSTRANE_CONNECT(screen, SIGNAL(userRequestedPlay()), this, SLOT(onPlayRequested()));
    OSTRANE_CONNECT(screen, SIGNAL(enableMenuBar()), this, SLOT(onEnableMenuBar()));
    OpenScreen(screen);

    QStringList pictures;
    const QDir folder(QStringLiteral(":slideshow"));
    if (folder.exists() && folder.isReadable())
    {
        const QFileInfoList files =
            folder.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.jpg")}, QDir::Files | QDir::Readable,
                                 QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& file : files)
            pictures << file.absoluteFilePath();
    }
    if (!pictures.isEmpty())
    {
        screen->setupSlideshow(pictures);
        screen->startSlideshow();
    }
    SoundPlayEx(":slideshow/InstallLoop.ogg", false, true, 0, 0, 0, 1000, 50, 50, 0);
}

void UIController::onEnteredInstallCompleteState()
{
    SetScreenMode(2);
    Screen* screen = m_d->m_screen;
    OSTRANE_DISCONNECT(this, SIGNAL(gameUpdateProgressed(Ostrane::UpdateProgressData)), screen,
                       SLOT(onUpdateProgress(Ostrane::UpdateProgressData)));
    OSTRANE_DISCONNECT(screen, SIGNAL(userRequestedCancelInstall()), this, SLOT(onCancelInstallRequested()));
    OSTRANE_CONNECT(screen, SIGNAL(userRequestedExit()), this, SLOT(onExitRequested()));
    SoundStop(":slideshow/InstallLoop.ogg");
    SoundPlay(":InstallComplete.wav", 100);
}

void UIController::onEnteredCancelingState()
{
    SetScreenMode(3);
    QObject::disconnect(this, SIGNAL(gameUpdateProgressed(Ostrane::UpdateProgressData)), m_d->m_screen,
                        SLOT(onUpdateProgress(Ostrane::UpdateProgressData)));
    SoundStop(":slideshow/InstallLoop.ogg");
}

void UIController::onEnteredUpdatingInitState()
{
    Screen* screen = m_d->m_screen;
    OSTRANE_DISCONNECT(m_d->m_flowController, SIGNAL(toolsPatchText(int, QString)), screen,
                       SLOT(onToolsPatchText(int, QString)));
    m_d->m_flowController->RequestUpdate();
    SetScreenMode(6);
    OSTRANE_CONNECT(screen, SIGNAL(userRequestedExit()), this, SLOT(onExitRequested()));
    OSTRANE_CONNECT(screen, SIGNAL(userRequestedPlay()), this, SLOT(onPlayRequested()));
    OSTRANE_CONNECT(this, SIGNAL(gameIsPlayable(bool)), screen, SLOT(onGameIsPlayable(bool)));
    OSTRANE_CONNECT(this, SIGNAL(gameUpdateProgressed(Ostrane::UpdateProgressData)), screen,
                    SLOT(onUpdateProgress(Ostrane::UpdateProgressData)));
}

void UIController::onEnteredUpdatingState()
{
    Screen* screen = m_d->m_screen;
    FlowController* flow = m_d->m_flowController;
    SetScreenMode(7);
    m_d->m_mainWindow->enableMenuBar();
    OSTRANE_CONNECT(this, SIGNAL(showPatchNotes(QString)), screen, SLOT(onShowPatchNotes(QString)));
    OSTRANE_CONNECT(flow, SIGNAL(updateImpeded(int)), screen, SLOT(onUpdateImpeded(int)));
    OSTRANE_CONNECT(flow, SIGNAL(updateNotImpeded()), screen, SLOT(onUpdateNotImpeded()));
    OSTRANE_CONNECT(this, SIGNAL(gameIsPlayable(bool)), screen, SLOT(onGameIsPlayable(bool)));
}

void UIController::onEnteredUpdateCompleteState()
{
    SetScreenMode(8);
}

void UIController::onEnteredUpdateSkippedState()
{
    if (!m_d->m_mainWindow->isVisible())
    {
        onPlayRequested();
        return;
    }
    SetScreenMode(9);
    m_d->m_mainWindow->enableMenuBar();
}

void UIController::onEnteredLaunchingState()
{
    QObject::disconnect(this, SIGNAL(gameUpdateProgressed(Ostrane::UpdateProgressData)), m_d->m_screen,
                        SLOT(onUpdateProgress(Ostrane::UpdateProgressData)));
    SetScreenMode(10);
}

void UIController::onEnteredExitState()
{
    // No prompt outlives the window: a modal one still open is closed first,
    // so its own event loop returns before the main loop ends.
    if (m_d->m_prompt && m_d->m_prompt->isVisible())
        m_d->m_prompt->done(1);
    QCoreApplication::exit(0);
}

void UIController::onEnteredPlayWelcomeState()
{
    ReinstallScreen* screen = new ReinstallScreen();
    OSTRANE_CONNECT(screen, SIGNAL(userRequestedInstall()), this, SLOT(onInstallRequested()));
    OSTRANE_CONNECT(screen, SIGNAL(userRequestedPlay()), this, SLOT(onPlayRequested()));
    OSTRANE_CONNECT(screen, SIGNAL(userRequestedUninstall()), this, SLOT(onUninstallRequested()));
    OSTRANE_CONNECT(screen, SIGNAL(userRequestedExit()), this, SLOT(onExitRequested()));
    OpenScreen(screen);
}

void UIController::onEnteredUninstallingState()
{
}

} // namespace Ostrane
