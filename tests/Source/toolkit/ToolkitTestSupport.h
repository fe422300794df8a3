// What the window-toolkit tests share: a QApplication with the first
// product as the current game (its skin folder on the resource search path,
// its faces registered), the launcher's translation for a locale, the
// external resources, and helpers to answer modal dialogs and to save and
// judge pictures.
#pragma once

#include "QFramelessDialog.h"
#include "UiLoader.h"

#include "backend/Game.h"
#include "backend/ProductProfiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QResource>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace ToolkitTest
{

inline Ostrane::Game* CurrentGame()
{
    return Ostrane::GameRegistry::Instance()->GetGame(Ostrane::GameRegistry::GetCurrentGameName());
}

// Chooses the first product and its interface locale ("enUS").
inline void UseProduct(const std::string& interfaceLocale = "enUS")
{
    Ostrane::GameRegistry::SetCurrentGame("morvek3" + interfaceLocale);
    Ostrane::Game* game = CurrentGame();
    game->interfaceLocale = interfaceLocale;
    game->gameLocale = interfaceLocale;
}

// The launcher's translation of a locale ("de_DE"), installed for the
// lifetime of the returned object.
class Translation
{
public:
    explicit Translation(const QString& locale)
    {
        if (m_translator.load(locale, QStringLiteral(":/loc")))
            QCoreApplication::installTranslator(&m_translator);
        else
            m_failed = true;
    }
    ~Translation() { QCoreApplication::removeTranslator(&m_translator); }
    bool loaded() const { return !m_failed; }

private:
    QZTranslator m_translator;
    bool m_failed = false;
};

inline QString ExternalResourcesPath()
{
    return QStringLiteral(TAVRENIK_BINARY_DIR "/external_resources.rcc");
}

// The external resources, registered while this lives.
class ExternalResources
{
public:
    ExternalResources() : m_registered(QResource::registerResource(ExternalResourcesPath())) {}
    ~ExternalResources()
    {
        if (m_registered)
            QResource::unregisterResource(ExternalResourcesPath());
    }
    ExternalResources(const ExternalResources&) = delete;
    ExternalResources& operator=(const ExternalResources&) = delete;
    bool registered() const { return m_registered; }

private:
    bool m_registered;
};

// A stand-in main window, the dialogs' default parent while this lives.
class DefaultParentWindow
{
public:
    DefaultParentWindow()
    {
        m_window.resize(820, 620);
        QFramelessDialog::setDefaultParent(&m_window);
    }
    ~DefaultParentWindow() { QFramelessDialog::setDefaultParent(nullptr); }
    QMainWindow* get() { return &m_window; }
    QMainWindow* operator->() { return &m_window; }

private:
    QMainWindow m_window;
};

// Runs `answer` on the modal widget that appears next (looked for every
// 20 ms after `delayMs`, for at most four seconds).
inline void AnswerNextModal(std::function<void(QWidget*)> answer, int delayMs = 50)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    auto remaining = std::make_shared<int>(200);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, remaining] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal || --*remaining <= 0)
        {
            timer->stop();
            timer->deleteLater();
        }
        if (modal)
            answer(modal);
    });
    QTimer::singleShot(delayMs, timer, [timer] { timer->start(20); });
}

// Where pictures go: <build>/pictures/toolkit.
inline QString PictureFolder()
{
    const QString folder = QStringLiteral(TAVRENIK_BINARY_DIR "/pictures/toolkit");
    QDir().mkpath(folder);
    return folder;
}

// How many distinct colours an image holds (a blank picture has one or two).
inline size_t DistinctColours(const QImage& image)
{
    std::set<QRgb> colours;
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rgb.height(); y += 2)
        for (int x = 0; x < rgb.width(); x += 2)
            colours.insert(rgb.pixel(x, y));
    return colours.size();
}

} // namespace ToolkitTest

// The test programs' entry: one QApplication for all tests.
#define TOOLKIT_TEST_MAIN()                                                                                    \
    int main(int argc, char** argv)                                                                            \
    {                                                                                                          \
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")              \
                                                                           : qgetenv("QT_QPA_PLATFORM"));      \
        QApplication app(argc, argv);                                                                          \
        ::testing::InitGoogleTest(&argc, argv);                                                                \
        ToolkitTest::UseProduct();                                                                             \
        Ostrane::CurrentProductSpecific()->registerFonts();                                                    \
        return RUN_ALL_TESTS();                                                                                \
    }
