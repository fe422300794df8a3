// The options screen: the licence must have been seen to its end before
// Agree works (a short one enables it at once and starts no watcher), the
// folder errors' prompts, replacing an existing folder (never when the
// folder name would make that the chosen folder itself), the folder chooser
// seam, the languages and the disk-space line, and which licence links open.
#include "ScreensTestSupport.h"

#include "OptionsScreen.h"
#include "QZWebView.h"

#include "engine/FlowController.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWebFrame>
#include <QWebPage>

#include <memory>

namespace
{

class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qRegisterMetaType<std::string>();
        OptionsScreen::resetAgreementRead();
        Ostrane::Game* game = ToolkitTest::CurrentGame();
        m_saved = std::make_unique<Ostrane::Game>(*game);
        game->gameLocale = "enUS";
        game->installDirectory = "/games/Tavrenik/Morvek III";
        game->defaultGameDirectory = "Morvek III";
        game->requiredSpace = 8000000000;
        game->replaceInstall = false;
        game->offeredLanguages = {"enUS", "deDE"};
        game->installLanguages = {"enUS"};
        m_previousChooser = OptionsScreen::setFolderChooser([this](QWidget*, const QString& title,
                                                                   const QString& start) {
            m_chooserTitles << title;
            m_chooserStarts << start;
            return m_chosen;
        });
    }
    void TearDown() override
    {
        OptionsScreen::setFolderChooser(m_previousChooser);
        *ToolkitTest::CurrentGame() = *m_saved;
        QLocale::setDefault(QLocale::c());
    }

    static Ostrane::Game* game() { return ToolkitTest::CurrentGame(); }

    // Scrolls the licence to its end and waits for the watcher to notice.
    static void ScrollToEnd(OptionsScreen& screen)
    {
        QWebFrame* frame = screen.eulaBrowser()->page()->mainFrame();
        frame->setScrollPosition(QPoint(0, frame->scrollBarMaximum(Qt::Vertical)));
    }

    QString m_chosen;
    QStringList m_chooserTitles;
    QStringList m_chooserStarts;
    ToolkitTest::DefaultParentWindow m_main;

private:
    std::unique_ptr<Ostrane::Game> m_saved;
    OptionsScreen::FolderChooser m_previousChooser;
};

TEST_F(OptionsTest, AShortLicenceEnablesAgreeAtOnceAndStartsNoWatcher)
{
    game()->gameLocale = "xxSH";
    OptionsScreen screen;
    EXPECT_FALSE(screen.scrollWatcherRunning());
    EXPECT_TRUE(screen.acceptEulaButton()->isEnabled());
    EXPECT_TRUE(screen.agreeLabel()->text().isEmpty());
    EXPECT_TRUE(OptionsScreen::agreementRead());
    EXPECT_EQ(screen.eulaBrowser()->page()->mainFrame()->toPlainText(),
              QStringLiteral("A short agreement that fits without scrolling."));
}

TEST_F(OptionsTest, ALongLicenceEnablesAgreeOnlyOnceScrolledToItsEnd)
{
    OptionsScreen screen;
    screen.show();
    QSignalSpy read(&screen, &OptionsScreen::eulaRead);
    EXPECT_TRUE(screen.scrollWatcherRunning());
    EXPECT_FALSE(screen.acceptEulaButton()->isEnabled());
    EXPECT_EQ(screen.agreeLabel()->text(), QStringLiteral("You must scroll to the end of the agreement to continue."));
    QTest::qWait(350);
    EXPECT_EQ(read.count(), 0);
    EXPECT_FALSE(screen.acceptEulaButton()->isEnabled());

    QWebFrame* frame = screen.eulaBrowser()->page()->mainFrame();
    ASSERT_GT(frame->scrollBarMaximum(Qt::Vertical), 0);
    frame->setScrollPosition(QPoint(0, frame->scrollBarMaximum(Qt::Vertical) / 2));
    QTest::qWait(250);
    EXPECT_EQ(read.count(), 0);

    ScrollToEnd(screen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return read.count() > 0; }, 1000));
    QTest::qWait(300);
    EXPECT_EQ(read.count(), 1);
    EXPECT_FALSE(screen.scrollWatcherRunning());
    EXPECT_TRUE(screen.acceptEulaButton()->isEnabled());

    // Read once in this run: the next screen enables Agree at once.
    OptionsScreen next;
    EXPECT_TRUE(next.acceptEulaButton()->isEnabled());
}

TEST_F(OptionsTest, AScreenLeftWhileItsWatcherRunsGoesAtOnce)
{
    auto screen = std::make_unique<OptionsScreen>();
    EXPECT_TRUE(screen->scrollWatcherRunning());
    screen.reset();
    QTest::qWait(150);
    SUCCEED();
}

TEST_F(OptionsTest, TheGameLocaleChoosesTheLicence)
{
    game()->gameLocale = "deDE";
    OptionsScreen german;
    EXPECT_TRUE(german.eulaBrowser()->page()->mainFrame()->toPlainText().contains(QStringLiteral("Lizenzvertrag")));
}

