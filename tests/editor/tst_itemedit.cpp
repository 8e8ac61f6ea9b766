/*
 * Tests the item editor's arithmetic and item files: the craft summary built from four gem cost
 * texts and a craft block, the omni-gem list analysis and its list operations, the clean-up
 * applied to manual and crafted items as they are loaded, and reading and writing single-item
 * files. Helpers build bonuses, a template holding a given omni-gem list, and a craft block whose
 * item level is stored as its offset from 5. Numbers are compared as one-decimal text, and one
 * test repeats the cost and summary checks under a German default locale to show the text keeps a
 * decimal point.
 */
#include "editor/itemedit.h"
#include "testfiles.h"
#include "vault/fileerror.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace
{

// Value is narrowed to int8_t, so test values stay within -128..127; -128 is the lowest used here.
StatBonus Bonus(int archtype, int stat, int value)
{
    StatBonus b{};
    b.Archtype = archtype;
    b.Stat = stat;
    b.Value = static_cast<std::int8_t>(value);
    return b;
}

using Gems = QList<StatBonus>;

// Copies the list into the first OmniGem entries of a fresh template; the other entries keep what
// the template's construction gives them.
std::unique_ptr<TemplateBlock> WithOmniGems(const Gems& gems)
{
    auto t = std::make_unique<TemplateBlock>();
    for (int i = 0; i < gems.size(); ++i)
        t->OmniGems[i] = gems[i];
    return t;
}

// The item level is stored as an index from level 5, so level 51 becomes 46 and level 5 becomes 0.
CraftBlock Craft(int itemLevel, int absorbIndex)
{
    CraftBlock c{};
    c.ItemLevelIndex = static_cast<std::uint8_t>(itemLevel - 5);
    c.AbsorbIndex = static_cast<std::uint8_t>(absorbIndex);
    return c;
}

} // namespace

// Registering StatBonus lets it, and QList<StatBonus> as Gems, serve as QTest data columns.
Q_DECLARE_METATYPE(StatBonus)

class TestItemEdit : public QObject
{
    Q_OBJECT
private slots:
    void summary_data();
    void summary();
    void summaryUnderGermanLocale();
    void bonusLevelNeverNegative();
    void maxOf4KeepsTheEarlier();
    void analysis_data();
    void analysis();
    void omniListOperations();
    void damagedOmniListActsOnTheListedEntries();
    void manualItemAsLoaded();
    void craftItemAsLoaded_data();
    void craftItemAsLoaded();
    void itemFiles();
};

void TestItemEdit::summary_data()
{
    QTest::addColumn<QStringList>("costs");
    QTest::addColumn<int>("itemLevel");
    QTest::addColumn<int>("absorb");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("charge");
    QTest::addColumn<QString>("capacity");
    QTest::addColumn<QString>("maxOvercharge");
    QTest::addColumn<bool>("overcharged");
    const QStringList empty{"0.0", "0.0", "0.0", "0.0"};
    // Charge is the highest cost plus half the other three: 16 + 48 / 2 = 40.0, beyond the maximum
    // overcharge of 37.5, so the row is overcharged.
    QTest::newRow("four perfect attribute gems") << QStringList{"16.0", "16.0", "16.0", "16.0"} << 51 << 0 << "16.0"
                                                 << "40.0"
                                                 << "32.0"
                                                 << "37.5" << true;
    // 15 + (15 + 11 + 7) / 2 = 31.5, under 37.5; four focus gems give 1 + 3 / 2 = 2.5.
    QTest::newRow("15 15 11 7") << QStringList{"15.0", "15.0", "11.0", "7.0"} << 51 << 0 << "15.0"
                                << "31.5"
                                << "32.0"
                                << "37.5" << false;
    QTest::newRow("four focus gems") << QStringList{"1.0", "1.0", "1.0", "1.0"} << 51 << 2 << "1.0"
                                     << "2.5"
                                     << "32.0"
                                     << "37.5" << false;
    QTest::newRow("empty") << empty << 51 << 0 << "0.0"
                           << "0.0"
                           << "32.0"
                           << "37.5" << false;
    // In every row the maximum overcharge is the capacity plus 5.5: 3.0 gives 8.5 for level 5
    // cloth, 4.0 gives 9.5 for armour, 32.0 gives 37.5 at level 51.
    QTest::newRow("level 5 cloth") << empty << 5 << 1 << "0.0"
                                   << "0.0"
                                   << "3.0"
                                   << "8.5" << false;
    QTest::newRow("level 5 armour") << empty << 5 << 3 << "0.0"
                                    << "0.0"
                                    << "4.0"
                                    << "9.5" << false;
    QTest::newRow("level 51 cloth") << empty << 51 << 1 << "0.0"
                                    << "0.0"
                                    << "32.0"
                                    << "37.5" << false;
    // At the maximum overcharge exactly the charge is still blue.
    QTest::newRow("at the limit") << QStringList{"15.0", "15.0", "15.0", "15.0"} << 51 << 0 << "15.0"
                                  << "37.5"
                                  << "32.0"
                                  << "37.5" << false;
}

