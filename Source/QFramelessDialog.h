// The base of every launcher dialog: frameless and translucent so that the
// skin's images give it its shape, dragged by the mouse anywhere on it, and
// kept on the desktop when dropped. A non-modal dialog places itself over
// its parent when first sized and then lives as a window of its own.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>

class QFramelessDialog : public QDialog
{
    Q_OBJECT
public:
    // A null parent means the default dialog parent (the main window).
    explicit QFramelessDialog(QWidget* parent = nullptr);

    static void setDefaultParent(QWidget* parent);
    static QWidget* defaultParent();

    bool isDragging() const { return m_dragging; }

    void setVisible(bool visible) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void detachFromParent();

    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_showing = false;
    bool m_detachPending = false;
};
