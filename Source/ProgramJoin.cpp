// Joins the launcher's window to its single-instance channel.
#include "ProgramJoin.h"

#include "OstraneCommon.h"
#include "SingleApplication.h"
#include "UIController.h"

#include "backend/Game.h"
#include "backend/ProductProfiles.h"

#include <QIcon>
#include <QSessionManager>
#include <QWidget>

namespace Ostrane
{

void JoinInstance(SingleApplication& application, UIController& controller)
{
    QWidget* window = controller.GetMainWindow();
    SetPreventPinning(window, true);
    if (BaseProductSpecific* product = CurrentProductSpecific())
        window->setWindowIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(product->iconResourceId())));
    application.setActivationWindow(window, true);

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
    QObject::connect(&application, SIGNAL(commitDataRequest(QSessionManager&)), &controller,
                     SLOT(onCommitDataRequest(QSessionManager&)), Qt::DirectConnection);
}

void LeaveInstance()
{
    SetRelaunchHook(nullptr);
}

} // namespace Ostrane
