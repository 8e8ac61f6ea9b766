// The equipment overview: one row text per template slot, under which every view and report names the slot.
#pragma once

#include "editor/templaterecord.h"

#include <QString>
#include <QStringList>

// Label by the slot's filter slot ("Jewel : ", any unknown filter slot "Extra : "), then the item name of the
// slot's source and its marker: "<name> ( Vault )", "<name> { Manual }", "<name> [ Spellcraft ]", or
// " <- Unequipped ->"; a source above 3 gives the label alone. `slot` is 0..24.
QString OverviewRowText(const TemplateBlock& tmpl, int slot);

// The 25 row texts in slot order.
QStringList OverviewRowTexts(const TemplateBlock& tmpl);
