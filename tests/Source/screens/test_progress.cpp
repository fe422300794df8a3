// The progress screen: each mode's texts and widgets, progress that never
// goes back, one recalibration pause when the stage sizes change, the
// held-up download message and its quiet time, the exit question only for
// an unfinished install, pages alternating between the two web views, which
// links stay inside, and the Play and slide buttons.
#include "ScreensTestSupport.h"

#include "ProgressScreen.h"
#include "PulsingProgressBar.h"
#include "QTransparentLabel.h"
#include "QZWebView.h"
#include "Slideshow.h"
#include "UpdateUI.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWebFrame>
#include <QWebPage>

#include <memory>

namespace
{

using Ostrane::UpdateProgressData;
using Stage = UpdateProgressData::Stage;
constexpr int64_t MB = 1000 * 1000;

UpdateProgressData Data(double progress, int64_t total0, int64_t total1, int64_t total2, int64_t done = 0)
{
    UpdateProgressData data;
    data.SetProgress(progress);
    data.SetStage(0, Stage{total0, std::min(done, total0), 0, 0, 0.2});
    data.SetStage(1, Stage{total1, 0, 0, 0, 0.5});
    data.SetStage(2, Stage{total2, 0, 0, 0, 1.0});
    return data;
}

// The address a view was last asked to load (known before the load ends).
QUrl Requested(QZWebView* view)
{
    return view->page()->mainFrame()->requestedUrl();
}

class ProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTest::CurrentGame()->installed = false;
        m_previousClock = ProgressScreen::setClock([this] { return m_now; });
    }
    void TearDown() override
    {
        ProgressScreen::setClock(m_previousClock);
        ToolkitTest::CurrentGame()->installed = false;
    }

    uint32_t m_now = 1000;
    ToolkitTest::DefaultParentWindow m_main;

private:
    ProgressScreen::SecondsClock m_previousClock;
};

TEST_F(ProgressTest, EachModeSetsItsTextsAndWidgets)
{
    struct Case
    {
        int mode;
        const char* status; // null: left as it was
        bool barWidgetShown;
        bool hasUpdateUI;
    };
    const Case cases[] = {
        {1, "Installing...", true, true},       {2, "Install complete", true, false},
        {3, "Canceling...", true, false},       {4, "", false, false},
        {5, nullptr, true, false},              {6, "Initializing...", false, false},
        {7, nullptr, true, true},               {8, "Game is up to date", true, false},
        {9, "Game is up to date", true, false}, {10, "Launching...", true, false},
        {11, nullptr, true, false},
    };
    for (const Case& c : cases)
    {
        ProgressScreen screen(c.mode == 7 || c.mode == 1 ? c.mode : 5);
        screen.show();
        screen.statusText()->setText(QStringLiteral("before"));
        screen.setMode(c.mode);
        EXPECT_EQ(screen.mode(), c.mode);
        EXPECT_EQ(screen.statusText()->text(), c.status ? QString::fromUtf8(c.status) : QStringLiteral("before"))
            << c.mode;
        EXPECT_EQ(screen.progressBarWidget()->isVisible(), c.barWidgetShown) << c.mode;
        EXPECT_EQ(screen.updateUI() != nullptr, c.hasUpdateUI) << c.mode;
    }
}

