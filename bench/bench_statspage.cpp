// The Stats and Report pages refreshed in the started main window, offscreen: the model refresh plus the
// 234 list rows, the report box and the influence memo of a selected row. The template fills all 25 slots
// with 12 bonuses each and all 48 omnicraft gems.
#include "editor/ui/application.h"
#include "editor/ui/qmvmain.h"
#include "editor/ui/statspage.h"
#include "resources/qmvresources.h"

#include "fulltemplate.h"
#include "guibenchmain.h"

#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace
{

void BM_PagesRefresh(benchmark::State& state)
{
    QTemporaryDir folder;
    qputenv("XDG_DATA_HOME", folder.path().toUtf8());
    QmvMain window;
    ShowUntilStarted(window);

    FillBenchTemplate(window.State().CurrentTemplate);
    window.State().Settings.StatView = 1;
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("iStats"));
    for (auto _ : state) {
        window.pgStatsChange(&window);
        // Intelligence, fed by many bonuses: the memo's lines.
        list->setCurrentItem(list->topLevelItem(6));
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = list->topLevelItemCount();
}
BENCHMARK(BM_PagesRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
