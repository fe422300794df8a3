#include "ProgressScreen.h"

#include "OstraneCommon.h"
#include "Prompt.h"
#include "PulsingProgressBar.h"
#include "QTransparentLabel.h"
#include "QZPushButton.h"
#include "QZWebView.h"
#include "Slideshow.h"
#include "Sound/Sound.h"
#include "UiLoader.h"
#include "UpdateUI.h"

#include "backend/Game.h"

#include <Tavrenik/Sys/Debug.h>
#include <Tavrenik/Sys/Log.h>
#include <Tavrenik/Sys/Time.h>

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QWebHistory>
#include <QWebPage>
#include <QWebSettings>

namespace
{
constexpr int k_patchNotesLink = 1;
constexpr int k_newsLink = 2;
constexpr int k_slideSeconds = 15;
constexpr uint32_t k_impededQuietSeconds = 10;
constexpr int k_recalibrationMs = 2000;
constexpr const char* k_agentLog = "agentclient.log";

uint32_t CoreSeconds()
{
    return uint32_t(Tavrenik::Time::TickSeconds());
}

ProgressScreen::SecondsClock& Clock()
{
    static ProgressScreen::SecondsClock clock = CoreSeconds;
    return clock;
}
} // namespace

ProgressScreen::SecondsClock ProgressScreen::setClock(SecondsClock clock)
{
    SecondsClock previous = Clock();
    Clock() = clock ? std::move(clock) : SecondsClock(CoreSeconds);
    return previous;
}

QUrl ProgressScreen::launcherWebAddress()
{
    return QUrl(tr("https://launcher.tavrenik.example/"));
}

bool ProgressScreen::isLauncherLink(const QUrl& url)
{
    const QUrl own = launcherWebAddress();
    return url.isValid() && IsWebScheme(url.scheme()) && !url.host().isEmpty() &&
           url.scheme().compare(own.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(own.host(), Qt::CaseInsensitive) == 0;
}

void ProgressScreen::setUpWebView(QZWebView* view)
{
    view->page()->setContentEditable(false);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    view->page()->settings()->setMaximumPagesInCache(0);
    view->history()->setMaximumItemCount(0);
    // Until a page has drawn itself, the screen's panel shows through.
    QPalette palette = view->palette();
    palette.setBrush(QPalette::Base, Qt::transparent);
    view->page()->setPalette(palette);
    view->setAttribute(Qt::WA_OpaquePaintEvent, false);
}

ProgressScreen::ProgressScreen(int mode) : Screen(mode)
{
    m_exitPrompt = new Prompt(tr("Install not complete.  Are you sure you wish to cancel?"), Prompt::Yes | Prompt::No);
    // Connected once: each Yes cancels once.
    const bool ret = connect(m_exitPrompt, &QDialog::accepted, this, &ProgressScreen::onExitVerified);
    TAVRENIK_ASSERT(ret);

    LoadUiForm(this, QStringLiteral("ProgressScreen"), true);
    m_nextSlideButton = findChild<QZPushButton*>(QStringLiteral("nextSlideButton"));
    m_prevSlideButton = findChild<QZPushButton*>(QStringLiteral("prevSlideButton"));
    m_slideshowWidget = findChild<QWidget*>(QStringLiteral("slideshowWidget"));
    m_slideshowBack = findChild<QTransparentLabel*>(QStringLiteral("slideshowBack"));
    m_slideshowFront = findChild<QTransparentLabel*>(QStringLiteral("slideshowFront"));
    m_slideshowLabel = findChild<QTransparentLabel*>(QStringLiteral("slideshowLabel"));
    m_slideshowLayout = findChild<QWidget*>(QStringLiteral("slideshowLayout"));
    m_progressBarFrame = findChild<QFrame*>(QStringLiteral("progressBarFrame"));
    m_webView = findChild<QZWebView*>(QStringLiteral("webView"));
    m_progressBarWidget = findChild<QWidget*>(QStringLiteral("progressBarWidget"));
    m_updatingProgressBarArt = findChild<QWidget*>(QStringLiteral("updatingProgressBarArt"));
    m_progressBar = findChild<PulsingProgressBar*>(QStringLiteral("progressBar"));
    m_playButton = findChild<QZPushButton*>(QStringLiteral("playButton"));
    m_statusText = findChild<QLabel*>(QStringLiteral("statusText"));
    m_completionPercentageText = findChild<QLabel*>(QStringLiteral("completionPercentageText"));
    ApplyLocaleFontFixups(this);

    if (m_webView)
    {
        setUpWebView(m_webView);
        m_secondWebView = new QZWebView(m_webView->parentWidget());
        m_secondWebView->setObjectName(QStringLiteral("webView"));
        setUpWebView(m_secondWebView);
        m_secondWebView->setGeometry(m_webView->geometry());
        m_secondWebView->hide();
        m_secondWebView->stackUnder(m_webView);
    }

    for (QWidget* hidden : {m_slideshowWidget, static_cast<QWidget*>(m_prevSlideButton),
                            static_cast<QWidget*>(m_nextSlideButton)})
        if (hidden)
            hidden->hide();
    for (QWidget* passThrough : {m_slideshowLayout, static_cast<QWidget*>(m_progressBarFrame), m_updatingProgressBarArt})
        if (passThrough)
            passThrough->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_slideshowLabel)
    {
        m_slideshowLabel->clear();
        m_slideshowLabel->hide();
    }
    if (m_updatingProgressBarArt)
        m_updatingProgressBarArt->hide();
    setDefaultButton(m_playButton);
    if (m_completionPercentageText)
        m_completionPercentageText->clear();

    for (QZWebView* view : {m_webView, m_secondWebView})
        if (view)
            connect(view, &QWebView::linkClicked, this, &ProgressScreen::onWebLinkClicked);

    setMode(mode);
}

