// The Vault page on the benchmark vault, in the started main window, offscreen: a bare search next to the
// page's whole build (id list, search, both lists filled, layout and paint), and a pick of one line (record
// read, mini report, overview row, stats view), with and without the paint it leaves.
#include "editor/ui/application.h"
#include "editor/ui/controls.h"
#include "editor/ui/qmvmain.h"
#include "editor/ui/vaultpage.h"
#include "vault/search.h"
#include "vault/vaultfile.h"

#include "benchvault.h"
#include "fulltemplate.h"
#include "guibenchmain.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

// The started window with the benchmark vault in its data folder, the fully equipped benchmark template (so
// that the stats view a pick refreshes has all its rows) and slot 0 filtering nothing.
struct VaultWindow {
    QTemporaryDir folder;
    std::unique_ptr<QmvMain> window;
    VaultPage* page = nullptr;

    VaultWindow()
    {
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
        window = std::make_unique<QmvMain>();
        ShowUntilStarted(*window);
        QFile file(VaultFilePath());
        const QByteArray vault = benchvault::makeVault();
        if (!file.open(QIODevice::WriteOnly) || file.write(vault) != vault.size())
            qFatal("cannot write the benchmark vault");
        file.close();
        EditorState& s = window->State();
        FillBenchTemplate(s.CurrentTemplate);
        s.CurrentSlot = 0;
        s.CurrentTemplate.Filters[0] = benchvault::openFilter();
        s.Settings.SortBy = 0;
        page = window->findChild<VaultPage*>(QStringLiteral("tVaultItems"));
        window->pgItems()->setActivePage(page);
        QCoreApplication::processEvents();
    }
};

void BM_BareSearch(benchmark::State& state)
{
    VaultWindow w;
    const FilterBlock filter = benchvault::openFilter();
    for (auto _ : state) {
        SearchVault(filter, QString(), 0);
        benchmark::DoNotOptimize(SearchResultList(0).size());
    }
    state.counters["hits"] = static_cast<double>(SearchResultList(0).size());
}
BENCHMARK(BM_BareSearch)->Unit(benchmark::kMillisecond);

void BM_PageBuild(benchmark::State& state)
{
    VaultWindow w;
    for (auto _ : state) {
        w.page->GetVaultList(w.page);
        QCoreApplication::processEvents();
    }
    state.counters["lines"] = w.page->vItemList->count();
}
BENCHMARK(BM_PageBuild)->Unit(benchmark::kMillisecond);

// Argument: 1 when the paint events the pick leaves are processed too.
void BM_Pick(benchmark::State& state)
{
    VaultWindow w;
    w.page->GetVaultList(w.page);
    QCoreApplication::processEvents();
    const bool paint = state.range(0) != 0;
    int line = 1;
    for (auto _ : state) {
        w.page->vItemList->setItemIndex(line);
        w.page->vItemListSelectionChange(w.page->vItemList);
        if (paint)
            QCoreApplication::processEvents();
        line = line % 2000 + 1;
    }
}
BENCHMARK(BM_Pick)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