TEST_F(ProgressTest, ModeEffectsOnTheBarPromptAndPages)
{
    ProgressScreen screen(1);
    screen.show();
    EXPECT_TRUE(screen.webView()->isVisible() || screen.secondWebView()->isVisible());
    EXPECT_TRUE(screen.completionPercentageText()->text().isEmpty());
    EXPECT_FALSE(screen.playButton()->isEnabled());
    EXPECT_EQ(screen.defaultButton(), screen.playButton());
    screen.requestExit();
    EXPECT_TRUE(screen.exitPrompt()->isVisible());
    EXPECT_FALSE(screen.exitPrompt()->isModal());
    Ostrane::UpdateUI* ui = screen.updateUI();
    screen.setMode(7);
    EXPECT_EQ(screen.updateUI(), ui) << "one update UI per screen";
    screen.progressBar()->setRange(0, 0);
    screen.setMode(2);
    EXPECT_FALSE(screen.exitPrompt()->isVisible());
    EXPECT_FALSE(screen.progressBar()->isPulsing());
    EXPECT_EQ(screen.progressBar()->maximum(), 1000);
    EXPECT_EQ(screen.progressBar()->value(), 1000);

    ProgressScreen cancelling(1);
    cancelling.setupSlideshow({QStringLiteral(":slideshow/slide01.jpg"), QStringLiteral(":slideshow/slide02.jpg")});
    cancelling.startSlideshow();
    cancelling.setMode(3);
    EXPECT_TRUE(cancelling.slideshow()->isStopped());
    EXPECT_FALSE(cancelling.slideshow()->slideTimer().isActive());
    EXPECT_EQ(cancelling.progressBar()->maximum(), 0);
    EXPECT_FALSE(cancelling.progressBar()->isPulsing());
}

TEST_F(ProgressTest, ALowerFractionIsDroppedAndNotStored)
{
    ProgressScreen screen(1);
    screen.onUpdateProgress(Data(0.5, 10 * MB, 20 * MB, 30 * MB, 5 * MB));
    EXPECT_DOUBLE_EQ(screen.lastProgress().GetProgress(), 0.5);
    EXPECT_EQ(screen.progressBar()->value(), 500);
    screen.onUpdateProgress(Data(0.4, 10 * MB, 20 * MB, 30 * MB, 4 * MB));
    EXPECT_DOUBLE_EQ(screen.lastProgress().GetProgress(), 0.5);
    EXPECT_EQ(screen.progressBar()->value(), 500);
    screen.onUpdateProgress(Data(0.45, 10 * MB, 20 * MB, 30 * MB, 4 * MB));
    EXPECT_DOUBLE_EQ(screen.lastProgress().GetProgress(), 0.5) << "compared against the older, higher value";
    screen.onUpdateProgress(Data(0.6, 10 * MB, 20 * MB, 30 * MB, 6 * MB));
    EXPECT_EQ(screen.progressBar()->value(), 600);
}

TEST_F(ProgressTest, InitialisingIgnoresProgress)
{
    ProgressScreen screen(7);
    screen.setMode(6);
    screen.onUpdateProgress(Data(0.5, 10 * MB, 20 * MB, 30 * MB, 5 * MB));
    EXPECT_DOUBLE_EQ(screen.lastProgress().GetProgress(), 0.0);
    EXPECT_FALSE(screen.stagesShown());
}

TEST_F(ProgressTest, TheStageDisplayIsSwitchedOnOnceWhenTheGameHasLaterStages)
{
    ProgressScreen screen(1);
    screen.show();
    QSignalSpy menu(&screen, &ProgressScreen::enableMenuBar);
    screen.onUpdateProgress(Data(0.1, 10 * MB, 0, 0, 1 * MB));
    EXPECT_EQ(menu.count(), 0);
    EXPECT_FALSE(screen.updatingProgressBarArt()->isVisible());
    screen.onUpdateProgress(Data(0.1, 10 * MB, 20 * MB, 30 * MB, 1 * MB));
    screen.onUpdateProgress(Data(0.2, 10 * MB, 20 * MB, 30 * MB, 2 * MB));
    EXPECT_EQ(menu.count(), 1);
    EXPECT_TRUE(screen.stagesShown());
    EXPECT_TRUE(screen.updatingProgressBarArt()->isVisible());
}

