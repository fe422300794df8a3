// Pictures of the main window with each screen at the window's real size,
// in American English and German: the install and reinstall screens, the
// options screen with its long licence, and the progress screen in install
// mode (with the slideshow) and in update mode (with the patch notes) at
// 0%, 40% and 100%. Saved under <build>/pictures/screens/. Each picture is
// also judged: not blank, no text wider than its widget, no widget outside
// its parent.
#include "ScreensTestSupport.h"

#include "InstallScreen.h"
#include "MainWindow.h"
#include "OptionsScreen.h"
#include "ProgressScreen.h"
#include "QZWebView.h"
#include "ReinstallScreen.h"
#include "Slideshow.h"
#include "UiLoader.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

#include <iostream>

namespace
{

using Ostrane::UpdateProgressData;
using Stage = UpdateProgressData::Stage;
constexpr int64_t MB = 1000 * 1000;

// Answers every web address with a small news page, so that the pictures
// show what a loaded page looks like without any network.
class LocalPages : public QNetworkAccessManager
{
protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        if (request.url().scheme().startsWith(QLatin1String("http")))
        {
            const QString page = QStringLiteral(
                "<html><body style=\"background:#0c0907;color:#c8b090;font-family:Sylfaen;font-size:14px;"
                "margin:14px\"><h2 style=\"color:#ffcb8d;font-family:'Exocet Tavrenik OT Medium'\">Patch notes "
                "1.2</h2><p>The northern passes are open again. Caravans now rest at the ford of Issel.</p>"
                "<ul><li>Faster loading of the marsh villages.</li><li>The ferryman remembers your last fare."
                "</li><li>Sound of the bell towers no longer stutters.</li></ul></body></html>");
            QNetworkRequest local(QUrl(QStringLiteral("data:text/html;charset=utf-8,") +
                                       QString::fromLatin1(QUrl::toPercentEncoding(page))));
            return QNetworkAccessManager::createRequest(op, local, data);
        }
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

QString Folder()
{
    const QString folder = QStringLiteral(TAVRENIK_BINARY_DIR "/pictures/screens");
    QDir().mkpath(folder);
    return folder;
}

// What a person would call broken: text that does not fit its widget, or a
// widget that pokes out of its parent.
void Judge(QWidget* root, const QString& name)
{
    for (QWidget* widget : root->findChildren<QWidget*>())
    {
        if (!widget->isVisibleTo(root) || !widget->parentWidget())
            continue;
        const QRect inside = widget->parentWidget()->rect();
        // The stage arrows are moved by margins inside their span on purpose.
        if (!widget->objectName().endsWith(QLatin1String("Arrow")))
        {
            EXPECT_TRUE(inside.contains(widget->geometry()))
                << name.toStdString() << ": " << widget->objectName().toStdString() << " lies outside "
                << widget->parentWidget()->objectName().toStdString();
        }
        if (auto* label = qobject_cast<QLabel*>(widget))
        {
            if (label->wordWrap() || label->text().isEmpty() || label->text().contains(QLatin1Char('<')))
                continue;
            const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin();
            EXPECT_LE(needed, label->contentsRect().width())
                << name.toStdString() << ": " << label->objectName().toStdString() << " clips \""
                << label->text().toStdString() << "\"";
        }
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        {
            if (button->text().isEmpty())
                continue;
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 16, button->width())
                << name.toStdString() << ": " << button->objectName().toStdString() << " clips \""
                << button->text().toStdString() << "\"";
        }
    }
}

UpdateProgressData Progress(double fraction)
{
    UpdateProgressData data;
    data.SetProgress(fraction);
    data.SetDownloadRate(fraction < 1.0 ? 2400 * 1000 : 0);
    const int64_t totals[] = {120 * MB, 900 * MB, 2400 * MB};
    const double thresholds[] = {0.035, 0.3, 1.0};
    int64_t left = int64_t(fraction * double(totals[0] + totals[1] + totals[2]));
    for (int i = 0; i < 3; ++i)
    {
        const int64_t done = std::min(left, totals[i]);
        left -= done;
        data.SetStage(i, Stage{totals[i], done, 0, 0, thresholds[i]});
    }
    return data;
}

class Pictures : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        const QString locale = QString::fromLatin1(GetParam());
        std::cout << "locale " << GetParam() << std::endl;
        ToolkitTest::UseProduct(QString(locale).remove(QLatin1Char('_')).toStdString());
        Ostrane::Game* game = ToolkitTest::CurrentGame();
        game->installDirectory = "/games/Tavrenik/Morvek III";
        game->defaultGameDirectory = "Morvek III";
        game->requiredSpace = 7400 * MB;
        game->offeredLanguages = {"enUS", "deDE", "frFR"};
        game->installLanguages = {"enUS", "deDE"};
        game->diskInstall = true;
        game->installed = false;
        m_translation = std::make_unique<ToolkitTest::Translation>(locale);
        ASSERT_TRUE(m_translation->loaded());
        ASSERT_TRUE(m_external.registered());
        ASSERT_TRUE(m_captions.load(QStringLiteral(":slideshow/slideshow_%1.qm").arg(locale)));
        QCoreApplication::installTranslator(&m_captions);
        QLocale::setDefault(QLocale(locale));
        OptionsScreen::resetAgreementRead();
        m_window = std::make_unique<Ostrane::MainWindow>();
        QFramelessDialog::setDefaultParent(m_window.get());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override
    {
        QFramelessDialog::setDefaultParent(nullptr);
        m_window.reset();
        QCoreApplication::removeTranslator(&m_captions);
        QLocale::setDefault(QLocale::c());
        ToolkitTest::UseProduct();
    }

