// Form loader, widget factory and translator.
#include "UiLoader.h"

#include "OstraneCommon.h"
#include "PulsingProgressBar.h"
#include "QTransparentLabel.h"
#include "QZPushButton.h"
#include "QZWebView.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QWidget>
#include <QXmlStreamReader>

#include <utility>

namespace
{

// Qt's form builder dereferences the layout it failed to create when a form
// names a layout class it does not know; such a form, like one that is not
// well-formed XML, is refused before it reaches the builder.
QString FormProblem(const QByteArray& form, const QStringList& layouts)
{
    QXmlStreamReader reader(form);
    while (!reader.atEnd())
    {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("layout"))
        {
            const QString layoutClass = reader.attributes().value(QLatin1String("class")).toString();
            if (!layouts.contains(layoutClass))
                return QStringLiteral("unknown layout class \"%1\" at line %2")
                    .arg(layoutClass)
                    .arg(reader.lineNumber());
        }
    }
    if (reader.hasError())
        return QStringLiteral("%1 at line %2").arg(reader.errorString()).arg(reader.lineNumber());
    return QString();
}

// Qt's loader, as it is built, loads every designer plugin found below the
// library paths (on Debian a web view and a Qt Quick one, which pull in Qt
// Quick and QML). The launcher's forms hold only Qt's own widgets and the
// classes that createWidget makes, so the loader is built while the library
// paths are set aside and finds none; they are put back at once. Forms are
// loaded on the GUI thread only.
QStringList g_setAsideLibraryPaths;

QObject* SetLibraryPathsAside(QObject* parent)
{
    g_setAsideLibraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths(QStringList());
    return parent;
}

} // namespace

QZUiLoader::QZUiLoader(QObject* parent) : QUiLoader(SetLibraryPathsAside(parent))
{
    QCoreApplication::setLibraryPaths(std::exchange(g_setAsideLibraryPaths, QStringList()));
}

QZUiLoader::~QZUiLoader() = default;

QWidget* QZUiLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    if (className == QLatin1String("QZPushButton"))
        return new QZPushButton(parent);
    if (className == QLatin1String("QZWebView"))
        return new QZWebView(parent);
    if (className == QLatin1String("PulsingProgressBar"))
        return new PulsingProgressBar(parent);
    if (className == QLatin1String("QTransparentLabel"))
        return new QTransparentLabel(parent);
    return QUiLoader::createWidget(className, parent, name);
}

QZTranslator::QZTranslator(QObject* parent) : QTranslator(parent)
{
}

QZTranslator::~QZTranslator() = default;

QString QZTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                int n) const
{
    QString result = QTranslator::translate(context, sourceText, disambiguation, n);
    if (disambiguation && qstrcmp(disambiguation, "allcaps") == 0)
    {
        if (result.isEmpty())
            result = QString::fromUtf8(sourceText);
        return result.toUpper();
    }
    return result;
}

QString FormClassName(const QString& qualifiedClassName)
{
    return qualifiedClassName.split(QStringLiteral("::"), Qt::KeepEmptyParts, Qt::CaseSensitive).last();
}

QString FormClassName(const QObject* object)
{
    return object ? FormClassName(QString::fromLatin1(object->metaObject()->className())) : QString();
}

QString FormResourcePath(const QString& className)
{
    return QLatin1Char(':') + className + QStringLiteral(".ui");
}

QWidget* LoadUiForm(QWidget* widget, const QString& className, bool moveChildren)
{
    if (!widget)
        return nullptr;
    const QString path = FormResourcePath(className);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        LauncherLog("Failed to open file from resource at %s.\n", path.toUtf8().constData());
        return nullptr;
    }
    return LoadUiForm(widget, &file, moveChildren);
}

QWidget* LoadUiForm(QWidget* widget, QIODevice* form, bool moveChildren)
{
    if (!widget || !form)
        return nullptr;
    QZUiLoader loader;
    QBuffer checked;
    checked.setData(form->readAll());
    form->close();
    const QString problem = FormProblem(checked.data(), loader.availableLayouts());
    if (!problem.isEmpty())
    {
        LauncherLog("Failed to build the form: %s\n", problem.toUtf8().constData());
        return nullptr;
    }
    checked.open(QIODevice::ReadOnly);
    QWidget* top = loader.load(&checked, widget);
    if (!top)
    {
        LauncherLog("Failed to build the form: %s\n", loader.errorString().toUtf8().constData());
        return nullptr;
    }
    // The loader made the form with the widget as its parent already, so the
    // one-argument setParent would change nothing and a QMainWindow or QDialog
    // form would stay a window of its own: its window type is cleared here.
    top->setParent(widget, top->windowFlags() & ~Qt::WindowType_Mask);
    // A form that was a window is hidden once it is a child; kept as the
    // content, it shows with the widget.
    if (!moveChildren && top->isHidden())
        top->show();
    widget->resize(top->width(), top->height());
    QMetaObject::connectSlotsByName(widget);
    if (moveChildren)
    {
        const QObjectList children = top->children();
        for (QObject* child : children)
            if (child->isWidgetType())
                static_cast<QWidget*>(child)->setParent(widget);
        widget->setSizePolicy(top->sizePolicy());
        widget->setWindowModality(top->windowModality());
        widget->setStyleSheet(top->styleSheet());
    }
    return top;
}
