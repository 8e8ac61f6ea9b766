// The Manual Edit, Spellcraft and Omnicraft pages driven in the started main window on a temporary data
// folder: loaders, handlers, item files, gem moves and the summary texts. Dialogs are answered through the
// hooks.
#include "editor/buildlinks.h"
#include "editor/ui/application.h"
#include "editor/ui/controls.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/manualpage.h"
#include "editor/ui/omnicraftpage.h"
#include "editor/ui/qmvmain.h"
#include "editor/ui/spellcraftpage.h"
#include "resources/qmvresources.h"
#include "tests/gui/richtemplate.h"
#include "tests/gui/windowtest.h"
#include "tests/namedpipe.h"
#include "vault/text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

using rich::Bonus;

// Copies the record's raw bytes as they lie in memory, sizeof item long, so that exported files,
// imported slots and the bad-file pipe can be compared with a record byte for byte.
QByteArray ItemBytes(const ItemBlock& item)
{
    return QByteArray(reinterpret_cast<const char*>(&item), sizeof item);
}

// A user's choice in a drop-down list.
void Choose(DropDownList* box, int index)
{
    // Setting the index alone raises no activated signal, which a QComboBox only emits on user
    // interaction; emitting it here after the index is set makes the page react as it would to a
    // real pick.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Returns every entry's text in list order, an empty list for an empty box, so that whole lists
// can be compared in one QCOMPARE.
QStringList Lines(const QComboBox* box)
{
    QStringList lines;
    for (int i = 0; i < box->count(); ++i)
        lines.append(box->itemText(i));
    return lines;
}

// Reads column 1 of each row, where the analysis table holds its values; column 0 holds the row
// labels, as the check on the "Gems over Slots Available" label further down shows.
QStringList Analysis(const QTableWidget* grid)
{
    QStringList values;
    for (int r = 0; r < grid->rowCount(); ++r)
        values.append(grid->item(r, 1)->text());
    return values;
}

} // namespace

// Each slot runs on a fresh main window built by Start from a rich template, with the item page
// brought to the front by Show; file and message dialogs never open but take the names and answers
// queued through the dialogs hooks, whose records (ProposedFileNames, AskedSoFar) the tests then
// read.
class TestItemPages : public QObject
{
    Q_OBJECT
private slots:
    // Loads the application's resources once for the whole run, before any window is made.
    void initTestCase();
    // Runs before every test function and sets up the temporary home that m_home owns, so that
    // files written by one test are never seen by the next.
    void init();
    // Runs after every test function and undoes what init set up, releasing m_home.
    void cleanup();

    void archtypeRowsLoadTheirLists();
    void manualPageShowsSlotExactly();
    void manualEditsStoreSignedValuesAndCutNames();
    void manualResetKeepsUntouchedFields();
    void itemNamesTakeWhatTheRecordHolds();
    void itemExportAndImport();
    void itemImportRefusesBadFiles_data();
    void itemImportRefusesBadFiles();
    void spellcraftFigures();
    void spellcraftLoadAndReset();
    void fifthArchtypeFollowsBonusLevel();
    void placeOmnicraftGem();
    void omnicraftAddUntilFull();
    void omnicraftRemoveEditPushAndClear();
    void gemAnalysisBySlotCount();
    void gemMovesKeepFocusOffEmptyAndReset_data();
    void gemMovesKeepFocusOffEmptyAndReset();
    void loadAfterADialogKeepsFocusOffReset_data();
    void loadAfterADialogKeepsFocusOffReset();

private:
    // Returns a window that has loaded the given template from a file in the test home, with
    // TemplateChanged cleared.
    std::unique_ptr<QmvMain> Start(const TemplateBlock& t);
    // Makes the item page the one in front for the slot, running its loader once.
    static void Show(QmvMain& window, Page* page, int slot);
    // The three lookups find the pages by object name in the window's widget tree, so each test
    // reaches the very page objects the window shows.
    static ManualEditPage* Manual(QmvMain& w) { return Find<ManualEditPage>(&w, QStringLiteral("tManEditTab")); }
    static SpellcraftPage* Craft(QmvMain& w) { return Find<SpellcraftPage>(&w, QStringLiteral("tCrafting")); }
    static OmnicraftPage* Omni(QmvMain& w) { return Find<OmnicraftPage>(&w, QStringLiteral("tOmnicraft")); }

