// The main window started in-process, offscreen, until its start-up tick has loaded the default template:
// the first start on an empty data folder and a later start on a folder that a first start filled.
#include "editor/ui/application.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/qmvmain.h"
#include "resources/qmvresources.h"

#include "guibenchmain.h"

#include <QFile>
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
    ShowUntilStarted(window);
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

// A later start whose settings name a default template by a path of megabytes: the start reports the
// unusable path and goes on with the built-in template. Its cost must grow with the path's length, not with
// its square.
void BM_StartWithHugeDefTemp(benchmark::State& state)
{
    QTemporaryDir folder;
    UseDataFolder(folder.path());
    StartOnce();
    const QString ini = folder.path() + QStringLiteral("/Quillmoth Studios/Quillmoth Vorlen/qmv.ini");
    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(ini));
    const QByteArray path = folder.path().toUtf8() + '/' + QByteArray(state.range(0), 'a') + ".qmvtemp";
    file.write("[MAIN]\nDefTemp=" + path + "\n");
    file.close();
    for (auto _ : state) {
        dialogs::QueueAnswer(QMessageBox::Ok);
        StartOnce();
    }
    dialogs::ResetHooks();
}
BENCHMARK(BM_StartWithHugeDefTemp)->Arg(1'000'000)->Arg(5'000'000)->Unit(benchmark::kMillisecond);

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
