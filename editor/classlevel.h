// What a change of the template's class or level does to the template itself: the realm and class bit the
// class implies, and the slot filters a user's change rewrites.
#pragma once

#include "editor/templaterecord.h"

#include <cstdint>

// Writes the template's Realm and ClassBit from the class table; a class above 47 writes nothing.
void UpdateClassRealm(TemplateBlock& tmpl);

// The absorb-filter index of the class's armour (1 cloth .. 5 plate, 0 for class 0); `current` for a class
// number above 47, which has no table entry.
std::uint8_t ClassArmorFilterOf(std::uint8_t classIndex, std::uint8_t current);

// A user's class choice: every slot filter takes the template's class and realm, the six armour slots
// (filter slot 8..13) the armour filter, every other slot no absorb filter.
void ApplyClassToSlotFilters(TemplateBlock& tmpl, std::uint8_t armorFilter);

// A user's level change: every slot filter's maximum bonus level becomes `level`, and a minimum above it is
// pulled down to it.
void ApplyLevelToSlotFilters(TemplateBlock& tmpl, std::uint8_t level);
