#include "editor/stats.h"

#include <algorithm>

namespace
{

void AddBonus(StatTotals& totals, const StatBonus& bonus)
{
    // Damaged or foreign files can carry any number here; such a bonus has no cell and counts nowhere.
    if (bonus.Archtype < 0 || bonus.Archtype >= StatArchtypeCount || bonus.Stat < 0 || bonus.Stat >= StatIndexCount)
        return;
    totals[bonus.Archtype][bonus.Stat] += bonus.Value;
}

void AddItem(StatTotals& totals, const ItemBlock& item, std::uint8_t level)
{
    if (item.BonusLevel > level)
        return;
    for (const StatBonus& b : item.Bonuses)
        AddBonus(totals, b);
}

void SetCaps(StatCaps& caps, int archtype, std::initializer_list<int> stats, std::int32_t cap)
{
    for (int s : stats)
        caps[archtype][s] = cap;
}

void SetCapRange(StatCaps& caps, int archtype, int first, int last, std::int32_t cap)
{
    for (int s = first; s <= last; ++s)
        caps[archtype][s] = cap;
}

} // namespace

bool CalcStatTotals(const TemplateBlock& tmpl, StatTotals& totals)
{
    // The whole table is cleared, the cells no stat list reaches included, so that a damaged bonus counted
    // there cannot pile up from one refresh to the next.
    for (auto& row : totals)
        row.fill(0);

    for (int s = 0; s < SlotCount; ++s) {
        switch (tmpl.SlotSource[s]) {
        case SourceVault:
            AddItem(totals, tmpl.VaultItems[s], tmpl.Level);
            break;
        case SourceManual:
            AddItem(totals, tmpl.ManualItems[s], tmpl.Level);
            break;
        case SourceCrafted: {
            const CraftBlock& craft = tmpl.CraftItems[s];
            if (craft.BonusLevel > tmpl.Level)
                break;
            for (const StatBonus& b : craft.Gems)
                AddBonus(totals, b);
            for (const StatBonus& b : craft.Fifth)
                AddBonus(totals, b);
            break;
        }
        default:
            break;
        }
    }

    // Negative omnicraft entries count only alongside a gem with a value.
    const bool omniCounts =
        std::any_of(std::begin(tmpl.OmniGems), std::end(tmpl.OmniGems), [](const StatBonus& g) { return g.Value > 0; });
    if (omniCounts) {
        for (const StatBonus& g : tmpl.OmniGems)
            AddBonus(totals, g);
    }
    return omniCounts;
}

void CalcStatCaps(const TemplateBlock& tmpl, StatCaps& caps)
{
    const std::int32_t L = tmpl.Level;
    const std::int32_t A = L * 3 / 2;
    const std::int32_t H = L / 2;
    const std::int32_t B = H + 1;
    const std::int32_t F = L / 5;

    // Attributes
    SetCapRange(caps, 1, 1, 8, A);
    caps[1][11] = A;
    caps[1][9] = 4 * L;
    caps[1][10] = B;
    SetCapRange(caps, 1, 12, 20, B);
    caps[1][21] = L;
    caps[1][22] = H;
    caps[1][23] = 8 * L;
    SetCapRange(caps, 1, 24, 26, L);
    SetCapRange(caps, 1, 27, 31, 2 * B);
    // Resistances
    SetCapRange(caps, 2, 1, 9, B);
    SetCapRange(caps, 2, 10, 18, 15);
    caps[2][19] = B + 15;
    // Skills and focus
    SetCapRange(caps, 3, 1, 90, F + 1);
    SetCapRange(caps, 4, 1, 32, 50);
    // ToA bonuses
    SetCaps(caps, 5, {1, 5, 8, 10, 12}, H);
    caps[5][15] = 1;
    SetCaps(caps, 5, {2, 3, 4, 6, 7, 9, 11, 13, 14, 16, 17}, F);
    // Catacombs (PvE)
    caps[6][13] = L;
    SetCapRange(caps, 6, 1, 12, F);
    SetCapRange(caps, 6, 14, 17, F);
    // Mythical
    SetCaps(caps, 7, {4, 8, 10, 13}, L);
    caps[7][6] = F;
    caps[7][20] = 1;
    SetCaps(caps, 7, {1, 2, 3, 5, 7, 9, 11, 12, 14, 15, 16, 17, 18, 19}, 127);
}

std::uint8_t CompareToCap(std::int32_t total, std::int32_t cap)
{
    if (total < cap)
        return StatBelowCap;
    if (total == cap)
        return StatAtCap;
    return StatAboveCap;
}

std::int32_t MinOf2(std::int32_t a, std::int32_t b)
{
    return a > b ? b : a;
}

std::uint8_t SkillGroup(std::uint32_t skill)
{
    // Group of skills 0..90 by the Skills stat list; 0 also for the "All" skills and every number beyond.
    static constexpr std::array<std::uint8_t, 91> Groups = {
        0,                            // 0
        0, 0, 1, 1, 1, 2, 1, 1, 2, 2, // 1..10: All Casting, All Melee, Arboreal Path .. Blunt
        1, 1, 1, 4, 2, 3, 1, 0, 0, 2, // 11..20: Body .. Crush
        1, 1, 1, 1, 1, 4, 1, 1, 1, 0, // 21..30: Cursing .. Envenom
        1, 1, 2, 2, 2, 2, 1, 1, 1, 2, // 31..40: Ethereal Shriek .. Large Weapons
        4, 1, 3, 1, 1, 1, 2, 1, 1, 1, // 41..50: Left Axe .. Mind
        1, 1, 1, 1, 1, 0, 1, 2, 2, 1, // 51..60: Music .. Power Strikes
        3, 1, 1, 1, 2, 1, 0, 2, 1, 1, // 61..70: Recurve Bows .. Soulrending
        2, 1, 1, 2, 0, 1, 1, 1, 2, 0, // 71..80: Spear .. Thrown Weapons
        2, 2, 1, 1, 1, 1, 1, 1, 0, 0, // 81..90: Thrust .. All Archery
    };
    return skill < Groups.size() ? Groups[skill] : 0;
}
