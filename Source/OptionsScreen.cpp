#include "OptionsScreen.h"

#include "Dialogs.h"
#include "OstraneCommon.h"
#include "Prompt.h"
#include "QZPushButton.h"
#include "QZWebView.h"
#include "Sound/Sound.h"
#include "UiLoader.h"

#include "backend/Game.h"
#include "backend/ProductProfiles.h"

#include <Tavrenik/Sys/Debug.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QWebFrame>
#include <QWebPage>

namespace
{
bool g_agreementRead = false;

QString ChooseFolderWithDialog(QWidget* parent, const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, title, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::HideNameFilterDetails);
}

OptionsScreen::FolderChooser& Chooser()
{
    static OptionsScreen::FolderChooser chooser = ChooseFolderWithDialog;
    return chooser;
}

QString InstallFolderText()
{
    const Ostrane::Game* game = CurrentNamedGame();
    return game ? QDir::toNativeSeparators(QString::fromStdString(game->installDirectory)) : QString();
}

QString LanguagesText(const std::vector<std::string>& languages)
{
    QStringList names;
    for (const std::string& code : languages)
        names << LanguageDisplayName(QLocale(ToQtLocaleName(QString::fromStdString(code))));
    return names.join(QStringLiteral(", "));
}

// The agreement page's resource: the beta page, else the game locale's,
// else the American English one.
QString AgreementResource()
{
    const Ostrane::BaseProductSpecific* profile = Ostrane::CurrentProductSpecific();
    if (profile && profile->isBeta())
        return QStringLiteral(":eula_beta.html");
    const Ostrane::Game* game = CurrentNamedGame();
    const QString localised =
        QStringLiteral(":eula_%1.html").arg(game ? QString::fromStdString(game->gameLocale) : QString());
    return QFile::exists(localised) ? localised : QStringLiteral(":eula_enUS.html");
}
} // namespace

OptionsScreen::FolderChooser OptionsScreen::setFolderChooser(FolderChooser chooser)
{
    FolderChooser previous = Chooser();
    Chooser() = chooser ? std::move(chooser) : FolderChooser(ChooseFolderWithDialog);
    return previous;
}

bool OptionsScreen::agreementRead()
{
    return g_agreementRead;
}

void OptionsScreen::resetAgreementRead()
{
    g_agreementRead = false;
}

OptionsScreen::OptionsScreen() : Screen(0)
{
    LoadUiForm(this, QStringLiteral("OptionsScreen"), true);
    m_acceptEulaButton = findChild<QZPushButton*>(QStringLiteral("acceptEulaButton"));
    m_changeFolderButton = findChild<QZPushButton*>(QStringLiteral("changeFolderButton"));
    m_changeLanguagesButton = findChild<QZPushButton*>(QStringLiteral("changeLanguagesButton"));
    m_spaceRequiredLabel = findChild<QLabel*>(QStringLiteral("spaceRequiredLabel"));
    m_agreeLabel = findChild<QLabel*>(QStringLiteral("agreeLabel"));
    m_eulaBrowser = findChild<QZWebView*>(QStringLiteral("eulaBrowser"));
    m_frontEulaWidget = findChild<QWidget*>(QStringLiteral("frontEulaWidget"));
    m_installLocationLineEdit = findChild<QLineEdit*>(QStringLiteral("installLocationLineEdit"));
    m_installLanguagesLineEdit = findChild<QLineEdit*>(QStringLiteral("installLanguagesLineEdit"));
    ApplyLocaleFontFixups(this);

    if (m_frontEulaWidget)
        m_frontEulaWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_acceptEulaButton)
    {
        m_acceptEulaButton->muteClickSound();
        m_acceptEulaButton->setEnabled(g_agreementRead);
    }
    setDefaultButton(m_acceptEulaButton);

    showInstallFolder();

    const Ostrane::Game* game = CurrentNamedGame();
    if (m_installLanguagesLineEdit && game)
        showLanguages(game->installLanguages);
    if (m_changeLanguagesButton)
    {
        m_changeLanguagesButton->setVisible(game && game->offeredLanguages.size() > 1);
        connect(m_changeLanguagesButton, &QAbstractButton::clicked, this,
                &OptionsScreen::onChangeLanguagesButton_clicked);
    }
    if (m_spaceRequiredLabel && game)
        m_spaceRequiredLabel->setText(tr("%1 required", "8GB required")
                                          .arg(FormatLocaleNumber(game->requiredSpace, 3, false, 3) +
                                               QLatin1Char(' ') + SizeUnitName(3)));

    loadAgreement();

    const bool ret = connect(this, &OptionsScreen::eulaRead, this, &OptionsScreen::onEulaRead);
    TAVRENIK_ASSERT(ret);

    m_scrollWatcher.setInterval(100);
    connect(&m_scrollWatcher, &QTimer::timeout, this, &OptionsScreen::checkScrolledToEnd);
    if (m_eulaBrowser && m_eulaBrowser->verticalScrollPosition() == m_eulaBrowser->verticalScrollMaximum())
    {
        g_agreementRead = true;
        if (m_acceptEulaButton)
            m_acceptEulaButton->setEnabled(true);
        if (m_agreeLabel)
            m_agreeLabel->clear();
    }
    else if (m_eulaBrowser)
    {
        m_scrollWatcher.start();
    }
}

