// Install and update progress as the flow hands it to the screens: per stage
// the bytes to download and to apply and the overall fraction at which the
// stage ends, the overall fraction and the download rate; with the sums, the
// stage reached, and whether a new report changes the stage sizes.
#pragma once

#include <QMetaType>

#include <cstdint>
#include <memory>
#include <vector>

namespace Ostrane
{

class UpdateProgressResult;

class UpdateProgressData
{
public:
    struct Stage
    {
        int64_t downloadTotal = 0;
        int64_t downloadCurrent = 0;
        int64_t updateTotal = 0;
        int64_t updateCurrent = 0;
        double threshold = 1.0;

        int64_t GetTotalBytes() const { return downloadTotal; }
        int64_t GetDownloadedBytes() const { return downloadCurrent; }
        int64_t GetRemainingBytes() const { return downloadTotal - downloadCurrent; }
    };

    UpdateProgressData();
    UpdateProgressData(const UpdateProgressData& other);
    UpdateProgressData& operator=(const UpdateProgressData& other);
    ~UpdateProgressData();

    void SetProgress(double progress);
    void SetDownloadRate(int64_t rate);
    // Index within the stage list; another index is a programming error
    // (reported, and then ignored or answered with an empty stage).
    void SetStage(int index, const Stage& stage);

    int32_t GetStageCount() const;
    double GetProgress() const;
    int64_t GetDownloadRate() const;
    const Stage& GetStage(int index) const;
    int64_t GetStageRequired(int index) const;
    int64_t GetStageTotal(int index) const;
    double GetStageThreshold(int index) const;

    int64_t GetTotalRequiredBytes() const;
    int64_t GetCurrentTotalBytes() const;
    int64_t GetTotalRemainingBytes() const;
    int64_t GetTotalUpdateTotal() const;
    int64_t GetTotalUpdateCurrent() const;
    bool IsValid() const;

    // The stage that the overall progress has reached: the stage count (one
    // past the last stage) when the progress is exactly 1.0, so callers must
    // not index with it unchecked.
    int32_t GetCurrentStage() const;
    // False only for the placeholder made from an answer without thresholds.
    bool HasStageSizes() const;
    // Whether a newly arrived value changes the stage sizes of this one.
    bool NeedsRecalibration(const UpdateProgressData& other) const;

private:
    struct Record;
    std::unique_ptr<Record> m_record;
};

// Builds the value from a progress answer. Numbers that are not finite or do
// not fit are clamped before they become integers; at most as many stages
// are filled as the value holds and every list of the answer has entries for.
UpdateProgressData MakeUpdateProgressData(const UpdateProgressResult& result);

} // namespace Ostrane

Q_DECLARE_METATYPE(Ostrane::UpdateProgressData)
