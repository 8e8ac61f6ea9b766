/*
 * Holds the widget-free rules of the item pages. It maps stored indexes onto what each list can
 * show and turns gem values into grade indexes and cost texts. It also sums a spellcrafted item's
 * charge against its capacity, keeps and analyses the omnicraft gem list, and reads and writes
 * single item records. Loaded records pass through the AsLoaded functions so the stored fields
 * match what the boxes display. The summary and analysis read costs back from the same texts the
 * pages show, through CostNumber.
 */
#include "editor/itemedit.h"

#include "editor/bonustext.h"
#include "editor/gemtables.h"
#include "vault/arithmetic.h"
#include "vault/codesets.h"
#include "vault/fileerror.h"
#include "vault/savefile.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace
{

// The stat list a manual or fifth-slot row shows for an archtype: "<Choose Archtype" alone for none.
int ManualStatCount(int archtype)
{
    // With no names the count is 1, so RowAsLoaded keeps only stat 0 for such an archtype.
    const auto names = codes::StatNames(archtype);
    return names.empty() ? 1 : static_cast<int>(names.size());
}

int GemStatCount(int archtype)
{
    // The same rule applies over the spellcraft stats: an archtype with no spellcraft list allows
    // stat 0 only.
    const auto names = gems::SpellcraftStats(archtype);
    return names.empty() ? 1 : static_cast<int>(names.size());
}

// A bonus as an archtype row shows it: the archtype its box lacks empties the row.
StatBonus RowAsLoaded(const StatBonus& bonus, int archtypeCount, int (*statCount)(int))
{
    StatBonus shown = bonus;
    // The archtype is fixed first because the stat's bound depends on it. An archtype past its box
    // becomes 0, whose list has one entry, so the stat becomes 0 as well.
    shown.Archtype = ShownIndex(bonus.Archtype, archtypeCount);
    shown.Stat = ShownIndex(bonus.Stat, statCount(shown.Archtype));
    return shown;
}

} // namespace

int ShownIndex(std::int64_t stored, int count)
{
    // Out of range in either direction gives 0: (-3, 10) gives 0, (12, 10) gives 0, (4, 10) gives
    // 4.
    return stored >= 0 && stored < count ? static_cast<int>(stored) : 0;
}

int NearestIndex(std::int64_t stored, int count)
{
    // Unlike ShownIndex this clamps instead of emptying: (-3, 47) gives 0 and (60, 47) gives 46.
    if (stored < 0)
        return 0;
    return stored >= count ? count - 1 : static_cast<int>(stored);
}

ItemBlock ManualItemAsLoaded(const ItemBlock& item)
{
    ItemBlock shown = item;
    for (StatBonus& bonus : shown.Bonuses)
        bonus = RowAsLoaded(bonus, ManualArchtypeCount, ManualStatCount);
    for (AbilityEntry& ability : shown.Abilities) {
        // Only an ability's kind and effect are checked against their lists.
        ability.Kind = ShownIndex(ability.Kind, AbilityKindCount);
        ability.Effect = ShownIndex(ability.Effect, AbilityEffectCount);
    }
    return shown;
}

QString GemCostText(const StatBonus& gem)
{
    // The grade is the position of the value's decimal text among the value box choices. A value
    // not offered passes -1, which CalcImbueCostNDX answers with "0.0".
    const auto choices = gems::GemValueChoices(gem.Archtype, gem.Stat);
    const QByteArray value = QByteArray::number(gem.Value);
    for (std::size_t grade = 0; grade < choices.size(); ++grade) {
        if (value == choices[grade])
            return CalcImbueCostNDX(gem.Archtype, gem.Stat, static_cast<int>(grade));
    }
    return CalcImbueCostNDX(gem.Archtype, gem.Stat, -1);
}