    // The temporary folder of the running test function; Start and the tests put every file they
    // write under its path.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestItemPages::initTestCase()
{
    InitQmvResources();
}

void TestItemPages::init()
{
    EnterTestHome(m_home);
}

void TestItemPages::cleanup()
{
    LeaveTestHome(m_home);
}

std::unique_ptr<QmvMain> TestItemPages::Start(const TemplateBlock& t)
{
    // StartWindow comes from the shared window test helpers and gives a window of its own to each
    // test function.
    auto window = StartWindow();
    const QString path = m_home->path() + QStringLiteral("/items.qmvtemp");
    // A template that cannot be written leaves nothing to test, so qFatal stops the whole run here
    // instead of failing later on an empty window.
    if (!rich::Write(path, t))
        qFatal("cannot write the template");
    window->LoadTemplate(path, window.get());
    // Loading a template may itself count as a change; clearing the flag here lets each test check
    // TemplateChanged for only what it did afterwards.
    window->State().TemplateChanged = false;
    return window;
}

void TestItemPages::Show(QmvMain& window, Page* page, int slot)
{
    // The slot has to be set before the page is activated, because activating runs the loader,
    // which reads CurrentSlot.
    window.State().CurrentSlot = static_cast<std::uint8_t>(slot);
    // When the page is already in front, asking for it again would not reload it; hiding and
    // showing it runs the loader for the new slot instead.
    if (window.pgItems()->activePage() == page)
        window.pgItems()->hideAndShowActivePage();
    else
        window.pgItems()->setActivePage(page);
}

void TestItemPages::archtypeRowsLoadTheirLists()
{
    // Both item pages are loaded for slot 5 first so that their archtype and stat boxes belong to
    // that slot when the cases below pick from them.
    auto t = rich::Template();
    auto w = Start(*t);
    Show(*w, Manual(*w), 5);
    Show(*w, Craft(*w), 5);
    // One row of the table: the object names of an archtype box and of the stat box it fills, the
    // archtype index picked, the stat list's expected length and, where given, the text of its
    // last entry.
    struct Case {
        const char* arch;
        const char* stat;
        int archtype;
        int count;
        const char* last;
    };
    // Cases in order: Manual Edit's third bonus row, Spellcraft's second gem, the first fifth-slot
    // entry, Manual Edit's twelfth row and the Omnicraft editor; in each, picking the archtype
    // fills the stat list, selects its first entry and enables the box.
    const Case cases[] = {
        {"manArch3", "manStat3", 3, 91, "All Archery"}, {"scArch2", "scStat2", 3, 89, "Witchcraft"},
        {"scFifthSelect1", "scFifth1", 5, 18, nullptr}, {"manArch12", "manStat12", 7, 21, nullptr},
        {"omniArch", "omniGemSelect", 4, 32, nullptr},
    };
    for (const Case& c : cases) {
        auto* stat = Find<DropDownList>(w.get(), QString::fromLatin1(c.stat));
        Choose(Find<DropDownList>(w.get(), QString::fromLatin1(c.arch)), c.archtype);
        QCOMPARE(stat->count(), c.count);
        QCOMPARE(stat->currentIndex(), 0);
        QVERIFY(stat->isEnabled());
        // A null last text means the last entry is not checked for that case.
        if (c.last)
            QCOMPARE(stat->itemText(c.count - 1), QString::fromLatin1(c.last));
    }
    // The picks reach the record with stat and value set to 0: manArch3 is Bonuses[2], scArch2 is
    // Gems[1] and scFifthSelect1 is Fifth[0], all of slot 5; the Omnicraft editor's pick touches
    // no record, so it is not checked here.
    const TemplateBlock& tmpl = w->State().CurrentTemplate;
    QCOMPARE(tmpl.ManualItems[5].Bonuses[2], Bonus(3, 0, 0));
    QCOMPARE(tmpl.CraftItems[5].Gems[1], Bonus(3, 0, 0));
    QCOMPARE(tmpl.CraftItems[5].Fifth[0], Bonus(5, 0, 0));
    QVERIFY(w->State().TemplateChanged);
}

void TestItemPages::manualPageShowsSlotExactly()
{
    auto t = rich::Template();
    ItemBlock& item = t->ManualItems[4];
    // Slot 4 is filled with values a careless loader could mangle: a negative value, a stat at the
    // end of its list and the largest value 127.
    rich::Name(item.Name, "Bracer of Sorrows");
    item.Id = 99;
    item.BonusLevel = 42;
    item.Bonuses[0] = Bonus(1, 6, -5);
    item.Bonuses[5] = Bonus(3, 90, 7);
    item.Bonuses[11] = Bonus(7, 20, 127);
    item.Abilities[0] = {2, 132};
    auto w = Start(*t);
    EditorState& state = w->State();
    ManualEditPage* page = Manual(*w);
    // The template's bytes before any page is shown; showing slots 1, 4, 0 and 4 again must
    // neither change a byte nor raise TemplateChanged.
    const QByteArray before = rich::Bytes(state.CurrentTemplate);
    for (int slot : {1, 4, 0, 4}) {
        Show(*w, page, slot);
        QCOMPARE(rich::Bytes(state.CurrentTemplate), before);
        QVERIFY(!state.TemplateChanged);
    }
    QCOMPARE(page->manItemName->text(), QStringLiteral("Bracer of Sorrows"));
    // Bonus(1, 6, -5) shows as archtype "1 - Attributes", stat "Intelligence" and value -5.
    QCOMPARE(page->manArch[0]->currentText(), QStringLiteral("1 - Attributes"));
    QCOMPARE(page->manStat[0]->currentText(), QStringLiteral("Intelligence"));
    QCOMPARE(page->manVal[0]->value(), -5);
    // Stat 90 of archtype 3 is the last of that archtype's 91 entries, the "All Archery" checked
    // in the case table above.
    QCOMPARE(page->manStat[5]->currentText(), QStringLiteral("All Archery"));
    QCOMPARE(page->manVal[11]->value(), 127);
    // An empty row shows the placeholder and keeps its stat and value boxes disabled until an
    // archtype is chosen.
    QCOMPARE(page->manStat[1]->currentText(), QStringLiteral("<Choose Archtype"));
    QVERIFY(!page->manStat[1]->isEnabled() && !page->manVal[1]->isEnabled());
    // Ability kind 2 shows as "Defense", and index 132 is selected in its list, which is enabled;
    // the empty second ability's list stays disabled.
    QCOMPARE(page->manProcKind[0]->currentText(), QStringLiteral("Defense"));
    QCOMPARE(page->manProcArch[0]->currentIndex(), 132);
    QVERIFY(page->manProcArch[0]->isEnabled());
    QVERIFY(!page->manProcArch[1]->isEnabled());

    // A damaged record shows its out-of-range fields empty and stores 0 for them, nothing else.
    ItemBlock& damaged = state.CurrentTemplate.ManualItems[6];
    // Archtype 9 lies past the archtype list, so the loader stores archtype 0 and stat 0 and keeps
    // the value 3.
    damaged.Bonuses[0] = Bonus(9, 4, 3);
    // Stat 40 lies past archtype 2's list, so only the stat goes to 0.
    damaged.Bonuses[1] = Bonus(2, 40, 6);
    // Kind 7 is out of range and becomes 0; index 500 lies past kind 1's list and becomes 0.
    damaged.Abilities[0] = {7, 3};
    damaged.Abilities[1] = {1, 500};
    // The damaged record is changed inside the window's template, so the loader finds it there and
    // the checks below read what it wrote back.
    Show(*w, page, 6);
    QCOMPARE(damaged.Bonuses[0], Bonus(0, 0, 3));
    QCOMPARE(damaged.Bonuses[1], Bonus(2, 0, 6));
    QCOMPARE(damaged.Abilities[0], (AbilityEntry{0, 3}));
    QCOMPARE(damaged.Abilities[1], (AbilityEntry{1, 0}));
    QCOMPARE(page->manArch[0]->currentIndex(), 0);
    QCOMPARE(page->manStat[1]->currentIndex(), 0);
}

void TestItemPages::manualEditsStoreSignedValuesAndCutNames()
{
    auto t = rich::Template();
    auto w = Start(*t);
    EditorState& state = w->State();
    ManualEditPage* page = Manual(*w);
    Show(*w, page, 7);
    const ItemBlock& item = state.CurrentTemplate.ManualItems[7];

    // Archtype 2 then stat 4 in row 3; the first pick already marks the template changed.
    Choose(page->manArch[2], 2);
    Choose(page->manStat[2], 4);
    QVERIFY(state.TemplateChanged);
    // The spin box's -5 lands in the record as a signed value, Bonus(2, 4, -5).
    page->manVal[2]->setValue(-5);
    QCOMPARE(item.Bonuses[2], Bonus(2, 4, -5));
    // Choosing kind 1 and index 17, then switching the kind to 2, empties the index again, both in
    // the record and in the box.
    Choose(page->manProcKind[1], 1);
    Choose(page->manProcArch[1], 17);
    Choose(page->manProcKind[1], 2);
    QCOMPARE(item.Abilities[1], (AbilityEntry{2, 0}));
    QCOMPARE(page->manProcArch[1]->currentIndex(), 0);

    // 70 'x' and "äbcdefg" make 77 characters; "ä" exists in Windows-1252, so the only loss is the
    // length.
    const QString name77 = QString(70, QLatin1Char('x')) + QStringLiteral("äbcdefg");
    page->manItemName->setText(name77);
    // The record holds the first 76 characters, while the box keeps all 77 as typed.
    QCOMPARE(FromCp1252(item.Name.view()), name77.left(76));
    QCOMPARE(page->manItemName->text(), name77);
    // A character the record's character set lacks never gets in: the box shows what the record holds.
    for (QLineEdit* box : {page->manItemName, Craft(*w)->scItemName}) {
        // The check mark has no Windows-1252 code and is dropped, while the euro sign has one and
        // stays, in both pages' name boxes.
        box->setText(QStringLiteral("Rune\u2713 of \u20ACuro"));
        QCOMPARE(box->text(), QStringLiteral("Rune of \u20ACuro"));
    }
    QCOMPARE(FromCp1252(item.Name.view()), QStringLiteral("Rune of \u20ACuro"));
    page->manItemName->setText(name77);

    // Through a template save and load the negative value stays.
    const QString path = m_home->path() + QStringLiteral("/signed.qmvtemp");
    // The queued name answers the save dialog that Save As opens.
    dialogs::QueueFileName(path);
    Find<QAction>(w.get(), QStringLiteral("menSaveAsTemplate"))->trigger();
    // Zeroing the value and clearing the flag after the save means that a -5 seen after the reload
    // can only come from the saved file.
    state.CurrentTemplate.ManualItems[7].Bonuses[2].Value = 0;
    state.TemplateChanged = false;
    w->LoadTemplate(path, w.get());
    Show(*w, page, 7);
    QCOMPARE(page->manVal[2]->value(), -5);
    QCOMPARE(state.CurrentTemplate.ManualItems[7].Bonuses[2], Bonus(2, 4, -5));
    // After the reload the box holds 76 characters, since the record on disk kept no more.
    QCOMPARE(page->manItemName->text(), name77.left(76));
}

void TestItemPages::manualResetKeepsUntouchedFields()
{
    auto t = rich::Template();
    ItemBlock& item = t->ManualItems[1];
    // These fields are set to values Reset Item must not touch, next to the name, bonuses and
    // abilities it clears.
    item.Id = 1234;
    item.Level = 51;
    item.BonusLevel = 35;
    item.ArmorFactor = 102.0f;
    item.HibClasses = 0x55;
    auto w = Start(*t);
    Show(*w, Manual(*w), 1);
    ManualEditPage* page = Manual(*w);
    QTest::mouseClick(page->manResetItem, Qt::LeftButton);
    const ItemBlock& now = w->State().CurrentTemplate.ManualItems[1];
    QCOMPARE(FromCp1252(now.Name.view()), QStringLiteral("<Empty Slot>"));
    for (const StatBonus& b : now.Bonuses)
        QCOMPARE(b, StatBonus{});
    for (const AbilityEntry& a : now.Abilities)
        QCOMPARE(a, (AbilityEntry{0, 0}));
    // Reset sets the bonus level to 5, not 0, while Id, Level, ArmorFactor and HibClasses keep the
    // values set above.
    QCOMPARE(int(now.BonusLevel), 5);
    QCOMPARE(now.Id, 1234);
    QCOMPARE(int(now.Level), 51);
    QCOMPARE(now.ArmorFactor, 102.0f);
    QCOMPARE(now.HibClasses, 0x55u);
    QCOMPARE(page->manStat[0]->currentText(), QStringLiteral("<Choose Archtype"));
    QVERIFY(!page->manVal[0]->isEnabled() && !page->manProcArch[1]->isEnabled());
    QVERIFY(w->State().TemplateChanged);
}

void TestItemPages::itemNamesTakeWhatTheRecordHolds()
{
    auto t = rich::Template();
    auto w = Start(*t);
    const TemplateBlock& tmpl = w->State().CurrentTemplate;
    // 40 'a' and 40 'b' make 80 characters, so 40 'a' and 36 'b' remain at the 76-character limit.
    const QString typed = QString(40, QLatin1Char('a')) + QString(40, QLatin1Char('b'));
    const QString kept = typed.left(76);
    // Pairs a page with its name box and the record name that box writes to.
    struct Box {
        Page* page;
        QLineEdit* edit;
        const Name76& record;
    };
    // The same typing and pasting run on Manual Edit's slot 3 and Spellcraft's slot 3.
    for (const Box& box : {Box{Manual(*w), Manual(*w)->manItemName, tmpl.ManualItems[3].Name},
                           Box{Craft(*w), Craft(*w)->scItemName, tmpl.CraftItems[3].Name}}) {
        Show(*w, box.page, 3);
        // Selecting everything first makes the typed text replace the loaded name instead of
        // adding to it.
        box.edit->setFocus();
        box.edit->selectAll();
        QTest::keyClicks(box.edit, typed);
        QCOMPARE(box.edit->text(), kept);
        QCOMPARE(FromCp1252(box.record.view()), kept);
        // A paste over the whole name keeps its first 76 characters, without the line break.
        box.edit->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("Ring\n") + typed);
        QTest::keySequence(box.edit, QKeySequence::Paste);
        // "Ring" plus the 80 characters cut to 76 leaves "Ring", 40 'a' and 32 'b'.
        QCOMPARE(box.edit->text(), (QStringLiteral("Ring") + typed).left(76));
        QCOMPARE(FromCp1252(box.record.view()), box.edit->text());
    }
}