ProgressScreen::~ProgressScreen()
{
    delete m_updateUI;
    delete m_exitPrompt.data();
    delete m_slideshow;
    delete m_impededPrompt.data();
}

void ProgressScreen::setStatus(const QString& text)
{
    if (m_statusText)
        m_statusText->setText(text);
}

void ProgressScreen::createUpdateUI()
{
    if (m_updateUI || !m_progressBar)
        return;
    m_updateUI = new Ostrane::UpdateUI(this, m_progressBar);
    connect(m_progressBar, &PulsingProgressBar::underMouseEvent, m_updateUI, &Ostrane::UpdateUI::ShowLabels);
}

void ProgressScreen::setMode(int mode)
{
    Screen::setMode(mode);
    switch (mode)
    {
    case 1:
        setStatus(tr("Installing..."));
        if (m_progressBar)
            m_progressBar->reset();
        createUpdateUI();
        showNewsPage();
        break;
    case 2:
        setStatus(tr("Install complete"));
        hideExitPrompt();
        if (m_progressBar)
        {
            m_progressBar->stopPulsing();
            if (m_progressBar->maximum() == 0)
            {
                m_progressBar->setRange(0, 1000);
                m_progressBar->setValue(1000);
            }
        }
        break;
    case 3:
        setStatus(tr("Canceling..."));
        if (m_slideshow)
            m_slideshow->stop();
        if (m_progressBar)
        {
            m_progressBar->stopPulsing();
            m_progressBar->setRange(0, 0);
            m_progressBar->reset();
        }
        break;
    case 4:
        setStatus(QString());
        if (m_progressBarWidget)
            m_progressBarWidget->hide();
        break;
    case 6:
        setStatus(tr("Initializing..."));
        if (m_progressBar)
            m_progressBar->reset();
        if (m_progressBarWidget)
            m_progressBarWidget->hide();
        break;
    case 7:
        if (m_progressBarWidget)
            m_progressBarWidget->show();
        createUpdateUI();
        break;
    case 8:
        hideExitPrompt();
        setStatus(tr("Game is up to date"));
        if (m_progressBar)
            m_progressBar->stopPulsing();
        break;
    case 9:
        setStatus(tr("Game is up to date"));
        showNewsPage();
        break;
    case 10:
        setStatus(tr("Launching..."));
        break;
    default:
        break;
    }
}

void ProgressScreen::hideExitPrompt()
{
    if (m_exitPrompt)
        m_exitPrompt->hide();
}

void ProgressScreen::requestExit()
{
    const Ostrane::Game* game = CurrentNamedGame();
    if (game && !game->installed && m_mode == 1 && m_exitPrompt)
    {
        m_exitPrompt->setWindowModality(Qt::NonModal);
        m_exitPrompt->show();
        return;
    }
    emit exitApproved();
}

void ProgressScreen::showNewsPage()
{
    showPage(QUrl(ProductLinkUrl(k_newsLink)));
}

void ProgressScreen::onShowPatchNotes(QString version)
{
    showPage(QUrl(ProductLinkUrl(k_patchNotesLink) + QStringLiteral("?version=") + version));
}

