// Builds screens and dialogs from their Designer forms: the widget factory
// that knows the launcher's own widget classes, the routine that loads a
// form into a widget, and the translator with its "allcaps" rule.
#pragma once

#include <QString>
#include <QTranslator>
#include <QUiLoader>

class QIODevice;
class QObject;
class QWidget;

class QZUiLoader : public QUiLoader
{
    Q_OBJECT
public:
    explicit QZUiLoader(QObject* parent = nullptr);
    ~QZUiLoader() override;

    QWidget* createWidget(const QString& className, QWidget* parent = nullptr,
                          const QString& name = QString()) override;
};

class QZTranslator : public QTranslator
{
    Q_OBJECT
public:
    explicit QZTranslator(QObject* parent = nullptr);
    ~QZTranslator() override;

    // With the disambiguation "allcaps" the translation (or, without one,
    // the source text) comes back in upper case.
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
};

// The last "::" part of a qualified class name: the name of its form.
QString FormClassName(const QString& qualifiedClassName);
QString FormClassName(const QObject* object);

// ":" + class name + ".ui", found through the product's resource search path.
QString FormResourcePath(const QString& className);

// Loads the form ":<className>.ui" into the widget and returns the form's top
// level (now a child of the widget). With moveChildren the form's children
// move to the widget, which takes the form's size policy, modality and style
// sheet. A missing or unreadable form returns null and leaves the widget
// untouched.
QWidget* LoadUiForm(QWidget* widget, const QString& className, bool moveChildren);

// The same from an open device holding the form's XML (the file-backed call
// above ends here).
QWidget* LoadUiForm(QWidget* widget, QIODevice* form, bool moveChildren);
