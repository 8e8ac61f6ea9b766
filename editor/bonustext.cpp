/*
 * Builds the editor's one-line texts for stat bonuses and abilities from the code sets' name lists
 * through ListEntry, and decides which bonuses feed a stats row. BonusMatches tries an exact
 * archtype and stat match first, then the cross-archtype cases, where SkillGroup sorts a skill row
 * into one of four groups.
 */
#include "editor/bonustext.h"

#include "editor/indexerror.h"
#include "editor/stats.h"
#include "vault/codesets.h"

namespace
{

// Indexed by Archtype and passed to ListEntry as the list's label; entry 0 is never read, because
// only archtypes 1..7 are named.
const char* const StatListNames[8] = {"",      "Attributes",  "Resistances",     "Skills",
                                      "Focus", "ToA Bonuses", "Catacombs (PvE)", "Mythical Stats"};

} // namespace

QString StatToString(const StatBonus& bonus)
{
    // The ternary below reads StatListNames and the name list only when named is true, so an
    // Archtype outside 1..7 never indexes past the eight entries.
    const bool named = bonus.Archtype >= 1 && bonus.Archtype <= 7;
    const QString name =
        named ? QLatin1String(ListEntry(codes::StatNames(bonus.Archtype), bonus.Stat, StatListNames[bonus.Archtype]))
              : QString();
    // Tested before named, so a zero value with an unnamed Archtype still gives the prefix with an
    // empty name; a bad Stat throws even here, because name is built first.
    if (bonus.Value == 0)
        return QStringLiteral("Stats effecting: ") + name;
    if (!named)
        return QString();
    return name + QStringLiteral(" : ") + QString::number(bonus.Value);
}

QString AbilToString(const AbilityEntry& ability)
{
    // Guards the index into AbilityKindNames; the effect is looked up only after the kind passes.
    if (ability.Kind < 1 || ability.Kind > 4)
        return QString();
    return QLatin1String(codes::AbilityKindNames[static_cast<std::size_t>(ability.Kind)]) + QStringLiteral(" : ") +
           QLatin1String(ListEntry(codes::AbilityEffectNames, ability.Effect, "ability effect"));
}

bool BonusMatches(const StatBonus& key, const StatBonus& bonus)
{
    if (bonus.Archtype == key.Archtype && bonus.Stat == key.Stat)
        return true;
    switch (key.Archtype) {
    case 1:
        // Acuity counts towards whichever of the four casting attributes the class uses.
        return key.Stat >= 5 && key.Stat <= 8 && bonus.Archtype == 1 && bonus.Stat == 11;
    case 2:
        // Resistance rows 1..3 also take the bonus of archtype 7, stat 12.
        return key.Stat >= 1 && key.Stat <= 3 && bonus.Archtype == 7 && bonus.Stat == 12;
    case 3: {
        // A negative key stat is refused before the cast to unsigned could turn it into a huge
        // value.
        if (bonus.Archtype != 3 || key.Stat < 0)
            return false;
        // Groups 1 and 2 match skill bonus 1 or 2 (All Casting, All Melee in the skill list),
        // groups 3 and 4 skills 90 and 89; any other group matches only the exact stat.
        switch (SkillGroup(static_cast<std::uint32_t>(key.Stat))) {
        case 1:
            return bonus.Stat == 1;
        case 2:
            return bonus.Stat == 2;
        case 3:
            return bonus.Stat == 90;
        case 4:
            return bonus.Stat == 89;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}
