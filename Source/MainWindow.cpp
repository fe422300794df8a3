#include "MainWindow.h"

#include "Dialogs.h"
#include "OstraneCommon.h"
#include "Prompt.h"
#include "Screen.h"
#include "Sound/Sound.h"
#include "UiLoader.h"

#include "backend/Game.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>

namespace Ostrane
{

namespace
{
enum ProductLink
{
    k_technicalSupportLink = 4,
    k_forumsLink = 5,
    k_communityLink = 6,
    k_downloadPublicTestLink = 7,
    k_parentalControlsLink = 8,
};

void OpenLinkWithSound(int index)
{
    SoundPlay(":ExternalLink.wav", 100);
    OpenProductLink(index);
}
} // namespace

MainWindow::MainWindow() : QMainWindow(nullptr, Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint)
{
    m_connectionInfoDialog = new ConnectionInfoDialog(this);
    m_downloaderPreferenceDialog = new DownloaderPreferenceDialog(this);

    if (QWidget* form = LoadUiForm(this, QStringLiteral("MainWindow"), false))
    {
        setCentralWidget(form);
        setFixedSize(form->size());
    }
    m_frameLogoImage = findChild<QLabel*>(QStringLiteral("frameLogoImage"));
    m_mainWindowContentWidget = findChild<QWidget*>(QStringLiteral("mainWindowContentWidget"));
    m_screenHolderWidget = findChild<QWidget*>(QStringLiteral("screenHolderWidget"));
    m_menuWidget = findChild<QWidget*>(QStringLiteral("menuWidget"));
    m_leftButtonTray = findChild<QWidget*>(QStringLiteral("leftButtonTray"));
    m_rightButtonTray = findChild<QWidget*>(QStringLiteral("rightButtonTray"));
    m_winMuteCheckBox = findChild<QCheckBox*>(QStringLiteral("winMuteCheckBox"));
    ApplyLocaleFontFixups(this);
    setAttribute(Qt::WA_TranslucentBackground);

    QApplication::setApplicationName(ProductTitle());
    setWindowTitle(ProductTitle());

    if (m_frameLogoImage)
        m_frameLogoImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_mainWindowContentWidget)
        m_mainWindowContentWidget->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(&m_connectionInfoTimer, &QTimer::timeout, this, &MainWindow::needRequestConnectionInfo);
    m_connectionInfoTimer.start(500);

    if (m_leftButtonTray)
        m_leftButtonTray->hide();

    buildMenuBar();

    hideLogo();
    setFocusPolicy(Qt::WheelFocus);

