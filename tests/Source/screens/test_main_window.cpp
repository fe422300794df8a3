// The main window: a close is refused until allowed and always asks the
// controller to exit; menus follow "alwaysEnabled" and keep the public-test
// actions off; preferences are sent only when changed; statistics are asked
// for every 500 ms only while their dialog shows; the mute keys; a window
// dropped near a screen corner comes back with a visible margin; screens go
// into the screen area; the minimum-requirements and relaunch dialogs.
#include "ScreensTestSupport.h"

#include "Dialogs.h"
#include "MainWindow.h"
#include "Screen.h"
#include "Sound/Sound.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace
{

using Ostrane::MainWindow;

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ToolkitTest::CurrentGame()->diskInstall = true; }
    void TearDown() override { ToolkitTest::CurrentGame()->diskInstall = false; }
};

TEST_F(MainWindowTest, CloseIsRefusedUntilAllowedAndAlwaysAsksToExit)
{
    MainWindow window;
    QSignalSpy exit(&window, &MainWindow::userRequestedExit);
    QCloseEvent refused;
    QCoreApplication::sendEvent(&window, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(exit.count(), 1);

    window.allowClose();
    QCloseEvent allowed;
    QCoreApplication::sendEvent(&window, &allowed);
    EXPECT_TRUE(allowed.isAccepted());
    EXPECT_EQ(exit.count(), 2);

    window.findChild<QZPushButton*>(QStringLiteral("winExitButton"))->click();
    EXPECT_EQ(exit.count(), 3);
}

TEST_F(MainWindowTest, FormTitleAndFrame)
{
    MainWindow window;
    EXPECT_EQ(window.size(), QSize(820, 620));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(window.windowTitle(), ProductTitle());
    EXPECT_FALSE(window.windowTitle().isEmpty());
    ASSERT_NE(window.screenHolder(), nullptr);
    ASSERT_NE(window.logo(), nullptr);
    EXPECT_TRUE(window.logo()->testAttribute(Qt::WA_TransparentForMouseEvents));
    window.show();
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("leftButtonTray"))->isVisible());
    EXPECT_FALSE(window.logo()->isVisible());
    window.showLogo();
    EXPECT_TRUE(window.logo()->isVisible());
    window.logo()->setProperty("skipHidingLogo", true);
    window.hideLogo();
    EXPECT_TRUE(window.logo()->isVisible());
    window.logo()->setProperty("skipHidingLogo", false);
    window.hideLogo();
    EXPECT_FALSE(window.logo()->isVisible());

    auto* screen = new Screen(0);
    window.takeScreen(screen);
    EXPECT_EQ(screen->parentWidget(), window.screenHolder());
    EXPECT_EQ(screen->pos(), QPoint(0, 0));
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(window.focusProxy(), screen);
}

// Which actions of a menu are enabled, by text.
std::map<QString, bool> Enabled(QMenu* menu)
{
    std::map<QString, bool> states;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            states[action->text()] = action->isEnabled();
    return states;
}

TEST_F(MainWindowTest, MenusFollowAlwaysEnabledAndKeepPublicTestOff)
{
    MainWindow window;
    const std::map<QString, bool> optionsBefore = {{"Reset Game Preferences", false},
                                                   {"Downloader Preferences", false},
                                                   {"Parental Controls", true},
                                                   {"Download Public Test", false},
                                                   {"Play Public Test", false}};
    const std::map<QString, bool> infoBefore = {
        {"Downloader Connection Info", false}, {"Community Website", true}, {"Forums", true}};
    EXPECT_EQ(Enabled(window.optionsMenu()), optionsBefore);
    EXPECT_EQ(Enabled(window.infoMenu()), infoBefore);
    EXPECT_EQ(Enabled(window.helpMenu()), (std::map<QString, bool>{{"Technical Support", true}}));

    window.enableMenuBar();
    std::map<QString, bool> optionsAfter = optionsBefore;
    optionsAfter["Reset Game Preferences"] = true;
    optionsAfter["Downloader Preferences"] = true;
    EXPECT_EQ(Enabled(window.optionsMenu()), optionsAfter);
    for (const auto& [text, enabled] : Enabled(window.infoMenu()))
        EXPECT_TRUE(enabled) << text.toStdString();
}