CraftBlock CraftItemAsLoaded(const CraftBlock& craft)
{
    CraftBlock shown = craft;
    // Item level and absorb are clamped to the nearest entry rather than emptied, then narrowed
    // back to the record's byte; level index 60 becomes 46.
    shown.ItemLevelIndex = static_cast<std::uint8_t>(NearestIndex(craft.ItemLevelIndex, ItemLevelCount));
    shown.AbsorbIndex = static_cast<std::uint8_t>(NearestIndex(craft.AbsorbIndex, CraftAbsorbCount));
    // A proc past the crafted-proc list becomes 0.
    shown.Proc = ShownIndex(craft.Proc, CraftProcCount);
    for (StatBonus& gem : shown.Gems) {
        gem = RowAsLoaded(gem, codes::GemArchtypeCount, GemStatCount);
        // A value the value box does not offer leaves the box without a selection: stored as 0.
        const auto choices = gems::GemValueChoices(gem.Archtype, gem.Stat);
        const QByteArray value = QByteArray::number(gem.Value);
        bool offered = false;
        // The choices are taken after the row fix. A gem whose archtype was emptied to 0 offers
        // only "0", so any nonzero value it held is cleared too.
        for (const char* choice : choices)
            offered = offered || value == choice;
        if (!offered)
            gem.Value = 0;
    }
    for (StatBonus& bonus : shown.Fifth)
        bonus = RowAsLoaded(bonus, ManualArchtypeCount, ManualStatCount);
    // The bonus level is recomputed from the corrected item rather than taken from the stored
    // byte.
    shown.BonusLevel = StoredBonusLevel(SpellcraftBonusLevel(shown));
    return shown;
}

float MaxOf4(float a, float b, float c, float d)
{
    float r = a;
    if (b > r)
        r = b;
    if (c > r)
        r = c;
    if (d > r)
        r = d;
    return r;
}

QString OneDecimal(float value)
{
    // QString::number ignores the locale: always ".".
    return QString::number(static_cast<double>(value), 'f', 1);
}

float CostNumber(const QString& text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    // A failed parse gives 0, so an empty or non-numeric cost text counts as no cost.
    return ok ? value : 0.0f;
}

std::uint8_t StoredBonusLevel(int bonusLevel)
{
    // Negative fifth-slot values can push the level below 0; the item then counts as level 0.
    return static_cast<std::uint8_t>(bonusLevel < 0 ? 0 : bonusLevel);
}

CraftSummary SummarizeCraft(const std::array<QString, GemCount>& gemCosts, const CraftBlock& craft)
{
    CraftSummary s;
    for (int i = 0; i < GemCount; ++i)
        s.gems[static_cast<std::size_t>(i)] = CostNumber(gemCosts[static_cast<std::size_t>(i)]);
    const auto& g = s.gems;
    s.high = MaxOf4(g[0], g[1], g[2], g[3]);
    float sum = s.high;
    for (float c : g)
        sum = sum + c;
    // The charge is half of the four costs plus the highest one again: costs 10, 8, 6 and 0 give
    // (24 + 10) / 2 = 17.
    s.charge = sum * 0.5f;
    // The capacity is read back from the same one-decimal text the page shows; absorb index 1
    // selects the cloth table.
    s.capacity = CostNumber(ImbueCapacityText(craft.ItemLevelIndex, craft.AbsorbIndex == 1));
    // Overcharge allows 5.5 points beyond capacity: a capacity of 32.0 gives a maximum of 37.5.
    s.maxOvercharge = s.capacity + 5.5f;
    // Written as a negated <=, so a NaN charge also counts as overcharged.
    s.overcharged = !(s.charge <= s.maxOvercharge);
    s.bonusLevel = StoredBonusLevel(SpellcraftBonusLevel(craft));
    return s;
}

int FirstFreeGemRow(const CraftBlock& craft)
{
    for (int i = 0; i < GemCount; ++i) {
        // A row counts as free by value 0 alone, even when its archtype and stat are set.
        if (craft.Gems[i].Value == 0)
            return i;
    }
    return -1;
}

int GemsInUse(const CraftBlock& craft)
{
    int n = 0;
    for (const StatBonus& gem : craft.Gems)
        n += gem.Value > 0 ? 1 : 0;
    return n;
}

std::uint8_t CountOmniGems(const TemplateBlock& tmpl)
{
    std::uint8_t n = 0;
    for (const StatBonus& gem : tmpl.OmniGems)
        n += gem.Value > 0 ? 1 : 0;
    return n;
}

