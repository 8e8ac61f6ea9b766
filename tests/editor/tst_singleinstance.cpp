#include "editor/singleinstance.h"
#include "tests/namedpipe.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void secondCopyIsRefusedUntilTheFirstEnds();
    void oldLockOfARunningCopyStillHolds();
    void lockOfACrashedRunIsTakenOver();
    void unwritableFolderDoesNotStopTheProgram();
    void lockThatTurnsIntoAPipeNeverWaits();
    void lockPathNamingAnotherFileIsLeftAlone_data();
    void lockPathNamingAnotherFileIsLeftAlone();
    void exitRemovesOnlyItsOwnLockFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dataDir;
};

void TestSingleInstance::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dataDir = m_dir->path() + u'/';
}

void TestSingleInstance::secondCopyIsRefusedUntilTheFirstEnds()
{
    auto first = std::make_unique<SingleInstance>(m_dataDir);
    QCOMPARE(first->lockFilePath(), m_dataDir + "QuillmothVorlen.lock");
    QVERIFY(first->tryAcquire());
    QVERIFY(first->tryAcquire()); // asking again keeps it

    SingleInstance second(m_dataDir);
    QVERIFY(!second.tryAcquire());
    QVERIFY(QFile::exists(first->lockFilePath())); // the running copy's lock is untouched

    first.reset();
    QVERIFY(!QFile::exists(m_dataDir + "QuillmothVorlen.lock"));
    QVERIFY(second.tryAcquire());
}

void TestSingleInstance::oldLockOfARunningCopyStillHolds()
{
    SingleInstance first(m_dataDir);
    QVERIFY(first.tryAcquire());
    {
        QFile lock(first.lockFilePath());
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    }
    SingleInstance second(m_dataDir);
    QVERIFY(!second.tryAcquire());
}

void TestSingleInstance::lockOfACrashedRunIsTakenOver()
{
    // A lock file as a real run leaves it, then pointed at a process that has ended.
    QByteArray contents;
    {
        SingleInstance run(m_dataDir);
        QVERIFY(run.tryAcquire());
        QFile lock(run.lockFilePath());
        QVERIFY(lock.open(QIODevice::ReadOnly));
        contents = lock.readAll();
    }
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    QVERIFY(ended.waitForFinished());

    const qsizetype firstBreak = contents.indexOf('\n');
    QVERIFY(firstBreak > 0);
    contents.replace(0, firstBreak, QByteArray::number(deadPid));
    {
        QFile lock(m_dataDir + "QuillmothVorlen.lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(contents);
    }

    SingleInstance next(m_dataDir);
    QVERIFY(next.tryAcquire());
    SingleInstance another(m_dataDir);
    QVERIFY(!another.tryAcquire());
}

void TestSingleInstance::unwritableFolderDoesNotStopTheProgram()
{
    SingleInstance lone(m_dataDir + "no such folder/");
    QVERIFY(lone.tryAcquire());
    // A pipe in the lock file's place: reading it to tell whose lock it is would wait for good. The pipe is
    // fed, so a lock that reads it anyway fails the test instead of hanging it.
    FedPipe pipe(m_dataDir + "QuillmothVorlen.lock", QByteArray("1\nother\nhost\n"));
    QVERIFY(pipe.made());
    SingleInstance piped(m_dataDir);
    QVERIFY(piped.tryAcquire());
    QVERIFY(QFileInfo(piped.lockFilePath()).exists() && !QFileInfo(piped.lockFilePath()).isFile());
}

void TestSingleInstance::lockThatTurnsIntoAPipeNeverWaits()
{
    // The lock file's place turns from a regular file into a pipe and back as fast as it can. A lock that
    // looked at the path and then opened it to read would now and then wait in the pipe's open for good; a
    // releaser opens the pipe's writing end whenever a reader waits there, so such a lock is counted instead
    // of hanging the test.
    const QString regular = m_dataDir + "regular";
    const QString fifo = m_dataDir + "fifo";
    const QByteArray text("someone else's file\n");
    {
        QFile file(regular);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
    }
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    PipeReleaser releaser(fifo);
    auto flipper = std::make_unique<FlippingLink>(m_dataDir + "QuillmothVorlen.lock", fifo, regular);
    int acquired = 0;
    for (int i = 0; i < 2000; ++i)
        acquired += SingleInstance(m_dataDir).tryAcquire() ? 1 : 0;
    flipper.reset();
    QCOMPARE(acquired, 2000);
    QCOMPARE(releaser.released(), 0);
    // Never written through the link.
    QFile file(regular);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), text);
}

void TestSingleInstance::lockPathNamingAnotherFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("symbolic link") << "symlink";
    QTest::newRow("dangling symbolic link") << "dangling";
    QTest::newRow("hard link") << "hardlink";
}

// A lock file is emptied and written, and removed at the end: never a file that the lock path leads to or
// shares. The program starts without a lock then, as when the lock cannot be made.
void TestSingleInstance::lockPathNamingAnotherFileIsLeftAlone()
{
    QFETCH(QString, kind);
    const QString lockPath = m_dataDir + "QuillmothVorlen.lock";
    const QString target = m_dataDir + "notes.txt";
    const QByteArray text("a file of the user's\n");
    if (kind != "dangling") {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
    }
    if (kind == "hardlink")
        QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(lockPath).constData()), 0);
    else
        QVERIFY(QFile::link(target, lockPath));

    {
        SingleInstance run(m_dataDir);
        QVERIFY(run.tryAcquire());
        SingleInstance second(m_dataDir);
        QVERIFY(second.tryAcquire()); // no lock was made
    }
    if (kind == "dangling") {
        QVERIFY(!QFile::exists(target)); // nothing made through the link
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), text);
    }
    QCOMPARE(QFileInfo(lockPath).isSymLink(), kind != "hardlink");
    QVERIFY(QFileInfo(lockPath).isSymLink() || QFileInfo(lockPath).isFile()); // still in place
}

void TestSingleInstance::exitRemovesOnlyItsOwnLockFile()
{
    const QString target = m_dataDir + "notes.txt";
    QVERIFY(QFile(target).open(QIODevice::WriteOnly));
    auto run = std::make_unique<SingleInstance>(m_dataDir);
    QVERIFY(run->tryAcquire());
    // Someone puts a link in the lock file's place while the program runs.
    const QString other = m_dataDir + "other.lock";
    QVERIFY(QFile::link(target, other));
    QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(run->lockFilePath()).constData()), 0);
    run.reset();
    QVERIFY(QFileInfo(m_dataDir + "QuillmothVorlen.lock").isSymLink());
    QVERIFY(QFile::exists(target));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