void TestItemEdit::summary()
{
    QFETCH(QStringList, costs);
    QFETCH(int, itemLevel);
    QFETCH(int, absorb);
    QFETCH(QString, high);
    QFETCH(QString, charge);
    QFETCH(QString, capacity);
    QFETCH(QString, maxOvercharge);
    QFETCH(bool, overcharged);
    // Costs arrive as text, the form GemCostText produces; the craft block supplies the level and
    // absorb index that set the capacity.
    const CraftSummary s = SummarizeCraft({costs[0], costs[1], costs[2], costs[3]}, Craft(itemLevel, absorb));
    QCOMPARE(OneDecimal(s.high), high);
    QCOMPARE(OneDecimal(s.charge), charge);
    QCOMPARE(OneDecimal(s.capacity), capacity);
    QCOMPARE(OneDecimal(s.maxOvercharge), maxOvercharge);
    QCOMPARE(s.overcharged, overcharged);
}

void TestItemEdit::summaryUnderGermanLocale()
{
    // The old default is restored before any compare, so a failing compare cannot leave German as
    // the default for later tests.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CraftBlock c = Craft(51, 0);
    c.Gems[0] = Bonus(1, 1, 26);
    c.Gems[1] = Bonus(1, 2, 26);
    c.Gems[2] = Bonus(1, 3, 20);
    c.Gems[3] = Bonus(1, 9, 28);
    // Strength 26 = 2 + 3·8 costs 15.0, 20 = 2 + 3·6 costs 11.0, and hit points 28 = 4 + 8·3 costs
    // 7.0; the charge is 15 + 33 / 2 = 31.5.
    const std::array<QString, GemCount> costs{GemCostText(c.Gems[0]), GemCostText(c.Gems[1]), GemCostText(c.Gems[2]),
                                              GemCostText(c.Gems[3])};
    const CraftSummary s = SummarizeCraft(costs, c);
    // Costs 16.0, 19.0 and 1.0 average 12.0.
    const GemAnalysis a = AnalyseOmniGems(*WithOmniGems({Bonus(1, 1, 29), Bonus(1, 9, 76), Bonus(4, 3, 50)}), 1);
    QLocale::setDefault(old);
    QCOMPARE(QStringList(costs.begin(), costs.end()), (QStringList{"15.0", "15.0", "11.0", "7.0"}));
    QCOMPARE(OneDecimal(s.charge), QStringLiteral("31.5"));
    QCOMPARE(OneDecimal(s.maxOvercharge), QStringLiteral("37.5"));
    // German writes a decimal comma, so these compares show the cost texts and OneDecimal keep a
    // point under any default locale.
    QCOMPARE(OneDecimal(a.average), QStringLiteral("12.0"));
}

void TestItemEdit::bonusLevelNeverNegative()
{
    CraftBlock c = Craft(51, 0);
    for (StatBonus& f : c.Fifth)
        f = Bonus(1, 1, -100);
    const CraftSummary s = SummarizeCraft({"0.0", "0.0", "0.0", "0.0"}, c);
    QCOMPARE(s.bonusLevel, std::uint8_t{0});
    QCOMPARE(StoredBonusLevel(-7), std::uint8_t{0});
    QCOMPARE(StoredBonusLevel(33), std::uint8_t{33});
    // A focus gem of value 0 costs nothing but still raises the bonus level.
    c = Craft(51, 0);
    c.Gems[0] = Bonus(4, 2, 0);
    QCOMPARE(GemCostText(c.Gems[0]), QStringLiteral("0.0"));
    QVERIFY(SummarizeCraft({"0.0", "0.0", "0.0", "0.0"}, c).bonusLevel > 0);
}

