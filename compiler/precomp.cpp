/*
 * Fills a pre-compiled record with its empty values, and turns the export's slot codes and class
 * ids into the program's slot types and realm bits. JsonClassIdMap searches one fixed table row by
 * row, so the row where an id stands gives its realm and the column gives its bit.
 */
#include "compiler/precomp.h"

#include <cstring>

void ClearPrecompBlock(PrecompBlock& p)
{
    p.Id = 0;
    p.Seq = 0;
    p.Reserved1 = 0;
    // The name is set to its full 76 places, each a blank, not to an empty text.
    p.Name.Length = 76;
    std::memset(p.Name.Chars, ' ', sizeof p.Name.Chars);
    p.Realm = 0;
    p.Reserved2 = 0;
    p.Category = 0;
    p.JsonSlot = 0;
    p.SlotType = 0;
    p.Level = 0;
    p.BonusLevel = 99;
    p.Artifact = 0;
    p.Quality = 0;
    p.ArmorFactor = 0;
    p.Absorb = 99;
    p.ShieldSize = 0;
    p.Dps = 0.0;
    p.Reserved3 = 0;
    p.Speed = 0.0;
    p.TwoHanded = 0;
    p.LeftHanded = 0;
    p.Ranged = 0;
    p.Reserved4 = 0;
    p.DamageType = 0;
    p.AlbClasses = 0;
    p.HibClasses = 0;
    p.MidClasses = 0;
    for (int k = 0; k < BonusCount; ++k) {
        p.BonusType[k] = 0;
        p.BonusId[k] = 0;
        p.BonusValue[k] = 0;
        p.BonusReq[k] = 0;
    }
    for (int k = 0; k < AbilityCount; ++k) {
        p.MagicType[k] = 0;
        p.Spell[k] = 0;
    }
}

// Codes 0, 10, 11, 14 and any code above 17 name no slot and give 0, while 15 and 16 both give the
// ring type 5.
std::uint8_t JsonSlotMap(std::uint8_t jsonSlot)
{
    switch (jsonSlot) {
    case 1:
        return 9; // Head
    case 2:
        return 11; // Hands
    case 3:
        return 13; // Feet
    case 4:
        return 1; // Jewel
    case 5:
        return 8; // Chest
    case 6:
        return 3; // Cloak
    case 7:
        return 12; // Legs
    case 8:
        return 10; // Arms
    case 9:
        return 2; // Neck
    case 12:
        return 4; // Belt
    case 13:
        return 6; // Wrist
    case 15:
    case 16:
        return 5; // Ring
    case 17:
        return 7; // Mythirian
    default:
        return 0;
    }
}

namespace
{
// Export class ids by bit, one row per realm; the realms' class lists are alphabetical. 0 = no class there.
constexpr std::int32_t ClassIds[3][16] = {
    {2, 13, 6, 10, 33, 9, 60, 11, 4, 12, 1, 19, 3, 8, 5, 7},          // Albion
    {55, 39, 48, 43, 45, 47, 40, 41, 44, 62, 42, 49, 50, 56, 58, 46}, // Hibernia
    {31, 30, 26, 25, 61, 29, 32, 23, 28, 24, 27, 21, 34, 59, 22, 0},  // Midgard
};
} // namespace

// Ids below 1 return the empty ClassBit at once, so the 0 in Midgard's last place never matches.
// Example: 33 stands in the Albion row at index 4, which gives realm 1 and bit 1 << 4 = 16.
ClassBit JsonClassIdMap(std::int32_t classId)
{
    if (classId < 1)
        return {};
    for (int realm = 0; realm < 3; ++realm)
        for (int bit = 0; bit < 16; ++bit)
            if (ClassIds[realm][bit] == classId)
                return {realm + 1, std::int32_t{1} << bit};
    // An id in no row gives realm 0 and bit 0.
    return {};
}