    void Open(Screen* screen)
    {
        m_window->takeScreen(screen);
        m_window->showLogo();
    }

    void Save(const QString& name)
    {
        QTest::qWait(150);
        const QImage picture = m_window->grab().toImage();
        EXPECT_EQ(picture.size(), QSize(820, 620));
        EXPECT_GT(ToolkitTest::DistinctColours(picture), 200u) << name.toStdString();
        const QString path = Folder() + QStringLiteral("/%1_%2.png").arg(QString::fromLatin1(GetParam()), name);
        EXPECT_TRUE(picture.save(path)) << path.toStdString();
        Judge(m_window.get(), name);
    }

    static void ServePages(ProgressScreen* screen)
    {
        for (QWebView* view : screen->findChildren<QWebView*>())
        {
            auto* pages = new LocalPages;
            pages->setParent(view);
            view->page()->setNetworkAccessManager(pages);
        }
    }

    static QStringList Slides()
    {
        QStringList slides;
        for (int i = 1; i <= 5; ++i)
            slides << QStringLiteral(":slideshow/slide%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        return slides;
    }

    ToolkitTest::ExternalResources m_external;
    std::unique_ptr<ToolkitTest::Translation> m_translation;
    QTranslator m_captions;
    std::unique_ptr<Ostrane::MainWindow> m_window;
};

TEST_P(Pictures, WelcomeScreens)
{
    auto* install = new InstallScreen;
    Open(install);
    m_window->hideLogo();
    Save(QStringLiteral("install"));
    install->deleteLater();

    auto* reinstall = new ReinstallScreen;
    Open(reinstall);
    Save(QStringLiteral("reinstall"));
    reinstall->deleteLater();
}

TEST_P(Pictures, OptionsWithALongLicence)
{
    auto* options = new OptionsScreen;
    Open(options);
    m_window->hideLogo();
    EXPECT_FALSE(options->acceptEulaButton()->isEnabled());
    Save(QStringLiteral("options"));
    options->deleteLater();
}

TEST_P(Pictures, ProgressWhileInstallingWithTheSlideshow)
{
    const std::pair<double, const char*> steps[] = {{0.0, "install_0"}, {0.4, "install_40"}, {1.0, "install_100"}};
    auto* screen = new ProgressScreen(1);
    ServePages(screen);
    screen->setupSlideshow(Slides());
    Open(screen);
    screen->startSlideshow();
    for (const auto& [fraction, name] : steps)
    {
        screen->onUpdateProgress(Progress(fraction));
        if (fraction >= 0.4)
            screen->onGameIsPlayable(true);
        if (fraction >= 1.0)
            screen->setMode(2);
        if (fraction == 0.4)
            screen->on_nextSlideButton_clicked();
        Save(QString::fromLatin1(name));
    }
    screen->deleteLater();
}

TEST_P(Pictures, ProgressWhileUpdatingWithThePatchNotes)
{
    const std::pair<double, const char*> steps[] = {{0.0, "update_0"}, {0.4, "update_40"}, {1.0, "update_100"}};
    auto* screen = new ProgressScreen(4);
    ServePages(screen);
    Open(screen);
    screen->setMode(5);
    screen->setMode(6);
    screen->setMode(7);
    QSignalSpy loaded(screen->secondWebView(), &QWebView::loadFinished);
    screen->onShowPatchNotes(QStringLiteral("1.2"));
    EXPECT_TRUE(loaded.wait(5000));
    for (const auto& [fraction, name] : steps)
    {
        screen->onUpdateProgress(Progress(fraction));
        if (fraction >= 0.4)
            screen->onGameIsPlayable(true);
        if (fraction >= 1.0)
            screen->setMode(8);
        Save(QString::fromLatin1(name));
    }
    screen->deleteLater();
}

INSTANTIATE_TEST_SUITE_P(Locales, Pictures, ::testing::Values("en_US", "de_DE"));

} // namespace

TOOLKIT_TEST_MAIN()
