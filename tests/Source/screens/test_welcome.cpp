// The screen base and the two welcome screens: Enter and Return press the
// default button only while it is enabled, Install is pressed once until a
// set-up error, the reinstall screen keeps Install hidden and plays, and
// Manual opens the manual page without its hover look.
#include "ScreensTestSupport.h"

#include "InstallScreen.h"
#include "ReinstallScreen.h"
#include "Screen.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace
{

TEST(ScreenBase, EnterAndReturnPressTheEnabledDefaultButtonOnly)
{
    struct Case
    {
        int key;
        bool hasButton;
        bool enabled;
        int clicks;
    };
    const Case cases[] = {
        {Qt::Key_Return, true, true, 1}, {Qt::Key_Enter, true, true, 1}, {Qt::Key_Return, true, false, 0},
        {Qt::Key_Space, true, true, 0},  {Qt::Key_Return, false, true, 0},
    };
    for (const Case& c : cases)
    {
        Screen screen(7);
        EXPECT_EQ(screen.mode(), 7);
        auto* button = new QPushButton(&screen);
        button->setEnabled(c.enabled);
        QSignalSpy clicked(button, &QPushButton::clicked);
        if (c.hasButton)
            screen.setDefaultButton(button);
        QTest::keyClick(&screen, Qt::Key(c.key));
        EXPECT_EQ(clicked.count(), c.clicks) << "key " << c.key << " button " << c.hasButton << " enabled "
                                             << c.enabled;
    }
}

TEST(ScreenBase, RequestExitApprovesAndSetModeStores)
{
    Screen screen(0);
    QSignalSpy approved(&screen, &Screen::exitApproved);
    screen.requestExit();
    EXPECT_EQ(approved.count(), 1);
    screen.setMode(5);
    EXPECT_EQ(screen.mode(), 5);
}

TEST(InstallScreen, ReturnPressesInstallOnceUntilASetUpError)
{
    InstallScreen screen;
    ASSERT_NE(screen.installButton(), nullptr);
    ASSERT_NE(screen.manualButton(), nullptr);
    EXPECT_EQ(screen.defaultButton(), screen.installButton());
    EXPECT_EQ(screen.size(), QSize(760, 490));
    QSignalSpy install(&screen, &InstallScreen::userRequestedInstall);
    QTest::keyClick(&screen, Qt::Key_Return);
    EXPECT_EQ(install.count(), 1);
    EXPECT_FALSE(screen.installButton()->isEnabled());
    QTest::keyClick(&screen, Qt::Key_Return);
    QTest::keyClick(&screen, Qt::Key_Enter);
    EXPECT_EQ(install.count(), 1);

    screen.onInstallSetupError();
    EXPECT_TRUE(screen.installButton()->isEnabled());
    QTest::keyClick(&screen, Qt::Key_Enter);
    EXPECT_EQ(install.count(), 2);
}

TEST(InstallScreen, ExitAndManualButtons)
{
    ScreensTest::OpenedUrls opened;
    InstallScreen screen;
    QSignalSpy exit(&screen, &InstallScreen::userRequestedExit);
    screen.findChild<QZPushButton*>(QStringLiteral("exitButton"))->click();
    EXPECT_EQ(exit.count(), 1);

    screen.manualButton()->setAttribute(Qt::WA_UnderMouse, true);
    screen.manualButton()->click();
    EXPECT_FALSE(screen.manualButton()->testAttribute(Qt::WA_UnderMouse));
    ASSERT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(opened.urls[0], QUrl(ProductLinkUrl(3)));
    EXPECT_FALSE(opened.urls[0].isEmpty());
}

TEST(ReinstallScreen, InstallStaysHiddenAndReturnPlaysOnce)
{
    ReinstallScreen screen;
    screen.show();
    ASSERT_NE(screen.playButton(), nullptr);
    ASSERT_NE(screen.installButton(), nullptr);
    ASSERT_NE(screen.manualButton(), nullptr);
    EXPECT_FALSE(screen.installButton()->isVisible());
    EXPECT_TRUE(screen.playButton()->isVisible());
    EXPECT_EQ(screen.defaultButton(), screen.playButton());

    QSignalSpy play(&screen, &ReinstallScreen::userRequestedPlay);
    QSignalSpy install(&screen, &ReinstallScreen::userRequestedInstall);
    QSignalSpy uninstall(&screen, &ReinstallScreen::userRequestedUninstall);
    QSignalSpy exit(&screen, &ReinstallScreen::userRequestedExit);
    QTest::keyClick(&screen, Qt::Key_Return);
    QTest::keyClick(&screen, Qt::Key_Return);
    EXPECT_EQ(play.count(), 1);
    EXPECT_FALSE(screen.playButton()->isEnabled());

    screen.installButton()->click();
    EXPECT_EQ(install.count(), 1);
    screen.findChild<QZPushButton*>(QStringLiteral("exitButton"))->click();
    EXPECT_EQ(exit.count(), 1);
    ScreensTest::OpenedUrls opened;
    screen.manualButton()->click();
    EXPECT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(uninstall.count(), 0);
}

} // namespace

TOOLKIT_TEST_MAIN()
