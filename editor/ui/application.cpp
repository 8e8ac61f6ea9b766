#include "editor/ui/application.h"

#include "editor/ui/dialogs.h"
#include "vault/fileerror.h"

namespace
{
bool g_quitRequested = false;
bool g_quitEndsLoop = true;
} // namespace

QmvApplication::QmvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QmvApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
}

void QmvApplication::HandleException(std::exception_ptr error)
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const FileError& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QObject::tr("An unknown error occurred.");
    }
    if (!dialogs::ReportError(message)) {
        g_quitRequested = true;
        if (g_quitEndsLoop)
            QCoreApplication::exit(1);
    }
}

bool QmvApplication::QuitRequested()
{
    return g_quitRequested;
}

void QmvApplication::ResetQuitRequested()
{
    g_quitRequested = false;
}

void QmvApplication::SetQuitEndsLoop(bool ends)
{
    g_quitEndsLoop = ends;
}
