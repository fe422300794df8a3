// Transparent label: image opacity and shadowed text.
#include "QTransparentLabel.h"

#include "ImageEffects.h"

#include <algorithm>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QVariant>

QTransparentLabel::QTransparentLabel(QWidget* parent) : QLabel(parent)
{
}

void QTransparentLabel::setImage(const QString& path)
{
    QPixmap image;
    image.load(path);
    setPixmap(image);
    // Kept in the format the fades write, so a fade step converts nothing.
    m_image = image.toImage().convertToFormat(QImage::Format_ARGB32);
    m_hasImage = true;
}

void QTransparentLabel::setOpacity(double opacity)
{
    m_opacity = std::clamp(static_cast<int>(opacity * 255.0), 0, 255);
    if (m_hasImage && !m_image.isNull())
    {
        // Each pixel's alpha becomes the opacity (the pictures are opaque).
        QImage faded = m_image;
        for (int y = 0; y < faded.height(); ++y)
        {
            auto* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
            for (int x = 0; x < faded.width(); ++x)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), m_opacity);
        }
        setPixmap(QPixmap::fromImage(faded));
    }
    update();
}

QRect QTransparentLabel::textRectangle() const
{
    QRect r = rect();
    const QVariant radius = property("shadowRadius");
    if (radius.isValid())
    {
        const int value = radius.toInt();
        r = QRect(r.left() + value, r.top(), r.width() - 2 * value, r.height());
    }
    return r;
}

void QTransparentLabel::paintEvent(QPaintEvent* event)
{
    if (m_hasImage)
    {
        QLabel::paintEvent(event);
        return;
    }
    const int flags = static_cast<int>(alignment()) | Qt::TextWordWrap | Qt::TextJustificationForced;
    const double f = m_opacity / 255.0;
    const QRect r = textRectangle();
    QPainter painter(this);
    const double shadowOpacity = property("shadowOpacity").toFloat();
    if (shadowOpacity > 0.0)
    {
        QImage shadow(size(), QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::white);
        {
            QPainter p(&shadow);
            QColor colour(property("shadowColor").toString());
            colour.setAlpha(m_opacity);
            p.setFont(font());
            p.setPen(colour);
            p.drawText(r, flags, text());
        }
        shadow = ShadowImage(shadow, static_cast<int>(property("shadowRadius").toInt() * f),
                             property("shadowDarkness").toFloat(), shadowOpacity * f,
                             QPainter::CompositionMode_Multiply);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.drawImage(0, 0, shadow);
    }
    QColor colour = palette().color(foregroundRole());
    colour.setAlpha(m_opacity);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setFont(font());
    painter.setPen(colour);
    painter.drawText(r, flags, text());
}
