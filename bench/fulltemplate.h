// The template the refresh benchmarks work on: every slot holds 12 bonuses spread over every stat section,
// two abilities, and all 48 omnicraft gems are set.
#pragma once

#include "editor/templaterecord.h"
#include "vault/codesets.h"

#include <cstring>

inline void FillBenchTemplate(TemplateBlock& t)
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