void TestItemEdit::maxOf4KeepsTheEarlier()
{
    // A tie between two 7s gives 7 either way; only the signed-zero case below can show which
    // argument won.
    QCOMPARE(MaxOf4(1, 7, 3, 7), 7.0f);
    QCOMPARE(MaxOf4(9, 1, 2, 3), 9.0f);
    QCOMPARE(MaxOf4(0, 0, 0, 4.5f), 4.5f);
    // -0.0 and 0.0 are equal: the first stays.
    QVERIFY(std::signbit(MaxOf4(-0.0f, 0.0f, 0.0f, 0.0f)));
}

void TestItemEdit::analysis_data()
{
    QTest::addColumn<Gems>("list");
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<QStringList>("values");
    // Count, capacity, over, high, low and average; capacity is four gems per slot (2 slots 8, 3
    // slots 12, 5 slots 20) and over is the count beyond it, 0 when none.
    Gems nine;
    for (int i = 0; i < 9; ++i)
        nine << Bonus(1, 1 + i % 8, 29);
    QTest::newRow("example") << Gems{Bonus(1, 1, 29), Bonus(1, 9, 76), Bonus(4, 3, 50)} << 0
                             << QStringList{"3", "0", "3", "19.0", "1.0", "12.0"};
    QTest::newRow("nine gems in two slots") << nine << 2 << QStringList{"9", "8", "1", "16.0", "16.0", "16.0"};
    QTest::newRow("nine gems in three slots") << nine << 3 << QStringList{"9", "12", "0", "16.0", "16.0", "16.0"};
    QTest::newRow("empty list, five slots") << Gems{} << 5 << QStringList{"0", "20", "0", "0.0", "0.0", "0.0"};
    // A value not among its points costs nothing and is left out of the average; so is a focus gem's archtype
    // without a stat.
    QTest::newRow("unpriced gems") << Gems{Bonus(1, 1, 30), Bonus(2, 1, 17), Bonus(4, 0, 5)} << 1
                                   << QStringList{"3", "4", "0", "32.0", "32.0", "32.0"};
}

void TestItemEdit::analysis()
{
    QFETCH(Gems, list);
    QFETCH(int, slotCount);
    const GemAnalysis a = AnalyseOmniGems(*WithOmniGems(list), slotCount);
    const QStringList shown{QString::number(a.count), QString::number(a.capacity), QString::number(a.over),
                            OneDecimal(a.high),       OneDecimal(a.low),           OneDecimal(a.average)};
    QFETCH(QStringList, values);
    QCOMPARE(shown, values);
}

void TestItemEdit::omniListOperations()
{
    auto t = WithOmniGems({});
    QCOMPARE(CountOmniGems(*t), std::uint8_t{0});
    QCOMPARE(FirstFreeOmniGem(*t), std::uint8_t{0});
    QVERIFY(!HasOmniGems(*t));
    for (int i = 0; i < OmniGemCount; ++i)
        t->OmniGems[FirstFreeOmniGem(*t)] = Bonus(1, 1 + i % 8, 2);
    QCOMPARE(CountOmniGems(*t), std::uint8_t{48});
    QCOMPARE(FirstFreeOmniGem(*t), std::uint8_t{255});

    t = WithOmniGems({Bonus(1, 1, 29), Bonus(1, 2, 26), Bonus(2, 3, 17)});
    // RemoveOmniGem shifts the later entries down one place and leaves an empty bonus in the
    // vacated last one.
    RemoveOmniGem(*t, 0);
    QCOMPARE(t->OmniGems[0], Bonus(1, 2, 26));
    QCOMPARE(t->OmniGems[1], Bonus(2, 3, 17));
    QCOMPARE(t->OmniGems[2], StatBonus{});
    QCOMPARE(OmniListEntries(*t), (std::vector<int>{0, 1}));
    // Removing the empty entry 47 or the out-of-range -1 and 48 changes nothing; the count stays
    // 2.
    RemoveOmniGem(*t, 47);
    RemoveOmniGem(*t, -1);
    RemoveOmniGem(*t, 48);
    QCOMPARE(CountOmniGems(*t), std::uint8_t{2});
    ClearOmniGems(*t);
    QVERIFY(!HasOmniGems(*t));
}

