// The web view of the licence, patch-notes and news pages: no drops, no
// context menu when the policy says so, Control+C copies, addresses without
// a scheme are pages from the resources, and links are handed to the owner
// (linkClicked) instead of being followed inside the view.
#pragma once

#include <QUrl>
#include <QWebView>

class QZWebView : public QWebView
{
    Q_OBJECT
public:
    explicit QZWebView(QWidget* parent = nullptr);

    void loadUrl(const QUrl& url);

    // The address loadUrl loads: "qrc" when the address has no scheme.
    static QUrl resolvedUrl(const QUrl& url);
    // Opens a link from a page in the system browser through the replaceable
    // opener, only when its scheme is http or https; answers whether it did.
    static bool openExternalLink(const QUrl& url);

    // The page's scroll position and its largest value, vertically.
    int verticalScrollPosition() const;
    int verticalScrollMaximum() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
