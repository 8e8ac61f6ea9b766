// The archtype rows without a window: every tag group's stat list, reset, store and follow-up, and the
// message for a tag that names no row.
#include "editor/gemtables.h"
#include "editor/ui/archrows.h"
#include "editor/ui/controls.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/editorhost.h"
#include "editor/ui/texts.h"
#include "vault/codesets.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <cstring>
#include <memory>

namespace
{

// A host that records the refreshes asked of it.
class FakeHost : public EditorHost
{
public:
    // The state ArchRows reads and writes through State(); the tests set CurrentSlot,
    // CurrentTemplate and ControlsLoading on it directly.
    EditorState state;
    // Built with this host, so the rows' stores land in state and their refresh requests come back
    // to StatRefresh below.
    ArchRows arch{*this};
    // Each sender StatRefresh was called with, in call order; the tests expect either the chosen
    // row's archtype box or nothing.
    QList<QObject*> statRefreshes;

    EditorState& State() override { return state; }
    // The remaining hooks do nothing; of the host's hooks the tests check only StatRefresh.
    void pgItemsChange(QObject*) override {}
    void pgStatsChange(QObject*) override {}
    void WriteIniFile(QObject*) override {}
    void StatRefresh(QObject* sender) override { statRefreshes.append(sender); }
    void EquipListRefresh(QObject*) override {}
    void ShowMiniReport() override {}
    ArchRows& Arch() override { return arch; }
    void ChooseSlotSource(int) override {}
    void ShowItemPage(int) override {}
};

// The tag and the object names of one row's archtype box, stat box, value control and push button;
// push is empty for rows without a button.
struct RowNames {
    int tag;
    QString arch;
    QString stat;
    QString value;
    QString push;
};

// The 24 rows with the names the pages give them.
QList<RowNames> AllRows()
{
    // Tags: manual 1 to 12, fifth slot 20 to 22, filter 25 to 28, gem 30 to 33, omnicraft 35. The
    // gaps hold no row, which tagOutsideTheTable relies on.
    QList<RowNames> rows;
    const auto name = [](const char* base, int n) { return QString::fromLatin1(base) + QString::number(n); };
    for (int n = 1; n <= 12; ++n)
        rows.append({n, name("manArch", n), name("manStat", n), name("manVal", n), QString()});
    // For n = 1 this gives tag 20 with the boxes scFifthSelect1, scFifth1 and scFifthVal1.
    for (int n = 1; n <= 3; ++n)
        rows.append({19 + n, name("scFifthSelect", n), name("scFifth", n), name("scFifthVal", n), QString()});
    for (int n = 1; n <= 4; ++n)
        rows.append({24 + n, name("fArch", n), name("fStatFilter", n), name("fStatVal", n), QString()});
    for (int n = 1; n <= 4; ++n)
        rows.append({29 + n, name("scArch", n), name("scStat", n), name("scVal", n), name("scPushOmni", n)});
    // The omnicraft row is the only one whose names carry no number.
    rows.append({35, QStringLiteral("omniArch"), QStringLiteral("omniGemSelect"), QStringLiteral("omniGemValue"),
                 QStringLiteral("omniAddGem")});
    return rows;
}

// Every line including index 0, so comparisons also see a placeholder line such as "<Empty Stat
// Slot>".
QStringList Lines(const QComboBox* box)
{
    QStringList lines;
    for (int i = 0; i < box->count(); ++i)
        lines.append(box->itemText(i));
    return lines;
}

} // namespace

// Drives ArchRows through a FakeHost and bare widgets, calling ArchChange as a box's handler
// would, and checks the stat lists, the stored bonus and which callbacks fired.
class TestArchRows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rowsAreBuiltWithTheirLists();
    void statListByTagAndArchtype_data();
    void statListByTagAndArchtype();
    void chooseTypeEmptiesTheRow_data();
    void chooseTypeEmptiesTheRow();
    void storeAndFollowUpByTag_data();
    void storeAndFollowUpByTag();
    void loadingStoresWithoutMarkingOrRefreshing();
    void tagOutsideTheTable_data();
    void tagOutsideTheTable();

