// Every code stored in a record is a position in one of these fixed lists, counted from 0.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace codes {

struct ClassInfo {
    const char* Text;          // entry of the template's class list
    std::uint8_t Realm;        // 0 none, 1 Albion, 2 Hibernia, 3 Midgard
    std::int8_t ClassBit;      // bit in the realm's class mask; -1 for no class
    std::uint8_t AcuityStat;   // attribute an Acuity bonus adds to: 5 Piety .. 8 Charisma; 0 none
    std::uint8_t ArmorFilter;  // position in AbsorbFilterNames: 1 cloth .. 5 plate; 0 none
};

constexpr int ClassCount = 48;
extern const std::array<ClassInfo, ClassCount> ClassTable;
// The class filter list: the class list with its own entry 0.
extern const std::array<const char*, ClassCount> ClassFilterNames;

extern const std::array<const char*, 4> RealmFilterNames;
extern const std::array<const char*, 20> SlotFilterNames;
extern const std::array<const char*, 6> CraftAbsorbNames;      // scAbsorb
extern const std::array<const char*, 8> ArchtypeNames;         // the full list; gem boxes take the first 5
constexpr int GemArchtypeCount = 5;

// The stat-name lists of the seven categories.
extern const std::array<const char*, 32> manRegStats;
extern const std::array<const char*, 20> manResStats;
extern const std::array<const char*, 91> manSkillStats;
extern const std::array<const char*, 33> manFocusStats;
extern const std::array<const char*, 18> manToAStats;
extern const std::array<const char*, 18> manCataPvEStats;
extern const std::array<const char*, 21> manMythStats;
// The stat-name list of an Archtype 1..7; an empty span for any other.
std::span<const char* const> StatNames(int archtype);

extern const std::array<const char*, 5> AbilityKindNames;      // manProcKind1/2
extern const std::array<const char*, 133> AbilityEffectNames;  // manProcArch1/2
extern const std::array<const char*, 128> CraftedProcNames;    // scProc1

// The vault filter choice lists.
extern const std::array<const char*, 7> AbsorbFilterNames;     // fArmorFilter
extern const std::array<float, 7> AbsorbFilterValues;          // the absorb each entry 1..6 asks for
extern const std::array<const char*, 8> QualityFilterNames;    // fQualityFilter
extern const std::array<const char*, 4> ProcFilterNames;       // fProcFilter
extern const std::array<const char*, 3> SortChoiceNames;       // fSortChoice

// The class's bit in its realm's class mask (1..32768); 0 for class 0 and 48..255.
std::int32_t ClassIndexToBit(std::uint8_t classIndex);

} // namespace codes