TEST_F(MainWindowTest, MenuActionsSignalOrOpenTheirLinks)
{
    ScreensTest::OpenedUrls opened;
    MainWindow window;
    window.enableMenuBar();
    QSignalSpy preferences(&window, &MainWindow::requestDownloaderPreferences);
    QSignalSpy reset(&window, &MainWindow::requestResetGamePreferences);
    const std::map<QString, int> links = {{"Parental Controls", 8}, {"Community Website", 6}, {"Forums", 5},
                                          {"Technical Support", 4}};
    for (QMenu* menu : {window.optionsMenu(), window.infoMenu(), window.helpMenu()})
        for (QAction* action : menu->actions())
        {
            const auto link = links.find(action->text());
            if (link == links.end())
                continue;
            opened.urls.clear();
            action->trigger();
            ASSERT_EQ(opened.urls.size(), 1u) << action->text().toStdString();
            EXPECT_EQ(opened.urls[0], QUrl(ProductLinkUrl(link->second)));
        }
    for (QAction* action : window.optionsMenu()->actions())
        if (action->text() == QLatin1String("Downloader Preferences"))
            action->trigger();
    EXPECT_EQ(preferences.count(), 1);

    QString asked;
    ScreensTest::AnswerNextPrompt(false, &asked);
    window.gamePreferences_triggered();
    EXPECT_EQ(asked, QStringLiteral("Are you sure you want to reset all game preferences?"));
    EXPECT_EQ(reset.count(), 0);
    ScreensTest::AnswerNextPrompt(true);
    window.gamePreferences_triggered();
    EXPECT_EQ(reset.count(), 1);
}

TEST_F(MainWindowTest, PreferencesAreSentOnlyWhenChanged)
{
    MainWindow window;
    QSignalSpy sent(&window, &MainWindow::setDownloaderPreferences);
    window.onDownloaderPreferencesAcquired(true, false, true, false);
    DownloaderPreferenceDialog* dialog = window.downloaderPreferenceDialog();
    EXPECT_TRUE(dialog->isVisible());
    dialog->accept();
    EXPECT_EQ(sent.count(), 0);

    window.onDownloaderPreferencesAcquired(true, false, true, false);
    dialog->findChild<QCheckBox*>(QStringLiteral("enablePeerCheckbox"))->setChecked(false);
    dialog->accept();
    ASSERT_EQ(sent.count(), 1);
    const QList<QVariant> flags = sent.takeFirst();
    EXPECT_EQ(flags.at(0).toBool(), dialog->peerToPeerEnabled());
    EXPECT_FALSE(flags.at(0).toBool());
    EXPECT_EQ(flags.at(1).toBool(), dialog->ignoreSpeedTest());
    EXPECT_EQ(flags.at(2).toBool(), dialog->backFillWhilePlaying());
    EXPECT_EQ(flags.at(3).toBool(), dialog->backFillAfterQuitting());
}

TEST_F(MainWindowTest, StatisticsAreAskedForEvery500MsOnlyWhileTheirDialogShows)
{
    MainWindow window;
    EXPECT_EQ(window.connectionInfoTimer()->interval(), 500);
    EXPECT_TRUE(window.connectionInfoTimer()->isActive());
    QSignalSpy asked(&window, &MainWindow::requestConnectionInfo);
    QTest::qWait(1200);
    EXPECT_EQ(asked.count(), 0);

    window.downloaderConnectionInfo_triggered();
    EXPECT_TRUE(window.connectionInfoDialog()->isVisible());
    QTest::qWait(1100);
    EXPECT_GE(asked.count(), 2);
    EXPECT_LE(asked.count(), 3);

    window.connectionInfoDialog()->hide();
    const int before = asked.count();
    QTest::qWait(1100);
    EXPECT_EQ(asked.count(), before);
}

