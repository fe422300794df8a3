// The common base of the screens the main window shows: a mode number that
// the flow sets, a default button that Enter and Return press, and the two
// operations by which the UI controller asks a screen to leave and tells it
// what the flow is doing.
#pragma once

#include <QWidget>

class QAbstractButton;

class Screen : public QWidget
{
    Q_OBJECT
public:
    explicit Screen(int mode);

    // The button Enter and Return press (none: the keys go on as usual).
    void setDefaultButton(QAbstractButton* button);
    QAbstractButton* defaultButton() const { return m_defaultButton; }
    int mode() const { return m_mode; }

    // Approves at once; a screen that must ask first overrides it.
    virtual void requestExit();
    // Stores the mode; a screen whose widgets follow the mode overrides it.
    virtual void setMode(int mode);

signals:
    void exitApproved();

protected:
    void keyPressEvent(QKeyEvent* event) override;

    int m_mode;
    QAbstractButton* m_defaultButton = nullptr;
};
