// The stage display of the progress screen: the three stage captions with
// their sizes, the stage bar with its colour and the arrows where the later
// stages begin, the percentage and the status line with the download that
// remains and its rate. All of it is drawn from update-progress data.
#pragma once

#include "engine/UpdateProgressData.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QLabel;
class QWidget;
class PulsingProgressBar;

namespace PlayOnDemand
{

// A bar that shows update progress, stage by stage.
class ProgressBar
{
public:
    ProgressBar();
    virtual ~ProgressBar();
    virtual void SetProgress(const Ostrane::UpdateProgressData& data);

    struct StageRecord
    {
        bool pending = true; // the stage lies beyond the current stage
        double threshold = 0.0;
    };
    int stageCount() const { return m_stageCount; }
    const StageRecord& stage(int index) const { return m_stages.at(size_t(index)); }
    int progressPerMille() const { return m_perMille; }

protected:
    int m_stageCount = 3;
    std::vector<StageRecord> m_stages;
    int m_perMille = 0;
};

} // namespace PlayOnDemand

namespace Ostrane
{

class UpdateUIProgressBar : public PlayOnDemand::ProgressBar
{
public:
    UpdateUIProgressBar(PulsingProgressBar* bar, QWidget* stage2Arrow, QWidget* stage3Arrow);
    void SetProgress(const UpdateProgressData& data) override;

    // The bar colour of a stage: "red", "yellow", "green", "done" or "empty".
    static QString colorOfStage(int stage);

private:
    PulsingProgressBar* m_bar;
    QWidget* m_stage2Arrow;
    QWidget* m_stage3Arrow;
};

class UpdateUI : public QObject
{
    Q_OBJECT
public:
    // The screen's stage widgets are found by their object names.
    UpdateUI(QWidget* screen, PulsingProgressBar* bar);
    ~UpdateUI() override;

    // A full redraw, for data with stage sizes.
    void Update(const UpdateProgressData& data);
    // Bar and percentage only, for data without stage sizes.
    void SetProgress(const UpdateProgressData& data);

    // One stage's size text ("(9.2/54.8 MB)"), empty once it is complete.
    static QString StageInfoText(const UpdateProgressData::Stage& stage, bool complete);
    // The status line under the bar; spanStyle styles the numbers.
    static QString StatusText(const UpdateProgressData& data, const QString& spanStyle);

    const UpdateUIProgressBar& bar() const;

public slots:
    void ShowLabels(bool show);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Ostrane
