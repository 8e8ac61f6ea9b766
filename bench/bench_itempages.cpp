// The three item-making pages shown in the started main window, offscreen, for a fully equipped template
// (a manual item with 12 bonuses, a spellcrafted item with 4 gems and 3 fifth-slot bonuses, 48 omnicraft
// gems): the page's loader, then layout and paint. The Stats page refresh runs in the same program as the
// yardstick.
#include "editor/ui/application.h"
#include "editor/ui/controls.h"
#include "editor/ui/qmvmain.h"
#include "resources/qmvresources.h"

#include "fulltemplate.h"
#include "guibenchmain.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

StatBonus Gem(int archtype, int stat, int value)
{
    StatBonus b{};
    b.Archtype = archtype;
    b.Stat = stat;
    b.Value = static_cast<std::int8_t>(value);
    return b;
}

struct Window {
    QTemporaryDir folder;
    std::unique_ptr<QmvMain> main;

    Window()
    {
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
        main = std::make_unique<QmvMain>();
        ShowUntilStarted(*main);
        TemplateBlock& t = main->State().CurrentTemplate;
        FillBenchTemplate(t);
        // Slot 2 holds a manual item with 12 bonuses; give it a full spellcrafted item too.
        CraftBlock& craft = t.CraftItems[2];
        craft.Name.assign("A reasonably long crafted item name");
        craft.ItemLevelIndex = 46;
        craft.Gems[0] = Gem(1, 1, 26);
        craft.Gems[1] = Gem(2, 4, 13);
        craft.Gems[2] = Gem(3, 20, 6);
        craft.Gems[3] = Gem(4, 1, 50);
        craft.Fifth[0] = Gem(5, 3, 5);
        craft.Fifth[1] = Gem(1, 9, 40);
        craft.Fifth[2] = Gem(7, 4, 3);
        craft.Proc = 12;
        const int points[] = {29, 17, 8, 50};
        for (int i = 0; i < OmniGemCount; ++i)
            t.OmniGems[i] = Gem(1 + i % 4, 1 + i % 8, points[i % 4]);
        main->State().CurrentSlot = 2;
    }
};

Page* PageNamed(QmvMain& window, const char* name)
{
    return window.findChild<Page*>(QString::fromLatin1(name));
}

void BM_StatsPageRefresh(benchmark::State& state)
{
    Window w;
    Page* stats = PageNamed(*w.main, "tStatTab");
    w.main->pgStats()->setActivePage(stats);
    for (auto _ : state) {
        w.main->StatRefresh(w.main.get());
        stats->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_StatsPageRefresh)->Unit(benchmark::kMillisecond);

void ShowPage(benchmark::State& state, const char* name)
{
    Window w;
    Page* page = PageNamed(*w.main, name);
    w.main->pgItems()->setActivePage(page);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        w.main->pgItems()->hideAndShowActivePage();
        page->repaint();
        QCoreApplication::processEvents();
    }
}

void BM_ManualPage(benchmark::State& state)
{
    ShowPage(state, "tManEditTab");
}
BENCHMARK(BM_ManualPage)->Unit(benchmark::kMillisecond);

void BM_SpellcraftPage(benchmark::State& state)
{
    ShowPage(state, "tCrafting");
}
BENCHMARK(BM_SpellcraftPage)->Unit(benchmark::kMillisecond);

void BM_OmnicraftPage(benchmark::State& state)
{
    ShowPage(state, "tOmnicraft");
}
BENCHMARK(BM_OmnicraftPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