private:
    // Makes one row's widgets as a page would: rows from FirstGemTag on get the first
    // GemArchtypeCount archtype lines, a points box and a push button; the others get every
    // archtype line and a spin box.
    ArchRow Build(const RowNames& names);
    // Dereferences without a check, so only for tags that have a row.
    const ArchRow& Row(int tag) { return *m_host->arch.row(tag); }
    // A user's pick: the index is set first, because ArchChange reads it from the box it is given.
    void Choose(int tag, int archtype)
    {
        Row(tag).arch->setItemIndex(archtype);
        m_host->arch.ArchChange(Row(tag).arch);
    }

    std::unique_ptr<FakeHost> m_host;
    // Parent of every row widget; reset before m_host in cleanup.
    std::unique_ptr<QWidget> m_holder;
    // Senders of the FilterChange and scBaseChange callbacks that init installs.
    QList<QObject*> m_filterChanges;
    QList<QObject*> m_baseChanges;
};

ArchRow TestArchRows::Build(const RowNames& names)
{
    const bool gem = names.tag >= ArchRows::FirstGemTag;
    ArchRow row;
    row.arch = new DropDownList(names.arch, m_holder.get());
    const auto archLines = texts::Lines(codes::ArchtypeNames);
    row.arch->setLines(gem ? archLines.mid(0, codes::GemArchtypeCount) : archLines);
    SetTag(row.arch, names.tag);
    row.stat = new DropDownList(names.stat, m_holder.get());
    row.stat->setEnabled(false);
    if (gem) {
        row.points = new DropDownList(names.value, m_holder.get());
        row.push = new QPushButton(m_holder.get());
        row.push->setObjectName(names.push);
    } else {
        row.spin = new QSpinBox(m_holder.get());
        row.spin->setObjectName(names.value);
        // The range a StatBonus Value can hold as std::int8_t.
        row.spin->setRange(-128, 127);
        row.spin->setEnabled(false);
    }
    return row;
}

void TestArchRows::init()
{
    // Clears answers or records a failed earlier test may have left.
    dialogs::ResetHooks();
    m_host = std::make_unique<FakeHost>();
    m_holder = std::make_unique<QWidget>();
    m_filterChanges.clear();
    m_baseChanges.clear();
    // Rows are added in AllRows order, so tags rise from 1 to 35.
    for (const RowNames& names : AllRows())
        m_host->arch.addRow(Build(names));
    // The callbacks only record their sender, so the tests see which rows asked for a filter store
    // or a base refresh.
    m_host->arch.FilterChange = [this](QObject* sender) { m_filterChanges.append(sender); };
    m_host->arch.scBaseChange = [this](QObject* sender) { m_baseChanges.append(sender); };
}

void TestArchRows::cleanup()
{
    // Every answer a test queued must have been asked for.
    QVERIFY(dialogs::HooksEmpty());
    m_holder.reset();
    m_host.reset();
}

void TestArchRows::rowsAreBuiltWithTheirLists()
{
    int count = 0;
    // Over every byte value, a tag has a row exactly when IsArchTag says it is an archtype tag.
    for (int tag = 0; tag < 256; ++tag) {
        QCOMPARE(ArchRows::IsArchTag(tag), m_host->arch.row(tag) != nullptr);
        count += ArchRows::IsArchTag(tag) ? 1 : 0;
    }
    QCOMPARE(count, 24);
    // Tags 1 and 28 get the full 8-line archtype list; 30 and 35, gem rows, get 5.
    QCOMPARE(Row(1).arch->count(), 8);
    QCOMPARE(Row(28).arch->count(), 8);
    QCOMPARE(Row(30).arch->count(), 5);
    QCOMPARE(Row(35).arch->count(), 5);
}

