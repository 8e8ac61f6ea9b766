/*
 * Checks the editor's stat arithmetic against fixed expectations: caps for every archtype and stat
 * cell at three levels, totals taken from each slot's chosen source record, the omnicraft list,
 * skipped out-of-table bonuses, skill groups and the cap comparison. Each test starts from Bare,
 * fills in only the records it needs, and reads the result through Totals or CalcStatCaps. Output
 * arrays are filled with marker values first, so a cell the code leaves alone shows up in the
 * comparison.
 */
#include "editor/stats.h"
#include "editor/templatefile.h"

#include <QTest>

#include <cstring>
#include <vector>

namespace
{

// A template with every slot unequipped, the omnicraft list empty and the given level.
TemplateBlock Bare(std::uint8_t level)
{
    TemplateBlock t = DefaultTemplate();
    t.Level = level;
    for (auto& s : t.SlotSource)
        s = SourceUnequipped;
    return t;
}

// Every cell starts at 12345, so a cell that CalcStatTotals neither clears nor writes shows as
// 12345 instead of passing as 0. When omni is given, it receives the call's boolean result, which
// omnicraftRule checks as whether the omnicraft list counted.
StatTotals Totals(const TemplateBlock& t, bool* omni = nullptr)
{
    StatTotals totals;
    for (auto& row : totals)
        row.fill(12345);
    const bool counted = CalcStatTotals(t, totals);
    if (omni)
        *omni = counted;
    return totals;
}

// One line of the cap table: the archtype row, the stat columns that share these caps, and the cap
// expected at levels 50, 5 and 33. A row whose three caps are equal, such as 15 or 127, expects a
// cap that does not change with level.
struct CapRow {
    int archtype;
    std::vector<int> stats;
    int at50, at5, at33;
};

// Inclusive at both ends, so Range(12, 20) gives nine indices.
std::vector<int> Range(int first, int last)
{
    std::vector<int> r;
    for (int s = first; s <= last; ++s)
        r.push_back(s);
    return r;
}

// The cap of every cell that has one, at levels 50, 5 and 33.
const std::vector<CapRow>& CapRows()
{
    static const std::vector<CapRow> rows = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 11}, 75, 7, 49},
        {1, {9}, 200, 20, 132},
        {1, {10}, 26, 3, 17},
        {1, Range(12, 20), 26, 3, 17},
        {1, {21}, 50, 5, 33},
        {1, {22}, 25, 2, 16},
        {1, {23}, 400, 40, 264},
        {1, {24, 25, 26}, 50, 5, 33},
        {1, Range(27, 31), 52, 6, 34},
        {2, Range(1, 9), 26, 3, 17},
        {2, Range(10, 18), 15, 15, 15},
        {2, {19}, 41, 18, 32},
        {3, Range(1, 90), 11, 2, 7},
        {4, Range(1, 32), 50, 50, 50},
        {5, {1, 5, 8, 10, 12}, 25, 2, 16},
        {5, {15}, 1, 1, 1},
        {5, {2, 3, 4, 6, 7, 9, 11, 13, 14, 16, 17}, 10, 1, 6},
        {6, {13}, 50, 5, 33},
        {6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17}, 10, 1, 6},
        {7, {4, 8, 10, 13}, 50, 5, 33},
        {7, {6}, 10, 1, 6},
        {7, {20}, 1, 1, 1},
        {7, {1, 2, 3, 5, 7, 9, 11, 12, 14, 15, 16, 17, 18, 19}, 127, 127, 127},
    };
    return rows;
}

} // namespace

class TestStats : public QObject
{
    Q_OBJECT
private slots:
    void caps_data();
    void caps();
    void bonusLevelTestPerSource_data();
    void bonusLevelTestPerSource();
    void onlyTheSourceCounts();
    void valuesAreSignedAndSummed();
    void omnicraftRule();
    void outOfTableBonusesSkipped();
    void skillGroups();
    void compareAndMin();
};

void TestStats::caps_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("level 50") << 50;
    QTest::newRow("level 5") << 5;
    QTest::newRow("level 33") << 33;
}

void TestStats::caps()
{
    QFETCH(int, level);
    // Filled with -9 so that a write to a cell outside the table shows as a mismatch.
    StatCaps caps;
    for (auto& row : caps)
        row.fill(-9);
    CalcStatCaps(Bare(static_cast<std::uint8_t>(level)), caps);

    StatCaps expected;
    for (auto& row : expected)
        row.fill(-9); // cells without a cap keep what they held
    int written = 0;
    for (const CapRow& r : CapRows()) {
        for (int s : r.stats) {
            // The column is chosen by the level under test. For example, archtype 1, stat 9
            // expects 200 at level 50, 20 at level 5 and 132 at level 33.
            expected[r.archtype][s] = level == 50 ? r.at50 : level == 5 ? r.at5 : r.at33;
            ++written;
        }
    }
    // This checks the table itself: 31 cells for archtype 1, 19 for 2, 90 for 3, 32 for 4, 17 each
    // for 5 and 6 and 20 for 7 make 226, so a dropped or added index fails here.
    QCOMPARE(written, 226);
    for (int a = 0; a < StatArchtypeCount; ++a)
        for (int s = 0; s < StatIndexCount; ++s)
            if (caps[a][s] != expected[a][s])
                QFAIL(qPrintable(QStringLiteral("cap [%1][%2] is %3, expected %4")
                                     .arg(a)
                                     .arg(s)
                                     .arg(caps[a][s])
                                     .arg(expected[a][s])));
}

