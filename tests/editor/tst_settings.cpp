/*
 * Tests how the editor's settings are read from and written to the main section of an INI-style
 * file, and how the default template path and long texts are prepared for display. Each test gets
 * a fresh temporary folder from init and usually writes raw bytes with WriteAll first. It then
 * calls ReadSettings or WriteSettings and compares either one field through FieldText or every
 * field through SameSettings. The read rules are table-driven, and each row is checked with both
 * LF and CRLF line ends. Writing is checked to keep a hand-edited file's other lines, sections,
 * line ends and UTF-8 mark, and to leave the old bytes untouched whenever it throws FileError.
 */
#include "editor/settings.h"
#include "editor/shorttext.h"
#include "vault/fileerror.h"

#include "testfiles.h"
#include "writelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Fallback template path handed to ReadSettings, DefaultSettings and CheckedDefTemp; it holds a
// space, so the written files also show that values are stored unquoted.
const QString DefaultPath = QStringLiteral("/data/Quillmoth Vorlen/Default.qmvtemp");

// Turns every LF into CR LF so that the same table rows can be run with Windows line ends; input
// that already holds CR LF would get a second CR. The array is taken by value, so the caller's
// bytes stay as they are.
QByteArray Crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// One field of the record as text, so that a single table can check any of them.
QString FieldText(const SettingBlock& s, const QString& field)
{
    // Booleans become "true"/"false" rather than "1"/"0", so the table rows read like the values
    // they check.
    const auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    if (field == "MaxWind")
        return b(s.MaxWind);
    if (field == "OnTop")
        return b(s.OnTop);
    if (field == "StartTemp")
        return QString::number(s.StartTemp);
    if (field == "DefTemp")
        return s.DefTemp;
    if (field == "StatView")
        return QString::number(s.StatView);
    if (field == "RepView")
        return QString::number(s.RepView);
    if (field == "RepEdit")
        return b(s.RepEdit);
    if (field == "Hints")
        return b(s.Hints);
    if (field == "NameKeep")
        return b(s.NameKeep);
    if (field == "SortBy")
        return QString::number(s.SortBy);
    if (field == "AutoTab")
        return b(s.AutoTab);
    if (field == "SlotLock")
        return b(s.SlotLock);
    // An unknown field name gives a marker that no row expects, so a misspelt field in a table row
    // fails the comparison instead of passing by chance.
    return QStringLiteral("<no such field>");
}

// Compares exactly the twelve fields that FieldText knows; round-trip checks rely on it to catch
// any field that WriteSettings drops or ReadSettings misreads.
bool SameSettings(const SettingBlock& a, const SettingBlock& b)
{
    return a.MaxWind == b.MaxWind && a.OnTop == b.OnTop && a.StartTemp == b.StartTemp && a.DefTemp == b.DefTemp &&
           a.StatView == b.StatView && a.RepView == b.RepView && a.RepEdit == b.RepEdit && a.Hints == b.Hints &&
           a.NameKeep == b.NameKeep && a.SortBy == b.SortBy && a.AutoTab == b.AutoTab && a.SlotLock == b.SlotLock;
}

// A file as a user might have edited it: a comment, other sections around ours, names in other case,
// blanks around "=", an unknown key, a Windows path, some keys missing.
const QByteArray HandWritten = "; written by hand\n"
                               "[Window]\n"
                               "Left=10\n"
                               "\n"
                               "[main]\n"
                               "hints = true\n"
                               "DefTemp = C:\\Users\\Me\\Templates\\My Paladin.qmvtemp\n"
                               "ExtraKey=keep me\n"
                               "maxwind=1\n"
                               "\n"
                               "[Other]\n"
                               "MaxWind=1\n";

