/*
 * Gives the record types their equality as items and builds the cleared item and the vault's
 * version record. Equality compares the meaningful fields only: StatBonus equality skips its
 * alignment bytes, and names compare only the characters their clamped length covers.
 * MakeVaultHeader clears the record and then sets its name and slot type.
 */
#include "vault/records.h"

#include <algorithm>

namespace {
// Compares element by element through StatBonus::operator==, so alignment bytes never count.
bool sameBonuses(const StatBonus* a, const StatBonus* b, int n)
{
    return std::equal(a, a + n, b);
}
} // namespace

bool ItemBlock::operator==(const ItemBlock& o) const
{
    // Floats compare by value, so 0.0 equals -0.0 and a NaN field makes a record unequal even to
    // itself.
    return Name == o.Name && Id == o.Id && Realm == o.Realm && SlotType == o.SlotType && Level == o.Level &&
           BonusLevel == o.BonusLevel && ArmorFactor == o.ArmorFactor && Dps == o.Dps &&
           ShieldSize == o.ShieldSize && Absorb == o.Absorb && Speed == o.Speed && Utility == o.Utility &&
           Quality == o.Quality && AlbClasses == o.AlbClasses && HibClasses == o.HibClasses &&
           MidClasses == o.MidClasses && sameBonuses(Bonuses, o.Bonuses, BonusCount) &&
           std::equal(Abilities, Abilities + AbilityCount, o.Abilities);
}

bool FilterBlock::operator==(const FilterBlock& o) const
{
    return Slot == o.Slot && Class == o.Class && Realm == o.Realm && AbsorbFilter == o.AbsorbFilter &&
           QualityFilter == o.QualityFilter && ProcFilter == o.ProcFilter && MinBLV == o.MinBLV &&
           MaxBLV == o.MaxBLV && sameBonuses(StatFilters, o.StatFilters, StatFilterCount);
}

bool CraftBlock::operator==(const CraftBlock& o) const
{
    return Name == o.Name && ItemLevelIndex == o.ItemLevelIndex && BonusLevel == o.BonusLevel &&
           AbsorbIndex == o.AbsorbIndex && sameBonuses(Gems, o.Gems, GemCount) &&
           sameBonuses(Fifth, o.Fifth, FifthCount) && Reserved == o.Reserved && Proc == o.Proc;
}

void ClearItemBlock(ItemBlock& item)
{
    // The cleared name is 76 blanks, not an empty string.
    item.Name.Length = 76;
    std::fill(std::begin(item.Name.Chars), std::end(item.Name.Chars), ' ');
    item.Id = 0;
    item.Realm = 0;
    item.SlotType = 0;
    item.Level = 0;
    item.BonusLevel = 0;
    item.AlbClasses = 0;
    item.HibClasses = 0;
    item.MidClasses = 0;
    item.ArmorFactor = 0.0f;
    item.Dps = 0.0f;
    item.ShieldSize = 0.0f;
    item.Absorb = 0.0f;
    item.Speed = 0.0f;
    item.Utility = 0.0f;
    item.Quality = 0.0f;
    item.Absorb = 99.0f;
    // Only the meaningful bonus fields are set; the alignment bytes keep what they held.
    for (auto& b : item.Bonuses) {
        b.Archtype = 0;
        b.Stat = 0;
        b.Value = 0;
    }
    for (auto& a : item.Abilities) {
        a.Kind = 0;
        a.Effect = 0;
    }
}

void MakeVaultHeader(ItemBlock& item)
{
    ClearItemBlock(item);
    // assign writes only the text's characters, so the blanks from clearing remain after them (30
    // characters of text, 46 blanks).
    item.Name.assign(VaultVersionText);
    item.SlotType = 255;
}
