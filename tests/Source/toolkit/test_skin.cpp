// The skin as the launcher finds it: every image a form's style sheet or
// pixmap names exists, the faces register under the families the style
// sheets ask for, the licence pages and Qt's settings file are compiled in
// (the settings leave Qt's own paths alone), the external resources hold the
// sounds, music, pictures, captions and the language form; and a picture
// of the main window's form with each screen's form inside it.
#include "ToolkitTestSupport.h"

#include "PulsingProgressBar.h"
#include "QTransparentLabel.h"

#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

namespace
{

const char* const k_forms[] = {"MainWindow",        "InstallScreen",          "ReinstallScreen",
                               "OptionsScreen",     "ProgressScreen",         "Prompt",
                               "DownloaderPreferenceDialog", "RelaunchDialog", "ConnectionInfoDialog",
                               "MinimumSpecificationsDialog"};

QString ReadResource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(Skin, EveryImageTheFormsNameIsThere)
{
    const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)|<pixmap>([^<]+)</pixmap>|\"(:images/[^\"]+)\""));
    int found = 0;
    std::vector<QString> forms;
    for (const char* form : k_forms)
        forms.push_back(FormResourcePath(QString::fromLatin1(form)));
    for (const QString& path : forms)
    {
        const QString text = ReadResource(path);
        ASSERT_FALSE(text.isEmpty()) << path.toStdString();
        auto matches = url.globalMatch(text);
        while (matches.hasNext())
        {
            const auto match = matches.next();
            QString image = match.captured(1) + match.captured(2) + match.captured(3);
            if (!image.startsWith(':'))
                continue;
            ++found;
            EXPECT_FALSE(QImage(image).isNull()) << path.toStdString() << " " << image.toStdString();
        }
    }
    EXPECT_GT(found, 40);
    for (const char* image : {":images/button_small_normal.png", ":images/button_small_hover.png",
                              ":images/button_small_pressed.png", ":images/button_small_disabled.png",
                              ":images/dialog_frame.png", ":images/dialog_background.png", ":images/logo.png",
                              ":images/main_background.png", ":images/progress_lead_green.png",
                              ":images/progress_highlight.png", ":images/arrow_left.png", ":images/arrow_right.png",
                              ":splash.png", ":/icons/500.png", ":/icons/501.png", ":/icons/502.png", ":/icons/503.png"})
        EXPECT_FALSE(QImage(QString::fromLatin1(image)).isNull()) << image;
}

TEST(Skin, FacesRegisterUnderTheStyleSheetsFamilies)
{
    EXPECT_TRUE(Ostrane::CurrentProductSpecific()->registerFonts());
    const QStringList families = QFontDatabase().families();
    EXPECT_TRUE(families.contains("Exocet Tavrenik OT Medium"));
    EXPECT_TRUE(families.contains("Sylfaen"));
    for (const char* licence : {"ExocetTavrenikOT-Medium.LICENSE.txt", "Sylfaen.LICENSE.txt"})
        EXPECT_TRUE(QFile::exists(QStringLiteral(TAVRENIK_SOURCE_DIR "/resources/skin/fonts/") + licence));
}

TEST(Skin, PagesAndQtSettingsAreCompiledIn)
{
    for (const char* page : {":eula_enUS.html", ":eula_deDE.html", ":eula_frFR.html", ":eula_beta.html"})
        EXPECT_TRUE(ReadResource(QString::fromLatin1(page)).contains("<h2>")) << page;
    ASSERT_TRUE(QFile::exists(":/qt/etc/qt.conf"));
    // The settings name no paths: Qt still finds its own plugins.
    EXPECT_TRUE(QFile::exists(QLibraryInfo::location(QLibraryInfo::PluginsPath) + "/platforms"))
        << QLibraryInfo::location(QLibraryInfo::PluginsPath).toStdString();
}

