// The one-line texts in which the editor shows a bonus and an ability, and the rule that ties a bonus to a
// row of the stats list.
#pragma once

#include "vault/records.h"

#include <QString>

// "Strength : 12", "Heat Resist : -3"; a value of 0 gives "Stats effecting: " and the name. An Archtype
// outside 1..7 has no name: the text is empty, or "Stats effecting: " alone for a value of 0.
// Throws IndexError for a Stat beyond its name list.
QString StatToString(const StatBonus& bonus);

// "Attack : Ablative" for kinds 1..4, empty for any other kind. Throws IndexError for an Effect beyond the
// effect list.
QString AbilToString(const AbilityEntry& ability);

// True when `bonus` feeds the stats row whose key (Archtype and Stat of the row; Value unused) is `key`:
// the same stat, or the Acuity, physical damage reduction or "All" skill that also raises it.
bool BonusMatches(const StatBonus& key, const StatBonus& bonus);
