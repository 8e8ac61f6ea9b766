/*
 * Checks the line-based scanner of JSON exports end to end: JsonExport's split into lines and its
 * count of brackets left open, the one-line readers JsonLineInt, JsonLineFloat and JsonLineStr,
 * ScanJsonExport turning each item into a PrecompBlock passed to the hooks' kept callback, with
 * warnings and event pumps beside it, and PreconvertToFile writing those records through a save
 * file. The helpers at the top write exports in the expected layout and gather every hook call
 * into a Scan. Refusals come as FileError, whose message starts with the file's name without its
 * folder and the line at fault.
 */
#include "compiler/jsonscan.h"
#include "tests/editor/writelimit.h"
#include "tests/namedpipe.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// One item in the export's layout: the id line, the name line, then the member lines as given.
QByteArray item(int id, const QByteArray& name, const QByteArrayList& members)
{
    // The "end" member is written last, so the caller's member lines may all end with a comma. An
    // item without members takes five lines, so in exportOf's text the first item's members start
    // on the fifth line.
    QByteArray out = "  {\n    \"id\": " + QByteArray::number(id) + ",\n    \"name\": \"" + name + "\",\n";
    for (const QByteArray& m : members)
        out += "    " + m + "\n";
    out += "    \"end\": 0\n  },\n";
    return out;
}

QByteArray exportOf(const QByteArrayList& items)
{
    // Items are joined with no separator because each already ends with its own line break; the
    // list's brackets stand on lines of their own.
    return "[\n" + items.join() + "]\n";
}

// The same export, its item list a member of an enclosing object: the file ends with "}".
QByteArray wrappedExportOf(const QByteArrayList& items)
{
    // The count member holds the number of items; the members before and after the list, an empty
    // "tags" list and a "meta" object, put brackets outside any item that the scanner must count
    // and pass over.
    const QByteArray count = QByteArray::number(items.size());
    return "{\n  \"version\": 3,\n  \"tags\": [],\n  \"items\": [\n" + items.join() +
           "  ],\n  \"meta\": {\n    \"count\": " + count + "\n  }\n}\n";
}

// The lists and objects left open at the end of `text`, counted a line at a time: each bracket outside a
// string. A string runs from a double quote to the next one on its line; a quote after an odd number of
// backslashes is escaped and neither opens nor closes one.
qsizetype openByLines(QByteArray text)
{
    // CR LF and a lone CR become LF first, the same three breaks that JsonExport splits on in
    // lineSplitting, so this count and the scanner's see the same lines.
    text.replace("\r\n", "\n").replace('\r', '\n');
    qsizetype open = 0;
    for (const QByteArray& line : text.split('\n')) {
        // Both flags restart on each line: a string left open ends with its line, which the
        // strings rows of cutOffExports also rely on.
        bool inString = false;
        bool escaped = false;
        for (const char c : line) {
            if (c == '"' && !escaped)
                inString = !inString;
            else if (!inString && (c == '[' || c == '{'))
                ++open;
            else if (!inString && (c == ']' || c == '}'))
                --open;
            // A backslash turns escaped on only when the byte before did not escape it: in \\" the
            // second backslash turns it off again, so the quote ends the string, while in \" it
            // stays on and the quote is passed over.
            escaped = c == '\\' && !escaped;
        }
    }
    // The count goes below zero when more is closed than opened and is returned as it stands for
    // the comparison.
    return open;
}

// Each entry holds type, value, id and requirement_id and is written as a six-line object whose
// closing line carries a comma. The header line comes first, so the whole list can be appended to
// an item's member lines.
QByteArrayList bonusList(const QList<QList<int>>& entries)
{
    QByteArrayList lines{"\"bonuses\": ["};
    for (const auto& e : entries)
        lines << "  {"
              << "    \"type\": " + QByteArray::number(e[0]) + ","
              << "    \"value\": " + QByteArray::number(e[1]) + ","
              << "    \"id\": " + QByteArray::number(e[2]) + ","
              << "    \"requirement_id\": " + QByteArray::number(e[3]) << "  },";
    lines << "],";
    return lines;
}

// What a scan gave the hooks: each kept record as passed, each warning as its caption and text
// joined by "|", and the number of pumpEvents calls.
struct Scan {
    std::vector<PrecompBlock> kept;
    QStringList warnings;
    int pumps = 0;
};

// The lambdas capture s by reference and are used only while ScanJsonExport runs, which ends
// before s is returned. A FileError is not caught here; it reaches the calling slot.
Scan scan(const QByteArray& text)
{
    Scan s;
    ScanHooks hooks;
    hooks.kept = [&](const PrecompBlock& p) { s.kept.push_back(p); };
    hooks.warning = [&](const QString& caption, const QString& t) { s.warnings << caption + "|" + t; };
    hooks.pumpEvents = [&] { ++s.pumps; };
    ScanJsonExport(JsonExport(text), "export.json", hooks);
    return s;
}

// Exactly one record must come back, or qFatal ends the whole run, so rows whose item is dropped
// cannot use this helper.
PrecompBlock scanOne(const QByteArrayList& members)
{
    const Scan s = scan(exportOf({item(7, "Thing", members)}));
    if (s.kept.size() != 1)
        qFatal("expected one kept item");
    return s.kept.front();
}

// The bytes as the load reads them from a file, in its pieces.
JsonExport loadedFromFile(const QByteArray& bytes)
{
    // The file is written in full, or qFatal ends the run, before LoadJsonFile reads it; the
    // temporary folder is removed when the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath("export.json");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the export");
    f.close();
    return LoadJsonFile(path);
}
} // namespace

class TestScanner : public QObject
{
    Q_OBJECT
private slots:
    void lineValues_data();
    void lineValues();
    void lineSplitting_data();
    void lineSplitting();
    void loadSplitsLikeTheBytes();
    void openBracketsByLine();
    void clearPrecompBlock();
    void membersFillTheRecord();
    void derivedFields_data();
    void derivedFields();
    void droppedItemsStillCount();
    void classLists_data();
    void classLists();
    void membersOnClosingLines_data();
    void membersOnClosingLines();
    void listsClosedOnTheirHeaderLine_data();
    void listsClosedOnTheirHeaderLine();
    void membersOfOtherObjects_data();
    void membersOfOtherObjects();
    void tooManyBonusesAndAbilities();
    void longAndOddNames();
    void namesAsTheRecordHoldsThem_data();
    void namesAsTheRecordHoldsThem();
    void manyRecordsInTheFile();
    void longRunsOfBlankLinesInAList();
    void badInput_data();
    void badInput();
    void cutOffExports_data();
    void cutOffExports();
    void refusedExportKeepsTheOutput_data();
    void refusedExportKeepsTheOutput();
    void messageNamesTheFileAsItIs();
    void writtenWholeOrNotAtAll_data();
    void writtenWholeOrNotAtAll();
    void outputMustBeRegularFile();
};

// The kind column picks the reader: int and float rows expect a number, or an empty optional where
// the QVariant is invalid; str rows compare the text JsonLineStr gives, read as Latin-1 so each
// byte stays one character.
void TestScanner::lineValues_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("expected"); // invalid: not a number

    QTest::newRow("id") << QByteArray("    \"id\": 1234,") << "int" << QVariant(1234);
    QTest::newRow("negative, no comma") << QByteArray("\"bonus_level\": -3") << "int" << QVariant(-3);
    QTest::newRow("class list element") << QByteArray("      42,") << "int" << QVariant(42);
    QTest::newRow("crlf leftovers") << QByteArray("\t\"slot\": 9,\r") << "int" << QVariant(9);
    QTest::newRow("null") << QByteArray("\"bonus_level\": null,") << "int" << QVariant();
    QTest::newRow("fraction as int") << QByteArray("\"realm\": 4.5,") << "int" << QVariant();
    // 2147483648 is one past the largest int and is refused, while -2147483648, the smallest,
    // reads; it is written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    QTest::newRow("beyond 32 bits") << QByteArray("\"id\": 2147483648,") << "int" << QVariant();
    QTest::newRow("lowest int") << QByteArray("\"id\": -2147483648,") << "int" << QVariant(-2147483647 - 1);
    QTest::newRow("empty value") << QByteArray("\"id\": ,") << "int" << QVariant();
    // The usual form is read in one step; these sit at its edges and must read as the general steps do.
    QTest::newRow("nine digits") << QByteArray("\"id\": 999999999,") << "int" << QVariant(999999999);
    QTest::newRow("highest int") << QByteArray("\"id\": 2147483647,") << "int" << QVariant(2147483647);
    QTest::newRow("leading zeros") << QByteArray("\"id\": 0007") << "int" << QVariant(7);
    QTest::newRow("two blanks") << QByteArray("\"id\":  12,") << "int" << QVariant(12);
    QTest::newRow("no blank") << QByteArray("\"id\":12,") << "int" << QVariant(12);
    // A comma between digits is passed over: 12,3 reads as 123, and 3,7 as a float gives 37.0. A
    // second comma, a member name left open, or a number in quotes is refused.
    QTest::newRow("digits after the comma") << QByteArray("\"id\": 12,3") << "int" << QVariant(123);
    QTest::newRow("two commas") << QByteArray("\"type\": 5,,") << "int" << QVariant();
    QTest::newRow("unclosed member name") << QByteArray("\"id: 12,") << "int" << QVariant();
    QTest::newRow("quoted number") << QByteArray("\"id\": \"12\",") << "int" << QVariant();
    // The line readers accept a blank before the colon, none after it, or two after it; the scan
    // refuses each of these spacings for a member (badInput), so its check of a line is stricter
    // than these readers.
    QTest::newRow("blank before the colon") << QByteArray("\"id\" : 12,") << "int" << QVariant(12);
    QTest::newRow("dps") << QByteArray("\"clamped_dps\": 16.5,") << "float" << QVariant(16.5);
    QTest::newRow("integer float") << QByteArray("\"speed\": 4") << "float" << QVariant(4.0);
    QTest::newRow("word as float") << QByteArray("\"speed\": fast,") << "float" << QVariant();
    QTest::newRow("nan") << QByteArray("\"speed\": nan,") << "float" << QVariant();
    // 1e999 overflows a double and is refused, while 1e-400 underflows and reads as 0.0; a
    // subnormal such as 4.9e-324 is kept as it is.
    QTest::newRow("overflowing float") << QByteArray("\"speed\": 1e999,") << "float" << QVariant();
    QTest::newRow("underflowing float") << QByteArray("\"speed\": 1e-400,") << "float" << QVariant(0.0);
    QTest::newRow("underflowing, negative") << QByteArray("\"speed\": -0.00001e-320") << "float" << QVariant(-0.0);
    QTest::newRow("subnormal float") << QByteArray("\"speed\": 4.9e-324,") << "float" << QVariant(4.9e-324);
    // Four hundred zeros after the point and then 1e-10 make 10^-411, far below the smallest
    // subnormal, so the value reads as 0.0 and is not refused for its length.
    QTest::newRow("long zero mantissa") << QByteArray("\"speed\": 0." + QByteArray(400, '0') + "1e-10,") << "float"
                                        << QVariant(0.0);
    // An exponent of twenty digits is refused just as 1e999 is.
    QTest::newRow("huge exponent") << QByteArray("\"speed\": 1e99999999999999999999,") << "float" << QVariant();
    QTest::newRow("comma decimal") << QByteArray("\"speed\": 3,7") << "float" << QVariant(37.0);
    QTest::newRow("name") << QByteArray("    \"name\": \"Ember Helm\",") << "str" << QVariant("Ember Helm");
    // These rows pin JsonLineStr's own output, where a comma or colon inside the text does not
    // come through as written: "Ring, Gold" gives "Ring Gold,". The scan stores such names whole,
    // as namesAsTheRecordHoldsThem shows.
    QTest::newRow("name with comma") << QByteArray("\"name\": \"Ring, Gold\",") << "str" << QVariant("Ring Gold,");
    QTest::newRow("name with colon") << QByteArray("\"name\": \"Kit: Blue\",") << "str" << QVariant("Kit Blue");
    QTest::newRow("last member") << QByteArray("\"name\": \"Plain\"") << "str" << QVariant("Plain");
}

void TestScanner::lineValues()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, kind);
    QFETCH(QVariant, expected);
    if (kind == "str") {
        QCOMPARE(QString::fromLatin1(JsonLineStr(line)), expected.toString());
    } else if (kind == "int") {
        const auto v = JsonLineInt(line);
        // The optional's presence is compared with the expectation's validity first, so a refused
        // line never reaches the dereference below.
        QCOMPARE(v.has_value(), expected.isValid());
        if (v)
            QCOMPARE(*v, expected.toInt());
    } else {
        const auto v = JsonLineFloat(line);
        QCOMPARE(v.has_value(), expected.isValid());
        if (v)
            QCOMPARE(*v, expected.toDouble());
    }
}

void TestScanner::lineSplitting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("lines");
    // Each of CR LF, LF and CR ends a line once; a final break adds no empty line, but breaks with
    // nothing between them do, three in the "empty lines" row. Other bytes, 0xE7 and 0x01 among
    // them, stay in the line.
    QTest::newRow("empty") << QByteArray() << QByteArrayList{};
    QTest::newRow("mixed breaks") << QByteArray("a\r\nb\nc\rd") << QByteArrayList{"a", "b", "c", "d"};
    QTest::newRow("final break adds nothing") << QByteArray("a\n") << QByteArrayList{"a"};
    QTest::newRow("empty lines") << QByteArray("\n\r\n\r") << QByteArrayList{"", "", ""};
    QTest::newRow("bytes kept") << QByteArray("x\xe7\x01y") << QByteArrayList{"x\xe7\x01y"};
}

