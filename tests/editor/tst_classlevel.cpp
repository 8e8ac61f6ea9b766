// What class and level changes write into the template: realm, class bit, acuity stat, armour filter and
// the 25 slot filters.
#include "editor/classlevel.h"
#include "editor/statrows.h"
#include "vault/codesets.h"

#include <QTest>

#include <cstring>
#include <memory>

namespace
{

// Heap-allocates a template and then zero-fills every byte, so each test starts with class 0,
// realm 0 and every filter field 0, whatever the type's own construction sets.
std::unique_ptr<TemplateBlock> Blank()
{
    auto t = std::make_unique<TemplateBlock>();
    std::memset(t.get(), 0, sizeof(TemplateBlock));
    return t;
}

} // namespace

class TestClassLevel : public QObject
{
    Q_OBJECT
private slots:
    void classDerivedValues_data();
    void classDerivedValues();
    void classAbove47WritesNothing();
    void userClassRewritesSlotFilters();
    void userLevelPullsBonusLevels();
};

// Each row pairs a class index with its table text and with the realm, class bit, acuity stat and
// armour filter derived from it; index 0 derives zero for all four.
void TestClassLevel::classDerivedValues_data()
{
    QTest::addColumn<int>("classIndex");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("realm");
    QTest::addColumn<int>("classBit");
    QTest::addColumn<int>("acuity");
    QTest::addColumn<int>("armour");
    QTest::newRow("none") << 0 << "<Choose your class>" << 0 << 0 << 0 << 0;
    QTest::newRow("armsman") << 2 << "Armsman (Albion)" << 1 << 1 << 0 << 5;
    QTest::newRow("bard") << 4 << "Bard (Hibernia)" << 2 << 4 << 8 << 3;
    QTest::newRow("druid") << 11 << "Druid (Hibernia)" << 2 << 32 << 7 << 4;
    QTest::newRow("mauler midgard") << 22 << "Mauler (Midgard)" << 3 << 16 << 0 << 2;
    QTest::newRow("paladin") << 28 << "Paladin (Albion)" << 1 << 1024 << 5 << 5;
    QTest::newRow("warden") << 44 << "Warden (Hibernia)" << 2 << 32768 << 7 << 4;
    QTest::newRow("wizard") << 47 << "Wizard (Albion)" << 1 << 32768 << 6 << 1;
}

void TestClassLevel::classDerivedValues()
{
    QFETCH(int, classIndex);
    QFETCH(QString, text);
    QFETCH(int, realm);
    QFETCH(int, classBit);
    QFETCH(int, acuity);
    QFETCH(int, armour);
    // Comparing the table text first ties each row's expected numbers to the class named, so a
    // shifted table fails here rather than in a later compare.
    QCOMPARE(QString::fromLatin1(codes::ClassTable[static_cast<std::size_t>(classIndex)].Text), text);
    auto t = Blank();
    // Realm 9 and class bit 0xFFFF are preset so the compares prove UpdateClassRealm overwrites
    // both, with 0 for the no-class row too.
    t->Realm = 9;
    t->ClassBit = 0xFFFF;
    t->Class = static_cast<std::uint8_t>(classIndex);
    UpdateClassRealm(*t);
    QCOMPARE(int(t->Realm), realm);
    QCOMPARE(int(t->ClassBit), classBit);
    QCOMPARE(int(AcuityStatOf(t->Class)), acuity);
    // The second argument is what an unknown class gets (255 below hands back its 3); 9 matches no
    // row, so every row's value must come from the class itself.
    QCOMPARE(int(ClassArmorFilterOf(t->Class, 9)), armour);
}