// Expected bytes after reading HandWritten, setting SortBy to 2 and writing it back. Existing keys
// keep their places but get their canonical names and lose the blanks around "=". "hints = true"
// comes back as Hints=0, because the word true reads as false. The unknown ExtraKey, the comment
// and the other sections stay as they were. The missing keys are added in write order after the
// last key of the section, ahead of the blank line that comes before [Other].
const QByteArray HandWrittenAfterWrite = "; written by hand\n"
                                         "[Window]\n"
                                         "Left=10\n"
                                         "\n"
                                         "[main]\n"
                                         "Hints=0\n"
                                         "DefTemp=C:\\Users\\Me\\Templates\\My Paladin.qmvtemp\n"
                                         "ExtraKey=keep me\n"
                                         "MaxWind=1\n"
                                         "OnTop=0\n"
                                         "StartTemp=0\n"
                                         "StatView=0\n"
                                         "RepView=0\n"
                                         "RepEdit=0\n"
                                         "NameKeep=1\n"
                                         "SortBy=2\n"
                                         "AutoTab=1\n"
                                         "SlotLock=1\n"
                                         "\n"
                                         "[Other]\n"
                                         "MaxWind=1\n";

} // namespace

// Every slot below runs with a fresh temporary folder set up by init.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void noFileGivesDefaults();
    void newFileHasTheKeysInWriteOrder();
    void readRules_data();
    void readRules();
    void handWrittenFileKeepsItsContent_data();
    void handWrittenFileKeepsItsContent();
    void roundTrip();
    void failingWriteKeepsTheOldFile();
    void lineBreakInPathIsRefused();
    void unreadableFileIsAnError();
    void defaultTemplateTexts_data();
    void defaultTemplateTexts();
    void shortenedForDisplay_data();
    void shortenedForDisplay();

private:
    // Owns the test's temporary folder; replacing it in init drops the previous folder, which
    // QTemporaryDir removes by default.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the settings file inside that folder; init never creates the file itself.
    QString m_ini;
};

// Runs before each test function, so no test sees files left by another.
void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_ini = m_dir->filePath(QStringLiteral("qmv.ini"));
}

void TestSettings::noFileGivesDefaults()
{
    // Starts as true, so the check below shows that ReadSettings actually clears it when the file
    // is absent.
    bool existed = true;
    const SettingBlock s = ReadSettings(m_ini, DefaultPath, &existed);
    QVERIFY(!existed);
    QVERIFY(!s.MaxWind);
    QVERIFY(!s.OnTop);
    QCOMPARE(s.StartTemp, 0);
    QCOMPARE(s.DefTemp, DefaultPath);
    QCOMPARE(s.StatView, 0);
    QCOMPARE(s.RepView, 0);
    QVERIFY(!s.RepEdit); // the report is editable on a first start
    QVERIFY(s.Hints);
    QVERIFY(s.NameKeep);
    QCOMPARE(s.SortBy, 0);
    QVERIFY(s.AutoTab);
    QVERIFY(s.SlotLock);
    QVERIFY(!QFile::exists(m_ini)); // reading never creates the file

    // An empty file still counts as existing, even though it yields only defaults.
    WriteAll(m_ini, "");
    ReadSettings(m_ini, DefaultPath, &existed);
    QVERIFY(existed);
}

// A fresh file gets an upper-case [MAIN] header, LF line ends, one line per field in a fixed order
// and no blank line at the end.
void TestSettings::newFileHasTheKeysInWriteOrder()
{
    WriteSettings(m_ini, DefaultSettings(DefaultPath));
    QCOMPARE(ReadAll(m_ini), QByteArray("[MAIN]\n"
                                        "MaxWind=0\n"
                                        "OnTop=0\n"
                                        "StartTemp=0\n"
                                        "DefTemp=/data/Quillmoth Vorlen/Default.qmvtemp\n"
                                        "StatView=0\n"
                                        "RepView=0\n"
                                        "RepEdit=0\n"
                                        "Hints=1\n"
                                        "NameKeep=1\n"
                                        "SortBy=0\n"
                                        "AutoTab=1\n"
                                        "SlotLock=1\n"));
}

