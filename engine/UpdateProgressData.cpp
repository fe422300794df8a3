// Update-progress data: stage sums, the current stage, recalibration, and the
// builder from a progress answer.
#include "engine/UpdateProgressData.h"

#include "backend/CommandResult.h"

#include <Tavrenik/Sys/Debug.h>
#include <Tavrenik/Sys/Log.h>

#include <algorithm>
#include <cmath>

namespace Ostrane
{

namespace
{

constexpr int32_t k_stageCount = 3;

// A byte count from the agent as an integer: not-a-number becomes 0, and
// counts are held within +-2^53 bytes, so that no conversion or stage sum
// can overflow.
int64_t ClampCount(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double limit = 9007199254740992.0; // 2^53
    return static_cast<int64_t>(std::clamp(value, -limit, limit));
}

double FiniteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

struct UpdateProgressData::Record
{
    std::vector<Stage> stages = std::vector<Stage>(k_stageCount);
    int32_t stageCount = k_stageCount;
    double progress = 0.0;
    int64_t downloadRate = 0;
};

UpdateProgressData::UpdateProgressData() : m_record(std::make_unique<Record>()) {}

UpdateProgressData::UpdateProgressData(const UpdateProgressData& other)
    : m_record(std::make_unique<Record>(*other.m_record))
{
}

UpdateProgressData& UpdateProgressData::operator=(const UpdateProgressData& other)
{
    if (this != &other)
        *m_record = *other.m_record;
    return *this;
}

UpdateProgressData::~UpdateProgressData() = default;

void UpdateProgressData::SetProgress(double progress)
{
    m_record->progress = progress;
}

void UpdateProgressData::SetDownloadRate(int64_t rate)
{
    m_record->downloadRate = rate;
}

void UpdateProgressData::SetStage(int index, const Stage& stage)
{
    if (index < 0 || index >= static_cast<int>(m_record->stages.size()))
    {
        Tavrenik::Debug::AssertMessage("index >= 0 && index < stages.size()", "", __FILE__, __LINE__);
        return;
    }
    m_record->stages[index] = stage;
}

int32_t UpdateProgressData::GetStageCount() const
{
    return m_record->stageCount;
}

double UpdateProgressData::GetProgress() const
{
    return m_record->progress;
}

int64_t UpdateProgressData::GetDownloadRate() const
{
    return m_record->downloadRate;
}

const UpdateProgressData::Stage& UpdateProgressData::GetStage(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_record->stages.size()))
    {
        Tavrenik::Debug::AssertMessage("index >= 0 && index < stages.size()", "", __FILE__, __LINE__);
        static const Stage empty;
        return empty;
    }
    return m_record->stages[index];
}

int64_t UpdateProgressData::GetStageRequired(int index) const
{
    return GetStage(index).downloadTotal;
}

int64_t UpdateProgressData::GetStageTotal(int index) const
{
    return GetStage(index).downloadTotal;
}

double UpdateProgressData::GetStageThreshold(int index) const
{
    return GetStage(index).threshold;
}

namespace
{

// The sum of one count over the first stage-count stages that exist.
template <class Count> int64_t SumStages(const std::vector<UpdateProgressData::Stage>& stages, int32_t count, Count get)
{
    int64_t sum = 0;
    const int32_t last = std::min<int32_t>(count, static_cast<int32_t>(stages.size()));
    for (int32_t i = 0; i < last; ++i)
        sum += get(stages[i]);
    return sum;
}

} // namespace

int64_t UpdateProgressData::GetTotalRequiredBytes() const
{
    return SumStages(m_record->stages, m_record->stageCount, [](const Stage& s) { return s.downloadTotal; });
}

int64_t UpdateProgressData::GetCurrentTotalBytes() const
{
    return GetTotalRequiredBytes();
}

