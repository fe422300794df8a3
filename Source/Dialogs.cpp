// Downloader preferences, relaunch, connection statistics, minimum
// requirements, language choice and the splash.
#include "Dialogs.h"

#include "OstraneCommon.h"
#include "Prompt.h"
#include "QZPushButton.h"
#include "UiLoader.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

void SetChecked(QCheckBox* box, bool checked)
{
    if (box)
        box->setChecked(checked);
}

std::string FourLetterCode(const QLocale& locale)
{
    QString name = locale.name();
    name.remove(QLatin1Char('_'));
    return name.toStdString();
}

} // namespace

// ---- downloader preferences ----

DownloaderPreferenceDialog::DownloaderPreferenceDialog(QWidget* parent) : QFramelessDialog(parent)
{
    LoadUiForm(this, QStringLiteral("DownloaderPreferenceDialog"), true);
    m_peer = findChild<QCheckBox*>(QStringLiteral("enablePeerCheckbox"));
    m_ignoreSpeedTest = findChild<QCheckBox*>(QStringLiteral("ignoreSpeedTestCheckbox"));
    m_whilePlaying = findChild<QCheckBox*>(QStringLiteral("backFillWhilePlayingCheckbox"));
    m_afterQuitting = findChild<QCheckBox*>(QStringLiteral("backFillAfterQuittingCheckbox"));
    ApplyLocaleFontFixups(this);
    connect(this, SIGNAL(on_okButton_clicked()), this, SLOT(accept()));
    connect(this, SIGNAL(on_cancelButton_clicked()), this, SLOT(reject()));
}

void DownloaderPreferenceDialog::setPreferences(bool peerToPeer, bool ignoreSpeedTest, bool backFillWhilePlaying,
                                                bool backFillAfterQuitting)
{
    m_initialPeer = peerToPeer;
    m_initialIgnoreSpeedTest = ignoreSpeedTest;
    m_initialWhilePlaying = backFillWhilePlaying;
    m_initialAfterQuitting = backFillAfterQuitting;
    SetChecked(m_peer, peerToPeer);
    SetChecked(m_ignoreSpeedTest, ignoreSpeedTest);
    SetChecked(m_whilePlaying, backFillWhilePlaying);
    SetChecked(m_afterQuitting, backFillAfterQuitting);
}

bool DownloaderPreferenceDialog::peerToPeerEnabled() const
{
    return m_peer ? m_peer->isChecked() : m_initialPeer;
}

bool DownloaderPreferenceDialog::ignoreSpeedTest() const
{
    return m_ignoreSpeedTest ? m_ignoreSpeedTest->isChecked() : m_initialIgnoreSpeedTest;
}

bool DownloaderPreferenceDialog::backFillWhilePlaying() const
{
    return m_whilePlaying ? m_whilePlaying->isChecked() : m_initialWhilePlaying;
}

bool DownloaderPreferenceDialog::backFillAfterQuitting() const
{
    return m_afterQuitting ? m_afterQuitting->isChecked() : m_initialAfterQuitting;
}

bool DownloaderPreferenceDialog::hasChanged() const
{
    return peerToPeerEnabled() != m_initialPeer || ignoreSpeedTest() != m_initialIgnoreSpeedTest ||
           backFillWhilePlaying() != m_initialWhilePlaying || backFillAfterQuitting() != m_initialAfterQuitting;
}

// ---- relaunch ----

RelaunchDialog::RelaunchDialog(QWidget* parent) : QFramelessDialog(parent)
{
    LoadUiForm(this, QStringLiteral("RelaunchDialog"), true);
    m_title = findChild<QLabel*>(QStringLiteral("titleBar"));
    m_relaunchButton = findChild<QZPushButton*>(QStringLiteral("relaunchButton"));
    m_skipButton = findChild<QZPushButton*>(QStringLiteral("skipButton"));
    m_criticalText = findChild<QLabel*>(QStringLiteral("criticalText"));
    m_relaunchText = findChild<QLabel*>(QStringLiteral("relaunchText"));
    ApplyLocaleFontFixups(this);
    const QString title = ProductTitle();
    for (QLabel* label : {m_criticalText, m_relaunchText})
    {
        if (!label)
            continue;
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setText(label->text().arg(title, 0, QLatin1Char(' ')));
    }
    connect(this, SIGNAL(on_relaunchButton_clicked()), this, SLOT(accept()));
    connect(this, SIGNAL(on_skipButton_clicked()), this, SLOT(reject()));
}

