// Form loader, widget factory and translator: which form a class loads,
// what moving the children does, the custom widgets and properties the forms
// carry, missing and broken forms, and the "allcaps" rule.
#include "ToolkitTestSupport.h"

#include "PulsingProgressBar.h"
#include "QTransparentLabel.h"
#include "QZPushButton.h"
#include "QZWebView.h"

#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QLabel>

namespace Toolkit::Probe
{
// A class in a namespace: its form is named after the last part only.
class ReinstallScreen : public QWidget
{
    Q_OBJECT
};
} // namespace Toolkit::Probe

namespace
{

TEST(FormLoader, ClassNamesNameTheirForms)
{
    const struct
    {
        const char* qualified;
        const char* form;
    } cases[] = {{"Ostrane::MainWindow", "MainWindow"},
                 {"Prompt", "Prompt"},
                 {"A::B::OptionsScreen", "OptionsScreen"},
                 {"Trailing::", ""},
                 {"ostrane::mainwindow", "mainwindow"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormClassName(QString::fromLatin1(c.qualified)), QString::fromLatin1(c.form)) << c.qualified;
    Toolkit::Probe::ReinstallScreen probe;
    EXPECT_EQ(FormClassName(&probe), "ReinstallScreen");
    EXPECT_EQ(FormResourcePath("MainWindow"), ":MainWindow.ui");
}

TEST(FormLoader, NamespacedClassLoadsItsFormAndKeepsOneChild)
{
    Toolkit::Probe::ReinstallScreen screen;
    QWidget* form = LoadUiForm(&screen, FormClassName(&screen), false);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parentWidget(), &screen);
    EXPECT_FALSE(form->isWindow());
    EXPECT_EQ(screen.children().size(), 1);
    EXPECT_EQ(screen.size(), form->size());
    EXPECT_EQ(screen.size(), QSize(760, 490));
    // Lookups are recursive: the buttons are found through the form.
    EXPECT_NE(screen.findChild<QZPushButton*>("playButton"), nullptr);
}

TEST(FormLoader, MainWindowFormThroughTheQualifiedName)
{
    QWidget window;
    QWidget* form = LoadUiForm(&window, FormClassName(QStringLiteral("Ostrane::MainWindow")), false);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(window.size(), QSize(820, 620));
    for (const char* name : {"frameLogoImage", "mainWindowContentWidget", "screenHolderWidget", "menuWidget",
                             "leftButtonTray", "rightButtonTray", "winMuteCheckBox"})
        EXPECT_NE(window.findChild<QWidget*>(name), nullptr) << name;
    for (const char* name : {"winMinButton", "winExitButton", "osxExitButton", "osxMinButton"})
        EXPECT_NE(window.findChild<QZPushButton*>(name), nullptr) << name;
    EXPECT_EQ(window.findChild<QZPushButton*>("winExitButton")->parentWidget()->objectName(), "rightButtonTray");
    QWidget* logo = window.findChild<QWidget*>("frameLogoImage");
    EXPECT_TRUE(logo->property("skipHidingLogo").isValid());
    // The form (a main window in the form) is an ordinary child and shows
    // with the widget it fills.
    EXPECT_FALSE(form->isWindow());
    window.show();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(window.findChild<QWidget*>("screenHolderWidget")->isVisible());
}

TEST(FormLoader, MovingChildrenCopiesTheTopLevelsSettings)
{
    QDialog dialog;
    const QString sheetBefore = dialog.styleSheet();
    QWidget* form = LoadUiForm(&dialog, QStringLiteral("Prompt"), true);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(sheetBefore.isEmpty());
    // Every former child of the form is now the dialog's; the form stays, empty.
    EXPECT_TRUE(form->findChildren<QWidget*>().isEmpty());
    QStringList names;
    for (QObject* child : dialog.children())
        if (child->isWidgetType())
            names << child->objectName();
    EXPECT_EQ(names, QStringList({"PromptClass", "backgroundWidget", "contentWidget", "frame"}));
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(dialog.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(dialog.styleSheet(), form->styleSheet());
    EXPECT_TRUE(dialog.styleSheet().contains("#ffcb8d"));
    EXPECT_EQ(dialog.size(), QSize(557, 372));
    EXPECT_FALSE(form->isWindow());
    // The same button is found whether or not the children moved.
    QZPushButton* yes = dialog.findChild<QZPushButton*>("yesButton");
    ASSERT_NE(yes, nullptr);
    EXPECT_TRUE(dialog.isAncestorOf(yes));
    EXPECT_FALSE(form->isAncestorOf(yes));
}

TEST(FormLoader, EveryCompiledInFormHoldsItsNamedWidgets)
{
    const struct
    {
        const char* form;
        QSize size;
        std::vector<const char*> names;
    } forms[] = {
        {"Prompt", {557, 372}, {"yesButton", "noButton", "frame", "textBrowser", "backgroundWidget"}},
        {"DownloaderPreferenceDialog",
         {557, 461},
         {"titleBar", "ignoreSpeedTestCheckbox", "enablePeerCheckbox", "okButton", "cancelButton"}},
        {"RelaunchDialog", {557, 372}, {"titleBar", "relaunchButton", "skipButton", "criticalText", "relaunchText"}},
        {"ConnectionInfoDialog",
         {650, 330},
         {"completed", "downloaded", "download_rate", "local_address", "public_address", "p2p_downloaded",
          "p2p_download_rate", "direct_downloaded", "direct_download_rate", "uploaded", "upload_rate", "textLayout",
          "okButton"}},
        {"MinimumSpecificationsDialog", {557, 372}, {"frame", "titleBar", "requiredLabel", "moreInfoButton", "okButton"}},
        {"InstallScreen", {760, 490}, {"installButton", "manualButton", "exitButton"}},
        {"ReinstallScreen", {760, 490}, {"playButton", "installButton", "exitButton"}},
        {"OptionsScreen",
         {760, 490},
         {"acceptEulaButton", "agreeLabel", "changeFolderButton", "changeLanguagesButton", "eulaBrowser",
          "frontEulaWidget", "installLanguagesLineEdit", "installLocationLineEdit", "spaceRequiredLabel"}},
        {"ProgressScreen",
         {760, 490},
         {"nextSlideButton", "prevSlideButton", "slideshowWidget", "slideshowBack", "slideshowFront", "slideshowLabel",
          "progressBarFrame", "webView", "progressBarWidget", "updatingProgressBarArt", "stage2Arrow", "stage3Arrow",
          "stage1Widget", "stage1Label", "stage1InfoLabel", "stage2Widget", "stage2Label", "stage2InfoLabel",
          "stage3Widget", "stage3Label", "stage3InfoLabel", "progressBar", "playButton", "statusText",
          "completionPercentageText"}},
        {"MainWindow", {820, 620}, {"screenHolderWidget"}},
    };
    for (const auto& f : forms)
    {
        QWidget holder;
        ASSERT_NE(LoadUiForm(&holder, QString::fromLatin1(f.form), false), nullptr) << f.form;
        EXPECT_EQ(holder.size(), f.size) << f.form;
        for (const char* name : f.names)
            EXPECT_NE(holder.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << f.form << " " << name;
    }
}

TEST(FormLoader, FactoryMakesTheLaunchersOwnWidgetsWithTheirProperties)
{
    QWidget screen;
    ASSERT_NE(LoadUiForm(&screen, QStringLiteral("ProgressScreen"), false), nullptr);
    QZPushButton* play = screen.findChild<QZPushButton*>("playButton");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->glowColor(), "red");
    EXPECT_DOUBLE_EQ(play->glowOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(play->glowBrightness(), 2.5);
    EXPECT_EQ(play->glowRadius(), 8);
    EXPECT_EQ(play->property("depression").toInt(), 2);
    EXPECT_EQ(play->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(screen.findChild<QZWebView*>("webView"), nullptr);
    EXPECT_NE(screen.findChild<PulsingProgressBar*>("progressBar"), nullptr);
    auto* caption = screen.findChild<QTransparentLabel*>("slideshowLabel");
    ASSERT_NE(caption, nullptr);
    EXPECT_FLOAT_EQ(caption->property("shadowOpacity").toFloat(), 0.8f);
    EXPECT_EQ(caption->property("shadowColor").toString(), "black");
    EXPECT_EQ(caption->property("shadowRadius").toInt(), 10);
    EXPECT_TRUE(screen.findChild<QLabel*>("statusText")->property("spanStyle").toString().contains("color"));

    QZUiLoader loader;
    std::unique_ptr<QWidget> plain(loader.createWidget("QLabel", nullptr, "plain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(QString(plain->metaObject()->className()), "QLabel");
    EXPECT_EQ(plain->objectName(), "plain");
    std::unique_ptr<QWidget> unknown(loader.createWidget("NoSuchWidgetClass", nullptr, "x"));
    EXPECT_EQ(unknown, nullptr);
}

TEST(FormLoader, MissingOrBrokenFormLeavesTheWidgetEmpty)
{
    EXPECT_EQ(LoadUiForm(nullptr, QStringLiteral("Prompt"), true), nullptr);

    QDialog dialog;
    dialog.resize(123, 45);
    EXPECT_EQ(LoadUiForm(&dialog, QStringLiteral("NoSuchForm"), true), nullptr);
    EXPECT_TRUE(dialog.children().isEmpty());
    EXPECT_EQ(dialog.size(), QSize(123, 45));

    // A layout class the builder cannot make used to crash inside Qt's own
    // form builder (found by the form fuzz target).
    const QByteArray unknownLayout =
        "<ui version=\"4.0\"><class>X</class><widget class=\"QWidget\" name=\"XClass\">"
        "<widget class=\"QWidget\" name=\"tray\"><layout class=\"QHB;oxLayout\" name=\"l\">"
        "<property name=\"leftMargin\"><number>0</number></property><property name=\"topMargin\"><number>0</number>"
        "</property><property name=\"rightMargin\"><number>0</number></property><property name=\"bottomMargin\">"
        "<number>0</number></property></layout></widget></widget></ui>";
    for (const QByteArray& bytes : {QByteArray("not a form"), QByteArray("<ui version=\"4.0\"><widget"),
                                    QByteArray("<ui version=\"4.0\"></ui>"), QByteArray(), unknownLayout})
    {
        QWidget widget;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(LoadUiForm(&widget, &buffer, true), nullptr) << bytes.constData();
        EXPECT_TRUE(widget.findChildren<QWidget*>().isEmpty());
    }
}

// The launcher's forms need no designer plugin: building a loader loads none
// (Debian's pull in Qt Quick and QML) and leaves the library paths as they were.
TEST(FormLoader, LoaderLoadsNoDesignerPluginAndKeepsTheLibraryPaths)
{
    const auto mapsDesignerPlugin = []
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/designer/");
    };
    ASSERT_FALSE(mapsDesignerPlugin());
    QCoreApplication::addLibraryPath(QStringLiteral("."));
    const QStringList paths = QCoreApplication::libraryPaths();
    {
        QZUiLoader loader;
        EXPECT_TRUE(loader.pluginPaths().isEmpty()) << loader.pluginPaths().join(QLatin1Char(' ')).toStdString();
        QWidget widget;
        ASSERT_NE(LoadUiForm(&widget, QStringLiteral("ProgressScreen"), true), nullptr);
        EXPECT_NE(widget.findChild<QZWebView*>(QStringLiteral("webView")), nullptr);
    }
    EXPECT_EQ(QCoreApplication::libraryPaths(), paths);
    EXPECT_FALSE(mapsDesignerPlugin());
}

TEST(Translator, AllCapsUpperCasesTheTranslationOrTheSource)
{
    QZTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(TOOLKIT_ALLCAPS_QM)));
    const struct
    {
        const char* context;
        const char* disambiguation;
        const char* expected; // null: no translation, Qt falls back
    } cases[] = {{"ProbeContext", "allcaps", "SPIELEN"},
                 {"ProbeContext", "button", "Spielen"},
                 {"ProbeContext", nullptr, "Los"},
                 {"OtherContext", "allcaps", "PLAY"},
                 {"OtherContext", "button", nullptr},
                 {"OtherContext", "ALLCAPS", nullptr}};
    for (const auto& c : cases)
    {
        const QString result = translator.translate(c.context, "Play", c.disambiguation);
        if (c.expected)
            EXPECT_EQ(result, QString::fromLatin1(c.expected)) << c.context << " " << (c.disambiguation ? c.disambiguation : "-");
        else
            EXPECT_TRUE(result.isEmpty()) << c.context << " " << c.disambiguation;
    }
    // Installed, it answers for the whole application.
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(QCoreApplication::translate("Nothing", "install now", "allcaps"), "INSTALL NOW");
    EXPECT_EQ(QCoreApplication::translate("Nothing", "install now"), "install now");
    QCoreApplication::removeTranslator(&translator);
}

} // namespace

TOOLKIT_TEST_MAIN()

#include "test_loader.moc"