void TestItemPages::itemExportAndImport()
{
    auto t = rich::Template();
    auto w = Start(*t);
    EditorState& state = w->State();
    ManualEditPage* page = Manual(*w);
    Show(*w, page, 1);
    // A copy taken before the export, so that later changes to slot 1 cannot move the expected
    // bytes.
    const ItemBlock original = state.CurrentTemplate.ManualItems[1];

    const QString path = m_home->path() + QStringLiteral("/cloak.qmvitem");
    dialogs::QueueFileName(path);
    QTest::mouseClick(page->manExportItem, Qt::LeftButton);
    // The proposed file name is the item's name with the .qmvitem extension added.
    QCOMPARE(dialogs::ProposedFileNames().last(), QStringLiteral("Cloak of the Wise.qmvitem"));
    QCOMPARE(ReadAll(path), ItemBytes(original));
    // Writing an item out is no change to the template.
    QVERIFY(!state.TemplateChanged);

    // Into another slot: the record arrives whole and the page shows it; the slot's source stays.
    Show(*w, page, 9);
    dialogs::QueueFileName(path);
    QTest::mouseClick(page->manImportItem, Qt::LeftButton);
    // The whole record, name included, arrives in slot 9 byte for byte.
    QCOMPARE(ItemBytes(state.CurrentTemplate.ManualItems[9]), ItemBytes(original));
    QCOMPARE(page->manItemName->text(), QStringLiteral("Cloak of the Wise"));
    QCOMPARE(page->manStat[1]->currentText(), QStringLiteral("Dexterity"));
    // SlotSource lives in the template, not in the item record, so an import leaves it as it was.
    QCOMPARE(int(state.CurrentTemplate.SlotSource[9]), int(t->SlotSource[9]));
    QVERIFY(state.TemplateChanged);
    // The reload ran while the window held its painting: the page paints again once the window does.
    QVERIFY(w->updatesEnabled() && page->updatesEnabled());

    // A longer file gives its first record.
    const QString longer = m_home->path() + QStringLiteral("/longer.qmvitem");
    // A whole record followed by 300 extra bytes: the import takes the first record and ignores
    // the rest.
    WriteAll(longer, ItemBytes(original) + QByteArray(300, '\x7f'));
    Show(*w, page, 10);
    dialogs::QueueFileName(longer);
    QTest::mouseClick(page->manImportItem, Qt::LeftButton);
    QCOMPARE(ItemBytes(state.CurrentTemplate.ManualItems[10]), ItemBytes(original));

    // A file name cannot hold "/": the proposal has "-" in its place, and the file keeps the name as typed.
    page->manItemName->setText(QStringLiteral("Sword/Shield combo"));
    // An empty queued name cancels the save dialog, so only the proposal is recorded and nothing
    // is written.
    dialogs::QueueFileName(QString());
    QTest::mouseClick(page->manExportItem, Qt::LeftButton);
    QCOMPARE(dialogs::ProposedFileNames().last(), QStringLiteral("Sword-Shield combo.qmvitem"));
    const QString accepted = m_home->path() + QLatin1Char('/') + dialogs::ProposedFileNames().last();
    dialogs::QueueFileName(accepted);
    QTest::mouseClick(page->manExportItem, Qt::LeftButton);
    QVERIFY(QFileInfo(accepted).isFile());
    QCOMPARE(ReadAll(accepted), ItemBytes(state.CurrentTemplate.ManualItems[10]));
    // Only the proposed file name replaces the "/"; the record's name still holds it.
    QCOMPARE(state.CurrentTemplate.ManualItems[10].Name.bytes(), QByteArray("Sword/Shield combo"));

    // A name holding a dot keeps the extension, in the proposal and when typed without it. Exporting to that
    // file again asks first, naming it: No shows the dialog again with it and writes nothing, Yes replaces it.
    page->manItemName->setText(QStringLiteral("Sword/Axe.v2"));
    dialogs::QueueFileName(QString());
    QTest::mouseClick(page->manExportItem, Qt::LeftButton);
    QCOMPARE(dialogs::ProposedFileNames().last(), QStringLiteral("Sword-Axe.v2.qmvitem"));
    // The path typed without the extension; the export adds ".qmvitem", so the file lands at
    // versioned and nothing is written at typed.
    const QString typed = m_home->path() + QStringLiteral("/Sword-Axe.v2");
    const QString versioned = typed + QStringLiteral(".qmvitem");
    dialogs::QueueFileName(typed);
    QTest::mouseClick(page->manExportItem, Qt::LeftButton);
    const QByteArray first = ItemBytes(state.CurrentTemplate.ManualItems[10]);
    QCOMPARE(ReadAll(versioned), first);
    QVERIFY(!QFileInfo::exists(typed));
    // The file did not exist yet, so no question was asked.
    QVERIFY(dialogs::AskedSoFar().isEmpty());
    page->manItemName->setText(QStringLiteral("Sword/Axe.v3"));
    // Queued in order: the path for the first dialog, No for the replace question and an empty
    // name that cancels the dialog shown again.
    dialogs::QueueFileName(typed);
    dialogs::QueueAnswer(QMessageBox::No);
    dialogs::QueueFileName(QString());
    QTest::mouseClick(page->manExportItem, Qt::LeftButton);
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QCOMPARE(dialogs::AskedSoFar().last().caption, QStringLiteral("Replace file?"));
    QCOMPARE(dialogs::AskedSoFar().last().text,
             versioned + QStringLiteral(" already exists.\nDo you want to replace it?"));
    // The dialog shown again after No proposes the full existing path, and the file still holds
    // the first export.
    QCOMPARE(dialogs::ProposedFileNames().last(), versioned);
    QCOMPARE(ReadAll(versioned), first);
    dialogs::QueueFileName(typed);
    dialogs::QueueAnswer(QMessageBox::Yes);
    QTest::mouseClick(page->manExportItem, Qt::LeftButton);
    // The second question, answered Yes, overwrites the file with the v3 record.
    QCOMPARE(dialogs::AskedSoFar().size(), 2);
    QCOMPARE(ReadAll(versioned), ItemBytes(state.CurrentTemplate.ManualItems[10]));
    QVERIFY(ReadAll(versioned) != first);

    // A damaged record's name holds control characters: the proposal drops them, so that the file written is
    // the one proposed, with its extension. The record keeps its name.
    static const char name[] = "Evil\tName\nLine/With/Slash\x81\0end";
    // sizeof name - 1 drops only the string's terminating zero, so the embedded zero and "end" are
    // part of the name stored.
    const QByteArray damaged(name, sizeof name - 1);
    state.CurrentTemplate.ManualItems[10].Name.assign(damaged);
    dialogs::QueueFileName(QString());
    QTest::mouseClick(page->manExportItem, Qt::LeftButton);
    // Tab, line break, the byte 0x81 and the embedded zero are all gone from the proposal, "/"
    // became "-", and the "end" after the zero is still there.
    QCOMPARE(dialogs::ProposedFileNames().last(), QStringLiteral("EvilNameLine-With-Slashend.qmvitem"));
    const QString proposed = m_home->path() + QLatin1Char('/') + dialogs::ProposedFileNames().last();
    dialogs::QueueFileName(proposed);
    QTest::mouseClick(page->manExportItem, Qt::LeftButton);
    QCOMPARE(ReadAll(proposed), ItemBytes(state.CurrentTemplate.ManualItems[10]));
    QCOMPARE(state.CurrentTemplate.ManualItems[10].Name.bytes(), damaged);
}

