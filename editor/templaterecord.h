// The template record: one character's plan and the whole content of a template file.
#pragma once

#include "vault/records.h"

constexpr int SlotCount = 25;
constexpr int OmniGemCount = 48;

// Where a slot's counted item comes from.
enum SlotSourceCode : std::uint8_t {
    SourceUnequipped = 0,
    SourceVault = 1,
    SourceManual = 2,
    SourceCrafted = 3,
};

// The struct is the file format byte for byte. The asserts below pin its size and offsets, so a
// change to a member type or to the padding fails to compile instead of misreading files.
struct TemplateBlock {
    std::uint16_t Version;
    Name76 Name;
    std::uint8_t Realm;
    std::uint8_t Class;
    // Fills byte 0x51 so that ClassBit lands at 0x52.
    std::uint8_t Align0;
    std::uint16_t ClassBit;
    std::uint8_t Level;
    std::uint8_t Reserved;
    std::uint8_t SlotSource[SlotCount];
    // SlotSource covers 0x56 to 0x6E, and this byte at 0x6F puts ManualItems at 0x70.
    std::uint8_t Align1;
    ItemBlock ManualItems[SlotCount];
    ItemBlock VaultItems[SlotCount];
    CraftBlock CraftItems[SlotCount];
    FilterBlock Filters[SlotCount];
    StatBonus OmniGems[OmniGemCount];
};
static_assert(sizeof(TemplateBlock) == 20788);
static_assert(offsetof(TemplateBlock, Version) == 0x0000);
static_assert(offsetof(TemplateBlock, Name) == 0x0002);
static_assert(offsetof(TemplateBlock, Realm) == 0x004F);
static_assert(offsetof(TemplateBlock, Class) == 0x0050);
static_assert(offsetof(TemplateBlock, ClassBit) == 0x0052);
static_assert(offsetof(TemplateBlock, Level) == 0x0054);
static_assert(offsetof(TemplateBlock, Reserved) == 0x0055);
static_assert(offsetof(TemplateBlock, SlotSource) == 0x0056);
static_assert(offsetof(TemplateBlock, ManualItems) == 0x0070);
static_assert(offsetof(TemplateBlock, VaultItems) == 0x1C90);
static_assert(offsetof(TemplateBlock, CraftItems) == 0x38B0);
static_assert(offsetof(TemplateBlock, Filters) == 0x497C);
static_assert(offsetof(TemplateBlock, OmniGems) == 0x4EF4);