TEST_F(OptionsTest, AMissingLocalisedLicenceFallsBackToTheAmericanOne)
{
    OptionsScreen american;
    const QString english = american.eulaBrowser()->page()->mainFrame()->toPlainText();
    game()->gameLocale = "xxXX";
    OptionsScreen fallback;
    EXPECT_FALSE(english.isEmpty());
    EXPECT_EQ(fallback.eulaBrowser()->page()->mainFrame()->toPlainText(), english);
}

TEST_F(OptionsTest, FolderErrorsExplainThemselves)
{
    const std::pair<int, const char*> cases[] = {
        {800, "The selected folder is invalid. Please choose another location."},
        {801, "There is not enough space on the chosen disk. Please choose another location."},
        {802, "Disk ejected. Please reinsert disk."},
        {803, "No network was detected."},
        {804, "The selected folder is owned by the Operating System. Please choose another location."},
        {806, "User does not have permission to write to the selected folder. Please choose another location."},
        {807, "Invalid installation options. Please try again."},
        {0, "Invalid installation options. Please try again."},
    };
    OptionsScreen screen;
    QSignalSpy tickets(&screen, &OptionsScreen::installTicketSubmitted);
    QSignalSpy folders(&screen, &OptionsScreen::installFolderUpdated);
    for (const auto& [code, text] : cases)
    {
        QString shown;
        ScreensTest::AnswerNextPrompt(true, &shown);
        screen.onInstallTicketFailed(code, "/somewhere");
        EXPECT_EQ(shown, QStringLiteral("Could not install.\n") + QString::fromUtf8(text)) << code;
    }
    EXPECT_EQ(tickets.count(), 0);
    EXPECT_EQ(folders.count(), 0);
    EXPECT_FALSE(game()->replaceInstall);
}

TEST_F(OptionsTest, AnExistingFolderAnsweredYesResubmitsTheTicketWithReplaceSet)
{
    OptionsScreen screen;
    QSignalSpy tickets(&screen, &OptionsScreen::installTicketSubmitted);
    QString asked;
    ScreensTest::AnswerNextPrompt(false, &asked);
    screen.onInstallTicketFailed(805, "/games/Tavrenik/Morvek III");
    EXPECT_EQ(asked, QStringLiteral("There is already a folder named Morvek III in this location.  The existing "
                                    "folder will be replaced and any files in it will be deleted.  Is this ok?"));
    EXPECT_EQ(tickets.count(), 0);
    EXPECT_FALSE(game()->replaceInstall);

    ScreensTest::AnswerNextPrompt(true);
    screen.onInstallTicketFailed(805, "/games/Tavrenik/Morvek III");
    ASSERT_EQ(tickets.count(), 1);
    std::unique_ptr<Ostrane::InstallTicket> ticket(tickets.takeFirst().at(0).value<Ostrane::InstallTicket*>());
    ASSERT_NE(ticket, nullptr);
    EXPECT_TRUE(game()->replaceInstall);
    EXPECT_EQ(ticket->game, QString::fromStdString(game()->uid));
    EXPECT_FALSE(ticket->game.isEmpty());
    EXPECT_EQ(ticket->targetDir, QDir::toNativeSeparators(QStringLiteral("/games/Tavrenik/Morvek III")));
}

TEST_F(OptionsTest, AnExistingFolderFromAFolderChangeAnsweredYesSendsTheFolderAgain)
{
    OptionsScreen screen;
    QSignalSpy folders(&screen, &OptionsScreen::installFolderUpdated);
    ScreensTest::AnswerNextPrompt(true);
    screen.onInstallModifyHasError(805, "/elsewhere/Morvek III");
    ASSERT_EQ(folders.count(), 1);
    EXPECT_EQ(folders.takeFirst().at(0).value<std::string>(), "/elsewhere/Morvek III");
    EXPECT_TRUE(game()->replaceInstall);
    EXPECT_TRUE(m_chooserTitles.isEmpty());

    // Any other error stands: the game's folder shows again and the chooser reopens.
    game()->installDirectory = "/games/Previous";
    ScreensTest::AnswerNextPrompt(true);
    screen.onInstallModifyHasError(801, "/elsewhere/Morvek III");
    EXPECT_EQ(screen.installLocationLineEdit()->text(), QDir::toNativeSeparators(QStringLiteral("/games/Previous")));
    EXPECT_EQ(m_chooserTitles.size(), 1);
    EXPECT_EQ(folders.count(), 0);
}

