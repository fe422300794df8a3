// Web view for the launcher's pages.
#include "QZWebView.h"

#include "OstraneCommon.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QWebFrame>
#include <QWebPage>

QZWebView::QZWebView(QWidget* parent) : QWebView(parent)
{
    setAcceptDrops(false);
    page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
}

QUrl QZWebView::resolvedUrl(const QUrl& url)
{
    if (!url.scheme().isEmpty())
        return url;
    QUrl resource(url);
    resource.setScheme(QStringLiteral("qrc"));
    return resource;
}

void QZWebView::loadUrl(const QUrl& url)
{
    load(resolvedUrl(url));
}

bool QZWebView::openExternalLink(const QUrl& url)
{
    if (!url.isValid() || !IsWebScheme(url.scheme()))
        return false;
    return OpenUrl(url);
}

int QZWebView::verticalScrollPosition() const
{
    return page()->mainFrame()->scrollPosition().y();
}

int QZWebView::verticalScrollMaximum() const
{
    return page()->mainFrame()->scrollBarMaximum(Qt::Vertical);
}

bool QZWebView::event(QEvent* event)
{
    if (event->type() == QEvent::ContextMenu && contextMenuPolicy() == Qt::NoContextMenu)
    {
        event->accept();
        return false;
    }
    return QWebView::event(event);
}

void QZWebView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_C && IsControlModifier(event))
    {
        QApplication::clipboard()->setText(selectedText(), QClipboard::Clipboard);
        return;
    }
    QWebView::keyPressEvent(event);
}