void TestSettings::readRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // Booleans: values starting with 1, even "1x", read as true, while "0" and words such as true
    // or yes read as false. An empty or absent key keeps the default (Hints and SlotLock are true
    // by default), and blanks around the name and the value are ignored.
    QTest::newRow("bool 1") << QByteArray("[MAIN]\nMaxWind=1\n") << "MaxWind"
                            << "true";
    QTest::newRow("bool 10") << QByteArray("[MAIN]\nOnTop=10\n") << "OnTop"
                             << "true";
    QTest::newRow("bool 1x") << QByteArray("[MAIN]\nRepEdit=1x\n") << "RepEdit"
                             << "true";
    QTest::newRow("bool 0") << QByteArray("[MAIN]\nHints=0\n") << "Hints"
                            << "false";
    QTest::newRow("bool word true") << QByteArray("[MAIN]\nHints=true\n") << "Hints"
                                    << "false";
    QTest::newRow("bool yes") << QByteArray("[MAIN]\nAutoTab=yes\n") << "AutoTab"
                              << "false";
    QTest::newRow("bool empty is default") << QByteArray("[MAIN]\nHints=\n") << "Hints"
                                           << "true";
    QTest::newRow("bool missing is default") << QByteArray("[MAIN]\nOnTop=1\n") << "SlotLock"
                                             << "true";
    QTest::newRow("bool blanks around") << QByteArray("[MAIN]\n  NameKeep =  0 \n") << "NameKeep"
                                        << "false";
    // Integers are kept as written, with no range check ("7" stays 7). Empty text, letters, hex
    // notation and numbers past the 32-bit signed maximum all read as 0.
    QTest::newRow("int negative") << QByteArray("[MAIN]\nStatView=-3\n") << "StatView"
                                  << "-3";
    QTest::newRow("int beyond list kept") << QByteArray("[MAIN]\nStatView=7\n") << "StatView"
                                          << "7";
    QTest::newRow("int empty") << QByteArray("[MAIN]\nRepView=\n") << "RepView"
                               << "0";
    QTest::newRow("int letters") << QByteArray("[MAIN]\nStartTemp=one\n") << "StartTemp"
                                 << "0";
    QTest::newRow("int hex") << QByteArray("[MAIN]\nRepView=0x10\n") << "RepView"
                             << "0";
    QTest::newRow("int past 32 bits") << QByteArray("[MAIN]\nStatView=2147483648\n") << "StatView"
                                      << "0";
    QTest::newRow("int 32-bit max") << QByteArray("[MAIN]\nRepView=2147483647\n") << "RepView"
                                    << "2147483647";
    // SortBy is expected to wrap into 0..255 rather than to be refused: 257 gives 1, 256 gives 0
    // and -1 gives 255, while letters still give 0.
    QTest::newRow("SortBy letters") << QByteArray("[MAIN]\nSortBy=abc\n") << "SortBy"
                                    << "0";
    QTest::newRow("SortBy 257") << QByteArray("[MAIN]\nSortBy=257\n") << "SortBy"
                                << "1";
    QTest::newRow("SortBy 256") << QByteArray("[MAIN]\nSortBy=256\n") << "SortBy"
                                << "0";
    QTest::newRow("SortBy -1") << QByteArray("[MAIN]\nSortBy=-1\n") << "SortBy"
                               << "255";
    QTest::newRow("SortBy 5") << QByteArray("[MAIN]\nSortBy=5\n") << "SortBy"
                              << "5";
    // An empty DefTemp stays empty on reading; only a missing key falls back to DefaultPath.
    // Checking the path is left to CheckedDefTemp.
    QTest::newRow("DefTemp empty stays empty") << QByteArray("[MAIN]\nDefTemp=\n") << "DefTemp"
                                               << "";
    QTest::newRow("DefTemp missing") << QByteArray("[MAIN]\nHints=1\n") << "DefTemp" << DefaultPath;
    // Only the first "=" splits the line, so a path containing "=" and backslashes survives whole.
    QTest::newRow("DefTemp backslashes and =") << QByteArray("[MAIN]\nDefTemp=C:\\a=b\\x.qmvtemp\n") << "DefTemp"
                                               << "C:\\a=b\\x.qmvtemp";
    QTest::newRow("DefTemp not a template") << QByteArray("[MAIN]\nDefTemp=/home/me/notes.txt\n") << "DefTemp"
                                            << "/home/me/notes.txt";
    QTest::newRow("DefTemp UTF-8") << QByteArray("[MAIN]\nDefTemp=/home/m\xC3\xA9/a.qmvtemp\n") << "DefTemp"
                                   << QString::fromUtf8("/home/m\xC3\xA9/a.qmvtemp");
    // Section and key names match in any case. Keys outside the section, keys before any section
    // and lines starting with ";" are ignored. Of two equal keys the first one wins, a last line
    // without a line end still counts, and a leading UTF-8 mark is skipped.
    QTest::newRow("names in any case") << QByteArray("[main]\nmAXwIND=1\n") << "MaxWind"
                                       << "true";
    QTest::newRow("other section ignored") << QByteArray("[OTHER]\nMaxWind=1\n[MAIN]\n") << "MaxWind"
                                           << "false";
    QTest::newRow("key before any section ignored") << QByteArray("MaxWind=1\n[MAIN]\n") << "MaxWind"
                                                    << "false";
    QTest::newRow("comment ignored") << QByteArray("[MAIN]\n;MaxWind=1\n") << "MaxWind"
                                     << "false";
    QTest::newRow("first of two keys") << QByteArray("[MAIN]\nRepView=4\nRepView=5\n") << "RepView"
                                       << "4";
    QTest::newRow("no line end at the end") << QByteArray("[MAIN]\nRepView=6") << "RepView"
                                            << "6";
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF[MAIN]\nRepView=3\n") << "RepView"
                                << "3";
}

