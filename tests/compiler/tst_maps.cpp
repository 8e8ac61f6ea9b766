/*
 * Table-driven checks of the maps that turn codes of the JSON export into fields of the
 * pre-compiled record: a bonus's type, id and requirement into an archtype and a stat, spell ids
 * into effect ids, and magic kinds, realm codes, slot codes and class ids into their stored
 * values. Each slot feeds one mapping a spread of inputs, out-of-range ones among them, and
 * compares the results with fixed expectations. The slots share no state, so they may run in any
 * order.
 */
#include "compiler/maps.h"
#include "compiler/precomp.h"

#include <QSet>
#include <QTest>

class TestMaps : public QObject
{
    Q_OBJECT
private slots:
    void bonus_data();
    void bonus();
    void typesWithoutMeaning();
    void spells_data();
    void spells();
    void magicKindsAndRealms();
    void slotMap();
    void classIds();
};

// Type, id and requirement are the inputs; archtype and stat are the expected outputs. Rows such
// as "skill unlisted" and "skill below 1" pin that an id outside the table keeps the type's
// archtype with stat 0, while "focus 303 is crush" and "skill 304 is focus all" pin the ids that
// take another archtype than the rest of their type.
void TestMaps::bonus_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("requirement");
    QTest::addColumn<int>("archtype");
    QTest::addColumn<int>("stat");

    QTest::newRow("skill all casting") << 2 << 303 << 0 << 3 << 1;
    QTest::newRow("focus 303 is crush") << 6 << 303 << 0 << 2 << 1;
    QTest::newRow("skill 304 is focus all") << 2 << 304 << 0 << 4 << 1;
    QTest::newRow("focus 304") << 6 << 304 << 0 << 4 << 1;
    QTest::newRow("skill no stat") << 2 << 4 << 0 << 0 << 0;
    QTest::newRow("skill 128 no stat") << 2 << 128 << 0 << 0 << 0;
    QTest::newRow("skill unlisted") << 2 << 5 << 0 << 3 << 0;
    QTest::newRow("skill below 1") << 2 << -7 << 0 << 3 << 0;
    QTest::newRow("skill slash") << 2 << 1 << 0 << 3 << 68;
    QTest::newRow("skill mauler staff") << 2 << 148 << 0 << 3 << 47;
    QTest::newRow("focus witchcraft") << 6 << 140 << 0 << 4 << 31;
    QTest::newRow("focus unlisted") << 6 << 1 << 0 << 4 << 0;
    QTest::newRow("resist 5 is myth") << 5 << 5 << 0 << 7 << 17;
    QTest::newRow("myth cap 5") << 57 << 5 << 0 << 7 << 17;
    QTest::newRow("myth cap 68 id 5") << 68 << 5 << 0 << 7 << 17;
    QTest::newRow("resist spirit 18") << 5 << 18 << 0 << 2 << 9;
    QTest::newRow("myth cap body 27") << 68 << 27 << 0 << 2 << 17;
    QTest::newRow("essence") << 57 << 21 << 0 << 2 << 19;
    QTest::newRow("resist unlisted") << 5 << 4 << 0 << 2 << 0;
    QTest::newRow("melee damage toa") << 8 << 9 << 0 << 5 << 13;
    QTest::newRow("melee damage 5542") << 8 << 0 << 5542 << 5 << 13;
    QTest::newRow("melee damage pve") << 8 << 0 << 1 << 6 << 9;
    QTest::newRow("style damage pve") << 10 << 0 << -1 << 6 << 16;
    QTest::newRow("range 12") << 12 << 0 << 0 << 5 << 3;
    QTest::newRow("casting damage 27 pve") << 27 << 0 << 3 << 6 << 2;
    QTest::newRow("type 35 id 8") << 35 << 8 << 0 << 0 << 0;
    QTest::newRow("type 35 id 2") << 35 << 2 << 0 << 7 << 5;
    QTest::newRow("type 1 id 8") << 1 << 8 << 0 << 1 << 0;
    QTest::newRow("acuity") << 1 << 10 << 0 << 1 << 11;
    QTest::newRow("dexterity cap") << 28 << 1 << 0 << 1 << 14;
    QTest::newRow("myth acuity cap") << 75 << 7 << 0 << 1 << 31;
    QTest::newRow("myth con cap") << 64 << 2 << 0 << 1 << 28;
    QTest::newRow("hit points") << 4 << 99 << 99 << 1 << 9;
    QTest::newRow("essence resist type") << 67 << 0 << 0 << 2 << 19;
    QTest::newRow("physical damage reduction") << 80 << 0 << 0 << 7 << 12;
    QTest::newRow("type 0") << 0 << 1 << 0 << 0 << 0;
    QTest::newRow("type 81") << 81 << 1 << 0 << 0 << 0;
}

void TestMaps::bonus()
{
    QFETCH(int, type);
    QFETCH(int, id);
    QFETCH(int, requirement);
    // Both outputs start at 9, a value no row expects, so a row passes only if MapJsonBonus writes
    // both of them, zeros included.
    std::int32_t archtype = 9;
    std::int32_t stat = 9;
    MapJsonBonus(type, id, requirement, archtype, stat);
    QTEST(int(archtype), "archtype");
    QTEST(int(stat), "stat");
}