void RelaunchDialog::setCritical(bool critical)
{
    if (m_title)
        m_title->setText(critical ? QCoreApplication::translate("RelaunchDialog", "Update Required")
                                  : QCoreApplication::translate("RelaunchDialog", "Update Available"));
    if (m_relaunchButton)
        m_relaunchButton->setText(critical ? QCoreApplication::translate("RelaunchDialog", "Restart Launcher")
                                           : QCoreApplication::translate("RelaunchDialog", "Restart"));
    if (m_skipButton)
        m_skipButton->setVisible(!critical);
    if (m_relaunchText)
        m_relaunchText->setVisible(!critical);
    if (m_criticalText)
        m_criticalText->setVisible(critical);
}

void RelaunchDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QFramelessDialog::keyPressEvent(event);
}

// ---- connection information ----

ConnectionInfoDialog::ConnectionInfoDialog(QWidget* parent) : QFramelessDialog(parent)
{
    LoadUiForm(this, QStringLiteral("ConnectionInfoDialog"), true);
    static const char* const k_names[FieldCount] = {
        "completed",        "downloaded",        "download_rate",        "local_address",
        "public_address",   "p2p_downloaded",    "p2p_download_rate",    "direct_downloaded",
        "direct_download_rate", "uploaded",      "upload_rate"};
    for (int i = 0; i < FieldCount; ++i)
        m_labels[i] = findChild<QLabel*>(QLatin1String(k_names[i]));
    m_textLayout = findChild<QWidget*>(QStringLiteral("textLayout"));
    ApplyLocaleFontFixups(this);
    connect(this, SIGNAL(on_okButton_clicked()), this, SLOT(accept()));
    showMessage(QString());
    if (m_textLayout)
        m_numberStyle = m_textLayout->property("numberStyle").toString();
}

void ConnectionInfoDialog::setField(Field field, const QString& text)
{
    if (m_labels[field])
        m_labels[field]->setText(text);
}

void ConnectionInfoDialog::showMessage(const QString& message)
{
    setField(Completed, message);
    for (int i = Completed + 1; i < FieldCount; ++i)
        setField(static_cast<Field>(i), QString());
}

QString ConnectionInfoDialog::number(int64_t bytes) const
{
    return QStringLiteral("<span ") + m_numberStyle + QStringLiteral(">") + FormatByteSize(bytes) +
           QStringLiteral("</span>");
}

void ConnectionInfoDialog::setConnectionInfo(const ConnectionInfo& info)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("ConnectionInfoDialog", text); };
    if (info.error)
    {
        showMessage(tr("Couldn't get download connection information."));
        return;
    }
    if (info.totalBytes == 0)
    {
        showMessage(tr("There is no download in progress."));
        return;
    }
    const int64_t percent = info.completedBytes * 100 / info.totalBytes;
    setField(Completed, tr("Completed: %1 of %2 ( %3% )")
                            .arg(number(info.completedBytes), number(info.totalBytes), QString::number(percent)));
    setField(Downloaded, tr("Downloaded: %1").arg(number(info.downloadedBytes)));
    setField(DownloadRate, tr("Download Rate: %1/s").arg(number(info.downloadRate)));
    // The addresses are the agent's texts: shown as they come, never as markup.
    setField(LocalAddress, tr("Local Address: %1").arg(info.localAddress.toHtmlEscaped()));
    setField(PublicAddress, tr("Public Address: %1").arg(info.publicAddress.toHtmlEscaped()));
    setField(P2PDownloaded, tr("P2P Downloaded: %1").arg(number(info.p2pDownloadedBytes)));
    setField(P2PDownloadRate, tr("P2P Download Rate: %1/s").arg(number(info.p2pDownloadRate)));
    setField(DirectDownloaded, tr("Direct Downloaded: %1").arg(number(info.directDownloadedBytes)));
    setField(DirectDownloadRate, tr("Direct Download Rate: %1/s").arg(number(info.directDownloadRate)));
    setField(Uploaded, tr("Uploaded: %1").arg(number(info.uploadedBytes)));
    setField(UploadRate, tr("Upload Rate: %1/s").arg(number(info.uploadRate)));
}

// ---- minimum specifications ----

