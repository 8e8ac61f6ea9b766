// The fixed-layout records that every file of the program is made of. They are read and written byte for byte
// as they lie in memory, so each size and offset is pinned below.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "record files are little-endian and copied as they lie");
static_assert(sizeof(float) == 4, "record floats are IEEE single precision");

// A length byte followed by a fixed capacity of single-byte (Windows-1252) characters.
template <int Capacity> struct ShortString {
    std::uint8_t Length;
    char Chars[Capacity];

    // The characters that the length byte covers; a damaged length above the capacity is clamped to it.
    int size() const { return Length > Capacity ? Capacity : Length; }
    QByteArrayView view() const { return QByteArrayView(Chars, size()); }
    QByteArray bytes() const { return QByteArray(Chars, size()); }
    // Stores up to Capacity bytes; the bytes after the new length keep what they held.
    void assign(QByteArrayView text)
    {
        const auto n = text.size() > Capacity ? Capacity : static_cast<int>(text.size());
        for (int i = 0; i < n; ++i)
            Chars[i] = text[i];
        Length = static_cast<std::uint8_t>(n);
    }
    bool operator==(const ShortString& other) const { return view() == other.view(); }
};
using Name76 = ShortString<76>;
static_assert(sizeof(Name76) == 77);

struct StatBonus {
    std::int32_t Archtype;
    std::int32_t Stat;
    std::int8_t Value;
    std::uint8_t Align[3];

    bool operator==(const StatBonus& o) const { return Archtype == o.Archtype && Stat == o.Stat && Value == o.Value; }
};
static_assert(sizeof(StatBonus) == 12);
static_assert(offsetof(StatBonus, Archtype) == 0);
static_assert(offsetof(StatBonus, Stat) == 4);
static_assert(offsetof(StatBonus, Value) == 8);

struct AbilityEntry {
    std::int32_t Kind;
    std::int32_t Effect;

    bool operator==(const AbilityEntry&) const = default;
};
static_assert(sizeof(AbilityEntry) == 8);
static_assert(offsetof(AbilityEntry, Kind) == 0);
static_assert(offsetof(AbilityEntry, Effect) == 4);

constexpr int BonusCount = 12;
constexpr int AbilityCount = 2;
// The most characters an item's name holds, a vault, manual or spellcrafted item's alike; a name box takes no more.
constexpr int ItemNameCapacity = sizeof(Name76::Chars);

struct ItemBlock {
    Name76 Name;
    std::uint8_t Align[3];
    std::int32_t Id;
    std::uint8_t Realm;
    std::uint8_t SlotType;
    std::uint8_t Level;
    std::uint8_t BonusLevel;
    float ArmorFactor;
    float Dps;
    float ShieldSize;
    float Absorb;
    float Speed;
    float Utility;
    float Quality;
    std::uint32_t AlbClasses;
    std::uint32_t HibClasses;
    std::uint32_t MidClasses;
    StatBonus Bonuses[BonusCount]; // bonus k of the record is Bonuses[k - 1]
    AbilityEntry Abilities[AbilityCount];

    // Equal as an item: alignment bytes and name bytes past the length carry no meaning.
    bool operator==(const ItemBlock& o) const;
};
static_assert(sizeof(ItemBlock) == 288);
static_assert(offsetof(ItemBlock, Name) == 0x00);
static_assert(offsetof(ItemBlock, Id) == 0x50);
static_assert(offsetof(ItemBlock, Realm) == 0x54);
static_assert(offsetof(ItemBlock, SlotType) == 0x55);
static_assert(offsetof(ItemBlock, Level) == 0x56);
static_assert(offsetof(ItemBlock, BonusLevel) == 0x57);
static_assert(offsetof(ItemBlock, ArmorFactor) == 0x58);
static_assert(offsetof(ItemBlock, Dps) == 0x5C);
static_assert(offsetof(ItemBlock, ShieldSize) == 0x60);
static_assert(offsetof(ItemBlock, Absorb) == 0x64);
static_assert(offsetof(ItemBlock, Speed) == 0x68);
static_assert(offsetof(ItemBlock, Utility) == 0x6C);
static_assert(offsetof(ItemBlock, Quality) == 0x70);
static_assert(offsetof(ItemBlock, AlbClasses) == 0x74);
static_assert(offsetof(ItemBlock, HibClasses) == 0x78);
static_assert(offsetof(ItemBlock, MidClasses) == 0x7C);
static_assert(offsetof(ItemBlock, Bonuses) == 0x80);
static_assert(offsetof(ItemBlock, Abilities) == 0x110);

constexpr int StatFilterCount = 4;

// The vault filter of one template slot.
struct FilterBlock {
    std::uint8_t Slot;
    std::uint8_t Class;
    std::uint8_t Realm;
    std::uint8_t AbsorbFilter;
    std::uint8_t QualityFilter;
    std::uint8_t ProcFilter;
    std::uint8_t MinBLV;
    std::uint8_t MaxBLV;
    StatBonus StatFilters[StatFilterCount];

    bool operator==(const FilterBlock& o) const;
};
static_assert(sizeof(FilterBlock) == 56);
static_assert(offsetof(FilterBlock, Slot) == 0);
static_assert(offsetof(FilterBlock, Class) == 1);
static_assert(offsetof(FilterBlock, Realm) == 2);
static_assert(offsetof(FilterBlock, AbsorbFilter) == 3);
static_assert(offsetof(FilterBlock, QualityFilter) == 4);
static_assert(offsetof(FilterBlock, ProcFilter) == 5);
static_assert(offsetof(FilterBlock, MinBLV) == 6);
static_assert(offsetof(FilterBlock, MaxBLV) == 7);
static_assert(offsetof(FilterBlock, StatFilters) == 8);

constexpr int GemCount = 4;
constexpr int FifthCount = 3;

// A spellcrafted item of a template slot.
struct CraftBlock {
    Name76 Name;
    std::uint8_t ItemLevelIndex;
    std::uint8_t BonusLevel;
    std::uint8_t AbsorbIndex;
    StatBonus Gems[GemCount];
    StatBonus Fifth[FifthCount];
    std::int32_t Reserved;
    std::int32_t Proc;

    bool operator==(const CraftBlock& o) const;
};
static_assert(sizeof(CraftBlock) == 172);
static_assert(offsetof(CraftBlock, Name) == 0x00);
static_assert(offsetof(CraftBlock, ItemLevelIndex) == 0x4D);
static_assert(offsetof(CraftBlock, BonusLevel) == 0x4E);
static_assert(offsetof(CraftBlock, AbsorbIndex) == 0x4F);
static_assert(offsetof(CraftBlock, Gems) == 0x50);
static_assert(offsetof(CraftBlock, Fifth) == 0x80);
static_assert(offsetof(CraftBlock, Reserved) == 0xA4);
static_assert(offsetof(CraftBlock, Proc) == 0xA8);

// The name of vault record 0; a vault file belongs to this program when its record 0 carries it.
inline constexpr char VaultVersionText[] = "Vorlen Vault - v1 Nov 25, 2020";

// Brings an item into its cleared state: 76 blank name characters, every number 0, Absorb 99 (not armour).
// Alignment bytes keep what they held.
void ClearItemBlock(ItemBlock& item);
// Turns the record into the vault's version record.
void MakeVaultHeader(ItemBlock& item);

// Byte copies between records and raw file bytes; the caller guarantees the size.
template <typename Record> Record RecordFromBytes(const char* bytes)
{
    Record r;
    std::memcpy(&r, bytes, sizeof(Record));
    return r;
}
