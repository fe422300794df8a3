// Random bytes loaded as a Designer form through the launcher's form loader,
// into a dialog with its children moved, as the dialogs load theirs. A form
// that does not parse must come back null and leave the dialog empty.
#include "UiLoader.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>

#include <cstdint>
#include <cstdlib>

namespace
{
QApplication* g_application = nullptr;

void QuietMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    g_application = new QApplication(*argc, *argv);
    qInstallMessageHandler(QuietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QDialog dialog;
    QBuffer form;
    form.setData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    form.open(QIODevice::ReadOnly);
    QWidget* top = LoadUiForm(&dialog, &form, true);
    if (!top && !dialog.children().isEmpty())
        std::abort();
    return 0;
}