MinimumSpecificationsDialog::MinimumSpecificationsDialog(bool belowMinimum, QWidget* parent)
    : QFramelessDialog(parent)
{
    LoadUiForm(this, QStringLiteral("MinimumSpecificationsDialog"), true);
    m_frame = findChild<QFrame*>(QStringLiteral("frame"));
    m_title = findChild<QLabel*>(QStringLiteral("titleBar"));
    m_requiredLabel = findChild<QLabel*>(QStringLiteral("requiredLabel"));
    m_errorLayout = findChild<QVBoxLayout*>(QStringLiteral("errorLayout"));
    ApplyLocaleFontFixups(this);
    if (m_frame)
        m_frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (belowMinimum)
    {
        if (m_title)
            m_title->setText(QCoreApplication::translate("MinimumSpecificationsDialog", "Below Minimum Specifications"));
    }
    else if (m_requiredLabel)
        m_requiredLabel->hide();
    connect(this, SIGNAL(on_okButton_clicked()), this, SLOT(accept()));
}

void MinimumSpecificationsDialog::addError(const QString& text)
{
    if (!m_errorLayout)
        return;
    auto* line = new QLabel(text, this);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignHCenter);
    m_errorLayout->insertWidget(1, line);
}

void MinimumSpecificationsDialog::on_moreInfoButton_clicked()
{
    OpenProductLink(0);
}

// ---- language selection ----

LanguageSelectionDialog::LanguageSelectionDialog(QWidget* parent, const std::vector<std::string>& offered,
                                                 const std::vector<std::string>& selected)
    : QFramelessDialog(parent)
{
    LoadUiForm(this, QStringLiteral("LanguageSelectionDialog"), true);
    m_grid = findChild<QGridLayout*>(QStringLiteral("languageGrid"));
    ApplyLocaleFontFixups(this);
    addLanguages(offered);
    checkLanguages(selected);
    connect(this, SIGNAL(on_okButton_clicked()), this, SLOT(tryAccept()));
    connect(this, SIGNAL(on_cancelButton_clicked()), this, SLOT(reject()));
}

void LanguageSelectionDialog::addLanguages(const std::vector<std::string>& offered)
{
    if (!m_grid)
        return;
    int row = 0;
    int column = 0;
    for (const std::string& code : offered)
    {
        const QLocale locale(ToQtLocaleName(QString::fromStdString(code)));
        auto* box = new QCheckBox(LanguageDisplayName(locale), this);
        box->setProperty("locale", locale);
        if (column == 0)
        {
            m_grid->addWidget(box, row, 0);
            m_grid->setRowMinimumHeight(row, 35);
            column = 1;
        }
        else
        {
            m_grid->addWidget(box, row, 1);
            column = 0;
            ++row;
        }
    }
}

QList<QCheckBox*> LanguageSelectionDialog::languageBoxes() const
{
    QList<QCheckBox*> boxes;
    if (!m_grid)
        return boxes;
    for (int i = 0; i < m_grid->count(); ++i)
        if (auto* box = qobject_cast<QCheckBox*>(m_grid->itemAt(i)->widget()))
            boxes << box;
    return boxes;
}

void LanguageSelectionDialog::checkLanguages(const std::vector<std::string>& selected)
{
    for (QCheckBox* box : languageBoxes())
    {
        const std::string code = FourLetterCode(box->property("locale").toLocale());
        for (const std::string& wanted : selected)
            if (wanted == code)
                box->setChecked(true);
    }
}

std::vector<std::string> LanguageSelectionDialog::selectedLanguages() const
{
    std::vector<std::string> result;
    for (QCheckBox* box : languageBoxes())
        if (box->isChecked())
            result.push_back(FourLetterCode(box->property("locale").toLocale()));
    return result;
}

void LanguageSelectionDialog::tryAccept()
{
    for (QCheckBox* box : languageBoxes())
        if (box->isChecked())
        {
            accept();
            return;
        }
    Prompt prompt(QCoreApplication::translate("LanguageSelectionDialog", "Please choose at least one language."),
                  Prompt::Ok);
    prompt.exec();
}

// ---- splash ----

Splash::Splash() : QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowModal, false);
    const QPixmap picture = QPixmap::fromImage(QImage(QStringLiteral(":splash.png")));
    setPixmap(picture);
    resize(picture.size());
    if (QScreen* screen = this->screen())
    {
        QRect frame = geometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}
