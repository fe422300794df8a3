// The launcher's further dialogs, each built from its form: downloader
// preferences, the restart offer after a launcher update, the download
// connection statistics, the unmet minimum requirements and the choice of
// install languages; and the splash picture shown while the launcher starts.
#pragma once

#include "ConnectionInfo.h"
#include "QFramelessDialog.h"

#include <QLabel>
#include <QString>

#include <string>
#include <vector>

class QCheckBox;
class QFrame;
class QGridLayout;
class QVBoxLayout;
class QZPushButton;

class DownloaderPreferenceDialog : public QFramelessDialog
{
    Q_OBJECT
public:
    explicit DownloaderPreferenceDialog(QWidget* parent = nullptr);

    void setPreferences(bool peerToPeer, bool ignoreSpeedTest, bool backFillWhilePlaying,
                        bool backFillAfterQuitting);
    // A preference whose box the form lacks keeps the value it was given.
    bool peerToPeerEnabled() const;
    bool ignoreSpeedTest() const;
    bool backFillWhilePlaying() const;
    bool backFillAfterQuitting() const;
    // Whether any preference differs from the values set.
    bool hasChanged() const;

signals:
    void on_okButton_clicked();
    void on_cancelButton_clicked();

private:
    bool m_initialPeer = false;
    bool m_initialIgnoreSpeedTest = false;
    bool m_initialWhilePlaying = false;
    bool m_initialAfterQuitting = false;
    QCheckBox* m_peer = nullptr;
    QCheckBox* m_ignoreSpeedTest = nullptr;
    QCheckBox* m_whilePlaying = nullptr;
    QCheckBox* m_afterQuitting = nullptr;
};

class RelaunchDialog : public QFramelessDialog
{
    Q_OBJECT
public:
    explicit RelaunchDialog(QWidget* parent = nullptr);

    // Required (no skipping) or optional update.
    void setCritical(bool critical);

signals:
    void on_relaunchButton_clicked();
    void on_skipButton_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QZPushButton* m_relaunchButton = nullptr;
    QZPushButton* m_skipButton = nullptr;
    QLabel* m_criticalText = nullptr;
    QLabel* m_relaunchText = nullptr;
};

class ConnectionInfoDialog : public QFramelessDialog
{
    Q_OBJECT
public:
    explicit ConnectionInfoDialog(QWidget* parent = nullptr);

    void setConnectionInfo(const ConnectionInfo& info);

signals:
    void on_okButton_clicked();

private:
    enum Field
    {
        Completed,
        Downloaded,
        DownloadRate,
        LocalAddress,
        PublicAddress,
        P2PDownloaded,
        P2PDownloadRate,
        DirectDownloaded,
        DirectDownloadRate,
        Uploaded,
        UploadRate,
        FieldCount
    };
    void showMessage(const QString& message);
    void setField(Field field, const QString& text);
    QString number(int64_t bytes) const;

    QLabel* m_labels[FieldCount] = {};
    QWidget* m_textLayout = nullptr;
    QString m_numberStyle;
};

class MinimumSpecificationsDialog : public QFramelessDialog
{
    Q_OBJECT
public:
    // Below the minimum (the game may still run) or unable to install.
    explicit MinimumSpecificationsDialog(bool belowMinimum, QWidget* parent = nullptr);

    // Adds a line directly below the heading: lines show newest first.
    void addError(const QString& text);

signals:
    void on_okButton_clicked();

private slots:
    void on_moreInfoButton_clicked();

private:
    QFrame* m_frame = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_requiredLabel = nullptr;
    QVBoxLayout* m_errorLayout = nullptr;
};

class LanguageSelectionDialog : public QFramelessDialog
{
    Q_OBJECT
public:
    // Codes are four letters ("enUS").
    LanguageSelectionDialog(QWidget* parent, const std::vector<std::string>& offered,
                            const std::vector<std::string>& selected);

    std::vector<std::string> selectedLanguages() const;
    QGridLayout* languageGrid() const { return m_grid; }

public slots:
    // Accepts when a language is checked; otherwise asks for one and stays.
    void tryAccept();

signals:
    void on_okButton_clicked();
    void on_cancelButton_clicked();

private:
    void addLanguages(const std::vector<std::string>& offered);
    void checkLanguages(const std::vector<std::string>& selected);
    QList<QCheckBox*> languageBoxes() const;

    QGridLayout* m_grid = nullptr;
};

class Splash : public QLabel
{
    Q_OBJECT
public:
    Splash();
};
