// Pulsing progress bar, transparent label and web view: where the lead and
// the highlight go, how the pulse stops, the shared pixmap cache, image and
// text opacity, the text rectangle, resource pages and their scrolling,
// links, the context menu and copying.
#include "ToolkitTestSupport.h"

#include "OstraneCommon.h"
#include "PulsingProgressBar.h"
#include "QTransparentLabel.h"
#include "QZWebView.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimeLine>
#include <QWebFrame>
#include <QWebPage>

namespace
{

TEST(PulsingBar, LeadAndHighlightGeometryTable)
{
    const QRect k(10, 5, 200, 20); // horizontal contents
    const QRect v(4, 10, 16, 100); // vertical contents
    const struct
    {
        const char* what;
        QRect contents;
        int filled;
        int length;
        qreal t;
        bool vertical, inverted, highlight;
        QRect clip, target;
    } cases[] = {
        {"lead right", k, 50, 14, 0, false, false, false, {10, 5, 53, 20}, {49, 5, 14, 20}},
        {"lead left", k, 50, 14, 0, false, true, false, {157, 5, 53, 20}, {157, 5, 14, 20}},
        {"lead up", v, 40, 10, 0, true, false, false, {4, 67, 16, 43}, {4, 67, 16, 10}},
        {"lead down", v, 40, 10, 0, true, true, false, {4, 10, 16, 43}, {4, 43, 16, 10}},
        {"lead at zero", k, 0, 14, 0, false, false, false, {10, 5, 3, 20}, {-1, 5, 14, 20}},
        {"sweep start", k, 100, 80, 0.0, false, false, true, {10, 5, 98, 20}, {-70, 5, 80, 20}},
        {"sweep middle", k, 100, 80, 0.5, false, false, true, {10, 5, 98, 20}, {20, 5, 80, 20}},
        {"sweep end", k, 100, 80, 1.0, false, false, true, {10, 5, 98, 20}, {110, 5, 80, 20}},
        {"sweep left", k, 100, 80, 0.5, false, true, true, {112, 5, 98, 20}, {120, 5, 80, 20}},
        {"sweep up", v, 60, 20, 0.5, true, false, true, {4, 52, 16, 58}, {4, 70, 16, 20}},
        {"sweep down", v, 60, 20, 0.5, true, true, true, {4, 10, 16, 58}, {4, 30, 16, 20}},
    };
    for (const auto& c : cases)
    {
        const PulsingProgressBar::Placement p =
            c.highlight ? PulsingProgressBar::highlightPlacement(c.contents, c.filled, c.length, c.t, c.vertical,
                                                                 c.inverted)
                        : PulsingProgressBar::leadPlacement(c.contents, c.filled, c.length, c.vertical, c.inverted);
        EXPECT_EQ(p.clip, c.clip) << c.what;
        EXPECT_EQ(p.target, c.target) << c.what;
    }
    // At the minimum the highlight's clip is empty.
    EXPECT_TRUE(PulsingProgressBar::highlightPlacement(k, 0, 80, 0.5, false, false).clip.isEmpty());
}

TEST(PulsingBar, TimeLineRunsAndStopPulsingFreezesAtMidCycle)
{
    PulsingProgressBar bar;
    QTimeLine* line = bar.timeLine();
    EXPECT_EQ(line->duration(), 1800);
    EXPECT_EQ(line->endFrame(), 60);
    EXPECT_EQ(line->loopCount(), 0);
    EXPECT_EQ(line->state(), QTimeLine::Running);
    EXPECT_TRUE(bar.isPulsing());
    bar.stopPulsing();
    EXPECT_FALSE(bar.isPulsing());
    QTRY_COMPARE_WITH_TIMEOUT(line->state(), QTimeLine::NotRunning, 4000);
    EXPECT_EQ(line->currentFrame(), 30);
    const int frame = line->currentFrame();
    QTest::qWait(200);
    EXPECT_EQ(line->currentFrame(), frame);
}

TEST(PulsingBar, PaintsLeadAndHighlightOnlyWithARange)
{
    const QString lead = ":images/progress_lead_orange.png";
    EXPECT_EQ(PulsingProgressBar::cachedPixmap(lead).cacheKey(), PulsingProgressBar::cachedPixmap(lead).cacheKey());
    EXPECT_FALSE(PulsingProgressBar::cachedPixmap(lead).isNull());

    PulsingProgressBar bar;
    bar.resize(300, 26);
    bar.setStyleSheet("QProgressBar { background: black; border: none; } QProgressBar::chunk { background: black; }");
    bar.setRange(0, 100);
    bar.setValue(50);
    const QImage plain = bar.grab().toImage();
    bar.setLeadImage(lead);
    const QImage withLead = bar.grab().toImage();
    EXPECT_NE(withLead, plain);
    // Nothing of the lead beyond the filled part and its 3 pixels.
    for (int x = 160; x < 300; ++x)
        EXPECT_EQ(withLead.pixel(x, 13), plain.pixel(x, 13)) << x;
    bar.setRange(0, 0);
    bar.setValue(0);
    const QImage busy = bar.grab().toImage();
    bar.setLeadImage(QString());
    EXPECT_EQ(bar.grab().toImage(), busy);

    QSignalSpy under(&bar, &PulsingProgressBar::underMouseEvent);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&bar, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    ASSERT_EQ(under.count(), 2);
    EXPECT_TRUE(under.at(0).at(0).toBool());
    EXPECT_FALSE(under.at(1).at(0).toBool());

    bar.setColor("green");
    EXPECT_EQ(bar.color(), "green");
}

TEST(TransparentLabel, ImageOpacityBecomesTheAlphaOfEveryPixel)
{
    QTransparentLabel label;
    label.setImage(QStringLiteral(TAVRENIK_SOURCE_DIR "/resources/external/slideshow/slide01.jpg"));
    EXPECT_TRUE(label.hasImage());
    label.setOpacity(0.5);
    EXPECT_EQ(label.opacity(), 127);
    const QImage shown = label.pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(shown.isNull());
    for (const QPoint& p : {QPoint(0, 0), QPoint(300, 150), QPoint(599, 299)})
        EXPECT_EQ(qAlpha(shown.pixel(p)), 127);
    label.setOpacity(1.0);
    EXPECT_EQ(qAlpha(label.pixmap(Qt::ReturnByValue).toImage().pixel(10, 10)), 255);
}

TEST(TransparentLabel, TextRectangleAndShadowedTextAtHalfOpacity)
{
    QTransparentLabel label;
    label.resize(300, 60);
    label.setText("Across the ashen plains");
    EXPECT_EQ(label.textRectangle(), QRect(0, 0, 300, 60));
    label.setProperty("shadowRadius", 10);
    EXPECT_EQ(label.textRectangle(), QRect(10, 0, 280, 60));

    label.setProperty("shadowOpacity", 0.8);
    label.setProperty("shadowColor", "black");
    label.setProperty("shadowDarkness", 8.0);
    label.setStyleSheet("color: white; background: transparent;");
    label.setAttribute(Qt::WA_TranslucentBackground);
    const QImage full = label.grab().toImage();
    label.setOpacity(0.5);
    const QImage half = label.grab().toImage();
    EXPECT_NE(full, half);
    EXPECT_GT(ToolkitTest::DistinctColours(full), 3u);
}

TEST(WebView, AddressesWithoutSchemeAreResourcePages)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"eula_enUS.html", "qrc:eula_enUS.html"},
                 {"https://launcher.tavrenik.example/news", "https://launcher.tavrenik.example/news"},
                 {"qrc:/z4/eula_beta.html", "qrc:/z4/eula_beta.html"}};
    for (const auto& c : cases)
        EXPECT_EQ(QZWebView::resolvedUrl(QUrl(c.in)).toString(), QString::fromLatin1(c.out)) << c.in;
}

