/*
 * Builds the five item pages of pgItems. The Filters page holds only the slot list and the lock
 * box, and the Vault page holds a name filter, a sort choice and a keep-name box. The manual,
 * spellcraft and omnicraft pages have no controls. Every loader returns at once while the program
 * starts; after that, the Filters loader only enables or disables the slot list according to the
 * SlotLock setting.
 */
#include "editor/ui/itempages.h"

#include "vault/codesets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace
{

// Converts each name from Latin-1 in table order; an empty span gives an empty list.
QStringList Lines(std::span<const char* const> names)
{
    QStringList lines;
    for (const char* name : names)
        lines.append(QString::fromLatin1(name));
    return lines;
}

} // namespace

// Puts the slot list in a labelled form row with the lock box below it; no handlers are connected.
FiltersPage::FiltersPage(EditorHost& host, QWidget* parent)
    : EditorPage(QStringLiteral("tItemFilters"), host, parent),
      cbLockSlotFilter(new QCheckBox(tr("Lock Slot Filters"), this)),
      fSlotFilter(new DropDownList(QStringLiteral("fSlotFilter"), this))
{
    cbLockSlotFilter->setObjectName(QStringLiteral("cbLockSlotFilter"));
    fSlotFilter->setLines(Lines(codes::SlotFilterNames));
    auto* form = new QFormLayout;
    form->addRow(tr("Slot"), fSlotFilter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(cbLockSlotFilter);
    layout->addStretch();
}

// Shows nothing of the record; it only applies the SlotLock setting to the slot list.
void FiltersPage::FilterLoad(QObject*)
{
    if (State().StartingUp)
        return;
    fSlotFilter->setEnabled(!State().Settings.SlotLock);
}

// A name field with placeholder text, a sort list and a bold keep-name box that starts checked,
// stacked at the top of the page.
VaultPage::VaultPage(EditorHost& host, QWidget* parent)
    : EditorPage(QStringLiteral("tVaultItems"), host, parent), eNameFilter(new QLineEdit(this)),
      cbNameFilter(new QCheckBox(tr("Keep Name Filter on Slot Change"), this)),
      fSortChoice(new DropDownList(QStringLiteral("fSortChoice"), this))
{
    eNameFilter->setObjectName(QStringLiteral("eNameFilter"));
    eNameFilter->setPlaceholderText(tr("Item Name Filter"));
    SetLongHint(eNameFilter, tr("If you would like to filter by the item's name, enter part of the name here."));
    cbNameFilter->setObjectName(QStringLiteral("cbNameFilter"));
    QFont bold = cbNameFilter->font();
    bold.setBold(true);
    cbNameFilter->setFont(bold);
    cbNameFilter->setChecked(true);
    // The sort lines come from SortChoiceNames, in table order.
    fSortChoice->setLines(Lines(codes::SortChoiceNames));
    SetLongHint(fSortChoice, tr("This determines the order to show the current item list in"));
    auto* form = new QFormLayout;
    form->addRow(tr("Name"), eNameFilter);
    form->addRow(tr("Sort by"), fSortChoice);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(cbNameFilter);
    layout->addStretch();
}

void VaultPage::GetVaultList(QObject*)
{
    if (State().StartingUp)
        return;
}

ManualEditPage::ManualEditPage(EditorHost& host, QWidget* parent)
    : EditorPage(QStringLiteral("tManEditTab"), host, parent)
{
}

void ManualEditPage::RefreshManualPage(QObject*)
{
    if (State().StartingUp)
        return;
}

SpellcraftPage::SpellcraftPage(EditorHost& host, QWidget* parent)
    : EditorPage(QStringLiteral("tCrafting"), host, parent)
{
}

void SpellcraftPage::LoadSC(QObject*)
{
    if (State().StartingUp)
        return;
}

OmnicraftPage::OmnicraftPage(EditorHost& host, QWidget* parent) : EditorPage(QStringLiteral("tOmnicraft"), host, parent)
{
}

void OmnicraftPage::BuildOmniListBoxes(QObject*)
{
    if (State().StartingUp)
        return;
}
