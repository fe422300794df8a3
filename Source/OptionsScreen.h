// The install options screen: the licence agreement, which must have been
// seen to its end before Agree works, the install folder with the space it
// needs, and the install languages. Folder and language changes go to the
// agent at once through the UI controller; Agree hands over an install
// ticket. Folder errors the agent reports come back here to be explained,
// and an existing folder may be replaced.
#pragma once

#include "InstallTicket.h"
#include "Screen.h"

#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QZPushButton;
class QZWebView;

class OptionsScreen : public Screen
{
    Q_OBJECT
public:
    OptionsScreen();
    ~OptionsScreen() override;

    // Asks for a folder (parent, title, starting folder); an empty answer is
    // a cancel. Replaceable so that tests never open a file dialog.
    using FolderChooser = std::function<QString(QWidget*, const QString&, const QString&)>;
    static FolderChooser setFolderChooser(FolderChooser chooser);

    // Whether the agreement has been seen to its end in this run.
    static bool agreementRead();
    // Forgets that it was read (for tests: a run starts with it unread).
    static void resetAgreementRead();

    bool scrollWatcherRunning() const { return m_scrollWatcher.isActive(); }
    // Whether an unsafe default folder name keeps "replace" from being offered.
    static bool isReplaceableFolderName(const QString& name);
    // The prompt text for a folder error other than an existing folder.
    static QString installErrorText(int code);

    QZPushButton* acceptEulaButton() const { return m_acceptEulaButton; }
    QZPushButton* changeLanguagesButton() const { return m_changeLanguagesButton; }
    QLabel* spaceRequiredLabel() const { return m_spaceRequiredLabel; }
    QLabel* agreeLabel() const { return m_agreeLabel; }
    QZWebView* eulaBrowser() const { return m_eulaBrowser; }
    QLineEdit* installLocationLineEdit() const { return m_installLocationLineEdit; }
    QLineEdit* installLanguagesLineEdit() const { return m_installLanguagesLineEdit; }

signals:
    void eulaRead();
    void installLanguagesSelected(std::vector<std::string>&);
    void installFolderUpdated(std::string);
    void installTicketSubmitted(Ostrane::InstallTicket*);
    void userRequestedExit();

public slots:
    void onWebLinkClicked(QUrl url);
    void on_changeFolderButton_clicked();
    void onChangeLanguagesButton_clicked();
    void on_acceptEulaButton_clicked();
    void onEulaRead();
    void onInstallTicketFailed(int code, std::string folder);
    void onInstallModifyHasError(int code, std::string folder);
    void onInstallModifyHasWarning(int code);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void checkScrolledToEnd();
    void loadAgreement();
    void showInstallFolder();
    void showLanguages(const std::vector<std::string>& languages);
    void submitTicket();
    bool handleError(int code, const std::string& folder, bool resubmit);

    QZPushButton* m_acceptEulaButton = nullptr;
    QZPushButton* m_changeFolderButton = nullptr;
    QZPushButton* m_changeLanguagesButton = nullptr;
    QLabel* m_spaceRequiredLabel = nullptr;
    QLabel* m_agreeLabel = nullptr;
    QZWebView* m_eulaBrowser = nullptr;
    QWidget* m_frontEulaWidget = nullptr;
    QLineEdit* m_installLocationLineEdit = nullptr;
    QLineEdit* m_installLanguagesLineEdit = nullptr;
    // Checks every 100 ms, on the GUI thread, whether the agreement has been
    // scrolled to its end.
    QTimer m_scrollWatcher;
};
