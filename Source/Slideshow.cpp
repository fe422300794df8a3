#include "Slideshow.h"

#include <Tavrenik/Sys/Debug.h>

#include <QCoreApplication>

namespace
{
constexpr int k_fadeStepMs = 50;
constexpr int k_captionOutEnd = 1000;
constexpr int k_pictureOutEnd = 3000;
constexpr int k_pauseEnd = 3200;
constexpr int k_captionInEnd = 4200;
} // namespace

Slideshow::Slideshow(int slideSeconds)
{
    m_slideTimer.setSingleShot(true);
    m_slideTimer.setInterval(slideSeconds * 1000);
    m_fadeTimer.setInterval(k_fadeStepMs);
    bool ret = connect(&m_slideTimer, &QTimer::timeout, this, &Slideshow::onNextSlideSlow);
    TAVRENIK_ASSERT(ret);
    ret = connect(&m_fadeTimer, &QTimer::timeout, this, &Slideshow::fading);
    TAVRENIK_ASSERT(ret);
}

Slideshow::~Slideshow()
{
    m_slideTimer.stop();
    m_fadeTimer.stop();
}

void Slideshow::addSlide(const QString& path)
{
    m_pictures.append(path);
}

QString Slideshow::caption(int index)
{
    const QByteArray key = QStringLiteral("slide%1").arg(index + 1, 2, 10, QLatin1Char('0')).toLatin1();
    return QCoreApplication::translate("Slideshow", key.constData());
}

void Slideshow::showCurrent(bool front)
{
    if (m_index < 0 || m_index >= m_pictures.size())
        return;
    emit slideChanged(m_pictures.at(m_index), caption(m_index), front);
}

void Slideshow::start()
{
    if (m_pictures.isEmpty())
        return;
    m_index = 0;
    m_stopped = false;
    showCurrent(true);
    m_slideTimer.start();
}

void Slideshow::stop()
{
    m_stopped = true;
    m_slideTimer.stop();
    m_fadeTimer.stop();
    m_fading = false;
}

void Slideshow::onNextSlideSlow()
{
    if (m_stopped || m_pictures.isEmpty())
        return;
    if (!m_fading)
        m_index = (m_index + 1) % m_pictures.size();
    m_fadeTime = 0;
    m_slideTimer.stop();
    m_fadeTimer.start();
    m_fading = true;
}

void Slideshow::fading()
{
    if (m_stopped)
    {
        m_fadeTimer.stop();
        return;
    }
    m_fadeTime += m_fadeTimer.interval();
    const int t = m_fadeTime;
    if (t == k_captionOutEnd)
        showCurrent(false);
    if (t <= k_captionOutEnd)
        emit fadeText(qreal(k_captionOutEnd - t) / 1000.0);
    else if (t <= k_pictureOutEnd)
        emit fadeImage(qreal(k_pictureOutEnd - t) / 2000.0);
    else if (t > k_captionInEnd)
        finishChange();
    else if (t > k_pauseEnd)
        emit fadeText(qreal(t - k_pauseEnd) / 1000.0);
    // Between the picture's fade and the new caption's there is a pause.
}

void Slideshow::finishChange()
{
    m_fadeTimer.stop();
    m_fading = false;
    if (!m_stopped)
        m_slideTimer.start();
    emit fadeImage(1.0);
    emit fadeText(1.0);
    showCurrent(true);
}

void Slideshow::onNextSlideFast()
{
    if (m_pictures.isEmpty())
        return;
    if (!m_fading)
        m_index = (m_index + 1) % m_pictures.size();
    finishChange();
}

void Slideshow::onPrevSlideFast()
{
    if (m_pictures.isEmpty())
        return;
    m_index = m_index > 0 ? m_index - 1 : m_pictures.size() - 1;
    finishChange();
}
