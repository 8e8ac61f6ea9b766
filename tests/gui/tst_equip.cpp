// The equipment overview, the Vault page and the Filters page driven in the started main window, on a small
// vault written to a temporary data folder. Dialogs are answered through the hooks.
#include "editor/templatefile.h"
#include "editor/ui/application.h"
#include "editor/ui/controls.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/qmvmain.h"
#include "editor/ui/vaultpage.h"
#include "resources/qmvresources.h"
#include "tests/gui/richtemplate.h"
#include "tests/gui/windowtest.h"
#include "tests/vault/vaultfixture.h"
#include "vault/codesets.h"
#include "vault/records.h"
#include "vault/text.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstring>
#include <memory>

namespace
{

// One vault record as the fixture varies it; VaultItem turns each entry into a full ItemBlock, and
// the tests index Entries directly, so Entries[0] is Sapphire Gem and Entries[5] is Proc Gem.
struct VaultEntry {
    int id;
    const char* name;
    int slotType;
    int bonusLevel;
    float utility;
};

// Five jewels (one with " / " in its name, one with a seven-digit id) and a helm.
const VaultEntry Entries[] = {
    {101, "Sapphire Gem", 1, 30, 12.5f}, {102, "Ruby Jewel", 1, 45, 40.25f},     {103, "Onyx / Stone", 1, 10, 5.0f},
    {104, "Iron Helm", 9, 20, 7.0f},     {1234567, "Long Id Gem", 1, 25, 20.0f}, {106, "Proc Gem", 1, 35, 123.667f},
};

// Builds the ItemBlock for one entry: every field not set here keeps what ClearItemBlock gives it,
// the level is always 50, and only ids 101, 102 and 106 get bonuses or abilities. The mini report
// rows rely on exactly these extras.
ItemBlock VaultItem(const VaultEntry& e)
{
    ItemBlock item;
    // Zeroing every byte first, padding included, makes two calls with the same entry give
    // byte-equal records. The whole-record comparisons below, and the comparison of a record read
    // back from saved bytes, depend on that.
    std::memset(static_cast<void*>(&item), 0, sizeof item);
    ClearItemBlock(item);
    item.Name.assign(e.name);
    item.Id = e.id;
    // The narrowing casts are exact for these entries: slot types are 1 and 9, and bonus levels
    // run from 10 to 45.
    item.SlotType = static_cast<std::uint8_t>(e.slotType);
    item.BonusLevel = static_cast<std::uint8_t>(e.bonusLevel);
    item.Level = 50;
    item.Utility = e.utility;
    // The Sapphire Gem's single bonus is what the mini report shows as "* Strength : 10". It is
    // also the only jewel a Strength stat filter can find.
    if (e.id == 101)
        item.Bonuses[0] = rich::Bonus(1, 1, 10); // Strength
    // The Ruby Jewel carries one bonus with archtype 0 and one in the fourth entry. The mini
    // report skips the first and lists the second as "Heat Resist : 8". The valid Filters row also
    // finds this jewel, and only it, by that stat.
    if (e.id == 102) {
        item.Bonuses[0] = rich::Bonus(0, 3, 9); // no archtype: not listed
        item.Bonuses[3] = rich::Bonus(2, 4, 8); // Heat Resist, as bonus 4
    }
    // Only the second ability entry is set. The "ability 2 alone" mini report row expects just
    // that one ability under "Abilities:".
    if (e.id == 106)
        item.Abilities[1] = {1, 1};
    return item;
}

// Produces the vault file's image: the header record first, then one record per entry in array
// order. The developer id list on the Vault page repeats that order, with the header's 0 first and
// 1234567 fifth.
QByteArray VaultBytes()
{
    QByteArray bytes = recordBytes(vaultHeader());
    for (const VaultEntry& e : Entries)
        bytes += recordBytes(VaultItem(e));
    return bytes;
}

// The default template with slot 0 a jewel slot of the vault whose filter passes every jewel, slot 1 a
// manual weapon and slot 2 unequipped.
std::unique_ptr<TemplateBlock> EquipTemplate()
{
    // The whole block is copied from the default template image. That image must be at least
    // sizeof(TemplateBlock) bytes for the memcpy to stay in bounds.
    auto t = std::make_unique<TemplateBlock>();
    std::memcpy(static_cast<void*>(t.get()), DefaultTemplateBytes().constData(), sizeof(TemplateBlock));
    t->Version = 0;
    // Level 50 equals every filter's MaxBLV set below, so no range is clamped to the level at
    // load.
    t->Level = 50;
    // Every filter is opened up: class, realm, absorb, quality and proc are all 0, and the range
    // is 5..50. That leaves only the slot and the stat filters to narrow a search. All entries'
    // bonus levels, 10 to 45, lie inside 5..50.
    for (FilterBlock& f : t->Filters) {
        f.Class = 0;
        f.Realm = 0;
        f.AbsorbFilter = 0;
        f.QualityFilter = 0;
        f.ProcFilter = 0;
        f.MinBLV = 5;
        f.MaxBLV = 50;
    }
    // Slot 0 filters on slot type 1, which all five jewels carry and the helm does not. A search
    // on slot 0 therefore reports "5 items found" out of six records. Rows 1 and 2 are labelled
    // "Main Hand Weapon" and "Extra".
    t->Filters[0].Slot = 1;
    t->Filters[1].Slot = 14;
    t->Filters[2].Slot = 19;
    // These three sources map to the radio choices the tests read back: Vault is index 1, Manual
    // Edit is 2, and Unequipped is 0.
    t->SlotSource[0] = SourceVault;
    t->SlotSource[1] = SourceManual;
    t->SlotSource[2] = SourceUnequipped;
    // Row 1 reads "Main Hand Weapon : Hand Axe { Manual }" because of this name.
    rich::Name(t->ManualItems[1].Name, "Hand Axe");
    return t;
}

QStringList Lines(const LineListBox* list)
{
    return list->lines();
}

} // namespace

// Lets FilterBlock serve as a QTest data column, as filtersOfADamagedSlot_data uses it.
Q_DECLARE_METATYPE(FilterBlock)

class TestEquip : public QObject
{
    Q_OBJECT
private slots:
    // Runs once for the whole class. Every test function gets its own temporary home from init and
    // loses it in cleanup.
    void initTestCase();
    void init();
    void cleanup();

    void loadShowsRowZeroAndItsSource();
    void selectingSlotShowsSourceWithoutMarking();
    void nameFilterKeptOrEmptiedOnSlotChange();
    void choosingSourceStoresAndMarks();
    void unequipAll_data();
    void unequipAll();
    void wheelMovesSelectionNeverScrolls();
    void doubleClickWithoutAutoTab();
    void sourceOutsideChoices_data();
    void sourceOutsideChoices();
    void reportInFrontRebuiltOnce_data();
    void reportInFrontRebuiltOnce();
    void loaderMendReachesTotalsAndReport();

    void vaultListBuild_data();
    void vaultListBuild();
    void nameFilterTimerAndEnter();
    void pickSavedInTemplate();
    void pickEmptySlotAndEquippedLine();
    void equippedUtility_data();
    void equippedUtility();
    void miniReport_data();
    void miniReport();
    void failedMiniReportLeavesBoxEmpty();
    void copyToManual_data();
    void copyToManual();
    void copyToManualKeepsFocusOffResetItem();
    void itemPageLink();
    void failingBuildNamesVaultAndKeepsList();