TEST(Skin, ExternalResourcesHoldSoundsMusicPicturesCaptionsAndTheLanguageForm)
{
    auto external = std::make_unique<ToolkitTest::ExternalResources>();
    ASSERT_TRUE(external->registered());
    for (const char* sound : {":Hover.wav", ":PageLink.wav", ":Eula.wav", ":ExternalLink.wav", ":InstallFailed.wav"})
        EXPECT_TRUE(ReadResource(QString::fromLatin1(sound)).startsWith("RIFF")) << sound;
    // Kept as Ogg only: the sound system converts them when the .wav is asked for.
    for (const char* name : {"Startup", "BeginInstall", "InstallComplete"})
    {
        EXPECT_FALSE(QFile::exists(QStringLiteral(":%1.wav").arg(name))) << name;
        EXPECT_TRUE(ReadResource(QStringLiteral(":%1.ogg").arg(name)).startsWith("OggS")) << name;
    }
    EXPECT_TRUE(ReadResource(":slideshow/InstallLoop.ogg").startsWith("OggS"));
    int slides = 0;
    for (const QString& name : QDir(":slideshow").entryList({"*.png", "*.jpg"}))
    {
        ++slides;
        EXPECT_EQ(QImage(":slideshow/" + name).size(), QSize(600, 300)) << name.toStdString();
    }
    EXPECT_EQ(slides, 5);
    for (const char* locale : {"de_DE", "en_GB", "en_SG", "en_US", "es_ES", "es_MX", "fr_FR", "it_IT", "ko_KR",
                               "pl_PL", "pt_BR", "ru_RU", "tr_TR", "zh_CN", "zh_TW"})
    {
        QTranslator captions;
        ASSERT_TRUE(captions.load(QStringLiteral("slideshow_") + locale, ":slideshow")) << locale;
        for (const char* key : {"slide01", "slide05"})
        {
            const QString caption = captions.translate("Slideshow", key);
            EXPECT_FALSE(caption.isEmpty()) << locale << " " << key;
            EXPECT_NE(caption, QString::fromLatin1(key)) << locale;
        }
    }
    EXPECT_TRUE(ReadResource(":LanguageSelectionDialog.ui").contains("languageGrid"));
    external.reset();
    EXPECT_FALSE(QFile::exists(":LanguageSelectionDialog.ui"));
}

TEST(Skin, EveryLocaleTranslatesTheDialogs)
{
    const struct
    {
        const char* locale;
        const char* cancel;
    } cases[] = {{"de_DE", "Abbrechen"}, {"fr_FR", "Annuler"}, {"ko_KR", "취소"}, {"zh_TW", "取消"},
                 {"en_GB", "Cancel"},    {"ru_RU", "Отмена"}};
    for (const auto& c : cases)
    {
        ToolkitTest::Translation translation{QString::fromLatin1(c.locale)};
        ASSERT_TRUE(translation.loaded()) << c.locale;
        EXPECT_EQ(QCoreApplication::translate("Prompt", "Cancel"), QString::fromUtf8(c.cancel)) << c.locale;
    }
    for (const char* locale : {"de_DE", "en_GB", "en_SG", "en_US", "es_ES", "es_MX", "fr_FR", "it_IT", "ko_KR",
                               "pl_PL", "pt_BR", "ru_RU", "tr_TR", "zh_CN", "zh_TW"})
    {
        ToolkitTest::Translation translation{QString::fromLatin1(locale)};
        ASSERT_TRUE(translation.loaded()) << locale;
        // Every placeholder survives translation.
        const QString completed = QCoreApplication::translate("ConnectionInfoDialog", "Completed: %1 of %2 ( %3% )")
                                      .arg("<one>", "<two>", "<three>");
        EXPECT_TRUE(completed.contains("<one>") && completed.contains("<two>") && completed.contains("<three>"))
            << locale << " " << completed.toStdString();
        EXPECT_TRUE(QCoreApplication::translate("RelaunchDialog",
                                                "A critical update is available for the %1 launcher. Please restart "
                                                "the launcher to automatically apply the update.")
                        .contains("%1"))
            << locale;
    }
}

TEST(Skin, MainWindowWithEachScreen)
{
    ToolkitTest::ExternalResources external;
    for (const char* screen : {"InstallScreen", "ReinstallScreen", "OptionsScreen", "ProgressScreen"})
    {
        QWidget window;
        window.setAttribute(Qt::WA_TranslucentBackground);
        ASSERT_NE(LoadUiForm(&window, QStringLiteral("MainWindow"), false), nullptr);
        QWidget* holder = window.findChild<QWidget*>("screenHolderWidget");
        ASSERT_NE(holder, nullptr);
        auto* content = new QWidget(holder);
        ASSERT_NE(LoadUiForm(content, QString::fromLatin1(screen), false), nullptr) << screen;
        // The progress screen as an install shows it: a slide with its
        // caption over the hidden page, the bar part filled.
        if (QString(screen) == "ProgressScreen")
        {
            ASSERT_TRUE(external.registered());
            content->findChild<QWidget*>("webView")->hide();
            auto* front = content->findChild<QTransparentLabel*>("slideshowFront");
            ASSERT_NE(front, nullptr);
            front->setImage(":slideshow/slide03.jpg");
            content->findChild<QTransparentLabel*>("slideshowLabel")
                ->setText("Forge relics in the fires beneath the mountain.");
            auto* bar = content->findChild<PulsingProgressBar*>("progressBar");
            ASSERT_NE(bar, nullptr);
            bar->setValue(45);
        }
        window.show();
        QApplication::processEvents();
        const QImage picture = window.grab().toImage();
        EXPECT_TRUE(picture.save(ToolkitTest::PictureFolder() + "/main_window_" + screen + ".png"));
        EXPECT_GT(ToolkitTest::DistinctColours(picture), 500u) << screen;
    }
}

} // namespace

TOOLKIT_TEST_MAIN()