std::uint8_t FirstFreeOmniGem(const TemplateBlock& tmpl)
{
    for (int i = 0; i < OmniGemCount; ++i) {
        if (tmpl.OmniGems[i].Value == 0)
            return static_cast<std::uint8_t>(i);
    }
    // 255 marks a full list and lies outside any entry index.
    return 255;
}

bool HasOmniGems(const TemplateBlock& tmpl)
{
    return CountOmniGems(tmpl) > 0;
}

std::vector<int> OmniListEntries(const TemplateBlock& tmpl)
{
    std::vector<int> entries;
    for (int i = 0; i < OmniGemCount; ++i) {
        if (tmpl.OmniGems[i].Value > 0)
            entries.push_back(i);
    }
    return entries;
}

QString OmniGemLine(const StatBonus& gem)
{
    StatBonus shown = gem;
    // Only the stat is checked against the archtype's list; the archtype passes on as stored.
    shown.Stat = ShownIndex(gem.Stat, ManualStatCount(gem.Archtype));
    return StatToString(shown);
}

void RemoveOmniGem(TemplateBlock& tmpl, int index)
{
    if (index < 0 || index >= OmniGemCount)
        return;
    // Removing entry 1 of A, B, C leaves A, C and then an empty entry at the end; an index outside
    // the list changes nothing.
    for (int k = index; k < OmniGemCount - 1; ++k)
        tmpl.OmniGems[k] = tmpl.OmniGems[k + 1];
    tmpl.OmniGems[OmniGemCount - 1] = StatBonus{};
}

void ClearOmniGems(TemplateBlock& tmpl)
{
    for (StatBonus& gem : tmpl.OmniGems)
        gem = StatBonus{};
}

GemAnalysis AnalyseOmniGems(const TemplateBlock& tmpl, int slotCount)
{
    GemAnalysis a;
    a.count = CountOmniGems(tmpl);
    // Each slot holds four omnicraft gems: 3 slots give a capacity of 12, and 14 gems then give 2
    // over.
    a.capacity = 4 * slotCount;
    a.over = a.count - a.capacity < 0 ? 0 : a.count - a.capacity;
    float high = 0.0f;
    float low = 100.0f;
    float sum = 0.0f;
    int k = 0;
    if (a.count >= 1) {
        for (const StatBonus& gem : tmpl.OmniGems) {
            // Entries without an archtype or stat are skipped even when counted by value. Gems
            // whose cost is 0 stay out of high, low and average.
            if (gem.Archtype < 1 || gem.Stat < 1)
                continue;
            const float c = CostNumber(CalcImbueCostVal(gem.Archtype, gem.Stat, gem.Value));
            if (c > 0.0f) {
                if (c > high)
                    high = c;
                if (c < low)
                    low = c;
                sum = sum + c;
                ++k;
            }
        }
    }
    // Low starts at 100 as a marker; when no cost was found it reports 0 instead.
    if (low == 100.0f)
        low = 0.0f;
    a.high = high;
    a.low = low;
    // The average is over the costed gems only: costs 4, 6 and 8 give 6.0.
    a.average = k > 0 ? sum / static_cast<float>(k) : 0.0f;
    return a;
}

ItemBlock ReadItemFile(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file;
    QString reason;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly, reason))
        throw FileError(QStringLiteral("Cannot open the item file \"%1\": %2").arg(shown, reason));
    // At most one record's bytes are read, so trailing data in a larger file plays no part.
    const QByteArray data = file.read(ItemFileRecordSize);
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read the item file \"%1\": %2").arg(shown, file.errorString()));
    // A short file does not set a read error, so its length is checked separately.
    if (data.size() < ItemFileRecordSize)
        throw FileError(QStringLiteral("The item file \"%1\" is too short: it holds %2 bytes, an item needs %3.")
                            .arg(shown, QString::number(data.size()), QString::number(ItemFileRecordSize)));
    return RecordFromBytes<ItemBlock>(data.constData());
}

void WriteItemFile(const QString& path, const ItemBlock& item)
{
    // The record's own memory is written as is, ItemFileRecordSize bytes, the same layout
    // ReadItemFile takes back.
    WriteWholeFile(path, QByteArrayView(reinterpret_cast<const char*>(&item), ItemFileRecordSize),
                   QStringLiteral("item file"));
}
