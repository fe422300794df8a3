#include "InstallScreen.h"

#include "OstraneCommon.h"
#include "QZPushButton.h"
#include "Sound/Sound.h"
#include "UiLoader.h"

namespace
{
constexpr int k_manualLink = 3;
}

void OpenManualFromButton(QZPushButton* button)
{
    SoundPlay(":ExternalLink.wav", 100);
    if (button)
        button->setAttribute(Qt::WA_UnderMouse, false);
    OpenProductLink(k_manualLink);
}

InstallScreen::InstallScreen() : Screen(0)
{
    LoadUiForm(this, QStringLiteral("InstallScreen"), true);
    m_installButton = findChild<QZPushButton*>(QStringLiteral("installButton"));
    m_manualButton = findChild<QZPushButton*>(QStringLiteral("manualButton"));
    ApplyLocaleFontFixups(this);
    if (m_installButton)
        m_installButton->muteClickSound();
    if (m_manualButton)
        m_manualButton->muteClickSound();
    setDefaultButton(m_installButton);
}

void InstallScreen::on_installButton_clicked()
{
    if (m_installButton)
        m_installButton->setEnabled(false);
    emit userRequestedInstall();
}

void InstallScreen::on_manualButton_clicked()
{
    OpenManualFromButton(m_manualButton);
}

void InstallScreen::on_exitButton_clicked()
{
    emit userRequestedExit();
}

void InstallScreen::onInstallSetupError()
{
    if (m_installButton)
        m_installButton->setEnabled(true);
}
