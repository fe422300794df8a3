// The launcher's message box: a text and up to two buttons whose labels the
// flags choose, on a frameless skinned dialog parented to the main window.
#pragma once

#include "QFramelessDialog.h"

class QFrame;
class QLabel;
class QZPushButton;

class Prompt : public QFramelessDialog
{
    Q_OBJECT
public:
    enum Buttons
    {
        Yes = 1,
        No = 2,
        Ok = 4,
        Cancel = 8
    };

    // The text is shown as plain text, whatever it holds.
    Prompt(const QString& text, int buttons);

    QZPushButton* yesButton() const { return m_yesButton; }
    QZPushButton* noButton() const { return m_noButton; }
    QLabel* textLabel() const { return m_text; }

private slots:
    void on_yesButton_clicked();
    void on_noButton_clicked();

private:
    QZPushButton* m_yesButton = nullptr;
    QZPushButton* m_noButton = nullptr;
    QFrame* m_frame = nullptr;
    QLabel* m_text = nullptr;
};
