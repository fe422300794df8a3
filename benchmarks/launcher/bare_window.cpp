// The yardstick for the launcher's start-up: a plain frameless Qt window of
// the launcher's size holding a web view with a small page, shown at once.
#include <QApplication>
#include <QWebView>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWebView view;
    view.setWindowFlags(Qt::FramelessWindowHint);
    view.resize(820, 620);
    view.setHtml(QStringLiteral("<html><body style='background:#201010;color:#e0c080'><h1>Bare window</h1>"
                                "</body></html>"));
    view.show();
    return application.exec();
}
