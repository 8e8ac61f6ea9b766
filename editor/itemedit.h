// The arithmetic and record rules behind the three item-making pages (manual item, spellcrafted item,
// omnicraft list), kept free of widgets so that they can be tested and fuzzed without a window.
#pragma once

#include "editor/templaterecord.h"
#include "vault/codesets.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// ---- Lists and stored indexes ----

// What a list shows for a stored index: the index itself when the list holds it, else entry 0 (empty).
int ShownIndex(std::int64_t stored, int count);
// The nearest entry of a list of `count` entries for a stored index.
int NearestIndex(std::int64_t stored, int count);

// The entry counts of the pages' fixed lists.
constexpr int ManualArchtypeCount = static_cast<int>(codes::ArchtypeNames.size());
constexpr int AbilityKindCount = static_cast<int>(codes::AbilityKindNames.size());
constexpr int AbilityEffectCount = static_cast<int>(codes::AbilityEffectNames.size());
constexpr int ItemLevelCount = 47;
constexpr int CraftAbsorbCount = static_cast<int>(codes::CraftAbsorbNames.size());
constexpr int CraftProcCount = static_cast<int>(codes::CraftedProcNames.size());

// The manual item as the Manual Edit page shows and stores it after a load: every index its list lacks
// becomes 0 (with the bonus's stat following an emptied archtype). Values, name and the fields no control
// shows keep what the record holds.
ItemBlock ManualItemAsLoaded(const ItemBlock& item);

// The spellcrafted item as the Spellcraft page shows and stores it after a load: gem archtypes 0..4 with
// their spellcraft stats and a value among the gem's points (else 0), fifth-slot archtypes 0..7 with their
// full stat lists, the item level and absorb at the nearest valid entry, a proc past its list 0, and the
// bonus level recomputed.
CraftBlock CraftItemAsLoaded(const CraftBlock& craft);

// ---- Spellcraft summary ----

// The largest of four; of equal values the earlier stays.
float MaxOf4(float a, float b, float c, float d);
// Fixed-point with one decimal and "." whatever the locale: "16.0".
QString OneDecimal(float value);
// A cost or capacity text read as a number ("." always); 0 when it is no number.
float CostNumber(const QString& text);

// The summary of a spellcrafted item from the four gem cost texts the page shows.
struct CraftSummary {
    std::array<float, GemCount> gems{};
    float high = 0;
    float charge = 0;
    float capacity = 0;
    float maxOvercharge = 0;
    // Red when the charge passes the maximum overcharge.
    bool overcharged = false;
    // What CraftBlock.BonusLevel stores and the page shows: never below 0.
    std::uint8_t bonusLevel = 0;
};
CraftSummary SummarizeCraft(const std::array<QString, GemCount>& gemCosts, const CraftBlock& craft);
// The gem cost text of a gem by its value, as the page shows it after a load.
QString GemCostText(const StatBonus& gem);
// The bonus level as the record's byte holds it.
std::uint8_t StoredBonusLevel(int bonusLevel);
// The lowest gem row (0..3) whose value is 0; -1 when all four hold a gem.
int FirstFreeGemRow(const CraftBlock& craft);
// How many of the item's gems have a value above 0.
int GemsInUse(const CraftBlock& craft);

// ---- Omnicraft list ----
// A stored list should hold its gems packed at the front; a damaged one may not. Every operation here works
// on the entries as they lie: the listing maps each line to the entry it shows, and nothing is moved except
// by the user's own edit.

// Entries whose value is above 0.
std::uint8_t CountOmniGems(const TemplateBlock& tmpl);
// The first entry whose value is 0; 255 when there is none.
std::uint8_t FirstFreeOmniGem(const TemplateBlock& tmpl);
bool HasOmniGems(const TemplateBlock& tmpl);
// The entry index of each line of the listing: the entries in use, in list order.
std::vector<int> OmniListEntries(const TemplateBlock& tmpl);
// The listing's line of a gem: its bonus text, with a stat its list lacks (a damaged file) shown as empty.
QString OmniGemLine(const StatBonus& gem);
// Removes entry `index`: the entries after it move up one, the last becomes empty.
void RemoveOmniGem(TemplateBlock& tmpl, int index);
void ClearOmniGems(TemplateBlock& tmpl);

// The six values of the gem analysis.
struct GemAnalysis {
    int count = 0;
    int capacity = 0;
    int over = 0;
    float high = 0;
    float low = 0;
    float average = 0;
};
GemAnalysis AnalyseOmniGems(const TemplateBlock& tmpl, int slotCount);

// ---- Manual item files ----

constexpr int ItemFileRecordSize = static_cast<int>(sizeof(ItemBlock));
// Reads the first record of an item file; a file that cannot be opened or read, or that is shorter than a
// record, throws FileError naming the file and why.
ItemBlock ReadItemFile(const QString& path);
// Writes the item as one record through the safe writer.
void WriteItemFile(const QString& path, const ItemBlock& item);
