/*
 * Tests the spellcraft gem tables: grade names, the points and imbue-cost lists per category and
 * grade, lookups from archtype, stat and grade or value to a cost, the stat and gem-name lists per
 * archtype, value choices and imbue capacities. Costs are compared as one-decimal text, and
 * lookups that fall outside a table give "0.0", -1 or an empty span instead of failing. Several
 * checks compare span data pointers, showing a lookup hands back a view of a shared table rather
 * than a copy. A cost by value first finds the value's index in the category's points list, then
 * reads the cost list at that index.
 */
#include "editor/gemtables.h"
#include "vault/codesets.h"

#include <QTest>

#include <cstring>

using namespace gems;

namespace
{

// Turns a span of C strings into a QStringList so a whole table compares in one QCOMPARE with
// readable failure output.
QStringList Texts(std::span<const char* const> list)
{
    QStringList r;
    for (const char* t : list)
        r << QString::fromLatin1(t);
    return r;
}

} // namespace

class TestGemTables : public QObject
{
    Q_OBJECT
private slots:
    void imbueCostByGrade_data();
    void imbueCostByGrade();
    void imbueCostByValue_data();
    void imbueCostByValue();
    void gradesPointsAndCosts();
    void statListsAndNames();
    void valueChoices();
    void capacities();
};

void TestGemTables::imbueCostByGrade_data()
{
    // Archtypes 1 to 4 are priced; archtype 0 or 5, stat 0, stat 11 in archtype 1 and a grade
    // below 0 or past its list all give "0.0".
    QTest::addColumn<int>("archtype");
    QTest::addColumn<int>("stat");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QString>("cost");
    QTest::newRow("strength perfect") << 1 << 1 << 9 << "16.0";
    // Grade 0 is the head of the hit-point cost list 1 + 2g, so 1.0.
    QTest::newRow("hit points raw") << 1 << 9 << 0 << "1.0";
    QTest::newRow("power points perfect") << 1 << 10 << 9 << "32.0";
    // Archtype 2 grade 3 reads icPowResStats[3], 8.0; power points in archtype 1 use that same
    // list, grade 9 giving 32.0.
    QTest::newRow("heat resist flawed") << 2 << 4 << 3 << "8.0";
    QTest::newRow("all casting") << 3 << 1 << 0 << "1.0";
    // Skill grade 7 reads icSkillStats[7], 35.0, the last of its eight entries.
    QTest::newRow("skill precious") << 3 << 5 << 7 << "35.0";
    QTest::newRow("acuity is no gem") << 1 << 11 << 0 << "0.0";
    QTest::newRow("toa is no gem") << 5 << 1 << 0 << "0.0";
    QTest::newRow("no archtype") << 0 << 1 << 0 << "0.0";
    QTest::newRow("no stat") << 1 << 0 << 0 << "0.0";
    QTest::newRow("no grade") << 1 << 1 << -1 << "0.0";
    QTest::newRow("focus no grade") << 4 << 7 << -1 << "0.0";
    // Past the end of the cost list: skills have eight grades, the others ten.
    QTest::newRow("skill grade 8") << 3 << 5 << 8 << "0.0";
    QTest::newRow("strength grade 10") << 1 << 1 << 10 << "0.0";
    // Focus gems cost 1.0 at every grade 0 to 11, even past the ten grade names; only grade -1
    // gives 0.0.
    for (int g = 0; g < 12; ++g)
        QTest::addRow("focus grade %d", g) << 4 << 7 << g << "1.0";
}

void TestGemTables::imbueCostByGrade()
{
    QFETCH(int, archtype);
    QFETCH(int, stat);
    QFETCH(int, grade);
    QFETCH(QString, cost);
    QCOMPARE(CalcImbueCostNDX(archtype, stat, grade), cost);
}

void TestGemTables::imbueCostByValue_data()
{
    QTest::addColumn<int>("archtype");
    QTest::addColumn<int>("stat");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("cost");
    // Strength 29 is 2 + 3·9, grade 9, so it costs icRegStats[9], 16.0; hit points 76 is 4 + 8·9
    // and costs 1 + 2·9 = 19.0.
    QTest::newRow("strength 29") << 1 << 1 << 29 << "16.0";
    QTest::newRow("hit points 76") << 1 << 9 << 76 << "19.0";
    QTest::newRow("power points 5") << 1 << 10 << 5 << "8.0";
    QTest::newRow("crush 17") << 2 << 1 << 17 << "32.0";
    // Skill 8 is the last of the skill points, index 7, cost 35.0; skill 9 below is not listed and
    // gives 0.0.
    QTest::newRow("skill 8") << 3 << 5 << 8 << "35.0";
    QTest::newRow("all casting 1") << 3 << 1 << 1 << "1.0";
    // A focus gem costs 1.0 whatever its value, so 37, which is not 5 + 5g for any g, still
    // prices.
    QTest::newRow("focus any value") << 4 << 2 << 37 << "1.0";
    QTest::newRow("not among the points") << 1 << 1 << 30 << "0.0";
    QTest::newRow("skill 9") << 3 << 5 << 9 << "0.0";
    QTest::newRow("negative") << 1 << 1 << -2 << "0.0";
    QTest::newRow("acuity") << 1 << 11 << 2 << "0.0";
    QTest::newRow("mythical") << 7 << 1 << 2 << "0.0";
}