void TestScanner::lineSplitting()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, lines);
    // A JsonExport made straight from the bytes must give the expected count and the same text for
    // each line.
    const JsonExport e(text);
    QCOMPARE(e.lineCount(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(e.line(i).toByteArray(), lines[i]);
}

void TestScanner::loadSplitsLikeTheBytes()
{
    // The load reads in pieces of 256 KB: a CR LF pair across two pieces is one break, a CR at a piece's end
    // another. Lines that open a list there, or close one with their indent in the piece before, count.
    QByteArray bytes;
    // Lines are written until the text passes 800 KB, more than three pieces of 256 KB; every
    // third line ends in CR LF and the others in LF.
    for (int i = 0; bytes.size() < 800 * 1024; ++i)
        bytes += "line " + QByteArray::number(i) + (i % 3 ? "\n" : "\r\n");
    // The first piece ends on "[" and a CR, and the next begins with LF: read apart, the pair
    // would give an extra empty line.
    bytes[256 * 1024 - 2] = '[';
    bytes[256 * 1024 - 1] = '\r';
    bytes[256 * 1024] = '\n';
    // The second piece ends on "{" and a CR, with "x" after it, so that CR alone must end the
    // line.
    bytes[512 * 1024 - 2] = '{';
    bytes[512 * 1024 - 1] = '\r';
    bytes[512 * 1024] = 'x';
    // Five bytes straddling the third boundary become a break, two blanks, "]" and a break, so the
    // closing line's indent lies in one piece and its bracket in the next.
    bytes.replace(768 * 1024 - 3, 5, "\n  ]\n");
    bytes += "last";
    const JsonExport loaded = loadedFromFile(bytes);
    const JsonExport whole(bytes);
    // Read from the file in pieces and from the bytes whole, the lines must match one for one, the
    // last being "last", which has no final break.
    QCOMPARE(loaded.lineCount(), whole.lineCount());
    for (qsizetype i = 0; i < whole.lineCount(); ++i)
        QCOMPARE(loaded.line(i).toByteArray(), whole.line(i).toByteArray());
    QCOMPARE(loaded.line(loaded.lineCount() - 1).toByteArray(), QByteArray("last"));
    // One "[" and one "{" opened and one "]" closed leave 1 open, read in pieces or whole.
    QCOMPARE(loaded.openAtEnd(), 1);
    QCOMPARE(whole.openAtEnd(), 1);
    QTemporaryDir dir;
    // A file that is not there is refused with FileError.
    QVERIFY_THROWS_EXCEPTION(FileError, LoadJsonFile(dir.filePath("missing.json")));
}

void TestScanner::openBracketsByLine()
{
    // Texts of brackets, quotes, backslashes, blanks, line breaks and other bytes, long enough to span several
    // of the steps the line search takes, against a plain count a line at a time; the second alphabet makes
    // runs of backslashes and quotes across the steps common.
    const QByteArray alphabets[] = {QByteArray("{[}] \t\n\r\0\x1f!\",a\x80\xff\\", 17), QByteArray("\"\\\\[]{}\na ")};
    std::mt19937 rng(101);
    for (const QByteArray& alphabet : alphabets) {
        std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
        for (int n = 0; n < 3000; ++n) {
            QByteArray text;
            // Sizes cycle from 0 to 299, so the empty text and short ones are covered too.
            const int size = n % 300;
            for (int k = 0; k < size; ++k)
                text += alphabet[pick(rng)];
            QCOMPARE(JsonExport(text).openAtEnd(), openByLines(text));
        }
    }
    // "[" and "{" open two, "[]" nets nothing, the "[" inside "a [" is in a string, and "}, {"
    // closes one and opens one, leaving 2.
    QCOMPARE(JsonExport("[\n  {\n    \"bonuses\": [],\n    \"name\": \"a [\",\n  }, {\n").openAtEnd(), 2);

    // The load reads in pieces of 256 KB and carries a string, or a run of backslashes, from one into the next.
    // Long lines of mostly plain bytes, and at each piece's end a string or an escape across it.
    std::uniform_int_distribution<int> pick(0, 199);
    // About one byte in a hundred is a break and three in a hundred a quote, backslash or bracket;
    // the rest are "a", so lines run long and a piece's end usually falls inside one.
    QByteArray bytes;
    while (bytes.size() < 1100 * 1024) {
        const int r = pick(rng);
        bytes += r < 2 ? '\n' : r < 8 ? "\"\\[]{}"[r - 2] : 'a';
    }
    // Pairs of text set on either side of each of the first four piece boundaries: an escaped
    // backslash before a quote that closes its string, so "{" counts; an escaped quote keeping a
    // string open over "{"; brackets inside a string cut in two; and three backslashes before a
    // quote, so the string stays open over "]" until its line ends, while the "[" before it
    // counts.
    const QByteArrayList across[] = {
        {"\n\"a\\", "\\\"{\n"}, {"\n\"a\\", "\"{\"\n"}, {"\n\"{[", "]}\" [\n"}, {"\n[\"\\", "\\\\\"]\n"}};
    for (int k = 0; k < 4; ++k) {
        const QByteArray& before = across[k][0];
        // The replaced span is exactly the pair's length and starts so that its first half ends at
        // the boundary, keeping the text's size and every other boundary in place.
        bytes.replace((k + 1) * 256 * 1024 - before.size(), before.size() + across[k][1].size(), before + across[k][1]);
    }
    // Read from a file in pieces and read whole, the count must equal the line-by-line reference.
    QCOMPARE(loadedFromFile(bytes).openAtEnd(), openByLines(bytes));
    QCOMPARE(JsonExport(bytes).openAtEnd(), openByLines(bytes));
}

void TestScanner::clearPrecompBlock()
{
    PrecompBlock p;
    // Every byte starts as 0xAB, so any field that ClearPrecompBlock leaves alone shows up.
    std::memset(&p, 0xAB, sizeof p);
    ClearPrecompBlock(p);
    // The name's length is set to the full 76 and its bytes to blanks, BonusLevel and Absorb to
    // 99, and the other checked fields to 0, the last entries of the arrays included.
    QCOMPARE(p.Name.Length, 76);
    QCOMPARE(QByteArray(p.Name.Chars, 76), QByteArray(76, ' '));
    QCOMPARE(p.BonusLevel, 99);
    QCOMPARE(p.Absorb, 99);
    QCOMPARE(p.Dps, 0.0);
    QCOMPARE(p.Speed, 0.0);
    QCOMPARE(p.Reserved1 + p.Reserved2 + p.Reserved3 + p.Reserved4, 0);
    QCOMPARE(p.Level + p.SlotType + p.Quality + p.ArmorFactor + p.ShieldSize + p.Category, 0);
    QCOMPARE(p.BonusReq[11], 0);
    QCOMPARE(p.Spell[1], 0);
    QCOMPARE(p.MagicType[1], 0);
    QCOMPARE(p.Pad1[0], 0xAB); // pad bytes are not touched
    QCOMPARE(p.Pad6[3], 0xAB);
}

void TestScanner::membersFillTheRecord()
{
    // Every member the record takes, with values that show the conversions: realm 258 keeps 2,
    // which is 258 - 256, magic_type 262 later keeps 6, and category 70000 is kept whole.
    QByteArrayList members{
        "\"category\": 70000,", "\"realm\": 258,",      "\"slot\": 9,",          "\"artifact\": true,",
        "\"level\": 45,",       "\"bonus_level\": 33,", "\"base_quality\": 99,", "\"clamped_armor_factor\": 40,",
        "\"absorption\": 27,",  "\"shield_size\": 2,",  "\"damage_type\": 3,",   "\"speed\": 3.7,"};
    members += bonusList({{1, 15, 2, 0}, {8, 200, 0, 5542}});
    members += QByteArrayList{"\"abilities\": [",
                              "  {",
                              "    \"spell\": 3686,",
                              "    \"magic_type\": 1",
                              "  },",
                              "  {",
                              "    \"spell\": 431,",
                              "    \"magic_type\": 262",
                              "  }",
                              "],"};
    // Class id 2 sets AlbClasses to 1, and 55 and 31 set HibClasses and MidClasses to 1, as
    // classLists also shows.
    members += QByteArrayList{"\"usable_by\": [", "  2,", "  55,", "  31", "]"};
    const Scan s = scan(exportOf({item(4711, "Sablewind Torc", members)}));
    QCOMPARE(s.kept.size(), 1u);
    // A one-item scan pumps events once, here and also when its item is dropped (derivedFields);
    // no member here raises a warning.
    QCOMPARE(s.pumps, 1);
    QVERIFY(s.warnings.isEmpty());
    const PrecompBlock& p = s.kept.front();
    QCOMPARE(p.Id, 4711);
    // Seq is the item's place among all items read, 1 for the first.
    QCOMPARE(p.Seq, 1);
    QCOMPARE(p.Name.bytes(), QByteArray("Sablewind Torc"));
    // Past the name's 14 bytes the 76-byte field stays blank.
    QCOMPARE(p.Name.Chars[20], ' ');
    QCOMPARE(p.Category, 70000);
    QCOMPARE(p.Realm, 2); // low 8 bits
    QCOMPARE(p.JsonSlot, 9);
    // Slot 9 becomes slot type 2, the value tst_maps' slotMap expects JsonSlotMap to give code 9.
    QCOMPARE(p.SlotType, 2);
    QCOMPARE(p.Artifact, 1);
    QCOMPARE(p.BonusLevel, 33);
    QCOMPARE(p.Quality, 99);
    QCOMPARE(p.ArmorFactor, 40);
    QCOMPARE(p.Absorb, 27);
    QCOMPARE(p.Level, 20); // armour factor halved for absorbing armour
    QCOMPARE(p.ShieldSize, 2);
    QCOMPARE(p.DamageType, 3);
    QCOMPARE(p.Speed, 3.7);
    QCOMPARE(p.BonusType[0], 1);
    QCOMPARE(p.BonusValue[0], 15);
    QCOMPARE(p.BonusId[0], 2);
    QCOMPARE(p.BonusType[1], 8);
    QCOMPARE(p.BonusValue[1], 200);
    QCOMPARE(p.BonusReq[1], 5542);
    QCOMPARE(p.BonusType[2], 0);
    QCOMPARE(p.Spell[0], 3686);
    QCOMPARE(p.MagicType[0], 1);
    QCOMPARE(p.Spell[1], 431);
    QCOMPARE(p.MagicType[1], 6);
    QCOMPARE(p.AlbClasses, 1);
    QCOMPARE(p.HibClasses, 1);
    QCOMPARE(p.MidClasses, 1);
    QCOMPARE(ChoiceLine(p), QString("ID: 4711 : Sablewind Torc"));
}

// A bonusLevel of -1 marks a row whose item is dropped and gives no record; its other columns are
// then not compared.
void TestScanner::derivedFields_data()
{
    QTest::addColumn<QByteArrayList>("members");
    QTest::addColumn<int>("slotType");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("bonusLevel"); // -1: dropped

    // Without a bonus_level member the item is kept with bonus level 5 and level 5; slot 4 gives
    // slot type 1, what JsonSlotMap gives code 4.
    QTest::newRow("no bonus level") << QByteArrayList{"\"slot\": 4,"} << 1 << 5 << 5;
    // Bonus levels 0 and 4 drop the item, 51 is stored as 5, and 300 as 44, which is 300 - 256,
    // the low byte; in each kept row without a damage or armour member the level equals the bonus
    // level.
    QTest::newRow("bonus level 4 dropped") << QByteArrayList{"\"bonus_level\": 4,"} << 0 << 0 << -1;
    QTest::newRow("bonus level 0 dropped") << QByteArrayList{"\"bonus_level\": 0,"} << 0 << 0 << -1;
    QTest::newRow("bonus level 51") << QByteArrayList{"\"bonus_level\": 51,"} << 0 << 5 << 5;
    QTest::newRow("bonus level 300 keeps 44") << QByteArrayList{"\"bonus_level\": 300,"} << 0 << 44 << 44;
    // Category 8 keeps the item only for slots 1 and 17, whose slot types 9 and 7 match slotMap;
    // with slot 2 it is dropped.
    QTest::newRow("myth head") << QByteArrayList{"\"category\": 8,", "\"slot\": 1,", "\"bonus_level\": 20,"} << 9 << 20
                               << 20;
    QTest::newRow("mythirian") << QByteArrayList{"\"category\": 8,", "\"slot\": 17,", "\"bonus_level\": 20,"} << 7 << 20
                               << 20;
    QTest::newRow("category 8 elsewhere dropped")
        << QByteArrayList{"\"category\": 8,", "\"slot\": 2,", "\"bonus_level\": 20,"} << 0 << 0 << -1;
    // For category 1 the hand flags decide the slot type whatever the slot: 14 without them, 15
    // for left_handed, 17 for two_handed, and 18 once range is given, here with the value 0.
    QTest::newRow("main hand") << QByteArrayList{"\"category\": 1,", "\"slot\": 10,"} << 14 << 5 << 5;
    QTest::newRow("left hand") << QByteArrayList{"\"category\": 1,", "\"left_handed\": 1,"} << 15 << 5 << 5;
    QTest::newRow("left hand 0") << QByteArrayList{"\"category\": 1,", "\"left_handed\": 0,"} << 14 << 5 << 5;
    QTest::newRow("two hands") << QByteArrayList{"\"category\": 1,", "\"two_handed\": 1,", "\"left_handed\": 1,"} << 17
                               << 5 << 5;
    QTest::newRow("every flag is ranged")
        << QByteArrayList{"\"category\": 1,", "\"two_handed\": 1,", "\"left_handed\": 1,", "\"range\": 0,"} << 18 << 5
        << 5;
    // A flag holds 1 only where its value is 1, not a longer number that starts with it.
    QTest::newRow("two hands 10") << QByteArrayList{"\"category\": 1,", "\"two_handed\": 10,"} << 14 << 5 << 5;
    QTest::newRow("left hand 12, last") << QByteArrayList{"\"category\": 1,", "\"left_handed\": 12"} << 14 << 5 << 5;
    // A member named twice keeps its last value, as a JSON reading does: a flag's 0 or null after its 1 clears it.
    QTest::newRow("two hands, then 0") << QByteArrayList{"\"category\": 1,", "\"two_handed\": 1,", "\"two_handed\": 0,"}
                                       << 14 << 5 << 5;
    QTest::newRow("left hand, then null")
        << QByteArrayList{"\"category\": 1,", "\"left_handed\": 1,", "\"left_handed\":  null,"} << 14 << 5 << 5;
    QTest::newRow("two hands 0, then 1") << QByteArrayList{"\"category\": 1,", "\"two_handed\": 0,",
                                                           "\"two_handed\": 1"}
                                         << 17 << 5 << 5;
    // Categories 3 and 4 give 16 and 18 for slots 11 and 14, which JsonSlotMap alone maps to 0;
    // category 2 leaves slot 14 at 0.
    QTest::newRow("shield") << QByteArrayList{"\"category\": 3,", "\"slot\": 11,"} << 16 << 5 << 5;
    QTest::newRow("instrument") << QByteArrayList{"\"category\": 4,", "\"slot\": 14,"} << 18 << 5 << 5;
    QTest::newRow("unmapped slot") << QByteArrayList{"\"category\": 2,", "\"slot\": 14,"} << 0 << 5 << 5;
    // With clamped_dps the level is (dps - 1.2) / 0.3, as badInput's message states: 16.5 gives
    // 51, 1.35 gives 0.5 and level 1, and 0.9 gives -1, stored as 255. For 1.05, 1e300, 5e307 and
    // an underflowing dps the level stays the bonus level, 30.
    QTest::newRow("dps 16.5") << QByteArrayList{"\"clamped_dps\": 16.5,", "\"bonus_level\": 30,"} << 0 << 51 << 30;
    QTest::newRow("dps 1.35") << QByteArrayList{"\"clamped_dps\": 1.35,", "\"bonus_level\": 30,"} << 0 << 1 << 30;
    QTest::newRow("dps 1.05") << QByteArrayList{"\"clamped_dps\": 1.05,", "\"bonus_level\": 30,"} << 0 << 30 << 30;
    QTest::newRow("dps 0.9") << QByteArrayList{"\"clamped_dps\": 0.9,", "\"bonus_level\": 30,"} << 0 << 255 << 30;
    QTest::newRow("huge dps") << QByteArrayList{"\"clamped_dps\": 1e300,", "\"bonus_level\": 30,"} << 0 << 30 << 30;
    QTest::newRow("largest dps with a level")
        << QByteArrayList{"\"clamped_dps\": 5e307,", "\"bonus_level\": 30,"} << 0 << 30 << 30;
    QTest::newRow("underflowing dps") << QByteArrayList{"\"clamped_dps\": 1e-400,", "\"bonus_level\": 30,"} << 0 << 30
                                      << 30;
    // The armour factor is halved unless absorption is 0: 102 with absorption 19 gives 51, 50
    // without an absorption member gives 25, and 50 with absorption 0 stays 50.
    QTest::newRow("armour 102 absorbs 19")
        << QByteArrayList{"\"clamped_armor_factor\": 102,", "\"absorption\": 19,", "\"bonus_level\": 30,"} << 0 << 51
        << 30;
    QTest::newRow("cloth 50") << QByteArrayList{"\"clamped_armor_factor\": 50,", "\"absorption\": 0,",
                                                "\"bonus_level\": 30,"}
                              << 0 << 50 << 30;
    QTest::newRow("af without absorption halves")
        << QByteArrayList{"\"clamped_armor_factor\": 50,", "\"bonus_level\": 30,"} << 0 << 25 << 30;
}

void TestScanner::derivedFields()
{
    QFETCH(QByteArrayList, members);
    QFETCH(int, slotType);
    QFETCH(int, level);
    QFETCH(int, bonusLevel);
    // Each row scans one item, id 7 named Thing; a dropped row must still give exactly one pump.
    const Scan s = scan(exportOf({item(7, "Thing", members)}));
    if (bonusLevel < 0) {
        QCOMPARE(s.kept.size(), 0u);
        QCOMPARE(s.pumps, 1);
        return;
    }
    QCOMPARE(s.kept.size(), 1u);
    const PrecompBlock& p = s.kept.front();
    QCOMPARE(int(p.SlotType), slotType);
    QCOMPARE(int(p.Level), level);
    QCOMPARE(int(p.BonusLevel), bonusLevel);
}

void TestScanner::droppedItemsStillCount()
{
    // Seq counts every item read, dropped ones too: bonus level 2 drops the second item, so the
    // kept ones carry 1 and 3.
    const Scan s = scan(exportOf({item(1, "Kept", {"\"bonus_level\": 10,"}),
                                  item(2, "Dropped", {"\"bonus_level\": 2,"}), item(3, "Also Kept", {})}));
    QCOMPARE(s.kept.size(), 2u);
    QCOMPARE(s.kept[0].Seq, 1);
    QCOMPARE(s.kept[1].Seq, 3);
    QCOMPARE(s.kept[1].Id, 3);
    QCOMPARE(s.kept[1].Name.bytes(), QByteArray("Also Kept"));
}

void TestScanner::classLists_data()
{
    QTest::addColumn<QByteArrayList>("lines"); // the list's lines after its header, its closing line last
    QTest::addColumn<int>("alb");
    QTest::addColumn<int>("hib");
    QTest::addColumn<int>("mid");
    // With no list, or one naming only ids that classIds shows map to no realm, every mask stays
    // 0xFFFF; once a mapped id is read, the realms it does not name get 0. A repeated id sets its
    // bit once.
    QTest::newRow("no list") << QByteArrayList{} << 0xFFFF << 0xFFFF << 0xFFFF;
    QTest::newRow("only unmapped ids") << QByteArrayList{"14,", "57,", "0,", "63", "]"} << 0xFFFF << 0xFFFF << 0xFFFF;
    QTest::newRow("albion only") << QByteArrayList{"2,", "7", "],"} << (1 | 0x8000) << 0 << 0;
    QTest::newRow("listed twice") << QByteArrayList{"60,", "60", "]"} << 64 << 0 << 0;
    QTest::newRow("all realms") << QByteArrayList{"46,", "22,", "19", "]"} << 2048 << 0x8000 << 16384;
    // An id on the list's closing line is read before the list ends.
    QTest::newRow("closed after the last id") << QByteArrayList{"1,", "2],"} << 0x401 << 0 << 0;
    QTest::newRow("closed after the only id") << QByteArrayList{"2]"} << 1 << 0 << 0;
    QTest::newRow("closed after an id and blanks") << QByteArrayList{"55,", "31 ] ,"} << 0 << 1 << 1;
    QTest::newRow("closed after an unmapped id") << QByteArrayList{"2,", "14]"} << 1 << 0 << 0;
    QTest::newRow("closed after a comma") << QByteArrayList{"2,", ",]"} << 1 << 0 << 0;
    // Each id before "]" on the closing line counts: 2 gives 1, 1 gives 0x400 and 3 gives 0x1000,
    // so 0x1401, while a lone comma before "]" reads nothing.
    QTest::newRow("two ids on the closing line") << QByteArrayList{"2,", "1,3]"} << 0x1401 << 0 << 0;
}

void TestScanner::classLists()
{
    QFETCH(QByteArrayList, lines);
    QByteArrayList members;
    // The "no list" row leaves the item without a usable_by member at all.
    if (!lines.isEmpty())
        members << "\"usable_by\": [" << lines;
    const PrecompBlock p = scanOne(members);
    QTEST(p.AlbClasses, "alb");
    QTEST(p.HibClasses, "hib");
    QTEST(p.MidClasses, "mid");
}

void TestScanner::membersOnClosingLines_data()
{
    QTest::addColumn<QByteArrayList>("lines");        // an item's member lines
    QTest::addColumn<QList<QList<int>>>("bonuses");   // type, value, id, requirement_id of each entry read
    QTest::addColumn<QList<QList<int>>>("abilities"); // spell, magic_type
    QTest::addColumn<int>("warnings");

    // An entry opened with three of its members and no requirement_id, so that each row closes it
    // its own way.
    const QByteArrayList entry{"{", "\"type\": 1,", "\"value\": 15,", "\"id\": 2,"};
    // Lines after the list that a list running on would read as an entry's members.
    const QByteArrayList after{
        "\"note\": {", "\"type\": 9,", "\"value\": 99,", "\"id\": 999,", "\"spell\": 9999,", "\"magic_type\": 9", "}"};
    // When requirement_id shares its line with "}]" or "} ] ,", it is stored before the list ends,
    // and the "note" object after the list adds nothing to the entry.
    QTest::newRow("bonus member before }]")
        << QByteArrayList{"\"bonuses\": ["} + entry + QByteArrayList{"\"requirement_id\": 7}],"} + after
        << QList<QList<int>>{{1, 15, 2, 7}} << QList<QList<int>>{} << 0;
    QTest::newRow("bonus member before } ] ,")
        << QByteArrayList{"\"bonuses\": ["} + entry + QByteArrayList{"\"requirement_id\": 7 } ] ,"} + after
        << QList<QList<int>>{{1, 15, 2, 7}} << QList<QList<int>>{} << 0;
    QTest::newRow("second entry's member before ]")
        << QByteArrayList{"\"bonuses\": ["} + entry + QByteArrayList{"\"requirement_id\": 7", "},"} + entry +
               QByteArrayList{"\"requirement_id\": 8}]"} + after
        << QList<QList<int>>{{1, 15, 2, 7}, {1, 15, 2, 8}} << QList<QList<int>>{} << 0;
    QTest::newRow("entry closed by }]") << QByteArrayList{"\"bonuses\": ["} + entry +
                                               QByteArrayList{"\"requirement_id\": 7", "}],"} + after
                                        << QList<QList<int>>{{1, 15, 2, 7}} << QList<QList<int>>{} << 0;
    // A first entry opened on the header line is read as one opened on the line after it.
    QTest::newRow("first entry on the header line")
        << QByteArrayList{"\"bonuses\": [{", "\"type\": 1,",          "\"value\": 15,",
                          "\"id\": 2,",      "\"requirement_id\": 7", "}]"} +
               after
        << QList<QList<int>>{{1, 15, 2, 7}} << QList<QList<int>>{} << 0;
    // Brackets and braces inside a text are no structure.
    QTest::newRow("a text holding ] on a line of its own")
        << QByteArrayList{"\"bonuses\": ["} + entry +
               QByteArrayList{"\"note\": \"a]b\",", "\"requirement_id\": 7", "},"} + entry +
               QByteArrayList{"\"requirement_id\": 8", "}", "],"} + after
        << QList<QList<int>>{{1, 15, 2, 7}, {1, 15, 2, 8}} << QList<QList<int>>{} << 0;
    QTest::newRow("a text holding [ and } on the closing line")
        << QByteArrayList{"\"bonuses\": ["} + entry + QByteArrayList{"\"requirement_id\": 9, \"note\": \"a[b}\"}],"} +
               after
        << QList<QList<int>>{{1, 15, 2, 9}} << QList<QList<int>>{} << 0;
    // Entries whose braces share lines with members: both abilities are read, "}, {" ending one
    // entry and starting the next.
    QTest::newRow("members on the brace lines")
        << QByteArrayList{"\"abilities\": [", "{\"spell\": 3686,", "\"magic_type\": 1}, {\"spell\": 431,",
                          "\"magic_type\": 6}", "],"} +
               after
        << QList<QList<int>>{} << QList<QList<int>>{{3686, 1}, {431, 6}} << 0;
    QTest::newRow("entry member names with escapes")
        << QByteArrayList{"\"bonuses\": [{\"ty\\u0070e\": 7, \"v\\u0061lue\": 3, \"\\\"id\": 5}],"} + after
        << QList<QList<int>>{{7, 3, 0, 0}} << QList<QList<int>>{} << 0;
    // A member the entry does not store, here a text, is passed over; value, id and
    // requirement_id, all absent, stay 0.
    QTest::newRow("an entry member called name")
        << QByteArrayList{"\"bonuses\": [", "{", "\"type\": 1,", "\"name\": \"Strength\"", "}", "],"} + after
        << QList<QList<int>>{{1, 0, 0, 0}} << QList<QList<int>>{} << 0;
    // An entry's members belong to the entry, whatever their names: a bonus level of 1 would drop the item.
    QTest::newRow("an entry member named like an item's")
        << QByteArrayList{"\"bonuses\": [",
                          "{",
                          "\"type\": 1,",
                          "\"bonus_level\": 1,",
                          "\"usable_by\": [2],",
                          "\"extra\": {\"realm\": 3, \"bonuses\": [{\"type\": 5}]}",
                          "}",
                          "],"}
        << QList<QList<int>>{{1, 0, 0, 0}} << QList<QList<int>>{} << 0;
    // magic_type 257 keeps its low byte, 1, also when read on the line that closes the list.
    QTest::newRow("ability member before }]")
        << QByteArrayList{"\"abilities\": [", "{", "\"spell\": 3686,", "\"magic_type\": 257}]"} + after
        << QList<QList<int>>{} << QList<QList<int>>{{3686, 1}} << 0;
    QTest::newRow("ability members before }], }]")
        << QByteArrayList{"\"abilities\": [",
                          "{",
                          "\"spell\": 3686,",
                          "\"magic_type\": 1",
                          "},",
                          "{",
                          "\"spell\": 431,",
                          "\"magic_type\": 6}],"} +
               after
        << QList<QList<int>>{} << QList<QList<int>>{{3686, 1}, {431, 6}} << 0;

    // Past the limit, a closing line warns once more when it holds an element, and not when it holds none.
    QByteArrayList full{"\"bonuses\": ["};
    QList<QList<int>> twelve;
    for (int k = 1; k <= 12; ++k) {
        full << "{"
             << "\"type\": " + QByteArray::number(k) + ","
             << "\"value\": 1,"
             << "\"id\": 2,"
             << "\"requirement_id\": 0"
             << "},";
        twelve.append({k, 1, 2, 0});
    }
    // Twelve entries fill the record. The thirteenth warns on its "{", type, value and id lines,
    // and once more for "requirement_id": 0}] on the closing line, 5 in all; closed by "}]" on a
    // line of its own, the requirement_id line is the fifth and "}]" adds none.
    QTest::newRow("thirteenth entry, member before ]")
        << full + entry + QByteArrayList{"\"requirement_id\": 0}]"} + after << twelve << QList<QList<int>>{} << 5;
    QTest::newRow("thirteenth entry closed by }]")
        << full + entry + QByteArrayList{"\"requirement_id\": 0", "}]"} + after << twelve << QList<QList<int>>{} << 5;
}

// A list ends at its first line holding "]", also within an entry; an element before that "]" is read first.
void TestScanner::membersOnClosingLines()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QList<QList<int>>, bonuses);
    QFETCH(QList<QList<int>>, abilities);
    // A second item follows so that a list running past its end would show in the count or in its
    // id; every bonus and ability slot is compared, the unused ones with zeros.
    const Scan s = scan(exportOf({item(7, "Closing", lines), item(8, "Next", {})}));
    QCOMPARE(s.kept.size(), 2u);
    QTEST(int(s.warnings.size()), "warnings");
    const PrecompBlock& p = s.kept.front();
    for (int k = 0; k < BonusCount; ++k) {
        const QList<int> e = k < bonuses.size() ? bonuses[k] : QList<int>{0, 0, 0, 0};
        QCOMPARE((QList<int>{p.BonusType[k], p.BonusValue[k], p.BonusId[k], p.BonusReq[k]}), e);
    }
    for (int k = 0; k < AbilityCount; ++k) {
        const QList<int> e = k < abilities.size() ? abilities[k] : QList<int>{0, 0};
        QCOMPARE((QList<int>{p.Spell[k], p.MagicType[k]}), e);
    }
    QCOMPARE(s.kept[1].Id, 8);
}