    void filtersLoadNeverStores();
    void filtersOfADamagedSlot_data();
    void filtersOfADamagedSlot();
    void filterChangesStoreAndRelabel();
    void rangeRules_data();
    void rangeRules();
    void filterResetAndSlotLock();

private:
    // Writes the template into the temporary home and loads it through the Load Template menu, so
    // every test starts from a real file load. The dialog hook answers the file question.
    std::unique_ptr<QmvMain> Start(const TemplateBlock& t);
    // The data folder under the temporary home where init writes the vault and where
    // failingBuildNamesVaultAndKeepsList removes it.
    QString Data() const { return m_home->path() + QStringLiteral("/data/Quillmoth Studios/Quillmoth Vorlen/"); }
    // The row is scrolled into view first so that visualItemRect lies inside the viewport. A row
    // below the fold would otherwise give a point the click never reaches.
    static void ClickRow(QListWidget* list, int row)
    {
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // The same click for the line list, which is addressed through its model index and lineRect
    // instead of list items.
    static void ClickRow(LineListBox* list, int row)
    {
        list->scrollTo(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->lineRect(row).center());
    }
    static void Wheel(QListWidget* list, int delta) { Wheel(list->viewport(), delta); }
    // Builds a vertical wheel event at the widget's centre. The angle delta is the second
    // parameter after the pixel delta, and 120 is one notch, with positive going up. sendEvent
    // delivers it synchronously to exactly this widget, so the effect can be checked on the next
    // line.
    static void Wheel(QWidget* target, int delta)
    {
        const QPointF pos(target->rect().center());
        QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &event);
    }
    // Clicks every radio button of the slot choice whose caption matches. A caption that matches
    // none clicks nothing.
    static void ClickSource(QmvMain& window, const QString& caption)
    {
        for (QRadioButton* b : Find<RadioGroup>(&window, "rSlotChoice")->findChildren<QRadioButton*>())
            if (b->text() == caption)
                QTest::mouseClick(b, Qt::LeftButton);
    }
    // The pages are compared by object name, such as tVaultItems or tManEditTab.
    static QString ActivePage(QmvMain& window) { return window.pgItems()->activePage()->objectName(); }
    // setItemIndex from code raises no userChanged, as the report test's comment notes. Emitting
    // it here reproduces what a user's pick triggers, including the store into the template.
    static void ChooseUser(DropDownList* list, int index)
    {
        list->setItemIndex(index);
        emit list->userChanged(index);
    }

    // Created by EnterTestHome in init and released by LeaveTestHome in cleanup, so each test
    // function sees a fresh data folder.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestEquip::initTestCase()
{
    InitQmvResources();
}

// Each test gets a new home holding only the fixture vault. The write is checked against the full
// size so that a short write fails the test here, not in some later search.
void TestEquip::init()
{
    EnterTestHome(m_home);
    QVERIFY(QDir().mkpath(Data()));
    QFile vault(Data() + QStringLiteral("Primary.qmvvault"));
    QVERIFY(vault.open(QIODevice::WriteOnly));
    QVERIFY(vault.write(VaultBytes()) == VaultBytes().size());
}

void TestEquip::cleanup()
{
    LeaveTestHome(m_home);
}

std::unique_ptr<QmvMain> TestEquip::Start(const TemplateBlock& t)
{
    // qFatal is used instead of QVERIFY because QVERIFY returns on failure and cannot be used in a
    // function that returns a window.
    auto window = StartWindow();
    const QString path = m_home->path() + QStringLiteral("/equip.qmvtemp");
    if (!rich::Write(path, t))
        qFatal("cannot write the template");
    // The file name must be queued before the menu is chosen: the load's file dialog takes its
    // answer from the queue.
    dialogs::QueueFileName(path);
    Choose(*window, "menLoadTemplate");
    return window;
}

// ---- The overview ----

void TestEquip::loadShowsRowZeroAndItsSource()
{
    // The overview has one row per slot, 25 in all. Loading selects row 0, and slot 0's Vault
    // source shows as choice 1 with the Vault page in front.
    auto window = Start(*EquipTemplate());
    auto* cEquip = Find<ListBox>(window.get(), "cEquip");
    QCOMPARE(cEquip->count(), 25);
    QCOMPARE(cEquip->itemIndex(), 0);
    QCOMPARE(int(window->State().CurrentSlot), 0);
    QCOMPARE(Find<RadioGroup>(window.get(), "rSlotChoice")->itemIndex(), 1);
    QCOMPARE(ActivePage(*window), QStringLiteral("tVaultItems"));
    QCOMPARE(cEquip->item(1)->text(), QStringLiteral("Main Hand Weapon : Hand Axe { Manual }"));
    // The tooltip repeats the full row text, so a label cut off by the list's width can still be
    // read.
    QCOMPARE(cEquip->item(1)->toolTip(), cEquip->item(1)->text());
    QCOMPARE(cEquip->item(2)->text(), QStringLiteral("Extra : ") + QStringLiteral(" <- Unequipped ->"));
    // Loading a file must not count as a change to the template.
    QVERIFY(!window->State().TemplateChanged);
    // The start-up load ran with the window's painting suspended; every list paints again afterwards.
    QVERIFY(window->updatesEnabled());
    QVERIFY(cEquip->updatesEnabled());
    QVERIFY(Find<LineListBox>(window.get(), "vItemList")->updatesEnabled());
    QVERIFY(Find<QPlainTextEdit>(window.get(), "iStatReport")->updatesEnabled());
}

// Selecting a slot moves the choice and the page to its source but stores nothing. Slot 1 (Manual)
// gives choice 2 and the Manual Edit page; slot 2 (Unequipped) gives choice 0 and the Filters
// page.
void TestEquip::selectingSlotShowsSourceWithoutMarking()
{
    auto window = Start(*EquipTemplate());
    auto* cEquip = Find<ListBox>(window.get(), "cEquip");
    auto* choice = Find<RadioGroup>(window.get(), "rSlotChoice");
    ClickRow(cEquip, 1);
    QCOMPARE(int(window->State().CurrentSlot), 1);
    QCOMPARE(choice->itemIndex(), 2);
    QCOMPARE(ActivePage(*window), QStringLiteral("tManEditTab"));
    ClickRow(cEquip, 2);
    QCOMPARE(choice->itemIndex(), 0);
    QCOMPARE(ActivePage(*window), QStringLiteral("tItemFilters"));
    QVERIFY(!window->State().TemplateChanged);
    QCOMPARE(window->State().CurrentTemplate.SlotSource[1], std::uint8_t(SourceManual));
}

// While cbNameFilter is checked (the NameKeep setting), the name filter text survives a slot
// change. Once it is unchecked, only a change to a different slot empties the text; clicking the
// current row again is no change.
void TestEquip::nameFilterKeptOrEmptiedOnSlotChange()
{
    auto window = Start(*EquipTemplate());
    auto* cEquip = Find<ListBox>(window.get(), "cEquip");
    auto* name = Find<QLineEdit>(window.get(), "eNameFilter");
    name->setText(QStringLiteral("gem"));
    ClickRow(cEquip, 1);
    QCOMPARE(name->text(), QStringLiteral("gem"));

    Find<QCheckBox>(window.get(), "cbNameFilter")->setChecked(false);
    QVERIFY(!window->State().Settings.NameKeep);
    ClickRow(cEquip, 1); // the current slot again: no change
    QCOMPARE(name->text(), QStringLiteral("gem"));
    ClickRow(cEquip, 3);
    QCOMPARE(name->text(), QString());
}

// Unlike a selection, picking a source is an edit: it stores the source, marks the template,
// relabels the row and brings that source's page to the front.
void TestEquip::choosingSourceStoresAndMarks()
{
    auto window = Start(*EquipTemplate());
    ClickSource(*window, QStringLiteral("Manual Edit"));
    QCOMPARE(window->State().CurrentTemplate.SlotSource[0], std::uint8_t(SourceManual));
    QVERIFY(window->State().TemplateChanged);
    QVERIFY(Find<ListBox>(window.get(), "cEquip")->item(0)->text().endsWith(QStringLiteral(" { Manual }")));
    QCOMPARE(ActivePage(*window), QStringLiteral("tManEditTab"));
}

// In row 0, slot 0's choice moves from Vault to Unequipped (0), and the page follows to Filters.
// In row 2 the choice is already 0, so the Vault page forced in front stays.
void TestEquip::unequipAll_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("page");
    QTest::newRow("choice moves to 0: Filters page") << 0 << "tItemFilters";
    QTest::newRow("choice already 0: page stays") << 2 << "tVaultItems";
}

void TestEquip::unequipAll()
{
    QFETCH(int, row);
    QFETCH(QString, page);
    auto window = Start(*EquipTemplate());
    auto* cEquip = Find<ListBox>(window.get(), "cEquip");
    // Clicking row 2 brings the Filters page, so the Vault page is put in front again to see
    // whether Unequip All changes it.
    if (row != 0) {
        ClickRow(cEquip, row);
        window->pgItems()->setActivePage(qobject_cast<Page*>(window->findChild<QWidget*>("tVaultItems")));
    }
    QTest::mouseClick(Find<QPushButton>(window.get(), "bUnequipAll"), Qt::LeftButton);
    // Every one of the template's sources, not only the current slot's, must become Unequipped.
    for (std::uint8_t source : window->State().CurrentTemplate.SlotSource)
        QCOMPARE(source, std::uint8_t(SourceUnequipped));
    QCOMPARE(Find<RadioGroup>(window.get(), "rSlotChoice")->itemIndex(), 0);
    QCOMPARE(ActivePage(*window), page);
    QVERIFY(window->State().TemplateChanged);
    QVERIFY(cEquip->item(0)->text().endsWith(QStringLiteral(" <- Unequipped ->")));
}

