// The stage bar of the progress screen: a style-sheet progress bar with a
// lead image at the end of its filled part and a highlight that sweeps along
// the filled part, endlessly until told to stop.
#pragma once

#include <QProgressBar>
#include <QRect>
#include <QString>

class QTimeLine;
class QPixmap;

class PulsingProgressBar : public QProgressBar
{
    Q_OBJECT
    Q_PROPERTY(QString color READ color WRITE setColor)
    Q_PROPERTY(QString leadImage READ leadImage WRITE setLeadImage)
    Q_PROPERTY(QString highlightImage READ highlightImage WRITE setHighlightImage)

public:
    explicit PulsingProgressBar(QWidget* parent = nullptr);

    QString color() const { return m_color; }
    void setColor(const QString& color);
    QString leadImage() const { return m_leadImage; }
    void setLeadImage(const QString& path) { m_leadImage = path; }
    QString highlightImage() const { return m_highlightImage; }
    void setHighlightImage(const QString& path) { m_highlightImage = path; }

    // The sweep runs on to the middle of its travel and stops there.
    void stopPulsing();
    bool isPulsing() const { return m_pulsing; }
    QTimeLine* timeLine() const { return m_timeLine; }

    // Where the lead and the highlight go: clip and image rectangle, for a
    // contents rectangle, a filled length, the image's length along the bar
    // and the time line's value.
    struct Placement
    {
        QRect clip;
        QRect target;
    };
    static Placement leadPlacement(const QRect& contents, int filled, int imageLength, bool vertical,
                                   bool inverted);
    static Placement highlightPlacement(const QRect& contents, int filled, int imageLength, qreal t,
                                        bool vertical, bool inverted);
    // The cached pixmap of an image path (shared by every bar).
    static QPixmap cachedPixmap(const QString& path);

signals:
    void underMouseEvent(bool under);

public slots:
    void nextAnimationFrame();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimeLine* m_timeLine = nullptr;
    bool m_pulsing = true;
    QString m_color;
    QString m_leadImage;
    QString m_highlightImage;
};