void TestStats::bonusLevelTestPerSource_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("bonusLevel");
    QTest::addColumn<int>("expected");
    for (int source : {int(SourceVault), int(SourceManual), int(SourceCrafted)}) {
        const QByteArray name = QByteArray::number(source);
        QTest::newRow(name + " below") << source << 0 << 7;
        QTest::newRow(name + " equal") << source << 40 << 7;
        QTest::newRow(name + " one above") << source << 41 << 0;
        QTest::newRow(name + " 255") << source << 255 << 0;
    }
}

void TestStats::bonusLevelTestPerSource()
{
    QFETCH(int, source);
    QFETCH(int, bonusLevel);
    QFETCH(int, expected);
    TemplateBlock t = Bare(40);
    const int slot = 9;
    t.SlotSource[slot] = static_cast<std::uint8_t>(source);
    const auto bl = static_cast<std::uint8_t>(bonusLevel);
    // Each record holds the same Strength bonus, so only the source's own bonus-level test decides.
    t.VaultItems[slot].BonusLevel = bl;
    t.ManualItems[slot].BonusLevel = bl;
    t.CraftItems[slot].BonusLevel = bl;
    // Vault adds 4 + 3, manual adds 7, and the crafted gem plus fifth add 5 + 2, so each source
    // alone totals 7 in [1][1]; a second record that counted would give 14.
    t.VaultItems[slot].Bonuses[11] = {1, 1, 4, {}};
    t.VaultItems[slot].Bonuses[0] = {1, 1, 3, {}};
    t.ManualItems[slot].Bonuses[5] = {1, 1, 7, {}};
    t.CraftItems[slot].Gems[3] = {1, 1, 5, {}};
    t.CraftItems[slot].Fifth[2] = {1, 1, 2, {}};
    // At level 40, bonus levels 0 and 40 expect 7, while 41 and 255 expect 0, which also covers
    // the top of the 8-bit range.
    QCOMPARE(Totals(t)[1][1], expected);
}

void TestStats::onlyTheSourceCounts()
{
    TemplateBlock t = Bare(50);
    for (int s = 0; s < SlotCount; ++s) {
        // Each record type writes to its own stat (2 vault, 3 manual, 4 crafted), so each total
        // shows which record counted.
        t.VaultItems[s].Bonuses[0] = {1, 2, 10, {}};
        t.ManualItems[s].Bonuses[0] = {1, 3, 10, {}};
        t.CraftItems[s].Gems[0] = {1, 4, 10, {}};
        // A crafted bonus level of 0 passes at level 50, so only the slot source can keep a
        // crafted gem out.
        t.CraftItems[s].BonusLevel = 0;
    }
    StatTotals totals = Totals(t);
    QCOMPARE(totals[1][2], 0);
    QCOMPARE(totals[1][3], 0);
    QCOMPARE(totals[1][4], 0);

    t.SlotSource[0] = SourceVault;
    t.SlotSource[1] = SourceManual;
    t.SlotSource[2] = SourceCrafted;
    t.SlotSource[3] = 4; // damaged source code counts nothing
    t.SlotSource[4] = 255;
    totals = Totals(t);
    // Slots 0 to 2 each add 10 to their own stat; if a bad code in slot 3 or 4 fell back to any
    // source, a total would reach 20.
    QCOMPARE(totals[1][2], 10);
    QCOMPARE(totals[1][3], 10);
    QCOMPARE(totals[1][4], 10);
    // Cleared with the rest: empty entries add 0 to [0][0], and no cell keeps an old value.
    for (int a = 0; a < StatArchtypeCount; ++a)
        for (int s = 0; s < StatIndexCount; ++s)
            if (!(a == 1 && s >= 2 && s <= 4))
                QCOMPARE(totals[a][s], 0);
}

void TestStats::valuesAreSignedAndSummed()
{
    TemplateBlock t = Bare(50);
    t.SlotSource[0] = SourceVault;
    t.SlotSource[1] = SourceManual;
    t.SlotSource[2] = SourceCrafted;
    t.VaultItems[0].Bonuses[2] = {1, 1, 10, {}};
    t.ManualItems[1].Bonuses[7] = {1, 1, 10, {}};
    t.CraftItems[2].Fifth[0] = {1, 1, -3, {}};
    // Archtype 0 with a value still counts, in the row no view shows.
    t.VaultItems[0].Bonuses[3] = {0, 5, 9, {}};
    // The full signed 8-bit range, every slot filled: no overflow, no truncation.
    for (int s = 3; s < SlotCount; ++s) {
        t.SlotSource[s] = SourceManual;
        for (auto& b : t.ManualItems[s].Bonuses)
            b = {3, 90, -128, {}};
    }
    const StatTotals totals = Totals(t);
    // 10 from the vault slot, 10 from the manual slot and -3 from the crafted fifth make 17, so a
    // negative value subtracts instead of counting as 253.
    QCOMPARE(totals[1][1], 17);
    QCOMPARE(totals[0][5], 9);
    // The 22 slots from 3 to the last each hold 12 entries of -128, giving -33792, which is below
    // the 16-bit range.
    QCOMPARE(totals[3][90], 22 * 12 * -128);
}

