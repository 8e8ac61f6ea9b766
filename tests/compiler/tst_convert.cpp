/*
 * Tests the step that turns pre-compiled export records into vault records: single-field
 * conversion, bonus-level sort keys, the sort order and its list lines, and reading and writing
 * files. The helpers build a cleared PrecompBlock, run ConvertPrecompItem on it and print an
 * ItemBlock as one line. ConvertPrecompRecords returns the header followed by the items in sorted
 * order, together with one sort line per item, where sort line k names record k + 1. The golden
 * cases push real exports through ScanJsonExport and compare the dump with stored text.
 */
#include "compiler/convert.h"
#include "compiler/jsonscan.h"
#include "testpaths.h"
#include "tests/namedpipe.h"
#include "vault/arithmetic.h"
#include "vault/text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace
{
PrecompBlock record(const QByteArray& name, int bonusLevel)
{
    // Value-initialising the block and then clearing it gives each field the cleared default that
    // conversion expects, not merely zero.
    PrecompBlock p{};
    ClearPrecompBlock(p);
    p.Name.assign(name);
    // Only the low byte is kept, so a level of 300 would arrive as 44.
    p.BonusLevel = static_cast<std::uint8_t>(bonusLevel);
    return p;
}

ItemBlock converted(const PrecompBlock& p)
{
    ItemBlock t{};
    ClearItemBlock(t);
    ConvertPrecompItem(p, t);
    return t;
}

// Nine significant digits are enough to write any float so that it reads back to the same value,
// which keeps golden lines exact.
QString num(float v)
{
    return QString::number(v, 'g', 9);
}

// One readable line per vault record, every field that carries meaning.
QString dump(const ItemBlock& t)
{
    // The name is decoded from CP-1252 and the class masks are printed in hex, so a golden diff
    // points at the field that changed.
    QString s = QStringLiteral("%1 | id %2 | realm %3 | slot %4 | level %5 | blv %6 | af %7 | dps %8 | shield %9")
                    .arg(FromCp1252(t.Name.view()))
                    .arg(t.Id)
                    .arg(t.Realm)
                    .arg(t.SlotType)
                    .arg(t.Level)
                    .arg(t.BonusLevel)
                    .arg(num(t.ArmorFactor), num(t.Dps), num(t.ShieldSize));
    s += QStringLiteral(" | absorb %1 | speed %2 | quality %3 | utility %4 | classes %5/%6/%7 |")
             .arg(num(t.Absorb), num(t.Speed), num(t.Quality), num(t.Utility))
             .arg(t.AlbClasses, 0, 16)
             .arg(t.HibClasses, 0, 16)
             .arg(t.MidClasses, 0, 16);
    // Empty bonus slots are skipped, and the printed number is 1-based, so "b12" is Bonuses[11].
    for (int k = 0; k < BonusCount; ++k) {
        const StatBonus& b = t.Bonuses[k];
        if (b.Archtype || b.Stat || b.Value)
            s += QStringLiteral(" b%1 %2.%3=%4").arg(k + 1).arg(b.Archtype).arg(b.Stat).arg(b.Value);
    }
    s += QStringLiteral(" | abilities %1.%2 %3.%4")
             .arg(t.Abilities[0].Kind)
             .arg(t.Abilities[0].Effect)
             .arg(t.Abilities[1].Kind)
             .arg(t.Abilities[1].Effect);
    return s;
}
} // namespace

class TestConvert : public QObject
{
    Q_OBJECT
private slots:
    void blvSortKey_data();
    void blvSortKey();
    void convertItem();
    void utilityCountsStatlessSkills();
    void orderByLevelNameAndIndexText();
    void percentSignsStayAsTheyAre();
    void emptyPrecompFile();
    void damagedPrecompFile();
    void fileToFile();
    void readersTakeOnlyRegularFiles_data();
    void readersTakeOnlyRegularFiles();
    void golden_data();
    void golden();
};

// For levels 1 to 50 the key is 51 minus the level, so 27 gives 24. Levels outside that range give
// 0.
void TestConvert::blvSortKey_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("key");
    QTest::newRow("50") << 50 << 1;
    QTest::newRow("27") << 27 << 24;
    QTest::newRow("5") << 5 << 46;
    QTest::newRow("1") << 1 << 50;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("51") << 51 << 0;
    QTest::newRow("255") << 255 << 0;
}

