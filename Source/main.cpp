// The launcher program: prepares the process, makes sure one launcher runs per
// user, builds the user interface and runs the event loop until the flow ends.
#include "OstraneCommon.h"
#include "ProgramEntry.h"
#include "ProgramJoin.h"
#include "SingleApplication.h"
#include "UIController.h"

#include <memory>

namespace
{

// Holds the start-up; lives for the whole of RunApplication.
class Application
{
public:
    int RunApplication(int argc, char** argv);
};

int Application::RunApplication(int argc, char** argv)
{
    // The launcher draws with the raster engine only: without this, every
    // top-level window would look for an OpenGL visual, which loads and sets up
    // the whole GL driver stack (tens of megabytes and milliseconds) for nothing.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    SingleApplication application(QString::fromLatin1(Ostrane::k_applicationId), argc, argv);

    const QString commandLine = Ostrane::CommandLineText(application.arguments());
    LauncherLog("Starting %s\n", commandLine.toUtf8().constData());
    LauncherLog("Using QT Webkit Version %s\n", "2.0.2");

    if (Ostrane::AnotherInstanceStaysRunning(application))
    {
        LauncherLog("Another instance is already running.  Shutting down...\n");
        // Any process may come to the front here; the running launcher raises
        // its own window when the message arrives.
        application.sendMessage(QStringLiteral("activateMainWidget"), Ostrane::k_activationTimeoutMs);
        return 0;
    }

    auto controller = std::make_unique<Ostrane::UIController>();
    Ostrane::JoinInstance(application, *controller);

    const int result = application.exec();
    Ostrane::LeaveInstance();
    controller.reset();
    // The windows and translators were handed to deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    Ostrane::InitWorkingDirectory();
    Ostrane::InstallCrashReporting();
    auto application = std::make_unique<Application>();
    return application->RunApplication(argc, argv);
}
