/*
 * Tests the template file's fixed 20788-byte record: the built-in template's exact bytes, a write
 * and read that lose nothing, read failures that leave the target unchanged, refusal of anything
 * but a regular file, trailing extra bytes and a future version number, and writes that stop part
 * way. SampleTemplate changes every area, so a shifted field shows in a byte comparison.
 * FailingDevice and a lowered file size limit cut writes short as a full disk does. AsOtherUser
 * drops file-system privileges when the test runs as root, so permission bits really refuse
 * access. Both must be undone before the checks that follow them.
 */
#include "editor/itemedit.h"
#include "editor/templatefile.h"
#include "tests/namedpipe.h"
#include "vault/fileerror.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace
{

// A template that differs from the built-in one in every area, so a lost or shifted byte shows.
TemplateBlock SampleTemplate()
{
    TemplateBlock t = DefaultTemplate();
    t.Name.assign("Sample Paladin");
    t.Realm = 1;
    t.Class = 12;
    t.ClassBit = 0x0400;
    t.Level = 33;
    t.SlotSource[24] = SourceCrafted;
    t.ManualItems[3].Bonuses[11] = StatBonus{3, 42, -7, {}};
    t.VaultItems[24].Dps = 16.5f;
    t.CraftItems[24].Proc = 77;
    t.Filters[24].StatFilters[3] = StatBonus{7, 20, 1, {}};
    t.OmniGems[47] = StatBonus{4, 31, 50, {}};
    return t;
}

// A failing QVERIFY or QCOMPARE here returns from this helper only, but the test is still marked
// failed.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a later comparison fails instead of
    // the test stopping.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A device that takes `limit` bytes and then fails, as a full disk does.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 limit) : m_limit(limit) {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Accepts at most what is left of m_limit, so a write that crosses it is cut short and the
    // next one fails. For example, with a limit of 4096, a 20788-byte write takes 4096 bytes and
    // the next call returns -1.
    qint64 writeData(const char*, qint64 len) override
    {
        if (m_written >= m_limit) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 n = qMin(len, m_limit - m_written);
        m_written += n;
        return n;
    }

private:
    qint64 m_limit;
    qint64 m_written = 0;
};

// Permission checks do not bind root; the test then works as an unprivileged file-system user, so that a
// write-protected folder or file refuses the write for real.
class AsOtherUser
{
public:
    // Only the file-system user and group change, and only when the effective user is root; other
    // runs keep their own identity.
    AsOtherUser() : m_switched(::geteuid() == 0)
    {
        if (m_switched) {
            ::setfsgid(65534);
            ::setfsuid(65534);
        }
    }
    // Puts the ids back in the reverse of the constructor's order, and only if it switched them.
    ~AsOtherUser()
    {
        if (m_switched) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    // Not copyable, so each switch is undone exactly once.
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;

private:
    bool m_switched;
};

} // namespace

class TestTemplateFile : public QObject
{
    Q_OBJECT
private slots:
    void defaultTemplateBytes();
    void roundTripKeepsEveryByte();
    void readErrors_data();
    void readErrors();
    void readersTakeOnlyRegularFiles_data();
    void readersTakeOnlyRegularFiles();
    void extraBytesIgnoredAndVersionKept();
    void readOnlyTemplateLoads();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void deviceFailingMidRecord();
    void fullDiskKeepsOldFile();
};

