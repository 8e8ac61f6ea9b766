// The one road by which readers open their files and the check every save makes first: a pipe, device or
// folder (or a link to one) is refused without waiting on it and without replacing it.
#include "tests/namedpipe.h"
#include "vault/fileerror.h"
#include "vault/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{

// What OpenRegularFile did: "opened", "refused" (not a regular file) or "failed: <reason>".
QString TryOpen(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    try {
        QString reason;
        return OpenRegularFile(file, path, mode, reason) ? QStringLiteral("opened")
                                                         : QStringLiteral("failed: ") + reason;
    } catch (const FileError& e) {
        return e.message() == QDir::toNativeSeparators(path) + QStringLiteral(" is not a regular file")
                   ? QStringLiteral("refused")
                   : e.message();
    }
}

bool IsFifo(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

QByteArray ReadBack(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

} // namespace

class TestRegularFile : public QObject
{
    Q_OBJECT
private slots:
    void openTakesOnlyRegularFiles_data();
    void openTakesOnlyRegularFiles();
    void openNeverWaitsOnALinkThatFlips();
    void saveRefusesWhatIsNotARegularFile_data();
    void saveRefusesWhatIsNotARegularFile();
    void saveNeverReplacesAPipeBehindALinkThatFlips();
    void saveThroughLinksGoesWhereReadingLeads_data();
    void saveThroughLinksGoesWhereReadingLeads();
    void saveThroughALinkToAFolderNamedInOtherBytes();
    void fileNameForName_data();
    void fileNameForName();
    void savedFileNameKeepsTheExtension_data();
    void savedFileNameKeepsTheExtension();
};

void TestRegularFile::openTakesOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("outcome");
    for (const bool write : {false, true}) {
        const char* mode = write ? "write" : "read";
        QTest::addRow("%s: regular file", mode) << "regular file" << write << "opened";
        QTest::addRow("%s: link to a regular file", mode) << "link to a regular file" << write << "opened";
        QTest::addRow("%s: missing file", mode)
            << "missing file" << write << (write ? "opened" : "failed: No such file or directory");
        QTest::addRow("%s: named pipe with a peer waiting", mode) << "named pipe" << write << "refused";
        QTest::addRow("%s: link to a named pipe with a peer waiting", mode)
            << "link to a named pipe" << write << "refused";
        QTest::addRow("%s: named pipe alone", mode) << "lone pipe" << write << "refused";
        QTest::addRow("%s: folder", mode) << "folder" << write << "refused";
        QTest::addRow("%s: link to a device", mode) << "device" << write << "refused";
    }
}

void TestRegularFile::openTakesOnlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, write);
    QFETCH(QString, outcome);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    const QByteArray content("whole content\n");
    // A peer waits on the far end of a pipe: a reader that opened the pipe anyway would read its bytes, a writer
    // write into it, and the test fails instead of hanging.
    std::unique_ptr<FedPipe> fed;
    std::unique_ptr<DrainedPipe> drained;
    if (kind == QLatin1String("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    } else if (kind == QLatin1String("lone pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind.contains(QLatin1String("pipe")) && write) {
        const bool link = kind.startsWith(QLatin1String("link"));
        drained = std::make_unique<DrainedPipe>(link ? path + QStringLiteral(".target") : path);
        QVERIFY(drained->made());
        if (link)
            QVERIFY(QFile::link(path + QStringLiteral(".target"), path));
    } else {
        fed = MakePathOfKind(path, kind, content);
    }

    QFile file;
    const QIODevice::OpenMode mode = write ? QIODevice::WriteOnly : QIODevice::ReadOnly | QIODevice::Unbuffered;
    QCOMPARE(TryOpen(file, path, mode), outcome);
    if (outcome != QLatin1String("opened")) {
        QVERIFY(!file.isOpen());
        if (drained)
            QVERIFY(drained->received().isEmpty());
        return;
    }
    if (write) {
        // Emptied once known to be a regular file, then written.
        QCOMPARE(file.size(), 0);
        QCOMPARE(file.write("new"), 3);
        file.close();
        QCOMPARE(QFileInfo(path).isSymLink(), kind.startsWith(QLatin1String("link")));
        QFile back(path);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("new"));
    } else {
        QCOMPARE(file.size(), content.size());
        QCOMPARE(file.readAll(), content);
        // Reads of the opened file wait as reads of a regular file do: not at all, and never with EAGAIN.
        QVERIFY(!(::fcntl(file.handle(), F_GETFL) & O_NONBLOCK));
    }
}

