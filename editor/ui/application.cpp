/*
 * Catches every exception that escapes an event handler, turns it into a message and reports it.
 * If the user chooses to quit, two file-level flags decide whether the event loop also ends.
 */
#include "editor/ui/application.h"

#include "editor/indexerror.h"
#include "editor/ui/dialogs.h"
#include "vault/fileerror.h"

#include <QLocale>

namespace
{
bool g_quitRequested = false;
// Stays true in normal runs. Tests clear it through SetQuitEndsLoop.
bool g_quitEndsLoop = true;
} // namespace

QmvApplication::QmvApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // A widget takes the default locale when it is made: this must come before the first one.
    QLocale::setDefault(QLocale::c());
}

bool QmvApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        // Tells Qt the event was handled once the error has been reported.
        return true;
    }
}

QString QmvApplication::ErrorMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FileError& e) {
        return e.message();
    } catch (const IndexError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QObject::tr("An unknown error occurred.");
    }
}

void QmvApplication::HandleException(std::exception_ptr error)
{
    if (!dialogs::ReportError(ErrorMessage(error))) {
        // The flag is set even when the loop keeps running, so QuitRequested still reports the
        // choice.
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