void TestStats::omnicraftRule()
{
    TemplateBlock t = Bare(5);
    bool omni = true;
    t.OmniGems[0] = {1, 6, -5, {}};
    // With only entry 0 set, worth -5, the list does not count: [1][6] stays 0 and the flag, which
    // started true, comes back false.
    QCOMPARE(Totals(t, &omni)[1][6], 0);
    QVERIFY(!omni);

    // A gem with a value anywhere in the list makes every entry count, whatever the level.
    t.OmniGems[47] = {1, 6, 3, {}};
    t.OmniGems[20] = {3, 45, 8, {}};
    const StatTotals totals = Totals(t, &omni);
    QVERIFY(omni);
    // Once entries 47 and 20 are added, all three count even at level 5: -5 + 3 = -2 in [1][6],
    // and 8 in [3][45].
    QCOMPARE(totals[1][6], -2);
    QCOMPARE(totals[3][45], 8);

    StatTotals fresh{};
    QVERIFY(!CalcStatTotals(DefaultTemplate(), fresh));
}

void TestStats::outOfTableBonusesSkipped()
{
    TemplateBlock t = Bare(50);
    t.SlotSource[0] = SourceManual;
    auto& b = t.ManualItems[0].Bonuses;
    // Archtypes 8 and -1, stats 101 and -1, and the extreme pair each fall outside the table whose
    // last cell is [7][100]; each must be skipped, not wrapped into another cell.
    b[0] = {8, 1, 11, {}};
    b[1] = {-1, 1, 11, {}};
    b[2] = {1, 101, 11, {}};
    b[3] = {1, -1, 11, {}};
    b[4] = {INT32_MAX, INT32_MIN, 11, {}};
    b[5] = {7, 100, 6, {}}; // the table's last cell
    // Archtype 1000 is out of range too, yet this entry still makes the call return true.
    t.OmniGems[0] = {1000, 3, 50, {}};
    bool omni = false;
    const StatTotals totals = Totals(t, &omni);
    QVERIFY(omni);
    std::int64_t sum = 0;
    for (const auto& row : totals)
        for (auto cell : row)
            sum += cell;
    // The sum over every cell is taken in 64 bits; 6 means the only value that landed anywhere is
    // b[5]'s.
    QCOMPARE(sum, 6);
    QCOMPARE(totals[7][100], 6);
}

void TestStats::skillGroups()
{
    // The groups as the Skills list names them; every number not listed belongs to no group.
    const std::vector<std::vector<std::uint32_t>> groups = {
        {},
        {3,  4,  5,  7,  8,  11, 12, 13, 17, 21, 22, 23, 24, 25, 27, 28, 29, 31, 32, 37, 38, 39, 42, 44, 45, 46, 48,
         49, 50, 51, 52, 53, 54, 55, 57, 60, 62, 63, 64, 66, 69, 70, 72, 73, 76, 77, 78, 83, 84, 85, 86, 87, 88},
        {6, 9, 10, 15, 20, 33, 34, 35, 36, 40, 47, 58, 59, 65, 68, 71, 74, 79, 81, 82},
        {16, 43, 61},
        {14, 26, 41},
    };
    QCOMPARE(groups[1].size(), 53u);
    QCOMPARE(groups[2].size(), 20u);
    // 200 entries, each 0 unless a group lists it; every number from 0 to 199 is checked, so both
    // the members and the gaps between them are covered.
    std::vector<std::uint8_t> expected(200, 0);
    for (std::uint8_t g = 1; g <= 4; ++g)
        for (auto s : groups[g])
            expected[s] = g;
    for (std::uint32_t s = 0; s < expected.size(); ++s)
        QVERIFY2(SkillGroup(s) == expected[s], qPrintable(QString::number(s)));
    QCOMPARE(SkillGroup(0xFFFFFFFFu), 0);
}

void TestStats::compareAndMin()
{
    QCOMPARE(CompareToCap(-1, 0), StatBelowCap);
    QCOMPARE(CompareToCap(75, 75), StatAtCap);
    QCOMPARE(CompareToCap(76, 75), StatAboveCap);
    // This pair is the farthest apart and would overflow if compared by subtraction; it must still
    // read as below.
    QCOMPARE(CompareToCap(INT32_MIN, INT32_MAX), StatBelowCap);
    QCOMPARE(MinOf2(-4, 3), -4);
    QCOMPARE(MinOf2(3, -4), -4);
    QCOMPARE(MinOf2(INT32_MAX, INT32_MIN), INT32_MIN);
}

QTEST_GUILESS_MAIN(TestStats)
#include "tst_stats.moc"
