// Prompt: the frameless message box.
#include "Prompt.h"

#include "OstraneCommon.h"
#include "QZPushButton.h"
#include "UiLoader.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>

Prompt::Prompt(const QString& text, int buttons) : QFramelessDialog(nullptr)
{
    LoadUiForm(this, QStringLiteral("Prompt"), true);
    m_yesButton = findChild<QZPushButton*>(QStringLiteral("yesButton"));
    m_noButton = findChild<QZPushButton*>(QStringLiteral("noButton"));
    m_frame = findChild<QFrame*>(QStringLiteral("frame"));
    m_text = findChild<QLabel*>(QStringLiteral("textBrowser"));
    ApplyLocaleFontFixups(this);
    if (m_frame)
        m_frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_text)
    {
        m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Texts come from the agent and from pages as well: never markup.
        m_text->setTextFormat(Qt::PlainText);
        m_text->setText(text);
    }
    if (m_yesButton)
        m_yesButton->setVisible(buttons & (Yes | Ok));
    if (m_noButton)
        m_noButton->setVisible(buttons & (No | Cancel));
    if ((buttons & Cancel) && m_noButton)
        m_noButton->setText(QCoreApplication::translate("Prompt", "Cancel"));
    if ((buttons & Ok) && m_yesButton)
        m_yesButton->setText(QCoreApplication::translate("Prompt", "Ok"));
}

void Prompt::on_yesButton_clicked()
{
    accept();
}

void Prompt::on_noButton_clicked()
{
    reject();
}
