/*
 * Holds the spellcraft gem tables (gem names by archtype and stat, points and imbue costs by
 * grade, imbue capacity by item level) and looks values up in them. GemPoints picks a stat's
 * points list, GemGrade finds a value's grade in it by text, and the cost functions map that grade
 * to the parallel cost list through CostsFor. All values are kept as text, so lookups compare
 * strings and results come back ready to show; input out of range gives "0.0" or an empty span
 * instead of a throw.
 */
#include "editor/gemtables.h"

#include "vault/codesets.h"

#include <QByteArray>

namespace gems
{

// Indexed by regular stat number; entry 0 is empty so that each index equals its stat, 1..10.
const std::array<const char*, scRegStatsCount> scRegNames = {
    "",
    "fiery essence jewel",    // 1 Strength
    "earthen essence jewel",  // 2 Constitution
    "vapor essence jewel",    // 3 Dexterity
    "airy essence jewel",     // 4 Quickness
    "watery essence jewel",   // 5 Piety
    "dusty essence jewel",    // 6 Intelligence
    "heated essence jewel",   // 7 Empathy
    "icy essence jewel",      // 8 Charisma
    "blood essence jewel",    // 9 Hit Points
    "mystical essence jewel", // 10 Power Points
};

// Indexed by resist number 1..9, with the same empty entry 0.
const std::array<const char*, scResStatsCount> scResNames = {
    "",
    "fiery shielding jewel",   // 1 Crush
    "watery shielding jewel",  // 2 Slash
    "airy shielding jewel",    // 3 Thrust
    "heated shielding jewel",  // 4 Heat
    "icy shielding jewel",     // 5 Cold
    "light shielding jewel",   // 6 Energy
    "earthen shielding jewel", // 7 Matter
    "dusty shielding jewel",   // 8 Body
    "vapor shielding jewel",   // 9 Spirit
};

// Entries 1 and 2 hold "(In code)" instead of a gem name, and GemValueChoices gives those two
// stats the single value "1"; "(No Skill Gem)" marks skills without a gem.
const std::array<const char*, scSkillStatsCount> scSkillNames = {
    "",
    "(In code)",                            // 1 All Casting
    "(In code)",                            // 2 All Melee
    "steaming nature spell stone",          // 3 Arboreal Path
    "airy chaos rune",                      // 4 Augmentation
    "(No Skill Gem)",                       // 5 Aura Manipulation
    "earthen war rune",                     // 6 Axe
    "airy primal rune",                     // 7 Battlesongs
    "earthen primal rune",                  // 8 Beastcraft
    "watery war spell stone",               // 9 Blades
    "fiery war spell stone",                // 10 Blunt
    "heated evocation sigil",               // 11 Body
    "ashen primal rune",                    // 12 Bone Army
    "fiery chaos rune ",                    // 13 Cave Magic
    "icy war spell stone",                  // 14 Celtic Duel
    "earthen war spell stone",              // 15 Celtic Spear
    "airy war rune",                        // 16 Composite Bow
    "oozing nature spell stone",            // 17 Creeping Path
    "heated battle jewel",                  // 18 Critical Strike
    "vapor war sigil",                      // 19 Crossbow
    "fiery war sigil",                      // 20 Crush
    "blighted primal rune",                 // 21 Cursing
    "icy chaos rune",                       // 22 Darkness
    "ashen fervor sigil",                   // 23 Death Servant
    "vacuous fervor sigil",                 // 24 Deathsight
    "aberrant arcane spell stone",          // 25 Dementia
    "icy war sigil",                        // 26 Dual Wield
    "earthen evocation sigil",              // 27 Earth
    "vapor arcane spell stone",             // 28 Enchantments
    "airy fervor sigil",                    // 29 Enhancements
    "dusty battle jewel",                   // 30 Envenom
    "ethereal arcane spell stone",          // 31 Ethereal Shriek
    "fiery evocation sigil",                // 32 Fire
    "(No Skill Gem)",                       // 33 Fist Wraps
    "molten magma war sigil",               // 34 Flexible
    "fiery war rune",                       // 35 Hammer
    "lightning charged war rune",           // 36 Hand to Hand
    "unholy primal rune",                   // 37 Hexing
    "icy evocation sigil",                  // 38 Ice
    "vapor fervor sigil",                   // 39 Instruments
    "heated war spell stone",               // 40 Large Weapons
    "icy war rune",                         // 41 Left Axe
    "fiery arcane spell stone",             // 42 Light
    "airy war sigil",                       // 43 Long Bow
    "(No Skill Gem)",                       // 44 Magnetism
    "watery arcane spell stone",            // 45 Mana
    "dusty evocation sigil",                // 46 Matter
    "(No Skill Gem)",                       // 47 Mauler Staff
    "watery chaos rune",                    // 48 Mending
    "earthen arcane spell stone",           // 49 Mentalism
    "watery evocation sigil",               // 50 Mind
    "airy nature spell stone",              // 51 Music
    "earthen nature spell stone",           // 52 Nature
    "fiery nature spell stone",             // 53 Nurture
    "valiant primal rune",                  // 54 Odin's Will
    "salt encrusted fervor sigil",          // 55 Painworking
    "vapor battle jewel",                   // 56 Parry
    "phantasmal arcane spell stone",        // 57 Phantasmal Wail
    "dusty war spell stone",                // 58 Pierce
    "earthen war sigil",                    // 59 Polearm
    "(No Skill Gem)",                       // 60 Power Strikes
    "airy war spell stone",                 // 61 Recurve Bows
    "watery nature spell stone",            // 62 Regrowth
    "watery fervor sigil",                  // 63 Rejuvenation
    "heated chaos rune",                    // 64 Runecarving
    "light war spell stone",                // 65 Scythe
    "shadowy arcane spell stone",           // 66 Shadow Mastery
    "fiery battle jewel",                   // 67 Shield
    "watery war sigil",                     // 68 Slash
    "fiery fervor sigil",                   // 69 Smiting
    "steaming fervor sigil",                // 70 Soulrending
    "heated war rune",                      // 71 Spear
    "spectral arcane spell stone",          // 72 Spectral Guard
    "vapor evocation sigil",                // 73 Spirit Animation
    "earthen battle jewel",                 // 74 Staff
    "airy battle jewel",                    // 75 Stealth
    "fiery primal rune ",                   // 76 Stormcalling
    "vapor chaos rune",                     // 77 Summoning
    "dusty chaos rune",                     // 78 Suppression
    "watery war rune",                      // 79 Swords
    "vapor war rune",                       // 80 Thrown Weapons
    "dusty war sigil",                      // 81 Thrust
    "heated war sigil",                     // 82 Two Handed
    "airy arcane spell stone",              // 83 Valor
    "embracing arcane spell stone",         // 84 Vampiiric Embrace
    "mineral encrusted nature spell stone", // 85 Verdant Path
    "icy arcane spell stone",               // 86 Void
    "airy evocation sigil",                 // 87 Wind
    "(No skill gem)",                       // 88 Witchcraft
};

// Focus lines indexed from 1; entry 1 is likewise "(In code)".
const std::array<const char*, scFocusStatsCount> scFocusNames = {
    "",
    "(In code)",                     // 1 All Lines
    "steaming focus stone",          // 2 Arboreal
    "heated focus sigil",            // 3 Body
    "ashen focus rune",              // 4 Bone Army
    "icy focus sigil",               // 5 Cold
    "oozing focus stone",            // 6 Creeping
    "(Unknown gem)",                 // 7 Cursing
    "icy focus rune",                // 8 Darkness
    "ashen focus sigil",             // 9 Death Servant
    "vacuous focus sigil",           // 10 Deathsight
    "earthen focus sigil",           // 11 Earth
    "vapor focus stone",             // 12 Enchantment
    "ethereal focus stone",          // 13 Ethereal Shriek
    "fiery focus sigil",             // 14 Fire
    "(Unknown gem)",                 // 15 Hexing
    "fiery focus stone",             // 16 Light Magic
    "watery focus stone",            // 17 Mana Magic
    "dusty focus sigil",             // 18 Matter
    "earthen focus stone",           // 19 Mentalism
    "watery focus sigil",            // 20 Mind
    "salt encrusted focus sigil",    // 21 Painworking
    "phantasmal focus stone",        // 22 Phantasmal Wail
    "heated focus rune",             // 23 Runecarving
    "spectral arcane focus stone",   // 24 Spectral Guard
    "vapor focus sigil",             // 25 Spirit
    "vapor focus rune",              // 26 Summoning
    "dusty focus rune",              // 27 Suppression
    "mineral encrusted focus stone", // 28 Verdant
    "icy focus stone",               // 29 Void
    "airy focus sigil",              // 30 Wind
    "(No Skill Gem)",                // 31 Witchcraft
};

// One name per grade, 0 to 9, in the same order as the points and cost lists; each ends with a
// space, so it can stand before a gem name.
const std::array<const char*, GradeCount> gemgrade = {
    "Raw ", "Uncut ", "Rough ", "Flawed ", "Imperfect ", "Polished ", "Faceted ", "Precious ", "Flawless ", "Perfect ",
};
// Points for regular stats 1..8 by grade; icRegStats holds the cost of the same grade, so 14
// points (grade 4) costs "8.0".
const std::array<const char*, GradeCount> ipRegStats = {"2", "5", "8", "11", "14", "17", "20", "23", "26", "29"};
const std::array<const char*, GradeCount> icRegStats = {"1.0", "2.0",  "4.0",  "6.0",  "8.0",
                                                        "9.0", "11.0", "13.0", "15.0", "16.0"};
// Shared by every resist and by regular stat 10; its costs are icPowResStats.
const std::array<const char*, GradeCount> ipPowResStats = {"1", "2", "3", "5", "7", "9", "11", "13", "15", "17"};
const std::array<const char*, GradeCount> icPowResStats = {"1.0",  "2.0",  "4.0",  "8.0",  "12.0",
                                                           "16.0", "20.0", "24.0", "28.0", "32.0"};
// Regular stat 9's points, with icHPStats as costs: 28 points is grade 3, cost "7.0".
const std::array<const char*, GradeCount> ipHPStats = {"4", "12", "20", "28", "36", "44", "52", "60", "68", "76"};
const std::array<const char*, GradeCount> icHPStats = {"1.0",  "3.0",  "5.0",  "7.0",  "9.0",
                                                       "11.0", "13.0", "15.0", "17.0", "19.0"};
// Focus points have no cost list; CalcImbueCostNDX answers "1.0" for any focus grade before a cost
// list is needed.
const std::array<const char*, GradeCount> ipFocusStats = {"5", "10", "15", "20", "25", "30", "35", "40", "45", "50"};
// Skills have eight grades, not ten, so a skill grade of 8 or 9 has no cost.
const std::array<const char*, SkillGradeCount> ipSkillStats = {"1", "2", "3", "4", "5", "6", "7", "8"};
const std::array<const char*, SkillGradeCount> icSkillStats = {"1.0",  "5.0",  "10.0", "15.0",
                                                               "20.0", "25.0", "30.0", "35.0"};

// Capacity by item level index plus 4, for cloth; normalcaps is the same for every other item.
const std::array<const char*, CapacityCount> clothcaps = {
    "0.0",  "1.0",  "1.0",  "2.0",  "3.0",  "3.0",  "4.0",  "4.0",  "5.0",  "6.0",  "6.0",  "7.0",  "8.0",
    "8.0",  "9.0",  "9.0",  "10.0", "11.0", "11.0", "12.0", "12.0", "13.0", "14.0", "14.0", "15.0", "15.0",
    "16.0", "17.0", "17.0", "18.0", "19.0", "19.0", "20.0", "20.0", "21.0", "22.0", "22.0", "23.0", "23.0",
    "24.0", "25.0", "25.0", "26.0", "26.0", "27.0", "28.0", "28.0", "29.0", "30.0", "30.0", "32.0",
};
const std::array<const char*, CapacityCount> normalcaps = {
    "1.0",  "2.0",  "2.0",  "3.0",  "4.0",  "4.0",  "5.0",  "5.0",  "6.0",  "7.0",  "7.0",  "8.0",  "9.0",
    "9.0",  "10.0", "10.0", "11.0", "12.0", "12.0", "13.0", "13.0", "14.0", "15.0", "15.0", "16.0", "16.0",
    "17.0", "18.0", "18.0", "19.0", "20.0", "20.0", "21.0", "21.0", "22.0", "23.0", "23.0", "24.0", "24.0",
    "25.0", "26.0", "26.0", "27.0", "27.0", "28.0", "29.0", "29.0", "30.0", "31.0", "31.0", "32.0",
};

namespace
{

// The single choice offered when a stat has no points list.
const std::array<const char*, 1> NoValue = {"0"};
// The single choice for the all-skill stats 1 and 2.
const std::array<const char*, 1> AllSkillValue = {"1"};

// The cost list that goes with a points list, grade for grade.
std::span<const char* const> CostsFor(std::span<const char* const> points)
{
    // Matched by array address, not by content: only the tables above find their costs, and
    // ipFocusStats or any other span gets an empty list.
    if (points.data() == ipRegStats.data())
        return icRegStats;
    if (points.data() == ipHPStats.data())
        return icHPStats;
    if (points.data() == ipPowResStats.data())
        return icPowResStats;
    if (points.data() == ipSkillStats.data())
        return icSkillStats;
    return {};
}

} // namespace

// The code-set stat names for an archtype, cut to the length of its gem name table so both lists
// line up index for index; archtypes other than 1..4 get an empty span.
std::span<const char* const> SpellcraftStats(int archtype)
{
    switch (archtype) {
    case 1:
        return std::span(codes::manRegStats).first(scRegStatsCount);
    case 2:
        return std::span(codes::manResStats).first(scResStatsCount);
    case 3:
        return std::span(codes::manSkillStats).first(scSkillStatsCount);
    case 4:
        return std::span(codes::manFocusStats).first(scFocusStatsCount);
    default:
        return {};
    }
}

std::span<const char* const> GemNames(int archtype)
{
    switch (archtype) {
    case 1:
        return scRegNames;
    case 2:
        return scResNames;
    case 3:
        return scSkillNames;
    case 4:
        return scFocusNames;
    default:
        return {};
    }
}

// Stats below 1 have no points; for archtypes 2..4 the stat's upper end is not checked, and every
// stat of the archtype shares one list.
std::span<const char* const> GemPoints(int archtype, int stat)
{
    if (stat < 1)
        return {};
    switch (archtype) {
    case 1:
        // Regular stats split three ways: 1..8 the attribute list, 9 the hit point list, 10 the
        // list shared with resists; 11 and above get none.
        if (stat <= 8)
            return ipRegStats;
        if (stat == 9)
            return ipHPStats;
        if (stat == 10)
            return ipPowResStats;
        return {};
    case 2:
        return ipPowResStats;
    case 3:
        return ipSkillStats;
    case 4:
        return ipFocusStats;
    default:
        return {};
    }
}

// Returns the grade whose points equal value, or -1 when none does or there is no points list.
int GemGrade(int archtype, int stat, int value)
{
    const auto points = GemPoints(archtype, stat);
    // The points are text, so the value becomes its decimal text and is compared as bytes: 20 in
    // the hit point list matches "20" at grade 2.
    const QByteArray text = QByteArray::number(value);
    for (std::size_t g = 0; g < points.size(); ++g) {
        if (text == points[g])
            return static_cast<int>(g);
    }
    return -1;
}

// The values a picker can offer: "1" for the all-skill stats, "0" for a stat without points, else
// the points list.
std::span<const char* const> GemValueChoices(int archtype, int stat)
{
    if (archtype == 3 && (stat == 1 || stat == 2))
        return AllSkillValue;
    const auto points = GemPoints(archtype, stat);
    if (points.empty())
        return NoValue;
    return points;
}

} // namespace gems

