// The application object: the one place where an error that ends a user's action is caught and shown.
#pragma once

#include <QApplication>

#include <exception>
#include <utility>

class QmvApplication : public QApplication
{
    Q_OBJECT
public:
    // Also makes "." and ASCII digits the number format of every widget made from here on, whatever the
    // system's locale.
    QmvApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error with the choice to continue or quit; on quit the event loop ends with code 1 and
    // quitRequested() turns true (also before the loop runs).
    static void HandleException(std::exception_ptr error);
    // The text that the error report shows for an error.
    static QString ErrorMessage(std::exception_ptr error);
    static bool QuitRequested();
    static void ResetQuitRequested();
    // Test hook: when set, a quit only sets quitRequested() and leaves the event loops alone (ending them
    // would end every later loop of the test too).
    static void SetQuitEndsLoop(bool ends);
};

// Runs one handler; an error it throws ends that handler and goes to the error report here, instead of
// unwinding through Qt's own code, which is not built to pass exceptions on.
template <typename F> void RunHandler(F&& handler)
{
    try {
        std::forward<F>(handler)();
    } catch (...) {
        QmvApplication::HandleException(std::current_exception());
    }
}

// A slot for connect() that runs handler through RunHandler; the signal's arguments are not passed on.
template <typename F> auto Guarded(F handler)
{
    return [handler = std::move(handler)]() { RunHandler(handler); };
}