void TestRegularFile::openNeverWaitsOnALinkThatFlips()
{
    // The link turns from a regular file into a pipe and back as fast as it can. A reader that checked the path
    // and then opened it would now and then open the pipe and wait in its open; a releaser opens the pipe's
    // writing end whenever a reader waits there, so such a reader reads nothing and fails instead of hanging.
    QTemporaryDir dir;
    const QString regular = dir.filePath(QStringLiteral("regular"));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    const QString link = dir.filePath(QStringLiteral("link"));
    const QByteArray content("regular content");
    {
        QFile f(regular);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
    }
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QFile::link(regular, link));

    PipeReleaser releaser(fifo);
    auto flipper = std::make_unique<FlippingLink>(link, fifo, regular);
    int opened = 0;
    int refused = 0;
    QStringList wrong;
    for (int i = 0; i < 3000; ++i) {
        QFile file;
        const QString outcome = TryOpen(file, link, QIODevice::ReadOnly);
        if (outcome == QLatin1String("refused")) {
            ++refused;
        } else if (outcome == QLatin1String("opened") && file.readAll() == content) {
            ++opened;
        } else {
            wrong.append(outcome);
        }
    }
    flipper.reset();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String(", "))));
    QVERIFY(opened > 0);
    QVERIFY(refused > 0);
}

void TestRegularFile::saveRefusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("refused");
    QTest::newRow("regular file") << "regular file" << false;
    QTest::newRow("link to a regular file") << "link to a regular file" << false;
    QTest::newRow("link to a file not yet written") << "dangling link" << false;
    QTest::newRow("missing file") << "missing file" << false;
    // A pipe stands in for a device here: a save that failed to refuse it replaces only a file of the test's.
    QTest::newRow("named pipe") << "named pipe" << true;
    QTest::newRow("link to a named pipe") << "link to a named pipe" << true;
    QTest::newRow("folder") << "folder" << true;
}

void TestRegularFile::saveRefusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved"));
    const QString target = path + QStringLiteral(".target");
    if (kind.contains(QLatin1String("pipe"))) {
        QCOMPARE(::mkfifo(QFile::encodeName(kind.startsWith(QLatin1String("link")) ? target : path).constData(), 0600),
                 0);
        if (kind.startsWith(QLatin1String("link")))
            QVERIFY(QFile::link(target, path));
    } else if (kind == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(target, path));
    } else {
        MakePathOfKind(path, kind, "old");
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    QString error;
    try {
        WriteWholeFile(path, "new bytes", QStringLiteral("test file"));
    } catch (const FileError& e) {
        error = e.message();
    }
    if (refused) {
        QCOMPARE(error, QDir::toNativeSeparators(path) + QStringLiteral(" is not a regular file"));
        // Nothing changed: no file in the pipe's or folder's place, and no save file left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
        const QString real = QFileInfo(path).isSymLink() ? target : path;
        QVERIFY(kind == QLatin1String("folder") ? QFileInfo(real).isDir() : IsFifo(real));
        return;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Through a link the link stays and its file takes the bytes.
    QCOMPARE(QFileInfo(path).isSymLink(), kind.contains(QLatin1String("link")));
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), QByteArray("new bytes"));
}

void TestRegularFile::saveNeverReplacesAPipeBehindALinkThatFlips()
{
    // Saves onto a link that turns from a regular file into a pipe and back: each save writes the regular file
    // or is refused, and the pipe (standing in for a device) is never replaced by a file.
    QTemporaryDir dir;
    const QString regular = dir.filePath(QStringLiteral("regular"));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    const QString link = dir.filePath(QStringLiteral("link"));
    WriteWholeFile(regular, "old");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QFile::link(regular, link));
    auto flipper = std::make_unique<FlippingLink>(link, fifo, regular);
    int saved = 0;
    int refused = 0;
    for (int i = 0; i < 300 && IsFifo(fifo); ++i) {
        try {
            WriteWholeFile(link, "new");
            ++saved;
        } catch (const FileError&) {
            ++refused;
        }
    }
    flipper.reset();
    QVERIFY(IsFifo(fifo));
    QVERIFY(saved > 0);
    QVERIFY(refused > 0);
}

