#include "ReinstallScreen.h"

#include "InstallScreen.h"
#include "OstraneCommon.h"
#include "QZPushButton.h"
#include "UiLoader.h"

ReinstallScreen::ReinstallScreen() : Screen(0)
{
    LoadUiForm(this, QStringLiteral("ReinstallScreen"), true);
    m_installButton = findChild<QZPushButton*>(QStringLiteral("installButton"));
    m_playButton = findChild<QZPushButton*>(QStringLiteral("playButton"));
    m_manualButton = findChild<QZPushButton*>(QStringLiteral("manualButton"));
    ApplyLocaleFontFixups(this);
    if (m_installButton)
        m_installButton->muteClickSound();
    if (m_manualButton)
        m_manualButton->muteClickSound();
    setDefaultButton(m_playButton);
    if (m_installButton)
        m_installButton->hide();
}

void ReinstallScreen::on_playButton_clicked()
{
    if (m_playButton)
        m_playButton->setEnabled(false);
    emit userRequestedPlay();
}

void ReinstallScreen::on_manualButton_clicked()
{
    OpenManualFromButton(m_manualButton);
}

void ReinstallScreen::on_installButton_clicked()
{
    emit userRequestedInstall();
}

void ReinstallScreen::on_exitButton_clicked()
{
    emit userRequestedExit();
}
