/*
 * Tests the vault readers (the data folder setting, the id list, reading one record by index and
 * the version check) against small vault files that a VaultFixture writes byte for byte into a
 * temporary data folder. Each test builds a file from records, partial records, stray bytes or a
 * non-regular file in its place, then calls a reader and compares the result. The data folder is
 * process-wide state: each fixture points it at its own folder, and it is set back to empty when
 * the fixture ends.
 */
#include "tests/namedpipe.h"
#include "vault/fileerror.h"
#include "vault/records.h"
#include "vault/vaultfile.h"
#include "vaultfixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

class TestVaultFile : public QObject
{
    Q_OBJECT
private slots:
    void dataDirEndsInSeparator();
    void headerOnlyVault();
    void readByIndex_data();
    void readByIndex();
    void idListFollowsRecordsAcrossBlocks();
    void versionCheck_data();
    void versionCheck();
    void damagedFiles_data();
    void damagedFiles();
    void missingOrUnopenableFileThrowsBeforeTouchingOutput_data();
    void missingOrUnopenableFileThrowsBeforeTouchingOutput();
    void overlongNameLengthIsClamped();
};

void TestVaultFile::dataDirEndsInSeparator()
{
    // The data folder gains a trailing separator when it has none, so the vault path comes out the
    // same whether or not the caller writes the slash.
    SetDataDir(QStringLiteral("/some/folder"));
    QCOMPARE(DataDir(), QStringLiteral("/some/folder/"));
    QCOMPARE(VaultFilePath(), QStringLiteral("/some/folder/Primary.qmvvault"));
    SetDataDir(QStringLiteral("/some/folder/"));
    QCOMPARE(VaultFilePath(), QStringLiteral("/some/folder/Primary.qmvvault"));
    // Resets the process-wide data folder so later tests start from the empty setting.
    SetDataDir(QString());
}

void TestVaultFile::headerOnlyVault()
{
    VaultFixture vault;
    vault.write({});
    // The list starts non-empty to show that the reader replaces its content rather than
    // appending: "stale" disappears.
    QStringList ids{QStringLiteral("stale")};
    LoadVaultIdList(ids);
    QCOMPARE(ids, QStringList{QStringLiteral("0")});
    ItemBlock item = testItem("x", 1);
    // Index 0 is the version record itself, so reading it returns the header unchanged.
    ReadVaultRecord(0, item);
    QVERIFY(item == vaultHeader());
    QVERIFY(CheckVaultVersion());
}

void TestVaultFile::readByIndex_data()
{
    QTest::addColumn<quint32>("index");
    QTest::addColumn<int>("expectedId"); // -1: the target keeps its content
    // The file holds 4 whole records (header and ids 101..103, 4 × 288 = 1152 bytes) plus 200
    // bytes; index 4 would need bytes 1152..1439, but the file ends at 1351.
    QTest::newRow("first item") << 1u << 101;
    QTest::newRow("last record") << 3u << 103;
    QTest::newRow("record count") << 4u << -1;
    // quint32 0xFFFFFFFF, the largest index, must not wrap into a valid offset.
    QTest::newRow("not found (-1)") << 0xFFFFFFFFu << -1;
    QTest::newRow("past a partial record") << 5u << -1;
}

void TestVaultFile::readByIndex()
{
    QFETCH(quint32, index);
    QFETCH(int, expectedId);
    VaultFixture vault;
    QByteArray bytes = recordBytes(vaultHeader());
    for (int id : {101, 102, 103})
        bytes += recordBytes(testItem("Item", id));
    bytes += QByteArray(200, 'z'); // a trailing partial record is not part of the vault
    vault.writeBytes(bytes);

    // "Before" with id 77 matches no record, so an untouched target can be told apart from one
    // that was read.
    const ItemBlock before = testItem("Before", 77);
    ItemBlock item = before;
    ReadVaultRecord(index, item);
    if (expectedId < 0) {
        QVERIFY(item == before);
    } else {
        QCOMPARE(item.Id, expectedId);
        QVERIFY(item == testItem("Item", expectedId));
    }
}

// Reads cross the block boundaries of the reader; line i must stay the id of record i throughout.
void TestVaultFile::idListFollowsRecordsAcrossBlocks()
{
    VaultFixture vault;
    std::vector<ItemBlock> items;
    // 2500 records of 288 bytes (720000 bytes) span many reader blocks; every 7th id is negative
    // (i = 7 gives -7), the others are i × 3 (i = 1 gives 3).
    for (int i = 1; i <= 2500; ++i)
        items.push_back(testItem("Item", i % 7 == 0 ? -i : i * 3));
    // The largest int32 checks that the widest positive id is printed in full.
    items.back().Id = 2147483647;
    vault.write(items);
    QStringList ids{QStringLiteral("a"), QStringLiteral("b")};
    LoadVaultIdList(ids);
    // 2501 lines: the header's "0" and one per item; the two starting entries are gone.
    QCOMPARE(ids.size(), 2501);
    QCOMPARE(ids[0], QStringLiteral("0"));
    for (int i = 1; i <= 2500; ++i)
        QCOMPARE(ids[i], QString::number(items[static_cast<std::size_t>(i - 1)].Id));
    QCOMPARE(ids[7], QStringLiteral("-7"));
    QCOMPARE(ids.last(), QStringLiteral("2147483647"));
}