void TestSettings::readRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    // Each row is read twice, once with LF and once with CR LF, and must give the same result both
    // times.
    WriteAll(m_ini, file);
    QCOMPARE(FieldText(ReadSettings(m_ini, DefaultPath), field), expected);
    WriteAll(m_ini, Crlf(file));
    QCOMPARE(FieldText(ReadSettings(m_ini, DefaultPath), field), expected);
}

void TestSettings::handWrittenFileKeepsItsContent_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("LF") << HandWritten << HandWrittenAfterWrite;
    QTest::newRow("CR LF") << Crlf(HandWritten) << Crlf(HandWrittenAfterWrite);
    // A leading UTF-8 mark must survive the rewrite, just as the line-end style does in the row
    // above.
    QTest::newRow("UTF-8 mark") << "\xEF\xBB\xBF" + HandWritten << "\xEF\xBB\xBF" + HandWrittenAfterWrite;
    // Without a main section, a complete [MAIN] block is appended after the existing text in the
    // file's own CR LF style. DefTemp falls back to DefaultPath because the key was absent.
    QTest::newRow("no MAIN section")
        << QByteArray("[Window]\r\nLeft=10\r\n")
        << QByteArray("[Window]\r\nLeft=10\r\n[MAIN]\r\nMaxWind=0\r\nOnTop=0\r\nStartTemp=0\r\n"
                      "DefTemp=/data/Quillmoth Vorlen/Default.qmvtemp\r\nStatView=0\r\nRepView=0\r\nRepEdit=0\r\n"
                      "Hints=1\r\nNameKeep=1\r\nSortBy=2\r\nAutoTab=1\r\nSlotLock=1\r\n");
}

void TestSettings::handWrittenFileKeepsItsContent()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    WriteAll(m_ini, before);
    SettingBlock s = ReadSettings(m_ini, DefaultPath);
    // Changing SortBy makes the write differ from the values that were read, so a WriteSettings
    // that skipped an unchanged file would fail this test.
    s.SortBy = 2;
    WriteSettings(m_ini, s);
    QCOMPARE(ReadAll(m_ini), after);
    // Reading the rewritten file back must give exactly the block that was written.
    QVERIFY(SameSettings(ReadSettings(m_ini, DefaultPath), s));
}