void ProgressScreen::showPage(const QUrl& url)
{
    if (m_slideshow)
    {
        if (m_prevSlideButton)
            m_prevSlideButton->setEnabled(false);
        if (m_nextSlideButton)
            m_nextSlideButton->setEnabled(false);
    }
    for (QWidget* hidden : {m_slideshowWidget, static_cast<QWidget*>(m_prevSlideButton),
                            static_cast<QWidget*>(m_nextSlideButton)})
        if (hidden)
            hidden->hide();
    if (!m_webView || !m_secondWebView)
        return;
    QZWebView* target = m_pageToggle ? m_webView : m_secondWebView;
    QZWebView* other = m_pageToggle ? m_secondWebView : m_webView;
    other->hide();
    target->show();
    target->loadUrl(url);
    target->setEnabled(true);
    m_pageToggle = !m_pageToggle;
}

void ProgressScreen::onWebLinkClicked(QUrl url)
{
    if (isLauncherLink(url))
    {
        showPage(url);
        return;
    }
    if (!IsWebScheme(url.scheme()))
        return;
    SoundPlay(":ExternalLink.wav", 100);
    QZWebView::openExternalLink(url);
}

void ProgressScreen::onUpdateProgress(Ostrane::UpdateProgressData data)
{
    if (m_mode == 6)
        return;
    if (m_lastProgress.GetTotalRequiredBytes() > 0 && data.GetProgress() < m_lastProgress.GetProgress())
        return;
    if (data.GetStageRequired(0) != data.GetTotalRequiredBytes() && !m_stagesShown)
    {
        m_stagesShown = true;
        m_lastProgress = data;
        if (m_updatingProgressBarArt)
            m_updatingProgressBarArt->show();
        emit enableMenuBar();
    }
    if (data.HasStageSizes())
    {
        if (m_recalibrating)
        {
            m_lastProgress = data;
        }
        else if (m_lastProgress.NeedsRecalibration(data))
        {
            Tavrenik::Log::Printf(2, k_agentLog, "Recalibrating\n");
            recalibrate();
            m_lastProgress = data;
        }
        else
        {
            Tavrenik::Log::Printf(2, k_agentLog, "updateUI.Update\n");
            if (m_updateUI)
                m_updateUI->Update(data);
            m_lastProgress = data;
        }
        return;
    }
    Tavrenik::Log::Printf(2, k_agentLog, "updateUI.SetProgress\n");
    if (m_updateUI)
        m_updateUI->SetProgress(data);
    m_lastProgress = data;
}

void ProgressScreen::recalibrate()
{
    m_recalibrating = true;
    if (m_updatingProgressBarArt)
        m_updatingProgressBarArt->hide();
    if (m_progressBar)
        m_progressBar->hide();
    setStatus(tr("Recalibrating..."));
    QTimer::singleShot(k_recalibrationMs, Qt::PreciseTimer, this, &ProgressScreen::onRecalibrateComplete);
}

void ProgressScreen::onRecalibrateComplete()
{
    m_recalibrating = false;
    if (m_updatingProgressBarArt)
        m_updatingProgressBarArt->show();
    if (m_progressBar)
        m_progressBar->show();
}

void ProgressScreen::onUpdateImpeded(int code)
{
    if (m_impededPrompt)
        return;
    if (code == m_lastImpededCode && uint32_t(Clock()() - m_impededDismissedAt) < k_impededQuietSeconds)
        return;
    QString message;
    switch (code)
    {
    case 801:
        message = tr("There is not enough disk space to continue. Please free up space to continue.");
        break;
    case 802:
        message = tr("The installation disk has been ejected. Please reinsert the disk to continue.");
        break;
    case 803:
        message = tr("The network has been disconnected. Please reconnect to continue.");
        break;
    default:
        message = tr("An unknown error( %1 ) has occured when attempting to download data.").arg(code);
        break;
    }
    m_impededPrompt = new Prompt(message, Prompt::Ok | Prompt::Cancel);
    connect(m_impededPrompt, &QDialog::accepted, this, &ProgressScreen::onUpdateImpededOk);
    connect(m_impededPrompt, &QDialog::rejected, this, &ProgressScreen::onUpdateImpededCancel);
    m_lastImpededCode = code;
    m_impededPrompt->setWindowModality(Qt::NonModal);
    m_impededPrompt->show();
}

void ProgressScreen::dismissImpededPrompt()
{
    if (!m_impededPrompt)
        return;
    Prompt* prompt = m_impededPrompt.data();
    m_impededPrompt = nullptr;
    prompt->hide();
    prompt->deleteLater();
    m_impededDismissedAt = Clock()();
}

