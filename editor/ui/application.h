// The application object: the one place where an error that ends a user's action is caught and shown.
#pragma once

#include <QApplication>

#include <exception>

class QmvApplication : public QApplication
{
    Q_OBJECT
public:
    QmvApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error with the choice to continue or quit; on quit the event loop ends with code 1 and
    // quitRequested() turns true (also before the loop runs).
    static void HandleException(std::exception_ptr error);
    static bool QuitRequested();
    static void ResetQuitRequested();
    // Test hook: when set, a quit only sets quitRequested() and leaves the event loops alone (ending them
    // would end every later loop of the test too).
    static void SetQuitEndsLoop(bool ends);
};
