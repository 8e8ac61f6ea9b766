/*
 * Tests where the per-user data folder is placed and created, the settings and template paths
 * built in it, replacing the primary vault from a built-in copy, and choosing and writing the
 * default template. init points HOME and XDG_DATA_HOME at a fresh temporary directory and writes a
 * 300000-byte built-in vault there before every test, so no test sees another's files. Failures
 * are driven by a file blocking the folder, a missing source, a throwing version check, or a
 * scoped WriteLimit under which writes fail. Each failure must surface as a FileError naming the
 * path involved and leave the existing files as they were.
 */
#include "editor/datafolder.h"
#include "editor/settings.h"
#include "vault/fileerror.h"
#include "vault/vaultfile.h"

#include "testfiles.h"
#include "writelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace
{

// Big enough to need many writes, with no repeating pattern that a short copy could hide behind.
QByteArray BuiltInVault()
{
    // Byte i is the low byte of (i * 7919) >> 3; for i = 1 that is 989, stored as 221.
    // Regenerating it gives the same bytes for every compare without keeping a copy.
    QByteArray bytes(300000, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7919) >> 3);
    return bytes;
}

const QByteArray BuiltInTemplate = "built-in template";

} // namespace

class TestDataFolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void dataFolderIsCreatedUnderTheUsersDataHome();
    void folderThatCannotBeCreatedIsNamed();
    void vaultReplacement_data();
    void vaultReplacement();
    void vaultWriteReplacesALongerFile();
    void failingVaultWriteKeepsTheOldFile();
    void missingBuiltInVaultIsAnError();
    void defaultTemplate_data();
    void defaultTemplate();
    void failingTemplateWriteLeavesNoFile();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_dataDir;
    QString m_builtIn;
};

void TestDataFolder::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Both variables are redirected so the data folder resolves inside the temporary directory;
    // the "data home" subfolder named here does not exist until GetDataDir creates it.
    qputenv("HOME", QFile::encodeName(m_home->path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->filePath(QStringLiteral("data home"))));
    m_dataDir = m_home->filePath(QStringLiteral("data/")); // stands in for the data folder
    QVERIFY(QDir().mkpath(m_dataDir));
    // The built-in vault lives outside the data folder; WriteDefaultVault copies it in as
    // Primary.qmvvault.
    m_builtIn = m_home->filePath(QStringLiteral("DEFVAULT"));
    WriteAll(m_builtIn, BuiltInVault());
}

void TestDataFolder::dataFolderIsCreatedUnderTheUsersDataHome()
{
    // The expected path ends in a separator, which the file paths built from it rely on when they
    // append a bare file name.
    const QString expected = m_home->filePath(QStringLiteral("data home/Quillmoth Studios/Quillmoth Vorlen/"));
    QVERIFY(!QFileInfo::exists(expected));
    // GetDataDir both returns the path and creates the folder, which did not exist a line earlier.
    QCOMPARE(GetDataDir(), expected);
    QVERIFY(QFileInfo(expected).isDir());
    QCOMPARE(GetDataDir(), expected); // an existing folder is fine
    QCOMPARE(SettingsFilePath(expected), expected + "qmv.ini");
    QCOMPARE(DefaultTemplatePath(expected), expected + "Default.qmvtemp");
    QCOMPARE(DataDir(), expected);

    // A folder removed while the program runs comes back at the next path built in it, and the writes that
    // lead there work again.
    QVERIFY(QDir(expected).removeRecursively());
    // Removing the data home as well checks that GetDataDir recreates every missing parent, not
    // just the last level.
    QVERIFY(QDir(m_home->filePath(QStringLiteral("data home"))).removeRecursively());
    QCOMPARE(GetDataDir(), expected);
    QVERIFY(QFileInfo(expected).isDir());
    QVERIFY(QDir(expected).removeRecursively());
    // An empty template path falls back to Default.qmvtemp in the data folder, and the write
    // recreates the removed folder before writing.
    QCOMPARE(WriteDefaultTemplate(QString(), expected, BuiltInTemplate), expected + "Default.qmvtemp");
    QVERIFY(QDir(expected).removeRecursively());
    WriteDefaultVault(expected, m_builtIn);
    QCOMPARE(ReadAll(expected + "Primary.qmvvault"), BuiltInVault());
}