void TestScanner::listsClosedOnTheirHeaderLine_data()
{
    // alb, bonusType and spell are the record's class mask, first bonus type and first spell;
    // 0xFFFF is what an item without a class list gets.
    QTest::addColumn<QByteArrayList>("lines"); // an item's member lines
    QTest::addColumn<int>("alb");
    QTest::addColumn<int>("bonusType");
    QTest::addColumn<int>("spell");
    // An empty list leaves every mask 0xFFFF, as having no list does; "[ 2 ]" reads the id between
    // its brackets.
    QTest::newRow("empty class list") << QByteArrayList{"\"usable_by\": [],", "\"bonus_level\": 50,", "\"realm\": 1,"}
                                      << 0xFFFF << 0 << 0;
    QTest::newRow("class id on the header line")
        << QByteArrayList{"\"usable_by\": [ 2 ],", "\"bonus_level\": 50,", "\"realm\": 1,"} << 1 << 0 << 0;
    QTest::newRow("empty bonus and ability lists")
        << QByteArrayList{"\"bonuses\": [],",    "\"abilities\": [ ],", "\"usable_by\": [", "1", "],",
                          "\"bonus_level\": 50,"}
        << 0x400 << 0 << 0;
    // Several ids on one line, as JSON allows: each is a class id of its own.
    QTest::newRow("ids on the header line")
        << QByteArrayList{"\"usable_by\": [1,2],", "\"bonus_level\": 50,"} << 0x401 << 0 << 0;
    // 10 gives 8 and 2 gives 1, so 9.
    QTest::newRow("ids on the header line, blanks")
        << QByteArrayList{"\"usable_by\": [10, 2],", "\"bonus_level\": 50,"} << 9 << 0 << 0;
    QTest::newRow("first id on the header line")
        << QByteArrayList{"\"usable_by\": [2,", "1", "],", "\"bonus_level\": 50,"} << 0x401 << 0 << 0;
    // Members after the list's closing bracket on the same line are read: the one-line bonus list
    // there gives type 7.
    QTest::newRow("a member after the closing bracket")
        << QByteArrayList{"\"usable_by\": [", "2", "], \"bonuses\": [{\"type\": 7}], \"realm\": 2,",
                          "\"bonus_level\": 50,"}
        << 1 << 7 << 0;
    // The first quoted name is a\"usable_by, not usable_by, so its [5] is passed over and only [1]
    // counts, giving 0x400.
    QTest::newRow("a header after an escaped quote")
        << QByteArrayList{"\"a\\\"usable_by\": [5], \"usable_by\": [1],", "\"bonus_level\": 50,"} << 0x400 << 0 << 0;
    // One-line bonus and ability lists holding only a type and a spell: the lines after them are
    // still the item's, so bonus_level 50 reads.
    QTest::newRow("a member on the header lines")
        << QByteArrayList{"\"bonuses\": [{\"type\": 7}],", "\"abilities\": [{\"spell\": 431}],", "\"bonus_level\": 50,"}
        << 0xFFFF << 7 << 431;
}

