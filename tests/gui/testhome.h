// Each window test runs in a home and data folder of its own, with the dialog hooks reset, and must have
// used every answer it queued; a dialog nobody answered ends the run instead of waiting.
#pragma once

#include "editor/ui/application.h"
#include "editor/ui/dialogs.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Call from the test's init() and cleanup().
inline void EnterTestHome(std::unique_ptr<QTemporaryDir>& home)
{
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    qputenv("HOME", home->path().toUtf8());
    qputenv("XDG_DATA_HOME", (home->path() + QStringLiteral("/data")).toUtf8());
    dialogs::ResetHooks();
    QmvApplication::ResetQuitRequested();
}

inline void LeaveTestHome(std::unique_ptr<QTemporaryDir>& home)
{
    QVERIFY2(dialogs::HooksEmpty(), "a queued answer was not asked for");
    home.reset();
}

// The main() of a window test: the program's application object, with loops that a quit does not end.
template <typename Test>
int RunWindowTests(int argc, char** argv)
{
    QmvApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QmvApplication::SetQuitEndsLoop(false);
    dialogs::SetAnswersRequired(true);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
