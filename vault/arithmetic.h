// The numbers the program derives from items. Computed in single precision exactly as the stored vault
// utilities were, so a recomputed value matches a stored one bit for bit.
#pragma once

#include "vault/records.h"

// Weighted sum of the item's 12 bonuses; each addition is rounded to single precision as it happens.
float ItemUtility(const ItemBlock& item);
// The bonus-level contribution of one bonus.
float BonusLevelValue(const StatBonus& bonus);
// The bonus level of a spellcrafted item from its four gems and three fifth-slot bonuses: at most 50,
// 0 or less when the bonuses give nothing or are negative. Callers keep the low 8 bits.
int SpellcraftBonusLevel(const CraftBlock& craft);