void TestDataFolder::folderThatCannotBeCreatedIsNamed()
{
    // A file where the vendor's folder should be.
    WriteAll(m_home->filePath(QStringLiteral("blocked")), "in the way");
    // The file named "blocked" sits where a parent folder must go, so no operation that needs this
    // data folder can create it.
    const QString dataDir = m_home->filePath(QStringLiteral("blocked/Quillmoth Vorlen/"));
    // Each of the three calls must throw a FileError whose message starts with the folder's native
    // path and says a file is in the way; a call that returns ends the test through QFAIL.
    for (const auto& write : std::initializer_list<std::function<void()>>{
             [&] { CreateDataDir(dataDir); }, [&] { WriteDefaultVault(dataDir, m_builtIn); },
             [&] { WriteDefaultTemplate(QString(), dataDir, BuiltInTemplate); }}) {
        try {
            write();
            QFAIL("no error");
        } catch (const FileError& e) {
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("Cannot create the data folder \"%1\"").arg(QDir::toNativeSeparators(dataDir))),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("is a file, not a folder")), qPrintable(e.message()));
        }
    }
    // A template outside the data folder does not need it.
    const QString elsewhere = m_home->filePath(QStringLiteral("Mine.qmvtemp"));
    // An explicit template path outside the blocked folder is written and returned without
    // creating the data folder.
    QCOMPARE(WriteDefaultTemplate(elsewhere, dataDir, BuiltInTemplate), elsewhere);
}

void TestDataFolder::vaultReplacement_data()
{
    // The vault is replaced when it is missing or its version differs; the version check is
    // consulted only when a vault already exists.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("sameVersion");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("asked");
    QTest::newRow("missing") << false << false << true << false;
    QTest::newRow("other version") << true << false << true << true;
    QTest::newRow("same version") << true << true << false << true;
}

void TestDataFolder::vaultReplacement()
{
    QFETCH(bool, exists);
    QFETCH(bool, sameVersion);
    QFETCH(bool, replaced);
    QFETCH(bool, asked);

    const QString vault = m_dataDir + "Primary.qmvvault";
    const QByteArray old = "an older vault";
    if (exists)
        WriteAll(vault, old);
    bool wasAsked = false;
    // The lambda records that it ran, so the test sees whether EnsureCurrentVault consulted the
    // version check.
    const auto versionMatches = [&] {
        wasAsked = true;
        return sameVersion;
    };
    QCOMPARE(EnsureCurrentVault(m_dataDir, versionMatches, m_builtIn), replaced);
    QCOMPARE(wasAsked, asked);
    QCOMPARE(ReadAll(vault), replaced ? BuiltInVault() : old);
    // A vault exists after every row, so VaultNeedsReplacing answers false when the check reports
    // a matching version.
    QCOMPARE(VaultNeedsReplacing(m_dataDir, [] { return true; }), false);
}

void TestDataFolder::vaultWriteReplacesALongerFile()
{
    const QString vault = m_dataDir + "Primary.qmvvault";
    // The old file is 500000 bytes, longer than the 300000-byte built-in vault, so a write that
    // kept the old length would leave a tail and fail the compare.
    WriteAll(vault, QByteArray(500000, 'x'));
    WriteDefaultVault(m_dataDir, m_builtIn);
    QCOMPARE(ReadAll(vault), BuiltInVault());
}

void TestDataFolder::failingVaultWriteKeepsTheOldFile()
{
    const QString vault = m_dataDir + "Primary.qmvvault";
    const QByteArray old = "an older vault";
    WriteAll(vault, old);
    try {
        // A limit of 100000 bytes stops the copy partway through the 300000-byte vault; the error
        // must name the vault path.
        WriteLimit limit(100000);
        WriteDefaultVault(m_dataDir, m_builtIn);
        QFAIL("the write did not fail");
    } catch (const FileError& e) {
        QVERIFY2(e.message().contains(vault), qPrintable(e.message()));
    }
    QCOMPARE(ReadAll(vault), old);
    // Besides the vault keeping its bytes, no partial or temporary file is left beside it.
    QCOMPARE(QDir(m_dataDir).entryList(QDir::Files), QStringList{QStringLiteral("Primary.qmvvault")});

    // A version check that cannot read the vault ends the step with its error and touches nothing.
    const auto unreadable = []() -> bool { throw FileError(QStringLiteral("cannot open")); };
    QVERIFY_THROWS_EXCEPTION(FileError, EnsureCurrentVault(m_dataDir, unreadable, m_builtIn));
    QCOMPARE(ReadAll(vault), old);
}

