// The push button of every form: background and frame from the style sheet,
// the caption painted by the button itself with an optional glow, drop
// shadow, pressed offset and texture; hover and click sounds.
#pragma once

#include <QPoint>
#include <QPushButton>
#include <QString>

class QZPushButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(double glowBrightness READ glowBrightness WRITE setGlowBrightness)
    Q_PROPERTY(double glowOpacity READ glowOpacity WRITE setGlowOpacity)
    Q_PROPERTY(QString glowColor READ glowColor WRITE setGlowColor)
    Q_PROPERTY(int glowRadius READ glowRadius WRITE setGlowRadius)
    Q_PROPERTY(QString textImagePath READ textImagePath WRITE setTextImagePath)

public:
    explicit QZPushButton(QWidget* parent = nullptr);

    double glowBrightness() const { return m_glowBrightness; }
    void setGlowBrightness(double value) { m_glowBrightness = value; }
    double glowOpacity() const { return m_glowOpacity; }
    void setGlowOpacity(double value) { m_glowOpacity = value; }
    QString glowColor() const { return m_glowColor; }
    void setGlowColor(const QString& value) { m_glowColor = value; }
    int glowRadius() const { return m_glowRadius; }
    void setGlowRadius(int value) { m_glowRadius = value; }
    QString textImagePath() const { return m_textImagePath; }
    void setTextImagePath(const QString& value) { m_textImagePath = value; }

    // Turns the click sound off for good (for buttons that play their own).
    void muteClickSound() { m_clickSound = false; }
    bool clickSoundEnabled() const { return m_clickSound; }

    // Where the caption's baseline starts, centred on the button.
    QPoint captionOrigin() const;
    // The caption texture for the current enabled state ("<path>.png" or
    // "<path>_disabled.png"), empty when that resource does not exist.
    QString captionTexturePath() const;

protected:
    void enterEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_glowRadius = 0;
    double m_glowBrightness = 0.0;
    double m_glowOpacity = 0.0;
    QString m_glowColor = QStringLiteral("white");
    QString m_textImagePath;
    bool m_clickSound = true;
};