// The wheel over the overview steps the selection by one row and clamps at both ends. It never
// scrolls the list, whether over the viewport or over its scroll bar.
void TestEquip::wheelMovesSelectionNeverScrolls()
{
    auto window = Start(*EquipTemplate());
    auto* cEquip = Find<ListBox>(window.get(), "cEquip");
    auto* choice = Find<RadioGroup>(window.get(), "rSlotChoice");
    // Rows as tall as a desktop font makes them: the 25 rows no longer fit and the list has a scroll bar.
    QFont font = cEquip->font();
    // 20 pixels per row makes 25 rows taller than the list, so the scroll bar appears.
    font.setPixelSize(20);
    cEquip->setFont(font);
    // QTRY_VERIFY is used because the scroll bar's visibility follows a layout pass that runs
    // after the font change.
    QTRY_VERIFY(cEquip->verticalScrollBar()->isVisible());
    const int scroll = cEquip->verticalScrollBar()->value();
    // One notch up at row 0 has no row above it, so the selection stays.
    Wheel(cEquip, 120); // up at row 0
    QCOMPARE(cEquip->itemIndex(), 0);
    // One notch down selects row 1. That also makes slot 1 current and shows its Manual choice, 2,
    // as a click would.
    Wheel(cEquip, -120);
    QCOMPARE(cEquip->itemIndex(), 1);
    QCOMPARE(int(window->State().CurrentSlot), 1);
    QCOMPARE(choice->itemIndex(), 2);
    // 24 is the last of the 25 rows, so a notch down has nowhere to go.
    cEquip->setItemIndex(24);
    Wheel(cEquip, -120); // down at the last row
    QCOMPARE(cEquip->itemIndex(), 24);
    // Over the list's scroll bar the wheel moves the selection as well, and the list does not scroll.
    QScrollBar* bar = cEquip->verticalScrollBar();
    QVERIFY(bar->isVisible());
    const int atEnd = bar->value();
    // A notch up over the bar moves from 24 to 23, and the bar's value stays where it was.
    Wheel(bar, 120);
    QCOMPARE(cEquip->itemIndex(), 23);
    QCOMPARE(int(window->State().CurrentSlot), 23);
    QCOMPARE(bar->value(), atEnd);
    Wheel(bar, -120);
    QCOMPARE(cEquip->itemIndex(), 24);
    QCOMPARE(bar->value(), atEnd);
    // With nothing selected, a notch up keeps -1 and a notch down selects row 0, making slot 0
    // current.
    cEquip->setItemIndex(-1);
    Wheel(cEquip, 120);
    QCOMPARE(cEquip->itemIndex(), -1);
    Wheel(cEquip, -120);
    QCOMPARE(cEquip->itemIndex(), 0);
    QCOMPARE(int(window->State().CurrentSlot), 0);
    // The top position still equals the value recorded before any wheel event.
    cEquip->scrollToTop();
    QCOMPARE(cEquip->verticalScrollBar()->value(), scroll);
    QVERIFY(!window->State().TemplateChanged);
}

// The double click matters only when automatic tabs are off. It then brings the slot's source page
// to the front, which the plain click left alone.
void TestEquip::doubleClickWithoutAutoTab()
{
    auto window = Start(*EquipTemplate());
    auto* cEquip = Find<ListBox>(window.get(), "cEquip");
    // With automatic tabs a double click does nothing more than the click.
    ClickRow(cEquip, 2);
    // With automatic tabs on, the click already brought the Filters page, and the double click
    // adds nothing.
    QTest::mouseDClick(cEquip->viewport(), Qt::LeftButton, {}, cEquip->visualItemRect(cEquip->item(2)).center());
    QCOMPARE(ActivePage(*window), QStringLiteral("tItemFilters"));

    // With automatic tabs off, clicking the manual row 1 leaves the Filters page in front. The
    // double click on the same row then shows Manual Edit.
    Find<QCheckBox>(window.get(), "cAutoTabbing")->setChecked(false);
    ClickRow(cEquip, 1);
    QCOMPARE(ActivePage(*window), QStringLiteral("tItemFilters"));
    QTest::mouseDClick(cEquip->viewport(), Qt::LeftButton, {}, cEquip->visualItemRect(cEquip->item(1)).center());
    QCOMPARE(ActivePage(*window), QStringLiteral("tManEditTab"));
}

// Each road is a different way of reaching the slot with the unknown source; "load" puts that
// source in slot 0, which the load shows first.
void TestEquip::sourceOutsideChoices_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("click") << "click";
    QTest::newRow("wheel") << "wheel";
    QTest::newRow("double click") << "double click";
    QTest::newRow("template load") << "load";
}

void TestEquip::sourceOutsideChoices()
{
    // Slot 3 holds a source that names no choice (a damaged or foreign file): showing it raises no error,
    // changes no page and no stored source, and the page in front follows the new slot.
    QFETCH(QString, road);
    auto t = EquipTemplate();
    // On the load road, slot 0 is the slot shown first, so the odd source goes there. The other
    // roads reach slot 3 from slot 2.
    const int slot = road == QLatin1String("load") ? 0 : 3;
    t->SlotSource[slot] = 4;
    rich::Name(t->ManualItems[slot].Name, "Fourth Axe");
    // Slot 2 is made manual so that Manual Edit is in front before the move. After the move the
    // page stays and its name field shows slot 3's "Fourth Axe", so the page in front follows the
    // new slot.
    t->SlotSource[2] = SourceManual;
    rich::Name(t->ManualItems[2].Name, "Third Axe");
    auto window = Start(*t);
    auto* cEquip = Find<ListBox>(window.get(), "cEquip");
    auto* choice = Find<RadioGroup>(window.get(), "rSlotChoice");
    auto* name = Find<QLineEdit>(window.get(), "manItemName");
    if (road != QLatin1String("load")) {
        ClickRow(cEquip, 2);
        QCOMPARE(ActivePage(*window), QStringLiteral("tManEditTab"));
        QCOMPARE(name->text(), QStringLiteral("Third Axe"));
        if (road == QLatin1String("wheel")) {
            // From row 2, one notch down reaches row 3.
            Wheel(cEquip, -120);
        } else if (road == QLatin1String("double click")) {
            Find<QCheckBox>(window.get(), "cAutoTabbing")->setChecked(false);
            ClickRow(cEquip, 3);
            QTest::mouseDClick(cEquip->viewport(), Qt::LeftButton, {},
                               cEquip->visualItemRect(cEquip->item(3)).center());
        } else {
            ClickRow(cEquip, 3);
        }
        QCOMPARE(ActivePage(*window), QStringLiteral("tManEditTab"));
        QCOMPARE(name->text(), QStringLiteral("Fourth Axe"));
    }
    // No message box was raised on any road.
    QVERIFY(dialogs::AskedSoFar().isEmpty());
    QCOMPARE(int(window->State().CurrentSlot), slot);
    // No radio button names source 4, so none is checked, and the stored value is kept as it was.
    QCOMPARE(choice->itemIndex(), -1);
    QCOMPARE(int(window->State().CurrentTemplate.SlotSource[slot]), 4);
    QVERIFY(!window->State().TemplateChanged);

    // The user's choice stores as always.
    ClickSource(*window, QStringLiteral("Spellcrafted"));
    QCOMPARE(choice->itemIndex(), 3);
    QCOMPARE(int(window->State().CurrentTemplate.SlotSource[slot]), int(SourceCrafted));
    QVERIFY(window->State().TemplateChanged);
}

// Each road changes the slot or page while the stats view keeps its rows; the report in front must
// still be rebuilt exactly once.
void TestEquip::reportInFrontRebuiltOnce_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("slot with the same source") << "click";
    QTest::newRow("item tab") << "tab";
    QTest::newRow("double click without automatic tabs") << "double click";
    QTest::newRow("wheel") << "wheel";
}

