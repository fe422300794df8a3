// The flow controller's result dispatch: each agent answer is checked, handed
// to the handler of its operation, which updates the current game's record,
// applies the flow's next action and reports through the signals. Loops
// that retry after a removed conflict or a busy archive are bounded.
#include "engine/FlowController.h"

#include "backend/BackendInterface.h"
#include "backend/EngineException.h"
#include "backend/Game.h"
#include "backend/ProductProfiles.h"
#include "OstraneCommon.h"

#include <Tavrenik/Sys/Log.h>

#include <algorithm>
#include <cmath>

namespace Ostrane
{

namespace
{

constexpr uint32_t k_agentLogClass = 2;
constexpr const char* k_agentLog = "agentclient.log";

// The result as the class its operation makes, or code 7.
template <class Result> Result* As(CommandResult* result)
{
    auto* typed = dynamic_cast<Result*>(result);
    if (!typed)
        throw EngineException(EngineError::MissingData, "Unexpected result");
    return typed;
}

// A fraction as whole percent; what is not a finite number in range is held
// at the ends.
int Percent(double fraction)
{
    const double percent = fraction * 100.0;
    if (std::isnan(percent))
        return 0;
    return static_cast<int>(std::clamp(percent, -1e9, 1e9));
}

// The current game's own record (the handlers write into it).
Game* CurrentGame()
{
    GameRegistry* registry = GameRegistry::Instance();
    Game* game = registry ? registry->GetGame(GameRegistry::GetCurrentGameName()) : nullptr;
    if (!game)
        throw EngineException(EngineError::MissingData, "No current game");
    return game;
}

std::string InstallDataFileName(const Game& game)
{
    const BaseProductSpecific* profile = CurrentProductSpecific();
    return profile ? profile->installDataBlobName(game.gameLocale) : std::string();
}

} // namespace

CommandResult* FlowController::CheckResult(ResultHolder& holder)
{
    if (holder.IsEmpty())
        throw EngineException(EngineError::MissingData, "Missing result");
    if (holder->RequestFailed())
    {
        if (auto* error = holder.As<ErrorResult>())
            error->ThrowResultError();
        throw EngineException(EngineError::MissingData, "Failed request without its error");
    }
    return holder.Get();
}

QString FlowController::ErrorCodeText(int code)
{
    static const struct
    {
        int code;
        const char* text;
    } texts[] = {
        {900, QT_TR_NOOP("Failed To Read.")},
        {901, QT_TR_NOOP("Failed To Write.")},
        {902, QT_TR_NOOP("Failed To Download.")},
        {903, QT_TR_NOOP("File or Folder Locked.")},
        {904, QT_TR_NOOP("Failed To Set Permissions.")},
        {905, QT_TR_NOOP("Failed To Create Thread.")},
        {906, QT_TR_NOOP("Decryption Error.")},
        {910, QT_TR_NOOP("Source File Mismatch.")},
        {911, QT_TR_NOOP("Failed to Execute.")},
    };
    QString text = tr("An unknown error( %1 ) has occurred; please restart.").arg(code);
    for (const auto& entry : texts)
    {
        if (entry.code == code)
            text = tr(entry.text);
    }
    return text + " " + tr("If problems persist contact customer support.");
}

QString FlowController::BadFolderMessage() const
{
    if (m_engine && m_engine->GetApplicationMode() == ApplicationModeInstaller)
        return tr("%1 cannot be installed from a folder that has one of the following characters: *><|?\"")
            .arg(ProductTitle());
    return tr("%1 cannot be launched from a folder that has one of the following characters: *><|?\"")
        .arg(ProductTitle());
}

void FlowController::Fatal(const QString& text)
{
    emit fatalErrorOccurred(text);
}

void FlowController::ProcessResult(ResultHolder& holder)
{
    if (!m_engine)
        return;
    std::lock_guard lock(m_engine->Lock());
    try
    {
        CommandResult* result = CheckResult(holder);
        switch (result->GetOp())
        {
        case Op::AgentState:
            HandleAgentState(result);
            break;
        case Op::InstallTicket:
            HandleInstallTicket(result);
            break;
        case Op::InstallForm:
            HandleInstallSetup(result);
            break;
        case Op::InstallLanguages:
            HandleInstallLanguages(result);
            break;
        case Op::InstallFolder:
            HandleInstallFolderChange(result);
            break;
        case Op::InstallProgress:
        case Op::UpdateProgress:
            HandleProgress(result);
            break;
        case Op::CancelInstallRepeated:
        case Op::CancelInstall:
            HandleCancel(result, true);
            break;
        case Op::CancelUpdateRepeated:
        case Op::CancelUpdate:
            HandleCancel(result, false);
            break;
        case Op::LauncherInfo:
            HandleLauncherInfo(result);
            break;
        case Op::InstallBlobUrl:
            HandleInstallDataAddress(result);
            break;
        case Op::GamePresence:
            HandleGamePresence(result);
            break;
        case Op::ConfigureInstallFolder:
            HandleFolderCheck(result);
            break;
        case Op::Uninstall:
            HandleUninstall(result);
            break;
        case Op::Update:
            HandleUpdate(result);
            break;
        case Op::Launch:
            HandleLaunch(result);
            break;
        case Op::ResolvePresenceConflict:
            m_backend->RequestGamePresence(CurrentGameCopy());
            break;
        case Op::ResolveLaunchConflict:
            LauncherLog("[FlowController] Conflict resolve finished, attempting to launch game. \n");
            m_backend->LaunchGame(CurrentGameCopy());
            break;
        case Op::ConnectionInfo:
            HandleConnectionInfo(result);
            break;
        case Op::GetOptions:
            HandleDownloaderPreferences(result);
            break;
        case Op::LauncherUpdateProgress:
            HandleLauncherUpdate(result);
            break;
        default:
            break;
        }
    }
    catch (const EngineException& error)
    {
        LauncherLog("EngineException (%d)\n%s\n", error.code(), error.what());
        if (error.code() == EngineError::HttpError)
            Fatal(tr("An internal error occurred, please restart.  If problems persist contact customer support."));
        else
            Fatal(tr("A communication error occurred, please restart.  If problems persist contact customer "
                     "support."));
    }
}

void FlowController::HandleAgentState(CommandResult* result)
{
    auto* state = As<UpdateProgressResult>(result);
    if (state->IsCompleted())
        m_engine->Apply("agent ready");
    else if (state->IsFailed())
    {
        emit showUI();
        Fatal(tr("Failed to update tools."));
    }
    else if (state->GetState() < AgentState::Complete)
    {
        emit showUI();
        emit toolsPatchText(Percent(state->GetProgress()), tr("Tools"));
    }
}

void FlowController::HandleLauncherUpdate(CommandResult* result)
{
    auto* update = As<OstraneUpdateProgressResult>(result);
    if (update->IsCompleted())
    {
        if (update->IsUpdateApplied())
        {
            emit showUI();
            emit relaunchNeeded(update->IsCriticalUpdate());
            if (update->IsCriticalUpdate())
                return;
        }
        emit ostraneIsReady();
    }
    else if (update->IsFailed())
    {
        emit showUI();
        emit errorOccurred(QString("%1: %2").arg(LauncherTitle(), ErrorCodeText(update->GetError())));
        emit ostraneIsReady();
    }
    else if (update->GetState() < AgentState::Complete)
    {
        emit showUI();
        emit toolsPatchText(Percent(update->GetProgress()), LauncherTitle());
    }
}

void FlowController::HandleLauncherInfo(CommandResult* result)
{
    auto* info = As<URLResult>(result);
    if (!info->GetAddress().empty())
    {
        LauncherInfo::Instance()->SetQueryUrl(info->GetAddress());
        m_engine->Apply("ostrane info found");
    }
    else
        Fatal(tr("Failed to retrieve %1 properties.").arg(LauncherTitle()));
}

void FlowController::HandleInstallDataAddress(CommandResult* result)
{
    auto* address = As<URLResult>(result);
    if (!address->GetAddress().empty())
    {
        Game* game = CurrentGame();
        game->installDataAddress = address->GetAddress() + InstallDataFileName(*game);
        m_engine->Apply("blob url downloaded");
    }
    else
        Fatal(tr("%1: Failed to resolve install data URL from %2.  Please check your internet connection.")
                  .arg(LauncherTitle(), QString::fromStdString(LauncherInfo::Instance()->GetQueryUrl())));
}

void FlowController::HandleGamePresence(CommandResult* result)
{
    auto* presence = As<GamePresentResult>(result);
    if (presence->IsInstalling() || presence->IsUpdating())
    {
        if (m_presenceConflictRetries >= RetryLimit)
        {
            m_presenceConflictRetries = 0;
            throw EngineException(EngineError::MissingData, "The agent keeps an install or update running");
        }
        ++m_presenceConflictRetries;
        m_backend->ResolveConflict(CurrentGameCopy(), presence->GetMessage(), Op::ResolvePresenceConflict);
        return;
    }
    m_presenceConflictRetries = 0;
    if (presence->IsPresent())
    {
        // The record named by the request's uid; the flow asks only about the
        // current game, and a lookup by another name would make a record.
        Game* game = CurrentGame();
        if (game->uid == presence->GetRequest().uid)
        {
            game->installed = true;
            game->installedVersion = presence->GetCurrentVersion();
        }
        m_engine->Apply("install found");
    }
    else
        m_engine->Apply("install not found");
}

void FlowController::HandleUninstall(CommandResult* result)
{
    LauncherLog("[FlowController] Uninstalling game. \n");
    if (result->IsCompleted())
    {
        // Gone: a failure of the next install is that of a first install.
        CurrentGame()->installed = false;
    }
    else
    {
        // Refused by the agent (while the game runs, for one): the player is
        // told, and the install options that follow ask the agent again.
        LauncherLog("[FlowController] The agent did not uninstall the game.\n");
        emit errorOccurred(tr("The game could not be uninstalled."));
    }
    m_engine->Apply("uninstall complete");
}

void FlowController::HandleFolderCheck(CommandResult* result)
{
    if (result->GetError() == 0)
        m_engine->PostApplicationModeAction();
    else if (result->GetError() == 800)
        Fatal(BadFolderMessage());
    else
        Fatal(tr("The Tavrenik Launcher must be in the same folder as a Tavrenik game."));
}

void FlowController::HandleInstallTicket(CommandResult* result)
{
    auto* install = As<InstallResult>(result);
    if (install->IsAccepted())
        m_engine->Apply("install initiated");
    else
        emit installTicketFailed(install->GetError(), install->GetGameDirectory());
}

void FlowController::HandleInstallSetup(CommandResult* result)
{
    auto* form = As<InstallResult>(result);
    Game* game = CurrentGame();
    if (form->HasSectionError("tome_path"))
    {
        const int code = form->GetSectionError("tome_path");
        if (code == 702 && m_archiveRetries < RetryLimit)
        {
            ++m_archiveRetries;
            m_backend->SubmitTomePath(CurrentGameCopy());
            return;
        }
        m_archiveRetries = 0;
        const QString path = QString::fromStdString(game->installerDataPath);
        QString text;
        switch (code)
        {
        case 800:
            text = tr("The path to the installer tome %1 has one of the following invalid characters: *><|?\"")
                       .arg(path);
            break;
        case 802:
            text = tr("The disc was ejected.  We could not find: %1").arg(path);
            break;
        case 806:
            text = tr("You do not have permissions to read the installer tome file: %1").arg(path);
            break;
        case 807:
            text = tr("Missing installer tome file: %1").arg(path);
            break;
        default:
            text = tr("Unknown Tome Path Error( %1 )").arg(code);
            break;
        }
        emit errorOccurred(text);
        emit installSetupErrorOccurred();
        m_backend->RequestGamePresence(CurrentGameCopy());
        return;
    }
    m_archiveRetries = 0;
    if (form->HasSectionError("root"))
    {
        const int code = form->GetSectionError("root");
        if (code == 902)
        {
            LauncherLog("[FlowController] Failed to download install data file from [%s].\n",
                        game->installDataAddress.c_str());
            Fatal(tr("Failed to download required install data file: %1. Please check your internet configuration.")
                      .arg(QString::fromStdString(InstallDataFileName(*game))));
        }
        else
        {
            LauncherLog("[FlowController] Unknown install setup error.  Install data URL is [%s].\n",
                        game->installDataAddress.c_str());
            Fatal(tr("Unknown install setup error ( %1 ).").arg(code));
        }
        return;
    }
    if (game->installDirectory.empty())
        game->installDirectory = form->GetDefaultDirectory();
    game->defaultDirectory = form->GetDefaultDirectory();
    game->defaultGameDirectory = form->GetFolderName();
    game->requiredSpace = form->GetRequiredSpace();
    game->defaultLanguages = form->GetDefaultLanguages();
    game->offeredLanguages = form->GetLanguageList();
    const std::vector<std::string> selected = form->GetSelectedLanguages();
    game->installLanguages = selected.empty() ? form->GetDefaultLanguages() : selected;
    LauncherLog("[FlowController] Install setup acquired\n\tInstall Directory[%s]\n\tDefault Directory[%s]\n\tDefault "
                "Game Directory[%s]\n\tRequired Space[%lld]\n",
                game->installDirectory.c_str(), game->defaultDirectory.c_str(), game->defaultGameDirectory.c_str(),
                static_cast<long long>(game->requiredSpace));
    emit installSetupAcquired();
}

void FlowController::HandleInstallLanguages(CommandResult* result)
{
    CurrentGame()->installLanguages = As<InstallResult>(result)->GetSelectedLanguages();
}

void FlowController::HandleInstallFolderChange(CommandResult* result)
{
    auto* form = As<InstallResult>(result);
    if (form->GetFolderWarning() != 0)
        emit installModifyHasWarning(form->GetFolderWarning());
    if (form->GetError() != 0)
    {
        emit installModifyHasError(form->GetError(), form->GetGameDirectory());
        return;
    }
    CurrentGame()->installDirectory = form->GetGameDirectory();
}

void FlowController::HandleProgress(CommandResult* result)
{
    auto* progress = As<UpdateProgressResult>(result);
    Game* game = CurrentGame();
    const int32_t state = progress->GetState();
    if (state == AgentState::Updating)
        emit showUI();
    if (progress->HasSystemRequirements())
    {
        emit minSpecError(progress->GetSystemRequirements(), !progress->IsFailed());
        if (progress->IsFailed())
        {
            PlayFailureSound();
            m_engine->Apply("install cancel requested");
        }
    }
    else if (progress->IsFailed())
    {
        emit showUI();
        PlayFailureSound();
        const std::string message = progress->GetMessage();
        const QString text = message.empty() ? ErrorCodeText(progress->GetError()) : QString::fromStdString(message);
        if (progress->GetOp() == Op::InstallProgress && !game->installed)
        {
            emit errorOccurred(text);
            m_engine->Apply("install cancel requested");
        }
        else
            Fatal(text);
    }
    if (progress->IsImpeded())
        emit updateImpeded(progress->GetError());
    else
        emit updateNotImpeded();

    const UpdateProgressData data = MakeUpdateProgressData(*progress);
    if (progress->GetOp() == Op::InstallProgress)
        Tavrenik::Log::Printf(k_agentLogClass, k_agentLog, "Command::InstallProgress IsValid[%d]\n", data.IsValid() ? 1 : 0);
    else
        Tavrenik::Log::Printf(k_agentLogClass, k_agentLog, "Command::Other IsValid[%d]\n", data.IsValid() ? 1 : 0);
    if (!data.IsValid())
        return;

    const std::string stateName = m_engine->GetCurrentStateName();
    const bool wasInstalled = game->installed;
    game->installed = state == AgentState::Updating || state == AgentState::Complete;
    if (!wasInstalled && game->installed)
        emit installCompleted();
    if (state == AgentState::Updating)
        m_engine->Apply("updating game");
    Tavrenik::Log::Printf(k_agentLogClass, k_agentLog,
                          "gameUpdateProgressed %% Complete[%d], Remaining Bytes[%lld] Total Bytes[%lld], "
                          "StageCount[%d] CurrentTotalBytes[%lld]\n",
                          Percent(data.GetProgress()), static_cast<long long>(data.GetTotalRemainingBytes()),
                          static_cast<long long>(data.GetTotalRequiredBytes()), data.GetStageCount(),
                          static_cast<long long>(data.GetCurrentTotalBytes()));
    emit gameUpdateProgressed(data);
    if (stateName == "UpdatingInit")
        emit showPatchNotes(QString::fromStdString(game->installedVersion));
    LauncherLog("gameIsPlayable [%d]\n", progress->IsPlayable() ? 1 : 0);
    game->playable = progress->IsPlayable();
    emit gameIsPlayable(game->playable);
    LauncherLog("IsComplete [%d]\n", progress->IsCompleted() ? 1 : 0);
    if (progress->IsCompleted())
    {
        LauncherLog("emitting update complete\n");
        m_engine->Apply("update complete");
    }
}

void FlowController::HandleCancel(CommandResult* result, bool install)
{
    if (result->IsCompleted())
        m_engine->Apply(install ? "cancel install complete" : "cancel update complete");
}

void FlowController::HandleUpdate(CommandResult* result)
{
    auto* update = As<UpdateResult>(result);
    if (update->GetError() == 703)
    {
        LauncherLog("[FlowController] Could not update game, as the installed game directory was not found.\n");
        emit errorOccurred(tr("Installed game directory was not found."));
        m_engine->Apply("install cancel requested");
    }
    else if (update->IsRunningGameConflict())
    {
        LauncherLog("[FlowController] Could not update game, as it was already running.\n");
        Fatal(tr("%1 is already running.").arg(ProductTitle()));
    }
}

void FlowController::HandleLaunch(CommandResult* result)
{
    auto* launch = As<LaunchResult>(result);
    if (launch->IsLaunched())
    {
        m_launchConflictRetries = 0;
        LauncherLog("[FlowController] Game Launched Successfully\n");
        m_engine->Apply("game launched");
        return;
    }
    emit showUI();
    const std::string conflict = launch->GetMessage();
    if (launch->GetError() == 409)
    {
        LauncherLog("[FlowController] Game failed to launch, it is already running.\n");
        Fatal(tr("Game is already running."));
        return;
    }
    // A refusal without a conflict to remove, or one that removing did not
    // cure, is a failed launch.
    if (launch->GetError() == 911 || conflict.empty() || m_launchConflictRetries >= RetryLimit)
    {
        m_launchConflictRetries = 0;
        LauncherLog("[FlowController] Game failed to launch.\n");
        Fatal(tr("Game failed to launch."));
        return;
    }
    ++m_launchConflictRetries;
    LauncherLog("[FlowController] Game failed to launch.  Attempting to resolve agent conflict at [%s].  \n",
                conflict.c_str());
    m_backend->ResolveConflict(CurrentGameCopy(), conflict, Op::ResolveLaunchConflict);
}

void FlowController::HandleConnectionInfo(CommandResult* result)
{
    auto* stats = As<ConnectionInfoResult>(result);
    ConnectionInfo info;
    info.error = stats->GetError() != 0;
    info.totalBytes = stats->GetTotalBytes();
    info.completedBytes = stats->GetCompletedBytes();
    info.downloadedBytes = stats->GetDownloaded();
    info.downloadRate = stats->GetDownloadRate();
    info.localAddress = QString::fromStdString(stats->GetLocalAddress());
    info.publicAddress = QString::fromStdString(stats->GetPublicAddress());
    info.p2pDownloadedBytes = stats->GetP2pDownload();
    info.p2pDownloadRate = stats->GetP2pDownloadRate();
    info.directDownloadedBytes = stats->GetDirectDownload();
    info.directDownloadRate = stats->GetDirectDownloadRate();
    info.uploadedBytes = stats->GetUploaded();
    info.uploadRate = stats->GetUploadRate();
    emit showConnectionInfo(info);
}

void FlowController::HandleDownloaderPreferences(CommandResult* result)
{
    auto* options = As<GetOptionsResult>(result);
    emit downloaderPreferencesAcquired(options->GetP2pEnable(), options->GetIgnoreSpeedTest(),
                                       options->GetBackfillWhilePlaying(), options->GetBackfillAfterQuitting());
}

} // namespace Ostrane
