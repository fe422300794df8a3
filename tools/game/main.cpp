// The stand-in game: a plain window with the product's name when a display
// is there, else a process that runs for a set time. Arguments:
// "--name=<product name>", "--seconds=<s>" (0: until the window is closed;
// without a display 0 means 10 s), "--screenshot=<png>" (with a display:
// save a picture of the window once shown, then end).
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

bool HasDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::strcmp(platform, "offscreen") == 0)
        return false;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

} // namespace

int main(int argc, char** argv)
{
    std::string name = "Game";
    std::string screenshot;
    double seconds = 0.0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument.rfind("--name=", 0) == 0)
            name = argument.substr(7);
        else if (argument.rfind("--seconds=", 0) == 0)
            seconds = std::atof(argument.c_str() + 10);
        else if (argument.rfind("--screenshot=", 0) == 0)
            screenshot = argument.substr(13);
    }
    const bool display = HasDisplay();
    if (!display && seconds <= 0.0)
        seconds = 10.0;

    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<QLabel> window;
    if (display)
    {
        app = std::make_unique<QApplication>(argc, argv);
        window = std::make_unique<QLabel>(QString::fromStdString(name));
        window->setWindowTitle(QString::fromStdString(name));
        window->setAlignment(Qt::AlignCenter);
        window->setStyleSheet("QLabel { background: #101820; color: #e8d8a0; font-size: 32px; }");
        window->resize(640, 360);
        window->show();
        if (!screenshot.empty())
        {
            QLabel* shown = window.get();
            QTimer::singleShot(300, app.get(),
                               [shown, screenshot]
                               {
                                   const bool saved =
                                       shown->grab().save(QString::fromStdString(screenshot), "PNG");
                                   QCoreApplication::exit(saved ? 0 : 1);
                               });
        }
    }
    else
    {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    if (seconds > 0.0)
        QTimer::singleShot(static_cast<int>(seconds * 1000.0), app.get(), &QCoreApplication::quit);
    return app->exec();
}