void TestGemTables::imbueCostByValue()
{
    QFETCH(int, archtype);
    QFETCH(int, stat);
    QFETCH(int, value);
    QFETCH(QString, cost);
    QCOMPARE(CalcImbueCostVal(archtype, stat, value), cost);
}

void TestGemTables::gradesPointsAndCosts()
{
    QCOMPARE(Texts(gemgrade), QStringList({"Raw ", "Uncut ", "Rough ", "Flawed ", "Imperfect ", "Polished ", "Faceted ",
                                           "Precious ", "Flawless ", "Perfect "}));
    QCOMPARE(Texts(ipSkillStats), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    QCOMPARE(Texts(icSkillStats), QStringList({"1.0", "5.0", "10.0", "15.0", "20.0", "25.0", "30.0", "35.0"}));
    QCOMPARE(Texts(ipPowResStats), QStringList({"1", "2", "3", "5", "7", "9", "11", "13", "15", "17"}));
    QCOMPARE(Texts(icPowResStats),
             QStringList({"1.0", "2.0", "4.0", "8.0", "12.0", "16.0", "20.0", "24.0", "28.0", "32.0"}));
    QCOMPARE(Texts(icRegStats),
             QStringList({"1.0", "2.0", "4.0", "6.0", "8.0", "9.0", "11.0", "13.0", "15.0", "16.0"}));
    // The points that follow a rule: attributes 2 + 3g, hit points 4 + 8g, focus 5 + 5g, their costs 1 + 2g.
    for (int g = 0; g < GradeCount; ++g) {
        QCOMPARE(QString(ipRegStats[g]), QString::number(2 + 3 * g));
        QCOMPARE(QString(ipHPStats[g]), QString::number(4 + 8 * g));
        QCOMPARE(QString(ipFocusStats[g]), QString::number(5 + 5 * g));
        QCOMPARE(QString(icHPStats[g]), QString::number(1 + 2 * g) + ".0");
    }
    // GemGrade returns the value's index in its points list: hit points 44 = 4 + 8·5 gives 5 and
    // skill 3 gives 2; an unlisted value or archtype 0 gives -1.
    QCOMPARE(GemGrade(1, 9, 44), 5);
    QCOMPARE(GemGrade(3, 2, 3), 2);
    QCOMPARE(GemGrade(1, 9, 45), -1);
    QCOMPARE(GemGrade(0, 0, 0), -1);
    // Archtype 1 stat 11 has no points list and gives an empty span; focus stat 31 and power
    // points return the shared focus and power/resist tables themselves.
    QCOMPARE(GemPoints(1, 11).size(), 0u);
    QCOMPARE(GemPoints(4, 31).data(), ipFocusStats.data());
    QCOMPARE(GemPoints(1, 10).data(), ipPowResStats.data());
}

void TestGemTables::statListsAndNames()
{
    const std::span<const char* const> full[] = {codes::manRegStats, codes::manResStats, codes::manSkillStats,
                                                 codes::manFocusStats};
    // Each archtype's stat list and gem-name list share a length, 11, 10, 89 and 32 for archtypes
    // 1 to 4.
    const std::size_t counts[] = {11, 10, 89, 32};
    for (int a = 1; a <= 4; ++a) {
        const auto stats = SpellcraftStats(a);
        const auto names = GemNames(a);
        QCOMPARE(stats.size(), counts[a - 1]);
        QCOMPARE(names.size(), counts[a - 1]);
        QCOMPARE(stats.data(), full[a - 1].data()); // the head of the category's list
        // Entry 0 of every name list is empty, matching stat 0 having no gem, while every later
        // name has text.
        QCOMPARE(QString(names[0]), QString());
        for (std::size_t i = 1; i < names.size(); ++i)
            QVERIFY(std::strlen(names[i]) > 0);
    }
    // The skill and focus lists both end on Witchcraft, the focus entry carrying its prefix;
    // archtypes 0 and 5 have no list at all.
    QCOMPARE(QString(SpellcraftStats(3).back()), QString("Witchcraft"));
    QCOMPARE(QString(SpellcraftStats(4).back()), QString("Focus: Witchcraft"));
    QVERIFY(SpellcraftStats(0).empty());
    QVERIFY(SpellcraftStats(5).empty());
    QVERIFY(GemNames(5).empty());

    QCOMPARE(QString(scRegNames[1]), QString("fiery essence jewel"));
    QCOMPARE(QString(scRegNames[10]), QString("mystical essence jewel"));
    QCOMPARE(QString(scResNames[9]), QString("vapor shielding jewel"));
    QCOMPARE(QString(scSkillNames[54]), QString("valiant primal rune"));
    QCOMPARE(QString(scSkillNames[85]), QString("mineral encrusted nature spell stone"));
    QCOMPARE(QString(scSkillNames[88]), QString("(No skill gem)"));
    QCOMPARE(QString(scFocusNames[24]), QString("spectral arcane focus stone"));
    QCOMPARE(QString(scFocusNames[31]), QString("(No Skill Gem)"));
    // Exactly two names carry a trailing blank; the realm-dependent ones say so.
    QStringList trailing, inCode;
    for (int a = 1; a <= 4; ++a) {
        for (const char* n : GemNames(a)) {
            const QString name(n);
            if (name.endsWith(' '))
                trailing << name;
            if (name == "(In code)")
                inCode << name;
        }
    }
    // The trailing blank is part of the stored name, so a compare against these names must keep
    // it.
    QCOMPARE(trailing, QStringList({"fiery chaos rune ", "fiery primal rune "}));
    QCOMPARE(QString(scSkillNames[13]), QString("fiery chaos rune "));
    QCOMPARE(QString(scSkillNames[76]), QString("fiery primal rune "));
    QCOMPARE(inCode.size(), 3);
    QCOMPARE(QString(scFocusNames[1]), QString("(In code)"));
}

void TestGemTables::valueChoices()
{
    // Archtype 0, and archtype 2 with stat 0, offer only "0"; archtype 3 with stat 1 or 2 offers
    // only "1", while stat 3 offers all eight skill points.
    QCOMPARE(Texts(GemValueChoices(0, 0)), QStringList({"0"}));
    QCOMPARE(Texts(GemValueChoices(2, 0)), QStringList({"0"}));
    QCOMPARE(Texts(GemValueChoices(3, 1)), QStringList({"1"}));
    QCOMPARE(Texts(GemValueChoices(3, 2)), QStringList({"1"}));
    QCOMPARE(GemValueChoices(3, 3).size(), 8u);
    // The remaining choices are the shared points tables themselves: hit points, focus, and
    // archtype 2 stat 9 the power/resist points.
    QCOMPARE(GemValueChoices(1, 9).data(), ipHPStats.data());
    QCOMPARE(GemValueChoices(4, 1).data(), ipFocusStats.data());
    QCOMPARE(GemValueChoices(2, 9).data(), ipPowResStats.data());
}

void TestGemTables::capacities()
{
    // Index 46 gives 32.0 with the flag set or not, index 0 gives 3.0 with it and 4.0 without, and
    // 47, 255 and -5 give 0.0.
    QCOMPARE(ImbueCapacityText(46, true), QString("32.0"));
    QCOMPARE(ImbueCapacityText(46, false), QString("32.0"));
    QCOMPARE(ImbueCapacityText(0, true), QString("3.0"));
    QCOMPARE(ImbueCapacityText(0, false), QString("4.0"));
    QCOMPARE(ImbueCapacityText(47, false), QString("0.0"));
    QCOMPARE(ImbueCapacityText(255, true), QString("0.0"));
    QCOMPARE(ImbueCapacityText(-5, true), QString("0.0"));
    QCOMPARE(QString(clothcaps[0]), QString("0.0"));
    QCOMPARE(QString(clothcaps[29]), QString("18.0"));
    // Every normal capacity but the last is exactly one above the cloth capacity at the same
    // index, and the cloth list never decreases.
    for (int i = 0; i < CapacityCount - 1; ++i)
        QCOMPARE(QString(normalcaps[i]).toDouble(), QString(clothcaps[i]).toDouble() + 1.0);
    for (int i = 1; i < CapacityCount; ++i)
        QVERIFY(QString(clothcaps[i]).toDouble() >= QString(clothcaps[i - 1]).toDouble());
}

QTEST_GUILESS_MAIN(TestGemTables)
#include "tst_gemtables.moc"
