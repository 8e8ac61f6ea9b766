#include "editor/ui/vaultpage.h"

#include "editor/ui/texts.h"
#include "vault/codesets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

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
    fSortChoice->setLines(texts::Lines(codes::SortChoiceNames));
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