void TestEquip::reportInFrontRebuiltOnce()
{
    // The stats view skips its rebuild on these roads; the report in front is rebuilt all the same, once.
    QFETCH(QString, road);
    auto t = EquipTemplate();
    // Slot 1 is given slot 0's Vault source, so the click road moves between two slots with the
    // same source.
    t->SlotSource[1] = SourceVault;
    auto window = Start(*t);
    window->pgStats()->setActivePage(Find<Page>(window.get(), "tReport"));
    auto* report = Find<QPlainTextEdit>(window.get(), "ReportBox");
    auto* cEquip = Find<ListBox>(window.get(), "cEquip");
    if (road == QLatin1String("double click"))
        Find<QCheckBox>(window.get(), "cAutoTabbing")->setChecked(false);
    // A change the report shows that leaves the template as it is, so that the stats view keeps its rows: the
    // report kind, chosen from code (which raises nothing).
    const QString overviewKind = QStringLiteral("Quillmoth Vorlen v1.127.0.2 equipment overview");
    // Choosing report kind 7 from code changes no report yet, as the next check confirms. The
    // report therefore starts stale, and the road under test has to rebuild it.
    Find<DropDownList>(window.get(), "cbReportDetails")->setItemIndex(7);
    QVERIFY(!report->toPlainText().startsWith(overviewKind));
    auto* stats = Find<QTreeWidget>(window.get(), "iStats");
    // The stats view's first row pointer is kept. An unchanged pointer afterwards shows its rows
    // were not rebuilt.
    const QTreeWidgetItem* firstRow = stats->topLevelItem(0);
    // The spy counts each text change from here on, so one rebuild gives exactly one signal.
    QSignalSpy rebuilt(report, &QPlainTextEdit::textChanged);
    if (road == QLatin1String("click")) {
        ClickRow(cEquip, 1);
    } else if (road == QLatin1String("wheel")) {
        Wheel(cEquip, -120);
    } else if (road == QLatin1String("double click")) {
        // With automatic tabs off, this double clicks the current row 0.
        QTest::mouseDClick(cEquip->viewport(), Qt::LeftButton, {}, cEquip->visualItemRect(cEquip->item(0)).center());
    } else {
        QTabBar* tabs = window->pgItems()->tabBar();
        // Tab 4 is the tOmnicraft page.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
        QCOMPARE(ActivePage(*window), QStringLiteral("tOmnicraft"));
    }
    QVERIFY(report->toPlainText().startsWith(overviewKind));
    QCOMPARE(rebuilt.size(), 1);
    QCOMPARE(stats->topLevelItem(0), firstRow);
}

// A page's loader that mends a stored value must carry that mend into the stats totals and the
// report. A slot change that mends nothing leaves them as they were.
void TestEquip::loaderMendReachesTotalsAndReport()
{
    // Slot 3's gem value is none of its points: the Spellcraft page stores 0 when it shows the slot. A slot
    // change leaves the stats as they were unless the page's loader mended the record, as here: the totals and
    // the report in front follow the mended record, with the report rebuilt once.
    auto t = EquipTemplate();
    // Slots 3 and 4 become spellcrafted with every gem and fifth entry cleared and bonus level 10.
    // Slot 4 then has nothing to mend.
    for (int slot : {3, 4}) {
        t->SlotSource[slot] = SourceCrafted;
        CraftBlock& c = t->CraftItems[slot];
        for (StatBonus& g : c.Gems)
            g = StatBonus{};
        for (StatBonus& f : c.Fifth)
            f = StatBonus{};
        c.BonusLevel = 10;
    }
    // Slot 3's first gem names Strength at 30, so the totals start with 30 from it, and the report
    // shows " - Strength : 30 (".
    t->CraftItems[3].Gems[0] = rich::Bonus(1, 1, 30);
    // Slot 1's manual bonus names archtype 9 of a list of 7: the Manual Edit page stores its empty entry.
    t->ManualItems[1].Bonuses[0] = rich::Bonus(9, 1, 30);
    auto window = Start(*t);
    window->pgStats()->setActivePage(Find<Page>(window.get(), "tReport"));
    auto* report = Find<QPlainTextEdit>(window.get(), "ReportBox");
    auto* cEquip = Find<ListBox>(window.get(), "cEquip");
    // Returns the total of the first stats row for archtype 1, stat 1, or 0 when there is no such
    // row.
    const auto strength = [&] {
        for (const StatRow& row : window->State().Stats.Rows)
            if (row.Archtype == 1 && row.Stat == 1)
                return row.TotalValue;
        return 0;
    };
    const std::int32_t before = strength();
    QVERIFY(report->toPlainText().contains(QStringLiteral(" - Strength : 30 (")));
    // Slot 4 has nothing to mend, so showing it leaves the Strength total unchanged.
    ClickRow(cEquip, 4);
    QCOMPARE(ActivePage(*window), QStringLiteral("tCrafting"));
    QCOMPARE(strength(), before);

    QSignalSpy rebuilt(report, &QPlainTextEdit::textChanged);
    // Showing slot 3 stores 0 in its gem. The total drops by exactly those 30: for example, a
    // starting 30 becomes 0. The report loses its "Strength : 30" line in one rebuild, and the
    // mend does not mark the template.
    ClickRow(cEquip, 3);
    QCOMPARE(int(window->State().CurrentTemplate.CraftItems[3].Gems[0].Value), 0);
    QCOMPARE(strength(), before - 30);
    QVERIFY(!report->toPlainText().contains(QStringLiteral("Strength : 30")));
    QCOMPARE(rebuilt.size(), 1);
    QVERIFY(!window->State().TemplateChanged);

    // The manual loader's mend rebuilds the stats view as well (on the same source's road: the source choice
    // does not change); the next page change leaves it.
    window->State().CurrentTemplate.SlotSource[1] = SourceCrafted;
    auto* stats = Find<QTreeWidget>(window.get(), "iStats");
    const QTreeWidgetItem* firstRow = stats->topLevelItem(0);
    ClickRow(cEquip, 1);
    QTabBar* tabs = window->pgItems()->tabBar();
    // Tab 2 is Manual Edit. Its loader replaces slot 1's out-of-range archtype 9 with 0, and the
    // stats tree is rebuilt, as the new first row pointer shows.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QCOMPARE(ActivePage(*window), QStringLiteral("tManEditTab"));
    QCOMPARE(window->State().CurrentTemplate.ManualItems[1].Bonuses[0].Archtype, 0);
    QVERIFY(stats->topLevelItem(0) != firstRow);
    firstRow = stats->topLevelItem(0);
    // Tab 0, the Filters page, mends nothing, so the tree's first row stays the same object.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(ActivePage(*window), QStringLiteral("tItemFilters"));
    QCOMPARE(stats->topLevelItem(0), firstRow);
}

// ---- The Vault page ----

void TestEquip::vaultListBuild_data()
{
    // sortBy is the stored setting and the drop-down index, and equippedId 0 means nothing
    // equipped. equippedLine is row 1's text when something is equipped, and firstHit with firstId
    // give the first found record.
    QTest::addColumn<int>("sortBy");
    QTest::addColumn<int>("equippedId");
    QTest::addColumn<QString>("equippedLine");
    QTest::addColumn<QString>("firstHit");
    QTest::addColumn<QString>("firstId");
    QTest::newRow("bonus level, nothing equipped") << 0 << 0 << ""
                                                   << "BLV:30 - Sapphire Gem (12.50)"
                                                   << "101";
    QTest::newRow("bonus level, equipped") << 0 << 106 << "Equipped: BLV:35 - Proc Gem (123.67)"
                                           << "BLV:30 - Sapphire Gem (12.50)"
                                           << "101";
    QTest::newRow("name") << 1 << 106 << "Equipped: Proc Gem - BLV:35 (123.67)"
                          << "Long Id Gem - BLV:25 (20.00)"
                          << "1234567";
    // In utility order, the equipped line puts " - " after the bracketed value, but a found line
    // does not.
    QTest::newRow("utility, highest first") << 2 << 106 << "Equipped: (123.67) - BLV:35 - Proc Gem"
                                            << "(123.67) BLV:35 - Proc Gem"
                                            << "106";
    // A setting of 7 is beyond the three orders. The list falls back to the bonus level format,
    // and the drop-down is expected to show the first order's name.
    QTest::newRow("setting past the orders") << 7 << 106 << "Equipped: BLV:35 - Proc Gem (123.67)"
                                             << "BLV:30 - Sapphire Gem (12.50)"
                                             << "101";
}

