// The launcher's one top-level window: frameless, translucent and skinned,
// dragged by its body. It holds the area the current screen goes into, the
// Options, Info and Help menus, the minimise, close and mute buttons, and
// the dialogs for downloader preferences, connection statistics, the
// launcher restart and the unmet minimum requirements. Menu choices become
// signals for the UI controller or open the product's web pages.
#pragma once

#include "ConnectionInfo.h"

#include <QMainWindow>
#include <QPoint>
#include <QTimer>

#include <map>
#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class ConnectionInfoDialog;
class DownloaderPreferenceDialog;
class MinimumSpecificationsDialog;
class RelaunchDialog;
class Screen;

namespace Ostrane
{

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // Puts a screen into the screen area, with the focus.
    void takeScreen(Screen* screen);
    void showLogo();
    // Hidden unless the logo carries "skipHidingLogo" true.
    void hideLogo();
    // The Options and Info menus become usable; the public-test actions stay off.
    void enableMenuBar();
    void allowClose();

    QWidget* screenHolder() const { return m_screenHolderWidget; }
    QLabel* logo() const { return m_frameLogoImage; }
    QMenuBar* menuBarWidget() const { return m_menuBar; }
    QMenu* optionsMenu() const { return m_optionsMenu; }
    QMenu* infoMenu() const { return m_infoMenu; }
    QMenu* helpMenu() const { return m_helpMenu; }
    QCheckBox* muteCheckBox() const { return m_winMuteCheckBox; }
    ConnectionInfoDialog* connectionInfoDialog() const { return m_connectionInfoDialog; }
    DownloaderPreferenceDialog* downloaderPreferenceDialog() const { return m_downloaderPreferenceDialog; }
    MinimumSpecificationsDialog* minimumSpecificationsDialog() const { return m_minSpecDialog; }
    RelaunchDialog* relaunchDialog() const { return m_relaunchDialog; }
    QTimer* connectionInfoTimer() { return &m_connectionInfoTimer; }

signals:
    void userRequestedExit();
    void requestResetGamePreferences();
    void requestConnectionInfo();
    void requestDownloaderPreferences();
    void setDownloaderPreferences(bool, bool, bool, bool);

public slots:
    void on_winExitButton_clicked();
    void on_osxExitButton_clicked();
    void on_winMinButton_clicked();
    void on_osxMinButton_clicked();
    void muteCheckBox_stateChanged(int);
    void gamePreferences_triggered();
    void downloaderPreferences_triggered();
    void onDownloaderPreferencesAcquired(bool, bool, bool, bool);
    void onDownloaderPreferenceChanged();
    void parentalControls_triggered();
    void downloadPublicTest_triggered();
    void communityWebsite_triggered();
    void forums_triggered();
    void technicalSupport_triggered();
    void playPublicTest_triggered();
    void repairTool_triggered();
    void onRelaunchSkipped();
    void downloaderConnectionInfo_triggered();
    void needRequestConnectionInfo();
    void onConnectionInfo(ConnectionInfo info);
    void onMinSpecError(std::map<std::string, std::string> errors, bool belowMinimum);
    void onMinSpecClosed();
    void onRelaunchNeeded(bool critical);
    void onRelaunchPressed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QAction* addMenuAction(QMenu* menu, const QString& text, void (MainWindow::*slot)(), bool alwaysEnabled = false);
    static void setMenuEnabled(QMenu* menu, bool enabled);
    void buildMenuBar();

    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_closeAllowed = false;
    QLabel* m_frameLogoImage = nullptr;
    QWidget* m_mainWindowContentWidget = nullptr;
    QWidget* m_screenHolderWidget = nullptr;
    QWidget* m_menuWidget = nullptr;
    QWidget* m_leftButtonTray = nullptr;
    QWidget* m_rightButtonTray = nullptr;
    QCheckBox* m_winMuteCheckBox = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_optionsMenu = nullptr;
    QMenu* m_infoMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_resetGamePreferencesAction = nullptr;
    QAction* m_downloaderPreferencesAction = nullptr;
    QAction* m_downloaderConnectionInfoAction = nullptr;
    QAction* m_downloadPublicTestAction = nullptr;
    QAction* m_playPublicTestAction = nullptr;
    RelaunchDialog* m_relaunchDialog = nullptr;
    MinimumSpecificationsDialog* m_minSpecDialog = nullptr;
    ConnectionInfoDialog* m_connectionInfoDialog = nullptr;
    DownloaderPreferenceDialog* m_downloaderPreferenceDialog = nullptr;
    QTimer m_connectionInfoTimer;
};

} // namespace Ostrane