void TestMaps::typesWithoutMeaning()
{
    // Types without any meaning: for these, and for every type outside 1 to 80, both outputs must
    // come back 0 for each probe id.
    const QSet<int> none{3, 7, 18, 23, 24, 25, 26, 33, 36, 39, 43, 45, 56, 59, 65, 70, 79};
    for (int type = -1; type <= 82; ++type) {
        bool anything = false;
        // Six probe ids, 304 among them, since some types give a meaning only for certain ids; a
        // type with a meaning needs a nonzero output for at least one of them.
        for (int id : {0, 1, 2, 5, 10, 304}) {
            // Starting at -1 counts an unwritten output as a meaning, so a type without one passes
            // only if the call writes 0 to both outputs.
            std::int32_t a = -1;
            std::int32_t s = -1;
            MapJsonBonus(type, id, 0, a, s);
            anything = anything || a != 0 || s != 0;
        }
        QVERIFY2(anything == (type >= 1 && type <= 80 && !none.contains(type)), qPrintable(QString::number(type)));
    }
}

void TestMaps::spells_data()
{
    QTest::addColumn<int>("spell");
    QTest::addColumn<int>("effect");
    QTest::newRow("430") << 430 << 0;
    QTest::newRow("431") << 431 << 1;
    QTest::newRow("3430") << 3430 << 0;
    QTest::newRow("3431") << 3431 << 0;
    QTest::newRow("4000") << 4000 << 0;
    QTest::newRow("range start") << 3822 << 1;
    QTest::newRow("range end") << 3825 << 1;
    QTest::newRow("after range") << 3826 << 36;
    QTest::newRow("stun") << 12228 << 125;
    QTest::newRow("water breathing") << 14512 << 132;
    QTest::newRow("16907") << 16907 << 12;
    QTest::newRow("16908") << 16908 << 0;
    QTest::newRow("negative") << -5 << 0;
}

void TestMaps::spells()
{
    QFETCH(int, spell);
    QTEST(int(SpellEffectMap(spell)), "effect");
    // The id count is checked on every row, although it does not depend on the row's spell.
    QCOMPARE(SpellEffectIdCount(), 697);
}

void TestMaps::magicKindsAndRealms()
{
    // Indexed by magic kind 0 to 8. The -1 entries equal the starting value, so for kinds 5, 7 and
    // 8 the call may either set -1 or leave kind as it was.
    const int kinds[] = {0, 1, 2, 4, 4, -1, 3, -1, -1};
    for (int type = 0; type <= 8; ++type) {
        std::int32_t kind = -1;
        JsonMagicKindMap(static_cast<std::uint8_t>(type), kind);
        QCOMPARE(int(kind), kinds[type]);
    }
    // Realm codes 2 and 3 come out swapped, 2 giving 3 and 3 giving 2; for codes 4 and 5 the realm
    // must still be the starting 77 afterwards.
    const int realms[] = {0, 1, 3, 2, 77, 77};
    for (int code = 0; code <= 5; ++code) {
        std::uint8_t realm = 77;
        JsonRealmMap(static_cast<std::uint8_t>(code), realm);
        QCOMPARE(int(realm), realms[code]);
    }
}

void TestMaps::slotMap()
{
    // Indexed by slot code 0 to 19; the check of code 255 afterwards shows that a code far past
    // the table gives 0.
    const int expected[] = {0, 9, 11, 13, 1, 8, 3, 12, 10, 2, 0, 0, 4, 6, 0, 5, 5, 7, 0, 0};
    for (int code = 0; code < 20; ++code)
        QCOMPARE(int(JsonSlotMap(static_cast<std::uint8_t>(code))), expected[code]);
    QCOMPARE(int(JsonSlotMap(255)), 0);
}

void TestMaps::classIds()
{
    // Every mapped id lands on its own bit; a realm has 16 classes but Midgard 15.
    QSet<QPair<int, int>> seen;
    int perRealm[4] = {};
    // Scanning -1 to 64 covers both ends of the id range; Realm 0 marks an unmapped id and is
    // skipped before the uniqueness check, so unmapped ids may carry any bit.
    for (int id = -1; id <= 64; ++id) {
        const ClassBit c = JsonClassIdMap(id);
        if (c.Realm == 0)
            continue;
        QVERIFY(!seen.contains({c.Realm, c.Bit}));
        seen.insert({c.Realm, c.Bit});
        // Realms run from 1 to 3, so index 0 of the four-entry array stays unused.
        ++perRealm[c.Realm];
    }
    QCOMPARE(perRealm[1], 16);
    QCOMPARE(perRealm[2], 16);
    QCOMPARE(perRealm[3], 15);
    // Each of these ids must be unmapped, 0 among them and ids lying between mapped ones.
    for (int id : {0, 14, 15, 16, 17, 18, 20, 35, 36, 37, 38, 51, 52, 53, 54, 57, 63})
        QCOMPARE(JsonClassIdMap(id).Realm, 0);
    // Spot checks at low and high bits: id 2 gives bit 1 in realm 1, id 46 the top bit 32768 in
    // realm 2, and id 22 bit 16384 in realm 3.
    QCOMPARE(JsonClassIdMap(2).Realm, 1);
    QCOMPARE(JsonClassIdMap(2).Bit, 1);
    QCOMPARE(JsonClassIdMap(46).Realm, 2);
    QCOMPARE(JsonClassIdMap(46).Bit, 32768);
    QCOMPARE(JsonClassIdMap(22).Realm, 3);
    QCOMPARE(JsonClassIdMap(22).Bit, 16384);
    QCOMPARE(JsonClassIdMap(61).Bit, 16); // Midgard's Mauler
}

QTEST_GUILESS_MAIN(TestMaps)
#include "tst_maps.moc"