OptionsScreen::~OptionsScreen()
{
    m_scrollWatcher.stop();
}

void OptionsScreen::loadAgreement()
{
    if (!m_eulaBrowser)
        return;
    QFile page(AgreementResource());
    const QString html = page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
    m_eulaBrowser->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    connect(m_eulaBrowser, &QWebView::linkClicked, this, &OptionsScreen::onWebLinkClicked);
    // The page is laid out for the size the view has in the screen, so that
    // its scroll range is known before the screen is first shown.
    if (m_frontEulaWidget && m_frontEulaWidget->layout())
        m_frontEulaWidget->layout()->activate();
    m_eulaBrowser->page()->setViewportSize(m_eulaBrowser->size());
    m_eulaBrowser->setHtml(html, QUrl());
}

void OptionsScreen::checkScrolledToEnd()
{
    if (!m_eulaBrowser ||
        m_eulaBrowser->verticalScrollPosition() != m_eulaBrowser->verticalScrollMaximum())
        return;
    m_scrollWatcher.stop();
    emit eulaRead();
}

void OptionsScreen::showEvent(QShowEvent* event)
{
    Screen::showEvent(event);
    if (m_eulaBrowser)
        m_eulaBrowser->setFocus();
}

void OptionsScreen::showInstallFolder()
{
    if (m_installLocationLineEdit)
        m_installLocationLineEdit->setText(InstallFolderText());
}

void OptionsScreen::showLanguages(const std::vector<std::string>& languages)
{
    if (m_installLanguagesLineEdit)
        m_installLanguagesLineEdit->setText(LanguagesText(languages));
}

void OptionsScreen::onWebLinkClicked(QUrl url)
{
    // Only web pages and mail addresses leave the licence for the system.
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        OpenUrl(url);
    else
        QZWebView::openExternalLink(url);
}

void OptionsScreen::onEulaRead()
{
    g_agreementRead = true;
    if (m_acceptEulaButton)
        m_acceptEulaButton->setEnabled(true);
    if (m_agreeLabel)
        m_agreeLabel->clear();
}

void OptionsScreen::on_changeFolderButton_clicked()
{
    if (m_changeFolderButton)
        m_changeFolderButton->setAttribute(Qt::WA_UnderMouse, false);
    Ostrane::Game* game = CurrentNamedGame();
    const QString current = InstallFolderText();
    const QString start = QFileInfo(QDir::fromNativeSeparators(current)).dir().path();
    const QString chosen = Chooser()(this, tr("Choose a Folder"), start);
    if (chosen.isEmpty())
        return;
    const QString name = game ? QString::fromStdString(game->defaultGameDirectory) : QString();
    const QString folder = QDir::toNativeSeparators(QFileInfo(
        chosen + QDir::separator() + tr(name.toUtf8().constData(), "Install folder name")).absoluteFilePath());
    if (m_installLocationLineEdit)
        m_installLocationLineEdit->setText(folder);
    if (game)
        game->replaceInstall = false;
    emit installFolderUpdated(ToStdString(folder));
}