int64_t UpdateProgressData::GetTotalRemainingBytes() const
{
    return SumStages(m_record->stages, m_record->stageCount, [](const Stage& s) { return s.GetRemainingBytes(); });
}

int64_t UpdateProgressData::GetTotalUpdateTotal() const
{
    return SumStages(m_record->stages, m_record->stageCount, [](const Stage& s) { return s.updateTotal; });
}

int64_t UpdateProgressData::GetTotalUpdateCurrent() const
{
    return SumStages(m_record->stages, m_record->stageCount, [](const Stage& s) { return s.updateCurrent; });
}

bool UpdateProgressData::IsValid() const
{
    return GetTotalRequiredBytes() != 0;
}

int32_t UpdateProgressData::GetCurrentStage() const
{
    if (m_record->progress == 1.0)
        return m_record->stageCount;
    const int32_t last = std::min<int32_t>(m_record->stageCount, static_cast<int32_t>(m_record->stages.size()));
    for (int32_t i = last - 1; i >= 0; --i)
    {
        if (m_record->progress > m_record->stages[i].threshold)
            return i;
    }
    return 0;
}

bool UpdateProgressData::HasStageSizes() const
{
    const auto& stages = m_record->stages;
    return !(stages[0].downloadTotal == 1000 && stages[1].downloadTotal == 0 && stages[2].downloadTotal == 0);
}

bool UpdateProgressData::NeedsRecalibration(const UpdateProgressData& other) const
{
    if (GetTotalRequiredBytes() == 0 || other.GetTotalRemainingBytes() <= 0)
        return false;
    const int32_t last = std::min<int32_t>(
        m_record->stageCount,
        static_cast<int32_t>(std::min(m_record->stages.size(), other.m_record->stages.size())));
    for (int32_t i = 0; i < last; ++i)
    {
        if (other.m_record->stages[i].downloadTotal != m_record->stages[i].downloadTotal)
        {
            Tavrenik::Log::Printf(2, "agentclient.log", "Need Recalibration: other.required=%lld, data.required=%lld\n",
                                  static_cast<long long>(other.GetTotalRequiredBytes()),
                                  static_cast<long long>(GetTotalRequiredBytes()));
            return true;
        }
    }
    return false;
}

UpdateProgressData MakeUpdateProgressData(const UpdateProgressResult& result)
{
    UpdateProgressData data;
    const double progress = FiniteOr(result.GetProgress(), 0.0);
    data.SetProgress(progress);
    data.SetDownloadRate(result.GetDownloadRate());
    const std::vector<double> thresholds = result.GetThresholds();
    if (!thresholds.empty())
    {
        const std::vector<double> downloadCurrent = result.GetDownloadCurrent();
        const std::vector<double> downloadTotal = result.GetDownloadTotal();
        const std::vector<double> updateCurrent = result.GetUpdateCurrent();
        const std::vector<double> updateTotal = result.GetUpdateTotal();
        // Incomplete entries and stages beyond the value's are dropped.
        const size_t stages = std::min({downloadCurrent.size(), downloadTotal.size(), updateCurrent.size(),
                                        updateTotal.size(), thresholds.size(), size_t{k_stageCount}});
        for (size_t i = 0; i < stages; ++i)
        {
            UpdateProgressData::Stage stage;
            stage.downloadTotal = ClampCount(downloadTotal[i]);
            stage.downloadCurrent = ClampCount(downloadCurrent[i]);
            stage.updateTotal = ClampCount(updateTotal[i]);
            stage.updateCurrent = ClampCount(updateCurrent[i]);
            stage.threshold = FiniteOr(thresholds[i], 1.0);
            data.SetStage(static_cast<int>(i), stage);
        }
    }
    else
    {
        UpdateProgressData::Stage placeholder;
        placeholder.downloadTotal = 1000;
        placeholder.downloadCurrent = ClampCount(progress * 1000.0);
        data.SetStage(0, placeholder);
    }
    return data;
}

} // namespace Ostrane
