// The main() of a benchmark that starts the main window: offscreen, with the program's application object
// and the built-in files.
#pragma once

#include "editor/ui/application.h"
#include "editor/ui/qmvmain.h"
#include "resources/qmvresources.h"

#include <QEventLoop>

#include <benchmark/benchmark.h>

// Shows the window and runs the event loop until its start-up tick is done.
inline void ShowUntilStarted(QmvMain& window)
{
    QEventLoop loop;
    QObject::connect(&window, &QmvMain::startupFinished, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
}

inline int RunGuiBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QmvApplication app(argc, argv);
    InitQmvResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
