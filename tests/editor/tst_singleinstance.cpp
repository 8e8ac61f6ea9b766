#include "editor/singleinstance.h"
#include "tests/namedpipe.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Sets or clears an inode flag (FS_IMMUTABLE_FL, FS_APPEND_FL) as chattr does. The system's error when it
// cannot: the filesystem has no such flags, or the user lacks the right to set them.
int SetInodeFlag(const QString& path, int flag, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int flags = 0;
    int error = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 ? 0 : errno;
    if (error == 0) {
        flags = on ? flags | flag : flags & ~flag;
        error = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0 ? 0 : errno;
    }
    ::close(fd);
    return error;
}

} // namespace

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
    void backupLinkedInAndOutIsNeverWritten();
    void sharedLockFileIsLockedAsItIs_data();
    void sharedLockFileIsLockedAsItIs();
    void lockThatCannotBeMadeIsPassedOver_data();
    void lockThatCannotBeMadeIsPassedOver();
    void exitRemovesOnlyItsOwnLockFile_data();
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

void TestSingleInstance::backupLinkedInAndOutIsNeverWritten()
{
    // A backup tool gives a file the lock file's name and takes it away again, as fast as it can, while copies
    // start and end. However the names stand at the moment a copy looks, the backup is never written.
    const QByteArray lockPath = QFile::encodeName(m_dataDir + "QuillmothVorlen.lock");
    const QByteArray backup = QFile::encodeName(m_dataDir + "backup");
    const QByteArray text("the backup's own bytes\n");
    {
        QFile file(QFile::decodeName(backup));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
    }
    {
        std::atomic<bool> stop = false;
        std::thread linker([&] {
            while (!stop) {
                ::link(backup.constData(), lockPath.constData());
                ::unlink(lockPath.constData());
            }
        });
        const auto join = qScopeGuard([&] {
            stop = true;
            linker.join();
        });
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 5000 && !timer.hasExpired(3000); ++i)
            SingleInstance(m_dataDir).tryAcquire();
    }

    QFile file(QFile::decodeName(backup));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), text);
}

void TestSingleInstance::sharedLockFileIsLockedAsItIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("left behind with one name") << "left";
    QTest::newRow("second name in a hard-linked backup") << "hard";
    QTest::newRow("symbolic link to a regular file") << "symbolic";
    QTest::newRow("a file this user may not write") << "read-only";
    QTest::newRow("immutable file") << "immutable";
    QTest::newRow("append-only file") << "append-only";
}

// A lock file this run did not make: one left behind (by a crashed copy, say), one with a second name, one this
// user may not write or no one may change, or a regular file that a link in the lock file's place leads to. It
// is locked as it is, so a second copy still ends, and never written or removed.
void TestSingleInstance::sharedLockFileIsLockedAsItIs()
{
    QFETCH(QString, kind);
    const bool symbolic = kind == "symbolic";
    const QString lockPath = m_dataDir + "QuillmothVorlen.lock";
    QVERIFY(QDir(m_dataDir).mkdir("backup"));
    const bool secondName = symbolic || kind == "hard";
    const QString other = secondName ? m_dataDir + "backup/QuillmothVorlen.lock" : lockPath;
    const QByteArray text("4242\n"); // as a killed copy leaves it
    {
        QFile file(symbolic ? other : lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
    }
    if (symbolic)
        QVERIFY(QFile::link(other, lockPath));
    else if (kind == "hard")
        QCOMPARE(::link(QFile::encodeName(lockPath).constData(), QFile::encodeName(other).constData()), 0);
    // Root may write any file: the copies then run as an ordinary user, which the folder lets in.
    const bool asOtherUser = kind == "read-only" && ::geteuid() == 0;
    if (kind == "read-only") {
        QCOMPARE(::chmod(QFile::encodeName(lockPath).constData(), 0444), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    }
    if (asOtherUser)
        QCOMPARE(::seteuid(65534), 0);
    auto restore = qScopeGuard([&] {
        if (asOtherUser)
            QCOMPARE(::seteuid(0), 0);
    });
    // The system refuses to open such a file for writing to anyone, root too ("not permitted").
    const int inodeFlag = kind == "immutable" ? FS_IMMUTABLE_FL : kind == "append-only" ? FS_APPEND_FL : 0;
    if (inodeFlag != 0) {
        if (const int error = SetInodeFlag(lockPath, inodeFlag, true); error != 0)
            QSKIP(qPrintable("cannot set the flag (chattr) here: " + QString::fromLocal8Bit(std::strerror(error))));
    }
    auto clearFlag = qScopeGuard([&] {
        // Else the temporary folder could not be removed.
        if (inodeFlag != 0)
            QCOMPARE(SetInodeFlag(lockPath, inodeFlag, false), 0);
    });

    auto first = std::make_unique<SingleInstance>(m_dataDir);
    QVERIFY(first->tryAcquire());
    SingleInstance second(m_dataDir);
    QVERIFY(!second.tryAcquire());
    first.reset();

    QCOMPARE(QFileInfo(lockPath).isSymLink(), symbolic);
    for (const QString& name : {lockPath, other}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), text);
    }
    // The lock went with the first copy, and holds again for the next.
    QVERIFY(second.tryAcquire());
    QVERIFY(!SingleInstance(m_dataDir).tryAcquire());
}