void TestTemplateFile::defaultTemplateBytes()
{
    const QByteArray& bytes = DefaultTemplateBytes();
    // 20788 is the size of the areas laid end to end: 112 header bytes, 25 manual and 25 vault
    // records of 288, 25 crafted records of 172, 25 filters of 56 and 48 omnicraft entries of 12:
    // 112 + 7200 + 7200 + 4300 + 1400 + 576.
    QCOMPARE(bytes.size(), 20788);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    // Reads two bytes little-endian, low byte first.
    auto u16 = [&](int off) { return b[off] | (b[off + 1] << 8); };
    auto f32 = [&](int off) {
        float f;
        std::memcpy(&f, b + off, 4);
        return f;
    };
    // Every byte named below is checked against its expected value; all others must be 0.
    QByteArray expected(20788, '\0');
    // Each checked byte is also recorded here, so the final scan needs no second list of offsets.
    auto set = [&](int off, unsigned char v) { expected[off] = static_cast<char>(v); };

    QCOMPARE(u16(0x0000), 0); // Version
    QCOMPARE(b[0x0002], 7);   // name length
    QCOMPARE(QByteArray(bytes.constData() + 3, 7), QByteArray("Default"));
    set(0x0002, 7);
    for (int i = 0; i < 7; ++i)
        set(0x0003 + i, static_cast<unsigned char>("Default"[i]));
    QCOMPARE(b[0x004F], 0); // Realm
    QCOMPARE(b[0x0050], 0); // Class
    QCOMPARE(u16(0x0052), 0);
    QCOMPARE(b[0x0054], 50); // Level
    QCOMPARE(b[0x0055], 1);  // reserved
    set(0x0054, 50);
    set(0x0055, 1);
    for (int s = 0; s < 25; ++s) {
        QCOMPARE(b[0x0056 + s], s < 20 ? 1 : 0);
        set(0x0056 + s, s < 20 ? 1 : 0);

        // Manual records start at 0x0070, one zero byte after the 25 slot-source bytes at 0x0056;
        // for example, slot 2's record is at 0x0070 + 2 * 288 = 0x02B0.
        const int manual = 0x0070 + s * 288;
        QCOMPARE(b[manual + 0x57], s < 20 ? 5 : 0);
        set(manual + 0x57, s < 20 ? 5 : 0);

        const int vault = 0x1C90 + s * 288;
        QCOMPARE(b[vault], 12);
        // The text has 12 characters, matching the byte before it, and is padded with spaces to
        // 76, not with zeros.
        QCOMPARE(QByteArray(bytes.constData() + vault + 1, 76), QByteArray("<Empty Slot>").leftJustified(76, ' '));
        QCOMPARE(f32(vault + 0x64), 99.0f);
        set(vault, 12);
        for (int i = 0; i < 76; ++i)
            set(vault + 1 + i, static_cast<unsigned char>(i < 12 ? "<Empty Slot>"[i] : ' '));
        const float absorb = 99.0f;
        // The float's bytes are copied in the machine's own order, the same order f32 uses to read
        // them back.
        for (int i = 0; i < 4; ++i)
            set(vault + 0x64 + i, reinterpret_cast<const unsigned char*>(&absorb)[i]);

        const int craft = 0x38B0 + s * 172;
        QCOMPARE(b[craft + 0x4D], 46);
        set(craft + 0x4D, 46);

        const int filter = 0x497C + s * 56;
        QCOMPARE(b[filter + 6], 5); // MinBLV
        QCOMPARE(b[filter + 7], s < 20 ? 50 : 51);
        set(filter + 6, 5);
        set(filter + 7, s < 20 ? 50 : 51);
    }
    // Filter slot types: jewellery, rings and wrists, mythirian, armour, weapons, extras.
    const int slotTypes[25] = {1, 2, 3, 4, 5, 6, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 15, 17, 18, 19, 19, 19, 19, 19};
    for (int s = 0; s < 25; ++s) {
        QCOMPARE(b[0x497C + s * 56], slotTypes[s]);
        set(0x497C + s * 56, static_cast<unsigned char>(slotTypes[s]));
    }
    // The omnicraft list's alignment bytes may hold anything; its fields must be 0.
    for (int g = 0; g < 48; ++g)
        for (int i = 9; i < 12; ++i)
            set(0x4EF4 + g * 12 + i, b[0x4EF4 + g * 12 + i]);

    // Every offset is compared, so a stray nonzero byte anywhere fails; the first one is reported
    // in hex.
    for (int off = 0; off < 20788; ++off) {
        if (bytes[off] != expected[off])
            QFAIL(qPrintable(QStringLiteral("byte 0x%1 is %2").arg(off, 4, 16, QChar('0')).arg(b[off])));
    }
    QCOMPARE(DefaultTemplate().Name.bytes(), QByteArray("Default"));
}

void TestTemplateFile::roundTripKeepsEveryByte()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sample.qmvtemp");
    const TemplateBlock sample = SampleTemplate();
    WriteTemplateFile(path, sample);
    // The written file is exactly one record long.
    QCOMPARE(QFileInfo(path).size(), 20788);

    TemplateBlock back;
    // Every byte, padding included, starts as 0xEE, so anything the read leaves unwritten fails
    // the memcmp.
    std::memset(&back, 0xEE, sizeof back);
    ReadTemplateFile(path, back);
    QVERIFY(std::memcmp(&back, &sample, sizeof back) == 0);

    // Overwriting an existing file replaces it whole.
    WriteTemplateFile(path, DefaultTemplate());
    // The default bytes must match exactly; an overwrite that kept the sample's bytes anywhere
    // would differ.
    QCOMPARE(ReadBytes(path), DefaultTemplateBytes());
}

