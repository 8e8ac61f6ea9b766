/*
 * Checks the item arithmetic in vault/arithmetic.h: the utility of a whole ItemBlock, the level
 * value of one StatBonus, and the spellcraft bonus level of a CraftBlock's gem and fifth slots.
 * Each case builds StatBonus records from plain ints through a small helper. The exact-figure case
 * compares floats by their bit patterns, so a result one unit in the last place off fails. The
 * data-driven cases pair a _data method that adds named rows with a method that fetches each row's
 * columns by name, as QTest requires.
 */
#include "vault/arithmetic.h"

#include <QTest>

#include <cstring>

namespace {
// Starts from a value-initialised StatBonus; the value is narrowed to int8, so callers must keep
// it within -128..127.
StatBonus bonus(int archtype, int stat, int value)
{
    StatBonus b{};
    b.Archtype = archtype;
    b.Stat = stat;
    b.Value = static_cast<std::int8_t>(value);
    return b;
}

// Copies the float's four bytes into an integer, so QCOMPARE checks exact bits instead of its
// fuzzy float comparison.
std::uint32_t bitsOf(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
} // namespace

class TestArithmetic : public QObject {
    Q_OBJECT
private slots:
    void utilityCheckFigure();
    void utilityEdges();
    void bonusLevelValue_data();
    void bonusLevelValue();
    void spellcraftBonusLevel_data();
    void spellcraftBonusLevel();
};

// The first item of the game's vault: its stored utility is one unit in the last place above 371/3.
void TestArithmetic::utilityCheckFigure()
{
    ItemBlock item;
    // Starts from a cleared block, so only the eight slots set below carry a bonus.
    ClearItemBlock(item);
    const StatBonus bonuses[] = {bonus(3, 2, 3),  bonus(1, 4, 21),  bonus(1, 1, 22),  bonus(1, 12, 5),
                                 bonus(1, 15, 5), bonus(5, 13, 4), bonus(5, 17, 4), bonus(5, 14, 4)};
    for (int i = 0; i < 8; ++i)
        item.Bonuses[i] = bonuses[i];
    const float u = ItemUtility(item);
    QCOMPARE(bitsOf(u), bitsOf(123.666672f));
    // nextafter toward 200 steps upward, because the value is below 200, giving the float one
    // place above the nearest one to 371/3.
    QCOMPARE(bitsOf(u), bitsOf(std::nextafter(static_cast<float>(371.0 / 3.0), 200.0f)));
}

void TestArithmetic::utilityEdges()
{
    ItemBlock item;
    ClearItemBlock(item);
    QCOMPARE(ItemUtility(item), 0.0f);
    // Taken alone, a skill bonus of 1 must give a utility of exactly 5.
    item.Bonuses[5] = bonus(3, 0, 1); // skills weigh 5 for any stat, even 0
    QCOMPARE(ItemUtility(item), 5.0f);
    item.Bonuses[6] = bonus(4, 3, 50); // focus never adds
    item.Bonuses[7] = bonus(9, 3, 50); // nor an unknown category
    QCOMPARE(ItemUtility(item), 5.0f);
    // Going from 5 to -7 with a value of -3 means this bonus weighs 4, with its sign kept.
    item.Bonuses[8] = bonus(2, 12, -3);
    QCOMPARE(ItemUtility(item), -7.0f);
}

void TestArithmetic::bonusLevelValue_data()
{
    QTest::addColumn<int>("archtype");
    QTest::addColumn<int>("stat");
    QTest::addColumn<int>("value");
    QTest::addColumn<float>("expected");
    // Rows pin the rounding: 'str' values truncate toward zero, while 'hits' halves go to the even
    // number, so 5 gives 0 and both 9 and 13 give 2.
    QTest::newRow("str 22 truncates") << 1 << 1 << 22 << 12.0f;
    QTest::newRow("str -5 toward zero") << 1 << 1 << -5 << -2.0f;
    QTest::newRow("hits 5 ties to even 0") << 1 << 9 << 5 << 0.0f;
    QTest::newRow("hits 9 ties to 2") << 1 << 9 << 9 << 2.0f;
    QTest::newRow("hits 13 ties to 2") << 1 << 9 << 13 << 2.0f;
    QTest::newRow("hits 40") << 1 << 9 << 40 << 9.0f;
    QTest::newRow("power 1") << 1 << 10 << 1 << 0.0f;
    QTest::newRow("power 5") << 1 << 10 << 5 << 8.0f;
    QTest::newRow("cap 12") << 1 << 12 << 4 << 8.0f;
    QTest::newRow("AF") << 1 << 26 << 7 << 7.0f;
    QTest::newRow("myth cap attr") << 1 << 27 << 7 << 0.0f;
    QTest::newRow("crush 5") << 2 << 1 << 5 << 8.0f;
    QTest::newRow("myth crush cap") << 2 << 10 << 5 << 0.0f;
    QTest::newRow("skill 3") << 3 << 5 << 3 << 10.0f;
    // Skill rows show a floor of 1: values 0 and -4 both score 1.
    QTest::newRow("skill stat 0 value 0") << 3 << 0 << 0 << 1.0f;
    QTest::newRow("skill negative") << 3 << 5 << -4 << 1.0f;
    // Focus scores 1 here though it adds nothing to utility.
    QTest::newRow("focus") << 4 << 17 << 50 << 1.0f;
    QTest::newRow("toa 6") << 5 << 6 << 4 << 0.0f;
    QTest::newRow("toa 2") << 5 << 2 << 4 << 8.0f;
    QTest::newRow("pve 13 halves") << 6 << 13 << 3 << 1.5f;
    QTest::newRow("pve 17") << 6 << 17 << 4 << 12.5f;
    QTest::newRow("pve 9") << 6 << 9 << 4 << 4.0f;
    QTest::newRow("pve 14") << 6 << 14 << 4 << 0.0f;
    QTest::newRow("myth") << 7 << 5 << 5 << 0.0f;
    QTest::newRow("category 0") << 0 << 1 << 5 << 0.0f;
}

void TestArithmetic::bonusLevelValue()
{
    QFETCH(int, archtype);
    QFETCH(int, stat);
    QFETCH(int, value);
    QFETCH(float, expected);
    QCOMPARE(BonusLevelValue(bonus(archtype, stat, value)), expected);
}

void TestArithmetic::spellcraftBonusLevel_data()
{
    QTest::addColumn<QList<int>>("gems");  // archtype, stat, value triples; the first four rows are gems
    QTest::addColumn<QList<int>>("fifth");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << QList<int>{} << QList<int>{} << 0;
    QTest::newRow("one skill gem") << QList<int>{3, 5, 3} << QList<int>{} << 10;
    // A lone 13 bonus worth 1.5 as a level value ends as 2, so the total is rounded, not
    // truncated.
    QTest::newRow("half rounds up to even") << QList<int>{} << QList<int>{6, 13, 3} << 2;
    QTest::newRow("skill +1") << QList<int>{3, 1, 1} << QList<int>{} << 1;
    QTest::newRow("hits +5") << QList<int>{1, 9, 5} << QList<int>{} << 0;
    QTest::newRow("four stats and a toa bonus")
        << QList<int>{1, 1, 22, 1, 2, 22, 1, 3, 22, 1, 4, 22} << QList<int>{5, 2, 4} << 34;
    // Totals may go below zero: AF -7 stays -7.
    QTest::newRow("negative AF") << QList<int>{} << QList<int>{1, 26, -7} << -7;
    // Two skill gems of 20 give a total that stops at 50.
    QTest::newRow("capped at 50") << QList<int>{3, 5, 20, 3, 6, 20} << QList<int>{} << 50;
}

void TestArithmetic::spellcraftBonusLevel()
{
    QFETCH(QList<int>, gems);
    QFETCH(QList<int>, fifth);
    QFETCH(int, expected);
    CraftBlock craft;
    // Zeroes every gem and fifth slot, so each row fills only a prefix and the rest hold zeros.
    std::memset(&craft, 0, sizeof craft);
    // i * 3 < size steps one slot for each archtype, stat, value triple.
    for (int i = 0; i * 3 < gems.size(); ++i)
        craft.Gems[i] = bonus(gems[i * 3], gems[i * 3 + 1], gems[i * 3 + 2]);
    for (int i = 0; i * 3 < fifth.size(); ++i)
        craft.Fifth[i] = bonus(fifth[i * 3], fifth[i * 3 + 1], fifth[i * 3 + 2]);
    QCOMPARE(SpellcraftBonusLevel(craft), expected);
}

QTEST_GUILESS_MAIN(TestArithmetic)
#include "tst_arithmetic.moc"