// A list that closes on its own header line ends there: the item's next lines are its members.
void TestScanner::listsClosedOnTheirHeaderLine()
{
    QFETCH(QByteArrayList, lines);
    const PrecompBlock p = scanOne(lines);
    QTEST(p.AlbClasses, "alb");
    QTEST(p.BonusType[0], "bonusType");
    QTEST(p.Spell[0], "spell");
    // A bonus level of 50 shows that the line after the list was read as the item's member and not
    // as part of the list.
    QCOMPARE(p.BonusLevel, 50);
}

void TestScanner::membersOfOtherObjects_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("alb"); // of the last item kept
    QTest::addColumn<int>("realm");
    QTest::addColumn<int>("bonusType");
    QTest::addColumn<int>("kept");

    // The item's own members: realm 1, class id 2 for AlbClasses 1, and bonus level 30 to keep it.
    // A row that read another object's members into the item would change realm or bonusType.
    const QByteArrayList own{"\"realm\": 1,", "\"usable_by\": [2],", "\"bonus_level\": 30,"};
    QTest::newRow("in a value on one line")
        << exportOf({item(1, "One",
                          own + QByteArrayList{"\"upgrade\": {\"bonuses\": [{\"type\": 5}], \"realm\": 9},",
                                               "\"set\": [{\"usable_by\": [3], \"name\": \"Gem\"}],"})})
        << 1 << 1 << 0 << 1;
    // An object in a list spread over several lines, with its own id, name, realm and bonuses,
    // adds no item and changes nothing in item 1.
    QTest::newRow("in a value over several lines")
        << exportOf({item(1, "One",
                          own + QByteArrayList{"\"variants\": [", "{", "\"id\": 7,", "\"name\": \"Gem\",",
                                               "\"realm\": 9,", "\"bonuses\": [", "{\"type\": 5}", "]", "}", "],"})})
        << 1 << 1 << 0 << 1;
    QTest::newRow("spaced otherwise in a value")
        << exportOf({item(
               1, "One",
               own + QByteArrayList{"\"stats\": {\"speed\":3.7,\"range\":1500},", "\"maker\": {\"name\" : \"Bob\"},"})})
        << 1 << 1 << 0 << 1;
    // A member after a value on that value's closing line counts: realm 7 after the "extra" object
    // closes, and usable_by after the tags list's "]".
    QTest::newRow("after a value over several lines")
        << exportOf({item(1, "One",
                          {"\"bonus_level\": 30,", "\"extra\": {", "\"a\": [1,", "2]", "}, \"realm\": 7,",
                           "\"tags\": [", "\"x\"", "], \"usable_by\": [2],"})})
        << 1 << 7 << 0 << 1;
    // realm 2 on the line that closes the item is still the item's.
    QTest::newRow("a member on the item's closing line")
        << QByteArray("[\n  {\n    \"id\": 1,\n    \"name\": \"A\",\n    \"bonus_level\": 30,\n    \"realm\": 2}\n]\n")
        << 0xFFFF << 2 << 0 << 1;
    // The "}" inside the text on the label list's closing line is no brace, so realm 7 on that
    // line is still read for the item.
    QTest::newRow("after a value, on the item's closing line")
        << QByteArray("[\n  {\n    \"id\": 1,\n    \"name\": \"A\",\n    \"bonus_level\": 30,\n    \"label\": [\n"
                      "      \"}\"], \"realm\": 7}\n]\n")
        << 0xFFFF << 7 << 0 << 1;
    QTest::newRow("a value spelling a member's name, on a line of its own")
        << exportOf({item(1, "One", own + QByteArrayList{"\"note\":", "\"re\\u0061lm\"", ", \"label\": 2,"})}) << 1 << 1
        << 0 << 1;
    QTest::newRow("texts before the items")
        << QByteArray("{\n  \"columns\": [\n    \"id\",\n    \"name\",\n    \"realm\"\n  ],\n  \"items\": [\n" +
                      item(1, "One", own) + "  ]\n}\n")
        << 1 << 1 << 0 << 1;
    // Members of the holding object after the item list go to no item: the last kept item has no
    // class list (0xFFFF), realm 0 and no bonus.
    QTest::newRow("in the object holding the items")
        << QByteArray("{\n  \"items\": [\n" + item(1, "One", own) + item(2, "Two", {"\"bonus_level\": 30"}) +
                      "  ],\n  \"usable_by\": [3],\n  \"realm\": 2,\n  \"bonuses\": [\n    {\"type\": 5}\n  ]\n}\n")
        << 0xFFFF << 0 << 0 << 2;
    // Objects with a name that are no list's element are no items: the object that holds the item list, and one
    // in another object's value.
    QTest::newRow("an object holding the items, with its own id and name")
        << QByteArray("{\n  \"id\": 7,\n  \"name\": \"static_objects\",\n  \"realm\": 3,\n  \"items\": [\n" +
                      item(100, "Sword", own) + item(101, "Shield", {"\"bonus_level\": 30,", "\"realm\": 2"}) +
                      "  ],\n  \"bonus_level\": 40\n}\n")
        << 0xFFFF << 2 << 0 << 2;
    // Objects with an id and a name that are no list's element add no item, whether they hold the
    // item list, as in the row before, or sit in a member's value before it.
    QTest::newRow("an object with an id and a name before the items")
        << QByteArray("{\n  \"meta\": {\n    \"id\": 3,\n    \"name\": \"export\",\n    \"realm\": 3\n  },\n"
                      "  \"items\": [\n" +
                      item(1, "One", own) + "  ]\n}\n")
        << 1 << 1 << 0 << 1;
    QTest::newRow("an object with a name on one line before the items")
        << QByteArray("{\n  \"meta\": {\"id\": 3, \"name\": \"M\", \"realm\": 3},\n  \"items\": [\n" +
                      item(1, "One", own) + "  ]\n}\n")
        << 1 << 1 << 0 << 1;
    QTest::newRow("the holding object's id and name on its first line")
        << QByteArray("{\"id\": 7, \"name\": \"static_objects\", \"items\": [\n" + item(1, "One", own) + "  ]\n}\n")
        << 1 << 1 << 0 << 1;
    QTest::newRow("objects with a name after the items")
        << QByteArray("{\n  \"items\": [\n" + item(1, "One", own) +
                      "  ],\n  \"meta\": {\n    \"id\": 3,\n    \"name\": \"M\",\n    \"realm\": 3\n  },\n"
                      "  \"id\": 7,\n  \"name\": \"static_objects\"\n}\n")
        << 1 << 1 << 0 << 1;
    // The line "usable_by": [2]}, { closes item 1 and opens item 2, whose id and name follow; item
    // 2 has no class list and realm 0.
    QTest::newRow("the next item opening on a list's closing line")
        << exportOf(
               {item(1, "One", {"\"bonus_level\": 30,", "\"usable_by\": [2]}, {", "\"id\": 2,", "\"name\": \"Two\","})})
        << 0xFFFF << 0 << 0 << 2;
    // The item list closes on its only item's name line; the meta object after it, with a name but
    // no id, adds nothing.
    QTest::newRow("the item list closing on the last item's name line")
        << QByteArray("{\n  \"items\": [\n    {\n      \"id\": 1,\n      \"name\": \"One\"}],\n  \"meta\": {\n"
                      "    \"name\": \"M\"\n  }\n}\n")
        << 0xFFFF << 0 << 0 << 1;
    // An object with a name nested in a value of the first item, before the item's own name, is
    // passed over; badInput refuses such an object when it stands in a list instead.
    QTest::newRow("an object with a name inside the first item before its name")
        << QByteArray("[\n  {\n    \"o\": {\n      \"id\": 5,\n      \"name\": \"Z\",\n      \"realm\": 3\n    },\n"
                      "    \"id\": 1,\n    \"name\": \"X\",\n    \"realm\": 1,\n    \"usable_by\": [2],\n"
                      "    \"bonus_level\": 30\n  }\n]\n")
        << 1 << 1 << 0 << 1;
}

// Members of the table inside a value of the item, or outside any item, are not the item's: a JSON reading
// passes them over, and so does the scan.
void TestScanner::membersOfOtherObjects()
{
    QFETCH(QByteArray, text);
    const Scan s = scan(text);
    QTEST(int(s.kept.size()), "kept");
    // back() is the last kept record; every row keeps at least one.
    const PrecompBlock& p = s.kept.back();
    QTEST(p.AlbClasses, "alb");
    QTEST(int(p.Realm), "realm");
    QTEST(p.BonusType[0], "bonusType");
}