void TestEquip::vaultListBuild()
{
    QFETCH(int, sortBy);
    QFETCH(int, equippedId);
    QFETCH(QString, equippedLine);
    QFETCH(QString, firstHit);
    QFETCH(QString, firstId);
    auto t = EquipTemplate();
    if (equippedId) {
        // Proc Gem, id 106, becomes slot 0's vault item.
        t->VaultItems[0] = VaultItem(Entries[5]);
        // Shown whatever the source.
        t->SlotSource[0] = SourceManual;
    }
    auto window = Start(*t);
    // Both the setting and the drop-down are set, then the page is hidden and shown again so the
    // list is built with this order.
    window->State().Settings.SortBy = static_cast<std::uint8_t>(sortBy);
    auto* sort = Find<DropDownList>(window.get(), "fSortChoice");
    sort->setItemIndex(sortBy);
    window->pgItems()->setActivePage(qobject_cast<Page*>(window->findChild<QWidget*>("tVaultItems")));
    window->pgItems()->hideAndShowActivePage();

    auto* list = Find<LineListBox>(window.get(), "vItemList");
    auto* ids = Find<LineListBox>(window.get(), "vItemIDList");
    QVERIFY(list->isEnabled());
    // The id list runs in parallel with the visible list, line for line, and is never shown.
    QVERIFY(!ids->isVisible());
    QCOMPARE(sort->currentText(), QString::fromLatin1(codes::SortChoiceNames[sortBy <= 2 ? sortBy : 0]));
    QCOMPARE(Find<QLabel>(window.get(), "lItemCount")->text(), QStringLiteral("5 items found"));
    QCOMPARE(list->count(), ids->count());
    // Row 0 is always "<Empty Slot>" with id -1, whether or not something is equipped.
    QCOMPARE(list->line(0), QStringLiteral("<Empty Slot>"));
    QCOMPARE(ids->line(0), QStringLiteral("-1"));
    // An equipped item takes row 1, so the first found record moves down to row 2. The five jewels
    // follow in either case.
    const int first = equippedId ? 2 : 1;
    QCOMPARE(list->count(), first + 5);
    if (equippedId) {
        QCOMPARE(list->line(1), equippedLine);
        QCOMPARE(ids->line(1), QString::number(equippedId));
    }
    QCOMPARE(list->line(first), firstHit);
    QCOMPARE(ids->line(first), firstId);
    // The equipped line starts selected. Without one, nothing is selected, and both buttons that
    // act on the equipped item are disabled.
    QCOMPARE(list->itemIndex(), equippedId ? 1 : -1);
    QCOMPARE(Find<QPushButton>(window.get(), "vStatsToEditor")->isEnabled(), equippedId != 0);
    QCOMPARE(Find<QPushButton>(window.get(), "btnSearchTool")->isEnabled(), equippedId != 0);
    // The developer page's index: one id per record, the header's 0 first.
    QCOMPARE(Lines(Find<ListBox>(window.get(), "lbBSID")),
             (QStringList{"0", "101", "102", "103", "104", "1234567", "106"}));
    QVERIFY(!window->State().TemplateChanged);
}

void TestEquip::nameFilterTimerAndEnter()
{
    auto window = Start(*EquipTemplate());
    auto* name = Find<QLineEdit>(window.get(), "eNameFilter");
    auto* list = Find<LineListBox>(window.get(), "vItemList");
    auto* count = Find<QLabel>(window.get(), "lItemCount");
    auto* timer = Find<QTimer>(window.get(), "tmSearch");
    QVERIFY(!timer->isActive());
    QCOMPARE(name->placeholderText(), QStringLiteral("Item Name Filter"));

    // Each keystroke restarts a single 1000 ms countdown instead of searching.
    QTest::keyClicks(name, QStringLiteral("ru"));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    // The second wait ends 1200 ms after the first key but only 600 ms after "b", so no search has
    // run yet and the count still reads 5.
    QTest::qWait(600);
    QTest::keyClick(name, Qt::Key_B); // restarts the countdown
    QTest::qWait(600);
    QCOMPARE(count->text(), QStringLiteral("5 items found"));
    // "rub" typed in lower case finds only "Ruby Jewel", so the match ignores case.
    QTRY_COMPARE_WITH_TIMEOUT(count->text(), QStringLiteral("1 items found"), 2000);
    QVERIFY(!timer->isActive());
    QCOMPARE(list->line(1), QStringLiteral("BLV:45 - Ruby Jewel (40.25)"));

    // Enter searches at once and no tick follows; a name holding " / " splits at the last one.
    name->setText(QStringLiteral("onyx"));
    // Return runs the search at once and stops the countdown, so no late tick searches again.
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(!timer->isActive());
    QCOMPARE(Lines(list), (QStringList{"<Empty Slot>", "BLV:10 - Onyx / Stone (5.00)"}));
    QCOMPARE(Find<LineListBox>(window.get(), "vItemIDList")->line(1), QStringLiteral("103"));

    name->setText(QStringLiteral("zzz"));
    // Key_Enter, the keypad key, searches as Return does. A name matching nothing leaves only the
    // "<Empty Slot>" row.
    QTest::keyClick(name, Qt::Key_Enter);
    QCOMPARE(count->text(), QStringLiteral("0 items found"));
    QCOMPARE(Lines(list), QStringList{"<Empty Slot>"});

    // "C&lear" empties the filter and searches.
    QTest::keyClick(name, Qt::Key_Z);
    QTest::mouseClick(Find<QPushButton>(window.get(), "bNameSearch"), Qt::LeftButton);
    QVERIFY(!timer->isActive());
    QCOMPARE(name->text(), QString());
    QCOMPARE(count->text(), QStringLiteral("5 items found"));
}

void TestEquip::pickSavedInTemplate()
{
    auto window = Start(*EquipTemplate());
    auto* list = Find<LineListBox>(window.get(), "vItemList");
    // The row is found by its text because its position depends on the sort order.
    const int ruby = static_cast<int>(Lines(list).indexOf(QStringLiteral("BLV:45 - Ruby Jewel (40.25)")));
    ClickRow(list, ruby);
    const EditorState& state = window->State();
    // The pick copies the vault record into slot 0 exactly, marks the template, relabels the row
    // with "( Vault )" and enables the copy button.
    QCOMPARE(state.CurrentTemplate.VaultItems[0], VaultItem(Entries[1]));
    QVERIFY(state.TemplateChanged);
    QCOMPARE(Find<ListBox>(window.get(), "cEquip")->item(0)->text(), QStringLiteral("Jewel : Ruby Jewel ( Vault )"));
    QVERIFY(Find<QPushButton>(window.get(), "vStatsToEditor")->isEnabled());
    QVERIFY(
        Find<QPlainTextEdit>(window.get(), "iStatReport")->toPlainText().startsWith("[ID#:102] Ruby Jewel (BLV:45)"));

    // A seven-digit id is found by its whole text.
    const int longId = static_cast<int>(Lines(list).indexOf(QStringLiteral("BLV:25 - Long Id Gem (20.00)")));
    ClickRow(list, longId);
    QCOMPARE(state.CurrentTemplate.VaultItems[0].Id, 1234567);

    // Save As takes its file name from the queued dialog answer.
    const QString path = m_home->path() + QStringLiteral("/saved.qmvtemp");
    dialogs::QueueFileName(path);
    Choose(*window, "menSaveAsTemplate");
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The saved file is exactly one TemplateBlock. The record read at the offset of VaultItems is
    // slot 0's item, the last pick.
    QCOMPARE(bytes.size(), qsizetype(sizeof(TemplateBlock)));
    const ItemBlock expected = VaultItem(Entries[4]);
    QCOMPARE(RecordFromBytes<ItemBlock>(bytes.constData() + offsetof(TemplateBlock, VaultItems)), expected);
}

