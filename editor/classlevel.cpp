/*
 * Derives a template's realm and class bit from its class, and pushes class, realm, armour filter
 * and level into every slot filter; ApplyClassToSlotFilters reads Realm, so UpdateClassRealm must
 * run before it.
 */
#include "editor/classlevel.h"

#include "vault/codesets.h"

void UpdateClassRealm(TemplateBlock& tmpl)
{
    // Keeps ClassTable from being read past its end.
    if (tmpl.Class >= codes::ClassCount)
        return;
    tmpl.Realm = codes::ClassTable[tmpl.Class].Realm;
    tmpl.ClassBit = static_cast<std::uint16_t>(codes::ClassIndexToBit(tmpl.Class));
}

std::uint8_t ClassArmorFilterOf(std::uint8_t classIndex, std::uint8_t current)
{
    return classIndex < codes::ClassCount ? codes::ClassTable[classIndex].ArmorFilter : current;
}

void ApplyClassToSlotFilters(TemplateBlock& tmpl, std::uint8_t armorFilter)
{
    for (FilterBlock& filter : tmpl.Filters) {
        filter.Class = tmpl.Class;
        filter.Realm = tmpl.Realm;
        const bool armour = filter.Slot >= 8 && filter.Slot <= 13;
        filter.AbsorbFilter = armour ? armorFilter : 0;
    }
}

void ApplyLevelToSlotFilters(TemplateBlock& tmpl, std::uint8_t level)
{
    for (FilterBlock& filter : tmpl.Filters) {
        filter.MaxBLV = level;
        // Keeps MinBLV at or below MaxBLV: a minimum of 40 with a level of 30 becomes 30.
        if (filter.MinBLV > filter.MaxBLV)
            filter.MinBLV = filter.MaxBLV;
    }
}