void TestItemPages::itemImportRefusesBadFiles_data()
{
    // The byte count written to the file; -1 writes no file at all, giving the missing-file row.
    QTest::addColumn<int>("size");
    // When true, an empty file name is queued so that the open dialog is cancelled.
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("kind"); // a path that is no regular file (see tests/namedpipe.h)
    // 287 bytes against the 288 used for the whole-item rows below, so the file is one byte short.
    QTest::newRow("short file") << 287 << false << QString();
    QTest::newRow("empty file") << 0 << false << QString();
    QTest::newRow("missing file") << -1 << false << QString();
    QTest::newRow("cancelled") << 288 << true << QString();
    // Opening a pipe would wait for a writer for good; this one holds a whole item, so an import that opens it
    // reads that item instead of hanging the test.
    QTest::newRow("named pipe holding a whole item") << 288 << false << QStringLiteral("named pipe");
    // A folder at the path; the data byte count plays no part when a kind is given.
    QTest::newRow("folder") << 0 << false << QStringLiteral("folder");
}

void TestItemPages::itemImportRefusesBadFiles()
{
    QFETCH(int, size);
    QFETCH(bool, cancel);
    QFETCH(QString, kind);
    auto t = rich::Template();
    auto w = Start(*t);
    EditorState& state = w->State();
    ManualEditPage* page = Manual(*w);
    Show(*w, page, 1);
    const QString path = m_home->path() + QStringLiteral("/bad.qmvitem");
    // Holds the pipe alive for the test's length when the row asks for one.
    std::unique_ptr<FedPipe> pipe;
    if (!kind.isEmpty())
        pipe = MakePathOfKind(path, kind, ItemBytes(state.CurrentTemplate.ManualItems[2]));
    else if (size >= 0)
        WriteAll(path, QByteArray(size, '\x05'));
    // The template's bytes before the import; a refused import must leave every byte and the
    // changed flag as they were.
    const QByteArray before = rich::Bytes(state.CurrentTemplate);
    dialogs::QueueFileName(cancel ? QString() : path);
    if (!cancel)
        dialogs::QueueAnswer(QMessageBox::Ok);
    QTest::mouseClick(page->manImportItem, Qt::LeftButton);
    QCOMPARE(rich::Bytes(state.CurrentTemplate), before);
    QVERIFY(!state.TemplateChanged);
    if (!cancel) {
        QCOMPARE(dialogs::AskedSoFar().size(), 1);
        // Whatever the reason, the message names the file; the failure output shows the text
        // actually received.
        QVERIFY2(dialogs::AskedSoFar().last().text.contains(QStringLiteral("bad.qmvitem")),
                 qPrintable(dialogs::AskedSoFar().last().text));
        if (!kind.isEmpty())
            QCOMPARE(dialogs::AskedSoFar().last().text, path + QStringLiteral(" is not a regular file"));
        // The window stays on slot 1 and the page still shows slot 1's own name from the template
        // written at start.
        QCOMPARE(int(state.CurrentSlot), 1);
        QCOMPARE(page->manItemName->text(), FromCp1252(t->ManualItems[1].Name.view()));
    } else {
        QVERIFY(dialogs::AskedSoFar().isEmpty());
    }
}

