// The screen shown while the launcher talks to the agent: while it checks
// the agent and the launcher's own update, while a game installs or updates
// and while the game launches. It shows a status line, the stage bar, the
// Play button, the news or patch notes in a web view and, during an
// install, a slideshow. It asks before an unfinished install is abandoned
// and tells the player when the download is held up.
#pragma once

#include "Screen.h"

#include "engine/UpdateProgressData.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QTransparentLabel;
class PulsingProgressBar;
class Prompt;
class QZPushButton;
class QZWebView;
class Slideshow;

namespace Ostrane
{
class UpdateUI;
}

class ProgressScreen : public Screen
{
    Q_OBJECT
public:
    explicit ProgressScreen(int mode);
    ~ProgressScreen() override;

    void setMode(int mode) override;
    void requestExit() override;

    void setupSlideshow(const QStringList& images);
    void startSlideshow();

    // Monotonic seconds, for the held-up message's quiet time; replaceable
    // so tests can move time on.
    using SecondsClock = std::function<uint32_t()>;
    static SecondsClock setClock(SecondsClock clock);

    // The address of the launcher's own pages (translatable per locale).
    static QUrl launcherWebAddress();
    // Whether a link belongs to the launcher's own pages: same web scheme
    // and host as the launcher address.
    static bool isLauncherLink(const QUrl& url);

    QZWebView* webView() const { return m_webView; }
    QZWebView* secondWebView() const { return m_secondWebView; }
    PulsingProgressBar* progressBar() const { return m_progressBar; }
    QLabel* statusText() const { return m_statusText; }
    QLabel* completionPercentageText() const { return m_completionPercentageText; }
    QZPushButton* playButton() const { return m_playButton; }
    QZPushButton* nextSlideButton() const { return m_nextSlideButton; }
    QZPushButton* prevSlideButton() const { return m_prevSlideButton; }
    QWidget* slideshowWidget() const { return m_slideshowWidget; }
    QWidget* progressBarWidget() const { return m_progressBarWidget; }
    QWidget* updatingProgressBarArt() const { return m_updatingProgressBarArt; }
    QTransparentLabel* slideshowLabel() const { return m_slideshowLabel; }
    Slideshow* slideshow() const { return m_slideshow; }
    Prompt* exitPrompt() const { return m_exitPrompt; }
    Prompt* impededPrompt() const { return m_impededPrompt; }
    Ostrane::UpdateUI* updateUI() const { return m_updateUI; }
    const Ostrane::UpdateProgressData& lastProgress() const { return m_lastProgress; }
    bool isRecalibrating() const { return m_recalibrating; }
    bool stagesShown() const { return m_stagesShown; }

signals:
    void userRequestedExit();
    void userRequestedPlay();
    void userRequestedCancelInstall();
    void nextSlideRequested();
    void prevSlideRequested();
    void enableMenuBar();

public slots:
    void onShowPatchNotes(QString version);
    void onToolsPatchText(int percent, QString name);
    void onInstallCompleted();
    void onUpdateImpeded(int code);
    void onUpdateNotImpeded();
    void onUpdateProgress(Ostrane::UpdateProgressData data);
    void onGameIsPlayable(bool playable);
    void on_playButton_clicked();
    void on_nextSlideButton_clicked();
    void on_prevSlideButton_clicked();
    void onSlideChanged(QString image, QString text, bool front);
    void slideshowFadeImage(qreal opacity);
    void slideshowFadeText(qreal opacity);
    void onLastSlideReached();
    void onFirstSlideReached();
    void onExitVerified();
    void onUpdateImpededOk();
    void onUpdateImpededCancel();
    void onWebLinkClicked(QUrl url);
    void onRecalibrateComplete();

private:
    void setStatus(const QString& text);
    void createUpdateUI();
    void showNewsPage();
    void showPage(const QUrl& url);
    void recalibrate();
    void dismissImpededPrompt();
    void hideExitPrompt();
    static void setUpWebView(QZWebView* view);

    QZPushButton* m_nextSlideButton = nullptr;
    QZPushButton* m_prevSlideButton = nullptr;
    QWidget* m_slideshowWidget = nullptr;
    QTransparentLabel* m_slideshowBack = nullptr;
    QTransparentLabel* m_slideshowFront = nullptr;
    QTransparentLabel* m_slideshowLabel = nullptr;
    QWidget* m_slideshowLayout = nullptr;
    QFrame* m_progressBarFrame = nullptr;
    QZWebView* m_webView = nullptr;
    QWidget* m_progressBarWidget = nullptr;
    QWidget* m_updatingProgressBarArt = nullptr;
    PulsingProgressBar* m_progressBar = nullptr;
    QZPushButton* m_playButton = nullptr;
    QLabel* m_statusText = nullptr;
    QLabel* m_completionPercentageText = nullptr;

    QZWebView* m_secondWebView = nullptr;
    bool m_pageToggle = false;
    Slideshow* m_slideshow = nullptr;
    // The prompts' parent is the main window: should it go first, they are
    // not deleted twice.
    QPointer<Prompt> m_exitPrompt;
    QPointer<Prompt> m_impededPrompt;
    Ostrane::UpdateUI* m_updateUI = nullptr;
    Ostrane::UpdateProgressData m_lastProgress;
    bool m_recalibrating = false;
    bool m_stagesShown = false;
    int m_lastImpededCode = -1;
    uint32_t m_impededDismissedAt = uint32_t(-1);
};