TEST_F(ProgressTest, ChangedStageSizesGiveOnePauseDuringWhichDataIsStoredNotDrawn)
{
    ProgressScreen screen(1);
    screen.show();
    screen.onUpdateProgress(Data(0.1, 10 * MB, 20 * MB, 30 * MB, 1 * MB));
    EXPECT_EQ(screen.progressBar()->value(), 100);
    screen.onUpdateProgress(Data(0.2, 10 * MB, 25 * MB, 30 * MB, 2 * MB));
    EXPECT_TRUE(screen.isRecalibrating());
    EXPECT_EQ(screen.statusText()->text(), QStringLiteral("Recalibrating..."));
    EXPECT_FALSE(screen.progressBar()->isVisible());
    EXPECT_FALSE(screen.updatingProgressBarArt()->isVisible());
    EXPECT_EQ(screen.progressBar()->value(), 100);

    screen.onUpdateProgress(Data(0.3, 10 * MB, 26 * MB, 30 * MB, 3 * MB));
    EXPECT_DOUBLE_EQ(screen.lastProgress().GetProgress(), 0.3);
    EXPECT_EQ(screen.lastProgress().GetStageTotal(1), 26 * MB);
    EXPECT_EQ(screen.progressBar()->value(), 100);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.isRecalibrating(); }, 3000));
    EXPECT_TRUE(screen.progressBar()->isVisible());
    EXPECT_TRUE(screen.updatingProgressBarArt()->isVisible());
    // Same sizes as the stored data: drawn, no second pause.
    screen.onUpdateProgress(Data(0.4, 10 * MB, 26 * MB, 30 * MB, 4 * MB));
    EXPECT_FALSE(screen.isRecalibrating());
    EXPECT_EQ(screen.progressBar()->value(), 400);
    EXPECT_NE(screen.statusText()->text(), QStringLiteral("Recalibrating..."));
}

TEST_F(ProgressTest, ProgressWithoutStageSizesMovesOnlyTheBar)
{
    ProgressScreen screen(7);
    UpdateProgressData placeholder;
    placeholder.SetProgress(0.25);
    placeholder.SetStage(0, Stage{1000, 250, 0, 0, 1.0});
    screen.onUpdateProgress(placeholder);
    EXPECT_EQ(screen.progressBar()->value(), 250);
    EXPECT_EQ(screen.completionPercentageText()->text(), QStringLiteral("25%"));
    EXPECT_FALSE(screen.stagesShown());
}

TEST_F(ProgressTest, HeldUpMessagesAndTheirQuietTime)
{
    const std::pair<int, const char*> texts[] = {
        {801, "There is not enough disk space to continue. Please free up space to continue."},
        {802, "The installation disk has been ejected. Please reinsert the disk to continue."},
        {803, "The network has been disconnected. Please reconnect to continue."},
        {42, "An unknown error( 42 ) has occured when attempting to download data."},
    };
    ProgressScreen screen(7);
    for (const auto& [code, text] : texts)
    {
        screen.onUpdateImpeded(code);
        ASSERT_NE(screen.impededPrompt(), nullptr) << code;
        EXPECT_EQ(screen.impededPrompt()->textLabel()->text(), QString::fromUtf8(text));
        EXPECT_TRUE(screen.impededPrompt()->isVisible());
        EXPECT_FALSE(screen.impededPrompt()->isModal());
        Prompt* shown = screen.impededPrompt();
        screen.onUpdateImpeded(803);
        EXPECT_EQ(screen.impededPrompt(), shown) << "one message at a time";
        screen.onUpdateNotImpeded();
        EXPECT_EQ(screen.impededPrompt(), nullptr);
        m_now += 60;
    }

    screen.onUpdateImpeded(802);
    screen.impededPrompt()->yesButton()->click();
    EXPECT_EQ(screen.impededPrompt(), nullptr);
    m_now += 9;
    screen.onUpdateImpeded(802);
    EXPECT_EQ(screen.impededPrompt(), nullptr) << "the same code within 10 s";
    screen.onUpdateImpeded(801);
    ASSERT_NE(screen.impededPrompt(), nullptr) << "another code at once";
    screen.onUpdateNotImpeded();
    screen.onUpdateImpeded(801);
    EXPECT_EQ(screen.impededPrompt(), nullptr);
    m_now += 10;
    screen.onUpdateImpeded(801);
    EXPECT_NE(screen.impededPrompt(), nullptr) << "10 s later";
    screen.onUpdateNotImpeded();
}