void TestClassLevel::classAbove47WritesNothing()
{
    auto t = Blank();
    // One past the last row tested (47); UpdateClassRealm leaves realm and class bit as they were.
    t->Class = 48;
    t->Realm = 2;
    t->ClassBit = 4;
    UpdateClassRealm(*t);
    QCOMPARE(int(t->Realm), 2);
    QCOMPARE(int(t->ClassBit), 4);
    QCOMPARE(int(AcuityStatOf(255)), 0);
    QCOMPARE(int(ClassArmorFilterOf(255, 3)), 3);
}

void TestClassLevel::userClassRewritesSlotFilters()
{
    auto t = Blank();
    for (int s = 0; s < SlotCount; ++s) {
        FilterBlock& f = t->Filters[s];
        // The filter's own slot number decides which slots get the armour filter, so slots 0 to 24
        // cover armour and non-armour cases.
        f.Slot = static_cast<std::uint8_t>(s); // 0..24: armour slots 8..13, the unfiltered extra 19, unknown ones
        f.Class = 7;
        f.Realm = 1;
        f.AbsorbFilter = 4;
        f.MinBLV = 3;
        f.MaxBLV = 33;
    }
    t->Class = 22;
    UpdateClassRealm(*t);
    ApplyClassToSlotFilters(*t, ClassArmorFilterOf(t->Class, 0));
    for (int s = 0; s < SlotCount; ++s) {
        const FilterBlock& f = t->Filters[s];
        QCOMPARE(int(f.Class), 22);
        QCOMPARE(int(f.Realm), 3);
        // Only slots 8 to 13 take the class's armour filter, 2 for class 22 as in its table row;
        // every other slot, 19 included, gets 0.
        QCOMPARE(int(f.AbsorbFilter), s >= 8 && s <= 13 ? 2 : 0);
        // Nothing else of the filter moves.
        QCOMPARE(int(f.Slot), s);
        QCOMPARE(int(f.MinBLV), 3);
        QCOMPARE(int(f.MaxBLV), 33);
    }

    // Back to no class: every slot loses class, realm and absorb filter.
    t->Class = 0;
    UpdateClassRealm(*t);
    // Class 0 derives filter 0 even though the fallback passed is 2, since the fallback serves
    // only unknown classes.
    ApplyClassToSlotFilters(*t, ClassArmorFilterOf(t->Class, 2));
    for (const FilterBlock& f : t->Filters)
        QVERIFY(f.Class == 0 && f.Realm == 0 && f.AbsorbFilter == 0);
}

void TestClassLevel::userLevelPullsBonusLevels()
{
    auto t = Blank();
    // Five pairs repeat over the slots: a range above the level, one straddling it, an inverted
    // one, one spanning everything and one pinned high.
    const std::uint8_t mins[] = {45, 30, 40, 0, 51};
    const std::uint8_t maxs[] = {50, 50, 20, 51, 51};
    for (int s = 0; s < SlotCount; ++s) {
        t->Filters[s].MinBLV = mins[s % 5];
        t->Filters[s].MaxBLV = maxs[s % 5];
    }
    // At level 40 every maximum becomes 40 and a minimum above 40 is pulled down to it (45 and 51
    // become 40); minima at or below 40 stay, including the inverted pair's 40.
    ApplyLevelToSlotFilters(*t, 40);
    const std::uint8_t mins40[] = {40, 30, 40, 0, 40};
    for (int s = 0; s < SlotCount; ++s) {
        QCOMPARE(int(t->Filters[s].MaxBLV), 40);
        QCOMPARE(int(t->Filters[s].MinBLV), int(mins40[s % 5]));
    }
    // Raising the level raises every maximum, also one that was far below.
    t->Filters[7].MaxBLV = 20;
    ApplyLevelToSlotFilters(*t, 45);
    for (int s = 0; s < SlotCount; ++s) {
        QCOMPARE(int(t->Filters[s].MaxBLV), 45);
        QCOMPARE(int(t->Filters[s].MinBLV), int(mins40[s % 5]));
    }
}

QTEST_GUILESS_MAIN(TestClassLevel)
#include "tst_classlevel.moc"
