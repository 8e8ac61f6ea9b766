// A full model refresh after an edit: totals, caps, all 234 stat rows, the overview rows and the full report,
// on a template with every slot holding 12 bonuses and all 48 omnicraft gems set.
#include "editor/overview.h"
#include "editor/report.h"
#include "editor/statrows.h"

#include "fulltemplate.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

std::unique_ptr<TemplateBlock> FullTemplate()
{
    auto t = std::make_unique<TemplateBlock>();
    FillBenchTemplate(*t);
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
