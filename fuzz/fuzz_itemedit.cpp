// Any bytes as a manual item, a spellcrafted item and an omnicraft list: what the three item pages' loaders
// show and store stays inside every list and table, a second load changes nothing more, and the summary, the
// listing and the gem analysis are computed without reading outside a table.
#include "editor/bonustext.h"
#include "editor/gemtables.h"
#include "editor/itemedit.h"
#include "vault/codesets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

// Names the broken rule's line before the fuzzer's crash report.
#define Require(condition)                                                                                             \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "broken: %s (line %d)\n", #condition, __LINE__);                                      \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

int StatCount(int archtype, bool gem)
{
    const auto names = gem ? gems::SpellcraftStats(archtype) : codes::StatNames(archtype);
    return names.empty() ? 1 : static_cast<int>(names.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input fills a manual item, then a spellcrafted item, then the omnicraft list; missing bytes are 0.
    struct Input {
        ItemBlock item;
        CraftBlock craft;
        StatBonus omni[OmniGemCount];
    };
    Input in;
    std::memset(&in, 0, sizeof in);
    std::memcpy(&in, data, std::min(size, sizeof in));

    const ItemBlock item = ManualItemAsLoaded(in.item);
    for (const StatBonus& b : item.Bonuses) {
        Require(b.Archtype >= 0 && b.Archtype < ManualArchtypeCount);
        Require(b.Stat >= 0 && b.Stat < StatCount(b.Archtype, false));
        (void)StatToString(b);
    }
    for (const AbilityEntry& a : item.Abilities) {
        Require(a.Kind >= 0 && a.Kind < AbilityKindCount);
        Require(a.Effect >= 0 && a.Effect < AbilityEffectCount);
        (void)AbilToString(a);
    }
    // Byte-compared: the float fields may hold NaNs, which equal nothing.
    const ItemBlock again = ManualItemAsLoaded(item);
    Require(std::memcmp(&again, &item, sizeof item) == 0);

    const CraftBlock craft = CraftItemAsLoaded(in.craft);
    Require(craft.ItemLevelIndex < ItemLevelCount && craft.AbsorbIndex < CraftAbsorbCount);
    Require(craft.Proc >= 0 && craft.Proc < CraftProcCount);
    std::array<QString, GemCount> costs;
    for (int i = 0; i < GemCount; ++i) {
        const StatBonus& g = craft.Gems[i];
        Require(g.Archtype >= 0 && g.Archtype < codes::GemArchtypeCount);
        Require(g.Stat >= 0 && g.Stat < StatCount(g.Archtype, true));
        costs[static_cast<std::size_t>(i)] = GemCostText(g);
    }
    for (const StatBonus& f : craft.Fifth) {
        Require(f.Archtype >= 0 && f.Archtype < ManualArchtypeCount);
        Require(f.Stat >= 0 && f.Stat < StatCount(f.Archtype, false));
        (void)StatToString(f);
    }
    const CraftBlock craftAgain = CraftItemAsLoaded(craft);
    Require(std::memcmp(&craftAgain, &craft, sizeof craft) == 0);
    const CraftSummary summary = SummarizeCraft(costs, craft);
    Require(summary.bonusLevel == craft.BonusLevel && summary.bonusLevel <= 50);
    Require(summary.capacity >= 3.0f && summary.capacity <= 32.0f);

    auto tmpl = std::make_unique<TemplateBlock>();
    std::memset(tmpl.get(), 0, sizeof(TemplateBlock));
    std::memcpy(tmpl->OmniGems, in.omni, sizeof in.omni);
    const std::vector<int> entries = OmniListEntries(*tmpl);
    Require(static_cast<int>(entries.size()) == CountOmniGems(*tmpl));
    for (int entry : entries) {
        Require(tmpl->OmniGems[entry].Value > 0);
        (void)OmniGemLine(tmpl->OmniGems[entry]);
    }
    const GemAnalysis analysis = AnalyseOmniGems(*tmpl, 12);
    Require(analysis.count == CountOmniGems(*tmpl) && analysis.low <= analysis.high);
    if (!entries.empty()) {
        RemoveOmniGem(*tmpl, entries.front());
        Require(CountOmniGems(*tmpl) == entries.size() - 1);
    }
    return 0;
}
