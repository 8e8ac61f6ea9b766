/*
 * Composes the equipment overview row of each template slot. A label is chosen by the slot's
 * filter slot, and the name and marker of the item source the slot uses now follow it. Item names
 * are turned from the record's bytes into text by FromCp1252.
 */
#include "editor/overview.h"

#include "vault/text.h"

namespace
{

QString SlotLabel(std::uint8_t filterSlot)
{
    static const char* const labels[19] = {
        "Extra : ",
        "Jewel : ",
        "Neck : ",
        "Cloak : ",
        "Belt : ",
        "Ring : ",
        "Wrist : ",
        "Mythirian : ",
        "Chest : ",
        "Head : ",
        "Arms : ",
        "Hands : ",
        "Legs : ",
        "Feet : ",
        "Main Hand Weapon : ",
        "Off Hand Weapon : ",
        "Shield : ",
        "Two Hand Weapon : ",
        "Ranged / Instrument : ",
    };
    // A filter slot of 19 or more falls back to entry 0, so 25 reads "Extra : " like an unknown
    // slot.
    return QLatin1String(filterSlot < 19 ? labels[filterSlot] : labels[0]);
}

} // namespace

QString OverviewRowText(const TemplateBlock& tmpl, int slot)
{
    const QString label = SlotLabel(tmpl.Filters[slot].Slot);
    switch (tmpl.SlotSource[slot]) {
    case SourceUnequipped:
        return label + QStringLiteral(" <- Unequipped ->");
    case SourceVault:
        // Only the record of the current source is read; the slot's other item records are
        // ignored.
        return label + FromCp1252(tmpl.VaultItems[slot].Name.view()) + QStringLiteral(" ( Vault )");
    case SourceManual:
        return label + FromCp1252(tmpl.ManualItems[slot].Name.view()) + QStringLiteral(" { Manual }");
    case SourceCrafted:
        return label + FromCp1252(tmpl.CraftItems[slot].Name.view()) + QStringLiteral(" [ Spellcraft ]");
    default:
        return label;
    }
}

QStringList OverviewRowTexts(const TemplateBlock& tmpl)
{
    QStringList rows;
    rows.reserve(SlotCount);
    for (int s = 0; s < SlotCount; ++s)
        rows.append(OverviewRowText(tmpl, s));
    return rows;
}