void ProgressScreen::onUpdateImpededOk()
{
    dismissImpededPrompt();
}

void ProgressScreen::onUpdateNotImpeded()
{
    dismissImpededPrompt();
}

void ProgressScreen::onUpdateImpededCancel()
{
    if (!m_impededPrompt)
        return;
    dismissImpededPrompt();
    if (m_mode == 1)
        emit userRequestedCancelInstall();
    else
        emit exitApproved();
}

void ProgressScreen::onToolsPatchText(int percent, QString name)
{
    setStatus(tr("Updating %1 ( %2% )").arg(name).arg(percent));
}

void ProgressScreen::onInstallCompleted()
{
    hideExitPrompt();
}

void ProgressScreen::onGameIsPlayable(bool playable)
{
    if (!m_playButton || m_playButton->isEnabled() == playable)
        return;
    if (playable)
        SoundPlay(":InstallComplete.wav", 100);
    m_playButton->setEnabled(playable);
}

void ProgressScreen::on_playButton_clicked()
{
    if (m_playButton)
        m_playButton->setEnabled(false);
    emit userRequestedPlay();
}

void ProgressScreen::on_nextSlideButton_clicked()
{
    if (m_prevSlideButton)
        m_prevSlideButton->setEnabled(true);
    emit nextSlideRequested();
}

void ProgressScreen::on_prevSlideButton_clicked()
{
    if (m_nextSlideButton)
        m_nextSlideButton->setEnabled(true);
    emit prevSlideRequested();
}

void ProgressScreen::onSlideChanged(QString image, QString text, bool front)
{
    QTransparentLabel* picture = front ? m_slideshowFront : m_slideshowBack;
    if (picture)
        picture->setImage(image);
    if (m_slideshowLabel)
    {
        m_slideshowLabel->setText(text);
        m_slideshowLabel->setVisible(!text.isEmpty());
    }
}

void ProgressScreen::slideshowFadeImage(qreal opacity)
{
    if (m_slideshowFront)
        m_slideshowFront->setOpacity(opacity);
}

void ProgressScreen::slideshowFadeText(qreal opacity)
{
    if (m_slideshowLabel)
        m_slideshowLabel->setOpacity(opacity);
}

void ProgressScreen::onLastSlideReached()
{
    if (m_nextSlideButton)
        m_nextSlideButton->setEnabled(false);
}

void ProgressScreen::onFirstSlideReached()
{
    if (m_prevSlideButton)
        m_prevSlideButton->setEnabled(false);
}

void ProgressScreen::onExitVerified()
{
    emit userRequestedCancelInstall();
}

void ProgressScreen::setupSlideshow(const QStringList& images)
{
    if (m_slideshow)
        return;
    m_slideshow = new Slideshow(k_slideSeconds);
    for (const QString& image : images)
        m_slideshow->addSlide(image);
    bool ret = connect(this, &ProgressScreen::nextSlideRequested, m_slideshow, &Slideshow::onNextSlideFast);
    TAVRENIK_ASSERT(ret);
    ret = connect(this, &ProgressScreen::prevSlideRequested, m_slideshow, &Slideshow::onPrevSlideFast);
    TAVRENIK_ASSERT(ret);
    ret = connect(m_slideshow, &Slideshow::slideChanged, this, &ProgressScreen::onSlideChanged);
    TAVRENIK_ASSERT(ret);
    ret = connect(m_slideshow, &Slideshow::fadeImage, this, &ProgressScreen::slideshowFadeImage);
    TAVRENIK_ASSERT(ret);
    ret = connect(m_slideshow, &Slideshow::fadeText, this, &ProgressScreen::slideshowFadeText);
    TAVRENIK_ASSERT(ret);
    ret = connect(m_slideshow, &Slideshow::reachedBeginning, this, &ProgressScreen::onFirstSlideReached);
    TAVRENIK_ASSERT(ret);
    ret = connect(m_slideshow, &Slideshow::reachedEnd, this, &ProgressScreen::onLastSlideReached);
    TAVRENIK_ASSERT(ret);
}

void ProgressScreen::startSlideshow()
{
    if (!m_slideshow)
        return;
    for (QWidget* shown : {m_slideshowWidget, static_cast<QWidget*>(m_prevSlideButton),
                           static_cast<QWidget*>(m_nextSlideButton)})
        if (shown)
            shown->show();
    m_slideshow->start();
}