void OptionsScreen::onChangeLanguagesButton_clicked()
{
    Ostrane::Game* game = CurrentNamedGame();
    if (!game)
        return;
    LanguageSelectionDialog dialog(nullptr, game->offeredLanguages, game->installLanguages);
    if (dialog.exec() != 1)
        return;
    std::vector<std::string> selection = dialog.selectedLanguages();
    showLanguages(selection);
    emit installLanguagesSelected(selection);
}

void OptionsScreen::submitTicket()
{
    const Ostrane::Game* game = CurrentNamedGame();
    auto* ticket =
        new Ostrane::InstallTicket(game ? QString::fromStdString(game->uid) : QString(), InstallFolderText());
    emit installTicketSubmitted(ticket);
}

void OptionsScreen::on_acceptEulaButton_clicked()
{
    SoundPlay(":BeginInstall.wav", 100);
    submitTicket();
}

void OptionsScreen::onInstallTicketFailed(int code, std::string folder)
{
    LauncherLog("[Options Screen] Install ticket failed with error [%d]\n", code);
    handleError(code, folder, true);
}

void OptionsScreen::onInstallModifyHasError(int code, std::string folder)
{
    LauncherLog("[Options Screen] Install modification failed with error [%d]\n", code);
    if (handleError(code, folder, false))
    {
        showInstallFolder();
        on_changeFolderButton_clicked();
    }
}

void OptionsScreen::onInstallModifyHasWarning(int)
{
}

bool OptionsScreen::isReplaceableFolderName(const QString& name)
{
    // Replacing "the folder named <name>" in the chosen place must never mean
    // the chosen place itself or one above it.
    const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(name.trimmed()));
    if (cleaned.isEmpty() || cleaned == QLatin1String(".") || cleaned == QLatin1String("..") ||
        cleaned.startsWith(QLatin1String("../")))
        return false;
    if (cleaned.startsWith(QLatin1Char('/')) || QDir(cleaned).isRoot())
        return false;
    if (cleaned.size() >= 2 && cleaned[1] == QLatin1Char(':'))
        return false;
    return true;
}

QString OptionsScreen::installErrorText(int code)
{
    const QString another = tr("Please choose another location.");
    QString reason;
    switch (code)
    {
    case 800:
        reason = tr("The selected folder is invalid.") + QLatin1Char(' ') + another;
        break;
    case 801:
        reason = tr("There is not enough space on the chosen disk.") + QLatin1Char(' ') + another;
        break;
    case 802:
        reason = tr("Disk ejected. Please reinsert disk.");
        break;
    case 803:
        reason = tr("No network was detected.");
        break;
    case 804:
        reason = tr("The selected folder is owned by the Operating System.") + QLatin1Char(' ') + another;
        break;
    case 806:
        reason = tr("User does not have permission to write to the selected folder.") + QLatin1Char(' ') + another;
        break;
    default:
        reason = tr("Invalid installation options. Please try again.");
        break;
    }
    return tr("Could not install.") + QLatin1Char('\n') + reason;
}

bool OptionsScreen::handleError(int code, const std::string& folder, bool resubmit)
{
    if (m_acceptEulaButton)
        m_acceptEulaButton->setEnabled(g_agreementRead);
    Ostrane::Game* game = CurrentNamedGame();
    const QString name = game ? QString::fromStdString(game->defaultGameDirectory) : QString();
    if (code == 805 && isReplaceableFolderName(name))
    {
        Prompt prompt(tr("There is already a folder named %1 in this location.  The existing folder will be "
                         "replaced and any files in it will be deleted.  Is this ok?")
                          .arg(name),
                      Prompt::Yes | Prompt::No);
        if (prompt.exec() != 1)
            return true;
        if (game)
            game->replaceInstall = true;
        if (resubmit)
            submitTicket();
        else
            emit installFolderUpdated(folder);
        return false;
    }
    // An existing folder whose name would make "replace" delete the chosen
    // folder itself is refused like an invalid one.
    Prompt prompt(installErrorText(code == 805 ? 800 : code), Prompt::Ok);
    prompt.exec();
    return true;
}
