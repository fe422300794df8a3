// The launcher engine's face towards the user interface: owns the backend and
// the flow engine, offers the request operations the window calls, runs the
// "MessageQueueThread" that takes the backend's results one at a time and
// dispatches them to the result handlers, and reports everything through Qt
// signals.
#pragma once

#include "engine/ConnectionInfo.h"
#include "engine/FiniteStateMachine.h"
#include "engine/FlowStates.h"
#include "engine/UpdateProgressData.h"

#include "backend/CommandResult.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)
using StringMap = std::map<std::string, std::string>;
Q_DECLARE_METATYPE(StringMap)

namespace Ostrane
{

class BackendInterface;
class Game;

// The version-query address, written by the launcher-information answer and
// read by the install-data query.
class LauncherInfo
{
public:
    static LauncherInfo* Instance();
    static void Destroy();
    std::string GetQueryUrl() const;
    void SetQueryUrl(const std::string& address);

private:
    mutable std::mutex m_lock;
    std::string m_queryUrl;
};

// Registers the value types that the flow's signals carry, under the names
// the signals use; safe to call more than once.
void RegisterFlowMetaTypes();

class FlowController : public QObject
{
    Q_OBJECT

public:
    // Makes the backend the flow controller owns; by default the backend over
    // the agent client, which finds, starts and probes the agent.
    using BackendFactory = std::function<std::unique_ptr<BackendInterface>()>;
    // Replaces the factory (tests); returns the previous one.
    static BackendFactory SetBackendFactory(BackendFactory factory);
    // With the launcher's own backend in place (no test's), starts finding,
    // starting and probing the agent now, on a thread of its own; the next
    // flow controller's backend takes that agent link over, and its first
    // request waits for the connect. Needs the current game's locale.
    static void StartAgentConnect();
    // The failure sound (name, volume), installed by the window side; nothing
    // by default.
    using SoundHook = std::function<void(const char* name, int volume)>;
    static SoundHook SetFailureSoundHook(SoundHook hook);

    FlowController();
    ~FlowController() override;

    void SetApplicationMode(ApplicationMode mode);
    // Starts the message thread and the flow with "process command line".
    void Start();

    void RequestInstall();
    void RequestPlay();
    void RequestUninstall();
    void RequestCancelInstall();
    void RequestExit();
    void OnOstraneReady();
    void ConfigureAgent(const Game& game);
    void CheckInstalled();
    void CheckAgent();
    void CheckOstraneUpdate();
    void RequestInstallBlobUrl();
    void RequestInstallOptions();
    void SubmitInstallTicket(const std::map<std::string, std::string>& ticket);
    void SetInstallLanguages(const std::vector<std::string>& languages);
    void UpdateInstallFolder(const std::string& folder, bool replaceInstall);
    void RequestUpdate();
    void ResetGamePreferences();
    void RequestConnectionInfo();
    void RequestDownloaderPreferences();
    void SetDownloaderPreferences(bool p2pEnable, bool ignoreSpeedTest, bool backfillWhilePlaying,
                                  bool backfillAfterQuitting);

    // The states' callback: emits the signal of that signature when the flow
    // controller declares one, else nothing.
    static void EmitSignalByName(void* object, const char* signature);

    // Checks and dispatches one result; the holder keeps it.
    void ProcessResult(ResultHolder& holder);
    // The result, or EngineException 7 for an empty holder, or the carried
    // exception of an error result.
    static CommandResult* CheckResult(ResultHolder& holder);
    static QString ErrorCodeText(int code);
    QString BadFolderMessage() const;

    // How many times a removed conflict or a busy archive path is retried.
    static constexpr int RetryLimit = 3;

    FlowEngine* GetFlowEngine() { return m_engine.get(); }

signals:
    void showUI();
    void showPatchNotes(QString version);
    void installCompleted();
    void gameUpdateProgressed(UpdateProgressData data);
    void gameUninstallProgressed(int progress);
    void enteredConfigAgentState();
    void enteredCheckInstalledState();
    void enteredCheckAgentState();
    void enteredCheckOstraneState();
    void enteredInstallWelcomeState();
    void enteredGetInstallBlobURLState();
    void enteredInstallOptionsState();
    void enteredInstallingState();
    void enteredInstallCompleteState();
    void enteredCancelingState();
    void enteredUpdatingInitState();
    void enteredUpdatingState();
    void enteredUpdateCompleteState();
    void enteredUpdateSkippedState();
    void enteredLaunchingState();
    void enteredExitState();
    void enteredPlayWelcomeState();
    void enteredUninstallingState();
    void installTicketFailed(int error, std::string folder);
    void installModifyHasError(int error, std::string folder);
    void installSetupAcquired();
    void installModifyHasWarning(int warning);
    void gameIsPlayable(bool playable);
    void minSpecError(std::map<std::string,std::string> requirements, bool canContinue);
    void toolsPatchText(int percent, QString name);
    void updateImpeded(int error);
    void updateNotImpeded();
    void errorOccurred(QString text);
    void fatalErrorOccurred(QString text);
    void fsmStart(FSMAction action);
    void fsmExit();
    void showConnectionInfo(ConnectionInfo info);
    void downloaderPreferencesAcquired(bool p2pEnable, bool ignoreSpeedTest, bool backfillWhilePlaying,
                                       bool backfillAfterQuitting);
    void relaunchNeeded(bool critical);
    void ostraneIsReady();
    void installSetupErrorOccurred();

public slots:
    void onFSMStart(FSMAction action);
    void onFSMExit();

private:
    Game LockedGameCopy();
    void PlayFailureSound();
    void Fatal(const QString& text);

    void HandleAgentState(CommandResult* result);
    void HandleLauncherUpdate(CommandResult* result);
    void HandleLauncherInfo(CommandResult* result);
    void HandleInstallDataAddress(CommandResult* result);
    void HandleGamePresence(CommandResult* result);
    void HandleFolderCheck(CommandResult* result);
    void HandleInstallTicket(CommandResult* result);
    void HandleInstallSetup(CommandResult* result);
    void HandleInstallLanguages(CommandResult* result);
    void HandleInstallFolderChange(CommandResult* result);
    void HandleProgress(CommandResult* result);
    void HandleCancel(CommandResult* result, bool install);
    void HandleUninstall(CommandResult* result);
    void HandleUpdate(CommandResult* result);
    void HandleLaunch(CommandResult* result);
    void HandleConnectionInfo(CommandResult* result);
    void HandleDownloaderPreferences(CommandResult* result);

    std::unique_ptr<BackendInterface> m_backend;
    std::unique_ptr<FlowEngine> m_engine;
    // Retries of the bounded loops; touched only under the flow lock.
    int m_launchConflictRetries = 0;
    int m_presenceConflictRetries = 0;
    int m_archiveRetries = 0;
};

} // namespace Ostrane