TEST_F(ProgressTest, CancellingTheHeldUpMessageCancelsAnInstallOrEndsAnUpdate)
{
    for (int mode : {1, 7})
    {
        ProgressScreen screen(mode);
        QSignalSpy cancel(&screen, &ProgressScreen::userRequestedCancelInstall);
        QSignalSpy approved(&screen, &ProgressScreen::exitApproved);
        screen.onUpdateImpeded(803);
        ASSERT_NE(screen.impededPrompt(), nullptr);
        screen.impededPrompt()->noButton()->click();
        EXPECT_EQ(screen.impededPrompt(), nullptr);
        EXPECT_EQ(cancel.count(), mode == 1 ? 1 : 0);
        EXPECT_EQ(approved.count(), mode == 1 ? 0 : 1);
    }
}

TEST_F(ProgressTest, TheExitQuestionOnlyForAnUnfinishedInstallAndYesCancelsOnce)
{
    struct Case
    {
        int mode;
        bool installed;
        bool asks;
    };
    const Case cases[] = {{1, false, true}, {1, true, false}, {7, false, false}, {2, false, false}};
    for (const Case& c : cases)
    {
        ToolkitTest::CurrentGame()->installed = c.installed;
        ProgressScreen screen(c.mode == 2 ? 1 : c.mode);
        screen.setMode(c.mode);
        QSignalSpy approved(&screen, &ProgressScreen::exitApproved);
        QSignalSpy cancel(&screen, &ProgressScreen::userRequestedCancelInstall);
        screen.requestExit();
        EXPECT_EQ(screen.exitPrompt()->isVisible(), c.asks) << c.mode << c.installed;
        EXPECT_EQ(approved.count(), c.asks ? 0 : 1) << c.mode << c.installed;
        if (!c.asks)
            continue;
        EXPECT_EQ(screen.exitPrompt()->textLabel()->text(),
                  QStringLiteral("Install not complete.  Are you sure you wish to cancel?"));
        screen.exitPrompt()->noButton()->click();
        EXPECT_EQ(cancel.count(), 0);
        for (int round = 1; round <= 3; ++round)
        {
            screen.requestExit();
            screen.exitPrompt()->yesButton()->click();
            EXPECT_EQ(cancel.count(), round);
        }
    }
}

TEST_F(ProgressTest, PagesAlternateBetweenTheTwoWebViews)
{
    ProgressScreen screen(4);
    screen.show();
    QZWebView* first = screen.secondWebView();
    QZWebView* second = screen.webView();
    ASSERT_NE(first, second);
    EXPECT_EQ(first->objectName(), QStringLiteral("webView"));
    EXPECT_EQ(first->geometry(), second->geometry());
    screen.onShowPatchNotes(QStringLiteral("1.2.3"));
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(Requested(first), QZWebView::resolvedUrl(QUrl(ProductLinkUrl(1) + QStringLiteral("?version=1.2.3"))));
    screen.setMode(9);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(Requested(second), QZWebView::resolvedUrl(QUrl(ProductLinkUrl(2))));
    screen.onShowPatchNotes(QStringLiteral("1.2.4"));
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
}

TEST_F(ProgressTest, APageHidesTheSlideshowForGood)
{
    ProgressScreen screen(1);
    screen.show();
    screen.setupSlideshow({QStringLiteral(":slideshow/slide01.jpg")});
    screen.startSlideshow();
    EXPECT_TRUE(screen.slideshowWidget()->isVisible());
    EXPECT_TRUE(screen.nextSlideButton()->isVisible());
    screen.onShowPatchNotes(QStringLiteral("2"));
    EXPECT_FALSE(screen.slideshowWidget()->isVisible());
    EXPECT_FALSE(screen.nextSlideButton()->isVisible());
    EXPECT_FALSE(screen.nextSlideButton()->isEnabled());
    EXPECT_FALSE(screen.prevSlideButton()->isEnabled());
}

