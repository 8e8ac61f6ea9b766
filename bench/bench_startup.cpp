// The main window started in-process, offscreen, until its start-up tick has loaded the default template:
// the first start on an empty data folder and a later start on a folder that a first start filled.
#include "editor/ui/application.h"
#include "editor/ui/qmvmain.h"
#include "resources/qmvresources.h"

#include "guibenchmain.h"

#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

void UseDataFolder(const QString& path)
{
    qputenv("XDG_DATA_HOME", path.toUtf8());
}

// One start: create, show, run the event loop until the start-up tick is done, close.
void StartOnce()
{
    QmvMain window;
    QEventLoop loop;
    QObject::connect(&window, &QmvMain::startupFinished, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
}

void BM_FirstStart(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>();
        UseDataFolder(folder->path());
        state.ResumeTiming();
        StartOnce();
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond);

void BM_LaterStart(benchmark::State& state)
{
    QTemporaryDir folder;
    UseDataFolder(folder.path());
    StartOnce();
    for (auto _ : state)
        StartOnce();
}
BENCHMARK(BM_LaterStart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
