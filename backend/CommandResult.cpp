// Result classes: the data blocks of the results that keep one, and the
// holder.
#include "backend/CommandResult.h"

#include <Tavrenik/Sys/String.h>

namespace Ostrane
{

// ---- ResultHolder ----

ResultHolder::ResultHolder(ResultHolder&& other) noexcept = default;
ResultHolder& ResultHolder::operator=(ResultHolder&& other) noexcept = default;
ResultHolder::~ResultHolder() = default;

void ResultHolder::Reset(std::unique_ptr<CommandResult> result)
{
    m_result = std::move(result);
}

void ResultHolder::Release()
{
    m_result.reset();
}

CommandResult::~CommandResult() = default;

// ---- UpdateResult ----

struct UpdateResult::Data
{
    bool runningGameConflict = false;
};

UpdateResult::UpdateResult(const CommandRequest& request) : CommandResult(request), m_data(std::make_unique<Data>())
{
}
UpdateResult::~UpdateResult() = default;
bool UpdateResult::IsRunningGameConflict() const
{
    return m_data->runningGameConflict;
}
void UpdateResult::SetRunningGameConflict(bool conflict)
{
    m_data->runningGameConflict = conflict;
}

// ---- LaunchResult ----

struct LaunchResult::Data
{
    bool launched = false;
};

LaunchResult::LaunchResult(const CommandRequest& request) : CommandResult(request), m_data(std::make_unique<Data>())
{
}
LaunchResult::~LaunchResult() = default;
bool LaunchResult::IsLaunched() const
{
    return m_data->launched;
}
void LaunchResult::SetLaunched(bool launched)
{
    m_data->launched = launched;
}

// ---- GetOptionsResult ----

struct GetOptionsResult::Data
{
    bool p2pEnable = true;
    bool ignoreSpeedTest = false;
    bool backfillWhilePlaying = true;
    bool backfillAfterQuitting = true;
};

GetOptionsResult::GetOptionsResult(const CommandRequest& request)
    : CommandResult(request), m_data(std::make_unique<Data>())
{
}
GetOptionsResult::~GetOptionsResult() = default;
bool GetOptionsResult::GetP2pEnable() const
{
    return m_data->p2pEnable;
}
void GetOptionsResult::SetP2pEnable(bool value)
{
    m_data->p2pEnable = value;
}
bool GetOptionsResult::GetIgnoreSpeedTest() const
{
    return m_data->ignoreSpeedTest;
}
void GetOptionsResult::SetIgnoreSpeedTest(bool value)
{
    m_data->ignoreSpeedTest = value;
}
bool GetOptionsResult::GetBackfillWhilePlaying() const
{
    return m_data->backfillWhilePlaying;
}
void GetOptionsResult::SetBackfillWhilePlaying(bool value)
{
    m_data->backfillWhilePlaying = value;
}
bool GetOptionsResult::GetBackfillAfterQuitting() const
{
    return m_data->backfillAfterQuitting;
}
void GetOptionsResult::SetBackfillAfterQuitting(bool value)
{
    m_data->backfillAfterQuitting = value;
}

// ---- GamePresentResult ----

struct GamePresentResult::Data
{
    bool present = false;
    bool installing = false;
    bool updating = false;
    std::string currentVersion;
    std::string installFolder;
};

GamePresentResult::GamePresentResult(const CommandRequest& request)
    : CommandResult(request), m_data(std::make_unique<Data>())
{
}
GamePresentResult::~GamePresentResult() = default;
bool GamePresentResult::IsPresent() const
{
    return m_data->present;
}
void GamePresentResult::SetPresent(bool present)
{
    m_data->present = present;
}
bool GamePresentResult::IsInstalling() const
{
    return m_data->installing;
}
void GamePresentResult::SetInstalling(bool installing)
{
    m_data->installing = installing;
}
bool GamePresentResult::IsUpdating() const
{
    return m_data->updating;
}
void GamePresentResult::SetUpdating(bool updating)
{
    m_data->updating = updating;
}
std::string GamePresentResult::GetCurrentVersion() const
{
    return m_data->currentVersion;
}
void GamePresentResult::SetCurrentVersion(const std::string& version)
{
    m_data->currentVersion = version;
}
std::string GamePresentResult::GetInstallFolder() const
{
    return m_data->installFolder;
}
void GamePresentResult::SetInstallFolder(const std::string& folder)
{
    m_data->installFolder = folder;
}

// ---- InstallResult ----

struct InstallResult::Data
{
    bool accepted = false;
    int64_t requiredSpace = 0;
    int32_t folderWarning = 0;
    std::string defaultDirectory;
    std::string folderName;
    std::string gameDirectory;
    std::map<std::string, int32_t> sectionErrors;
    std::vector<std::string> defaultLanguages;
    std::vector<std::string> languageList;
    std::vector<std::string> selectedLanguages;
};

InstallResult::InstallResult(const CommandRequest& request) : CommandResult(request), m_data(std::make_unique<Data>())
{
}
InstallResult::~InstallResult() = default;
bool InstallResult::IsAccepted() const
{
    return m_data->accepted;
}
void InstallResult::SetAccepted(bool accepted)
{
    m_data->accepted = accepted;
}
int64_t InstallResult::GetRequiredSpace() const
{
    return m_data->requiredSpace;
}
void InstallResult::SetRequiredSpace(int64_t bytes)
{
    m_data->requiredSpace = bytes;
}
int32_t InstallResult::GetFolderWarning() const
{
    return m_data->folderWarning;
}
void InstallResult::SetFolderWarning(int32_t warning)
{
    m_data->folderWarning = warning;
}
std::string InstallResult::GetDefaultDirectory() const
{
    return m_data->defaultDirectory;
}
std::string InstallResult::GetFolderName() const
{
    return m_data->folderName;
}
std::string InstallResult::GetGameDirectory() const
{
    return m_data->gameDirectory;
}

bool InstallResult::SetFormFolders(const std::string& defaultFolder, const std::string& folderName,
                                   const std::string& gameDir)
{
    if (defaultFolder.empty() || folderName.empty())
        return false;
    // A path of at most 260 characters, as the agent's folders are.
    char joined[261];
    Tavrenik::Path::Join(joined, sizeof(joined), defaultFolder.c_str(), folderName.c_str());
    m_data->defaultDirectory = joined;
    m_data->folderName = folderName;
    m_data->gameDirectory = gameDir.empty() ? m_data->defaultDirectory : gameDir;
    return true;
}

std::map<std::string, int32_t> InstallResult::GetSectionErrors() const
{
    return m_data->sectionErrors;
}
void InstallResult::SetSectionError(const std::string& section, int32_t error)
{
    m_data->sectionErrors[section] = error;
}
bool InstallResult::HasSectionError(const std::string& section) const
{
    return GetSectionError(section) != 0;
}
int32_t InstallResult::GetSectionError(const std::string& section) const
{
    auto found = m_data->sectionErrors.find(section);
    return found == m_data->sectionErrors.end() ? 0 : found->second;
}
std::vector<std::string> InstallResult::GetDefaultLanguages() const
{
    return m_data->defaultLanguages;
}
void InstallResult::SetDefaultLanguages(const std::vector<std::string>& languages)
{
    m_data->defaultLanguages = languages;
}
std::vector<std::string> InstallResult::GetLanguageList() const
{
    return m_data->languageList;
}
void InstallResult::SetLanguageList(const std::vector<std::string>& languages)
{
    m_data->languageList = languages;
}
std::vector<std::string> InstallResult::GetSelectedLanguages() const
{
    return m_data->selectedLanguages;
}
void InstallResult::SetSelectedLanguages(const std::vector<std::string>& languages)
{
    m_data->selectedLanguages = languages;
}

// ---- ErrorResult ----

struct ErrorResult::Data
{
    EngineException exception;
};

ErrorResult::ErrorResult(const CommandRequest& request) : CommandResult(request), m_data(std::make_unique<Data>())
{
}
ErrorResult::~ErrorResult() = default;
EngineException ErrorResult::GetException() const
{
    return m_data->exception;
}
void ErrorResult::SetException(const EngineException& exception)
{
    m_data->exception = exception;
}
void ErrorResult::ThrowResultError() const
{
    throw EngineException(m_data->exception);
}

// ---- ProgressResult ----

struct ProgressResult::Data
{
    double progress = 0.0;
    bool failed = false;
};

ProgressResult::ProgressResult(const CommandRequest& request) : CommandResult(request), m_data(std::make_unique<Data>())
{
}
ProgressResult::~ProgressResult() = default;
double ProgressResult::GetProgress() const
{
    return m_data->progress;
}
void ProgressResult::SetProgress(double progress)
{
    m_data->progress = progress;
}
bool ProgressResult::IsFailed() const
{
    return m_data->failed;
}
void ProgressResult::SetFailed(bool failed)
{
    m_data->failed = failed;
}

// ---- UpdateProgressResult ----

struct UpdateProgressResult::Data
{
    int32_t state = 0;
    bool playable = false;
    bool installGone = false;
    std::vector<double> thresholds;
    std::vector<double> downloadCurrent;
    std::vector<double> downloadTotal;
    std::vector<double> updateCurrent;
    std::vector<double> updateTotal;
    std::map<std::string, std::string> systemRequirements;
    int64_t downloadRate = 0;
};

UpdateProgressResult::UpdateProgressResult(const CommandRequest& request)
    : ProgressResult(request), m_data(std::make_unique<Data>())
{
}
UpdateProgressResult::~UpdateProgressResult() = default;
int32_t UpdateProgressResult::GetState() const
{
    return m_data->state;
}
void UpdateProgressResult::SetState(int32_t state)
{
    m_data->state = state;
}
bool UpdateProgressResult::IsPlayable() const
{
    return m_data->playable;
}
void UpdateProgressResult::SetPlayable(bool playable)
{
    m_data->playable = playable;
}
bool UpdateProgressResult::IsInstallGone() const
{
    return m_data->installGone;
}
void UpdateProgressResult::SetInstallGone(bool gone)
{
    m_data->installGone = gone;
}
std::vector<double> UpdateProgressResult::GetThresholds() const
{
    return m_data->thresholds;
}
void UpdateProgressResult::SetThresholds(const std::vector<double>& thresholds)
{
    m_data->thresholds = thresholds;
}
std::vector<double> UpdateProgressResult::GetDownloadCurrent() const
{
    return m_data->downloadCurrent;
}
void UpdateProgressResult::SetDownloadCurrent(const std::vector<double>& values)
{
    m_data->downloadCurrent = values;
}
std::vector<double> UpdateProgressResult::GetDownloadTotal() const
{
    return m_data->downloadTotal;
}
void UpdateProgressResult::SetDownloadTotal(const std::vector<double>& values)
{
    m_data->downloadTotal = values;
}
std::vector<double> UpdateProgressResult::GetUpdateCurrent() const
{
    return m_data->updateCurrent;
}
void UpdateProgressResult::SetUpdateCurrent(const std::vector<double>& values)
{
    m_data->updateCurrent = values;
}
std::vector<double> UpdateProgressResult::GetUpdateTotal() const
{
    return m_data->updateTotal;
}
void UpdateProgressResult::SetUpdateTotal(const std::vector<double>& values)
{
    m_data->updateTotal = values;
}
std::map<std::string, std::string> UpdateProgressResult::GetSystemRequirements() const
{
    return m_data->systemRequirements;
}
void UpdateProgressResult::SetSystemRequirements(const std::map<std::string, std::string>& requirements)
{
    m_data->systemRequirements = requirements;
}
int64_t UpdateProgressResult::GetDownloadRate() const
{
    return m_data->downloadRate;
}
void UpdateProgressResult::SetDownloadRate(int64_t rate)
{
    m_data->downloadRate = rate;
}
bool UpdateProgressResult::IsImpeded() const
{
    return m_data->state >= AgentState::ImpededFirst && m_data->state <= AgentState::ImpededLast;
}
bool UpdateProgressResult::HasSystemRequirements() const
{
    return !m_data->systemRequirements.empty();
}

// ---- OstraneUpdateProgressResult ----

struct OstraneUpdateProgressResult::Data
{
    bool criticalUpdate = false;
    bool updateApplied = false;
};

OstraneUpdateProgressResult::OstraneUpdateProgressResult(const CommandRequest& request)
    : UpdateProgressResult(request), m_data(std::make_unique<Data>())
{
}
OstraneUpdateProgressResult::~OstraneUpdateProgressResult() = default;
bool OstraneUpdateProgressResult::IsCriticalUpdate() const
{
    return m_data->criticalUpdate;
}
void OstraneUpdateProgressResult::SetCriticalUpdate(bool critical)
{
    m_data->criticalUpdate = critical;
}
bool OstraneUpdateProgressResult::IsUpdateApplied() const
{
    return m_data->updateApplied;
}
void OstraneUpdateProgressResult::SetUpdateApplied(bool applied)
{
    m_data->updateApplied = applied;
}

} // namespace Ostrane
