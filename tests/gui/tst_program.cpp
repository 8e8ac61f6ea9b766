// The program itself, started as a process on a temporary data folder: one copy per user.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void secondCopyEndsSilently_data();
    void secondCopyEndsSilently();

private:
    // Points HOME and XDG_DATA_HOME into the temporary folder, so every process started for one
    // test shares one data folder. The offscreen platform lets the program run without a display,
    // and its error output is forwarded to the test's own.
    static void StartProgram(QProcess& process, const QTemporaryDir& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // QMV_PROGRAM must expand to a string literal, because QStringLiteral only accepts one;
        // the program is started with no arguments.
        process.start(QStringLiteral(QMV_PROGRAM), {});
        QVERIFY(process.waitForStarted());
    }
};

void TestProgram::secondCopyEndsSilently_data()
{
    // An empty value means nothing is prepared. "hard link" and "symbolic link" choose how a
    // leftover lock is laid down before the first start.
    QTest::addColumn<QString>("leftLock");
    QTest::newRow("no lock file") << QString();
    QTest::newRow("lock file left with a second name") << QStringLiteral("hard link");
    QTest::newRow("link to a lock file left behind") << QStringLiteral("symbolic link");
}

void TestProgram::secondCopyEndsSilently()
{
    QFETCH(QString, leftLock);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.path() + QStringLiteral("/data/Quillmoth Studios/Quillmoth Vorlen/");
    // A lock file that a killed copy left, with a second name in a backup or named through a link.
    const QString lockPath = folder + QStringLiteral("QuillmothVorlen.lock");
    const QString other = home.path() + QStringLiteral("/backup.lock");
    const QByteArray left("4242\n");
    const bool symbolic = leftLock == QLatin1String("symbolic link");
    if (!leftLock.isEmpty()) {
        QVERIFY(QDir().mkpath(folder));
        // In the symbolic case the bytes go to the backup name and the lock path becomes a link to
        // it. Otherwise the lock path holds the bytes and the backup becomes a second hard name
        // for the same file.
        QFile file(symbolic ? other : lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(left), left.size());
        if (symbolic)
            QVERIFY(QFile::link(other, lockPath));
        else
            QCOMPARE(::link(QFile::encodeName(lockPath).constData(), QFile::encodeName(other).constData()), 0);
    }

    QProcess first;
    QProcess second;
    QProcess third;
    // Ends what this test started, also when a check fails half-way.
    const auto stopAll = qScopeGuard([&] {
        for (QProcess* p : {&first, &second, &third}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
        }
    });
    StartProgram(first, home);
    // The first start writes the default template from its start-up tick.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + QStringLiteral("Default.qmvtemp")), 20000);
    QCOMPARE(first.state(), QProcess::Running);
    const QByteArray ini = [&] {
        QFile f(folder + QStringLiteral("qmv.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!ini.isEmpty());

    StartProgram(second, home);
    // The second copy must end on its own, normally and with code 0, while the first keeps
    // running.
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    // A copy that crashed leaves its lock behind; the next start still runs.
    first.kill();
    QVERIFY(first.waitForFinished(10000));
    StartProgram(third, home);
    // A false result means the third copy was still running after 3 s, so it did not take the
    // killed copy's lock for a live one.
    QVERIFY(!third.waitForFinished(3000));
    QCOMPARE(third.state(), QProcess::Running);
    third.kill();
    QVERIFY(third.waitForFinished(10000));

    // Both names must still read back the original bytes, and the lock path must be a symbolic
    // link exactly when one was made.
    if (!leftLock.isEmpty()) {
        QCOMPARE(QFileInfo(lockPath).isSymLink(), symbolic);
        for (const QString& name : {lockPath, other}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), left);
        }
    }
}

// A GUI-less main is enough here, because the windowed program runs in its own process.
QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