void TestDataFolder::missingBuiltInVaultIsAnError()
{
    const QString vault = m_dataDir + "Primary.qmvvault";
    WriteAll(vault, "old");
    try {
        // The source path does not exist; the error names it and the vault already in the data
        // folder keeps its contents.
        WriteDefaultVault(m_dataDir, m_home->filePath(QStringLiteral("no such vault")));
        QFAIL("no error");
    } catch (const FileError& e) {
        QVERIFY2(e.message().contains("no such vault"), qPrintable(e.message()));
    }
    QCOMPARE(ReadAll(vault), QByteArray("old"));
}

void TestDataFolder::defaultTemplate_data()
{
    // Rows vary the configured path and whether a file already exists there; a path that is not a
    // template, such as notes.txt, or an empty one falls back to Default.qmvtemp in the data
    // folder.
    QTest::addColumn<QString>("defTemp"); // relative to the temporary home
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("ensureWrites");

    QTest::newRow("missing template") << "t/Tank.qmvtemp" << QByteArray() << "t/Tank.qmvtemp" << true;
    QTest::newRow("existing template") << "t/Tank.qmvtemp" << QByteArray("mine") << "t/Tank.qmvtemp" << false;
    QTest::newRow("missing, not a template") << "t/notes.txt" << QByteArray() << "data/Default.qmvtemp" << true;
    QTest::newRow("existing, not a template") << "t/notes.txt" << QByteArray("mine") << "data/Default.qmvtemp" << false;
    QTest::newRow("empty setting") << "" << QByteArray() << "data/Default.qmvtemp" << true;
}

void TestDataFolder::defaultTemplate()
{
    QFETCH(QString, defTemp);
    QFETCH(QByteArray, before);
    QFETCH(QString, written);
    QFETCH(bool, ensureWrites);

    QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("t")));
    // An empty setting stays a null QString so both functions see no configured path.
    const QString path = defTemp.isEmpty() ? QString() : m_home->filePath(defTemp);
    const QString writtenPath = m_home->filePath(written);
    // The data folder's default template is replaced when the setting has to fall back to it.
    WriteAll(DefaultTemplatePath(m_dataDir), "stale default");
    if (!before.isEmpty())
        WriteAll(path, before);

    // An existing file is returned as it stands, even notes.txt; only a missing one makes
    // EnsureDefaultTemplate write the built-in template, to the path or to its fallback.
    const QString ensured = EnsureDefaultTemplate(path, m_dataDir, BuiltInTemplate);
    if (ensureWrites) {
        QCOMPARE(ensured, writtenPath);
        QCOMPARE(ReadAll(writtenPath), BuiltInTemplate);
    } else {
        QCOMPARE(ensured, path); // an existing file is loaded as it is
        QCOMPARE(ReadAll(path), before);
    }

    // Unlike EnsureDefaultTemplate, WriteDefaultTemplate writes in every row, overwriting an
    // existing template and sending a non-template setting to the fallback.
    QCOMPARE(WriteDefaultTemplate(path, m_dataDir, BuiltInTemplate), writtenPath);
    QCOMPARE(ReadAll(writtenPath), BuiltInTemplate);
    // When the write went to the fallback, the configured file is left as it was; ReadAll reports
    // a missing one as "<missing>".
    if (writtenPath != path && !path.isEmpty())
        QCOMPARE(ReadAll(path), before.isEmpty() ? QByteArray("<missing>") : before);
}

void TestDataFolder::failingTemplateWriteLeavesNoFile()
{
    const QString path = m_dataDir + "Mine.qmvtemp";
    // A template whose subfolder does not exist is not written; the missing subfolder is not
    // created.
    QVERIFY_THROWS_EXCEPTION(FileError, WriteDefaultTemplate(m_dataDir + "gone/Mine.qmvtemp", m_dataDir, "x"));
    {
        // A 4-byte limit makes writing the 17-byte built-in template fail; the block ends the
        // limit before the folder is listed.
        WriteLimit limit(4);
        QVERIFY_THROWS_EXCEPTION(FileError, WriteDefaultTemplate(path, m_dataDir, BuiltInTemplate));
    }
    // Neither failed write leaves any file, partial or temporary, in the data folder.
    QVERIFY(QDir(m_dataDir).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