TEST_F(ProgressTest, LauncherLinksStayInsideOtherWebLinksOpenOutsideTheRestNowhere)
{
    enum Where
    {
        Inside,
        Browser,
        Nowhere
    };
    const std::pair<const char*, Where> cases[] = {
        {"https://launcher.tavrenik.example/news/2", Inside},
        {"HTTPS://Launcher.Tavrenik.Example/patch", Inside},
        {"http://launcher.tavrenik.example/patch", Browser},
        {"https://launcher.tavrenik.example.evil.example/", Browser},
        {"https://launcher.tavrenik.example@evil.example/", Browser},
        {"https://www.tavrenik.example/forums", Browser},
        {"file:///etc/passwd", Nowhere},
        {"javascript:alert(1)", Nowhere},
        {"qrc:/eula_enUS.html", Nowhere},
        {"mailto:help@tavrenik.example", Nowhere},
    };
    ProgressScreen screen(4);
    for (const auto& [link, where] : cases)
    {
        ScreensTest::OpenedUrls opened;
        const QUrl before = Requested(screen.webView());
        const QUrl beforeSecond = Requested(screen.secondWebView());
        screen.onWebLinkClicked(QUrl(QString::fromUtf8(link)));
        const bool loadedInside =
            Requested(screen.webView()) != before || Requested(screen.secondWebView()) != beforeSecond;
        EXPECT_EQ(loadedInside, where == Inside) << link;
        EXPECT_EQ(opened.urls.size(), where == Browser ? 1u : 0u) << link;
    }
}

TEST_F(ProgressTest, PlayAndTheOtherSlots)
{
    ProgressScreen screen(1);
    QSignalSpy play(&screen, &ProgressScreen::userRequestedPlay);
    screen.onGameIsPlayable(true);
    EXPECT_TRUE(screen.playButton()->isEnabled());
    QTest::keyClick(&screen, Qt::Key_Return);
    QTest::keyClick(&screen, Qt::Key_Return);
    EXPECT_EQ(play.count(), 1);
    EXPECT_FALSE(screen.playButton()->isEnabled());
    screen.onGameIsPlayable(false);
    EXPECT_FALSE(screen.playButton()->isEnabled());

    screen.onToolsPatchText(42, QStringLiteral("Morvek.exe"));
    EXPECT_EQ(screen.statusText()->text(), QStringLiteral("Updating Morvek.exe ( 42% )"));

    screen.requestExit();
    EXPECT_TRUE(screen.exitPrompt()->isVisible());
    screen.onInstallCompleted();
    EXPECT_FALSE(screen.exitPrompt()->isVisible());
}

TEST_F(ProgressTest, SlideButtonsAndSlideSignals)
{
    ProgressScreen screen(1);
    screen.show();
    screen.setupSlideshow({QStringLiteral(":slideshow/slide01.jpg"), QStringLiteral(":slideshow/slide02.jpg"),
                           QStringLiteral(":slideshow/slide03.jpg")});
    screen.startSlideshow();
    EXPECT_EQ(screen.slideshow()->index(), 0);
    EXPECT_EQ(screen.slideshowLabel()->text(), Slideshow::caption(0));
    EXPECT_TRUE(screen.slideshowLabel()->isVisible());
    screen.onFirstSlideReached();
    EXPECT_FALSE(screen.prevSlideButton()->isEnabled());
    screen.nextSlideButton()->click();
    EXPECT_EQ(screen.slideshow()->index(), 1);
    EXPECT_TRUE(screen.prevSlideButton()->isEnabled());
    screen.onLastSlideReached();
    EXPECT_FALSE(screen.nextSlideButton()->isEnabled());
    screen.prevSlideButton()->click();
    EXPECT_EQ(screen.slideshow()->index(), 0);
    EXPECT_TRUE(screen.nextSlideButton()->isEnabled());

    screen.onSlideChanged(QStringLiteral(":slideshow/slide02.jpg"), QString(), true);
    EXPECT_FALSE(screen.slideshowLabel()->isVisible());
    screen.slideshowFadeText(0.5);
    EXPECT_EQ(screen.slideshowLabel()->opacity(), 127);
}

} // namespace

TOOLKIT_TEST_MAIN()