void TestSingleInstance::lockThatCannotBeMadeIsPassedOver_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("dangling symbolic link") << "dangling";
    QTest::newRow("link to a folder") << "folder";
    QTest::newRow("link to a named pipe") << "pipe";
}

// Where a link in the lock file's place leads to no regular file, no lock can be made: the program starts
// without one, and nothing is made or locked where the link leads.
void TestSingleInstance::lockThatCannotBeMadeIsPassedOver()
{
    QFETCH(QString, kind);
    const QString lockPath = m_dataDir + "QuillmothVorlen.lock";
    const QString target = m_dataDir + "target";
    // Fed, so that a lock that opens the pipe to read fails the test instead of hanging it.
    std::unique_ptr<FedPipe> pipe;
    if (kind == "folder")
        QVERIFY(QDir(m_dataDir).mkdir("target"));
    if (kind == "pipe") {
        pipe = std::make_unique<FedPipe>(target, QByteArray("1\n"));
        QVERIFY(pipe->made());
    }
    QVERIFY(QFile::link(target, lockPath));

    {
        SingleInstance run(m_dataDir);
        QVERIFY(run.tryAcquire());
        SingleInstance second(m_dataDir);
        QVERIFY(second.tryAcquire());
    }
    QVERIFY(QFileInfo(lockPath).isSymLink());
    if (kind == "dangling")
        QVERIFY(!QFileInfo::exists(target));
    if (kind == "folder")
        QVERIFY(QDir(target).isEmpty());
}

void TestSingleInstance::exitRemovesOnlyItsOwnLockFile_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("link put in its place") << true;
    QTest::newRow("second name made meanwhile") << false;
}

void TestSingleInstance::exitRemovesOnlyItsOwnLockFile()
{
    QFETCH(bool, replaced);
    const QString lockPath = m_dataDir + "QuillmothVorlen.lock";
    const QString target = m_dataDir + "notes.txt";
    QVERIFY(QFile(target).open(QIODevice::WriteOnly));
    auto run = std::make_unique<SingleInstance>(m_dataDir);
    QVERIFY(run->tryAcquire());
    const QString other = m_dataDir + "other.lock";
    if (replaced) {
        // Someone puts a link in the lock file's place while the program runs.
        QVERIFY(QFile::link(target, other));
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(lockPath).constData()), 0);
    } else {
        // A backup made with hard links while the program runs; the lock still holds.
        QCOMPARE(::link(QFile::encodeName(lockPath).constData(), QFile::encodeName(other).constData()), 0);
        QVERIFY(!SingleInstance(m_dataDir).tryAcquire());
    }
    run.reset();
    QCOMPARE(QFileInfo(lockPath).isSymLink(), replaced);
    QVERIFY(QFile::exists(lockPath));
    QVERIFY(QFile::exists(replaced ? target : other));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