void TestRegularFile::saveThroughLinksGoesWhereReadingLeads_data()
{
    // Links made in the test's folder, each "name -> text"; then the path saved to, the file that reading it
    // reaches (empty when the save must fail) and the files that must keep their bytes.
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("reached");
    QTest::addColumn<QStringList>("kept");
    const QStringList linkedFolder{"sub -> other/real", "other/real/dotdot -> ../x"};
    QTest::newRow("relative link inside a linked folder") << linkedFolder << "sub/dotdot" << "other/x" << QStringList{"x"};
    QTest::newRow("link to it from the top") << linkedFolder + QStringList{"top -> sub/dotdot"} << "top" << "other/x"
                                             << QStringList{"x"};
    QTest::newRow("link through a linked folder and back up")
        << QStringList{"sub -> other/real", "top -> sub/../y"} << "top" << "other/y" << QStringList{"y", "other/real/y"};
    QTest::newRow("absolute link") << QStringList{"abs -> @/other/z"} << "abs" << "other/z" << QStringList{"z"};
    QTest::newRow("link to a link beside it") << QStringList{"a -> b", "b -> other/w"} << "a" << "other/w"
                                              << QStringList{"w"};
    QTest::newRow("links in a loop") << QStringList{"loop1 -> loop2", "loop2 -> loop1"} << "loop1" << ""
                                     << QStringList{"x"};
}

// A save replaces the file that reading its path reaches, as the system follows links: a relative link counts
// from its real folder. It changes no other file and keeps every link.
void TestRegularFile::saveThroughLinksGoesWhereReadingLeads()
{
    QFETCH(QStringList, links);
    QFETCH(QString, saved);
    QFETCH(QString, reached);
    QFETCH(QStringList, kept);
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QVERIFY(QDir().mkpath(root + "other/real"));
    for (const char* name : {"x", "y", "z", "w", "other/x", "other/y", "other/z", "other/w", "other/real/y"})
        WriteWholeFile(root + QLatin1String(name), QByteArray("old ") + name);
    for (const QString& link : links) {
        const QStringList parts = link.split(QStringLiteral(" -> "));
        QString text = parts[1];
        text.replace(u'@', dir.path());
        QCOMPARE(::symlink(QFile::encodeName(text).constData(), QFile::encodeName(root + parts[0]).constData()), 0);
    }

    QString error;
    try {
        WriteWholeFile(root + saved, "new bytes", QStringLiteral("test file"));
    } catch (const FileError& e) {
        error = e.message();
    }
    if (reached.isEmpty()) {
        QVERIFY(error.startsWith(QStringLiteral("Cannot write the test file \"%1\": ").arg(root + saved)));
    } else {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(ReadBack(root + saved), QByteArray("new bytes"));
        QCOMPARE(ReadBack(root + reached), QByteArray("new bytes"));
    }
    for (const QString& name : kept)
        QCOMPARE(ReadBack(root + name), "old " + QFile::encodeName(name));
    for (const QString& link : links)
        QVERIFY(QFileInfo(root + link.split(QStringLiteral(" -> "))[0]).isSymLink());
}

// The real folder's name is not valid UTF-8, which a QString cannot hold: the save goes through the link as
// written, into that folder, not into a folder of a lookalike name.
void TestRegularFile::saveThroughALinkToAFolderNamedInOtherBytes()
{
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path()) + '/';
    QCOMPARE(::mkdir((root + "real\xe9").constData(), 0700), 0);
    QCOMPARE(::symlink("real\xe9", (root + "link").constData()), 0);
    WriteWholeFile(dir.filePath(QStringLiteral("link/saved")), "new bytes");
    QCOMPARE(ReadBack(dir.filePath(QStringLiteral("link/saved"))), QByteArray("new bytes"));
    struct stat info;
    QCOMPARE(::stat((root + "real\xe9/saved").constData(), &info), 0);
    // A link whose own text is such a name cannot be followed by name: refused, nothing written.
    QCOMPARE(::symlink("real\xe9/other", (root + "odd").constData()), 0);
    QVERIFY_THROWS_EXCEPTION(FileError, WriteWholeFile(dir.filePath(QStringLiteral("odd")), "new bytes"));
    QVERIFY(::stat((root + "real\xe9/other").constData(), &info) != 0);
}

