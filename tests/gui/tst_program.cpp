// The program itself, started as a process on a temporary data folder: one copy per user.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void secondCopyEndsSilently();

private:
    static void StartProgram(QProcess& process, const QTemporaryDir& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(QMV_PROGRAM), {});
        QVERIFY(process.waitForStarted());
    }
};

void TestProgram::secondCopyEndsSilently()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.path() + QStringLiteral("/data/Quillmoth Studios/Quillmoth Vorlen/");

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
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    // A copy that crashed leaves its lock behind; the next start still runs.
    first.kill();
    QVERIFY(first.waitForFinished(10000));
    StartProgram(third, home);
    QVERIFY(!third.waitForFinished(3000));
    QCOMPARE(third.state(), QProcess::Running);
    third.kill();
    QVERIFY(third.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