void TestTemplateFile::readErrors_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("fragment");
    // A size of -1 creates nothing, -2 creates a folder at the path, and any other size writes
    // that many leading bytes of the default record; 20787 is one byte short.
    QTest::newRow("missing") << -1 << QString("Cannot open");
    QTest::newRow("folder") << -2 << QString("is not a regular file");
    QTest::newRow("empty") << 0 << QString("holds 0 bytes");
    QTest::newRow("one byte short") << 20787 << QString("holds 20787 bytes, a template needs 20788");
}

void TestTemplateFile::readErrors()
{
    QFETCH(int, size);
    QFETCH(QString, fragment);
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.qmvtemp");
    if (size == -2)
        QVERIFY(QDir(dir.path()).mkdir("broken.qmvtemp"));
    else if (size >= 0)
        WriteBytes(path, DefaultTemplateBytes().left(size));

    // A failed read must leave the target as it was, byte for byte, so a copy is taken first and
    // compared with memcmp.
    TemplateBlock current = SampleTemplate();
    const TemplateBlock before = current;
    try {
        ReadTemplateFile(path, current);
        QFAIL("no error");
    } catch (const FileError& e) {
        // The message must hold both the path, in the platform's separators, and the reason.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        QVERIFY2(e.message().contains(fragment), qPrintable(e.message()));
    }
    QVERIFY(std::memcmp(&current, &before, sizeof current) == 0);
}

void TestTemplateFile::readersTakeOnlyRegularFiles_data()
{
    AddReaderRows({"template", "item"});
}

void TestTemplateFile::readersTakeOnlyRegularFiles()
{
    // A named pipe or a folder is refused before it is opened: opening a pipe waits for a writer. The pipe here
    // holds a whole record, so a reader that opens it reads the record instead of waiting.
    QFETCH(QString, reader);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("named");
    // Both readers take the same rows; the expected bytes are the raw record that each one reads.
    const bool isTemplate = reader == QLatin1String("template");
    ItemBlock item;
    ClearItemBlock(item);
    item.Name.assign("Piped item");
    const QByteArray bytes =
        isTemplate ? DefaultTemplateBytes() : QByteArray(reinterpret_cast<const char*>(&item), sizeof item);
    const auto pipe = MakePathOfKind(path, kind, bytes);

    QByteArray read;
    QString error;
    try {
        if (isTemplate) {
            TemplateBlock t = SampleTemplate();
            ReadTemplateFile(path, t);
            read = QByteArray(reinterpret_cast<const char*>(&t), sizeof t);
        } else {
            const ItemBlock back = ReadItemFile(path);
            read = QByteArray(reinterpret_cast<const char*>(&back), sizeof back);
        }
    } catch (const FileError& e) {
        error = e.message();
    }
    const QString refusal = QDir::toNativeSeparators(path) + QStringLiteral(" is not a regular file");
    // Refused kinds must give exactly the refusal text, a missing path must fail at opening, and
    // any other kind must read back the very bytes written.
    if (RefusedKind(kind)) {
        QCOMPARE(error, refusal);
    } else if (kind == QLatin1String("missing file")) {
        QVERIFY2(error.contains(QStringLiteral("Cannot open")), qPrintable(error));
    } else {
        QCOMPARE(error, QString());
        QCOMPARE(read, bytes);
    }
}

void TestTemplateFile::extraBytesIgnoredAndVersionKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("future.qmvtemp");
    TemplateBlock t = SampleTemplate();
    t.Version = 3;
    // One whole record with version 3 in its header, followed by 500 more bytes.
    WriteBytes(path, QByteArray(reinterpret_cast<const char*>(&t), sizeof t) + QByteArray(500, 'x'));

    TemplateBlock back = DefaultTemplate();
    ReadTemplateFile(path, back);
    // Only the record's bytes are taken; the 500 trailing bytes raise no error.
    QVERIFY(std::memcmp(&back, &t, sizeof t) == 0);
    QCOMPARE(back.Version, 3);
    // The version is kept as read, and the warning names it.
    QCOMPARE(TemplateVersionWarning(back), QStringLiteral("The version data in the header is v3. If this file came "
                                                          "from a future version of Vorlen, data will be lost if "
                                                          "resaved..."));
    QCOMPARE(TemplateVersionWarning(DefaultTemplate()), QString());
}