void TestItemPages::spellcraftFigures()
{
    auto t = rich::Template();
    auto w = Start(*t);
    // Numbers keep "." whatever the system's locale.
    const QLocale old;
    // German formats numbers with a comma, so every "." expected below shows that the figures
    // ignore the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EditorState& state = w->State();
    SpellcraftPage* page = Craft(*w);
    Show(*w, page, 8);
    QVERIFY(!state.TemplateChanged);
    QCOMPARE(page->scCurrentCharge->text(), QStringLiteral("0.0"));
    QCOMPARE(page->scBonusLevel->text(), QStringLiteral("0"));
    const CraftBlock& craft = state.CurrentTemplate.CraftItems[8];

    // Choosing the stat stores the gem's first point.
    Choose(page->scArch[0], 1);
    QCOMPARE(page->scVal[0]->currentText(), QStringLiteral("0"));
    QCOMPARE(page->scGem[0]->text(), QStringLiteral("0.0"));
    Choose(page->scStat[0], 1);
    // Picking the stat stores the first point of the value list, 2, at a cost of 1.0, and enables
    // the push to Omnicraft.
    QCOMPARE(craft.Gems[0], Bonus(1, 1, 2));
    QCOMPARE(page->scGem[0]->text(), QStringLiteral("1.0"));
    QVERIFY(page->scPushOmni[0]->isEnabled());

    // Four perfect attribute gems at item level 51: 40.0 against 37.5, red.
    for (std::size_t n = 0; n < GemCount; ++n) {
        Choose(page->scArch[n], 1);
        Choose(page->scStat[n], static_cast<int>(n) + 1);
        Choose(page->scVal[n], 9);
    }
    QCOMPARE(page->scGem[3]->text(), QStringLiteral("16.0"));
    QCOMPARE(page->scHighGem->text(), QStringLiteral("16.0"));
    // The expected 40.0 equals the highest gem, 16, plus half of the other three, 48 / 2.
    QCOMPARE(page->scCurrentCharge->text(), QStringLiteral("40.0"));
    QCOMPARE(page->scImbueCap->text(), QStringLiteral("32.0"));
    QCOMPARE(page->scMaxOvercharge->text(), QStringLiteral("37.5"));
    // 40.0 is over the 37.5 maximum overcharge, and the total shows in red.
    QCOMPARE(page->scCurrentCharge->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(page->scBonusLevel->text(), QString::number(craft.BonusLevel));
    QVERIFY(craft.BonusLevel > 0);

    // Costs 15, 15, 11 and 7: 31.5, blue.
    Choose(page->scVal[0], 8);
    Choose(page->scVal[1], 8);
    Choose(page->scVal[2], 6);
    Choose(page->scStat[3], 9);
    Choose(page->scVal[3], 3);
    // Value index 3 of stat 9 stores the value 28.
    QCOMPARE(craft.Gems[3], Bonus(1, 9, 28));
    QCOMPARE(page->scCurrentCharge->text(), QStringLiteral("31.5"));
    QCOMPARE(page->scCurrentCharge->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    // Item level 5: capacity 3.0 for cloth, 4.0 otherwise.
    Choose(page->scItemLevel, 0);
    Choose(page->scAbsorb, 1);
    QCOMPARE(page->scImbueCap->text(), QStringLiteral("3.0"));
    Choose(page->scAbsorb, 3);
    QCOMPARE(page->scImbueCap->text(), QStringLiteral("4.0"));
    QCOMPARE(int(craft.ItemLevelIndex), 0);
    QCOMPARE(int(craft.AbsorbIndex), 3);
    QLocale::setDefault(old);

    // All Casting offers the single value 1 at 1.0.
    Choose(page->scArch[1], 3);
    Choose(page->scStat[1], 1);
    QCOMPARE(Lines(page->scVal[1]), QStringList{QStringLiteral("1")});
    QCOMPARE(page->scGem[1]->text(), QStringLiteral("1.0"));

    UrlCatcher catcher;
    // The catcher takes https links the button opens, so no browser starts; the handler is removed
    // right after the click.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QTest::mouseClick(page->btnHeraldSC, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral(QMV_URL_GAME_SITE "content/spellcraft-armor-bonuses"))});
}

void TestItemPages::spellcraftLoadAndReset()
{
    auto t = rich::Template();
    // The same four gems as above, with a fifth-slot value of -100, the proc at 127 and a stored
    // bonus level of 200 that does not match the gems.
    CraftBlock& vest = t->CraftItems[6];
    rich::Name(vest.Name, "Vest");
    vest.ItemLevelIndex = 46;
    vest.Gems[0] = Bonus(1, 1, 26);
    vest.Gems[1] = Bonus(1, 2, 26);
    vest.Gems[2] = Bonus(1, 3, 20);
    vest.Gems[3] = Bonus(1, 9, 28);
    vest.Fifth[0] = Bonus(5, 17, 3);
    vest.Fifth[1] = Bonus(1, 1, -100);
    vest.Proc = 127;
    vest.Reserved = 9;
    vest.BonusLevel = 200;
    // Slot 7 gets values past their lists: item level and absorb indexes, a proc of 300, a gem
    // value that is not one of its points and archtype 6.
    CraftBlock& damaged = t->CraftItems[7];
    damaged.ItemLevelIndex = 90;
    damaged.AbsorbIndex = 8;
    damaged.Proc = 300;
    damaged.Gems[0] = Bonus(4, 3, 7);
    damaged.Gems[1] = Bonus(6, 1, 2);
    auto w = Start(*t);
    EditorState& state = w->State();
    SpellcraftPage* page = Craft(*w);
    Show(*w, page, 6);
    QVERIFY(!state.TemplateChanged);
    const CraftBlock& shown = state.CurrentTemplate.CraftItems[6];
    QCOMPARE(page->scItemName->text(), QStringLiteral("Vest"));
    QCOMPARE(
        QStringList({page->scGem[0]->text(), page->scGem[1]->text(), page->scGem[2]->text(), page->scGem[3]->text()}),
        (QStringList{"15.0", "15.0", "11.0", "7.0"}));
    QCOMPARE(page->scCurrentCharge->text(), QStringLiteral("31.5"));
    QCOMPARE(page->scFifth[0]->currentIndex(), 17);
    QCOMPARE(page->scFifthVal[1]->value(), -100);
    // Proc 127 selects entry 127 of the proc list.
    QCOMPARE(page->scProc1->currentIndex(), 127);
    // The stored bonus level follows the gems again.
    QCOMPARE(page->scBonusLevel->text(), QString::number(shown.BonusLevel));
    // Loading recomputes the bonus level from the gems, so the stored 200 is replaced while the
    // gems themselves stay as they were.
    QVERIFY(shown.BonusLevel < 200);
    for (int i = 0; i < GemCount; ++i)
        QCOMPARE(shown.Gems[i], vest.Gems[i]);

    // A damaged record: nearest item level and absorb, empty proc and gems, a focus value not among its
    // points stored as 0.
    Show(*w, page, 7);
    const CraftBlock& mended = state.CurrentTemplate.CraftItems[7];
    // Item level index 90 becomes 46, the nearest valid one, which shows as level 51; absorb 8
    // becomes 5.
    QCOMPARE(page->scItemLevel->currentText(), QStringLiteral("51"));
    QCOMPARE(int(mended.ItemLevelIndex), 46);
    QCOMPARE(int(mended.AbsorbIndex), 5);
    QCOMPARE(mended.Proc, 0);
    // Gem 1 keeps archtype 4 and stat 3 but its value 7 is not among its points and is stored as
    // 0; gem 2, with archtype 6, is emptied whole.
    QCOMPARE(mended.Gems[0], Bonus(4, 3, 0));
    QCOMPARE(page->scGem[0]->text(), QStringLiteral("0.0"));
    QCOMPARE(mended.Gems[1], StatBonus{});
    // Mending a damaged record while loading does not count as a change.
    QVERIFY(!state.TemplateChanged);

    // Reset at template level 50: item level 51, not armour, no proc; Reserved stays.
    Show(*w, page, 6);
    QTest::mouseClick(page->scResetItem, Qt::LeftButton);
    const CraftBlock& reset = state.CurrentTemplate.CraftItems[6];
    // Reset picks item level index 46, level 51, for the template level of 50; absorb and proc go
    // to 0 while Reserved keeps its 9.
    QCOMPARE(int(reset.ItemLevelIndex), 46);
    QCOMPARE(page->scItemLevel->currentText(), QStringLiteral("51"));
    QCOMPARE(int(reset.AbsorbIndex), 0);
    QCOMPARE(reset.Proc, 0);
    QCOMPARE(page->scProc1->currentIndex(), 0);
    QCOMPARE(reset.Reserved, 9);
    for (const StatBonus& g : reset.Gems)
        QCOMPARE(g, StatBonus{});
    for (const StatBonus& f : reset.Fifth)
        QCOMPARE(f, StatBonus{});
    QCOMPARE(FromCp1252(reset.Name.view()), QStringLiteral("<Empty Slot>"));
    QCOMPARE(page->scCurrentCharge->text(), QStringLiteral("0.0"));
    QCOMPARE(page->scBonusLevel->text(), QStringLiteral("0"));
    QVERIFY(state.TemplateChanged);
}

void TestItemPages::fifthArchtypeFollowsBonusLevel()
{
    // An entry with an archtype counts in the bonus level even at value 0: choosing one updates the bonus
    // level at once, as the next load of the item would.
    auto t = rich::Template();
    // Slot 8 is emptied fully so that the fifth-slot entry below is the only thing that counts
    // toward the bonus level.
    CraftBlock& empty = t->CraftItems[8];
    for (StatBonus& g : empty.Gems)
        g = StatBonus{};
    for (StatBonus& f : empty.Fifth)
        f = StatBonus{};
    empty.BonusLevel = 0;
    auto w = Start(*t);
    SpellcraftPage* page = Craft(*w);
    Show(*w, page, 8);
    const CraftBlock& craft = w->State().CurrentTemplate.CraftItems[8];
    QCOMPARE(int(craft.BonusLevel), 0);
    // A skill with no stat and no value counts 1.
    Choose(page->scFifthSelect[0], 3);
    QCOMPARE(craft.Fifth[0], Bonus(3, 0, 0));
    QCOMPARE(int(craft.BonusLevel), 1);
    QCOMPARE(page->scBonusLevel->text(), QStringLiteral("1"));
    QVERIFY(w->State().TemplateChanged);
    // Loading the slot again keeps 1: the figure set on the pick matches what the loader computes.
    Show(*w, page, 8);
    QCOMPARE(int(craft.BonusLevel), 1);
}

void TestItemPages::placeOmnicraftGem()
{
    auto t = rich::Template();
    CraftBlock& c = t->CraftItems[6];
    // Gems 1 and 3 of slot 6 are filled, which leaves gems 2 and 4 as the free rows for placed
    // gems.
    c.Gems[0] = Bonus(1, 1, 26);
    c.Gems[2] = Bonus(1, 3, 20);
    t->OmniGems[2] = Bonus(1, 9, 76);
    auto w = Start(*t);
    EditorState& state = w->State();
    SpellcraftPage* page = Craft(*w);
    Show(*w, page, 6);
    // The pick list shows the template's omnicraft gems as "stat : value", with the Hit Points gem
    // set above last.
    QCOMPARE(Lines(page->scOmniList), (QStringList{"Intelligence : 2", "Heat Resist : 3", "Hit Points : 76"}));
    // Place Gem stays disabled until a line is selected.
    QVERIFY(!page->scPlaceOmniGem->isEnabled());
    page->scOmniList->setItemIndex(2);
    QVERIFY(page->scPlaceOmniGem->isEnabled());
    QTest::mouseClick(page->scPlaceOmniGem, Qt::LeftButton);
    const TemplateBlock& tmpl = state.CurrentTemplate;
    // The placed gem goes into the first free row, gem 2, and leaves the pick list and the
    // template's omnicraft gems.
    QCOMPARE(tmpl.CraftItems[6].Gems[1], Bonus(1, 9, 76));
    QCOMPARE(page->scStat[1]->currentText(), QStringLiteral("Hit Points"));
    QCOMPARE(Lines(page->scOmniList), (QStringList{"Intelligence : 2", "Heat Resist : 3"}));
    QCOMPARE(tmpl.OmniGems[2], StatBonus{});
    QVERIFY(state.TemplateChanged);
    QVERIFY(page->updatesEnabled());

    // Row 4 next; then no room: the message, and the list stays.
    page->scOmniList->setItemIndex(0);
    // Placing Intelligence fills the other free row, gem 4, with Bonus(1, 6, 2).
    QTest::mouseClick(page->scPlaceOmniGem, Qt::LeftButton);
    QCOMPARE(tmpl.CraftItems[6].Gems[3], Bonus(1, 6, 2));
    page->scOmniList->setItemIndex(0);
    // With all four gem rows filled, selecting a line leaves Place Gem disabled; the double-click
    // below gets the message instead.
    QVERIFY(!page->scPlaceOmniGem->isEnabled());
    dialogs::QueueAnswer(QMessageBox::Ok);
    emit page->scOmniList->itemDoubleClicked(page->scOmniList->item(0));
    QCOMPARE(dialogs::AskedSoFar().last().caption, QStringLiteral("Make some room first"));
    QCOMPARE(dialogs::AskedSoFar().last().text, QStringLiteral("There is no room in this spellcrafted item."));
    QCOMPARE(Lines(page->scOmniList), QStringList{"Heat Resist : 3"});
    // Heat Resist has moved up to the first omnicraft entry after the two placements.
    QCOMPARE(tmpl.OmniGems[0], Bonus(2, 4, 3));
}

void TestItemPages::omnicraftAddUntilFull()
{
    auto t = rich::Template();
    // All omnicraft entries but the last are filled, and the list shows 47 lines.
    for (int i = 0; i < OmniGemCount - 1; ++i)
        t->OmniGems[i] = Bonus(2, 1 + i % 9, 17);
    auto w = Start(*t);
    EditorState& state = w->State();
    OmnicraftPage* page = Omni(*w);
    Show(*w, page, 0);
    QCOMPARE(page->omniGemList->count(), 47);
    Choose(page->omniArch, 1);
    Choose(page->omniGemSelect, 9);
    Choose(page->omniGemValue, 9);
    // Attributes, stat 9, value index 9 is the Bonus(1, 9, 76) stored below, with a cost of 19.0.
    QCOMPARE(page->lGemImbueCost->text(), QStringLiteral("19.0"));
    QVERIFY(page->omniAddGem->isEnabled());
    // Cleared so that the add alone is seen to mark the template changed.
    state.TemplateChanged = false;
    QTest::mouseClick(page->omniAddGem, Qt::LeftButton);
    // The gem goes into entry 47, the last free one; the editor is reset to archtype 0 and Add Gem
    // turns off.
    QCOMPARE(state.CurrentTemplate.OmniGems[47], Bonus(1, 9, 76));
    QCOMPARE(page->omniGemList->count(), 48);
    QCOMPARE(page->omniArch->currentIndex(), 0);
    QVERIFY(!page->omniAddGem->isEnabled());
    QVERIFY(state.TemplateChanged);

    // With 48 gems a chosen stat leaves the push buttons off; a push that comes anyway gets the message.
    Choose(page->omniArch, 1);
    Choose(page->omniGemSelect, 1);
    QVERIFY(!page->omniAddGem->isEnabled());
    const QByteArray before = rich::Bytes(state.CurrentTemplate);
    dialogs::QueueAnswer(QMessageBox::Ok);
    // The slot is called directly because the disabled button cannot be clicked; it must show the
    // message and change nothing.
    page->moveGemToOmni(page->omniAddGem);
    QCOMPARE(dialogs::AskedSoFar().last().caption, QStringLiteral("Omnicraft Full"));
    QCOMPARE(dialogs::AskedSoFar().last().text, QStringLiteral("No room in omnicrafted item"));
    QCOMPARE(rich::Bytes(state.CurrentTemplate), before);
}

void TestItemPages::omnicraftRemoveEditPushAndClear()
{
    auto t = rich::Template();
    t->OmniGems[2] = Bonus(1, 1, 29);
    t->CraftItems[6].Gems[1] = Bonus(3, 20, 4);
    auto w = Start(*t);
    EditorState& state = w->State();
    const TemplateBlock& tmpl = state.CurrentTemplate;
    OmnicraftPage* page = Omni(*w);
    Show(*w, page, 6);
    // Nothing in the list is selected yet, so Remove Gem is disabled.
    QVERIFY(!page->omniRemoveGem->isEnabled());

    // A Ctrl-click that takes the selection away leaves nothing to edit or remove.
    const QPoint line0 = page->omniGemList->visualItemRect(page->omniGemList->item(0)).center();
    QTest::mouseClick(page->omniGemList->viewport(), Qt::LeftButton, {}, line0);
    QVERIFY(page->omniRemoveGem->isEnabled() && page->omniEditGem->isEnabled());
    QTest::mouseClick(page->omniGemList->viewport(), Qt::LeftButton, Qt::ControlModifier, line0);
    QVERIFY(!page->omniRemoveGem->isEnabled() && !page->omniEditGem->isEnabled());
    // Called directly with no selection, the remove slot takes nothing away: the list still has 3
    // lines.
    page->omniRemoveGemClick(page->omniRemoveGem);
    QCOMPARE(page->omniGemList->count(), 3);

    page->omniGemList->setItemIndex(0);
    QVERIFY(page->omniRemoveGem->isEnabled() && page->omniEditGem->isEnabled());
    QTest::mouseClick(page->omniRemoveGem, Qt::LeftButton);
    QCOMPARE(tmpl.OmniGems[0], Bonus(2, 4, 3));
    QCOMPARE(tmpl.OmniGems[1], Bonus(1, 1, 29));
    QCOMPARE(tmpl.OmniGems[2], StatBonus{});
    QCOMPARE(Lines(page->omniGemList), (QStringList{"Heat Resist : 3", "Strength : 29"}));
    QVERIFY(!page->omniRemoveGem->isEnabled());
    QVERIFY(state.TemplateChanged);

    // Edit takes the gem out into the editor; adding it again appends it.
    page->omniGemList->setItemIndex(0);
    // Edit loads the selected gem into the archtype, stat and value boxes and takes it out of the
    // list.
    QTest::mouseClick(page->omniEditGem, Qt::LeftButton);
    QCOMPARE(page->omniArch->currentIndex(), 2);
    QCOMPARE(page->omniGemSelect->currentText(), QStringLiteral("Heat Resist"));
    QCOMPARE(page->omniGemValue->currentText(), QStringLiteral("3"));
    QCOMPARE(page->lGemImbueCost->text(), QStringLiteral("4.0"));
    QCOMPARE(Lines(page->omniGemList), QStringList{"Strength : 29"});
    // Adding the edited gem again puts it after Strength, at the end.
    QTest::mouseClick(page->omniAddGem, Qt::LeftButton);
    QCOMPARE(Lines(page->omniGemList), (QStringList{"Strength : 29", "Heat Resist : 3"}));

    // Pushing gem 2 of the spellcrafted item appends it and empties that gem row.
    SpellcraftPage* craft = Craft(*w);
    Show(*w, craft, 6);
    QVERIFY(craft->scPushOmni[1]->isEnabled());
    // Gem 2 of slot 6 goes to the first free omnicraft entry, 2, and its row on the Spellcraft
    // page is emptied.
    QTest::mouseClick(craft->scPushOmni[1], Qt::LeftButton);
    QCOMPARE(tmpl.OmniGems[2], Bonus(3, 20, 4));
    QCOMPARE(tmpl.CraftItems[6].Gems[1], StatBonus{});
    QCOMPARE(craft->scArch[1]->currentText(), QStringLiteral("<Choose Type>"));
    // The Spellcraft pick list reflects the pushed gem at once, with 3 lines.
    QCOMPARE(craft->scOmniList->count(), 3);

    // Clearing keeps the editor's choices.
    Show(*w, page, 6);
    Choose(page->omniArch, 4);
    Choose(page->omniGemSelect, 2);
    // Clear empties every omnicraft entry and the list but leaves the editor's stat choice; the
    // analysis' first value, the gem count, drops to 0.
    QTest::mouseClick(page->omniClearList, Qt::LeftButton);
    for (const StatBonus& g : tmpl.OmniGems)
        QCOMPARE(g, StatBonus{});
    QCOMPARE(page->omniGemList->count(), 0);
    QCOMPARE(page->omniGemSelect->currentIndex(), 2);
    QCOMPARE(Analysis(page->omniStatsPage).first(), QStringLiteral("0"));
}

void TestItemPages::gemAnalysisBySlotCount()
{
    auto t = rich::Template();
    // Nine gems of value 29, each shown at a cost of 16.0.
    for (int i = 0; i < 9; ++i)
        t->OmniGems[i] = Bonus(1, 1 + i % 8, 29);
    auto w = Start(*t);
    OmnicraftPage* page = Omni(*w);
    Show(*w, page, 0);
    // Values in order: the gem count, the slots available, the gems over the slots and three
    // costs.
    QCOMPARE(Analysis(page->omniStatsPage), (QStringList{"9", "0", "9", "16.0", "16.0", "16.0"}));
    Choose(page->omniSlotCount, 2);
    // Index 2 gives 8 slots, 1 gem over; index 3 gives 12 slots, and the gems over stay at 0
    // instead of going below.
    QCOMPARE(Analysis(page->omniStatsPage), (QStringList{"9", "8", "1", "16.0", "16.0", "16.0"}));
    Choose(page->omniSlotCount, 3);
    QCOMPARE(Analysis(page->omniStatsPage), (QStringList{"9", "12", "0", "16.0", "16.0", "16.0"}));
    QCOMPARE(page->omniStatsPage->item(2, 0)->text(), QStringLiteral("Gems over Slots Available"));
    // Changing the slot count only changes the analysis, not the template.
    QVERIFY(!w->State().TemplateChanged);
}

void TestItemPages::gemMovesKeepFocusOffEmptyAndReset_data()
{
    // Empty Gem List and Reset Item follow these controls in the tab order and ask nothing.
    QTest::addColumn<int>("gems"); // omnicraft gems in the list
    QTest::addColumn<QString>("control");
    // A double-click is made on the list's first line; otherwise the control gets the focus by Tab
    // and takes a Space.
    QTest::addColumn<bool>("doubleClick"); // on the list's first line; else Space on the control
    // The object name of the widget that must hold the focus after the move.
    QTest::addColumn<QString>("focus");
    QTest::newRow("Edit Gem") << 2 << "omniEditGem" << false << "omniGemValue";
    QTest::newRow("Remove Gem") << 2 << "omniRemoveGem" << false << "omniGemList";
    // Once the last gem is removed the list has nothing left to focus, so the focus goes to the
    // archtype box.
    QTest::newRow("Remove Gem, the last") << 1 << "omniRemoveGem" << false << "omniArch";
    QTest::newRow("Add Gem to an empty list") << 0 << "omniAddGem" << false << "omniArch";
    QTest::newRow("double-click edits the last gem") << 1 << "omniGemList" << true << "omniGemValue";
    QTest::newRow("Place Gem") << 2 << "scPlaceOmniGem" << false << "scOmniList";
    QTest::newRow("Place Gem, the last") << 1 << "scPlaceOmniGem" << false << "scArch1";
    QTest::newRow("double-click places the last gem") << 1 << "scOmniList" << true << "scArch1";
    // Pushing gem row 2 sends the focus to the next row's archtype; after row 4 it goes to the
    // first fifth-slot box.
    QTest::newRow(">> of gem row 2") << 2 << "scPushOmni2" << false << "scArch3";
    QTest::newRow(">> of gem row 4") << 2 << "scPushOmni4" << false << "scFifthSelect1";
}

void TestItemPages::gemMovesKeepFocusOffEmptyAndReset()
{
    QFETCH(int, gems);
    QFETCH(QString, control);
    QFETCH(bool, doubleClick);
    QFETCH(QString, focus);
    auto t = rich::Template();
    // All omnicraft entries are cleared so that the row's gem count alone decides the list's
    // length.
    for (StatBonus& g : t->OmniGems)
        g = StatBonus{};
    const StatBonus omni[] = {Bonus(1, 1, 29), Bonus(2, 4, 3)};
    for (int i = 0; i < gems; ++i)
        t->OmniGems[i] = omni[i];
    // Room for a placed gem in row 1.
    StatBonus* rows = t->CraftItems[6].Gems;
    // Rows 1 and 3 are free for a placed gem, while rows 2 and 4 hold gems for the >> buttons.
    rows[0] = StatBonus{};
    rows[1] = Bonus(3, 20, 4);
    rows[2] = StatBonus{};
    rows[3] = Bonus(1, 9, 28);
    auto w = Start(*t);
    // QApplication::focusWidget is checked below, which needs the window to be active.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    const TemplateBlock& tmpl = w->State().CurrentTemplate;
    OmnicraftPage* page = Omni(*w);
    SpellcraftPage* craft = Craft(*w);
    // Controls named "omni..." are on the Omnicraft page, the others on the Spellcraft page.
    Show(*w, control.startsWith(QLatin1String("omni")) ? static_cast<Page*>(page) : craft, 6);
    if (control == QLatin1String("omniEditGem") || control == QLatin1String("omniRemoveGem"))
        page->omniGemList->setItemIndex(0);
    if (control == QLatin1String("scPlaceOmniGem"))
        craft->scOmniList->setItemIndex(0);
    // A full choice of archtype, stat and value enables Add Gem.
    if (control == QLatin1String("omniAddGem")) {
        Choose(page->omniArch, 1);
        Choose(page->omniGemSelect, 9);
        Choose(page->omniGemValue, 9);
    }
    auto* used = Find<QWidget>(w.get(), control);
    // A disabled control would take neither the Space nor the double-click, and the check on the
    // move would mean nothing.
    QVERIFY(used->isEnabled());
    const QByteArray before = rich::Bytes(tmpl);
    if (doubleClick) {
        auto* list = qobject_cast<ListBox*>(used);
        const QPoint line = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line);
        // The first click puts the focus on the list, as a user's double-click would, before the
        // double-click itself.
        QCOMPARE(QApplication::focusWidget(), used);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line);
    } else {
        used->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), used);
        QTest::keyClick(used, Qt::Key_Space);
    }
    // The move has to change the template, or the focus check below would test a step that never
    // ran.
    QVERIFY(rich::Bytes(tmpl) != before);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);

    // Space again neither empties the gem list nor resets the item.
    const QByteArray moved = rich::Bytes(tmpl);
    // Space goes to whatever now holds the focus; a combo box opens its popup on Space, which is
    // closed again so that it does not stay open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    if (auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget()))
        box->hidePopup();
    // Nothing changed: the focus landed on neither Empty Gem List nor Reset Item.
    QCOMPARE(rich::Bytes(tmpl), moved);
}