void TestArchRows::statListByTagAndArchtype_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("archtype");
    QTest::addColumn<QStringList>("lines");
    // Manual, fifth-slot and filter rows list codes::StatNames, gem and omnicraft rows
    // gems::SpellcraftStats; the number in a row's name is the list's size.
    const auto man = [](int a) { return texts::Lines(codes::StatNames(a)); };
    const auto sc = [](int a) { return texts::Lines(gems::SpellcraftStats(a)); };
    QTest::newRow("manual skills: 91") << 3 << 3 << man(3);
    QTest::newRow("gem skills: 89") << 30 << 3 << sc(3);
    QTest::newRow("fifth-slot ToA") << 20 << 5 << man(5);
    QTest::newRow("manual attributes") << 12 << 1 << man(1);
    QTest::newRow("fifth-slot mythical") << 22 << 7 << man(7);
    QTest::newRow("filter focus: 33") << 25 << 4 << man(4);
    QTest::newRow("filter PvE") << 28 << 6 << man(6);
    QTest::newRow("gem focus: 32") << 33 << 4 << sc(4);
    QTest::newRow("gem resists: 10") << 31 << 2 << sc(2);
    QTest::newRow("omnicraft attributes: 11") << 35 << 1 << sc(1);
}

void TestArchRows::statListByTagAndArchtype()
{
    QFETCH(int, tag);
    QFETCH(int, archtype);
    QFETCH(QStringList, lines);
    const ArchRow& row = Row(tag);
    // A nonzero value first, so reading 0 afterwards shows the choice reset it.
    if (row.spin)
        row.spin->setValue(9);
    Choose(tag, archtype);
    QCOMPARE(Lines(row.stat), lines);
    QCOMPARE(row.stat->itemIndex(), 0);
    QCOMPARE(row.stat->itemText(0), QStringLiteral("<Empty Stat Slot>"));
    QVERIFY(row.stat->isEnabled());
    if (row.spin) {
        QCOMPARE(row.spin->value(), 0);
        QVERIFY(row.spin->isEnabled());
    } else {
        // On a gem row the points box holds only "0", and it and the push button stay disabled
        // after the archtype choice.
        QCOMPARE(Lines(row.points), QStringList{QStringLiteral("0")});
        QCOMPARE(row.points->itemIndex(), 0);
        QVERIFY(!row.points->isEnabled());
        QVERIFY(!row.push->isEnabled());
    }
    // The counts the two skill lists must have: the gem list lacks All Dual Wielding and All Archery.
    if (tag == 3)
        QCOMPARE(lines.size(), 91);
    if (tag == 30)
        QCOMPARE(lines.size(), 89);
}

void TestArchRows::chooseTypeEmptiesTheRow_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("archtype");
    QTest::newRow("manual") << 5 << 0;
    QTest::newRow("fifth slot") << 21 << 0;
    QTest::newRow("filter") << 27 << 0;
    // A filter row's archtype its box lacks (a damaged record's) shows as none.
    QTest::newRow("filter without a choice") << 27 << -1;
    QTest::newRow("gem") << 32 << 0;
    QTest::newRow("omnicraft") << 35 << 0;
}

void TestArchRows::chooseTypeEmptiesTheRow()
{
    QFETCH(int, tag);
    QFETCH(int, archtype);
    const ArchRow& row = Row(tag);
    // The row is first filled (archtype 3, stat 5, a value) so that the reset is visible.
    Choose(tag, 3);
    row.stat->setItemIndex(5);
    std::unique_ptr<QSignalSpy> valueSpy;
    if (row.spin) {
        row.spin->setValue(10);
        // The spy starts after setValue(10), so only the reset's valueChanged is counted.
        valueSpy = std::make_unique<QSignalSpy>(row.spin, &QSpinBox::valueChanged);
    } else {
        // Gem rows get points lines and enabled controls by hand, standing for a stat already
        // chosen.
        row.points->setLines({QStringLiteral("1"), QStringLiteral("2")});
        row.points->setEnabled(true);
        row.push->setEnabled(true);
    }

    Choose(tag, archtype);
    QCOMPARE(row.arch->itemIndex(), archtype);
    // With no archtype chosen at all the stat box is empty: no earlier stat stays shown.
    if (archtype == 0)
        QCOMPARE(Lines(row.stat), QStringList{QStringLiteral("<Choose Archtype")});
    else
        QCOMPARE(Lines(row.stat), QStringList{});
    // The stat box's index equals the archtype's: 0 for the single placeholder line, -1 for the
    // empty list.
    QCOMPARE(row.stat->itemIndex(), archtype);
    QVERIFY(!row.stat->isEnabled());
    if (row.spin) {
        QCOMPARE(row.spin->value(), 0);
        QVERIFY(!row.spin->isEnabled());
        // The value handler hears the reset to 0, as a page's value handler must.
        QCOMPARE(valueSpy->count(), 1);
    } else {
        QCOMPARE(Lines(row.points), QStringList{QStringLiteral("0")});
        // Index -1 although the box holds the line "0": nothing is selected.
        QCOMPARE(row.points->itemIndex(), -1);
        QVERIFY(!row.points->isEnabled());
        QVERIFY(!row.push->isEnabled());
    }
}

