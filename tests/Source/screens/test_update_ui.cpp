// The stage display: the stage size texts, the status line with and
// without a rate, up to date and UPDATING FILES, the captions, arrows and
// bar colour per stage, a finished download (stage 3, arrows hidden) and
// the truncation of an almost finished one.
#include "ScreensTestSupport.h"

#include "ProgressScreen.h"
#include "PulsingProgressBar.h"
#include "UpdateUI.h"

#include <QLabel>

namespace
{

using Ostrane::UpdateProgressData;
using Ostrane::UpdateUI;
using Stage = UpdateProgressData::Stage;

constexpr int64_t MB = 1000 * 1000;

UpdateProgressData Data(double progress, std::array<Stage, 3> stages, int64_t rate = 0)
{
    UpdateProgressData data;
    data.SetProgress(progress);
    data.SetDownloadRate(rate);
    for (int i = 0; i < 3; ++i)
        data.SetStage(i, stages[size_t(i)]);
    return data;
}

Stage S(int64_t total, int64_t current, double threshold, int64_t updateTotal = 0, int64_t updateCurrent = 0)
{
    return Stage{total, current, updateTotal, updateCurrent, threshold};
}

TEST(UpdateUI, StageInfoTexts)
{
    struct Case
    {
        Stage stage;
        bool complete;
        const char* text;
    };
    const Case cases[] = {
        {S(0, 0, 1.0), false, "(0 Bytes)"},
        {S(0, 0, 1.0), true, ""},
        {S(54 * MB + 800 * 1000, 0, 1.0), false, "(54.8MB)"},
        {S(54 * MB + 800 * 1000, 9 * MB + 200 * 1000, 1.0), false, "(9.20/54.8MB)"},
        {S(3 * 1000 * MB, 512 * MB, 1.0), false, "(0.51/3.00GB)"},
        {S(54 * MB, 54 * MB, 1.0), false, ""},
        {S(54 * MB, 54 * MB, 1.0), true, ""},
        {S(523, 0, 1.0), false, "(523 Bytes)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateUI::StageInfoText(c.stage, c.complete), QString::fromUtf8(c.text))
            << c.stage.downloadTotal << "/" << c.stage.downloadCurrent << " complete " << c.complete;
}

TEST(UpdateUI, StatusLines)
{
    const QString s = QStringLiteral("style=\"color:#FFDE00;\"");
    struct Case
    {
        UpdateProgressData data;
        const char* text;
    };
    const Case cases[] = {
        {Data(0.4, {S(10 * MB, 10 * MB, 0.2), S(40 * MB, 4 * MB + 400 * 1000, 0.5), S(0, 0, 1.0)}),
         "<span style=\"color:#FFDE00;\">35.6</span>MB TOTAL DOWNLOAD REMAINING"},
        {Data(0.4, {S(10 * MB, 10 * MB, 0.2), S(40 * MB, 4 * MB + 400 * 1000, 0.5), S(0, 0, 1.0)}, 1500 * 1000),
         "<span style=\"color:#FFDE00;\">35.6</span>MB TOTAL DOWNLOAD REMAINING (@ <span "
         "style=\"color:#FFDE00;\">1.50</span>MB/s)"},
        {Data(1.0, {S(10 * MB, 10 * MB, 0.2, 7, 7), S(0, 0, 0.5, 3, 3), S(0, 0, 1.0)}), "Game is up to date"},
        {Data(0.9, {S(10 * MB, 10 * MB, 0.2, 7, 2), S(0, 0, 0.5, 3, 3), S(0, 0, 1.0)}),
         "UPDATING FILES ( 5 / 10 )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateUI::StatusText(c.data, s), QString::fromUtf8(c.text));
}

class StageDisplay : public ::testing::Test
{
protected:
    StageDisplay() : screen(7) {}
    void SetUp() override
    {
        screen.show();
        ui = screen.updateUI();
        ASSERT_NE(ui, nullptr);
    }
    QLabel* label(const char* name) { return screen.findChild<QLabel*>(QString::fromLatin1(name)); }
    QWidget* widget(const char* name) { return screen.findChild<QWidget*>(QString::fromLatin1(name)); }

    ToolkitTest::DefaultParentWindow main;
    ProgressScreen screen;
    UpdateUI* ui = nullptr;
};

TEST_F(StageDisplay, StartsWithNumberedCaptionsAndHiddenSizes)
{
    EXPECT_EQ(label("stage1Label")->text(), QStringLiteral("1 SETUP"));
    EXPECT_EQ(label("stage2Label")->text(), QStringLiteral("2 PLAYABLE"));
    EXPECT_EQ(label("stage3Label")->text(), QStringLiteral("3 OPTIMAL"));
    for (const char* info : {"stage1InfoLabel", "stage2InfoLabel", "stage3InfoLabel"})
    {
        EXPECT_FALSE(label(info)->isVisible()) << info;
        EXPECT_TRUE(label(info)->text().isEmpty()) << info;
    }
    emit screen.progressBar()->underMouseEvent(true);
    EXPECT_TRUE(label("stage2InfoLabel")->isVisible());
    emit screen.progressBar()->underMouseEvent(false);
    EXPECT_FALSE(label("stage2InfoLabel")->isVisible());
}

TEST_F(StageDisplay, CaptionsArrowsAndColourFollowTheStage)
{
    struct Case
    {
        double progress;
        const char* titles[3];
        bool active[3];
        bool complete[3];
        bool arrow2;
        bool arrow3;
        const char* colour;
    };
    // The stage reached is the highest one whose threshold the fraction
    // exceeds (0 below the first), the stage count at exactly 1.0.
    const Case cases[] = {
        {0.1, {"SETUP", "2 PLAYABLE", "3 OPTIMAL"}, {true, false, false}, {false, false, false}, true, true, "red"},
        {0.3, {"SETUP", "2 PLAYABLE", "3 OPTIMAL"}, {true, false, false}, {false, false, false}, true, true, "red"},
        {0.6, {"1 SETUP", "PLAYABLE", "3 OPTIMAL"}, {false, true, false}, {true, false, false}, false, true, "yellow"},
        {0.9, {"1 SETUP", "2 PLAYABLE", "OPTIMAL"}, {false, false, true}, {true, true, false}, false, false, "green"},
        {1.0, {"1 SETUP", "2 PLAYABLE", "3 OPTIMAL"}, {false, false, false}, {true, true, true}, false, false, "done"},
    };
    const int width = screen.progressBar()->width();
    for (const Case& c : cases)
    {
        ui->Update(Data(c.progress, {S(10 * MB, 5 * MB, 0.2), S(20 * MB, 0, 0.5), S(30 * MB, 0, 0.8)}));
        for (int i = 0; i < 3; ++i)
        {
            const QByteArray n = QByteArray::number(i + 1);
            EXPECT_EQ(label("stage" + n + "Label")->text(), QString::fromUtf8(c.titles[i])) << c.progress;
            EXPECT_EQ(widget("stage" + n + "Widget")->property("active").toBool(), c.active[i]) << c.progress;
            EXPECT_EQ(widget("stage" + n + "Widget")->property("complete").toBool(), c.complete[i]) << c.progress;
        }
        EXPECT_EQ(widget("stage2Arrow")->isVisible(), c.arrow2) << c.progress;
        EXPECT_EQ(widget("stage3Arrow")->isVisible(), c.arrow3) << c.progress;
        EXPECT_EQ(screen.progressBar()->color(), QString::fromLatin1(c.colour)) << c.progress;
        EXPECT_EQ(screen.progressBar()->value(), int(c.progress * 1000)) << c.progress;
    }
    ui->Update(Data(0.1, {S(10 * MB, 5 * MB, 0.2), S(20 * MB, 0, 0.5), S(30 * MB, 0, 0.8)}));
    EXPECT_EQ(widget("stage2Arrow")->styleSheet(), QStringLiteral("#stage2Arrow{margin-left:%1px;}").arg(int(0.5 * width)));
    EXPECT_EQ(widget("stage3Arrow")->styleSheet(), QStringLiteral("#stage3Arrow{margin-left:%1px;}").arg(int(0.8 * width)));
    EXPECT_EQ(label("stage1InfoLabel")->text(), QStringLiteral("(5.00/10.0MB)"));
    EXPECT_EQ(label("stage2InfoLabel")->text(), QStringLiteral("(20.0MB)"));
}

TEST_F(StageDisplay, AFinishedDownloadIsStageThreeWithTheArrowsHidden)
{
    ui->Update(Data(1.0, {S(10 * MB, 10 * MB, 1.0), S(20 * MB, 20 * MB, 1.0), S(30 * MB, 30 * MB, 1.0)}));
    const PlayOnDemand::ProgressBar& bar = ui->bar();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(bar.stage(i).pending) << i;
    EXPECT_EQ(bar.progressPerMille(), 1000);
    EXPECT_EQ(screen.progressBar()->value(), 1000);
    EXPECT_EQ(screen.progressBar()->color(), QStringLiteral("done"));
    EXPECT_FALSE(widget("stage2Arrow")->isVisible());
    EXPECT_FALSE(widget("stage3Arrow")->isVisible());
    EXPECT_EQ(screen.completionPercentageText()->text(), QStringLiteral("100%"));
    for (const char* info : {"stage1InfoLabel", "stage2InfoLabel", "stage3InfoLabel"})
        EXPECT_TRUE(label(info)->text().isEmpty()) << info;
    EXPECT_EQ(screen.statusText()->text(), QStringLiteral("Game is up to date"));
}

TEST_F(StageDisplay, AnAlmostFinishedDownloadIsTruncatedNotRounded)
{
    ui->Update(Data(0.9999, {S(10 * MB, 10 * MB, 0.2), S(20 * MB, 20 * MB, 0.5), S(30 * MB, 29 * MB, 1.0)}));
    EXPECT_EQ(screen.completionPercentageText()->text(), QStringLiteral("99%"));
    EXPECT_EQ(screen.progressBar()->value(), 999);
    EXPECT_EQ(ui->bar().progressPerMille(), 999);
}

TEST_F(StageDisplay, SetProgressMovesOnlyTheBarAndThePercentage)
{
    ui->Update(Data(0.1, {S(10 * MB, 5 * MB, 0.2), S(20 * MB, 0, 0.5), S(30 * MB, 0, 1.0)}));
    const QString status = screen.statusText()->text();
    UpdateProgressData placeholder;
    placeholder.SetProgress(0.25);
    placeholder.SetStage(0, S(1000, 250, 1.0));
    ASSERT_FALSE(placeholder.HasStageSizes());
    ui->SetProgress(placeholder);
    EXPECT_EQ(screen.progressBar()->value(), 250);
    EXPECT_EQ(screen.completionPercentageText()->text(), QStringLiteral("25%"));
    EXPECT_EQ(screen.statusText()->text(), status);
    EXPECT_EQ(label("stage1Label")->text(), QStringLiteral("SETUP"));
}

TEST(UpdateUIProgressBar, ColoursOfStages)
{
    const std::pair<int, const char*> cases[] = {{0, "red"},  {1, "yellow"}, {2, "green"},
                                                 {3, "done"}, {4, "empty"},  {-1, "empty"}};
    for (const auto& [stage, colour] : cases)
        EXPECT_EQ(Ostrane::UpdateUIProgressBar::colorOfStage(stage), QString::fromLatin1(colour));
}

} // namespace

TOOLKIT_TEST_MAIN()
