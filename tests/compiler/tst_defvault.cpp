/*
 * Checks the built-in vault resource, which initTestCase loads once into m_records as 288-byte
 * records, and which every other test then reads. Record 0 must equal the header MakeVaultHeader
 * builds. The items after it must stand in conversion order and store the exact ItemUtility value,
 * and the sample must reach a set of slot, realm, absorb, shield and ability codes.
 */
#include "resources/qmvresources.h"
#include "vault/arithmetic.h"
#include "vault/records.h"
#include "vault/text.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include <cstring>
#include <vector>

// The built-in vault is made by the build from the sample export; it must be a vault this program accepts.
class TestDefVault : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void headerPassesTheVersionCheck();
    void itemsInConversionOrder();
    void storedUtilitiesMatch();
    void sampleCoversTheCodes();

private:
    std::vector<ItemBlock> m_records;
};

void TestDefVault::initTestCase()
{
    InitQmvResources();
    QFile f(":/DEFVAULT");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A vault is a whole number of 288-byte records. The sample is expected to give more than 200
    // of them.
    QCOMPARE(bytes.size() % 288, 0);
    QVERIFY(bytes.size() / 288 > 200);
    for (qsizetype at = 0; at < bytes.size(); at += 288)
        m_records.push_back(RecordFromBytes<ItemBlock>(bytes.constData() + at));
}

void TestDefVault::headerPassesTheVersionCheck()
{
    const ItemBlock& h = m_records.front();
    QCOMPARE(h.Name.bytes(), QByteArray(VaultVersionText));
    QCOMPARE(h.SlotType, 255);
    ItemBlock expected{};
    MakeVaultHeader(expected);
    QCOMPARE(h, expected);
}

void TestDefVault::itemsInConversionOrder()
{
    QStringList names;
    for (std::size_t i = 1; i < m_records.size(); ++i) {
        const ItemBlock& t = m_records[i];
        QVERIFY(t.BonusLevel >= 5 && t.BonusLevel <= 50);
        // Bonus levels may only go down from one record to the next. When the level changes, the
        // name list starts over.
        if (i > 1 && t.BonusLevel != m_records[i - 1].BonusLevel) {
            QVERIFY(t.BonusLevel < m_records[i - 1].BonusLevel);
            names.clear();
        }
        names << FromCp1252(t.Name.view());
        // Within one bonus level the names already stand in the shared collation's order.
        const std::vector<qsizetype> order = CollatedOrder(names);
        for (std::size_t k = 0; k < order.size(); ++k)
            QCOMPARE(order[k], qsizetype(k));
    }
}

void TestDefVault::storedUtilitiesMatch()
{
    for (std::size_t i = 1; i < m_records.size(); ++i) {
        const float u = ItemUtility(m_records[i]);
        QVERIFY2(std::memcmp(&u, &m_records[i].Utility, sizeof u) == 0, qPrintable(QString::number(i)));
    }
}

void TestDefVault::sampleCoversTheCodes()
{
    QSet<int> slotTypes, realms, absorbs, shields, kinds, ids;
    int partialMasks = 0;
    bool cedilla = false;
    for (std::size_t i = 1; i < m_records.size(); ++i) {
        const ItemBlock& t = m_records[i];
        slotTypes << t.SlotType;
        realms << t.Realm;
        absorbs << int(t.Absorb);
        shields << int(t.ShieldSize);
        for (const AbilityEntry& a : t.Abilities)
            kinds << a.Kind;
        // Each item id appears only once across the whole sample.
        QVERIFY(!ids.contains(t.Id));
        ids << t.Id;
        // An item counts as partial when any one of its three class masks is not 0xFFFF.
        if (t.AlbClasses != 0xFFFF || t.HibClasses != 0xFFFF || t.MidClasses != 0xFFFF)
            ++partialMasks;
        // Byte 0xE7 is ç in CP-1252, so at least one name must carry a character outside ASCII.
        cedilla = cedilla || t.Name.view().contains('\xe7');
    }
    for (int s = 1; s <= 18; ++s)
        QVERIFY2(slotTypes.contains(s), qPrintable(QString::number(s)));
    QCOMPARE(realms, (QSet<int>{0, 1, 2, 3}));
    QCOMPARE(absorbs, (QSet<int>{0, 10, 19, 27, 34, 99}));
    QCOMPARE(shields, (QSet<int>{0, 1, 2, 3}));
    QCOMPARE(kinds, (QSet<int>{0, 1, 2, 3, 4}));
    QVERIFY(partialMasks > 10);
    QVERIFY(cedilla);
}

QTEST_GUILESS_MAIN(TestDefVault)
#include "tst_defvault.moc"