void TestConvert::blvSortKey()
{
    QFETCH(int, level);
    QTEST(int(BlvSortKey(static_cast<std::uint8_t>(level))), "key");
}

void TestConvert::convertItem()
{
    PrecompBlock p = record("Vesper Torc", 33);
    p.Id = 555;
    p.Seq = 9;
    p.Realm = 2;
    p.SlotType = 2;
    p.Level = 40;
    p.Quality = 97;
    p.ArmorFactor = 12;
    p.Absorb = 99;
    p.ShieldSize = 1;
    p.Dps = 16.6;
    p.Speed = 3.7;
    p.AlbClasses = 0;
    p.HibClasses = 0;
    p.MidClasses = 0x4001;
    // Each bonus type and id pair becomes an archtype and stat pair, checked further down. For
    // example, type 1 gives {1, 1} and type 4 gives {1, 9}.
    p.BonusType[0] = 1; // Strength
    p.BonusValue[0] = 15;
    p.BonusType[2] = 7; // maps to nothing, keeps its value and place
    p.BonusValue[2] = 7;
    p.BonusType[3] = 5; // Crush Resist, value wraps to a signed byte
    p.BonusId[3] = 1;
    p.BonusValue[3] = 200;
    p.BonusType[11] = 4;
    p.BonusValue[11] = -5;
    p.MagicType[0] = 5; // no kind, the effect all the same
    p.Spell[0] = 3686;
    p.MagicType[1] = 6;
    p.Spell[1] = 3430;
    const ItemBlock t = converted(p);
    QCOMPARE(t.Name.bytes(), QByteArray("Vesper Torc"));
    // "Vesper Torc" is 11 characters long, so this is the first byte after it: the fixed-width
    // name is padded with spaces, and bytes() leaves the padding out.
    QCOMPARE(t.Name.Chars[11], ' ');
    QCOMPARE(t.Id, 555);
    QCOMPARE(t.Realm, 3); // export 2 is Midgard
    QCOMPARE(t.SlotType, 2);
    QCOMPARE(t.Level, 40);
    QCOMPARE(t.BonusLevel, 33);
    QCOMPARE(t.MidClasses, 0x4001u);
    QCOMPARE(t.AlbClasses, 0u);
    QCOMPARE(t.Bonuses[0], (StatBonus{1, 1, 15, {}}));
    QCOMPARE(t.Bonuses[1], (StatBonus{0, 0, 0, {}}));
    QCOMPARE(t.Bonuses[2], (StatBonus{0, 0, 7, {}}));
    // 200 does not fit in a signed byte and comes out as 200 - 256 = -56.
    QCOMPARE(t.Bonuses[3], (StatBonus{2, 1, -56, {}}));
    QCOMPARE(t.Bonuses[11], (StatBonus{1, 9, -5, {}}));
    QCOMPARE(t.Abilities[0], (AbilityEntry{0, 96}));
    QCOMPARE(t.Abilities[1], (AbilityEntry{3, 0}));
    QCOMPARE(t.Quality, 97.0f);
    QCOMPARE(t.ArmorFactor, 12.0f);
    QCOMPARE(t.Absorb, 99.0f);
    QCOMPARE(t.ShieldSize, 1.0f);
    QCOMPARE(t.Dps, static_cast<float>(16.6));
    QCOMPARE(t.Speed, static_cast<float>(3.7));
    const float u = ItemUtility(t);
    // QCOMPARE on floats is fuzzy, while memcmp demands the exact bits that ItemUtility produces.
    QCOMPARE(std::memcmp(&t.Utility, &u, sizeof u), 0);

    // The export realm is remapped: 2 becomes 3, 3 becomes 2, and an unknown 7 becomes 0.
    p.Realm = 7;
    QCOMPARE(converted(p).Realm, 0);
    p.Realm = 3;
    QCOMPARE(converted(p).Realm, 2);
    // Converting an out-of-range double to float is undefined in C++, so the conversion has to
    // clamp the value to infinity itself.
    p.Dps = 1e300; // beyond single precision: infinity, not undefined behaviour
    QVERIFY(std::isinf(converted(p).Dps));
}

