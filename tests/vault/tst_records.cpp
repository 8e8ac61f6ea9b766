/*
 * Checks the fixed-layout vault records and their code tables. The tests cover what ClearItemBlock
 * and MakeVaultHeader leave in an ItemBlock, the sign of a bonus value, and an equality that
 * ignores padding bytes. They also check how class indices map to per-realm bits and the texts of
 * the lookup tables. A round trip through the CP1252 conversions in vault/text.h ends the set.
 */
#include "vault/codesets.h"
#include "vault/records.h"
#include "vault/text.h"

#include <QTest>

#include <cstring>

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void clearKeepsAlignmentAndBlanksTheName();
    void headerRecord();
    void valueIsSigned();
    void alignmentBytesDoNotMatter();
    void classBits_data();
    void classBits();
    void listTexts();
    void cp1252RoundTrip();
};

void TestRecords::clearKeepsAlignmentAndBlanksTheName()
{
    ItemBlock item;
    // Filling with 0xAB first shows which bytes ClearItemBlock writes: fields return to defaults
    // while padding at 0x4D and 0x89 keeps 0xAB.
    std::memset(&item, 0xAB, sizeof item);
    ClearItemBlock(item);
    QCOMPARE(item.Name.Length, 76);
    for (char c : item.Name.Chars)
        QCOMPARE(c, ' ');
    QCOMPARE(item.Absorb, 99.0f);
    QCOMPARE(item.Utility, 0.0f);
    QCOMPARE(item.Id, 0);
    QCOMPARE(item.AlbClasses, 0u);
    QCOMPARE(item.Bonuses[11].Value, 0);
    QCOMPARE(item.Abilities[1].Effect, 0);
    const auto* raw = reinterpret_cast<const unsigned char*>(&item);
    QCOMPARE(raw[0x4D], 0xAB); // alignment keeps what it held
    QCOMPARE(raw[0x80 + 9], 0xAB);

    // assign sets Length to the text's size and leaves the characters after it blank.
    item.Name.assign("<Empty Slot>");
    QCOMPARE(item.Name.Length, 12);
    QCOMPARE(item.Name.Chars[12], ' ');
}

void TestRecords::headerRecord()
{
    ItemBlock item;
    MakeVaultHeader(item);
    // bytes() yields just the 30 characters that Length counts, not the blanks after them.
    QCOMPARE(item.Name.bytes(), QByteArray("Vorlen Vault - v1 Nov 25, 2020"));
    QCOMPARE(item.Name.Length, 30);
    QCOMPARE(item.Name.Chars[30], ' ');
    QCOMPARE(item.SlotType, 255);
    QCOMPARE(item.BonusLevel, 0);
    QCOMPARE(item.Absorb, 99.0f);
}

void TestRecords::valueIsSigned()
{
    StatBonus b{};
    // Bytes 0x80 and 0x7F are the ends of a signed byte: -128 and 127.
    std::memcpy(&b.Value, "\x80", 1);
    QCOMPARE(int(b.Value), -128);
    std::memcpy(&b.Value, "\x7F", 1);
    QCOMPARE(int(b.Value), 127);
}

void TestRecords::alignmentBytesDoNotMatter()
{
    // Different fill bytes leave different padding, so equality passing shows operator== ignores
    // the padding.
    ItemBlock a, b;
    std::memset(&a, 0x11, sizeof a);
    std::memset(&b, 0x22, sizeof b);
    ClearItemBlock(a);
    ClearItemBlock(b);
    a.Name.assign("Sword");
    b.Name.assign("Sword");
    QVERIFY(a == b);
    // One changed bonus value is enough to make them unequal.
    b.Bonuses[3].Value = 1;
    QVERIFY(!(a == b));
}

void TestRecords::classBits_data()
{
    QTest::addColumn<int>("classIndex");
    QTest::addColumn<int>("bit");
    QTest::newRow("none") << 0 << 0;
    // Bits are counted within each realm, so Wizard and Warden share 32768 though their realms
    // differ.
    QTest::newRow("Wizard (Albion)") << 47 << 32768;
    QTest::newRow("Warden (Hibernia)") << 44 << 32768;
    QTest::newRow("Warrior (Midgard)") << 46 << 16384;
    // Index 0 and indices past the table, up to 255, give no bit.
    QTest::newRow("past the list") << 48 << 0;
    QTest::newRow("255") << 255 << 0;
    QTest::newRow("Mauler (Albion)") << 20 << (1 << 6);
    QTest::newRow("Mauler (Hibernia)") << 21 << (1 << 9);
    QTest::newRow("Mauler (Midgard)") << 22 << (1 << 4);
}

void TestRecords::classBits()
{
    QFETCH(int, classIndex);
    QFETCH(int, bit);
    QCOMPARE(codes::ClassIndexToBit(static_cast<std::uint8_t>(classIndex)), bit);
}

// The bits follow from the list itself: a class's bit counts the classes of its realm before it.
void TestRecords::listTexts()
{
    // seen[r] is the running count of realm r's classes, which each ClassBit must equal.
    int seen[4] = {0, 0, 0, 0};
    for (int i = 1; i < codes::ClassCount; ++i) {
        const auto& c = codes::ClassTable[i];
        QCOMPARE(int(c.ClassBit), seen[c.Realm]++);
        // Texts must rise strictly in byte order; i == 1 exempts the placeholder at index 0.
        QVERIFY(QByteArray(codes::ClassTable[i - 1].Text) < QByteArray(c.Text) || i == 1);
    }
    QCOMPARE(seen[1], 16);
    QCOMPARE(seen[2], 16);
    QCOMPARE(seen[3], 15);
    // Table texts are compared byte for byte, spelling as it stands.
    QCOMPARE(QByteArray(codes::manRegStats[28]), QByteArray("Myth Constituion Cap"));
    QCOMPARE(QByteArray(codes::manSkillStats[84]), QByteArray("Vampiiric Embrace"));
    QCOMPARE(QByteArray(codes::AbilityEffectNames[8]), QByteArray("Area Effect Ressurect"));
    QCOMPARE(QByteArray(codes::AbilityEffectNames[12]), QByteArray("Aura of Magnamity"));
    QCOMPARE(QByteArray(codes::CraftedProcNames[127]), QByteArray("(Offensive) (20) Direct Damage (Spirit:41v)"));
    QCOMPARE(QByteArray(codes::ClassFilterNames[0]), QByteArray("<No Class Filters>"));
    QCOMPARE(QByteArray(codes::ClassTable[0].Text), QByteArray("<Choose your class>"));
    // StatNames(3) lists 91 names, while 8 gives an empty list.
    QCOMPARE(codes::StatNames(3).size(), size_t(91));
    QCOMPARE(codes::StatNames(8).size(), size_t(0));
}

void TestRecords::cp1252RoundTrip()
{
    // The length is given outright; the bytes include the range 0x80..0x9F, where CP1252 and
    // Latin-1 differ.
    const QByteArray bytes("Fran\xE7ois \x80\x9F\x81", 12);
    const QString text = FromCp1252(bytes);
    QCOMPARE(text.at(4), QChar(0x00E7));
    QCOMPARE(text.at(9), QChar(0x20AC));
    QCOMPARE(text.at(10), QChar(0x0178));
    // Converting back restores every byte, including the 0x81 position.
    QCOMPARE(ToCp1252(text), bytes);
    // A character with no CP1252 byte becomes '?'.
    QCOMPARE(ToCp1252(u"\u4E00"), QByteArray("?"));
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
