// The stat engine's arithmetic: totals of every counted bonus and the caps of the template's level.
#pragma once

#include "editor/templaterecord.h"

#include <array>
#include <cstdint>

constexpr int StatArchtypeCount = 8; // Archtype 0..7; row 0 collects entries without a category
constexpr int StatIndexCount = 101;  // stat 0..100

// A table of signed 32-bit cells by Archtype and stat: table[archtype][stat].
using StatTable = std::array<std::array<std::int32_t, StatIndexCount>, StatArchtypeCount>;
using StatTotals = StatTable;
using StatCaps = StatTable;

// Result of CompareToCap; the stats view adds StatHeader for its section rows.
enum StatStatus : std::uint8_t {
    StatBelowCap = 0,
    StatAtCap = 1,
    StatAboveCap = 2,
    StatHeader = 3,
};

// Sums every counted bonus of the template into `totals`, which is cleared first. A slot counts the item of
// its source when that item's bonus level is not above the template's level; the omnicraft list counts whole,
// whatever the level, when at least one of its entries has a value above 0. Bonuses whose Archtype or Stat
// lies outside the table are skipped.
// Returns whether the omnicraft list counted: the Omnicraft tab shows image 2 when true, no image when false.
bool CalcStatTotals(const TemplateBlock& tmpl, StatTotals& totals);

// Writes the caps of the template's level into the cells that have one; every other cell keeps its value.
void CalcStatCaps(const TemplateBlock& tmpl, StatCaps& caps);

std::uint8_t CompareToCap(std::int32_t total, std::int32_t cap);
std::int32_t MinOf2(std::int32_t a, std::int32_t b);

// The "All" skill that also raises `skill`: 1 All Casting, 2 All Melee, 3 All Archery, 4 All Dual Wielding,
// 0 none.
std::uint8_t SkillGroup(std::uint32_t skill);
