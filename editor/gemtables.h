// The fixed gem tables of spellcrafting: which stats a gem can carry, gem names, grades with their points and
// imbue costs, and the imbue capacity of an item by its level. Texts are kept exactly as the editors show
// them: points as decimal texts, costs and capacities with one decimal, grade words ending in a blank.
#pragma once

#include <QString>

#include <array>
#include <span>

namespace gems
{

constexpr int GradeCount = 10;
constexpr int SkillGradeCount = 8;

// The stats a gem of Archtype 1..4 can carry: the heads of the category's stat-name lists.
constexpr int scRegStatsCount = 11;
constexpr int scResStatsCount = 10;
constexpr int scSkillStatsCount = 89;
constexpr int scFocusStatsCount = 32;
// scRegStats, scResStats, scSkillStats or scFocusStats for Archtype 1..4; empty for any other.
std::span<const char* const> SpellcraftStats(int archtype);

// Gem base names, parallel to the spellcraft stat lists. "(In code)" entries are named by the realm.
extern const std::array<const char*, scRegStatsCount> scRegNames;
extern const std::array<const char*, scResStatsCount> scResNames;
extern const std::array<const char*, scSkillStatsCount> scSkillNames;
extern const std::array<const char*, scFocusStatsCount> scFocusNames;
// scRegNames .. scFocusNames for Archtype 1..4; empty for any other.
std::span<const char* const> GemNames(int archtype);

extern const std::array<const char*, GradeCount> gemgrade;
extern const std::array<const char*, GradeCount> ipRegStats;
extern const std::array<const char*, GradeCount> icRegStats;
extern const std::array<const char*, GradeCount> ipPowResStats;
extern const std::array<const char*, GradeCount> icPowResStats;
extern const std::array<const char*, GradeCount> ipHPStats;
extern const std::array<const char*, GradeCount> icHPStats;
extern const std::array<const char*, GradeCount> ipFocusStats;
extern const std::array<const char*, SkillGradeCount> ipSkillStats;
extern const std::array<const char*, SkillGradeCount> icSkillStats;

// The points list of a gem, the list its value's grade is read from: ipRegStats (Archtype 1, Stat 1..8),
// ipHPStats (1, 9), ipPowResStats (1, 10 and 2, 1..), ipSkillStats (3, 1..), ipFocusStats (4, 1..); empty for
// any other gem.
std::span<const char* const> GemPoints(int archtype, int stat);
// The grade of a gem's value: its position in the gem's points list; -1 when the list does not hold it.
int GemGrade(int archtype, int stat, int value);
// The values the value box offers for a gem: "0" alone for no gem (Archtype 0 or Stat 0) and for a stat no
// list serves, "1" alone for All Casting and All Melee, otherwise the gem's points list.
std::span<const char* const> GemValueChoices(int archtype, int stat);

// Imbue capacity by item level - 1: clothcaps for cloth (absorb index 1), normalcaps for everything else.
constexpr int CapacityCount = 51;
extern const std::array<const char*, CapacityCount> clothcaps;
extern const std::array<const char*, CapacityCount> normalcaps;

} // namespace gems

// The imbue cost text of a gem by its grade index; "0.0" for no gem and for an index its cost list lacks.
QString CalcImbueCostNDX(int archtype, int stat, int grade);
// The imbue cost text of a gem by its value; "0.0" for no gem and for a value not among its points.
QString CalcImbueCostVal(int archtype, int stat, int value);
// The imbue capacity text of a spellcrafted item: its item level index (item level - 5, as CraftBlock stores
// it) and whether it is cloth (CraftBlock.AbsorbIndex 1). "0.0" for an index past item level 51.
QString ImbueCapacityText(int itemLevelIndex, bool cloth);