QString CalcImbueCostNDX(int archtype, int stat, int grade)
{
    // An archtype or stat below 1, or a negative grade, costs nothing.
    if (archtype < 1 || stat < 1 || grade < 0)
        return QStringLiteral("0.0");
    // Every focus gem costs the same, whatever its grade.
    if (archtype == 4)
        return QStringLiteral("1.0");
    // Resolves the stat's points list and then its cost list; an unmatched list comes back empty,
    // and the size check below turns that into "0.0".
    const auto costs = gems::CostsFor(gems::GemPoints(archtype, stat));
    // A grade past the end of its list (a skill has eight) has no cost.
    if (static_cast<std::size_t>(grade) >= costs.size())
        return QStringLiteral("0.0");
    // The cost text of that grade: regular stat 3 at grade 9 gives "16.0".
    return QString::fromLatin1(costs[static_cast<std::size_t>(grade)]);
}

// Like CalcImbueCostNDX but from a point value; a value not in the points list costs "0.0", as 15
// does for a regular stat.
QString CalcImbueCostVal(int archtype, int stat, int value)
{
    if (archtype < 1 || stat < 1 || value < 0)
        return QStringLiteral("0.0");
    if (archtype == 4)
        return QStringLiteral("1.0");
    const int grade = gems::GemGrade(archtype, stat, value);
    if (grade < 0)
        return QStringLiteral("0.0");
    return CalcImbueCostNDX(archtype, stat, grade);
}

QString ImbueCapacityText(int itemLevelIndex, bool cloth)
{
    // The lists start four levels below index 0: itemLevelIndex -4 reads the first entry, 0 the
    // fifth ("3.0" for cloth, "4.0" otherwise).
    const int index = itemLevelIndex + 4;
    if (index < 0 || index >= gems::CapacityCount)
        return QStringLiteral("0.0");
    // With the range checked above, the cloth flag only picks which list is read.
    return QString::fromLatin1((cloth ? gems::clothcaps : gems::normalcaps)[static_cast<std::size_t>(index)]);
}