void TestArchRows::storeAndFollowUpByTag_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("offset"); // of the stored bonus in the template; -1 for none
    QTest::addColumn<bool>("filter");
    QTest::addColumn<bool>("base");
    // Must match the CurrentSlot the test sets, since StoredBonus looks in the current slot's
    // items.
    constexpr int slot = 4;
    // Byte offset of Bonuses[n - 1] of ManualItems[slot]; manual(12) is the last of that item's
    // bonuses.
    const auto manual = [](int n) {
        return int(offsetof(TemplateBlock, ManualItems) + slot * sizeof(ItemBlock) + offsetof(ItemBlock, Bonuses) +
                   (n - 1) * sizeof(StatBonus));
    };
    // n counts from 0 here, so craft(offsetof(CraftBlock, Gems), 3) is Gems[3] of
    // CraftItems[slot].
    const auto craft = [](std::size_t field, int n) {
        return int(offsetof(TemplateBlock, CraftItems) + slot * sizeof(CraftBlock) + field + n * sizeof(StatBonus));
    };
    QTest::newRow("manual 1") << 1 << manual(1) << false << false;
    QTest::newRow("manual 12") << 12 << manual(12) << false << false;
    QTest::newRow("fifth 1") << 20 << craft(offsetof(CraftBlock, Fifth), 0) << false << false;
    QTest::newRow("fifth 3") << 22 << craft(offsetof(CraftBlock, Fifth), 2) << false << false;
    // Filter and omnicraft rows store into no template bonus, so StoredBonus returns null for
    // them.
    QTest::newRow("filter 1") << 25 << -1 << true << false;
    QTest::newRow("filter 4") << 28 << -1 << true << false;
    QTest::newRow("gem 1") << 30 << craft(offsetof(CraftBlock, Gems), 0) << false << true;
    QTest::newRow("gem 4") << 33 << craft(offsetof(CraftBlock, Gems), 3) << false << true;
    QTest::newRow("omnicraft") << 35 << -1 << false << true;
}

void TestArchRows::storeAndFollowUpByTag()
{
    QFETCH(int, tag);
    QFETCH(int, offset);
    QFETCH(bool, filter);
    QFETCH(bool, base);
    EditorState& state = m_host->state;
    state.CurrentSlot = 4;
    // Every byte of the template set, so that a store anywhere else shows.
    std::memset(static_cast<void*>(&state.CurrentTemplate), 0x11, sizeof(TemplateBlock));
    TemplateBlock expected = state.CurrentTemplate;
    if (offset >= 0) {
        // Choosing archtype 3 must leave {3, 0, 0}: the chosen archtype in the first field, stat
        // and value zeroed, the three trailing bytes still 0x11.
        StatBonus stored{2, 5, 10, {0x11, 0x11, 0x11}};
        std::memcpy(reinterpret_cast<char*>(&state.CurrentTemplate) + offset, &stored, sizeof stored);
        StatBonus reset{3, 0, 0, {0x11, 0x11, 0x11}};
        std::memcpy(reinterpret_cast<char*>(&expected) + offset, &reset, sizeof reset);
        // StoredBonus points into CurrentTemplate itself, at the offset computed above.
        QCOMPARE(ArchRows::StoredBonus(state, tag),
                 reinterpret_cast<StatBonus*>(reinterpret_cast<char*>(&state.CurrentTemplate) + offset));
    } else {
        QVERIFY(!ArchRows::StoredBonus(state, tag));
    }

    Choose(tag, 3);
    // The whole block compared, so only that one bonus may have changed.
    QVERIFY(std::memcmp(&state.CurrentTemplate, &expected, sizeof(TemplateBlock)) == 0);
    QVERIFY(state.TemplateChanged);
    QCOMPARE(m_filterChanges, filter ? QList<QObject*>{Row(tag).arch} : QList<QObject*>{});
    QCOMPARE(m_baseChanges, base ? QList<QObject*>{Row(tag).stat} : QList<QObject*>{});
    // The filter rows end with the filter's store; every other row refreshes the stats view.
    QCOMPARE(m_host->statRefreshes, filter ? QList<QObject*>{} : QList<QObject*>{Row(tag).arch});
}