void TestEquip::pickEmptySlotAndEquippedLine()
{
    auto t = EquipTemplate();
    t->VaultItems[0] = VaultItem(Entries[0]);
    // Because of the changed utility, an equal result after the pick shows that the record was
    // read from the vault again, not kept from the template.
    t->VaultItems[0].Utility = 99.0f; // differs from the vault: a pick of the line reads the vault again
    auto window = Start(*t);
    auto* list = Find<LineListBox>(window.get(), "vItemList");
    const EditorState& state = window->State();
    QVERIFY(list->line(1).startsWith(QStringLiteral("Equipped: ")));
    ClickRow(list, 1);
    QCOMPARE(state.CurrentTemplate.VaultItems[0], VaultItem(Entries[0]));
    QVERIFY(state.TemplateChanged);

    // The flag is cleared so that the next pick's own marking can be seen.
    window->State().TemplateChanged = false;
    // The empty pick stores an item with id 0 while the source stays Vault. Both buttons then
    // disable, and the mini report shows its empty message.
    ClickRow(list, 0);
    const ItemBlock& item = state.CurrentTemplate.VaultItems[0];
    QCOMPARE(item.Id, 0);
    QCOMPARE(FromCp1252(item.Name.view()), QStringLiteral("<Empty Slot>"));
    QCOMPARE(item.Absorb, 99.0f);
    QVERIFY(state.TemplateChanged);
    QCOMPARE(state.CurrentTemplate.SlotSource[0], std::uint8_t(SourceVault));
    QVERIFY(!Find<QPushButton>(window.get(), "vStatsToEditor")->isEnabled());
    QVERIFY(!Find<QPushButton>(window.get(), "btnSearchTool")->isEnabled());
    QCOMPARE(Find<QPlainTextEdit>(window.get(), "iStatReport")->toPlainText(),
             QStringLiteral("No stats or abilities to display in the vault item slot"));
}

// The expected text follows from the float value as stored, not from the decimal literal, rounded
// to two decimals. For example, 2.675f is stored below 2.675 and shows "2.67", while the exact
// 0.125 shows "0.13". The rows with six or more whole digits show how few significant digits the
// stored float keeps.
void TestEquip::equippedUtility_data()
{
    QTest::addColumn<float>("utility");
    QTest::addColumn<QString>("shown");
    QTest::newRow("stored just above a half") << 0.995f << "1.00";
    QTest::newRow("stored just below 0.005") << 0.0049999999f << "0.00";
    QTest::newRow("an exact half") << 0.125f << "0.13";
    QTest::newRow("stored just below a half") << 2.675f << "2.67";
    QTest::newRow("two decimals") << 123.667f << "123.67";
    QTest::newRow("six whole digits: one decimal") << 123456.789f << "123456.80";
    QTest::newRow("seven whole digits: none") << 1234567.9f << "1234568.00";
    QTest::newRow("eight whole digits: seven kept") << 12345678.0f << "12345680.00";
    QTest::newRow("negative") << -0.995f << "-1.00";
    QTest::newRow("zero") << 0.0f << "0.00";
}

void TestEquip::equippedUtility()
{
    QFETCH(float, utility);
    QFETCH(QString, shown);
    ItemBlock item = VaultItem(Entries[0]);
    item.Utility = utility;
    // EquippedLine is called directly with order 2, utility first, so no window is needed.
    QCOMPARE(EquippedLine(item, 2),
             QStringLiteral("Equipped: (") + shown + QStringLiteral(") - BLV:30 - Sapphire Gem"));
}

// entry indexes Entries and filterSlot is slot 0's filter slot. The "Slot :" line appears only
// when the filter names no slot (0) or leaves it unfiltered (19). Iron Helm, entry 3, has nothing
// to list.
void TestEquip::miniReport_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("filterSlot");
    QTest::addColumn<QString>("report");
    QTest::newRow("slot filter named: no slot line") << 0 << 1 << "[ID#:101] Sapphire Gem (BLV:30)\n\n* Strength : 10";
    QTest::newRow("no slot filter") << 0 << 0 << "[ID#:101] Sapphire Gem (BLV:30)\nSlot : Jewel\n\n* Strength : 10";
    QTest::newRow("unfiltered, bonus without archtype skipped")
        << 1 << 19 << "[ID#:102] Ruby Jewel (BLV:45)\nSlot : Jewel\n\n* Heat Resist : 8";
    QTest::newRow("ability 2 alone") << 5 << 1 << "[ID#:106] Proc Gem (BLV:35)\n\n\nAbilities:\n * Attack : Ablative";
    QTest::newRow("nothing to list") << 3 << 0 << "No stats or abilities to display in the vault item slot";
}

void TestEquip::miniReport()
{
    QFETCH(int, entry);
    QFETCH(int, filterSlot);
    QFETCH(QString, report);
    auto t = EquipTemplate();
    t->VaultItems[0] = VaultItem(Entries[entry]);
    // Only the filter's slot differs between rows, so it alone decides whether the "Slot :" line
    // appears.
    t->Filters[0].Slot = static_cast<std::uint8_t>(filterSlot);
    auto window = Start(*t);
    QCOMPARE(Find<QPlainTextEdit>(window.get(), "iStatReport")->toPlainText(), report);
}

void TestEquip::failedMiniReportLeavesBoxEmpty()
{
    auto window = Start(*EquipTemplate());
    auto t = EquipTemplate();
    t->VaultItems[0] = VaultItem(Entries[0]);
    auto* report = Find<QPlainTextEdit>(window.get(), "iStatReport");
    const QString path = m_home->path() + QStringLiteral("/first.qmvtemp");
    QVERIFY(rich::Write(path, *t));
    // The first load goes through LoadTemplate directly, so no file dialog is queued for it.
    window->LoadTemplate(path, window.get());
    QVERIFY(report->toPlainText().startsWith(QStringLiteral("[ID#:101] Sapphire Gem")));

    // The next template's item holds a stat its list lacks: the report fails and shows nothing.
    t->VaultItems[0].Bonuses[0] = rich::Bonus(1, 200, 5);
    QVERIFY(rich::Write(path, *t));
    dialogs::QueueAnswer(QMessageBox::Ok);
    dialogs::QueueFileName(path);
    Choose(*window, "menLoadTemplate");
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    // The box is emptied, not left showing the previous template's Sapphire Gem report.
    QCOMPARE(report->toPlainText(), QString());
}

// An answer of -1 means no question is expected. An empty name and "<Empty Slot>" both count as an
// empty manual slot, but a name of blanks alone does not.
void TestEquip::copyToManual_data()
{
    QTest::addColumn<QString>("manualName");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("copied");
    QTest::newRow("empty name: no question") << "" << -1 << true;
    QTest::newRow("<Empty Slot>: no question") << "<Empty Slot>" << -1 << true;
    QTest::newRow("blanks: asked, Yes") << "   " << int(QMessageBox::Yes) << true;
    QTest::newRow("a name: asked, No") << "Old Gem" << int(QMessageBox::No) << false;
}

void TestEquip::copyToManual()
{
    QFETCH(QString, manualName);
    QFETCH(int, answer);
    QFETCH(bool, copied);
    auto t = EquipTemplate();
    t->VaultItems[0] = VaultItem(Entries[0]);
    // The names here are plain ASCII, so their UTF-8 bytes are the bytes stored.
    rich::Name(t->ManualItems[0].Name, manualName.toUtf8().constData());
    auto window = Start(*t);
    // The manual item is saved as loaded, so a refused copy can be compared against it.
    const ItemBlock before = window->State().CurrentTemplate.ManualItems[0];
    if (answer >= 0)
        dialogs::QueueAnswer(static_cast<QMessageBox::StandardButton>(answer));
    QTest::mouseClick(Find<QPushButton>(window.get(), "vStatsToEditor"), Qt::LeftButton);
    const EditorState& state = window->State();
    if (answer >= 0) {
        QCOMPARE(dialogs::AskedSoFar().size(), 1);
        QCOMPARE(dialogs::AskedSoFar().constFirst().caption, QStringLiteral("Copy?"));
        QCOMPARE(dialogs::AskedSoFar().constFirst().text,
                 QStringLiteral("Do you really want to overwrite the item in the manual edit slot?"));
    } else {
        QVERIFY(dialogs::AskedSoFar().isEmpty());
    }
    // A copy puts the vault record into the manual slot, switches the source to Manual, marks the
    // template and shows Manual Edit. A refusal changes none of these, and the Vault page stays in
    // front.
    QCOMPARE(state.CurrentTemplate.ManualItems[0], copied ? VaultItem(Entries[0]) : before);
    QCOMPARE(state.CurrentTemplate.SlotSource[0], std::uint8_t(copied ? SourceManual : SourceVault));
    QCOMPARE(state.TemplateChanged, copied);
    QCOMPARE(Find<RadioGroup>(window.get(), "rSlotChoice")->itemIndex(), copied ? 2 : 1);
    QCOMPARE(ActivePage(*window), QString::fromLatin1(copied ? "tManEditTab" : "tVaultItems"));
    if (copied)
        QVERIFY(Find<ListBox>(window.get(), "cEquip")->item(0)->text().endsWith(" { Manual }"));
}

