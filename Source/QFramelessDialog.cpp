// Frameless dialog: dragging, staying on screen, detaching from the parent.
#include "QFramelessDialog.h"

#include "OstraneCommon.h"

#include <QMouseEvent>
#include <QResizeEvent>

namespace
{
QPointer<QWidget>& DefaultParentSlot()
{
    static QPointer<QWidget> parent;
    return parent;
}
} // namespace

QFramelessDialog::QFramelessDialog(QWidget* parent)
    : QDialog(parent ? parent : DefaultParentSlot().data(), Qt::Dialog | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void QFramelessDialog::setDefaultParent(QWidget* parent)
{
    DefaultParentSlot() = parent;
}

QWidget* QFramelessDialog::defaultParent()
{
    return DefaultParentSlot().data();
}

void QFramelessDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragOffset = event->globalPos() - frameGeometry().topLeft();
    m_dragging = true;
}

void QFramelessDialog::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) && m_dragging)
        move(event->globalPos() - m_dragOffset);
}

void QFramelessDialog::mouseReleaseEvent(QMouseEvent*)
{
    KeepWindowOnScreen(this);
    m_dragging = false;
}

void QFramelessDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!parentWidget() || isModal() || m_detachPending)
        return;
    adjustPosition(parentWidget());
    // The first resize arrives while show() is under way; leaving the parent
    // then would hide and re-show the dialog from inside its own show, so the
    // move waits until show() has finished.
    if (m_showing)
        m_detachPending = true;
    else
        detachFromParent();
}

void QFramelessDialog::setVisible(bool visible)
{
    if (!visible || m_showing)
    {
        QDialog::setVisible(visible);
        return;
    }
    m_showing = true;
    QDialog::setVisible(true);
    m_showing = false;
    if (m_detachPending)
        detachFromParent();
}

void QFramelessDialog::detachFromParent()
{
    m_detachPending = false;
    const QPoint position = pos();
    setParent(nullptr, windowFlags());
    move(position);
    m_showing = true;
    QDialog::setVisible(true);
    m_showing = false;
}