void TestConvert::utilityCountsStatlessSkills()
{
    PrecompBlock p = record("Odd", 20);
    p.BonusType[0] = 3; // maps to nothing
    p.BonusValue[0] = 9;
    QCOMPARE(converted(p).Utility, 0.0f);
    // Type 2 with id 5 becomes archtype 3 and stat 0, and it still adds to utility, unlike type 3
    // above.
    p.BonusType[1] = 2; // a skill id that names no skill still weighs as a skill
    p.BonusId[1] = 5;
    p.BonusValue[1] = 3;
    const ItemBlock t = converted(p);
    QCOMPARE(t.Bonuses[1].Archtype, 3);
    QCOMPARE(t.Bonuses[1].Stat, 0);
    QVERIFY(t.Utility > 0.0f);
    QCOMPARE(t.Utility, ItemUtility(t));
}

void TestConvert::orderByLevelNameAndIndexText()
{
    std::vector<PrecompBlock> records;
    // Thirteen records at level 27. Indices 0 to 4 and 12 are then replaced, which leaves Filler 5
    // to Filler 11.
    for (int i = 0; i < 13; ++i)
        records.push_back(record("Filler " + QByteArray::number(i), 27));
    records[0] = record("Zeal", 20);
    records[1] = record("Low", 5);
    records[2] = record("amber", 20);
    records[3] = record("Twin", 30);
    records[4] = record("Top", 50);
    records[12] = record("Twin", 30);
    const ConvertedVault v = ConvertPrecompRecords(records);
    // The output has one more record than the input because the vault header comes first.
    QCOMPARE(v.Records.size(), records.size() + 1);
    ItemBlock header{};
    MakeVaultHeader(header);
    QCOMPARE(v.Records[0], header);
    QCOMPARE(v.SortLines.size(), 13);
    QCOMPARE(v.SortLines[0], QString("01 - Top / 4"));
    QCOMPARE(v.SortLines[1], QString("21 - Twin / 12")); // equal names: index compared as text
    QCOMPARE(v.SortLines[2], QString("21 - Twin / 3"));
    QCOMPARE(v.SortLines[3], QString("24 - Filler 10 / 10"));
    QCOMPARE(v.SortLines[10], QString("31 - amber / 2")); // case does not count
    QCOMPARE(v.SortLines[11], QString("31 - Zeal / 0"));
    QCOMPARE(v.SortLines[12], QString("46 - Low / 1"));
    QCOMPARE(v.Records[1].Name.bytes(), QByteArray("Top"));
    QCOMPARE(v.Records[11].Name.bytes(), QByteArray("amber"));
    // Low has the lowest level and therefore the highest key, 46, so it lands last, at record 13.
    QCOMPARE(v.Records[13].BonusLevel, 5);
    for (qsizetype k = 0; k < v.SortLines.size(); ++k) // line k names record k + 1
        QVERIFY(v.SortLines[k].contains(FromCp1252(v.Records[static_cast<std::size_t>(k + 1)].Name.view())));
}

void TestConvert::percentSignsStayAsTheyAre()
{
    // Names that contain %1 or %2 must come through QString::arg chains without being substituted.
    const ConvertedVault v = ConvertPrecompRecords({record("50%1 Off", 20), record("Rate %2", 20)});
    QCOMPARE(v.SortLines, (QStringList{"31 - 50%1 Off / 0", "31 - Rate %2 / 1"}));
    QCOMPARE(v.Records[1].Name.bytes(), QByteArray("50%1 Off"));
    try {
        // Five bytes is less than one record, so reading fails. The file name in the error must
        // keep its %2 as it stands.
        PrecompRecordsFromBytes(QByteArray(5, 'x'), "Odd%2.jsqmv");
        QFAIL("a damaged file read");
    } catch (const FileError& e) {
        QVERIFY2(e.message().startsWith("Odd%2.jsqmv: its size of 5 bytes"), qPrintable(e.message()));
    }
}

