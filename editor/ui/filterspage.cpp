#include "editor/ui/filterspage.h"

#include "editor/ui/texts.h"
#include "vault/codesets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QVBoxLayout>

FiltersPage::FiltersPage(EditorHost& host, QWidget* parent)
    : EditorPage(QStringLiteral("tItemFilters"), host, parent),
      cbLockSlotFilter(new QCheckBox(tr("Lock Slot Filters"), this)),
      fSlotFilter(new DropDownList(QStringLiteral("fSlotFilter"), this))
{
    cbLockSlotFilter->setObjectName(QStringLiteral("cbLockSlotFilter"));
    fSlotFilter->setLines(texts::Lines(codes::SlotFilterNames));
    auto* form = new QFormLayout;
    form->addRow(tr("Slot"), fSlotFilter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(cbLockSlotFilter);
    layout->addStretch();
}

void FiltersPage::FilterLoad(QObject*)
{
    if (State().StartingUp)
        return;
    fSlotFilter->setEnabled(!State().Settings.SlotLock);
}
