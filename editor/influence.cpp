/*
 * Builds the stat-influence memo as text lines. A heading gives the selected stat. Next come the
 * matching nonzero bonuses of each slot's current item source, each prefixed by the slot's
 * overview row text. Last come the matching nonzero omnicraft gems, each prefixed by its 1-based
 * list position.
 */
#include "editor/influence.h"

#include "editor/bonustext.h"

#include <span>

namespace
{

void AddMatching(QStringList& lines, const QString& prefix, std::span<const StatBonus> entries, const StatBonus& key)
{
    for (const StatBonus& entry : entries) {
        if (entry.Value != 0 && BonusMatches(key, entry))
            lines.append(prefix + QStringLiteral(" : ") + StatToString(entry));
    }
}

} // namespace

QStringList InfluenceLines(const TemplateBlock& tmpl, const StatBonus& key, const QStringList& overviewRows)
{
    StatBonus named = key;
    // The heading is a copy with value 0, so it names only the stat; the key itself stays
    // unchanged for the matching below.
    named.Value = 0;
    QStringList lines;
    lines << StatToString(named) << QString() << QStringLiteral("*** From Items (if any) *** ") << QString();
    for (int s = 0; s < SlotCount; ++s) {
        const QString row = overviewRows.value(s);
        switch (tmpl.SlotSource[s]) {
        case SourceVault:
            AddMatching(lines, row, tmpl.VaultItems[s].Bonuses, key);
            break;
        case SourceManual:
            AddMatching(lines, row, tmpl.ManualItems[s].Bonuses, key);
            break;
        case SourceCrafted:
            // A crafted slot adds both its four gems and its fifth-slot bonuses under the same row
            // prefix.
            AddMatching(lines, row, tmpl.CraftItems[s].Gems, key);
            AddMatching(lines, row, tmpl.CraftItems[s].Fifth, key);
            break;
        default:
            break;
        }
    }
    lines << QString() << QStringLiteral("*** Omnicrafted (if any) *** ") << QString();
    for (int k = 0; k < OmniGemCount; ++k) {
        const StatBonus& gem = tmpl.OmniGems[k];
        if (gem.Value != 0 && BonusMatches(key, gem))
            lines.append(QStringLiteral("Gem ") + QString::number(k + 1) + QStringLiteral(" : ") + StatToString(gem));
    }
    return lines;
}