TEST_F(OptionsTest, ReplacingIsNeverOfferedForAFolderNameThatIsTheChosenFolderItself)
{
    const char* unsafe[] = {"", ".", "..", "/", "  ", "./", "../x", "C:\\", "C:", "/games"};
    for (const char* name : unsafe)
    {
        EXPECT_FALSE(OptionsScreen::isReplaceableFolderName(QString::fromUtf8(name))) << name;
        game()->defaultGameDirectory = name;
        game()->replaceInstall = false;
        OptionsScreen screen;
        QSignalSpy tickets(&screen, &OptionsScreen::installTicketSubmitted);
        QString shown;
        ScreensTest::AnswerNextPrompt(true, &shown);
        screen.onInstallTicketFailed(805, "/games");
        EXPECT_EQ(shown, OptionsScreen::installErrorText(800)) << name;
        EXPECT_EQ(tickets.count(), 0) << name;
        EXPECT_FALSE(game()->replaceInstall) << name;
    }
    for (const char* name : {"Morvek III", "Tavrenik Games", "a.b"})
        EXPECT_TRUE(OptionsScreen::isReplaceableFolderName(QString::fromUtf8(name))) << name;
}

TEST_F(OptionsTest, CancellingTheChooserKeepsTheFolderAndSendsNothing)
{
    OptionsScreen screen;
    QSignalSpy folders(&screen, &OptionsScreen::installFolderUpdated);
    game()->replaceInstall = true;
    m_chosen.clear();
    screen.on_changeFolderButton_clicked();
    ASSERT_EQ(m_chooserTitles.size(), 1);
    EXPECT_EQ(m_chooserTitles[0], QStringLiteral("Choose a Folder"));
    EXPECT_EQ(m_chooserStarts[0], QStringLiteral("/games/Tavrenik"));
    EXPECT_EQ(folders.count(), 0);
    EXPECT_TRUE(game()->replaceInstall);
    EXPECT_EQ(screen.installLocationLineEdit()->text(),
              QDir::toNativeSeparators(QStringLiteral("/games/Tavrenik/Morvek III")));

    m_chosen = QStringLiteral("/mnt/big");
    screen.on_changeFolderButton_clicked();
    ASSERT_EQ(folders.count(), 1);
    EXPECT_EQ(folders.takeFirst().at(0).value<std::string>(), "/mnt/big/Morvek III");
    EXPECT_EQ(screen.installLocationLineEdit()->text(), QDir::toNativeSeparators(QStringLiteral("/mnt/big/Morvek III")));
    EXPECT_FALSE(game()->replaceInstall);
}

TEST_F(OptionsTest, AgreeHandsOverATicketForTheShownFolder)
{
    game()->gameLocale = "xxSH";
    OptionsScreen screen;
    QSignalSpy tickets(&screen, &OptionsScreen::installTicketSubmitted);
    QTest::keyClick(&screen, Qt::Key_Return);
    ASSERT_EQ(tickets.count(), 1);
    std::unique_ptr<Ostrane::InstallTicket> ticket(tickets.takeFirst().at(0).value<Ostrane::InstallTicket*>());
    EXPECT_EQ(ticket->targetDir, screen.installLocationLineEdit()->text());
    EXPECT_EQ(ticket->game, QString::fromStdString(game()->uid));
}

TEST_F(OptionsTest, TheDiskSpaceLine)
{
    struct Case
    {
        int64_t bytes;
        QLocale::Language language;
        const char* text;
    };
    const Case cases[] = {
        {8000000000, QLocale::English, "8.00 GB required"},
        {12345678901, QLocale::English, "12.4 GB required"},
        {12345678901, QLocale::German, "12,4 GB required"},
        {0, QLocale::English, "0.00 GB required"},
    };
    for (const Case& c : cases)
    {
        QLocale::setDefault(QLocale(c.language));
        game()->requiredSpace = c.bytes;
        OptionsScreen screen;
        EXPECT_EQ(screen.spaceRequiredLabel()->text(), QString::fromUtf8(c.text)) << c.bytes;
    }
}

TEST_F(OptionsTest, LanguagesLineAndButton)
{
    game()->installLanguages = {"enUS", "deDE", "zhTW"};
    {
        OptionsScreen screen;
        screen.show();
        EXPECT_EQ(screen.installLanguagesLineEdit()->text(),
                  QStringLiteral("English (United States), German, Chinese (Taiwan)"));
        EXPECT_TRUE(screen.changeLanguagesButton()->isVisible());
    }
    game()->offeredLanguages = {"enUS"};
    OptionsScreen single;
    single.show();
    EXPECT_FALSE(single.changeLanguagesButton()->isVisible());
}

TEST_F(OptionsTest, OnlyWebAndMailLinksLeaveTheLicence)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://www.tavrenik.example/legal", true}, {"http://www.tavrenik.example/", true},
        {"mailto:legal@tavrenik.example", true},      {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},               {"ftp://files.example/", false},
        {"qrc:/eula_enUS.html", false},               {"relative/page.html", false},
    };
    OptionsScreen screen;
    for (const auto& [link, opens] : cases)
    {
        ScreensTest::OpenedUrls opened;
        screen.onWebLinkClicked(QUrl(QString::fromUtf8(link)));
        EXPECT_EQ(opened.urls.size(), opens ? 1u : 0u) << link;
    }
}

} // namespace

TOOLKIT_TEST_MAIN()