TEST_F(MainWindowTest, ControlMAndControlSToggleTheSound)
{
    MainWindow window;
    QCheckBox* box = window.muteCheckBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->isChecked());
    const bool mutedAtStart = SoundIsMuted();
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    EXPECT_NE(SoundIsMuted(), mutedAtStart);
    EXPECT_EQ(box->isChecked(), mutedAtStart);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(SoundIsMuted(), mutedAtStart);
    QTest::keyClick(&window, Qt::Key_M);
    EXPECT_EQ(SoundIsMuted(), mutedAtStart);
}

TEST(MainWindowMute, TheBoxIsOffUnlessTheGameInstallsFromDisk)
{
    ToolkitTest::CurrentGame()->diskInstall = false;
    MainWindow window;
    EXPECT_FALSE(window.muteCheckBox()->isEnabled());
}

TEST_F(MainWindowTest, AWindowDroppedNearACornerKeepsAVisibleMargin)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        QPoint dropAt; // where the frame's top-left ends up before the release
        const char* corner;
    };
    const QSize size = window.frameGeometry().size();
    const Case cases[] = {
        {available.bottomRight() - QPoint(10, 10), "bottom right"},
        {available.topLeft() - QPoint(size.width() - 10, size.height() - 10), "top left"},
        {QPoint(available.right() - 5, available.top() - size.height() + 5), "top right"},
        {QPoint(available.left() - size.width() + 5, available.bottom() - 5), "bottom left"},
    };
    for (const Case& c : cases)
    {
        window.move(available.center() - QPoint(size.width() / 2, size.height() / 2));
        QTest::qWait(20);
        const QPoint grab(100, 100);
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, grab);
        const QPoint offset = window.mapToGlobal(grab) - window.frameGeometry().topLeft();
        QMouseEvent move(QEvent::MouseMove, QPointF(grab), QPointF(c.dropAt + offset), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &move);
        QTest::qWait(20);
        EXPECT_EQ(window.frameGeometry().topLeft(), c.dropAt) << c.corner;
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, grab);
        QTest::qWait(20);
        const QRect visible = window.frameGeometry().intersected(available);
        EXPECT_GE(visible.width(), 50) << c.corner;
        EXPECT_GE(visible.height(), 50) << c.corner;
    }
}

TEST_F(MainWindowTest, ASecondMinimumSpecificationErrorIsIgnored)
{
    MainWindow window;
    window.onMinSpecError({{"a", "OS"}, {"b", "RAM"}}, false);
    MinimumSpecificationsDialog* first = window.minimumSpecificationsDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    window.onMinSpecError({{"c", "CPU"}}, false);
    EXPECT_EQ(window.minimumSpecificationsDialog(), first);
    first->accept();
    EXPECT_EQ(window.minimumSpecificationsDialog(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    window.onMinSpecError({{"a", "OS"}}, true);
    MinimumSpecificationsDialog* lasting = window.minimumSpecificationsDialog();
    ASSERT_NE(lasting, nullptr);
    lasting->accept();
    EXPECT_EQ(window.minimumSpecificationsDialog(), lasting);
}

TEST_F(MainWindowTest, TheRelaunchDialogIsMadeOnceAndSkippingDoesNothing)
{
    MainWindow window;
    QSignalSpy exit(&window, &MainWindow::userRequestedExit);
    window.onRelaunchNeeded(true);
    RelaunchDialog* dialog = window.relaunchDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
    window.onRelaunchNeeded(false);
    EXPECT_EQ(window.relaunchDialog(), dialog);
    EXPECT_EQ(exit.count(), 0);
}

} // namespace

TOOLKIT_TEST_MAIN()