void TestScanner::tooManyBonusesAndAbilities()
{
    // Thirteen bonus entries and three abilities, one more of each than the record holds.
    QList<QList<int>> entries;
    for (int k = 1; k <= 13; ++k)
        entries.append({k, k * 10, k + 100, 0});
    QByteArrayList members = bonusList(entries);
    members += QByteArrayList{"\"abilities\": [",
                              "{",
                              "\"spell\": 1,",
                              "\"magic_type\": 1",
                              "},",
                              "{",
                              "\"spell\": 2,",
                              "\"magic_type\": 2",
                              "},",
                              "{",
                              "\"spell\": 3,",
                              "\"magic_type\": 3",
                              "}",
                              "],"};
    const Scan s = scan(exportOf({item(7, "Crowded", members)}));
    QCOMPARE(s.kept.size(), 1u);
    const PrecompBlock& p = s.kept.front();
    // Only the first 12 bonuses and 2 abilities are stored: the twelfth entry's type 12, value 120
    // and id 112 sit at index 11, and the third ability is not stored.
    QCOMPARE(p.BonusType[11], 12);
    QCOMPARE(p.BonusValue[11], 120);
    QCOMPARE(p.BonusId[11], 112);
    QCOMPARE(p.Spell[1], 2);
    QCOMPARE(p.MagicType[1], 2);
    // One warning for every line of the entries beyond the limit.
    QCOMPARE(s.warnings.count("12 Stat warning|Something has more than 12 stats!"), 6);
    QCOMPARE(s.warnings.count("2 proc warning|Something has more than 2 procs!"), 4);
    // Ten in all: six lines of the thirteenth bonus from "{" to "}," and four of the third ability
    // from "{" to "}"; the lists' "]," lines hold no element and add none.
    QCOMPARE(s.warnings.size(), 10);
}

void TestScanner::longAndOddNames()
{
    const QByteArray longName(1 << 20, 'x'); // a line of a megabyte
    const Scan s = scan(exportOf({item(1, longName, {}), item(2,
                                                              "Fa\xe7"
                                                              "ade",
                                                              {})}));
    QCOMPARE(s.kept.size(), 2u);
    // A name of a megabyte is cut to the field's 76 bytes.
    QCOMPARE(s.kept[0].Name.bytes(), QByteArray(76, 'x'));
    // The byte 0xE7 is stored as it is, and ChoiceLine shows it as ç, its Windows-1252 reading.
    QCOMPARE(s.kept[1].Name.bytes(), QByteArray("Fa\xe7"
                                                "ade"));
    QCOMPARE(ChoiceLine(s.kept[1]), QString::fromUtf8("ID: 2 : Façade"));

    // A name line that also closes its item keeps the brace out of the name.
    const Scan closed = scan("[\n  {\n    \"id\": 1,\n    \"name\": \"Closed\"},\n  {\n    \"id\": 2,\n"
                             "    \"name\": \"Next\"\n  }\n]\n");
    QCOMPARE(closed.kept.size(), 2u);
    QCOMPARE(closed.kept[0].Name.bytes(), QByteArray("Closed"));
    QCOMPARE(closed.kept[1].Name.bytes(), QByteArray("Next"));
}

void TestScanner::namesAsTheRecordHoldsThem_data()
{
    QTest::addColumn<QByteArray>("name");     // as the export writes it between its quotes
    QTest::addColumn<QByteArray>("expected"); // as the record holds it
    QTest::newRow("plain") << QByteArray("Ember Helm") << QByteArray("Ember Helm");
    // Blanks and control bytes around the name are trimmed, and a name of blanks alone is stored
    // empty.
    QTest::newRow("blanks and control characters around")
        << QByteArray("  \t Ember Helm \x01 ") << QByteArray("Ember Helm");
    QTest::newRow("only blanks") << QByteArray("   ") << QByteArray();
    QTest::newRow("76 bytes") << QByteArray(76, 'x') << QByteArray(76, 'x');
    QTest::newRow("75 bytes, blanks after") << QByteArray(75, 'x') + "    " << QByteArray(75, 'x');
    QTest::newRow("76 bytes, blanks after") << QByteArray(76, 'x') + "  " << QByteArray(76, 'x');
    // Trimming comes before the cut at 76: a blank at byte 77 goes with the cut, one at byte 76
    // survives it and is kept, and 100 leading blanks do not push Ring out of the field.
    QTest::newRow("blank at byte 77") << QByteArray(76, 'x') + " y" << QByteArray(76, 'x');
    QTest::newRow("blank at byte 76") << QByteArray(75, 'x') + " y" << QByteArray(75, 'x') + ' ';
    QTest::newRow("many blanks first") << QByteArray(100, ' ') + "Ring" << QByteArray("Ring");
    // The text's own commas, quotes and colons are the name's.
    QTest::newRow("comma") << QByteArray("Ring, Gold") << QByteArray("Ring, Gold");
    QTest::newRow("colon") << QByteArray("Kit: Blue") << QByteArray("Kit: Blue");
    QTest::newRow("comma and colon") << QByteArray("Kit: Blue, Red") << QByteArray("Kit: Blue, Red");
    QTest::newRow("escaped quotes") << QByteArray(R"(The \"Fat\" Lady)") << QByteArray(R"(The "Fat" Lady)");
    QTest::newRow("backslash and slash") << QByteArray(R"(A\\B\/C\\)") << QByteArray(R"(A\B/C\)");
    QTest::newRow("a name pattern inside") << QByteArray(R"(\"name\": x)") << QByteArray(R"("name": x)");
    // Control characters are dropped whether escaped or raw, DEL (0x7F) included.
    QTest::newRow("escaped control characters")
        << QByteArray(R"(Tab\tLine\nEnd\b\f\r\u0007\u001F\u007f)") << QByteArray("TabLineEnd");
    QTest::newRow("raw control characters inside") << QByteArray("Tab\tBell\x07"
                                                                 "Del\x7f"
                                                                 "End")
                                                   << QByteArray("TabBellDelEnd");
    QTest::newRow("Windows-1252 escapes") << QByteArray(R"(Caf\u00e9 \u20AC5 \u00ff\u0041)")
                                          << QByteArray("Caf\xe9 \x80"
                                                        "5 \xff"
                                                        "A");
    QTest::newRow("no Windows-1252 character") << QByteArray(R"(\u4e2d-\u0100)") << QByteArray("?-?");
    QTest::newRow("a pair for one character") << QByteArray(R"(a\ud83d\ude00b)") << QByteArray("a?b");
    QTest::newRow("lone halves of a pair") << QByteArray(R"(\ud83dx\ude00)") << QByteArray("?x?");
    // C1 controls given as escapes are dropped, and escaped blanks are trimmed like raw ones.
    QTest::newRow("C1 control escapes") << QByteArray(R"(a\u0085\u0081b)") << QByteArray("ab");
    QTest::newRow("escaped blanks are trimmed") << QByteArray(R"(\u0020 X\t\u0020)") << QByteArray("X");
    // Other raw bytes are kept as the export has them: a UTF-8 sequence stays its two bytes and
    // 0x80 stays 0x80.
    QTest::newRow("the export's own bytes") << QByteArray("Fa\xe7"
                                                          "ade \xc3\xa9 \x80\xff")
                                            << QByteArray("Fa\xe7"
                                                          "ade \xc3\xa9 \x80\xff");
    // Windows-1252 leaves five bytes undefined; they read as C1 control characters.
    QTest::newRow("undefined bytes") << QByteArray("a\x81\x8d\x8f\x90\x9d"
                                                   "b")
                                     << QByteArray("ab");
    // The cut counts decoded bytes: 80 escaped quotes give 80 quotes of which 76 are kept, and 80
    // dropped \n take no room before the 76 y.
    QTest::newRow("cut after the escapes are read") << QByteArray(R"(\")").repeated(80) << QByteArray(76, '"');
    QTest::newRow("dropped characters take no room")
        << QByteArray(R"(\n)").repeated(80) + QByteArray(76, 'y') << QByteArray(76, 'y');
}

// The record holds the name's JSON text as a JSON reading gives it, in Windows-1252, trimmed, cut at 76 bytes;
// the bytes after its length stay blanks, as the whole record is written.
void TestScanner::namesAsTheRecordHoldsThem()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, expected);
    const PrecompBlock p = scan(exportOf({item(1, name, {})})).kept.at(0);
    QCOMPARE(p.Name.bytes(), expected);
    // Every byte past the name's length up to 76 must be a blank; for an empty name that is all
    // 76.
    QCOMPARE(QByteArray(p.Name.Chars + expected.size(), 76 - expected.size()), QByteArray(76 - expected.size(), ' '));
}

// The file is written in pieces: every record reaches it in order, and an error after pieces went out leaves
// the file as it was.
void TestScanner::manyRecordsInTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Precomp.jsqmv");
    constexpr int Count = 1500; // more than two pieces of 256 KB
    QByteArrayList items;
    for (int i = 1; i <= Count; ++i)
        items << item(i, "Item " + QByteArray::number(i), {});
    // The return is the number of records kept, here one per item, since none is dropped;
    // cutOffExports checks the file's size against it.
    QCOMPARE(PreconvertToFile(JsonExport(exportOf(items)), "export.json", path, {}), Count);
    // Reads the file back one record at a time: -1 when it cannot be opened and -2 when its size
    // is not a whole number of records, so either fails the comparison.
    auto idsInFile = [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QList<int>{-1};
        const QByteArray bytes = f.readAll();
        QList<int> ids;
        for (qsizetype at = 0; at + qsizetype(sizeof(PrecompBlock)) <= bytes.size(); at += sizeof(PrecompBlock)) {
            PrecompBlock p;
            std::memcpy(&p, bytes.constData() + at, sizeof p);
            ids << p.Id;
        }
        return bytes.size() % sizeof(PrecompBlock) == 0 ? ids : QList<int>{-2};
    };
    QList<int> expected;
    for (int i = 1; i <= Count; ++i)
        expected << i;
    QCOMPARE(idsInFile(), expected);

    // The added item's realm is not a number, so the pass is refused at its last item, after more
    // than two pieces were written; the file must still hold the 1500 records from before.
    items << item(Count + 1, "Bad", {"\"realm\": none,"});
    QVERIFY_THROWS_EXCEPTION(FileError, PreconvertToFile(JsonExport(exportOf(items)), "export.json", path, {}));
    QCOMPARE(idsInFile(), expected);
}

void TestScanner::longRunsOfBlankLinesInAList()
{
    // Blank lines between a list's lines change nothing; past the limit each line warns, the blank ones too.
    QList<QList<int>> entries;
    for (int k = 1; k <= 13; ++k)
        entries.append({k, k * 10, k + 100, 0});
    const QByteArrayList list = bonusList(entries);
    // The header stays first; after each later line of the list, "]," included, come 100 lines,
    // alternately a blank and a tab and an empty line.
    QByteArrayList spaced{list.front()};
    for (qsizetype l = 1; l < list.size(); ++l) {
        spaced << list[l];
        for (int b = 0; b < 100; ++b)
            spaced << (b % 2 ? "" : " \t");
    }
    const Scan s = scan(exportOf({item(2, "Spaced", spaced)}));
    QCOMPARE(s.kept.size(), 1u);
    QCOMPARE(s.warnings.size(), 100 + 6 * 101); // after the twelfth entry's "}," line, up to the "],"
    const PrecompBlock& p = s.kept.front();
    // The spaced lines shift no entry: the first and the twelfth are stored as they would be
    // without them.
    QCOMPARE(p.BonusType[0], 1);
    QCOMPARE(p.BonusValue[11], 120);
    QCOMPARE(p.BonusId[11], 112);
}

