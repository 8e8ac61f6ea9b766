/*
 * Turns an item's stat bonuses into its utility and a spellcrafted item's bonus level. Each bonus
 * is looked up by its Archtype and then its Stat number: utilityWeight gives a multiplier and
 * BonusLevelValue a contribution, and any pair that no case covers counts 0. ItemUtility adds
 * weight × value over the 12 bonuses. SpellcraftBonusLevel feeds the 4 gems and 3 fifth-slot
 * bonuses through BonusLevelValue and folds the results into one level.
 */
#include "vault/arithmetic.h"

#include <cmath>

namespace {
bool in(int stat, std::initializer_list<int> set)
{
    for (int s : set)
        if (s == stat)
            return true;
    return false;
}

// The weight of one bonus; TwoThirds marks the one weight that is applied in double precision.
constexpr float TwoThirds = -1.0f;

float utilityWeight(const StatBonus& b)
{
    const int s = b.Stat;
    switch (b.Archtype) {
    case 1:
        if ((s >= 1 && s <= 8) || s == 11)
            return TwoThirds;
        if (s == 9 || s == 23)
            return 0.25f;
        if (s == 10 || (s >= 12 && s <= 22) || s == 24 || s == 25 || (s >= 27 && s <= 31))
            return 2.0f;
        if (s == 26)
            return 1.0f;
        return 0.0f;
    case 2:
        if (s >= 1 && s <= 9)
            return 2.0f;
        if (s >= 10 && s <= 19)
            return 4.0f;
        return 0.0f;
    case 3:
        return 5.0f;
    case 5:
        // Stats 5, 8, 10 and 12 are tested before the 1..17 range, so stat 8 weighs 2 while stat 7
        // weighs 5.
        if (in(s, {5, 8, 10, 12}))
            return 2.0f;
        if (s >= 1 && s <= 17)
            return 5.0f;
        return 0.0f;
    case 6:
        return s == 14 ? 2.0f : 0.0f;
    case 7:
        return s == 5 ? 5.0f : 0.0f;
    default:
        return 0.0f;
    }
}
} // namespace

float ItemUtility(const ItemBlock& item)
{
    float sum = 0.0f;
    for (const StatBonus& b : item.Bonuses) {
        const float w = utilityWeight(b);
        float term;
        if (w == TwoThirds)
            term = static_cast<float>(static_cast<double>(b.Value) * 0.6666666666666666);
        else
            term = static_cast<float>(b.Value) * w;
        sum = sum + term;
    }
    return sum;
}

float BonusLevelValue(const StatBonus& bonus)
{
    const int v = bonus.Value;
    const int s = bonus.Stat;
    switch (bonus.Archtype) {
    case 1:
        if ((s >= 1 && s <= 8) || s == 11)
            return static_cast<float>(std::trunc(static_cast<double>(v) / 1.725));
        if (s == 9 || s == 23)
            return static_cast<float>(std::nearbyint(static_cast<double>(v) * 0.25 - 0.75));
        if (s == 10)
            return v > 1 ? static_cast<float>(2 * (v - 1)) : 0.0f;
        if ((s >= 12 && s <= 22) || s == 24 || s == 25)
            return static_cast<float>(2 * v);
        if (s == 26)
            return static_cast<float>(v);
        return 0.0f;
    case 2:
        if (s >= 1 && s <= 9)
            return v > 1 ? static_cast<float>(2 * (v - 1)) : 0.0f;
        return 0.0f;
    case 3:
        // Any value of 1 or less, 0 and negatives included, still gives 1; v = 3 gives 10.
        return v > 1 ? static_cast<float>(5 * (v - 1)) : 1.0f;
    case 4:
        return 1.0f;
    case 5:
        if (in(s, {2, 3, 4, 5, 8, 9, 10, 12, 13, 14, 17}))
            return static_cast<float>(2 * v);
        return 0.0f;
    case 6:
        if (in(s, {1, 4, 5, 6, 7, 8, 10, 11, 12}))
            return static_cast<float>(2 * v);
        if (in(s, {2, 3, 9, 16}))
            return static_cast<float>(v);
        if (s == 13)
            return 0.5f * static_cast<float>(v);
        // v = 3 gives 4 × 2.5 = 10; for stat 13, v = 3 gives 1.5.
        if (s == 17)
            return static_cast<float>(v + 1) * 2.5f;
        return 0.0f;
    default:
        return 0.0f;
    }
}

int SpellcraftBonusLevel(const CraftBlock& craft)
{
    float values[GemCount + FifthCount];
    for (int i = 0; i < GemCount; ++i)
        values[i] = BonusLevelValue(craft.Gems[i]);
    for (int i = 0; i < FifthCount; ++i)
        values[GemCount + i] = BonusLevelValue(craft.Fifth[i]);
    float sum = 0.0f;
    // Starting at 0 means a negative contribution never becomes the largest.
    float largest = 0.0f;
    for (float a : values) {
        sum = sum + a;
        if (a > largest)
            largest = a;
    }
    // The largest contribution is counted twice: 10, 10, 6 and four zeros give 26 + 10 = 36.
    float total = sum + largest;
    if (total > 0.0f)
        total = std::nearbyint(total * 0.5f);
    if (total > 50.0f)
        total = 50.0f;
    return static_cast<int>(std::trunc(total));
}
