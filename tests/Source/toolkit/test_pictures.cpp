// Pictures of every dialog, the prompt and the splash, in American English
// and in languages with long texts (German, French, Polish, Russian,
// Turkish), saved under <build>/pictures/toolkit. Each must show its
// skin (many colours, not blank) and its texts whole (no label or button
// narrower than its text, nothing outside the dialog).
#include "ToolkitTestSupport.h"

#include "Dialogs.h"
#include "OstraneCommon.h"
#include "Prompt.h"
#include "QZPushButton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QStyle>

namespace
{

struct Locale
{
    const char* qt;
    const char* launcher;
};

void PrintTo(const Locale& locale, std::ostream* out)
{
    *out << locale.qt;
}

class Pictures : public ::testing::TestWithParam<Locale>
{
protected:
    void SetUp() override
    {
        ToolkitTest::UseProduct(GetParam().launcher);
        m_translation = std::make_unique<ToolkitTest::Translation>(QString::fromLatin1(GetParam().qt));
        ASSERT_TRUE(m_translation->loaded());
        ASSERT_TRUE(m_external.registered());
    }
    void TearDown() override
    {
        m_translation.reset();
        ToolkitTest::UseProduct();
    }

    // Shows, grabs, saves and judges one window.
    void Check(QWidget* window, const QString& name)
    {
        window->show();
        QApplication::processEvents();
        const QImage picture = window->grab().toImage();
        const QString path =
            ToolkitTest::PictureFolder() + QLatin1Char('/') + name + QLatin1Char('_') + GetParam().qt + ".png";
        EXPECT_TRUE(picture.save(path)) << path.toStdString();
        EXPECT_GT(ToolkitTest::DistinctColours(picture), 200u) << name.toStdString();
        const QRect inside = window->rect();
        for (QWidget* child : window->findChildren<QWidget*>())
        {
            if (!child->isVisibleTo(window))
                continue;
            const QString what = name + " " + child->objectName() + " \"";
            QRect placed(child->mapTo(window, QPoint(0, 0)), child->size());
            if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty())
            {
                const QString text = what + label->text() + "\"";
                EXPECT_TRUE(inside.contains(placed)) << text.toStdString();
                if (label->wordWrap())
                    EXPECT_LE(label->heightForWidth(label->width()), label->height() + 2) << text.toStdString();
                else
                    EXPECT_LE(label->sizeHint().width(), label->width() + 1) << text.toStdString();
            }
            if (auto* button = qobject_cast<QAbstractButton*>(child); button && !button->text().isEmpty())
            {
                const QString text = what + button->text() + "\"";
                EXPECT_TRUE(inside.contains(placed)) << text.toStdString();
                int room = button->width();
                if (qobject_cast<QPushButton*>(button))
                    room -= 2 * 7; // the rounded ends of the skin's buttons
                else
                    room -= 28; // the check box's indicator and spacing
                EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), room) << text.toStdString();
            }
        }
    }

    std::unique_ptr<ToolkitTest::Translation> m_translation;
    ToolkitTest::DefaultParentWindow m_main;
    ToolkitTest::ExternalResources m_external;
};

TEST_P(Pictures, Prompts)
{
    Prompt question(QStringLiteral("Install not complete.  Are you sure you wish to cancel?"),
                    Prompt::Yes | Prompt::No);
    Check(&question, "prompt_question");
    Prompt info(QStringLiteral("Your video card driver is out of date. A newer driver is recommended for the best "
                               "experience. Visit the support site now?"),
                Prompt::Ok | Prompt::Cancel);
    Check(&info, "prompt_ok_cancel");
}

TEST_P(Pictures, Dialogs)
{
    DownloaderPreferenceDialog preferences;
    preferences.setPreferences(true, false, false, false);
    Check(&preferences, "downloader_preferences");

    RelaunchDialog critical;
    critical.setCritical(true);
    Check(&critical, "relaunch_required");
    RelaunchDialog optional;
    optional.setCritical(false);
    Check(&optional, "relaunch_available");

    ConnectionInfoDialog connection;
    ConnectionInfo info;
    info.totalBytes = 7'516'192'768;
    info.completedBytes = 2'254'857'830;
    info.downloadedBytes = 2'254'857'830;
    info.downloadRate = 1'887'436;
    info.localAddress = QStringLiteral("192.168.1.24");
    info.publicAddress = QStringLiteral("203.0.113.77");
    info.p2pDownloadedBytes = 604'241'100;
    info.p2pDownloadRate = 412'000;
    info.directDownloadedBytes = 1'650'616'730;
    info.directDownloadRate = 1'475'436;
    info.uploadedBytes = 98'566'144;
    info.uploadRate = 64'000;
    connection.setConnectionInfo(info);
    Check(&connection, "connection_info");

    MinimumSpecificationsDialog minimum(true);
    // The agent names unmet requirements by key; the product gives their texts.
    for (const char* key : {"WindowsVistaRequiredMemory", "WindowsRequiredProcessor", "WindowsVistaRequiredSP"})
        minimum.addError(MinSpecText(QString::fromLatin1(key)));
    Check(&minimum, "minimum_specifications");

    LanguageSelectionDialog languages(nullptr, {"enUS", "deDE", "frFR", "esES", "ruRU"}, {"enUS", "ruRU"});
    Check(&languages, "language_selection");
}

TEST_P(Pictures, Splash)
{
    Splash splash;
    Check(&splash, "splash");
}

INSTANTIATE_TEST_SUITE_P(Locales, Pictures,
                         ::testing::Values(Locale{"en_US", "enUS"}, Locale{"de_DE", "deDE"}, Locale{"fr_FR", "frFR"},
                                           Locale{"pl_PL", "plPL"}, Locale{"ru_RU", "ruRU"}, Locale{"tr_TR", "trTR"}),
                         [](const ::testing::TestParamInfo<Locale>& info) { return std::string(info.param.qt); });

} // namespace

TOOLKIT_TEST_MAIN()