void TestEquip::copyToManualKeepsFocusOffResetItem()
{
    // The Manual Edit page was left with the focus on its Reset Item, which asks nothing.
    auto t = EquipTemplate();
    t->VaultItems[0] = VaultItem(Entries[0]);
    auto window = Start(*t);
    // QApplication::focusWidget reports only the active window's focus, so the window must be
    // active before the focus checks below.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    PageControl* pages = window->pgItems();
    pages->setActivePage(Find<Page>(window.get(), "tManEditTab"));
    // The Reset Item button holds the focus when the page is left through tab 1, the Vault page.
    Find<QPushButton>(window.get(), "manResetItem")->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    QCOMPARE(ActivePage(*window), QStringLiteral("tVaultItems"));

    auto* copy = Find<QPushButton>(window.get(), "vStatsToEditor");
    copy->setFocus(Qt::TabFocusReason);
    // Space on the focused copy button presses it.
    QTest::keyClick(copy, Qt::Key_Space);
    QCOMPARE(ActivePage(*window), QStringLiteral("tManEditTab"));
    QVERIFY(QApplication::focusWidget());
    // After the copy, the focus is on the name field, not on Reset Item. The second Space
    // therefore types a blank after "Sapphire Gem" instead of resetting the copied bonuses.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("manItemName"));
    // Space again leaves the copied stats.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    const ItemBlock& manual = window->State().CurrentTemplate.ManualItems[0];
    QCOMPARE(manual.Bonuses[0], VaultItem(Entries[0]).Bonuses[0]);
    QVERIFY(FromCp1252(manual.Name.view()).startsWith(QStringLiteral("Sapphire Gem")));
}

void TestEquip::itemPageLink()
{
    UrlCatcher catcher;
    // Each https URL the application opens is routed to the catcher's open slot, so no browser
    // starts, and the URL can be checked.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    auto t = EquipTemplate();
    t->VaultItems[0] = VaultItem(Entries[1]);
    auto window = Start(*t);
    QTest::mouseClick(Find<QPushButton>(window.get(), "btnSearchTool"), Qt::LeftButton);
    QCOMPARE(catcher.urls.size(), 1);
    // The link ends with the equipped item's id, 102.
    QVERIFY(catcher.urls.constFirst().toString().endsWith(QStringLiteral("/item/view/102")));
    // With id 0 the button opens nothing, also when called directly.
    ClickRow(Find<LineListBox>(window.get(), "vItemList"), 0);
    // The button is enabled by force after the empty pick, to show that the click itself refuses
    // id 0 and opens nothing.
    Find<QPushButton>(window.get(), "btnSearchTool")->setEnabled(true);
    QTest::mouseClick(Find<QPushButton>(window.get(), "btnSearchTool"), Qt::LeftButton);
    QCOMPARE(catcher.urls.size(), 1);
    // The handler is removed before the local catcher is destroyed, so later tests open nothing
    // through a dead object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestEquip::failingBuildNamesVaultAndKeepsList()
{
    auto window = Start(*EquipTemplate());
    auto* list = Find<LineListBox>(window.get(), "vItemList");
    const QStringList before = Lines(list);
    // With the vault file gone, Return starts a build that fails. The single message names the
    // file, and the list keeps its lines and stays enabled.
    QVERIFY(QFile::remove(Data() + QStringLiteral("Primary.qmvvault")));
    dialogs::QueueAnswer(QMessageBox::Ok);
    QTest::keyClick(Find<QLineEdit>(window.get(), "eNameFilter"), Qt::Key_Return);
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QVERIFY(dialogs::AskedSoFar().constFirst().text.contains(QStringLiteral("Primary.qmvvault")));
    QVERIFY(list->isEnabled());
    QCOMPARE(Lines(list), before);

    // A pick writes the built-in vault again and goes on.
    ClickRow(list, 0);
    QVERIFY(QFile::exists(Data() + QStringLiteral("Primary.qmvvault")));
    QCOMPARE(window->State().CurrentTemplate.VaultItems[0].Id, 0);
}

// ---- The Filters page ----

void TestEquip::filtersLoadNeverStores()
{
    auto t = EquipTemplate();
    t->Filters[2].MaxBLV = 51;                            // above the level: shown as the level
    t->Filters[2].StatFilters[0] = rich::Bonus(3, 5, -4); // below the field's range: shown as 0
    t->Level = 40;
    auto window = Start(*t);
    ClickRow(Find<ListBox>(window.get(), "cEquip"), 2);
    QCOMPARE(ActivePage(*window), QStringLiteral("tItemFilters"));
    QCOMPARE(Find<QSpinBox>(window.get(), "fMaxLevel")->value(), 40);
    // Archtype 3 fills the first stat list with 91 entries, and stat 5 is selected.
    QCOMPARE(Find<DropDownList>(window.get(), "fStatFilter1")->count(), 91);
    QCOMPARE(Find<DropDownList>(window.get(), "fStatFilter1")->itemIndex(), 5);
    QCOMPARE(Find<QSpinBox>(window.get(), "fStatVal1")->value(), 0);
    QVERIFY(!window->State().TemplateChanged);
    QCOMPARE(window->State().CurrentTemplate.Filters[2], t->Filters[2]);
}

void TestEquip::filtersOfADamagedSlot_data()
{
    QTest::addColumn<FilterBlock>("stored");
    // fSlotFilter, fClassFilter, fRealmFilter, fArmorFilter, fQualityFilter, fProcFilter, then fArch1,
    // fStatFilter1, fArch2 and fStatFilter2.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("items");

    // Values the lists lack (a damaged or foreign file), none of which narrows the search but the realm and
    // class, which leave only the items of no realm (all of this vault's).
    FilterBlock damaged{128, 235, 155, 226, 168, 200, 5, 50, {}};
    damaged.StatFilters[0] = rich::Bonus(9, 0, 3);
    damaged.StatFilters[1] = rich::Bonus(2, -7, 6);
    // A slot value without a name is labelled "Extra : ". Since the slot filter narrows nothing,
    // all six records are found, the helm included.
    QTest::newRow("damaged") << damaged
                             << QStringList{{}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("2 - Resistances"), {}}
                             << QStringLiteral("Extra : ") << QStringLiteral("6 items found");

    // All values valid: Heat Resist 8 in the first stat filter leaves only the Ruby Jewel among
    // the jewels.
    FilterBlock valid{1, 2, 2, 0, 1, 0, 5, 50, {}};
    valid.StatFilters[0] = rich::Bonus(2, 4, 8);
    QTest::newRow("valid") << valid
                           << QStringList{QStringLiteral("Jewel"),           QStringLiteral("Armsman (Albion)"),
                                          QStringLiteral("Hibernia"),        QStringLiteral("<No Absorb Filters>"),
                                          QStringLiteral("94% and above"),   QStringLiteral("<No Proc Preference>"),
                                          QStringLiteral("2 - Resistances"), QStringLiteral("Heat Resist"),
                                          QStringLiteral("<Choose Type>"),   QStringLiteral("<Choose Archtype")}
                           << QStringLiteral("Jewel : ") << QStringLiteral("1 items found");
}

void TestEquip::filtersOfADamagedSlot()
{
    // Slot 1's choices are on the page when slot 0 is shown: none may stay shown, nor be stored by an edit of
    // another box; the vault search goes by what slot 0 holds.
    QFETCH(FilterBlock, stored);
    QFETCH(QStringList, shown);
    QFETCH(QString, label);
    QFETCH(QString, items);
    auto t = EquipTemplate();
    t->SlotSource[0] = SourceUnequipped;
    t->SlotSource[1] = SourceUnequipped;
    t->Filters[0] = stored;
    // Slot 1's filter is shown first with different values in every box. Any of them left on the
    // page while slot 0 is shown would break the shown list.
    t->Filters[1] = FilterBlock{3, 5, 1, 2, 3, 1, 5, 50, {}};
    t->Filters[1].StatFilters[0] = rich::Bonus(1, 2, 5);
    t->Filters[1].StatFilters[1] = rich::Bonus(3, 5, 7);
    auto window = Start(*t);
    auto* cEquip = Find<ListBox>(window.get(), "cEquip");
    // Row 1 shows slot 1's filter first, with its slot box reading "Cloak".
    ClickRow(cEquip, 1);
    QCOMPARE(ActivePage(*window), QStringLiteral("tItemFilters"));
    QCOMPARE(Find<DropDownList>(window.get(), "fSlotFilter")->currentText(), QStringLiteral("Cloak"));
    ClickRow(cEquip, 0);
    QCOMPARE(ActivePage(*window), QStringLiteral("tItemFilters"));
    QStringList texts;
    for (const char* name : {"fSlotFilter", "fClassFilter", "fRealmFilter", "fArmorFilter", "fQualityFilter",
                             "fProcFilter", "fArch1", "fStatFilter1", "fArch2", "fStatFilter2"})
        texts.append(Find<DropDownList>(window.get(), QString::fromLatin1(name))->currentText());
    QCOMPARE(texts, shown);
    QVERIFY(cEquip->item(0)->text().startsWith(label));
    const FilterBlock& f = window->State().CurrentTemplate.Filters[0];
    QCOMPARE(f, stored);
    QVERIFY(!window->State().TemplateChanged);

    // A user's quality choice stores that one field. Every other field keeps its stored value, the
    // damaged ones included, and nothing from slot 1 is written.
    ChooseUser(Find<DropDownList>(window.get(), "fQualityFilter"), 2);
    FilterBlock expected = stored;
    expected.QualityFilter = 2;
    QCOMPARE(f, expected);
    QVERIFY(window->State().TemplateChanged);
    // The item count on the Vault page follows slot 0's stored filter, with the new quality
    // applied.
    window->pgItems()->setActivePage(qobject_cast<Page*>(window->findChild<QWidget*>("tVaultItems")));
    QCOMPARE(Find<QLabel>(window.get(), "lItemCount")->text(), items);
}

void TestEquip::filterChangesStoreAndRelabel()
{
    auto window = Start(*EquipTemplate());
    window->pgItems()->setActivePage(qobject_cast<Page*>(window->findChild<QWidget*>("tItemFilters")));
    // The slot filter is locked by default; unchecking the lock lets the slot be chosen.
    Find<QCheckBox>(window.get(), "cbLockSlotFilter")->setChecked(false);
    const FilterBlock& f = window->State().CurrentTemplate.Filters[0];
    // Slot 5 is stored and relabels row 0 as "Ring : ". Setting it back to 1 then restores the
    // jewel search for the stat filter part.
    ChooseUser(Find<DropDownList>(window.get(), "fSlotFilter"), 5);
    QCOMPARE(f.Slot, std::uint8_t(5));
    QVERIFY(window->State().TemplateChanged);
    QVERIFY(Find<ListBox>(window.get(), "cEquip")->item(0)->text().startsWith(QStringLiteral("Ring : ")));
    ChooseUser(Find<DropDownList>(window.get(), "fSlotFilter"), 1);

    // A stat filter: the archtype fills the stat list, the choices store, and the next search follows.
    ChooseUser(Find<DropDownList>(window.get(), "fArch1"), 1);
    QCOMPARE(Find<DropDownList>(window.get(), "fStatFilter1")->count(), 32);
    ChooseUser(Find<DropDownList>(window.get(), "fStatFilter1"), 1);
    Find<QSpinBox>(window.get(), "fStatVal1")->setValue(5);
    QCOMPARE(f.StatFilters[0], rich::Bonus(1, 1, 5));
    window->pgItems()->setActivePage(qobject_cast<Page*>(window->findChild<QWidget*>("tVaultItems")));
    // Only the Sapphire Gem carries archtype 1, stat 1 (at 10), so one jewel is found.
    QCOMPARE(Find<QLabel>(window.get(), "lItemCount")->text(), QStringLiteral("1 items found"));

    // Back to "<Choose Type>": stat and value 0.
    window->pgItems()->setActivePage(qobject_cast<Page*>(window->findChild<QWidget*>("tItemFilters")));
    // Returning to "<Choose Type>" clears the stat and the value and disables the value box.
    ChooseUser(Find<DropDownList>(window.get(), "fArch1"), 0);
    QCOMPARE(f.StatFilters[0], rich::Bonus(0, 0, 0));
    QVERIFY(!Find<QSpinBox>(window.get(), "fStatVal1")->isEnabled());
}

// With level 40 and a starting range of 20..30: a minimum above the level is cut to 40, and the
// maximum follows it to 40. A minimum of 35 raises the maximum to 35. A maximum of 48 is cut to
// 40. A maximum of 10 lowers the minimum to 10.
void TestEquip::rangeRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    // Level 40; the slot's range starts as 20..30.
    QTest::newRow("minimum above the level") << "fMinLevel" << 45 << 40 << 40;
    QTest::newRow("minimum above the maximum") << "fMinLevel" << 35 << 35 << 35;
    QTest::newRow("maximum above the level") << "fMaxLevel" << 48 << 20 << 40;
    QTest::newRow("maximum below the minimum") << "fMaxLevel" << 10 << 10 << 10;
    QTest::newRow("inside the range") << "fMaxLevel" << 25 << 20 << 25;
}

