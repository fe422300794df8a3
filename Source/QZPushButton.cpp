// Glow push button: caption layers painted over the style sheet's button.
#include "QZPushButton.h"

#include "ImageEffects.h"
#include "Sound/Sound.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace
{

QImage CaptionLayer(const QSize& size, bool opaqueWhite)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(opaqueWhite ? Qt::white : Qt::transparent);
    return image;
}

void DrawCaption(QImage& image, const QFont& font, const QColor& colour, const QPoint& origin, const QString& text)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(origin, text);
}

} // namespace

QZPushButton::QZPushButton(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void QZPushButton::enterEvent(QEvent* event)
{
    if (isEnabled())
        SoundPlay(":Hover.wav", 100);
    QPushButton::enterEvent(event);
}

void QZPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        event->ignore();
        return;
    }
    if (m_clickSound)
        SoundPlay(":PageLink.wav", 100);
    QPushButton::mouseReleaseEvent(event);
}

QPoint QZPushButton::captionOrigin() const
{
    const QRect b = fontMetrics().boundingRect(text());
    return QPoint((width() - b.width()) / 2 - b.left(), (height() + b.height()) / 2 - b.bottom());
}

QString QZPushButton::captionTexturePath() const
{
    if (m_textImagePath.isEmpty())
        return QString();
    const QString path = m_textImagePath + (isEnabled() ? QStringLiteral(".png") : QStringLiteral("_disabled.png"));
    return QFile::exists(path) ? path : QString();
}

void QZPushButton::paintEvent(QPaintEvent* event)
{
    const double shadowOpacity = property("shadowOpacity").toFloat();
    if (m_glowOpacity == 0.0 && shadowOpacity == 0.0)
    {
        QPushButton::paintEvent(event);
        return;
    }

    // Background and frame through the style, with the caption left out: the
    // button draws its caption itself below.
    {
        QStylePainter stylePainter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        stylePainter.drawControl(QStyle::CE_PushButton, option);
    }

    const QString caption = text();
    const QPoint origin = captionOrigin();
    QPainter painter(this);
    if (isDown())
    {
        const int depression = property("depression").toInt();
        painter.translate(depression, depression);
    }
    const QRect whole = rect();

    if (isEnabled() && shadowOpacity > 0.0)
    {
        QImage shadow = CaptionLayer(size(), true);
        DrawCaption(shadow, font(), QColor(property("shadowColor").toString()), origin, caption);
        shadow = ShadowImage(shadow, property("shadowRadius").toInt(), property("shadowDarkness").toFloat(),
                             shadowOpacity, QPainter::CompositionMode_Multiply);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.drawImage(whole, shadow);
    }
    if (isEnabled() && m_glowOpacity > 0.0)
    {
        QImage glow = CaptionLayer(size(), false);
        DrawCaption(glow, font(), QColor(m_glowColor), origin, caption);
        glow = GlowImage(glow, m_glowRadius, m_glowBrightness, m_glowOpacity, QPainter::CompositionMode_Screen);
        painter.setCompositionMode(QPainter::CompositionMode_Screen);
        painter.drawImage(whole, glow);
    }

    QImage text = CaptionLayer(size(), false);
    const QString texturePath = captionTexturePath();
    if (!texturePath.isEmpty())
    {
        // The texture shows only where the caption is.
        DrawCaption(text, font(), Qt::white, origin, caption);
        QImage texture(texturePath);
        texture = texture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (texture.size() != size())
            texture = texture.scaled(size());
        QPainter cut(&texture);
        cut.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        cut.drawImage(0, 0, text);
        cut.end();
        text = texture;
    }
    else
        DrawCaption(text, font(), palette().color(QPalette::ButtonText), origin, caption);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(whole, text);
}
