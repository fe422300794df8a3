#include "Screen.h"

#include <QAbstractButton>
#include <QKeyEvent>

Screen::Screen(int mode) : QWidget(nullptr, Qt::WindowFlags()), m_mode(mode)
{
}

void Screen::setDefaultButton(QAbstractButton* button)
{
    m_defaultButton = button;
}

void Screen::requestExit()
{
    emit exitApproved();
}

void Screen::setMode(int mode)
{
    m_mode = mode;
}

void Screen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        if (m_defaultButton && m_defaultButton->isEnabled())
            m_defaultButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
