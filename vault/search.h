// The vault search: scans the vault file, keeps the items that pass a slot's filter and a name filter, and
// writes one line per hit into the result list of the chosen display order.
#pragma once

#include "vault/records.h"

#include <QString>
#include <QStringList>

#include <QtGlobal>

// The display orders of the result lists (the sort choice list).
enum SortMode : quint8 { SortByBonusLevel = 0, SortByName = 1, SortByUtility = 2 };

// The text of the name-filter box while it shows its hint; searching for it means no name filter.
inline constexpr char NameFilterHint[] = "Item Name Filter";

// Fills the result list of sortMode with one line per item that passes filter and nameFilter, records 1 to
// the last in file order, sorted by collation for orders 1 and 2. Does nothing at all when the vault file is
// missing; a sortMode above 2 changes no list. Throws FileError (every list keeps its lines) when the file
// cannot be read.
void SearchVault(const FilterBlock& filter, const QString& nameFilter, quint8 sortMode);

// The ten filter tests, in order, against the state of the last search.
bool ItemPassesFilter(const ItemBlock& item);
// True when a bonus of the item has the filter's Archtype and Stat and at least its Value (signed).
bool ItemHasBonus(const ItemBlock& item, const StatBonus& filter);

// The result list of a display order (0 ChoiceBox, 1 StatBox, 2 UtilBox); empty for any other. A line reads
// display text, " / ", the item's id.
const QStringList& SearchResultList(quint8 sortMode);
