// Fixed maps from the codes of the publisher's export to the program's own codes.
#pragma once

#include <cstdint>

// A bonus's export type, id and requirement id to its category and stat; 0 and 0 leaves the entry empty,
// a category with stat 0 is a category without a stat.
void MapJsonBonus(std::int32_t type, std::int32_t id, std::int32_t requirement, std::int32_t& archtype,
                  std::int32_t& stat);
// An export spell id to an ability effect 0..132; 0 for none.
std::int32_t SpellEffectMap(std::int32_t spell);
// An export magic type to an ability kind; types without a kind leave `kind` as it is.
void JsonMagicKindMap(std::uint8_t magicType, std::int32_t& kind);
// An export realm code to the program's realm (0 all, 1 Albion, 2 Hibernia, 3 Midgard); codes of 4 and up
// leave `realm` as it is.
void JsonRealmMap(std::uint8_t exportRealm, std::uint8_t& realm);

// The number of spell ids that have an effect; lets a test check the table against its known size.
int SpellEffectIdCount();