void TestScanner::badInput_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    // keptBefore is how many records reached the kept hook before the refusal; an empty message
    // means the export must be read without one.
    QTest::addColumn<int>("keptBefore");

    // An empty file, and a text with no item name, are both refused at the first line.
    QTest::newRow("empty file") << QByteArray() << "export.json, line 1: the file is empty" << 0;
    QTest::newRow("other text") << QByteArray("Dear diary,\nnothing here.\n")
                                << "export.json, line 1: no line holds an item's name member" << 0;
    // A bracket that closes another kind, or nothing, is refused where it stands: the lines around it are lost or
    // doubled, and the item or list it closes early would give its members to another object.
    QTest::newRow("name on the first line")
        << QByteArray("\"name\": \"First\",\n\"bonus_level\": 9\n}\n]\n")
        << "export.json, line 1: expected an item's name in an object of a list" << 0;
    // A bracket that closes more than was opened, or another kind than the one open around the item, is refused
    // where it stands: the lines around it were lost or doubled, and the item it ends early would give its members
    // to no one.
    QTest::newRow("more closed than opened") << exportOf({item(1, "Good", {})}) + "]\n"
                                             << "export.json, line 8: this line's \"]\" closes no list or object "
                                                "opened before it, found \"]\" (the export is damaged)"
                                             << 1;
    // "bonuses": [] closes on its own line, so the "]," after it meets the item's level, where
    // only the item's "}" may close.
    QTest::newRow("a second ] inside an item")
        << exportOf({item(1, "Good", {"\"bonuses\": [],", "],", "\"bonus_level\": 40,", "\"usable_by\": [2]"})})
        << "export.json, line 6: expected \"}\" closing the item, found \"],\"" << 0;
    // Without its header the list's ids are stray lines, and its "]," comes where the item's "}"
    // was due.
    QTest::newRow("a list's header line lost")
        << exportOf({item(1, "Good", {"\"bonus_level\": 40,", "2,", "39", "],"})})
        << "export.json, line 8: expected \"}\" closing the item, found \"],\"" << 0;
    // The "}" after the first item tries to close the item list that a "[" opened.
    QTest::newRow("a brace closing the item list")
        << QByteArray("[\n  {\n    \"id\": 1,\n    \"name\": \"A\"\n  }\n}\n[\n]\n")
        << "export.json, line 6: expected \"]\" closing the item list, found \"}\"" << 0;
    // Item A is kept before the tags list after the item list meets a "}".
    QTest::newRow("a brace closing a list after the items")
        << QByteArray("{\n  \"items\": [\n" + item(1, "A", {}) + "  ],\n  \"tags\": [\n    1\n  }\n]\n")
        << "export.json, line 11: expected \"]\" closing the list opened before it" << 1;
    // Three headers and one "]," leave two open, so the count over the whole file refuses the
    // export as cut at its last line, "]", before any item is kept.
    QTest::newRow("list headers closed by one line")
        << exportOf({item(4, "Headers",
                          {"\"bonuses\": [", "\"bonuses\": [", "\"abilities\": [", "{", "\"type\": 1,", "}", "],"})})
        << "export.json, line 14: the export ends at this line, \"]\", with a list or object still open" << 0;
    // The first item reaches the hook before the second's id line is found not to be a number.
    QTest::newRow("id not a number") << exportOf({item(1, "Good", {}), "{\n\"id\": abc,\n\"name\": \"Bad\"\n},\n"})
                                     << "export.json, line 8: expected the item's id on the line before its name "
                                        "(a whole number), found \"\"id\": abc,\""
                                     << 1;
    QTest::newRow("value not a number")
        << exportOf({item(1, "Good", {}), item(2, "Bad", {"\"bonus_level\": fifty,"})})
        << "export.json, line 10: expected \"bonus_level\" (a whole number), found \"\"bonus_level\": fifty,\"" << 1;
    QTest::newRow("float not a number") << exportOf({item(2, "Bad", {"\"clamped_dps\": null,"})})
                                        << "export.json, line 5: expected \"clamped_dps\" (a decimal number)" << 0;
    // A damage per second whose level, (dps - 1.2) / 0.3, overflows has no level to store.
    QTest::newRow("dps without a finite level")
        << exportOf({item(1, "Good", {}),
                     item(2, "Bad", {"\"clamped_dps\": 5e307,", "\"bonus_level\": 30,", "\"clamped_dps\": 5.4e307,"})})
        << "export.json, line 12: expected \"clamped_dps\" (a decimal number whose item level, (dps - 1.2) / 0.3, "
           "is finite), found \"\"clamped_dps\": 5.4e307,\""
        << 1;
    // In the row before, (5.4e307 - 1.2) / 0.3 is about 1.8e308, past the largest double, so it is
    // infinite, while 5e307 gives about 1.67e308 and passes; the later clamped_dps replaces the
    // earlier, so the refused value is the one checked. The largest double itself gives an
    // infinite level too.
    QTest::newRow("largest dps") << exportOf({item(2, "Bad", {"\"clamped_dps\": 1.7976931348623157e308,"})})
                                 << "export.json, line 5: expected \"clamped_dps\" (a decimal number whose item level"
                                 << 0;
    QTest::newRow("bonus value not a number")
        << exportOf({item(2, "Bad", {"\"bonuses\": [", "{", "\"type\": 1,", "\"value\": x,", "}", "],"})})
        << "export.json, line 8: expected \"value\" (a whole number)" << 0;
    QTest::newRow("class id not a number") << exportOf({item(2, "Bad", {"\"usable_by\": [", "Albion", "]"})})
                                           << "export.json, line 6: expected a class id (a whole number)" << 0;
    // A list that no later line closes runs past the end (its brackets balance by a "]" before it).
    QTest::newRow("list closed by a brace")
        << QByteArray("[{\n\"id\": 1,\n\"name\": \"Open\",\n\"bonuses\": [\n{\n\"type\": 1\n}\n}\n]]\n")
        << "export.json, line 8: expected \"]\" closing the list \"bonuses\": [ opened at line 4, found \"}\"" << 0;
    // The brackets never balance, so the file's last line, "2,", is named.
    QTest::newRow("list never closed")
        << QByteArray("[{\n\"id\": 1,\n\"name\": \"Open\",\n\"usable_by\": [\n2,\n")
        << "export.json, line 5: the export ends at this line, \"2,\", with a list or object still open" << 0;
    // What a list's structure cannot be read as is refused at its line, saying what was expected there.
    QTest::newRow("entry cut short by ]")
        << exportOf({item(2, "Bad", {"\"bonuses\": [", "{", "\"type\": 1,", "]", "}"})})
        << "export.json, line 8: expected a member name in double quotes or \"}\" closing the entry, found \"]\"" << 0;
    // A second header inside a bonus list, where only "{" or "]" may stand, is refused at its line
    // rather than opening a list within the list.
    QTest::newRow("a list header inside a list")
        << exportOf({item(2, "Bad", {"\"bonuses\": [", "\"bonuses\": [", "{", "\"type\": 1", "}", "],", "],"})})
        << "export.json, line 6: expected a bonus entry (\"{\") or \"]\" closing the list, found \"\"bonuses\": [\""
        << 0;
    QTest::newRow("a word between entries")
        << exportOf({item(2, "Bad", {"\"abilities\": [", "x", "]"})})
        << "export.json, line 6: expected an ability entry (\"{\") or \"]\" closing the list, found \"x\"" << 0;
    QTest::newRow("a word for a member name")
        << exportOf({item(2, "Bad", {"\"abilities\": [", "{", "spell: 4", "}", "]"})})
        << "export.json, line 7: expected a member name in double quotes or \"}\" closing the entry" << 0;
    // Stored members take numbers only, also in a one-line entry: "7" in quotes is refused, as is
    // a class id in quotes.
    QTest::newRow("a text for a stored member") << exportOf({item(2, "Bad", {"\"bonuses\": [{\"type\": \"7\"}],"})})
                                                << "export.json, line 5: expected \"type\" (a whole number)" << 0;
    QTest::newRow("a class id in quotes") << exportOf({item(2, "Bad", {"\"usable_by\": [\"2\"],"})})
                                          << "export.json, line 5: expected a class id (a whole number)" << 0;
    // A text inside an entry must end on its line; "open" runs to the line's end.
    QTest::newRow("a text not ended on its line")
        << exportOf({item(2, "Bad", {"\"bonuses\": [{\"note\": \"open", "}],"})})
        << "export.json, line 5: expected a text that ends on its line" << 0;
    // A "}" meeting an open "[" inside a one-line entry is refused at that line.
    QTest::newRow("a brace closing a bracket") << exportOf({item(2, "Bad", {"\"bonuses\": [{\"tags\": [1}]],"})})
                                               << "export.json, line 5: expected \"]\", found" << 0;
    // Only the first member of a line in table order would be read; one beside it would be lost.
    QTest::newRow("two members on one line") << exportOf({item(2, "Bad", {"\"two_handed\": 1, \"realm\": 2,"})})
                                             << "export.json, line 5: expected one member per line" << 0;
    // A member spaced otherwise than its pattern would be passed over, and an item's name so spaced would start
    // no item.
    QTest::newRow("a member without its blank") << exportOf({item(2, "Bad", {"\"realm\":2,"})})
                                                << "export.json, line 5: expected a member's name in double quotes, "
                                                   "a colon and one blank before its value"
                                                << 0;
    QTest::newRow("a list header with a blank before its colon")
        << exportOf({item(2, "Bad", {"\"usable_by\" : [2],"})})
        << "export.json, line 5: expected a member's name in double quotes, a colon and one blank" << 0;
    QTest::newRow("a name with a blank before its colon")
        << exportOf({item(1, "Good", {}), "  {\n    \"id\": 2,\n    \"name\" : \"Bad\",\n  },\n"})
        << "export.json, line 9: expected a member's name in double quotes, a colon and one blank" << 0;
    QTest::newRow("a list header with two blanks")
        << exportOf({item(2, "Bad", {"\"usable_by\":  [2, 3],"})})
        << "export.json, line 5: expected a member's name in double quotes, a colon and one blank" << 0;
    // A member's value must follow its colon and one blank on the same line; a value or a colon
    // moved to the next line is refused.
    QTest::newRow("a member's value on the next line")
        << exportOf({item(2, "Bad", {"\"usable_by\": ", "[2],"})})
        << "export.json, line 5: expected a member's name in double quotes, a colon and one blank" << 0;
    QTest::newRow("a member's colon on the next line") << exportOf({item(2, "Bad", {"\"realm\"", ": 3,"})})
                                                       << "export.json, line 5: expected a member's name in double "
                                                          "quotes, a colon and one blank"
                                                       << 0;
    // The last line never takes part: a member there would be passed over.
    QTest::newRow("a member on the last line")
        << QByteArray("[{\"id\": 1,\n\"name\": \"A\",\n\"bonus_level\": 20,\n\"usable_by\": [2]}]")
        << "export.json, line 4: expected no member on the file's last line" << 0;
    // Members before an item's name would be read into the item before.
    QTest::newRow("members before the name")
        << exportOf({item(1, "Good", {}), "  {\n    \"bonus_level\": 30,\n    \"id\": 2,\n    \"name\": \"B\"\n  },\n"})
        << "export.json, line 8: expected an item's members after its name" << 0;
    // The "}" in the member line ends item 1, so "realm": 2 after the "{" stands in item 2 before
    // its name.
    QTest::newRow("a member after the item's closing brace")
        << exportOf({item(1, "Good", {"\"realm\": 1}, {\"realm\": 2,", "\"id\": 2,", "\"name\": \"B\","})})
        << "export.json, line 5: expected an item's members after its name" << 0;
    QTest::newRow("a name after the item's closing brace")
        << exportOf({item(1, "Good", {"\"bonus_level\": 9}, {\"name\": \"B\","})})
        << "export.json, line 5: expected an item's name on a line of its own" << 0;
    // A name inside an object value before the item list is passed over without a refusal, and the
    // one item is kept.
    QTest::newRow("a name inside a value before the items")
        << "{\n  \"meta\": {\"name\": \"export\"},\n  \"items\": [\n" + item(1, "Good", {}) + "  ]\n}\n"
        << "" << 1;
    // The blank after the colon must be a space; a tab is refused.
    QTest::newRow("a tab after a member's colon") << exportOf({item(2, "Bad", {"\"bonus_level\":\t3,"})})
                                                  << "export.json, line 5: expected a member's name in double quotes, "
                                                     "a colon and one blank"
                                                  << 0;
    QTest::newRow("a member name with escapes") << exportOf({item(2, "Bad", {"\"re\\u0061lm\": 2,"})})
                                                << "export.json, line 5: expected a member name without escapes" << 0;
    // The first item's own members may not come before its name either.
    QTest::newRow("members before the first item's name")
        << QByteArray("[\n  {\n    \"bonus_level\": 3,\n    \"id\": 1,\n    \"name\": \"X\"\n  }\n]\n")
        << "export.json, line 3: expected an item's members after its name" << 0;
    // Names that sit further in than later ones belong to an object inside the first item: the message names
    // the line of both.
    QTest::newRow("a name in a list inside a value before the first item's name")
        << QByteArray("[\n  {\n    \"o\": [\n      {\n        \"id\": 5,\n        \"name\": \"Z\",\n"
                      "        \"realm\": 3\n      }\n    ],\n    \"id\": 1,\n    \"name\": \"X\"\n  }\n]\n")
        << "export.json, line 11: expected an item's name as far in as the names of the items before it, the first "
           "at line 6"
        << 1;
    // An object with a name that is no list's element is no item: an export of such objects alone has none.
    QTest::newRow("names only in objects of no list")
        << QByteArray("{\n  \"id\": 1,\n  \"name\": \"Solo\",\n  \"bonus_level\": 30,\n  \"o\": {\n    \"id\": 2,\n"
                      "    \"name\": \"Inner\"\n  }\n}\n")
        << "export.json, line 3: expected an item's name in an object of a list" << 0;
    // The line before a name is looked back from without a call for each line: a long run of colons ends in a
    // message, not in a stack overflow.
    QTest::newRow("a long run of lines ending in colons before an item's name")
        << "[\n{\nx\n" + QByteArray("a:\n").repeated(100'000) + "1\n\"name\": \"X\"\n}\n]\n"
        << "export.json, line 100003: expected the item's \"id\" on the line before its name, found \"a:\"" << 0;
    QTest::newRow("the same run outside any list")
        << "x\n" + QByteArray("a:\n").repeated(100'000) + "1\n\"name\": \"X\"\n"
        << "export.json, line 100003: expected an item's name in an object of a list" << 0;
    // A value alone on the line before the name is traced back to the line whose colon it follows;
    // here that colon is "v"'s, ending the id line or standing alone, so the id check fails at
    // that line.
    QTest::newRow("another member's colon ending the line before a value alone")
        << QByteArray("[\n  {\n    \"id\": 1, \"v\":\n      8,\n    \"name\": \"A\"\n  }\n]\n")
        << "export.json, line 3: expected the item's \"id\" on the line before its name" << 0;
    QTest::newRow("a colon alone after another member's name")
        << QByteArray("[\n  {\n    \"id\": 1,\n    \"v\"\n    :\n      8,\n    \"name\": \"A\"\n  }\n]\n")
        << "export.json, line 5: expected the item's \"id\" on the line before its name" << 0;
    // Many names on one long line: each is told from the line's start in one step, so the refusal comes in time
    // linear in the line.
    QTest::newRow("many names on a line after many blanks")
        << "[{\"id\": 0,\n" + QByteArray(50'000, ' ') + "\"name\": \"a0\", \"realm\": 1}" +
               QByteArray(", {\"id\": 1, \"name\": \"a1\", \"realm\": 1}").repeated(2'000) + "]\n"
        << "export.json, line 2: expected one member per line" << 0;
    // A value on a later line after the pattern's blank, which the line's reading would pass over.
    QTest::newRow("the artifact flag's value on the next line, after a blank")
        << exportOf({item(2, "Bad", {"\"artifact\": ", "true,"})})
        << "export.json, line 5: expected a member's name in double quotes, a colon and one blank" << 0;
    QTest::newRow("the artifact flag's value on the next line")
        << exportOf({item(2, "Bad", {"\"artifact\":", "true,"})})
        << "export.json, line 5: expected a member's name in double quotes, a colon and one blank" << 0;
    QTest::newRow("a range's value on the next line, after a blank")
        << exportOf({item(2, "Bad", {"\"range\": ", "1500,"})})
        << "export.json, line 5: expected a member's name in double quotes, a colon and one blank" << 0;
    QTest::newRow("a realm's value on the next line, after a blank")
        << exportOf({item(2, "Bad", {"\"realm\":  ", "2,"})})
        << "export.json, line 5: expected a member's name in double quotes, a colon and one blank" << 0;
    // A name is a JSON text, read as one.
    QTest::newRow("a name that is a number")
        << QByteArray("[\n  {\n    \"id\": 1,\n    \"name\": 5,\n    \"realm\": 2\n  }\n]\n")
        << "export.json, line 4: expected the item's name as a text in double quotes" << 0;
    QTest::newRow("a name that is null") << QByteArray("[\n  {\n    \"id\": 1,\n    \"name\": null\n  }\n]\n")
                                         << "export.json, line 4: expected the item's name as a text in double quotes"
                                         << 0;
    QTest::newRow("a name that is an object")
        << QByteArray("[\n  {\n    \"id\": 1,\n    \"name\": {\"en\": \"X\"},\n    \"realm\": 2\n  }\n]\n")
        << "export.json, line 4: expected the item's name as a text in double quotes" << 0;
    QTest::newRow("a name followed by a value")
        << exportOf({item(2, "X\" 5, \"", {})}) << "export.json, line 4: expected the item's name as a text" << 0;
    QTest::newRow("an escape that is not JSON's")
        << exportOf({item(1, "Good", {}), item(2, "Bad\\x41", {})})
        << "export.json, line 9: expected a text whose escapes are JSON's" << 1;
    QTest::newRow("a short \\u escape") << exportOf({item(2, "Bad\\u00e", {})})
                                        << "export.json, line 4: expected a text whose escapes are JSON's" << 0;
    // A name spaced otherwise is refused wherever it stands before the first item: the item it names would be
    // passed over for an object with a name inside it.
    QTest::newRow("the first item's name spaced otherwise, a list of named objects inside it")
        << QByteArray("[\n  {\n    \"id\": 1,\n    \"name\" : \"A\",\n    \"bonus_level\": 30,\n    \"vendors\": [\n"
                      "      {\n        \"id\": 2,\n        \"name\": \"V\"\n      }\n    ]\n  }\n]\n")
        << "export.json, line 4: expected a member's name in double quotes, a colon and one blank" << 0;
    QTest::newRow("the first item's name with its colon on the next line, a list of named objects inside it")
        << QByteArray("[\n  {\n    \"id\": 1,\n    \"name\"\n    : \"A\",\n    \"vendors\": [\n      {\n"
                      "        \"id\": 2,\n        \"name\": \"V\"\n      }\n    ]\n  }\n]\n")
        << "export.json, line 4: expected a member's name in double quotes, a colon and one blank" << 0;
    // Changing every name's colon leaves no name in the pattern; the first such line is the one
    // named.
    QTest::newRow("every name spaced otherwise")
        << exportOf({item(1, "A", {}), item(2, "B", {})}).replace("\"name\":", "\"name\" :")
        << "export.json, line 4: expected a member's name in double quotes, a colon and one blank" << 0;
    // An object with a name written on one line, in a list before the items, is taken as an item
    // written on one line and refused.
    QTest::newRow("an object with a name on one line, in a list before the items")
        << "{\n  \"meta\": {\n    \"vendors\": [\n      {\"id\": 2, \"name\": \"V\"}\n    ]\n  },\n  \"items\": [\n" +
               item(1, "A", {}) + "  ]\n}\n"
        << "export.json, line 4: expected an item's name on a line of its own" << 0;
    // JSON keeps one value of a member: the id and the name are each given once.
    QTest::newRow("a second id in an item") << exportOf({item(1, "A", {"\"bonus_level\": 30,", "\"id\": 2,"})})
                                            << "export.json, line 6: expected one \"id\" in an item" << 0;
    QTest::newRow("a second name in an item") << exportOf({item(1, "A", {"\"bonus_level\": 30,", "\"name\": \"B\","})})
                                              << "export.json, line 6: expected one name in an item" << 0;
    // Unlike a flag, which keeps its last value (derivedFields), a list member given twice is
    // refused, even when the second is null or the first an object.
    QTest::newRow("a list given again as null")
        << exportOf({item(1, "A", {"\"usable_by\": [2],", "\"usable_by\": null,"})})
        << "export.json, line 6: expected each list once in an item" << 0;
    QTest::newRow("a list given first as an object")
        << exportOf({item(1, "A", {"\"bonuses\": {},", "\"bonuses\": [{\"type\": 1}],"})})
        << "export.json, line 6: expected each list once in an item" << 0;
    // Each object of the item list is an item: one without a name would be lost.
    QTest::newRow("an object without a name between items")
        << exportOf({item(1, "A", {}), "  {\n    \"id\": 9,\n    \"note\": \"x\"\n  },\n", item(2, "B", {})})
        << "export.json, line 7: expected a name in each object of the item list" << 0;
    QTest::newRow("an object without a name on one line between items")
        << exportOf({item(1, "A", {}), "  {\"id\": 9, \"note\": \"x\"},\n", item(2, "B", {})})
        << "export.json, line 7: expected a name in each object of the item list" << 0;
    // Item A is kept before the nameless object after it is found.
    QTest::newRow("an object without a name after the items")
        << exportOf({item(1, "A", {}), "  {\n    \"id\": 9\n  }\n"})
        << "export.json, line 7: expected a name in each object of the item list" << 1;
    QTest::newRow("an object without a name before the items")
        << exportOf({"  {\n    \"id\": 9\n  },\n", item(1, "A", {})})
        << "export.json, line 2: expected a name in each object of the item list" << 0;
    // A text at the item's level that a damaged line left open, or that stands where no text can, would lose
    // its member.
    QTest::newRow("a member's name left open") << exportOf({item(1, "A", {"\"realm,: 3,", "\"bonus_level\": 30,"})})
                                               << "export.json, line 5: expected a text that ends on its line" << 0;
    // An unescaped quote inside "5" Ring closes the text early and leaves its rest open, as a
    // comma left inside a member's name does in the row before; both are refused at their line.
    QTest::newRow("a value left open") << exportOf({item(1, "A", {"\"note\": \"5\" Ring\",", "\"bonus_level\": 30,"})})
                                       << "export.json, line 5: expected a text that ends on its line" << 0;
    // A member name followed by "[" with no colon is refused as a damaged member.
    QTest::newRow("a member's name followed by a bracket")
        << exportOf({item(1, "A", {"\"category\" [8],", "\"bonus_level\": 30,"})})
        << "export.json, line 5: expected a text that ends on its line, followed by a colon" << 0;
    // A member between the items is no JSON: a line moved out of its item, whose value would be lost.
    QTest::newRow("a member between items")
        << exportOf({item(1, "A", {"\"realm\": 2"}), "  \"bonus_level\": 40,\n", item(2, "B", {})})
        << "export.json, line 8: expected an item's members inside its braces" << 0;
    // A file whose only item is written on one line has no name on a line of its own.
    QTest::newRow("every name sharing its line")
        << QByteArray("[\n{\"id\": 1, \"name\": \"X\", \"bonus_level\": 20}]\n")
        << "export.json, line 2: expected an item's name on a line of its own" << 0;
    // The line before the name must hold the id; "level" there is refused although an id follows
    // later.
    QTest::newRow("another member on the line before the name")
        << QByteArray("[\n  {\n    \"level\": 5,\n    \"name\": \"X\",\n    \"id\": 7\n  }\n]\n")
        << "export.json, line 3: expected the item's \"id\" on the line before its name" << 0;
    // A name whose text holds a quote and another member reads as two members on one line.
    QTest::newRow("a text beside the name")
        << exportOf({item(2, "X\", \"note\": \"Y", {})}) << "export.json, line 4: expected one member per line" << 0;
    QTest::newRow("a name's value on the next line")
        << QByteArray("[\n  {\n    \"id\": 1,\n    \"name\":\n      \"X\",\n    \"realm\": 2\n  }\n]\n")
        << "export.json, line 4: expected a member's name in double quotes, a colon and one blank" << 0;
    QTest::newRow("a member's colon after a blank line")
        << exportOf({item(2, "Bad", {"\"realm\"", "", ": 3,"})})
        << "export.json, line 5: expected a member's name in double quotes, a colon and one blank" << 0;
    QTest::newRow("a member name with escapes, its colon on the next line")
        << exportOf({item(2, "Bad", {"\"re\\u0061lm\"", ": 3,"})})
        << "export.json, line 5: expected a member's name in double quotes, a colon and one blank" << 0;
    // A text saying true beside the artifact flag is refused as a second member, so it is never
    // taken for the flag's value.
    QTest::newRow("a text saying true beside the artifact flag")
        << exportOf({item(2, "Bad", {"\"artifact\": false, \"note\": \"true\","})})
        << "export.json, line 5: expected one member per line" << 0;
    // The first list's object, Meta, is kept as an item; the second list's item is then refused,
    // since every item must stand in the same list.
    QTest::newRow("a name in another list than the items'")
        << QByteArray(
               "{\n  \"meta\": [\n    {\n      \"id\": 3,\n      \"name\": \"Meta\"\n    }\n  ],\n  \"items\": [\n"
               "    {\n      \"id\": 1,\n      \"name\": \"A\"\n    }\n  ]\n}\n")
        << "export.json, line 11: expected the next item in the same list as the items before it" << 1;
    QTest::newRow("an item's name with escapes, a value's name after it")
        << QByteArray("[\n  {\n    \"id\": 1,\n    \"n\\u0061me\": \"X\",\n    \"stats\": {\n      \"id\": 5,\n"
                      "      \"name\": \"inner\",\n      \"realm\": 2\n    }\n  }\n]\n")
        << "export.json, line 4: expected a member name without escapes" << 0;
    QTest::newRow("another member's value alone before the name")
        << QByteArray("[\n  {\n    \"id\": 1,\n    \"v\":\n      8,\n    \"name\": \"A\"\n  }\n]\n")
        << "export.json, line 4: expected the item's \"id\" on the line before its name" << 0;
    QTest::newRow("another member's colon alone before the name")
        << QByteArray("[\n  {\n    \"id\": 1,\n    \"x\"\n    : 4,\n    \"name\": \"A\"\n  }\n]\n")
        << "export.json, line 5: expected the item's \"id\" on the line before its name" << 0;
    // The id's value may stand on the line after "id":, unlike the name's; the item is kept.
    QTest::newRow("an id whose value is on the next line")
        << QByteArray("[\n  {\n    \"id\":\n      5,\n    \"name\": \"A\"\n  }\n]\n") << "" << 1;
    QTest::newRow("a text saying true after another artifact value")
        << exportOf({item(2, "Bad", {"\"artifact\": null, \"note\": \"true\","})})
        << "export.json, line 5: expected one member per line" << 0;
    // A list repeated after another member is refused too.
    QTest::newRow("a list twice in an item")
        << exportOf({item(2, "Bad", {"\"usable_by\": [1],", "\"bonus_level\": 30,", "\"usable_by\": [2],"})})
        << "export.json, line 7: expected each list once in an item" << 0;
    QTest::newRow("a member beside the name")
        << exportOf({item(2, "Bad\", \"realm\": \"2", {})}) << "export.json, line 4: expected one member per line" << 0;
    // A list whose "]" comes only on the last line is read: that line closes it but holds no
    // member.
    QTest::newRow("list closed only by the last line")
        << QByteArray("[{\"id\": 1,\n\"name\": \"Open\",\n\"usable_by\": [\n2,\n]}]") << "" << 1;
    // A cut inside an entry is found by the count over the whole file, which names its last line.
    QTest::newRow("entry runs past the end")
        << QByteArray("[{\n\"id\": 1,\n\"name\": \"Open\",\n\"abilities\": [\n{\n\"spell\": 4,")
        << "export.json, line 6: the export ends at this line" << 0;
    // Items are the objects of a list: a file without brackets holds none.
    QTest::newRow("no brackets at all") << QByteArray("\"id\": 1,\n\"name\": \"Only\"")
                                        << "export.json, line 2: expected an item's name in an object of a list" << 0;
    // A class id before "]" on the closing line must be a number too.
    QTest::newRow("class id before ] not a number")
        << exportOf({item(2, "Bad", {"\"usable_by\": [", "2,", "Albion]"})})
        << "export.json, line 7: expected a class id (a whole number), found \"Albion]\"" << 0;
    // A megabyte value is quoted cut short, ending in "...", not whole.
    QTest::newRow("megabyte value") << exportOf({item(2, "Bad", {"\"bonus_level\": " + QByteArray(1 << 20, '9')})})
                                    << "export.json, line 5: expected \"bonus_level\" (a whole number), found "
                                       "\"\"bonus_level\": 9999999999999999999999999..."
                                    << 0;
}

void TestScanner::badInput()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QFETCH(int, keptBefore);
    int kept = 0;
    ScanHooks hooks;
    hooks.kept = [&](const PrecompBlock&) { ++kept; };
    // A path with folders is given, and each message must start with the file's name alone; a row
    // with a message fails if nothing is thrown and one without fails if anything is, and in both
    // the kept count must match keptBefore.
    try {
        ScanJsonExport(JsonExport(text), "/some/folder/export.json", hooks);
        QVERIFY2(message.isEmpty(), "no error raised");
    } catch (const FileError& e) {
        QVERIFY2(!message.isEmpty(), qPrintable(e.message()));
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
    QCOMPARE(kept, keptBefore);
}

void TestScanner::cutOffExports_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("cutAfter"); // the line the message names; 0 for a complete export
    QTest::addColumn<QString>("lastLine");
    QTest::addColumn<int>("kept");

    const QByteArrayList items{
        item(1, "First", {"\"bonus_level\": 9,"}),
        item(2, "Second", bonusList({{1, 15, 2, 0}}) + QByteArrayList{"\"usable_by\": [", "2", "]"})};
    const QByteArray list = exportOf(items);
    const QByteArray object = wrappedExportOf(items); // the list runs from line 4 to 27; the file ends with "}"
    const QByteArray listCrLf = QByteArray(list).replace("\n", "\r\n");
    const QByteArray objectCrLf = QByteArray(object).replace("\n", "\r\n");
    // upTo keeps the text up to and including the first place that holds line.
    auto upTo = [](const QByteArray& text, const char* line) { return text.first(text.indexOf(line) + qstrlen(line)); };

    // Complete exports give no error and all their records, whatever their top level, line breaks
    // and trailing blank lines.
    QTest::newRow("list") << list << 0 << "" << 2;
    QTest::newRow("object holding the list") << object << 0 << "" << 2;
    QTest::newRow("list, trailing blank lines") << list + "\n \r\n\t\n" << 0 << "" << 2;
    QTest::newRow("object, trailing blank lines") << object + "  \n\n" << 0 << "" << 2;
    QTest::newRow("list, CRLF") << listCrLf << 0 << "" << 2;
    QTest::newRow("object, CRLF") << objectCrLf << 0 << "" << 2;
    QTest::newRow("object, no final break") << object.chopped(1) << 0 << "" << 2;
    QTest::newRow("brackets within lines")
        << exportOf({item(3, "Sack {[", {"\"tags\": [],", "\"extra\": {},"})}) << 0 << "" << 1;

    QTest::newRow("cut inside an item") << upTo(list, "\"Second\",\n") << 10 << "\"name\": \"Second\"," << 0;
    QTest::newRow("cut inside a name") << upTo(list, "\"Sec") << 10 << "\"name\": \"Sec" << 0;
    QTest::newRow("cut inside a bonus list") << upTo(list, "\"value\": 15,\n") << 14 << "\"value\": 15," << 0;
    QTest::newRow("cut inside a bonus line") << upTo(list, "\"val") << 14 << "\"val" << 0;
    QTest::newRow("cut after a bonus list") << upTo(list, "    ],\n") << 18 << "]," << 0;
    QTest::newRow("cut after an item's closing line") << upTo(list, "  },\n") << 7 << "}," << 0;
    QTest::newRow("cut after the last item") << list.chopped(2) << 23 << "}," << 0;
    QTest::newRow("cut after an opening line") << upTo(list, "},\n  {") << 8 << "{" << 0;
    // Blank lines after the cut are passed over when the last line is named.
    QTest::newRow("cut, then blank lines") << upTo(list, "\"Second\",\n") + "\n  \n\t\n"
                                           << 10 << "\"name\": \"Second\"," << 0;
    QTest::newRow("object, cut inside an item") << upTo(object, "\"Second\",\n") << 13 << "\"name\": \"Second\"," << 0;
    QTest::newRow("object, cut after the item list") << upTo(object, "\n  ],\n") << 27 << "]," << 0;
    QTest::newRow("object, cut before its last line") << object.chopped(2) << 30 << "}" << 0;
    QTest::newRow("CRLF, cut inside a bonus list")
        << upTo(listCrLf, "\"value\": 15,\r\n") << 14 << "\"value\": 15," << 0;
    QTest::newRow("CRLF, cut after an item's closing line") << upTo(listCrLf, "  },\r\n") << 7 << "}," << 0;
    QTest::newRow("CRLF, object, cut after the item list") << upTo(objectCrLf, "\n  ],\r\n") << 27 << "]," << 0;

    // Lines that open or close two, or close one after a value.
    const QByteArray compact =
        "[{\n  \"id\": 1,\n  \"name\": \"First\"\n}, {\n  \"id\": 2,\n  \"name\": \"Second\"\n}, {\n"
        "  \"id\": 3,\n  \"name\": \"Third\"\n}]\n";
    QTest::newRow("two on a line") << compact << 0 << "" << 3;
    QTest::newRow("two on a line, cut after a closing line")
        << compact.first(compact.lastIndexOf("}, {") + 2) << 7 << "}," << 0;
    QTest::newRow("closed as ]} on one line") << "{\n  \"items\": [\n" + items.join() + "]}\n" << 0 << "" << 2;
    QTest::newRow("class list closed after its value") // its classes: classLists
        << exportOf({item(3, "Classes", {"\"usable_by\": [", "  1,", "  2]"})}) << 0 << "" << 1;
    // Strings: brackets inside count nothing, \" does not end one, \\ before a quote does not keep it open, and a
    // quote left open ends with its line.
    // (The quote left open stands outside the items, where nothing is read: in an item it is refused as damage.)
    const QByteArray strings =
        "{\n\"label\": \"5\" Ring\",\n\"items\": " +
        exportOf({item(5, "A \\\"[", {"\"tags\": [\"C:\\\\\"],"}), item(6, "Ring", {"\"note\": \"{\\\\\\\"\","})}) +
        "}\n";
    QTest::newRow("strings") << strings << 0 << "" << 2;
    QTest::newRow("strings, CRLF") << QByteArray(strings).replace("\n", "\r\n") << 0 << "" << 2;
    // The cut name's open text runs to the line's end, so its "}" counts for nothing and one
    // object stays open.
    QTest::newRow("cut inside a name holding a brace")
        << QByteArray("{\n\"id\": 1,\n\"name\": \"Cut }") << 3 << "\"name\": \"Cut }" << 0;
}

// A cut export is refused before any item is scanned or written, naming its last non-blank line; a complete
// one is read whatever its top level holds.
void TestScanner::cutOffExports()
{
    QFETCH(QByteArray, text);
    QFETCH(int, cutAfter);
    QFETCH(QString, lastLine);
    QFETCH(int, kept);
    QTemporaryDir dir;
    const QString path = dir.filePath("Precomp.jsqmv");
    // Counts pumps to show that a cut export never reaches the scan of its items.
    int pumps = 0;
    ScanHooks hooks;
    hooks.pumpEvents = [&] { ++pumps; };
    QString error;
    try {
        QCOMPARE(PreconvertToFile(JsonExport(text), "/some/folder/export.json", path, hooks), kept);
    } catch (const FileError& e) {
        error = e.message();
    }
    const QString cut = QStringLiteral("export.json, line %1: the export ends at this line, \"%2\", with a list or "
                                       "object still open (cut off or damaged)")
                            .arg(cutAfter)
                            .arg(lastLine);
    QCOMPARE(error, cutAfter == 0 ? QString() : cut);
    if (cutAfter != 0) {
        // No item is scanned for a cut export, so the pump never runs.
        QCOMPARE(pumps, 0);
        QVERIFY(!QFile::exists(path)); // refused before the output is created
    }
    // A complete export's file holds one record per kept item; after a refusal there is no file,
    // for which QFileInfo reports size 0, matching kept 0.
    QCOMPARE(QFileInfo(path).size(), kept * qint64(sizeof(PrecompBlock)));
}

void TestScanner::refusedExportKeepsTheOutput_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty file") << QByteArray() << "the file is empty";
    QTest::newRow("no item") << QByteArray("[\n]\n") << "no line holds an item's name member";
    QTest::newRow("cut off") << exportOf({item(1, "Cut", {})}).chopped(2) << "the export ends at this line";
    QTest::newRow("names spaced otherwise only")
        << QByteArray("[\n{\n\"id\": 1,\n\"name\" : \"First\"\n}\n]\n") << "line 4: expected a member's name";
}

// The checks made before any item is scanned run before the output's save file is made.
void TestScanner::refusedExportKeepsTheOutput()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("Precomp.jsqmv");
    // An earlier output, three records' worth of 'p' bytes, must come through each refusal
    // unchanged.
    const QByteArray old(3 * sizeof(PrecompBlock), 'p');
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(old);
    f.close();
    QString error;
    try {
        PreconvertToFile(JsonExport(text), "export.json", path, {});
    } catch (const FileError& e) {
        error = e.message();
    }
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
}

