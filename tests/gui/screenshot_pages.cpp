// Takes a picture of the window with a rich template loaded, the Stats page (a stat row selected, so that
// the influence memo shows), the Report page or one of the item-making pages in front (filled further: a
// manual item with 12 bonuses, a spellcrafted item with 3 fifth-slot bonuses, 14 omnicraft gems):
// qmv_screenshot_pages OUT.png stats|report|manual|spellcraft|omnicraft.
// Run it under xvfb-run; it is no test.
#include "editor/ui/controls.h"
#include "tests/gui/richscreenshot.h"

#include <QTreeWidget>

int main(int argc, char** argv)
{
    const auto adjust = [](TemplateBlock& t) {
        ItemBlock& cloak = t.ManualItems[1];
        for (int i = 5; i < BonusCount; ++i)
            cloak.Bonuses[i] = rich::Bonus(1 + i % 7, 2 + i, i % 2 ? -3 : 12);
        cloak.Abilities[0] = {1, 131};
        CraftBlock& robe = t.CraftItems[2];
        robe.Fifth[1] = rich::Bonus(5, 3, 5);
        robe.Fifth[2] = rich::Bonus(6, 2, 4);
        for (int i = 2; i < 14; ++i)
            t.OmniGems[i] = rich::Bonus(1 + i % 4, 1 + i % 8, (const int[]){29, 17, 8, 50}[i % 4]);
    };
    const auto arrange = [](QmvMain& window, const QString& mode) {
        const auto showItemPage = [&](const char* page, int slot) {
            window.State().CurrentSlot = static_cast<std::uint8_t>(slot);
            window.pgItems()->setActivePage(window.findChild<Page*>(QString::fromLatin1(page)));
        };
        if (mode == QStringLiteral("manual")) {
            showItemPage("tManEditTab", 1);
        } else if (mode == QStringLiteral("spellcraft")) {
            showItemPage("tCrafting", 2);
        } else if (mode == QStringLiteral("omnicraft")) {
            showItemPage("tOmnicraft", 2);
            window.findChild<DropDownList*>(QStringLiteral("omniSlotCount"))->setItemIndex(3);
            window.findChild<Page*>(QStringLiteral("tOmnicraft"))->load(&window);
        } else if (mode == QStringLiteral("report")) {
            window.pgStats()->setCurrentIndex(1);
        } else {
            auto* list = window.findChild<QTreeWidget*>(QStringLiteral("iStats"));
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == QStringLiteral("Intelligence"))
                    list->setCurrentItem(list->topLevelItem(i));
        }
    };
    return RunRichScreenshot(argc, argv, adjust, arrange);
}