void TestTemplateFile::readOnlyTemplateLoads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.qmvtemp");
    WriteTemplateFile(path, SampleTemplate());
    // The file becomes read-only, and the folder can be listed and entered but not written by
    // others, so the other user can only read.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther));
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther));
    TemplateBlock back = DefaultTemplate();
    QString message;
    {
        // The switch is scoped so the file-system identity is restored before the checks and
        // before the temporary folder is removed.
        const AsOtherUser other;
        try {
            ReadTemplateFile(path, back);
        } catch (const FileError& e) {
            message = e.message();
        }
    }
    QCOMPARE(message, QString());
    // 33 is the sample's level; the default's 50 would mean nothing was read.
    QCOMPARE(back.Level, 33);
}

void TestTemplateFile::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("read-only folder") << "readonly-dir";
    QTest::newRow("read-only file") << "readonly-file";
    QTest::newRow("folder at the path") << "folder";
    QTest::newRow("file in the folder's place") << "parent-file";
}

void TestTemplateFile::failedWriteKeepsOldFile()
{
    QFETCH(QString, mode);
    QTemporaryDir dir;
    // In parent-file mode the path runs through plain, which becomes a regular file, so the
    // target's folder cannot exist.
    const QString path = mode == "parent-file" ? dir.filePath("plain/keep.qmvtemp") : dir.filePath("keep.qmvtemp");
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    // The folder is opened to its owner first, so the setup writes below succeed.
    QVERIFY(QFile::setPermissions(dir.path(), open));
    QByteArray oldBytes;
    if (mode == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("keep.qmvtemp"));
    } else if (mode == "parent-file") {
        WriteBytes(dir.filePath("plain"), "not a folder");
    } else {
        WriteTemplateFile(path, SampleTemplate());
        oldBytes = ReadBytes(path);
        // Both remaining modes leave a read-only old file; readonly-dir also takes write access
        // off the folder.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther));
        if (mode == "readonly-dir")
            QVERIFY(QFile::setPermissions(dir.path(),
                                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    }
    // The listing after setup, compared at the end to show that nothing was added or left behind.
    const QStringList before = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    QString message;
    {
        const AsOtherUser other;
        try {
            WriteTemplateFile(path, DefaultTemplate());
        } catch (const FileError& e) {
            message = e.message();
        }
    }
    // Write access is restored before any check, because a failing check returns at once and the
    // temporary folder must still be removable.
    QVERIFY(QFile::setPermissions(dir.path(), open));
    // Every mode must fail with the path in its message.
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    if (mode == "folder")
        QVERIFY(QFileInfo(path).isDir());
    else if (mode != "parent-file")
        QCOMPARE(ReadBytes(path), oldBytes);
    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), before);
}

void TestTemplateFile::deviceFailingMidRecord()
{
    // A limit of 0 fails the first write, 4096 cuts the record part way, and 20787 stops one byte
    // before its end; each must raise an error.
    for (qint64 limit : {qint64(0), qint64(4096), qint64(20787)}) {
        FailingDevice device(limit);
        QVERIFY(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        try {
            // The device has no name of its own, so the path given here must be the one that
            // appears in the error.
            WriteTemplateRecord(device, DefaultTemplate(), QStringLiteral("/x/full.qmvtemp"));
            QFAIL("no error");
        } catch (const FileError& e) {
            QVERIFY2(e.message().contains("full.qmvtemp"), qPrintable(e.message()));
        }
    }
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    WriteTemplateRecord(buffer, DefaultTemplate(), QStringLiteral("memory"));
    // A device that accepts everything receives exactly the built-in record.
    QCOMPARE(buffer.data(), DefaultTemplateBytes());
}

// A real short write: the file size limit makes the kernel refuse bytes past 10,000, as a full disk would.
void TestTemplateFile::fullDiskKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("full.qmvtemp");
    WriteTemplateFile(path, SampleTemplate());
    const QByteArray oldBytes = ReadBytes(path);

    rlimit saved;
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 10000 bytes lets the write start and stops it inside the 20788-byte record.
    small.rlim_cur = 10000;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    bool threw = false;
    try {
        WriteTemplateFile(path, DefaultTemplate());
    } catch (const FileError&) {
        threw = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(threw);
    QCOMPARE(ReadBytes(path), oldBytes);
    // A single entry means only the old file is there and no temporary file was left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(), 1);
}

QTEST_GUILESS_MAIN(TestTemplateFile)
#include "tst_templatefile.moc"
