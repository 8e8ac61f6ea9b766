// A full model refresh after an edit: totals, caps, all 234 stat rows, the overview rows and the full report,
// on a template with every slot holding 12 bonuses and all 48 omnicraft gems set.
#include "editor/overview.h"
#include "editor/report.h"
#include "editor/statrows.h"
#include "vault/codesets.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace
{

std::unique_ptr<TemplateBlock> FullTemplate()
{
    auto t = std::make_unique<TemplateBlock>();
    std::memset(t.get(), 0, sizeof(TemplateBlock));
    t->Name.assign("Benchmark");
    t->Level = 50;
    t->Class = 8;
    t->Realm = 1;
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
        t->Filters[s].Slot = static_cast<std::uint8_t>(1 + s % 18);
        t->SlotSource[s] = static_cast<std::uint8_t>(s % 3 == 2 ? SourceManual : SourceVault);
        ItemBlock& item = s % 3 == 2 ? t->ManualItems[s] : t->VaultItems[s];
        item.Name.assign("A reasonably long item name of the vault");
        for (StatBonus& b : item.Bonuses)
            b = next();
        item.Abilities[0] = {1 + s % 4, 1 + s};
        item.Abilities[1] = {2, 40 + s};
    }
    for (StatBonus& gem : t->OmniGems)
        gem = next();
    return t;
}

void BM_FullRefresh(benchmark::State& state)
{
    const auto tmpl = FullTemplate();
    StatModel model;
    for (auto _ : state) {
        StatRefresh(*tmpl, AcuityStatOf(tmpl->Class), 1, model);
        const QStringList overview = OverviewRowTexts(*tmpl);
        const QStringList report = BuildTemplateReport(*tmpl, ReportFull, model.Rows, model.Caps, overview);
        benchmark::DoNotOptimize(report.size());
    }
    state.counters["rows"] = static_cast<double>(model.Rows.size());
}
BENCHMARK(BM_FullRefresh)->Unit(benchmark::kMicrosecond);

void BM_StatRowsOnly(benchmark::State& state)
{
    const auto tmpl = FullTemplate();
    StatModel model;
    for (auto _ : state) {
        StatRefresh(*tmpl, AcuityStatOf(tmpl->Class), 1, model);
        benchmark::DoNotOptimize(model.Rows.data());
    }
}
BENCHMARK(BM_StatRowsOnly)->Unit(benchmark::kMicrosecond);

} // namespace