void TestScanner::messageNamesTheFileAsItIs()
{
    try {
        // The file name holds %1 and %2; the message must keep them as written, so no QString::arg
        // call fills them afterwards, and only the folder is dropped.
        ScanJsonExport(JsonExport("[\n]\n"), "/data/Export 50%1 %2.json", {});
        QFAIL("no error raised");
    } catch (const FileError& e) {
        QVERIFY2(e.message().startsWith("Export 50%1 %2.json, line 1: no line holds"), qPrintable(e.message()));
    }
}

void TestScanner::writtenWholeOrNotAtAll_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("fileBefore"); // a good file with a second, hard-linked name
    QTest::addColumn<int>("writeLimit");  // the most bytes a file may hold, 0 for no limit
    QTest::addColumn<QString>("error");   // empty when the pass ends well
    const QByteArray laterItem =
        exportOf({item(1, "First", {}), item(2, "Second", {}), item(3, "Bad", {"\"realm\":3,"})});
    const QByteArray firstItem = exportOf({item(1, "Bad", {"\"realm\":3,"}), item(2, "Second", {})});
    // Five pieces of 256 KB and a last one: the file is being synced a part at a time when the last write fails.
    QByteArrayList many;
    for (int i = 1; i <= 4000; ++i)
        many << item(i, "Item " + QByteArray::number(i), {});
    const QByteArray manyItems = exportOf(many);
    // Five pieces of 256 KB make 1310720 bytes, under the limit of 1400000, so the write that
    // fails belongs to the last piece.
    const int limit = 1400000;
    for (const bool before : {false, true}) {
        const char* over = before ? "over a linked file" : "no file";
        QTest::addRow("refused at a later item, %s", over) << laterItem << before << 0 << "export.json, line 15: ";
        QTest::addRow("refused at the first item, %s", over) << firstItem << before << 0 << "export.json, line 5: ";
        QTest::addRow("a write fails, %s", over) << manyItems << before << limit << "Cannot write ";
    }
    // Only a good pass over a linked file checks success; refusals and failed writes run both with
    // and without an earlier file.
    QTest::newRow("ends well, over a linked file") << manyItems << true << 0 << "";
}

