// The welcome screen of an install: Install starts it (once, until the flow
// reports a set-up error), Manual opens the product's manual page, Exit asks
// the controller to leave.
#pragma once

#include "Screen.h"

class QZPushButton;

class InstallScreen : public Screen
{
    Q_OBJECT
public:
    InstallScreen();

    QZPushButton* installButton() const { return m_installButton; }
    QZPushButton* manualButton() const { return m_manualButton; }

signals:
    void userRequestedInstall();
    void userRequestedExit();

public slots:
    void on_installButton_clicked();
    void on_manualButton_clicked();
    void on_exitButton_clicked();
    void onInstallSetupError();

private:
    QZPushButton* m_installButton = nullptr;
    QZPushButton* m_manualButton = nullptr;
};

// What both welcome screens do for Manual: the link sound, the button loses
// its hover look, and the product's manual page opens in the browser.
void OpenManualFromButton(QZPushButton* button);
