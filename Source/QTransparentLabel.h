// The slideshow's picture and caption labels: an image shown with an
// adjustable opacity, or word-wrapped text with a soft drop shadow.
#pragma once

#include <QImage>
#include <QLabel>
#include <QRect>

class QTransparentLabel : public QLabel
{
    Q_OBJECT
public:
    explicit QTransparentLabel(QWidget* parent = nullptr);

    void setImage(const QString& path);
    // 0.0 (invisible) to 1.0 (opaque).
    void setOpacity(double opacity);
    int opacity() const { return m_opacity; }
    bool hasImage() const { return m_hasImage; }

    // The rectangle the text is drawn into: the whole label, or narrowed by
    // the shadow's radius on each side.
    QRect textRectangle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    bool m_hasImage = false;
    int m_opacity = 255;
};
