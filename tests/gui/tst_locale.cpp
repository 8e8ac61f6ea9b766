// The main window under a system locale whose numbers differ from the program's: CTest runs this test once
// with a German and once with an Arabic system locale (LC_ALL). Every number shown or read uses "." and
// ASCII digits all the same.
#include "editor/ui/controls.h"
#include "editor/ui/qmvmain.h"
#include "resources/qmvresources.h"
#include "tests/gui/testhome.h"

#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <memory>

class TestLocale : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void numbersUseDotAndAsciiDigits();

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestLocale::initTestCase()
{
    InitQmvResources();
    // The test means something only when the system's numbers differ from ours.
    const QLocale system = QLocale::system();
    QVERIFY2(system.toString(16.5) != QStringLiteral("16.5") || system.toString(50) != QStringLiteral("50"),
             qPrintable(QStringLiteral("system locale %1 writes numbers as the program does").arg(system.name())));
}

void TestLocale::init()
{
    EnterTestHome(m_home);
}

void TestLocale::cleanup()
{
    LeaveTestHome(m_home);
}

void TestLocale::numbersUseDotAndAsciiDigits()
{
    auto window = std::make_unique<QmvMain>();
    QSignalSpy finished(window.get(), &QmvMain::startupFinished);
    window->show();
    QVERIFY(finished.wait(5000));
    auto* level = window->findChild<QSpinBox*>(QStringLiteral("cTemplateLevel"));
    QVERIFY(level);
    QCOMPARE(level->text(), QStringLiteral("50"));
    // A typed level is read the same way.
    level->selectAll();
    QTest::keyClicks(level, QStringLiteral("45"));
    QTest::keyClick(level, Qt::Key_Enter);
    QCOMPARE(int(window->State().CurrentTemplate.Level), 45);
    // A decimal box that a page adds shows a dot, and conversions in code follow the same rule.
    auto* decimal = new QDoubleSpinBox(window->pgItems()->activePage());
    decimal->setValue(16.5);
    QCOMPARE(decimal->text(), QStringLiteral("16.50"));
    QCOMPARE(QLocale().toString(16.5), QStringLiteral("16.5"));
    QCOMPARE(QLocale().toDouble(QStringLiteral("16.5")), 16.5);
}

int main(int argc, char** argv)
{
    return RunWindowTests<TestLocale>(argc, argv);
}

#include "tst_locale.moc"