void TestItemEdit::damagedOmniListActsOnTheListedEntries()
{
    // A gap at 1 and a negative entry at 3: the listing shows entries 0, 2 and 4.
    auto t = WithOmniGems({Bonus(1, 1, 29), StatBonus{}, Bonus(1, 9, 76), Bonus(1, 3, -5), Bonus(2, 4, 17)});
    QCOMPARE(CountOmniGems(*t), std::uint8_t{3});
    QCOMPARE(OmniListEntries(*t), (std::vector<int>{0, 2, 4}));
    // The first free entry is the gap at 1, while the count skips both the gap and the negative
    // entry.
    QCOMPARE(FirstFreeOmniGem(*t), std::uint8_t{1});
    // Listed position 1 is entry 2, so entries 3 and 4 shift down; the negative gem moves to 2 and
    // stays hidden, leaving entries 0 and 3 listed.
    RemoveOmniGem(*t, OmniListEntries(*t)[1]);
    QCOMPARE(t->OmniGems[2], Bonus(1, 3, -5));
    QCOMPARE(t->OmniGems[3], Bonus(2, 4, 17));
    QCOMPARE(OmniListEntries(*t), (std::vector<int>{0, 3}));
}

void TestItemEdit::manualItemAsLoaded()
{
    ItemBlock item{};
    item.Id = 4711;
    item.BonusLevel = 33;
    item.Bonuses[0] = Bonus(1, 31, -5); // last attribute, kept
    item.Bonuses[1] = Bonus(1, 32, 7);  // past the list: empty stat, the value stays
    item.Bonuses[2] = Bonus(8, 3, 9);   // archtype past the list: empty row
    item.Bonuses[3] = Bonus(-1, 3, 9);
    item.Bonuses[4] = Bonus(3, 90, 4); // last skill (All Archery), kept
    item.Bonuses[5] = Bonus(0, 5, 10); // no archtype: no stat
    // An ability whose first field is 5 loses that field and one whose second is 133 loses that
    // one, while 4 and 132 are kept in the sound item below.
    item.Abilities[0] = {5, 3};
    item.Abilities[1] = {2, 133};
    const ItemBlock shown = ManualItemAsLoaded(item);
    QCOMPARE(shown.Bonuses[0], Bonus(1, 31, -5));
    QCOMPARE(shown.Bonuses[1], Bonus(1, 0, 7));
    QCOMPARE(shown.Bonuses[2], Bonus(0, 0, 9));
    QCOMPARE(shown.Bonuses[3], Bonus(0, 0, 9));
    QCOMPARE(shown.Bonuses[4], Bonus(3, 90, 4));
    QCOMPARE(shown.Bonuses[5], Bonus(0, 0, 10));
    QCOMPARE(shown.Abilities[0], (AbilityEntry{0, 3}));
    QCOMPARE(shown.Abilities[1], (AbilityEntry{2, 0}));
    QCOMPARE(shown.Id, 4711);
    QCOMPARE(shown.BonusLevel, std::uint8_t{33});
    // An item with every field in range comes back equal to itself, so the clean-up changes none
    // of its fields.
    ItemBlock sound = item;
    for (StatBonus& b : sound.Bonuses)
        b = Bonus(2, 19, -128);
    sound.Abilities[0] = {4, 132};
    sound.Abilities[1] = {1, 0};
    QCOMPARE(ManualItemAsLoaded(sound), sound);
}

