// A whole course of the flow without a window: a flow controller whose
// backend a test supplies, the window's answers to the entered signals, and
// an event loop run until the flow reaches a state.
#pragma once

#include "FlowTestSupport.h"

#include "backend/BackendInterface.h"
#include "backend/Game.h"
#include "engine/FlowController.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport
{

using Ostrane::CurrentGameCopy;
using Ostrane::FlowController;

inline QCoreApplication& CourseApp()
{
    static int argc = 1;
    static char name[] = "test_engine_course";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

struct Course
{
    Course(Ostrane::ApplicationMode mode, const char* code, Ostrane::FlowController::BackendFactory factory)
    {
        using namespace Ostrane;
        CourseApp();
        GameRegistry::SetCurrentGame(code);
        Game* game = GameRegistry::Instance()->GetGame(code);
        game->installed = false;
        game->installDirectory.clear();
        game->gameFolder.clear();
        previous = FlowController::SetBackendFactory(std::move(factory));
        controller = std::make_unique<FlowController>();
        controller->SetApplicationMode(mode);
        // The window's answers to the entered signals, run where the signal is
        // emitted: the requests they make are safe from any thread, and no
        // event then crosses threads inside Qt, where the thread checker
        // cannot follow Qt's own locks.
        FlowController* c = controller.get();
        QObject::connect(c, &FlowController::enteredConfigAgentState, c, [c] { c->ConfigureAgent(CurrentGameCopy()); }, Qt::DirectConnection);
        QObject::connect(c, &FlowController::enteredCheckInstalledState, c, [c] { c->CheckInstalled(); }, Qt::DirectConnection);
        QObject::connect(c, &FlowController::enteredCheckAgentState, c, [c] { c->CheckAgent(); }, Qt::DirectConnection);
        QObject::connect(c, &FlowController::enteredCheckOstraneState, c, [c] { c->CheckOstraneUpdate(); }, Qt::DirectConnection);
        QObject::connect(c, &FlowController::enteredGetInstallBlobURLState, c, [c] { c->RequestInstallBlobUrl(); }, Qt::DirectConnection);
        QObject::connect(c, &FlowController::enteredInstallOptionsState, c, [c] { c->RequestInstallOptions(); }, Qt::DirectConnection);
        QObject::connect(c, &FlowController::enteredUpdatingInitState, c, [c] { c->RequestUpdate(); }, Qt::DirectConnection);
        QObject::connect(c, &FlowController::ostraneIsReady, c, [c] { c->OnOstraneReady(); }, Qt::DirectConnection);
        QObject::connect(c, &FlowController::enteredExitState, c, [this] { exited = true; }, Qt::DirectConnection);
        // Taken where it is emitted: a text crossing threads through Qt's own
        // queue is beyond what the thread checker can follow.
        QObject::connect(
            c, &FlowController::fatalErrorOccurred, c,
            [this](QString text) {
                std::lock_guard lock(fatalLock);
                fatal = text.toStdString();
            },
            Qt::DirectConnection);
        mark = LauncherLogCapture::Instance().Mark();
    }
    ~Course()
    {
        if (controller)
        {
            controller->onFSMExit();
            controller.reset();
        }
        Ostrane::FlowController::SetBackendFactory(previous);
    }

    // Runs the event loop until the flow is in the state (or has left it for
    // Exit when the state is Exit).
    bool RunUntil(const std::string& state, std::chrono::milliseconds limit = std::chrono::seconds(8))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (controller->GetFlowEngine()->GetCurrentStateName() == state)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // The states entered since the course began.
    std::vector<std::string> Visited() { return EnteredStates(mark); }

    Ostrane::FlowController::BackendFactory previous;
    std::unique_ptr<Ostrane::FlowController> controller;
    std::string Fatal()
    {
        std::lock_guard lock(fatalLock);
        return fatal;
    }

    std::atomic<bool> exited{false};
    std::mutex fatalLock;
    std::string fatal;
    size_t mark = 0;
};

} // namespace TestSupport
