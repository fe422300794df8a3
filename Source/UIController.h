// The launcher's user-interface hub: reads the command line (product, locales,
// installer data), loads the translations and the external resources, owns
// the main window, the splash, the current screen and prompt and the flow
// controller, and turns the flow's signals into screens, prompts and sounds
// and the screens' requests into the flow's request operations.
#pragma once

#include "engine/FlowStates.h"
#include "engine/UpdateProgressData.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

class Prompt;
class QSessionManager;
class QWidget;
class QZTranslator;
class Screen;
class Splash;

namespace Ostrane
{

class FlowController;
class InstallTicket;
class MainWindow;
class UIController;

// One connection made when the controller is built: which object sends and
// which receives, and the signature texts (SIGNAL()/SLOT() form).
struct ControllerConnection
{
    enum Party
    {
        Flow,
        Window,
        Controller
    };
    Party sender;
    const char* signal;
    Party receiver;
    const char* slot;
};

class UIControllerPrivate
{
public:
    UIControllerPrivate(UIController* owner, const QStringList& arguments);
    ~UIControllerPrivate();
    UIControllerPrivate(const UIControllerPrivate&) = delete;
    UIControllerPrivate& operator=(const UIControllerPrivate&) = delete;

    void ProcessCommandLine(const QStringList& arguments);
    // Installs the interface translation of a four-letter locale ("enUS"),
    // falling back to en_US; false when not even that loads.
    bool LoadLocalization(const QString& locale);
    void LoadSlideshowTranslation(const QString& locale);
    void RegisterExternalResources();
    void MakeConnections();

    Prompt* m_prompt = nullptr;
    Splash* m_splash = nullptr;
    MainWindow* m_mainWindow = nullptr;
    FlowController* m_flowController = nullptr;
    UIController* m_owner = nullptr;
    Screen* m_screen = nullptr;
    QZTranslator* m_translator = nullptr;
    QZTranslator* m_slideshowTranslator = nullptr;

    // The ":/loc" file the interface translation came from (for the log and tests).
    QString m_loadedLocalization;
};

class UIController : public QObject
{
    Q_OBJECT
public:
    UIController();
    // With the command line given (tests); the plain form takes the process's.
    explicit UIController(const QStringList& arguments);
    ~UIController() override;

    UIControllerPrivate* privatePart() const { return m_d; }

    // The connections made at construction, in order.
    static const std::vector<ControllerConnection>& ConstructionConnections();

    // The install form from a ticket and the game record: the four keys
    // "game", "target_dir", "target_language" and "replace_install".
    static std::map<std::string, std::string> BuildInstallForm(const InstallTicket& ticket,
                                                               const std::vector<std::string>& languages,
                                                               bool replaceInstall);

signals:
    void showPatchNotes(QString version);
    void installCompleted();
    void gameUpdateProgressed(Ostrane::UpdateProgressData data);
    void gameUninstallProgressed(int progress);
    void gameIsPlayable(bool playable);
    void installTicketAcquired(qint64 size);
    void installSetupErrorOccurred();
    void downloaderPreferencesAcquired(bool p2pEnable, bool ignoreSpeedTest, bool backfillWhilePlaying,
                                       bool backfillAfterQuitting);
    void gameLaunched();

public slots:
    QWidget* GetMainWindow();

    void onShowPatchNotes(QString version);
    void onGameUpdateProgressed(Ostrane::UpdateProgressData data);
    void onGameUninstallProgressed(int progress);
    void onGameIsPlayable(bool playable);
    void onGameLaunched();
    void onInstallSetupError();
    void onInstallLanguagesSelected(std::vector<std::string>& languages);
    void onInstallFolderUpdated(std::string folder);
    void onOstraneIsReady();
    void onInstallRequested();
    void onUninstallRequested();
    void onCancelInstallRequested();
    void onExitApproved();
    void onConnectionInfoRequested();
    void onDownloaderPreferencesRequested();
    void onDownloaderPreferencesSet(bool p2pEnable, bool ignoreSpeedTest, bool backfillWhilePlaying,
                                    bool backfillAfterQuitting);
    void onGamePreferencesResetRequested();
    void onEnableMenuBar();
    void onCommitDataRequest(QSessionManager& manager);
    void onStartTestExecution(ApplicationMode mode);

    void onShowUI();
    void onShowSplash();
    void onErrorOccurred(QString message);
    void onFatalErrorOccurred(QString message);
    void onGameLaunchFailed(QString text);
    void onInstallTicketSubmitted(Ostrane::InstallTicket* ticket);
    void onPlayRequested();
    void onExitRequested();

    void onEnteredConfigAgentState();
    void onEnteredCheckInstalledState();
    void onEnteredCheckAgentState();
    void onEnteredCheckOstraneState();
    void onEnteredInstallWelcomeState();
    void onEnteredGetInstallBlobURLState();
    void onEnteredInstallOptionsState();
    void onEnteredInstallingState();
    void onEnteredInstallCompleteState();
    void onEnteredCancelingState();
    void onEnteredUpdatingInitState();
    void onEnteredUpdatingState();
    void onEnteredUpdateCompleteState();
    void onEnteredUpdateSkippedState();
    void onEnteredLaunchingState();
    void onEnteredExitState();
    void onEnteredPlayWelcomeState();
    void onEnteredUninstallingState();
    void onInstallSetupAcquiredState();

private:
    void OpenScreen(Screen* screen);
    void SetScreenMode(int mode);

    UIControllerPrivate* m_d = nullptr;
};

} // namespace Ostrane