void TestItemEdit::craftItemAsLoaded_data()
{
    QTest::addColumn<StatBonus>("gem");
    // A value not among its points keeps archtype and stat with value 0, a stat that is no gem
    // loses stat and value, and an archtype that is no gem clears all three.
    QTest::addColumn<StatBonus>("shownGem");
    QTest::newRow("perfect strength") << Bonus(1, 1, 29) << Bonus(1, 1, 29);
    QTest::newRow("value not among the points") << Bonus(1, 1, 30) << Bonus(1, 1, 0);
    QTest::newRow("focus value not among the points") << Bonus(4, 3, 7) << Bonus(4, 3, 0);
    QTest::newRow("all casting") << Bonus(3, 1, 1) << Bonus(3, 1, 1);
    QTest::newRow("all casting of 2") << Bonus(3, 1, 2) << Bonus(3, 1, 0);
    QTest::newRow("last skill") << Bonus(3, 88, 8) << Bonus(3, 88, 8);
    QTest::newRow("all dual wielding is no gem") << Bonus(3, 89, 1) << Bonus(3, 0, 0);
    QTest::newRow("acuity is no gem") << Bonus(1, 11, 2) << Bonus(1, 0, 0);
    QTest::newRow("toa archtype") << Bonus(5, 1, 2) << Bonus(0, 0, 0);
    QTest::newRow("negative") << Bonus(2, 1, -1) << Bonus(2, 1, 0);
}

void TestItemEdit::craftItemAsLoaded()
{
    QFETCH(StatBonus, gem);
    QFETCH(StatBonus, shownGem);
    CraftBlock c = Craft(51, 0);
    c.Gems[2] = gem;
    c.Fifth[0] = Bonus(5, 17, 3); // last ToA bonus, kept
    c.Fifth[1] = Bonus(5, 18, 3); // past the list
    c.Fifth[2] = Bonus(9, 1, -4);
    // Item level index 200 comes back as 46 and absorb index 9 as 5; Proc 128 becomes 0, while
    // Reserved passes through untouched.
    c.ItemLevelIndex = 200;
    c.AbsorbIndex = 9;
    c.Proc = 128;
    c.Reserved = 77;
    const CraftBlock shown = CraftItemAsLoaded(c);
    QCOMPARE(shown.Gems[2], shownGem);
    QCOMPARE(shown.Gems[0], StatBonus{});
    QCOMPARE(shown.Fifth[0], Bonus(5, 17, 3));
    QCOMPARE(shown.Fifth[1], Bonus(5, 0, 3));
    QCOMPARE(shown.Fifth[2], Bonus(0, 0, -4));
    QCOMPARE(int(shown.ItemLevelIndex), 46);
    QCOMPARE(int(shown.AbsorbIndex), 5);
    QCOMPARE(shown.Proc, 0);
    QCOMPARE(shown.Reserved, 77);
    // The bonus level is recomputed from the cleaned block, matching what SummarizeCraft gives
    // with no cost texts.
    QCOMPARE(shown.BonusLevel, SummarizeCraft({}, shown).bonusLevel);
}

void TestItemEdit::itemFiles()
{
    QTemporaryDir dir;
    ItemBlock item{};
    ClearItemBlock(item);
    item.Name.assign("Signet of Vorlen");
    item.Bonuses[0] = Bonus(1, 1, -5);
    item.Abilities[1] = {3, 17};
    const QString path = dir.filePath(QStringLiteral("signet.qmvitem"));
    WriteItemFile(path, item);
    // An item file holds one fixed 288-byte record; reading ignores anything after it, and the
    // read back must equal the item in every field.
    QCOMPARE(ReadAll(path).size(), 288);
    QCOMPARE(ReadItemFile(path), item);

    // A longer file gives its first record.
    const QString longer = dir.filePath(QStringLiteral("longer.qmvitem"));
    WriteAll(longer, ReadAll(path) + QByteArray(100, 'x'));
    QCOMPARE(ReadItemFile(longer), item);

    const QString shortFile = dir.filePath(QStringLiteral("short.qmvitem"));
    WriteAll(shortFile, ReadAll(path).left(287));
    // A file one byte short and a missing file both throw a FileError naming the native path.
    for (const QString& bad : {shortFile, dir.filePath(QStringLiteral("missing.qmvitem"))}) {
        try {
            (void)ReadItemFile(bad);
            QFAIL("read a bad item file");
        } catch (const FileError& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(bad)), qPrintable(e.message()));
        }
    }
}

QTEST_GUILESS_MAIN(TestItemEdit)
#include "tst_itemedit.moc"
