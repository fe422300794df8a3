#include "UpdateUI.h"

#include "OstraneCommon.h"
#include "PulsingProgressBar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace PlayOnDemand
{

ProgressBar::ProgressBar() : m_stages(size_t(m_stageCount))
{
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::SetProgress(const Ostrane::UpdateProgressData& data)
{
    const int current = data.GetCurrentStage();
    const int known = std::min<int>(m_stageCount, data.GetStageCount());
    for (int i = 0; i < m_stageCount; ++i)
    {
        StageRecord& record = m_stages[size_t(i)];
        if (i > current)
        {
            record.pending = true;
            if (i < known)
                record.threshold = data.GetStageThreshold(i);
        }
        else
        {
            record.pending = false;
        }
    }
    m_perMille = int(data.GetProgress() * 1000.0);
}

} // namespace PlayOnDemand

namespace Ostrane
{

namespace
{
QString ProgressText(const char* text)
{
    return QCoreApplication::translate("ProgressScreen", text);
}

// A size in its own unit: the number and the unit's name.
QString SizeText(int64_t bytes)
{
    const int unit = SizeUnitIndex(bytes);
    return FormatLocaleNumber(bytes, unit, false, 3) + SizeUnitName(unit);
}

void PlaceArrow(QWidget* arrow, const PlayOnDemand::ProgressBar::StageRecord& stage, int barWidth, const char* id)
{
    if (!arrow)
        return;
    arrow->setVisible(stage.pending);
    arrow->setStyleSheet(QStringLiteral("#%1{margin-left:%2px;}")
                             .arg(QLatin1String(id))
                             .arg(int(stage.threshold * barWidth)));
}
} // namespace

UpdateUIProgressBar::UpdateUIProgressBar(PulsingProgressBar* bar, QWidget* stage2Arrow, QWidget* stage3Arrow)
    : m_bar(bar), m_stage2Arrow(stage2Arrow), m_stage3Arrow(stage3Arrow)
{
}

QString UpdateUIProgressBar::colorOfStage(int stage)
{
    switch (stage)
    {
    case 0:
        return QStringLiteral("red");
    case 1:
        return QStringLiteral("yellow");
    case 2:
        return QStringLiteral("green");
    case 3:
        return QStringLiteral("done");
    default:
        return QStringLiteral("empty");
    }
}

void UpdateUIProgressBar::SetProgress(const UpdateProgressData& data)
{
    PlayOnDemand::ProgressBar::SetProgress(data);
    const int width = m_bar ? m_bar->width() : 0;
    PlaceArrow(m_stage2Arrow, m_stages[1], width, "stage2Arrow");
    PlaceArrow(m_stage3Arrow, m_stages[2], width, "stage3Arrow");
    if (m_bar)
    {
        m_bar->setColor(colorOfStage(data.GetCurrentStage()));
        m_bar->setValue(m_perMille);
    }
}

struct StageLabels
{
    QLabel* titleLabel = nullptr;
    QString number;
    QString title;
    QString displayText;
    QLabel* infoLabel = nullptr;
    QString infoText;
    QWidget* stageWidget = nullptr;
};

struct UpdateUI::Private
{
    Private(PulsingProgressBar* bar, QWidget* arrow2, QWidget* arrow3) : bar(bar, arrow2, arrow3) {}

    QLabel* statusLabel = nullptr;
    QLabel* percentLabel = nullptr;
    std::vector<StageLabels> stages;
    UpdateUIProgressBar bar;
};

UpdateUI::UpdateUI(QWidget* screen, PulsingProgressBar* bar)
    : d(std::make_unique<Private>(bar, screen->findChild<QWidget*>(QStringLiteral("stage2Arrow")),
                                  screen->findChild<QWidget*>(QStringLiteral("stage3Arrow"))))
{
    d->statusLabel = screen->findChild<QLabel*>(QStringLiteral("statusText"));
    d->percentLabel = screen->findChild<QLabel*>(QStringLiteral("completionPercentageText"));
    const char* titles[] = {QT_TRANSLATE_NOOP("ProgressScreen", "SETUP"),
                            QT_TRANSLATE_NOOP("ProgressScreen", "PLAYABLE"),
                            QT_TRANSLATE_NOOP("ProgressScreen", "OPTIMAL")};
    for (int i = 0; i < 3; ++i)
    {
        StageLabels stage;
        const QString n = QString::number(i + 1);
        stage.titleLabel = screen->findChild<QLabel*>(QStringLiteral("stage%1Label").arg(n));
        stage.number = n;
        stage.title = ProgressText(titles[i]);
        stage.displayText = stage.number + QLatin1Char(' ') + stage.title;
        stage.infoLabel = screen->findChild<QLabel*>(QStringLiteral("stage%1InfoLabel").arg(n));
        stage.stageWidget = screen->findChild<QWidget*>(QStringLiteral("stage%1Widget").arg(n));
        if (stage.titleLabel)
            stage.titleLabel->setText(stage.displayText);
        if (stage.infoLabel)
            stage.infoLabel->clear();
        if (stage.stageWidget)
        {
            stage.stageWidget->setProperty("active", false);
            stage.stageWidget->setProperty("complete", false);
        }
        d->stages.push_back(stage);
    }
    ShowLabels(false);
}

UpdateUI::~UpdateUI() = default;

const UpdateUIProgressBar& UpdateUI::bar() const
{
    return d->bar;
}

void UpdateUI::ShowLabels(bool show)
{
    for (const StageLabels& stage : d->stages)
        if (stage.infoLabel)
            stage.infoLabel->setVisible(show);
}

QString UpdateUI::StageInfoText(const UpdateProgressData::Stage& stage, bool complete)
{
    const int64_t total = stage.GetTotalBytes();
    const int64_t downloaded = stage.GetDownloadedBytes();
    if (total == 0)
        return complete ? QString() : QStringLiteral("(0") + SizeUnitName(0) + QLatin1Char(')');
    if (downloaded == 0)
        return QLatin1Char('(') + SizeText(stage.GetRemainingBytes()) + QLatin1Char(')');
    if (downloaded < total)
        return QLatin1Char('(') + FormatLocaleNumber(downloaded, SizeUnitIndex(total), false, 3) +
               QLatin1Char('/') + SizeText(total) + QLatin1Char(')');
    return QString();
}

QString UpdateUI::StatusText(const UpdateProgressData& data, const QString& spanStyle)
{
    const int64_t remaining = data.GetTotalRemainingBytes();
    if (remaining == 0)
    {
        const int64_t current = data.GetTotalUpdateCurrent();
        const int64_t total = data.GetTotalUpdateTotal();
        if (current == total)
            return ProgressText(QT_TRANSLATE_NOOP("ProgressScreen", "Game is up to date"));
        return ProgressText(QT_TRANSLATE_NOOP("ProgressScreen", "UPDATING FILES")) + QStringLiteral(" ( ") +
               QString::number(current) + QStringLiteral(" / ") + QString::number(total) + QStringLiteral(" )");
    }
    const QString open = QStringLiteral("<span ") + spanStyle + QLatin1Char('>');
    const QString close = QStringLiteral("</span>");
    const int unit = SizeUnitIndex(remaining);
    QString text = open + FormatLocaleNumber(remaining, unit, false, 3) + close + SizeUnitName(unit) +
                   QLatin1Char(' ') + ProgressText(QT_TRANSLATE_NOOP("ProgressScreen", "TOTAL DOWNLOAD REMAINING"));
    const int64_t rate = data.GetDownloadRate();
    if (rate != 0)
    {
        const int rateUnit = SizeUnitIndex(rate);
        text += QStringLiteral(" (@ ") + open + FormatLocaleNumber(rate, rateUnit, false, 3) + close +
                SizeUnitName(rateUnit) + QStringLiteral("/s)");
    }
    return text;
}

void UpdateUI::Update(const UpdateProgressData& data)
{
    const int current = data.GetCurrentStage();
    const int known = std::min<int>(int(d->stages.size()), data.GetStageCount());
    for (int i = 0; i < int(d->stages.size()); ++i)
    {
        StageLabels& stage = d->stages[size_t(i)];
        const bool active = i == current;
        const bool complete = i < current;
        stage.displayText = active ? stage.title : stage.number + QLatin1Char(' ') + stage.title;
        stage.infoText = i < known ? StageInfoText(data.GetStage(i), complete) : QString();
        if (stage.stageWidget)
        {
            stage.stageWidget->setProperty("active", active);
            stage.stageWidget->setProperty("complete", complete);
        }
        if (stage.titleLabel)
            stage.titleLabel->setText(stage.displayText);
        if (stage.infoLabel)
            stage.infoLabel->setText(stage.infoText);
        if (stage.stageWidget)
        {
            RepolishWidget(stage.stageWidget);
            const QList<QWidget*> children = stage.stageWidget->findChildren<QWidget*>();
            for (QWidget* child : children)
                RepolishWidget(child);
        }
    }
    SetProgress(data);
    if (d->statusLabel)
        d->statusLabel->setText(StatusText(data, d->statusLabel->property("spanStyle").toString()));
}

void UpdateUI::SetProgress(const UpdateProgressData& data)
{
    d->bar.SetProgress(data);
    if (d->percentLabel)
        d->percentLabel->setText(QStringLiteral("%1%").arg(int(data.GetProgress() * 100.0)));
}

} // namespace Ostrane