void TestSettings::roundTrip()
{
    SettingBlock s;
    s.MaxWind = true;
    s.OnTop = true;
    s.StartTemp = 1;
    // A path with spaces and "#" checks that the value is kept verbatim; SortBy=255 checks the top
    // of its byte range.
    s.DefTemp = QStringLiteral("/home/me/My Templates/Tank #2.qmvtemp");
    s.StatView = 1;
    s.RepView = 8;
    s.RepEdit = true;
    s.Hints = false;
    s.NameKeep = false;
    s.SortBy = 255;
    s.AutoTab = false;
    s.SlotLock = false;
    WriteSettings(m_ini, s);
    bool existed = false;
    QVERIFY(SameSettings(ReadSettings(m_ini, DefaultPath, &existed), s));
    QVERIFY(existed);
    // A second write changes nothing and adds no line.
    const QByteArray first = ReadAll(m_ini);
    // The same block written over its own file must give the same bytes, so rewriting neither
    // duplicates keys nor adds lines.
    WriteSettings(m_ini, s);
    QCOMPARE(ReadAll(m_ini), first);
}

void TestSettings::failingWriteKeepsTheOldFile()
{
    const QByteArray old = "[MAIN]\nMaxWind=1\n";
    WriteAll(m_ini, old);
    SettingBlock s = DefaultSettings(DefaultPath);
    try {
        // While this object lives, WriteSettings is expected to throw FileError. Reaching QFAIL
        // means the write went through.
        WriteLimit limit(20);
        WriteSettings(m_ini, s);
        QFAIL("the write did not fail");
    } catch (const FileError& e) {
        // The error text must name the file, so the user can see which file failed.
        QVERIFY2(e.message().contains(m_ini), qPrintable(e.message()));
    }
    QCOMPARE(ReadAll(m_ini), old);
    // The failed write must leave no partial or temporary file in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("qmv.ini")}); // no leftovers

    // A folder that does not exist cannot take the file either.
    QVERIFY_THROWS_EXCEPTION(FileError, WriteSettings(m_dir->filePath(QStringLiteral("gone/qmv.ini")), s));
}

void TestSettings::lineBreakInPathIsRefused()
{
    const QByteArray old = "[MAIN]\nDefTemp=/a.qmvtemp\n";
    WriteAll(m_ini, old);
    // A line break in DefTemp could not be stored on one line of this line-based file, so
    // WriteSettings must throw before touching the old bytes.
    SettingBlock s = DefaultSettings(QStringLiteral("/odd\nname.qmvtemp"));
    QVERIFY_THROWS_EXCEPTION(FileError, WriteSettings(m_ini, s));
    QCOMPARE(ReadAll(m_ini), old);
}

void TestSettings::unreadableFileIsAnError()
{
    // A folder under the settings file's name makes the path exist but unreadable as a file, which
    // must raise FileError for both reading and writing.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("qmv.ini")));
    try {
        ReadSettings(m_ini, DefaultPath);
        QFAIL("no error");
    } catch (const FileError& e) {
        QVERIFY2(e.message().contains(m_ini), qPrintable(e.message()));
    }
    QVERIFY_THROWS_EXCEPTION(FileError, WriteSettings(m_ini, DefaultSettings(DefaultPath)));
}

void TestSettings::defaultTemplateTexts_data()
{
    QTest::addColumn<QString>("defTemp");
    QTest::addColumn<QString>("used");
    QTest::addColumn<QString>("caption");
    // CheckedDefTemp keeps a path whose name contains ".qmvtemp" in that exact case, even inside
    // the name as in ".qmvtemp.bak", and otherwise falls back to DefaultPath. The caption shows
    // only the part after the last "/" or "\\".
    QTest::newRow("template") << "/home/me/Tank.qmvtemp"
                              << "/home/me/Tank.qmvtemp"
                              << "Choose Default Template : Tank.qmvtemp";
    QTest::newRow("inside the name") << "/t/a.qmvtemp.bak"
                                     << "/t/a.qmvtemp.bak"
                                     << "Choose Default Template : a.qmvtemp.bak";
    // Upper-case ".QMVTEMP" is not accepted, so the fallback is used.
    QTest::newRow("other case") << "/t/A.QMVTEMP" << DefaultPath << "Choose Default Template : Default.qmvtemp";
    QTest::newRow("text file") << "/t/notes.txt" << DefaultPath << "Choose Default Template : Default.qmvtemp";
    QTest::newRow("empty") << "" << DefaultPath << "Choose Default Template : Default.qmvtemp";
    QTest::newRow("hand-written Windows path") << "C:\\T\\Mage.qmvtemp"
                                               << "C:\\T\\Mage.qmvtemp"
                                               << "Choose Default Template : Mage.qmvtemp";
    QTest::newRow("no folder") << "Mage.qmvtemp"
                               << "Mage.qmvtemp"
                               << "Choose Default Template : Mage.qmvtemp";
    // A name of megabytes would keep the button's layout busy for many seconds: it is shortened.
    const QString huge = QString(5'000'000, QLatin1Char('a')) + QStringLiteral("z.qmvtemp");
    // The full path is still used, and only the caption is shortened: the name is one run of
    // 5,000,009 characters, so it shows the first 59, "..." and the last 59, which are 50 times
    // "a" followed by the nine characters of "z.qmvtemp".
    QTest::newRow("huge name") << "/t/" + huge << "/t/" + huge
                               << "Choose Default Template : " + QString(59, QLatin1Char('a')) + "..." +
                                      QString(50, QLatin1Char('a')) + "z.qmvtemp";
}