// The pre-compiled file is written through a save file: a pass that fails leaves an earlier file as it was,
// its second names too, and creates none where there was none; one that ends well puts a new file in the
// name's place, and a second name keeps the old bytes, as with every other save.
void TestScanner::writtenWholeOrNotAtAll()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, fileBefore);
    QFETCH(int, writeLimit);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath("Precomp.jsqmv");
    const QString second = dir.filePath("Second name.jsqmv");
    // stat gives the file's inode, or 0 when it cannot be read; a path and its hard link share one
    // inode.
    const auto inode = [](const QString& p) {
        struct stat info;
        return ::stat(QFile::encodeName(p).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const auto bytesOf = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot be read)");
    };
    QByteArray old;
    // An earlier good output of two records, then a second name hard-linked to it, so both names
    // lead to one file.
    if (fileBefore) {
        QCOMPARE(
            PreconvertToFile(JsonExport(exportOf({item(7, "Old", {}), item(8, "Older", {})})), "export.json", path, {}),
            2);
        old = bytesOf(path);
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
    }
    // The folder's entries, hidden ones included, before the pass, to show afterwards that no save
    // file is left and no name added.
    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const JsonExport lines(text);

    QString message;
    bool refused = false;
    int kept = -1;
    try {
        // The WriteLimit lives only inside this try block, so it covers this pass and none of the
        // checks after it.
        std::optional<WriteLimit> limited;
        if (writeLimit > 0)
            limited.emplace(writeLimit);
        kept = PreconvertToFile(lines, "export.json", path, {});
    } catch (const FileError& e) {
        message = e.message();
        // An ExportError marks a refusal for a fault of the export; other FileErrors, such as from
        // a failed write, leave refused false.
        refused = dynamic_cast<const ExportError*>(&e) != nullptr;
    }
    // Neither a save file left behind nor a file made where there was none.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
    if (fileBefore)
        QCOMPARE(bytesOf(second), old);
    if (error.isEmpty()) {
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(QFileInfo(path).size(), kept * qint64(sizeof(PrecompBlock)));
        // After a good pass the name leads to a new file, while the second name keeps the old one.
        QVERIFY(inode(path) != inode(second));
        return;
    }
    QVERIFY2(message.startsWith(error), qPrintable(message));
    // Only a fault of the export drops it in the window; a failed write lets the user parse it again.
    QCOMPARE(refused, writeLimit == 0);
    if (fileBefore) {
        // After a failure the name still leads to the old file, with its old bytes.
        QCOMPARE(bytesOf(path), old);
        QCOMPARE(inode(path), inode(second));
    }
}

void TestScanner::outputMustBeRegularFile()
{
    // A named pipe is refused before it is opened: opening one for writing waits for a reader.
    QTemporaryDir dir;
    const QString pipePath = dir.filePath("pipe.jsqmv");
    // made() must hold before the pass, and received() must stay empty afterwards, so not one byte
    // reached the pipe.
    DrainedPipe pipe(pipePath);
    QVERIFY(pipe.made());
    QString error;
    try {
        PreconvertToFile(JsonExport(exportOf({item(4, "Only", {})})), "export.json", pipePath, {});
    } catch (const FileError& e) {
        error = e.message();
    }
    // The message names the output path in native separators, not the export's file name.
    QCOMPARE(error, QDir::toNativeSeparators(pipePath) + QStringLiteral(" is not a regular file"));
    QCOMPARE(pipe.received(), QByteArray());
    // A folder that is not there is refused before the pass too.
    int pumps = 0;
    ScanHooks hooks;
    hooks.pumpEvents = [&] { ++pumps; };
    // A path under folders that are not there is refused with no pump, so before any item is
    // scanned.
    QVERIFY_THROWS_EXCEPTION(FileError, PreconvertToFile(JsonExport(exportOf({item(4, "Only", {})})), "export.json",
                                                         dir.filePath("no/such/dir/x"), hooks));
    QCOMPARE(pumps, 0);
}

QTEST_GUILESS_MAIN(TestScanner)
#include "tst_scanner.moc"
