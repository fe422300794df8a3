// The dialogs and the splash: downloader preferences and what counts as a
// change, the relaunch offer, connection statistics, the list of unmet
// requirements, the language choice with and without its external form.
#include "ToolkitTestSupport.h"

#include "Dialogs.h"
#include "OstraneCommon.h"
#include "Prompt.h"
#include "QZPushButton.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

// The compiled-in skin, taken away and given back (its forms then missing).
static void RemoveSkin()
{
    Q_CLEANUP_RESOURCE(skin);
}
static void RestoreSkin()
{
    Q_INIT_RESOURCE(skin);
}

namespace
{

class DialogTest : public ::testing::Test
{
protected:
    ToolkitTest::DefaultParentWindow m_main;
};

using ToolkitTest::ExternalResources;

TEST_F(DialogTest, DownloaderPreferencesReportChangesAgainstTheAgentsValues)
{
    DownloaderPreferenceDialog dialog;
    ASSERT_NE(dialog.findChild<QCheckBox*>("enablePeerCheckbox"), nullptr);
    // The form has no back-fill boxes: those preferences keep the agent's
    // values, so setting any values and changing nothing is no change.
    EXPECT_EQ(dialog.findChild<QCheckBox*>("backFillWhilePlayingCheckbox"), nullptr);
    const struct
    {
        bool peer, speed, whilePlaying, afterQuitting;
    } cases[] = {{false, false, false, false}, {true, true, false, false}, {true, false, true, false},
                 {false, false, false, true}, {true, false, true, true}};
    for (const auto& c : cases)
    {
        dialog.setPreferences(c.peer, c.speed, c.whilePlaying, c.afterQuitting);
        EXPECT_EQ(dialog.peerToPeerEnabled(), c.peer);
        EXPECT_EQ(dialog.ignoreSpeedTest(), c.speed);
        EXPECT_EQ(dialog.backFillWhilePlaying(), c.whilePlaying);
        EXPECT_EQ(dialog.backFillAfterQuitting(), c.afterQuitting);
        EXPECT_FALSE(dialog.hasChanged()) << c.peer << c.speed << c.whilePlaying << c.afterQuitting;
    }
    dialog.setPreferences(true, false, false, false);
    dialog.findChild<QCheckBox*>("ignoreSpeedTestCheckbox")->setChecked(true);
    EXPECT_TRUE(dialog.hasChanged());
    dialog.findChild<QCheckBox*>("ignoreSpeedTestCheckbox")->setChecked(false);
    EXPECT_FALSE(dialog.hasChanged());
}

TEST_F(DialogTest, DownloaderPreferencesOkAcceptsAndCancelRejects)
{
    for (const char* button : {"okButton", "cancelButton"})
    {
        DownloaderPreferenceDialog dialog;
        const std::string name = button;
        ToolkitTest::AnswerNextModal([&dialog, name](QWidget*) {
            QTest::mouseClick(dialog.findChild<QZPushButton*>(QString::fromStdString(name)), Qt::LeftButton);
        });
        dialog.setModal(true);
        EXPECT_EQ(dialog.exec(), name == "okButton" ? QDialog::Accepted : QDialog::Rejected) << button;
    }
}

TEST_F(DialogTest, RelaunchOffersRequiredOrOptionalRestart)
{
    RelaunchDialog dialog;
    QLabel* critical = dialog.findChild<QLabel*>("criticalText");
    QLabel* optional = dialog.findChild<QLabel*>("relaunchText");
    ASSERT_NE(critical, nullptr);
    ASSERT_NE(optional, nullptr);
    EXPECT_TRUE(critical->text().contains("Morvek III launcher"));
    EXPECT_FALSE(critical->text().contains("%1"));
    EXPECT_TRUE(optional->text().contains("Morvek III launcher"));
    EXPECT_TRUE(critical->testAttribute(Qt::WA_TransparentForMouseEvents));

    dialog.setCritical(true);
    EXPECT_EQ(dialog.findChild<QLabel*>("titleBar")->text(), "Update Required");
    EXPECT_EQ(dialog.findChild<QZPushButton*>("relaunchButton")->text(), "Restart Launcher");
    EXPECT_TRUE(dialog.findChild<QZPushButton*>("skipButton")->isHidden());
    EXPECT_TRUE(optional->isHidden());
    EXPECT_FALSE(critical->isHidden());

    dialog.setCritical(false);
    EXPECT_EQ(dialog.findChild<QLabel*>("titleBar")->text(), "Update Available");
    EXPECT_EQ(dialog.findChild<QZPushButton*>("relaunchButton")->text(), "Restart");
    EXPECT_FALSE(dialog.findChild<QZPushButton*>("skipButton")->isHidden());
    EXPECT_FALSE(optional->isHidden());
    EXPECT_TRUE(critical->isHidden());
}

TEST_F(DialogTest, RelaunchIgnoresEscapeAndAnswersItsButtons)
{
    const struct
    {
        const char* button;
        int result;
    } cases[] = {{"relaunchButton", QDialog::Accepted}, {"skipButton", QDialog::Rejected}};
    for (const auto& c : cases)
    {
        RelaunchDialog dialog;
        dialog.setCritical(false);
        dialog.setModal(true);
        bool stillOpenAfterEscape = false;
        const std::string button = c.button;
        ToolkitTest::AnswerNextModal([&](QWidget* modal) {
            QTest::keyClick(modal, Qt::Key_Escape);
            QApplication::processEvents();
            stillOpenAfterEscape = dialog.isVisible();
            QTest::mouseClick(dialog.findChild<QZPushButton*>(QString::fromStdString(button)), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.exec(), c.result) << c.button;
        EXPECT_TRUE(stillOpenAfterEscape);
    }
}

TEST_F(DialogTest, ConnectionStatisticsCases)
{
    ConnectionInfoDialog dialog;
    const QStringList others = {"downloaded",        "download_rate", "local_address",     "public_address",
                                "p2p_downloaded",    "p2p_download_rate", "direct_downloaded", "direct_download_rate",
                                "uploaded",          "upload_rate"};
    auto text = [&](const char* name) { return dialog.findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    auto othersEmpty = [&] {
        for (const QString& name : others)
            if (!dialog.findChild<QLabel*>(name)->text().isEmpty())
                return false;
        return true;
    };
    EXPECT_TRUE(text("completed").isEmpty());
    EXPECT_TRUE(othersEmpty());

    ConnectionInfo failed;
    failed.error = true;
    failed.totalBytes = 100;
    failed.downloadedBytes = 5;
    dialog.setConnectionInfo(failed);
    EXPECT_EQ(text("completed"), "Couldn't get download connection information.");
    EXPECT_TRUE(othersEmpty());

    ConnectionInfo running;
    running.totalBytes = 200;
    running.completedBytes = 50;
    running.downloadedBytes = 1500;
    running.downloadRate = 1048576;
    running.localAddress = QStringLiteral("10.0.0.2");
    running.publicAddress = QStringLiteral("<b>203.0.113.9</b>");
    running.uploadedBytes = 523;
    dialog.setConnectionInfo(running);
    const QString span = QStringLiteral("<span style=\"color:#fec158;\">%1</span>");
    EXPECT_EQ(text("completed"), QStringLiteral("Completed: %1 of %2 ( 25% )")
                                     .arg(span.arg(FormatByteSize(50)), span.arg(FormatByteSize(200))));
    EXPECT_EQ(text("downloaded"), "Downloaded: <span style=\"color:#fec158;\">1.50KB</span>");
    EXPECT_EQ(text("download_rate"), "Download Rate: <span style=\"color:#fec158;\">1.05MB</span>/s");
    EXPECT_EQ(text("local_address"), "Local Address: 10.0.0.2");
    EXPECT_EQ(text("public_address"), "Public Address: &lt;b&gt;203.0.113.9&lt;/b&gt;");
    EXPECT_EQ(text("uploaded"), "Uploaded: <span style=\"color:#fec158;\">523 Bytes</span>");

    ConnectionInfo third;
    third.totalBytes = 3;
    third.completedBytes = 2;
    dialog.setConnectionInfo(third);
    EXPECT_TRUE(text("completed").endsWith("( 66% )")) << text("completed").toStdString();

    dialog.setConnectionInfo(ConnectionInfo());
    EXPECT_EQ(text("completed"), "There is no download in progress.");
    EXPECT_TRUE(othersEmpty());
}

TEST_F(DialogTest, MinimumSpecificationsListNewestFirstUnderTheHeading)
{
    MinimumSpecificationsDialog dialog(true);
    EXPECT_EQ(dialog.findChild<QLabel*>("titleBar")->text(), "Below Minimum Specifications");
    EXPECT_FALSE(dialog.findChild<QLabel*>("requiredLabel")->isHidden());
    EXPECT_FALSE(dialog.isModal());
    dialog.addError("first");
    dialog.addError("second");
    dialog.addError("<i>third</i>");
    QVBoxLayout* layout = dialog.findChild<QVBoxLayout*>("errorLayout");
    ASSERT_NE(layout, nullptr);
    QStringList order;
    for (int i = 0; i < layout->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(layout->itemAt(i)->widget()))
            order << label->text();
    EXPECT_EQ(order, QStringList({"Required Specifications:", "<i>third</i>", "second", "first"}));

    MinimumSpecificationsDialog unable(false);
    EXPECT_EQ(unable.findChild<QLabel*>("titleBar")->text(), "Unable to Install");
    EXPECT_TRUE(unable.findChild<QLabel*>("requiredLabel")->isHidden());
}

TEST_F(DialogTest, MinimumSpecificationsMoreInformationOpensTheRequirementsPage)
{
    std::vector<QUrl> opened;
    const UrlOpener previous = SetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    MinimumSpecificationsDialog dialog(true);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QZPushButton*>("moreInfoButton"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), ProductLinkUrl(0));
    EXPECT_TRUE(opened[0].toString().endsWith("systemrequirements"));
    QTest::mouseClick(dialog.findChild<QZPushButton*>("okButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    SetUrlOpener(previous);
}

TEST_F(DialogTest, LanguagesFillTwoColumnsAndReportTheChecked)
{
    ExternalResources external;
    ASSERT_TRUE(external.registered());
    LanguageSelectionDialog dialog(nullptr, {"enUS", "deDE", "frFR", "esMX", "zhTW"}, {"frFR", "zhTW", "koKR"});
    QGridLayout* grid = dialog.languageGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 3);
    const struct
    {
        int row, column;
        const char* label;
        bool checked;
    } cells[] = {{0, 0, "English (United States)", false}, {0, 1, "German", false}, {1, 0, "French", true},
                 {1, 1, "Spanish (Mexico)", false},         {2, 0, "Chinese (Taiwan)", true}};
    for (const auto& c : cells)
    {
        QLayoutItem* item = grid->itemAtPosition(c.row, c.column);
        ASSERT_NE(item, nullptr) << c.label;
        auto* box = qobject_cast<QCheckBox*>(item->widget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.label));
        EXPECT_EQ(box->isChecked(), c.checked) << c.label;
        EXPECT_EQ(grid->rowMinimumHeight(c.row), c.column == 0 ? 35 : grid->rowMinimumHeight(c.row));
    }
    EXPECT_EQ(grid->itemAtPosition(2, 1), nullptr);
    EXPECT_EQ(dialog.selectedLanguages(), (std::vector<std::string>{"frFR", "zhTW"}));
    qobject_cast<QCheckBox*>(grid->itemAtPosition(0, 1)->widget())->setChecked(true);
    EXPECT_EQ(dialog.selectedLanguages(), (std::vector<std::string>{"deDE", "frFR", "zhTW"}));
}

TEST_F(DialogTest, LanguageOkWithNothingCheckedAsksAndStaysOpen)
{
    ExternalResources external;
    ASSERT_TRUE(external.registered());
    LanguageSelectionDialog dialog(nullptr, {"enUS", "deDE"}, {});
    dialog.setModal(true);
    QString asked;
    // First the dialog itself: press Ok with nothing checked; the prompt
    // that follows is read and closed; then a language is checked and Ok
    // accepts.
    ToolkitTest::AnswerNextModal([&](QWidget*) {
        ToolkitTest::AnswerNextModal([&](QWidget* prompt) {
            if (auto* p = qobject_cast<Prompt*>(prompt))
                asked = p->textLabel()->text();
            EXPECT_TRUE(dialog.isVisible());
            static_cast<QDialog*>(prompt)->accept();
            ToolkitTest::AnswerNextModal([&](QWidget*) {
                EXPECT_TRUE(dialog.isVisible());
                qobject_cast<QCheckBox*>(dialog.languageGrid()->itemAtPosition(0, 0)->widget())->setChecked(true);
                QTest::mouseClick(dialog.findChild<QZPushButton*>("okButton"), Qt::LeftButton);
            });
        });
        QTest::mouseClick(dialog.findChild<QZPushButton*>("okButton"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(asked, "Please choose at least one language.");
    EXPECT_EQ(dialog.selectedLanguages(), (std::vector<std::string>{"enUS"}));
}

TEST_F(DialogTest, LanguageDialogWithoutExternalResourcesHasNoGridAndNoCrash)
{
    LanguageSelectionDialog dialog(nullptr, {"enUS", "deDE", "frFR"}, {"enUS"});
    EXPECT_EQ(dialog.languageGrid(), nullptr);
    EXPECT_TRUE(dialog.selectedLanguages().empty());
    EXPECT_TRUE(dialog.findChildren<QCheckBox*>().isEmpty());
    // Ok is not there to press; the slot still asks for a language.
    bool asked = false;
    ToolkitTest::AnswerNextModal([&](QWidget* modal) {
        asked = qobject_cast<Prompt*>(modal) != nullptr;
        static_cast<QDialog*>(modal)->accept();
    });
    dialog.tryAccept();
    EXPECT_TRUE(asked);
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(DialogTest, EveryDialogCopesWithItsFormMissing)
{
    RemoveSkin();
    ASSERT_FALSE(QFile::exists(":Prompt.ui"));
    {
        Prompt prompt(QStringLiteral("No form"), Prompt::Yes | Prompt::No);
        EXPECT_EQ(prompt.yesButton(), nullptr);
        EXPECT_TRUE(prompt.findChildren<QWidget*>().isEmpty());
        prompt.show();
        QTest::keyClick(&prompt, Qt::Key_Escape);
        EXPECT_EQ(prompt.result(), QDialog::Rejected);

        DownloaderPreferenceDialog preferences;
        // Without boxes every preference keeps the agent's value: nothing changed.
        preferences.setPreferences(true, true, false, true);
        EXPECT_TRUE(preferences.peerToPeerEnabled());
        EXPECT_TRUE(preferences.ignoreSpeedTest());
        EXPECT_FALSE(preferences.backFillWhilePlaying());
        EXPECT_TRUE(preferences.backFillAfterQuitting());
        EXPECT_FALSE(preferences.hasChanged());

        RelaunchDialog relaunch;
        relaunch.setCritical(true);
        relaunch.setCritical(false);

        ConnectionInfoDialog connection;
        ConnectionInfo info;
        info.totalBytes = 10;
        connection.setConnectionInfo(info);

        MinimumSpecificationsDialog minimum(true);
        minimum.addError("line");
        EXPECT_TRUE(minimum.findChildren<QLabel*>().isEmpty());

        Splash splash;
        EXPECT_TRUE(splash.pixmap(Qt::ReturnByValue).isNull());
    }
    RestoreSkin();
    EXPECT_TRUE(QFile::exists(":Prompt.ui"));
}

TEST_F(DialogTest, SplashShowsItsPictureCentredOnTheScreen)
{
    Splash splash;
    ASSERT_FALSE(splash.pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(splash.size(), QImage(":splash.png").size());
    EXPECT_EQ(splash.windowFlags() & (Qt::SplashScreen | Qt::FramelessWindowHint),
              Qt::SplashScreen | Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(splash.testAttribute(Qt::WA_ShowModal));
    EXPECT_EQ(splash.parentWidget(), nullptr);
    EXPECT_LE((splash.geometry().center() - splash.screen()->geometry().center()).manhattanLength(), 1);
}

} // namespace

TOOLKIT_TEST_MAIN()
