// The pre-compiled JSON vault: one fixed 360-byte record per kept item of the publisher's export, in export
// order, written by the line scanner and read back by the conversion. Little-endian, copied as it lies.
#pragma once

#include "vault/records.h"

#include <cstddef>
#include <cstdint>

struct PrecompBlock {
    std::int32_t Id;
    std::int32_t Seq; // 1-based among all name lines, dropped items included
    std::uint8_t Reserved1;
    Name76 Name;
    std::uint8_t Realm; // the export's realm code
    std::uint8_t Reserved2;
    std::int32_t Category;
    std::uint8_t JsonSlot;
    std::uint8_t SlotType;
    std::uint8_t Level;
    std::uint8_t BonusLevel;
    std::uint8_t Artifact;
    std::uint8_t Quality;
    std::uint8_t ArmorFactor;
    std::uint8_t Absorb; // 99 when the item has none
    std::uint8_t ShieldSize;
    std::uint8_t Pad1[3];
    double Dps;
    std::uint8_t Reserved3;
    std::uint8_t Pad2[7];
    double Speed;
    std::uint8_t TwoHanded;
    std::uint8_t LeftHanded;
    std::uint8_t Ranged;
    std::uint8_t Pad3;
    std::int32_t Reserved4;
    std::uint8_t DamageType;
    std::uint8_t Pad4[3];
    std::int32_t AlbClasses;
    std::int32_t HibClasses;
    std::int32_t MidClasses;
    std::int32_t BonusType[BonusCount];
    std::int32_t BonusId[BonusCount];
    std::int32_t BonusValue[BonusCount];
    std::int32_t BonusReq[BonusCount];
    std::uint8_t MagicType[AbilityCount];
    std::uint8_t Pad5[2];
    std::int32_t Spell[AbilityCount];
    std::uint8_t Pad6[4];
};
static_assert(sizeof(PrecompBlock) == 360);
static_assert(offsetof(PrecompBlock, Id) == 0x00);
static_assert(offsetof(PrecompBlock, Seq) == 0x04);
static_assert(offsetof(PrecompBlock, Reserved1) == 0x08);
static_assert(offsetof(PrecompBlock, Name) == 0x09);
static_assert(offsetof(PrecompBlock, Realm) == 0x56);
static_assert(offsetof(PrecompBlock, Reserved2) == 0x57);
static_assert(offsetof(PrecompBlock, Category) == 0x58);
static_assert(offsetof(PrecompBlock, JsonSlot) == 0x5C);
static_assert(offsetof(PrecompBlock, SlotType) == 0x5D);
static_assert(offsetof(PrecompBlock, Level) == 0x5E);
static_assert(offsetof(PrecompBlock, BonusLevel) == 0x5F);
static_assert(offsetof(PrecompBlock, Artifact) == 0x60);
static_assert(offsetof(PrecompBlock, Quality) == 0x61);
static_assert(offsetof(PrecompBlock, ArmorFactor) == 0x62);
static_assert(offsetof(PrecompBlock, Absorb) == 0x63);
static_assert(offsetof(PrecompBlock, ShieldSize) == 0x64);
static_assert(offsetof(PrecompBlock, Dps) == 0x68);
static_assert(offsetof(PrecompBlock, Reserved3) == 0x70);
static_assert(offsetof(PrecompBlock, Speed) == 0x78);
static_assert(offsetof(PrecompBlock, TwoHanded) == 0x80);
static_assert(offsetof(PrecompBlock, LeftHanded) == 0x81);
static_assert(offsetof(PrecompBlock, Ranged) == 0x82);
static_assert(offsetof(PrecompBlock, Reserved4) == 0x84);
static_assert(offsetof(PrecompBlock, DamageType) == 0x88);
static_assert(offsetof(PrecompBlock, AlbClasses) == 0x8C);
static_assert(offsetof(PrecompBlock, HibClasses) == 0x90);
static_assert(offsetof(PrecompBlock, MidClasses) == 0x94);
static_assert(offsetof(PrecompBlock, BonusType) == 0x98);
static_assert(offsetof(PrecompBlock, BonusId) == 0xC8);
static_assert(offsetof(PrecompBlock, BonusValue) == 0xF8);
static_assert(offsetof(PrecompBlock, BonusReq) == 0x128);
static_assert(offsetof(PrecompBlock, MagicType) == 0x158);
static_assert(offsetof(PrecompBlock, Spell) == 0x15C);

// Every field 0, the name 76 blanks, BonusLevel and Absorb 99, both floats 0.0. Pad bytes keep what they held.
void ClearPrecompBlock(PrecompBlock& p);

// The export's slot code to the program's slot type; 0 for a code that names no slot.
std::uint8_t JsonSlotMap(std::uint8_t jsonSlot);

// Where an export class id lands: the realm mask (1 Albion, 2 Hibernia, 3 Midgard) and the bit value in it.
struct ClassBit {
    int Realm = 0; // 0: the id names no class
    std::int32_t Bit = 0;
};
ClassBit JsonClassIdMap(std::int32_t classId);