void TestItemPages::loadAfterADialogKeepsFocusOffReset_data()
{
    // The Spellcraft control given the focus before the load.
    QTest::addColumn<QString>("focused"); // the control that has the focus on the Spellcraft page
    QTest::addColumn<int>("source");      // slot 0's source in the template loaded
    QTest::addColumn<QString>("focus");   // the window's focus after the load
    // Slot 0 is a manual item: the load brings the Manual Edit page to the front, which was left on Reset Item.
    QTest::newRow("Manual Edit page left on Reset Item") << "scItemName" << int(SourceManual) << "manItemName";
    // Slot 0 is spellcrafted and the template has no omnicraft gems: the pick list empties under the focus.
    QTest::newRow("pick list emptied") << "scOmniList" << int(SourceCrafted) << "scArch1";
}

// A load runs while the window is not yet active again after the file dialog: the focus rules hold all the
// same, and once the window is active Space acts on neither Reset Item.
void TestItemPages::loadAfterADialogKeepsFocusOffReset()
{
    QFETCH(QString, focused);
    QFETCH(int, source);
    QFETCH(QString, focus);
    auto t = rich::Template();
    auto w = Start(*t);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // Slot 1 on the Manual Edit page is left with the focus on Reset Item; the page keeps that
    // focus while the Spellcraft page is in front.
    Show(*w, Manual(*w), 1);
    Manual(*w)->manResetItem->setFocus(Qt::TabFocusReason);
    Show(*w, Craft(*w), 2);
    Find<QWidget>(w.get(), focused)->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);

    auto loaded = rich::Template();
    // The loaded template's slot 0 source decides which page the load brings to the front.
    loaded->SlotSource[0] = static_cast<std::uint8_t>(source);
    // No omnicraft gems, so the Spellcraft pick list has no lines after the load.
    for (StatBonus& g : loaded->OmniGems)
        g = StatBonus{};
    const QString path = m_home->path() + QStringLiteral("/loaded.qmvtemp");
    QVERIFY(rich::Write(path, *loaded));
    // A widget of its own takes the active window away from the main one, as the file dialog
    // would.
    QWidget dialog; // stands for the file dialog, which leaves another window active
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    w->State().TemplateChanged = false;
    dialogs::QueueFileName(path);
    Choose(*w, "menLoadTemplate");
    // The load asks nothing, and with the window inactive its focus widget is checked instead of
    // the application's.
    QVERIFY(dialogs::AskedSoFar().isEmpty());
    QVERIFY(w->focusWidget());
    QCOMPARE(w->focusWidget()->objectName(), focus);

    dialog.hide();
    // Once the window is active again, the focus is still where the load put it.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    const TemplateBlock before = w->State().CurrentTemplate;
    // A Space on that focus must reset nothing; a combo's popup is closed again below.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    if (auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget()))
        box->hidePopup();
    TemplateBlock after = w->State().CurrentTemplate;
    // In the first row the Space is typed into slot 0's name box, so the name is put back before
    // the records are compared.
    after.ManualItems[0].Name = before.ManualItems[0].Name; // the blank typed into the name box
    QCOMPARE(rich::Bytes(after), rich::Bytes(before));
}

int main(int argc, char** argv)
{
    // The test class runs under the shared window test runner with the program's arguments.
    return RunWindowTests<TestItemPages>(argc, argv);
}

#include "tst_itempages.moc"