void TestConvert::emptyPrecompFile()
{
    QTemporaryDir dir;
    QFile(dir.filePath("empty.jsqmv")).open(QIODevice::WriteOnly);
    // A zero-byte file counts as zero records, not as damage, and still gives a vault that holds
    // only the header.
    const QStringList lines = ConvertPrecompFile(dir.filePath("empty.jsqmv"), dir.filePath("Primary.qmvvault"));
    QVERIFY(lines.isEmpty());
    QFile out(dir.filePath("Primary.qmvvault"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    // 288 bytes is one vault record, which here is the header and nothing else.
    QCOMPARE(bytes.size(), 288);
    const auto header = RecordFromBytes<ItemBlock>(bytes.constData());
    QCOMPARE(header.Name.bytes(), QByteArray(VaultVersionText));
    QCOMPARE(header.SlotType, 255);
}

void TestConvert::damagedPrecompFile()
{
    QTemporaryDir dir;
    const QString precomp = dir.filePath("Broken.jsqmv");
    QFile f(precomp);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 737 bytes is two 360-byte records plus 17 stray bytes.
    f.write(QByteArray(360 * 2 + 17, '\0'));
    f.close();
    const QString vault = dir.filePath("Primary.qmvvault");
    try {
        ConvertPrecompFile(precomp, vault);
        QFAIL("a damaged file converted");
    } catch (const FileError& e) {
        QVERIFY2(e.message().contains("Broken.jsqmv: its size of 737 bytes is not a whole number of 360-byte records"),
                 qPrintable(e.message()));
    }
    // A conversion that fails must not leave a partial vault behind.
    QVERIFY(!QFile::exists(vault));
    QVERIFY_THROWS_EXCEPTION(FileError, ConvertPrecompFile(dir.filePath("missing.jsqmv"), vault));
    // 359 bytes, one short of a single record, is refused, unlike the empty file above.
    QVERIFY_THROWS_EXCEPTION(FileError, PrecompRecordsFromBytes(QByteArray(359, 'x'), "x"));
}

void TestConvert::fileToFile()
{
    QTemporaryDir dir;
    const QString precomp = dir.filePath("Precomp.jsqmv");
    const QString vault = dir.filePath("Primary.qmvvault");
    QFile f(precomp);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const PrecompBlock& p : {record("Beta", 10), record("Alpha", 10), record("Gamma", 45)})
        f.write(reinterpret_cast<const char*>(&p), sizeof p);
    f.close();
    int pumps = 0;
    // The callback counts how many times the conversion pumps while it works. For three records
    // that is exactly once.
    const QStringList lines = ConvertPrecompFile(precomp, vault, [&] { ++pumps; });
    QCOMPARE(pumps, 1);
    // Gamma at level 45 gets key 06, which puts it ahead of Alpha and Beta at level 10 (key 41).
    // Those two then sort by name.
    QCOMPARE(lines, (QStringList{"06 - Gamma / 2", "41 - Alpha / 1", "41 - Beta / 0"}));
    QFile out(vault);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    // The header plus three items, each 288 bytes, so the item at sort line k starts at (k + 1) *
    // 288.
    QCOMPARE(bytes.size(), 4 * 288);
    QCOMPARE(RecordFromBytes<ItemBlock>(bytes.constData() + 288).Name.bytes(), QByteArray("Gamma"));
    QCOMPARE(RecordFromBytes<ItemBlock>(bytes.constData() + 3 * 288).Name.bytes(), QByteArray("Beta"));
    // A vault that cannot be written leaves no file behind.
    QVERIFY_THROWS_EXCEPTION(FileError, ConvertPrecompFile(precomp, dir.filePath("no/such/folder/x.qmvvault")));
}

void TestConvert::readersTakeOnlyRegularFiles_data()
{
    AddReaderRows({"export", "pre-compiled vault"});
}

void TestConvert::readersTakeOnlyRegularFiles()
{
    // A named pipe or a folder is refused before it is opened: opening a pipe waits for a writer. The pipe here
    // holds whole content and then ends, so a reader that opens it reads the content instead of waiting.
    QFETCH(QString, reader);
    // The rows from AddReaderRows give each reader together with each kind of path.
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("named");
    const bool isExport = reader == QLatin1String("export");
    const PrecompBlock p = record("Piped", 10);
    // The test compares the bytes read with the bytes written, so the export loader must hand back
    // the file content unchanged.
    const QByteArray bytes = isExport ? QByteArray("[\n{\n\"id\": 1,\n\"name\": \"Piped\",\n}\n]\n")
                                      : QByteArray(reinterpret_cast<const char*>(&p), sizeof p);
    // Kept in a named local so that whatever MakePathOfKind returns lives until the readers are
    // done.
    const auto pipe = MakePathOfKind(path, kind, bytes);

    QByteArray read;
    QString error;
    try {
        if (isExport) {
            read = LoadJsonFile(path).bytes().toByteArray();
        } else {
            const std::vector<PrecompBlock> records = ReadPrecompFile(path);
            read = QByteArray(reinterpret_cast<const char*>(records.data()),
                              static_cast<qsizetype>(records.size() * sizeof(PrecompBlock)));
        }
    } catch (const FileError& e) {
        error = e.message();
    }
    if (RefusedKind(kind)) {
        // A refused kind gets this exact message with the path in native separators, and it comes
        // before any attempt to open the path.
        QCOMPARE(error, QDir::toNativeSeparators(path) + QStringLiteral(" is not a regular file"));
    } else if (kind == QLatin1String("missing file")) {
        QVERIFY2(error.startsWith(QStringLiteral("Cannot open")), qPrintable(error));
    } else {
        QCOMPARE(error, QString());
        QCOMPARE(read, bytes);
    }
}

// Each folder under compiler/ holds an export (input.json) and the vault it must give (expected.txt: one line
// per record, then the sorted list lines, the warnings and the error that ended the scan, if any; the records
// kept before an error are converted). QMV_UPDATE_GOLDEN=1 rewrites the expected files.
void TestConvert::golden_data()
{
    QTest::addColumn<QString>("folder");
    const QDir root(QStringLiteral(QMV_TEST_DATA_DIR "/compiler"));
    const QStringList cases = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // An empty or missing data folder would otherwise leave no rows and pass silently.
    QVERIFY(!cases.isEmpty());
    for (const QString& c : cases)
        QTest::newRow(qPrintable(c)) << root.filePath(c);
}

void TestConvert::golden()
{
    QFETCH(QString, folder);
    std::vector<PrecompBlock> records;
    QStringList warnings;
    ScanHooks hooks;
    // Every record the scan keeps is collected, and only each warning's caption goes into the
    // expected text.
    hooks.kept = [&](const PrecompBlock& p) { records.push_back(p); };
    hooks.warning = [&](const QString& caption, const QString&) { warnings << caption; };
    QString error;
    try {
        // A scan error is caught instead of failing the test. Records kept before the error are
        // still converted and dumped, followed by the error line.
        ScanJsonExport(LoadJsonFile(folder + "/input.json"), "input.json", hooks);
    } catch (const FileError& e) {
        error = e.message();
    }
    const ConvertedVault v = ConvertPrecompRecords(records);

    QStringList lines;
    for (const ItemBlock& t : v.Records) {
        lines << dump(t);
        const float u = ItemUtility(t);
        // Every stored utility, the header's included, must match ItemUtility bit for bit.
        QCOMPARE(std::memcmp(&t.Utility, &u, sizeof u), 0);
    }
    lines << "-- sort lines" << v.SortLines;
    // The warnings and error sections are written only when they have content, so clean cases end
    // at the sort lines.
    if (!warnings.isEmpty())
        lines << "-- warnings" << warnings;
    if (!error.isEmpty())
        lines << "-- error" << error;
    const QString actual = lines.join('\n') + '\n';

    QFile expectedFile(folder + "/expected.txt");
    // In update mode the expected file is rewritten from this run and nothing is compared.
    if (qEnvironmentVariableIsSet("QMV_UPDATE_GOLDEN")) {
        QVERIFY(expectedFile.open(QIODevice::WriteOnly));
        expectedFile.write(actual.toUtf8());
        return;
    }
    QVERIFY2(expectedFile.open(QIODevice::ReadOnly), qPrintable(expectedFile.fileName()));
    const QStringList expected = QString::fromUtf8(expectedFile.readAll()).split('\n');
    const QStringList got = actual.split('\n');
    // Comparing line by line first reports the first line that differs. The size check afterwards
    // catches lines that are missing or extra at the end.
    for (qsizetype i = 0; i < std::min(expected.size(), got.size()); ++i)
        QCOMPARE(got[i], expected[i]);
    QCOMPARE(got.size(), expected.size());
}

QTEST_GUILESS_MAIN(TestConvert)
#include "tst_convert.moc"
