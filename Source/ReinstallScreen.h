// The welcome screen of an installed game: Play starts it (once), Manual
// opens the product's manual page, Exit asks the controller to leave. The
// form's Install button is kept hidden.
#pragma once

#include "Screen.h"

class QZPushButton;

class ReinstallScreen : public Screen
{
    Q_OBJECT
public:
    ReinstallScreen();

    QZPushButton* installButton() const { return m_installButton; }
    QZPushButton* playButton() const { return m_playButton; }
    QZPushButton* manualButton() const { return m_manualButton; }

signals:
    void userRequestedPlay();
    void userRequestedInstall();
    void userRequestedUninstall();
    void userRequestedExit();

public slots:
    void on_manualButton_clicked();
    void on_installButton_clicked();
    void on_exitButton_clicked();
    void on_playButton_clicked();

private:
    QZPushButton* m_installButton = nullptr;
    QZPushButton* m_playButton = nullptr;
    QZPushButton* m_manualButton = nullptr;
};
