// What the screen tests share beyond the toolkit's support: a recorder of
// the addresses the launcher would open in the browser, a folder chooser
// that answers without a dialog, signal counting, and the prompts the
// screens show (modal ones answered as they appear).
#pragma once

#include "ToolkitTestSupport.h"

#include "OstraneCommon.h"
#include "Prompt.h"
#include "QZPushButton.h"

#include <QApplication>
#include <QLabel>
#include <QUrl>

#include <vector>

namespace ScreensTest
{

// Every address the launcher asks the browser to open while this lives.
class OpenedUrls
{
public:
    OpenedUrls()
    {
        m_previous = SetUrlOpener([this](const QUrl& url) {
            urls.push_back(url);
            return true;
        });
    }
    ~OpenedUrls() { SetUrlOpener(m_previous); }
    OpenedUrls(const OpenedUrls&) = delete;
    OpenedUrls& operator=(const OpenedUrls&) = delete;

    std::vector<QUrl> urls;

private:
    UrlOpener m_previous;
};

// The visible prompts (top-level Prompt windows) right now.
inline QList<Prompt*> VisiblePrompts()
{
    QList<Prompt*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* prompt = qobject_cast<Prompt*>(widget); prompt && prompt->isVisible())
            found << prompt;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* prompt = qobject_cast<Prompt*>(widget); prompt && prompt->isVisible() && !found.contains(prompt))
            found << prompt;
    return found;
}

// Answers the next modal prompt with its yes (first) or no (second) button
// and records its text.
inline void AnswerNextPrompt(bool yes, QString* text = nullptr)
{
    ToolkitTest::AnswerNextModal([yes, text](QWidget* modal) {
        auto* prompt = qobject_cast<Prompt*>(modal);
        if (!prompt)
        {
            modal->close();
            return;
        }
        if (text)
            *text = prompt->textLabel()->text();
        QZPushButton* button = yes || !prompt->noButton()->isVisible() ? prompt->yesButton() : prompt->noButton();
        button->click();
    });
}

} // namespace ScreensTest
