// The stat-influence memo: every equipped bonus and omnicraft gem that feeds the selected stats row.
#pragma once

#include "editor/templaterecord.h"

#include <QStringList>

// The memo's lines for the row with key `key` (its Archtype and stat; header rows have no lines and leave the
// memo as it was). Only each slot's current source is read, and no bonus-level test applies. `overviewRows`
// are the 25 equipment overview row texts. Throws IndexError for a key or bonus whose stat has no name.
QStringList InfluenceLines(const TemplateBlock& tmpl, const StatBonus& key, const QStringList& overviewRows);