    connect(m_downloaderPreferenceDialog, &QDialog::accepted, this, &MainWindow::onDownloaderPreferenceChanged);
    if (m_winMuteCheckBox)
    {
        connect(m_winMuteCheckBox, &QCheckBox::stateChanged, this, &MainWindow::muteCheckBox_stateChanged);
        const Game* game = CurrentNamedGame();
        m_winMuteCheckBox->setEnabled(game && game->diskInstall);
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen())
    {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

MainWindow::~MainWindow()
{
    delete m_relaunchDialog;
    delete m_minSpecDialog;
    delete m_connectionInfoDialog;
    delete m_downloaderPreferenceDialog;
}

QAction* MainWindow::addMenuAction(QMenu* menu, const QString& text, void (MainWindow::*slot)(), bool alwaysEnabled)
{
    QAction* action = menu->addAction(text);
    if (alwaysEnabled)
        action->setProperty("alwaysEnabled", true);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void MainWindow::buildMenuBar()
{
    m_menuBar = new QMenuBar(m_menuWidget ? m_menuWidget : this);
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    m_menuBar->setNativeMenuBar(false);
    if (m_menuWidget && m_menuWidget->layout())
        m_menuWidget->layout()->addWidget(m_menuBar);

    m_optionsMenu = m_menuBar->addMenu(tr("Options"));
    m_resetGamePreferencesAction =
        addMenuAction(m_optionsMenu, tr("Reset Game Preferences"), &MainWindow::gamePreferences_triggered);
    m_downloaderPreferencesAction =
        addMenuAction(m_optionsMenu, tr("Downloader Preferences"), &MainWindow::downloaderPreferences_triggered);
    addMenuAction(m_optionsMenu, tr("Parental Controls"), &MainWindow::parentalControls_triggered, true);
    m_optionsMenu->addSeparator();
    m_downloadPublicTestAction =
        addMenuAction(m_optionsMenu, tr("Download Public Test"), &MainWindow::downloadPublicTest_triggered);
    m_playPublicTestAction =
        addMenuAction(m_optionsMenu, tr("Play Public Test"), &MainWindow::playPublicTest_triggered);

    m_infoMenu = m_menuBar->addMenu(tr("Info"));
    m_downloaderConnectionInfoAction = addMenuAction(m_infoMenu, tr("Downloader Connection Info"),
                                                     &MainWindow::downloaderConnectionInfo_triggered);
    addMenuAction(m_infoMenu, tr("Community Website"), &MainWindow::communityWebsite_triggered, true);
    addMenuAction(m_infoMenu, tr("Forums"), &MainWindow::forums_triggered, true);

    m_helpMenu = m_menuBar->addMenu(tr("Help"));
    addMenuAction(m_helpMenu, tr("Technical Support"), &MainWindow::technicalSupport_triggered);

    setMenuEnabled(m_optionsMenu, false);
    setMenuEnabled(m_infoMenu, false);
}

void MainWindow::setMenuEnabled(QMenu* menu, bool enabled)
{
    if (!menu)
        return;
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions)
        if (!action->property("alwaysEnabled").toBool())
            action->setEnabled(enabled);
}

void MainWindow::enableMenuBar()
{
    setMenuEnabled(m_optionsMenu, true);
    setMenuEnabled(m_infoMenu, true);
    m_downloadPublicTestAction->setEnabled(false);
    m_playPublicTestAction->setEnabled(false);
}

void MainWindow::allowClose()
{
    m_closeAllowed = true;
}

void MainWindow::takeScreen(Screen* screen)
{
    if (!screen)
        return;
    setFocusProxy(screen);
    setFocus();
    screen->setParent(m_screenHolderWidget ? m_screenHolderWidget : centralWidget());
    screen->move(0, 0);
    screen->show();
}

void MainWindow::showLogo()
{
    if (m_frameLogoImage)
        m_frameLogoImage->show();
}

void MainWindow::hideLogo()
{
    if (m_frameLogoImage && !m_frameLogoImage->property("skipHidingLogo").toBool())
        m_frameLogoImage->hide();
}

void MainWindow::on_winExitButton_clicked()
{
    emit userRequestedExit();
}

void MainWindow::on_osxExitButton_clicked()
{
    emit userRequestedExit();
}

void MainWindow::on_winMinButton_clicked()
{
    showMinimized();
}

void MainWindow::on_osxMinButton_clicked()
{
    showMinimized();
}

void MainWindow::muteCheckBox_stateChanged(int)
{
    SoundToggleMute();
}

void MainWindow::gamePreferences_triggered()
{
    Prompt prompt(tr("Are you sure you want to reset all game preferences?"), Prompt::Yes | Prompt::No);
    if (prompt.exec() == 1)
        emit requestResetGamePreferences();
}

void MainWindow::downloaderPreferences_triggered()
{
    emit requestDownloaderPreferences();
}

void MainWindow::onDownloaderPreferencesAcquired(bool peerToPeer, bool ignoreSpeedTest, bool whilePlaying,
                                                 bool afterQuitting)
{
    m_downloaderPreferenceDialog->setPreferences(peerToPeer, ignoreSpeedTest, whilePlaying, afterQuitting);
    m_downloaderPreferenceDialog->show();
}

void MainWindow::onDownloaderPreferenceChanged()
{
    DownloaderPreferenceDialog* dialog = m_downloaderPreferenceDialog;
    if (dialog->hasChanged())
        emit setDownloaderPreferences(dialog->peerToPeerEnabled(), dialog->ignoreSpeedTest(),
                                      dialog->backFillWhilePlaying(), dialog->backFillAfterQuitting());
}

void MainWindow::parentalControls_triggered()
{
    OpenLinkWithSound(k_parentalControlsLink);
}

void MainWindow::downloadPublicTest_triggered()
{
    OpenLinkWithSound(k_downloadPublicTestLink);
}

void MainWindow::communityWebsite_triggered()
{
    OpenLinkWithSound(k_communityLink);
}

void MainWindow::forums_triggered()
{
    OpenLinkWithSound(k_forumsLink);
}

void MainWindow::technicalSupport_triggered()
{
    OpenLinkWithSound(k_technicalSupportLink);
}

void MainWindow::playPublicTest_triggered()
{
}

void MainWindow::repairTool_triggered()
{
}

void MainWindow::onRelaunchSkipped()
{
}

void MainWindow::downloaderConnectionInfo_triggered()
{
    m_connectionInfoDialog->show();
}

void MainWindow::needRequestConnectionInfo()
{
    if (m_connectionInfoDialog->isVisible())
        emit requestConnectionInfo();
}

void MainWindow::onConnectionInfo(ConnectionInfo info)
{
    m_connectionInfoDialog->setConnectionInfo(info);
}

void MainWindow::onMinSpecError(std::map<std::string, std::string> errors, bool belowMinimum)
{
    if (m_minSpecDialog)
        return;
    m_minSpecDialog = new MinimumSpecificationsDialog(belowMinimum, this);
    for (const auto& [key, value] : errors)
        m_minSpecDialog->addError(MinSpecText(QString::fromStdString(value)));
    if (!belowMinimum)
        connect(m_minSpecDialog, &QDialog::accepted, this, &MainWindow::onMinSpecClosed);
    m_minSpecDialog->show();
}

void MainWindow::onMinSpecClosed()
{
    if (!m_minSpecDialog)
        return;
    m_minSpecDialog->deleteLater();
    m_minSpecDialog = nullptr;
}

void MainWindow::onRelaunchNeeded(bool critical)
{
    if (!m_relaunchDialog)
    {
        m_relaunchDialog = new RelaunchDialog(this);
        connect(m_relaunchDialog, &QDialog::accepted, this, &MainWindow::onRelaunchPressed);
        connect(m_relaunchDialog, &QDialog::rejected, this, &MainWindow::onRelaunchSkipped);
    }
    m_relaunchDialog->setCritical(critical);
    m_relaunchDialog->show();
}

void MainWindow::onRelaunchPressed()
{
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    // A launcher that did not start leaves this one running.
    if (RelaunchLauncher(arguments))
        emit userRequestedExit();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    QMainWindow::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_closeAllowed)
        event->ignore();
    emit userRequestedExit();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (IsControlModifier(event) && (event->key() == Qt::Key_M || event->key() == Qt::Key_S))
    {
        if (m_winMuteCheckBox)
            m_winMuteCheckBox->setChecked(SoundIsMuted());
        else
            SoundToggleMute();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
        m_dragging = true;
    }
    QMainWindow::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragOffset);
    QMainWindow::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging)
    {
        KeepWindowOnScreen(this);
        m_dragging = false;
    }
    QMainWindow::mouseReleaseEvent(event);
}

} // namespace Ostrane
