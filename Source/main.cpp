// The launcher program: prepares the process, makes sure one launcher runs per
// user, builds the user interface and runs the event loop until the flow ends.
#include "OstraneCommon.h"
#include "ProgramEntry.h"
#include "SingleApplication.h"
#include "UIController.h"

#include "backend/Game.h"
#include "backend/ProductProfiles.h"

#include <QIcon>
#include <QSessionManager>
#include <QWidget>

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
    QWidget* window = controller->GetMainWindow();
    SetPreventPinning(window, true);
    if (Ostrane::BaseProductSpecific* product = Ostrane::CurrentProductSpecific())
        window->setWindowIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(product->iconResourceId())));
    application.setActivationWindow(window, true);

    // A relaunch gives the new launcher the channel and the screen before it
    // starts; if it does not start, this one takes the channel back.
    SetRelaunchHook([&application, window](bool starting) {
        if (starting)
        {
            application.releaseInstance();
            window->hide();
        }
        else
        {
            application.isRunning();
            window->show();
        }
    });

    QObject::connect(&application, SIGNAL(messageReceived(QString)), &application, SLOT(activateWindow()));
    QObject::connect(&application, SIGNAL(commitDataRequest(QSessionManager&)), controller.get(),
                     SLOT(onCommitDataRequest(QSessionManager&)), Qt::DirectConnection);

    const int result = application.exec();
    SetRelaunchHook(nullptr);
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
