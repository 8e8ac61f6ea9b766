// The Stats and Report pages refreshed in the started main window, offscreen: the model refresh plus the
// 234 list rows, the report box and the influence memo of a selected row. The template fills all 25 slots
// with 12 bonuses each and all 48 omnicraft gems.
#include "editor/ui/application.h"
#include "editor/ui/qmvmain.h"
#include "editor/ui/statspage.h"
#include "resources/qmvresources.h"
#include "vault/codesets.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{

void FillTemplate(TemplateBlock& t)
{
    std::memset(&t, 0, sizeof(TemplateBlock));
    t.Name.assign("Benchmark");
    t.Level = 50;
    t.Class = 8;
    t.Realm = 1;
    int n = 0;
    // Walk the stat lists so that bonuses spread over every section.
    auto next = [&n]() {
        StatBonus b{};
        b.Archtype = 1 + n % 7;
        const auto names = codes::StatNames(b.Archtype);
        b.Stat = 1 + (n / 7) % static_cast<int>(names.size() - 1);
        b.Value = static_cast<std::int8_t>(1 + n % 9);
        ++n;
        return b;
    };
    for (int s = 0; s < SlotCount; ++s) {
        t.Filters[s].Slot = static_cast<std::uint8_t>(1 + s % 18);
        t.SlotSource[s] = static_cast<std::uint8_t>(s % 3 == 2 ? SourceManual : SourceVault);
        ItemBlock& item = s % 3 == 2 ? t.ManualItems[s] : t.VaultItems[s];
        item.Name.assign("A reasonably long item name of the vault");
        for (StatBonus& b : item.Bonuses)
            b = next();
        item.Abilities[0] = {1 + s % 4, 1 + s};
        item.Abilities[1] = {2, 40 + s};
    }
    for (StatBonus& gem : t.OmniGems)
        gem = next();
}

void BM_PagesRefresh(benchmark::State& state)
{
    QTemporaryDir folder;
    qputenv("XDG_DATA_HOME", folder.path().toUtf8());
    QmvMain window;
    QEventLoop loop;
    QObject::connect(&window, &QmvMain::startupFinished, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();

    FillTemplate(window.State().CurrentTemplate);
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QmvApplication app(argc, argv);
    InitQmvResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
