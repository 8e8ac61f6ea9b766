// Takes a picture of the window with a rich template loaded and the equipment overview's slot 0 current:
// qmv_screenshot_equip OUT.png vault|vaultfiltered|filters|filtersdamaged. "vault" shows the Vault page with the
// whole list and a picked item, "vaultfiltered" the list narrowed by a name, "filters" the Filters page with a
// stat filter, "filtersdamaged" that page for filter values its lists lack (a damaged or foreign file). Run it
// under xvfb-run; it is no test.
#include "editor/ui/archrows.h"
#include "editor/ui/controls.h"
#include "editor/ui/vaultpage.h"
#include "tests/gui/richscreenshot.h"

#include <QLineEdit>
#include <QSpinBox>

int main(int argc, char** argv)
{
    const auto adjust = [](TemplateBlock& t) {
        // A slot with a stat filter, as a player narrows a jewel search.
        t.Filters[0].StatFilters[0] = rich::Bonus(1, 6, 3);
        t.Filters[0].MinBLV = 30;
    };
    const auto arrange = [](QmvMain& window, const QString& mode) {
        auto* vault = window.findChild<VaultPage*>(QStringLiteral("tVaultItems"));
        if (mode == QStringLiteral("filtersdamaged")) {
            FilterBlock& f = window.State().CurrentTemplate.Filters[0];
            f.Slot = 128;
            f.Class = 235;
            f.Realm = 155;
            f.AbsorbFilter = 226;
            f.QualityFilter = 168;
            f.StatFilters[1] = rich::Bonus(9, 200, 4);
        }
        if (mode == QStringLiteral("filters") || mode == QStringLiteral("filtersdamaged")) {
            window.pgItems()->setActivePage(window.findChild<Page*>(QStringLiteral("tItemFilters")));
        } else {
            window.State().CurrentTemplate.Filters[0].StatFilters[0] = StatBonus{};
            window.State().CurrentTemplate.Filters[0].MinBLV = 5;
            if (mode == QStringLiteral("vault")) {
                // No slot, realm or class filter: a list longer than the page, and the slot named in the report.
                window.State().CurrentTemplate.Filters[0].Class = 0;
                window.State().CurrentTemplate.Filters[0].Realm = 0;
                window.State().CurrentTemplate.Filters[0].Slot = 0;
            }
            window.pgItems()->setActivePage(vault);
            window.pgItems()->hideAndShowActivePage();
            if (mode == QStringLiteral("vaultfiltered")) {
                vault->eNameFilter->setText(QStringLiteral("stone"));
                vault->eNameFilterKeyUp(Qt::Key_Return);
            }
            vault->vItemList->setItemIndex(3);
            vault->vItemListSelectionChange(vault->vItemList);
        }
    };
    return RunRichScreenshot(argc, argv, adjust, arrange);
}