void TestArchRows::loadingStoresWithoutMarkingOrRefreshing()
{
    EditorState& state = m_host->state;
    // While loading, a choice still stores its reset bonus but must not mark the template changed
    // or refresh the stats.
    state.ControlsLoading = true;
    // Nonzero bonuses so the reset to {2, 0, 0} is visible: tag 2 maps to Bonuses[1], tag 30 to
    // Gems[0].
    state.CurrentTemplate.ManualItems[0].Bonuses[1] = {1, 4, 20, {}};
    state.CurrentTemplate.CraftItems[0].Gems[0] = {1, 4, 20, {}};
    // One row of each kind except the fifth slot: manual, filter, gem and omnicraft.
    for (int tag : {2, 25, 30, 35})
        Choose(tag, 2);
    QVERIFY(!state.TemplateChanged);
    QCOMPARE(state.CurrentTemplate.ManualItems[0].Bonuses[1], (StatBonus{2, 0, 0, {}}));
    QCOMPARE(state.CurrentTemplate.CraftItems[0].Gems[0], (StatBonus{2, 0, 0, {}}));
    QVERIFY(m_host->statRefreshes.isEmpty());
    // The filter's own store checks the flag; the omnicraft picker fills its points box even while loading.
    QCOMPARE(m_filterChanges, QList<QObject*>{Row(25).arch});
    QCOMPARE(m_baseChanges, QList<QObject*>{Row(35).stat});
}

void TestArchRows::tagOutsideTheTable_data()
{
    QTest::addColumn<int>("tag");
    // Tags in each gap of the table, at its ends, and 256, one past the byte range
    // rowsAreBuiltWithTheirLists covers.
    for (int tag : {0, 13, 19, 23, 24, 29, 34, 36, 255, 256})
        QTest::newRow(qPrintable(QString::number(tag))) << tag;
}

void TestArchRows::tagOutsideTheTable()
{
    QFETCH(int, tag);
    // A box whose tag names no row, filled and set as a real archtype box would be.
    DropDownList stray(QStringLiteral("stray"), m_holder.get());
    stray.setLines(texts::Lines(codes::ArchtypeNames));
    stray.setItemIndex(3);
    SetTag(&stray, tag);
    const TemplateBlock before = m_host->state.CurrentTemplate;
    const QStringList statLines = Lines(Row(1).stat);
    // Answers the expected message box; cleanup fails if it is never asked.
    dialogs::QueueAnswer(QMessageBox::Ok);

    m_host->arch.ArchChange(&stray);
    // Exactly one message, with this caption and text.
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QCOMPARE(dialogs::AskedSoFar().constFirst().caption, QStringLiteral("Uh oh?"));
    QCOMPARE(dialogs::AskedSoFar().constFirst().text,
             QStringLiteral("Something has gone wrong with the pointers here..."));
    // Nothing stored, no row's list changed and no callback fired: ArchChange stops after the
    // message.
    QVERIFY(std::memcmp(&m_host->state.CurrentTemplate, &before, sizeof before) == 0);
    QCOMPARE(Lines(Row(1).stat), statLines);
    QVERIFY(m_host->statRefreshes.isEmpty());
    QVERIFY(m_filterChanges.isEmpty());
    QVERIFY(m_baseChanges.isEmpty());
}

// A plain QTest main: this test makes no main window, so it needs none of RunWindowTests'
// application settings.
QTEST_MAIN(TestArchRows)
#include "tst_archrows.moc"