void TestVaultFile::versionCheck_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("belongs");
    // Only the exact text belongs: a case change, a trailing blank, one character short and an
    // empty name all fail.
    QTest::newRow("exact") << QByteArray(VaultVersionText) << true;
    QTest::newRow("one letter's case") << QByteArray("Vorlen vault - v1 Nov 25, 2020") << false;
    QTest::newRow("trailing blank") << QByteArray("Vorlen Vault - v1 Nov 25, 2020 ") << false;
    QTest::newRow("one short") << QByteArray("Vorlen Vault - v1 Nov 25, 202") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestVaultFile::versionCheck()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, belongs);
    VaultFixture vault;
    ItemBlock header = vaultHeader();
    // After filling with 'Q', assign overwrites only the first n bytes, so for "one short"
    // position 29 still holds 'Q'; the check must go by the length byte and not see it.
    std::memset(header.Name.Chars, 'Q', sizeof header.Name.Chars); // bytes past the length carry no meaning
    header.Name.assign(name);
    // An item follows the header, so the check reads a file of more than one record.
    vault.writeBytes(recordBytes(header) + recordBytes(testItem("Item", 5)));
    QCOMPARE(CheckVaultVersion(), belongs);
}

// Files that hold no whole record, or a partial one at the end: the whole records count, the rest is ignored.
void TestVaultFile::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("version");
    const QByteArray header = recordBytes(vaultHeader());
    const QByteArray item = recordBytes(testItem("Item", 42));
    // An empty file yields an empty list, so even the "stale" entry goes, and the version check
    // returns false.
    QTest::newRow("empty") << QByteArray() << QStringList{} << false;
    // 287 bytes, one short of a 288-byte record, hold no whole record.
    QTest::newRow("shorter than a record") << header.left(287) << QStringList{} << false;
    QTest::newRow("header and a partial record") << header + item.left(100) << QStringList{"0"} << true;
    QTest::newRow("two records and one byte") << header + item + "x" << QStringList{"0", "42"} << true;
}

void TestVaultFile::damagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, ids);
    QFETCH(bool, version);
    VaultFixture vault;
    vault.writeBytes(bytes);
    QStringList list{QStringLiteral("stale")};
    LoadVaultIdList(list);
    QCOMPARE(list, ids);
    QCOMPARE(CheckVaultVersion(), version);
    const ItemBlock before = testItem("Before", 9);
    ItemBlock item = before;
    // Asks for the first index without a whole record; the target must keep its content.
    ReadVaultRecord(static_cast<quint32>(ids.size()), item);
    QVERIFY(item == before);
}

void TestVaultFile::missingOrUnopenableFileThrowsBeforeTouchingOutput_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << QStringLiteral("was not found");
    QTest::newRow("a folder in its place") << "folder" << QStringLiteral("is not a regular file");
    // A pipe would freeze the window in its open; this one holds a whole vault for a reader that waits.
    QTest::newRow("a named pipe in its place") << "pipe" << QStringLiteral("is not a regular file");
    // A symbolic link to /dev/zero; the open follows the link and refuses the device.
    QTest::newRow("a link to a device in its place") << "device" << QStringLiteral("is not a regular file");
}

void TestVaultFile::missingOrUnopenableFileThrowsBeforeTouchingOutput()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    VaultFixture vault;
    // Kept in the outer scope so the pipe lives until every reader below has been tried.
    std::unique_ptr<FedPipe> pipe;
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(VaultFilePath()));
    else if (kind == QLatin1String("pipe"))
        pipe = std::make_unique<FedPipe>(VaultFilePath(), QByteArray(4 * sizeof(ItemBlock), 'v'));
    else if (kind == QLatin1String("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), VaultFilePath()));
    // The message is expected to name the path in native separators.
    const QString shownPath = QDir::toNativeSeparators(VaultFilePath());

    // Passes only when the action throws a FileError whose message names the path and the row's
    // reason.
    const auto expectFileError = [&](const std::function<void()>& action) {
        try {
            action();
            QFAIL("no FileError");
        } catch (const FileError& e) {
            QVERIFY2(e.message().contains(shownPath), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    };
    QStringList ids{QStringLiteral("kept")};
    expectFileError([&] { LoadVaultIdList(ids); });
    // The list keeps its entry because the throw happens before the reader touches its output.
    QCOMPARE(ids, QStringList{QStringLiteral("kept")});
    const ItemBlock before = testItem("Before", 9);
    ItemBlock item = before;
    expectFileError([&] { ReadVaultRecord(0, item); });
    QVERIFY(item == before);
    // The version check also throws instead of returning false.
    expectFileError([] { CheckVaultVersion(); });
}

void TestVaultFile::overlongNameLengthIsClamped()
{
    VaultFixture vault;
    ItemBlock item = testItem("", 3);
    std::memset(item.Name.Chars, 'N', sizeof item.Name.Chars);
    // 200 exceeds the 76-character capacity.
    item.Name.Length = 200;
    vault.write({item});
    ItemBlock read = testItem("x", 0);
    ReadVaultRecord(1, read);
    QCOMPARE(read.Name.Length, 200); // stored as found
    // bytes() clamps to the capacity, giving the 76 'N' characters and nothing past them.
    QCOMPARE(read.Name.bytes(), QByteArray(76, 'N'));

    // A header whose length byte overruns its capacity is compared on its 76 characters: not this version.
    ItemBlock header = vaultHeader();
    header.Name.Length = 255;
    // The 76 characters seen are the 30 of the version text and the 46 blanks left by
    // ClearItemBlock, so they do not equal the text.
    vault.writeBytes(recordBytes(header));
    QVERIFY(!CheckVaultVersion());
}

QTEST_GUILESS_MAIN(TestVaultFile)
#include "tst_vaultfile.moc"