TEST(WebView, ResourcePageLoadsAndReportsItsScrollPosition)
{
    QZWebView view;
    view.resize(500, 250);
    view.show();
    QSignalSpy finished(&view, &QWebView::loadFinished);
    view.loadUrl(QUrl("eula_enUS.html"));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(view.page()->mainFrame()->toPlainText().contains("Grant of Licence"));
    EXPECT_EQ(view.verticalScrollPosition(), 0);
    const int maximum = view.verticalScrollMaximum();
    EXPECT_GT(maximum, 250);
    view.page()->mainFrame()->setScrollPosition(QPoint(0, maximum));
    EXPECT_EQ(view.verticalScrollPosition(), maximum);
    EXPECT_FALSE(view.acceptDrops());
}

TEST(WebView, OnlyWebLinksGoToTheOpener)
{
    std::vector<QUrl> opened;
    const UrlOpener previous = SetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const struct
    {
        const char* url;
        bool opens;
    } cases[] = {{"https://launcher.tavrenik.example/support", true},
                 {"HTTP://launcher.tavrenik.example/forum", true},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"qrc:eula_enUS.html", false},
                 {"ftp://example.org/x", false},
                 {"no-scheme-page.html", false}};
    for (const auto& c : cases)
    {
        opened.clear();
        EXPECT_EQ(QZWebView::openExternalLink(QUrl(c.url)), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    }
    SetUrlOpener(previous);
    // Clicked links are handed to the owner, never followed inside the view.
    QZWebView view;
    EXPECT_EQ(view.page()->linkDelegationPolicy(), QWebPage::DelegateAllLinks);
}

TEST(WebView, ContextMenuSwallowedWhenOffAndControlCCopies)
{
    QZWebView view;
    view.resize(400, 200);
    view.setContextMenuPolicy(Qt::NoContextMenu);
    view.show();
    QSignalSpy finished(&view, &QWebView::loadFinished);
    view.setHtml("<html><body><p id='p'>Ashen crown</p></body></html>");
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10));
    EXPECT_FALSE(QApplication::sendEvent(&view, &menu));
    EXPECT_TRUE(menu.isAccepted());

    view.page()->mainFrame()->evaluateJavaScript(
        "var r = document.createRange(); r.selectNodeContents(document.getElementById('p'));"
        "window.getSelection().removeAllRanges(); window.getSelection().addRange(r);");
    ASSERT_EQ(view.selectedText(), "Ashen crown");
    QApplication::clipboard()->setText("before");
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Ashen crown");
}

} // namespace

TOOLKIT_TEST_MAIN()