void TestEquip::rangeRules()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(int, min);
    QFETCH(int, max);
    auto t = EquipTemplate();
    t->Level = 40;
    t->Filters[2].MinBLV = 20;
    t->Filters[2].MaxBLV = 30;
    auto window = Start(*t);
    ClickRow(Find<ListBox>(window.get(), "cEquip"), 2);
    // Showing the slot stores nothing. The single setValue then stores both ends, as the flag
    // shows.
    QVERIFY(!window->State().TemplateChanged);
    // The spin box is found by the row's field name. Setting its value from code stores, unlike a
    // drop-down's setItemIndex.
    window->findChild<QSpinBox*>(field)->setValue(value);
    QCOMPARE(Find<QSpinBox>(window.get(), "fMinLevel")->value(), min);
    QCOMPARE(Find<QSpinBox>(window.get(), "fMaxLevel")->value(), max);
    const FilterBlock& f = window->State().CurrentTemplate.Filters[2];
    QCOMPARE(int(f.MinBLV), min);
    QCOMPARE(int(f.MaxBLV), max);
    QVERIFY(window->State().TemplateChanged);
}

// Clearing the filters keeps the slot (16) and the absorb filter (3) and takes class 47 and realm
// 1 from the template. It zeroes quality and proc, resets the range to 5..level, here 44, and
// empties both stat filters.
void TestEquip::filterResetAndSlotLock()
{
    auto t = EquipTemplate();
    t->Class = 47;
    t->Realm = 1;
    t->Level = 44;
    FilterBlock& stored = t->Filters[2];
    stored.Slot = 16;
    stored.AbsorbFilter = 3;
    stored.QualityFilter = 4;
    stored.ProcFilter = 2;
    stored.MinBLV = 20;
    stored.MaxBLV = 30;
    stored.StatFilters[1] = rich::Bonus(2, 3, 7);
    auto window = Start(*t);
    auto* slotFilter = Find<DropDownList>(window.get(), "fSlotFilter");
    ClickRow(Find<ListBox>(window.get(), "cEquip"), 2);
    // The lock is on by default: the slot filter cannot be changed.
    QVERIFY(!slotFilter->isEnabled());
    QTest::mouseClick(Find<QPushButton>(window.get(), "fClearFilters"), Qt::LeftButton);
    const FilterBlock& f = window->State().CurrentTemplate.Filters[2];
    QCOMPARE(int(f.Slot), 16);
    QCOMPARE(int(f.AbsorbFilter), 3);
    QCOMPARE(int(f.Class), 47);
    QCOMPARE(int(f.Realm), 1);
    QCOMPARE(int(f.QualityFilter), 0);
    QCOMPARE(int(f.ProcFilter), 0);
    QCOMPARE(int(f.MinBLV), 5);
    QCOMPARE(int(f.MaxBLV), 44);
    for (const StatBonus& s : f.StatFilters)
        QCOMPARE(s, rich::Bonus(0, 0, 0));
    QVERIFY(window->State().TemplateChanged);

    Find<QCheckBox>(window.get(), "cbLockSlotFilter")->setChecked(false);
    QVERIFY(slotFilter->isEnabled());
    // Rebuilding the page keeps the box enabled once the lock is off.
    window->pgItems()->hideAndShowActivePage();
    QVERIFY(slotFilter->isEnabled());
}

int main(int argc, char** argv)
{
    // RunWindowTests runs the slots of TestEquip and returns the QTest exit status as the
    // program's result.
    return RunWindowTests<TestEquip>(argc, argv);
}
#include "tst_equip.moc"
