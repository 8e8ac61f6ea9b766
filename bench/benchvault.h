// The benchmark vault: 21,033 records shaped like the game's built-in vault — realms, slots and absorbs in
// its proportions, bonus levels 50 down to 5 in file order.
#pragma once

#include "vault/arithmetic.h"
#include "vault/records.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace benchvault
{
// makeVault puts a header block in front of these records, which gives 21,033 blocks in the file.
constexpr int ItemCount = 21032;

// Picks an index with the given weights.
template <std::size_t N> int pick(std::mt19937& rng, const std::array<int, N>& weights)
{
    // Index i is drawn with probability weights[i] divided by the sum of all weights; the
    // distribution is rebuilt on every call.
    std::discrete_distribution<int> d(weights.begin(), weights.end());
    return d(rng);
}

const char* const Prefixes[] = {
    "Abagath",  "Ancient", "Arcane",    "Blessed",   "Bloodied",  "Celtic",      "Corrupted", "Crystal",
    "Dragon",   "Dusky",   "Elder",     "Enchanted", "Fallen",    "Gleaming",    "Glowing",   "Grim",
    "Hallowed", "Jeweled", "Lost",      "Mystic",    "Nightmare", "Oaken",       "Radiant",   "Runic",
    "Savage",   "Shadow",  "Soulbound", "Spectral",  "Storm",     "Sun-touched", "Tarnished", "Traitor's",
    "Twisted",  "Valiant", "Warlord's", "Wyvern",    "Zephyr"};
const char* const Materials[] = {"Adamantium", "Bone",    "Bronze",   "Cloth", "Darksteel", "Ebony", "Gold",  "Iron",
                                 "Leather",    "Mithril", "Obsidian", "Silk",  "Silver",    "Steel", "Stone", "Bladed"};
// One noun list per slot type 1..18.
const std::vector<std::vector<const char*>> SlotNouns = {
    {},
    {"Gem", "Jewel", "Stone"},
    {"Necklace", "Choker", "Pendant"},
    {"Cloak", "Cape", "Mantle"},
    {"Belt", "Girdle", "Sash"},
    {"Ring", "Band", "Signet"},
    {"Bracer", "Bracelet", "Wristband"},
    {"Mythirian"},
    {"Hauberk", "Vest", "Breastplate", "Robe"},
    {"Helm", "Cap", "Coif"},
    {"Sleeves", "Armguards"},
    {"Gloves", "Gauntlets"},
    {"Leggings", "Pants", "Greaves"},
    {"Boots", "Sabatons"},
    {"Sword", "Dagger", "Mace", "Axe", "Rapier"},
    {"Sword", "Dirk", "Hammer", "Left Axe"},
    {"Shield", "Buckler", "Tower Shield"},
    {"Greatsword", "Spear", "Staff", "Great Axe", "Polearm", "Scythe"},
    {"Bow", "Crossbow", "Harp", "Lute", "Recurve Bow"},
};

// Every field is drawn from the shared generator in a fixed order, so changing or reordering one
// draw changes every item that follows.
inline ItemBlock makeItem(std::mt19937& rng, int index)
{
    ItemBlock item;
    ClearItemBlock(item);
    // The four realm weights add up to 21,032, the item count, and realm 0 has a weight of 3773.
    item.Realm = static_cast<std::uint8_t>(pick(rng, std::array<int, 4>{3773, 6216, 5606, 5437}));
    // Slots 1..18: the two-handed weapons most frequent, the mythirians rarest; 8,529 armour pieces.
    std::array<int, 19> slotWeights{};
    // Slots 8 to 13 get 1421 each and the others get 938, before slots 17 and 7 are overridden;
    // index 0 keeps a weight of 0 and is never drawn.
    for (int s = 1; s <= 18; ++s)
        slotWeights[static_cast<std::size_t>(s)] = (s >= 8 && s <= 13) ? 1421 : 938;
    // With these overrides the weights add up to 21,030, so slot 17 comes up about 14 percent of
    // the time.
    slotWeights[17] = 2972;
    slotWeights[7] = 152;
    item.SlotType = static_cast<std::uint8_t>(pick(rng, slotWeights));
    if (item.SlotType >= 8 && item.SlotType <= 13) {
        constexpr float absorbs[] = {0.0f, 10.0f, 19.0f, 27.0f, 34.0f};
        // The absorb weights add up to 8,529.
        item.Absorb = absorbs[pick(rng, std::array<int, 5>{2309, 1667, 1758, 2312, 483})];
    }
    item.Id = 74 + index * 3;
    item.Level = static_cast<std::uint8_t>(1 + rng() % 100);
    item.BonusLevel = static_cast<std::uint8_t>(5 + rng() % 46);
    // One item in four gets quality 0; the rest get 89 to 100.
    item.Quality = (rng() % 4 == 0) ? 0.0f : static_cast<float>(89 + rng() % 12);
    if (rng() % 8 == 0) {
        // Bit 0 is forced on, so the mask is never zero. It goes to the field of the item's realm,
        // and any realm other than 2 or 3 uses AlbClasses.
        const std::uint32_t mask = (rng() & 0xFFFF) | 1u;
        (item.Realm == 2 ? item.HibClasses : item.Realm == 3 ? item.MidClasses : item.AlbClasses) = mask;
    } else {
        item.AlbClasses = item.HibClasses = item.MidClasses = 0xFFFF;
    }
    const int bonusCount = 3 + static_cast<int>(rng() % 8);
    for (int k = 0; k < bonusCount; ++k) {
        StatBonus& b = item.Bonuses[k];
        b.Archtype = 1 + static_cast<int>(rng() % 5);
        b.Stat = 1 + static_cast<int>(rng() % 17);
        b.Value = static_cast<std::int8_t>(1 + rng() % 25);
    }
    if (rng() % 5 == 0) {
        item.Abilities[0].Kind = 1 + static_cast<int>(rng() % 4);
        item.Abilities[0].Effect = 1 + static_cast<int>(rng() % 132);
    }
    item.Utility = ItemUtility(item);

    // SlotType is never 0 here, so the empty list at index 0 is never used for a noun.
    const auto& nouns = SlotNouns[item.SlotType];
    std::string name = Prefixes[rng() % std::size(Prefixes)];
    if (rng() % 2)
        name += std::string(" ") + Materials[rng() % std::size(Materials)];
    name += std::string(" ") + nouns[rng() % nouns.size()];
    if (index == 4711)
        name += " of Fran\xE7ois"; // the one name with a byte above 127
    // The name's bytes are stored as they are, so the byte above 127 in item 4711's name stays a
    // single byte.
    item.Name.assign(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    return item;
}

// A filter every record of the benchmark vault passes.
inline FilterBlock openFilter()
{
    FilterBlock f;
    std::memset(&f, 0, sizeof f);
    // Every field is zero except the bonus level range, which covers the generated levels of 5 to
    // 50.
    f.MinBLV = 5;
    f.MaxBLV = 51;
    return f;
}

inline QByteArray makeVault()
{
    // A fixed seed gives the same vault bytes on every run and in every benchmark program that
    // builds it.
    std::mt19937 rng(20201125);
    std::vector<ItemBlock> items;
    items.reserve(ItemCount);
    for (int i = 0; i < ItemCount; ++i)
        items.push_back(makeItem(rng, i));
    // File order: bonus level from 50 down, by name within a level.
    std::stable_sort(items.begin(), items.end(), [](const ItemBlock& a, const ItemBlock& b) {
        if (a.BonusLevel != b.BonusLevel)
            return a.BonusLevel > b.BonusLevel;
        // Within one level, names are compared case-insensitively, and stable_sort keeps
        // generation order for names that compare equal.
        return a.Name.view().compare(b.Name.view(), Qt::CaseInsensitive) < 0;
    });
    QByteArray file;
    file.reserve((ItemCount + 1) * static_cast<qsizetype>(sizeof(ItemBlock)));
    ItemBlock header;
    // Zeroed first, so any bytes that MakeVaultHeader leaves unset are zero.
    std::memset(&header, 0, sizeof header);
    MakeVaultHeader(header);
    file.append(reinterpret_cast<const char*>(&header), sizeof header);
    for (const ItemBlock& item : items)
        file.append(reinterpret_cast<const char*>(&item), sizeof item);
    return file;
}

} // namespace benchvault
