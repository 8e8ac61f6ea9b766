// The main() of a benchmark that starts the main window: offscreen, with the program's application object
// and the built-in files.
#pragma once

#include "editor/ui/application.h"
#include "resources/qmvresources.h"

#include <benchmark/benchmark.h>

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
