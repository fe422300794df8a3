// The non-visual part of the install slideshow: the picture paths and the
// current index, an automatic advance every few seconds with a cross-fade,
// and at-once jumps for the arrow buttons. It tells the progress screen
// through signals which picture and caption to show and how opaque the
// front picture and the caption are.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class Slideshow : public QObject
{
    Q_OBJECT
public:
    explicit Slideshow(int slideSeconds);
    ~Slideshow() override;

    void addSlide(const QString& path);
    // Shows the first slide and starts advancing; nothing without slides.
    void start();
    // Stops advancing for good.
    void stop();

    // The caption of a slide: the translation of "slide01" and so on.
    static QString caption(int index);

    int index() const { return m_index; }
    int count() const { return m_pictures.size(); }
    bool isStopped() const { return m_stopped; }
    bool isFading() const { return m_fading; }
    int fadeTime() const { return m_fadeTime; }
    const QTimer& slideTimer() const { return m_slideTimer; }
    const QTimer& fadeTimer() const { return m_fadeTimer; }

signals:
    void slideChanged(QString, QString, bool);
    void fadeImage(qreal);
    void fadeText(qreal);
    void reachedBeginning();
    void reachedEnd();

public slots:
    void onNextSlideSlow();
    void onNextSlideFast();
    void onPrevSlideFast();
    void fading();

private:
    void showCurrent(bool front);
    void finishChange();

    int m_index = 0;
    QStringList m_pictures;
    QTimer m_slideTimer;
    bool m_stopped = true;
    int m_fadeTime = 0;
    QTimer m_fadeTimer;
    bool m_fading = false;
};
