// Pulsing progress bar: lead image and sweeping highlight.
#include "PulsingProgressBar.h"

#include "OstraneCommon.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QEasingCurve>
#include <QTimeLine>

namespace
{

// K with the given length along the bar, anchored where the bar grows from.
QRect Anchored(const QRect& k, int length, bool vertical, bool inverted)
{
    if (vertical)
        return inverted ? QRect(k.left(), k.top(), k.width(), length)
                        : QRect(k.left(), k.bottom() + 1 - length, k.width(), length);
    return inverted ? QRect(k.right() + 1 - length, k.top(), length, k.height())
                    : QRect(k.left(), k.top(), length, k.height());
}

} // namespace

PulsingProgressBar::PulsingProgressBar(QWidget* parent) : QProgressBar(parent)
{
    m_timeLine = new QTimeLine(1800, this);
    m_timeLine->setEasingCurve(QEasingCurve::Linear);
    m_timeLine->setFrameRange(0, 60);
    m_timeLine->setLoopCount(0);
    connect(m_timeLine, &QTimeLine::frameChanged, this, &PulsingProgressBar::nextAnimationFrame);
    m_timeLine->start();
}

void PulsingProgressBar::setColor(const QString& color)
{
    if (color == m_color)
        return;
    m_color = color;
    RepolishWidget(this);
}

void PulsingProgressBar::stopPulsing()
{
    m_pulsing = false;
}

void PulsingProgressBar::nextAnimationFrame()
{
    if (!m_pulsing && m_timeLine->currentFrame() == m_timeLine->endFrame() / 2)
    {
        m_timeLine->stop();
        return;
    }
    update();
}

void PulsingProgressBar::enterEvent(QEvent* event)
{
    QProgressBar::enterEvent(event);
    emit underMouseEvent(true);
}

void PulsingProgressBar::leaveEvent(QEvent* event)
{
    QProgressBar::leaveEvent(event);
    emit underMouseEvent(false);
}

QPixmap PulsingProgressBar::cachedPixmap(const QString& path)
{
    const QString key = QStringLiteral("pulsingProgress-%1").arg(path);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap))
    {
        pixmap.load(path);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

PulsingProgressBar::Placement PulsingProgressBar::leadPlacement(const QRect& k, int filled, int imageLength,
                                                                bool vertical, bool inverted)
{
    const QRect clip = Anchored(k, filled + 3, vertical, inverted);
    QRect target;
    if (vertical)
        target = inverted ? QRect(clip.left(), clip.bottom() + 1 - imageLength, clip.width(), imageLength)
                          : QRect(clip.left(), clip.top(), clip.width(), imageLength);
    else
        target = inverted ? QRect(clip.left(), clip.top(), imageLength, clip.height())
                          : QRect(clip.right() + 1 - imageLength, clip.top(), imageLength, clip.height());
    return {clip, target};
}

PulsingProgressBar::Placement PulsingProgressBar::highlightPlacement(const QRect& k, int filled, int imageLength,
                                                                     qreal t, bool vertical, bool inverted)
{
    const QRect g = Anchored(k, filled, vertical, inverted);
    const int shift = static_cast<int>((filled + imageLength) * t - imageLength);
    QRect target;
    QRect clip = g;
    if (vertical && !inverted)
    {
        target = QRect(g.left(), g.bottom() + 1 - imageLength, g.width(), imageLength).translated(0, -shift);
        clip.setTop(clip.top() + 2);
    }
    else if (vertical)
    {
        target = QRect(g.left(), g.top(), g.width(), imageLength).translated(0, shift);
        clip.setBottom(clip.bottom() - 2);
    }
    else if (!inverted)
    {
        target = QRect(g.left(), g.top(), imageLength, g.height()).translated(shift, 0);
        clip.setRight(clip.right() - 2);
    }
    else
    {
        target = QRect(g.right() + 1 - imageLength, g.top(), imageLength, g.height()).translated(-shift, 0);
        clip.setLeft(clip.left() + 2);
    }
    return {clip, target};
}

void PulsingProgressBar::paintEvent(QPaintEvent* event)
{
    QProgressBar::paintEvent(event);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    if (option.minimum == option.maximum)
        return;
    const QRect k = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
    const bool vertical = option.orientation == Qt::Vertical;
    const bool inverted = option.invertedAppearance;
    const double fraction =
        double(option.progress - option.minimum) / (double(option.maximum) - double(option.minimum));
    const int filled = static_cast<int>(fraction * (vertical ? k.height() : k.width()));

    QPainter painter(this);
    painter.save();
    if (!m_leadImage.isEmpty())
    {
        const QPixmap lead = cachedPixmap(m_leadImage);
        const Placement p = leadPlacement(k, filled, vertical ? lead.height() : lead.width(), vertical, inverted);
        painter.setClipRect(p.clip, Qt::ReplaceClip);
        painter.drawPixmap(p.target, lead);
    }
    if (!m_highlightImage.isEmpty())
    {
        const QPixmap highlight = cachedPixmap(m_highlightImage);
        const Placement p = highlightPlacement(k, filled, vertical ? highlight.height() : highlight.width(),
                                               m_timeLine->currentValue(), vertical, inverted);
        painter.setClipRect(p.clip, Qt::ReplaceClip);
        painter.drawPixmap(p.target, highlight);
    }
    painter.restore();
}