void TestRegularFile::fileNameForName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("plain") << "Cloak of the Wise" << "Cloak of the Wise";
    QTest::newRow("slashes") << "Tank/Healer/" << "Tank-Healer-";
    QTest::newRow("tab, line breaks, NUL, DEL")
        << QStringLiteral("Evil\tName\nLine\r/With\x7f/Slash") + QChar(0) + QStringLiteral("end")
        << "EvilNameLine-With-Slashend";
    QTest::newRow("C1 controls go, the characters of 0x80-0x9F stay")
        << QStringLiteral("a\u0081b\u009f\u20ac\u2122") << QStringLiteral("ab\u20ac\u2122");
    QTest::newRow("nothing but controls") << "\t\n" << "";
}

void TestRegularFile::fileNameForName()
{
    QFETCH(QString, name);
    QTEST(FileNameForName(name), "proposed");
}

void TestRegularFile::savedFileNameKeepsTheExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("written");
    const QString templates = QStringLiteral("Quillmoth Vorlen Templates (*.qmvtemp)");
    const QString items = QStringLiteral("Quillmoth Vorlen Item (*.qmvitem)");
    const QString text = QStringLiteral("Text Files (*.txt)");
    const QString all = QStringLiteral("All Files (*)");
    const auto row = [](const char* name, const QString& chosen, const QString& filter, const char* suffix,
                        const QString& written) {
        QTest::newRow(name) << chosen << filter << QString::fromLatin1(suffix) << written;
    };
    row("a dot in the name", "/home/p/Plan v1.5", templates, "qmvtemp", "/home/p/Plan v1.5.qmvtemp");
    row("a proposal without a folder", "Plan v1.5", templates, "qmvtemp", "Plan v1.5.qmvtemp");
    row("no dot", "/home/p/Plan", templates, "qmvtemp", "/home/p/Plan.qmvtemp");
    row("carries it", "/home/p/plan.qmvtemp", templates, "qmvtemp", "/home/p/plan.qmvtemp");
    row("carries it in capitals", "/home/p/plan.QMVTEMP", templates, "qmvtemp", "/home/p/plan.QMVTEMP");
    row("ends in a dot", "/home/p/plan.", templates, "qmvtemp", "/home/p/plan.qmvtemp");
    row("another extension", "/home/p/plan.txt", templates, "qmvtemp", "/home/p/plan.txt.qmvtemp");
    row("only a folder holds a dot", "/tmp/a.b/plan", templates, "qmvtemp", "/tmp/a.b/plan.qmvtemp");
    row("only a folder holds the extension", "/tmp/x.qmvtemp/plan", templates, "qmvtemp",
        "/tmp/x.qmvtemp/plan.qmvtemp");
    row("an item's version", "/home/p/Sword-Axe.v2", items, "qmvitem", "/home/p/Sword-Axe.v2.qmvitem");
    row("a vault", "/home/p/Primary", QStringLiteral("Quillmoth Vorlen Vault File (*.qmvvault)"), "qmvvault",
        "/home/p/Primary.qmvvault");
    row("nothing chosen", "", templates, "qmvtemp", "");
    row("Text Files, a dot", "/home/p/notes.v2", text, "txt", "/home/p/notes.v2.txt");
    row("Text Files, carries it", "/home/p/Report.txt", text, "txt", "/home/p/Report.txt");
    row("All Files, a dot", "/home/p/notes.v2", all, "txt", "/home/p/notes.v2");
    row("All Files, no dot", "/home/p/notes", all, "txt", "/home/p/notes");
}

void TestRegularFile::savedFileNameKeepsTheExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QTEST(SavedFileName(chosen, filter, suffix), "written");
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