void TestSettings::shortenedForDisplay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("capped"); // by CappedForDisplay, which leaves long runs whole
    // A run of 120 non-blank characters is the longest that ShortenedForDisplay leaves whole.
    const QString run120(120, QLatin1Char('r'));
    QTest::newRow("short text") << "Cannot open \"/t/a.qmvtemp\"."
                                << "Cannot open \"/t/a.qmvtemp\"."
                                << "Cannot open \"/t/a.qmvtemp\".";
    QTest::newRow("run of 120") << run120 << run120 << run120;
    // The run "r…rs" has 121 characters, so it becomes 59 characters, "...", and the last 59
    // characters: 58 times "r" and the "s". The blanks around it are kept, while CappedForDisplay
    // leaves the short text as it is.
    QTest::newRow("run of 121") << "x " + run120 + "s y"
                                << "x " + QString(59, QLatin1Char('r')) + "..." + QString(58, QLatin1Char('r')) + "s y"
                                << "x " + run120 + "s y";
    // Line breaks end a run, so two 120-character lines stay whole.
    QTest::newRow("lines keep their breaks") << "a\n" + run120 + "\nb"
                                             << "a\n" + run120 + "\nb"
                                             << "a\n" + run120 + "\nb";
    QString words;
    // A thousand 5-character words, "w000 " up to "w999 ", make 5,000 characters with no long run.
    // Both functions cut them to the first 1,400, "...", and the last 500.
    for (int i = 0; i < 1000; ++i)
        words += QStringLiteral("w%1 ").arg(i, 3, 10, QLatin1Char('0'));
    QTest::newRow("long text") << words << words.first(1400) + "..." + words.last(500)
                               << words.first(1400) + "..." + words.last(500);
    // "/home/" plus 1,995 letters gives 2,001 characters in one run. ShortenedForDisplay cuts the
    // run to 59 + "..." + 59, and CappedForDisplay cuts the text because it exceeds 2,000
    // characters.
    const QString path = QStringLiteral("/home/") + QString(1995, QLatin1Char('p'));
    QTest::newRow("path of 2,001") << path << path.first(59) + "..." + path.last(59)
                                   << path.first(1400) + "..." + path.last(500);
    // At exactly 2,000 characters CappedForDisplay leaves the path alone, while
    // ShortenedForDisplay still cuts the run.
    QTest::newRow("path of 2,000") << path.chopped(1) << path.first(59) + "..." + path.chopped(1).last(59)
                                   << path.chopped(1);
}

void TestSettings::shortenedForDisplay()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, capped);
    QCOMPARE(ShortenedForDisplay(text), shown);
    QCOMPARE(CappedForDisplay(text), capped);
}

void TestSettings::defaultTemplateTexts()
{
    QFETCH(QString, defTemp);
    QFETCH(QString, used);
    QFETCH(QString, caption);
    QCOMPARE(CheckedDefTemp(defTemp, DefaultPath), used);
    // The caption is built from the checked path, as a button would show it, so a rejected path
    // shows the default name.
    QCOMPARE(DefaultTemplateCaption(CheckedDefTemp(defTemp, DefaultPath)), caption);
}

// Runs the tests with a core application only, as none of them needs a window.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
