// The stat engine runs on every edit; this measures one full recompute of a fully equipped template.
#include "editor/stats.h"
#include "editor/templatefile.h"

#include <benchmark/benchmark.h>

// The template is filled once before the loop, so only CalcStatTotals and CalcStatCaps are timed.
static void BM_TotalsAndCaps(benchmark::State& state)
{
    TemplateBlock t = DefaultTemplate();
    for (int s = 0; s < SlotCount; ++s) {
        // Slot sources cycle through 1, 2 and 3 by slot index.
        t.SlotSource[s] = static_cast<std::uint8_t>(1 + s % 3);
        for (int b = 0; b < BonusCount; ++b) {
            t.VaultItems[s].Bonuses[b] = {1 + b % 7, 1 + b, 5, {}};
            t.ManualItems[s].Bonuses[b] = {1 + b % 7, 2 + b, 3, {}};
        }
        for (auto& g : t.CraftItems[s].Gems)
            g = {3, 40, 8, {}};
        t.CraftItems[s].BonusLevel = 40;
    }
    for (int g = 0; g < OmniGemCount; ++g)
        t.OmniGems[g] = {1, 1 + g % 10, 2, {}};
    StatTotals totals;
    StatCaps caps{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalcStatTotals(t, totals));
        CalcStatCaps(t, caps);
        // Makes the caps that CalcStatCaps writes count as used, since that call returns no result
        // to keep.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TotalsAndCaps);
