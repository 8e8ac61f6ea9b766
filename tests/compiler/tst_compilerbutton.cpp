// The developer page's button and the compiler window: one window for the program's life, made at the first
// click and shown again, as it was left, at every later one.
#include "compiler/ui/frmjsoncompiler.h"
#include "editor/ui/qmvmain.h"
#include "resources/qmvresources.h"
#include "tests/gui/testhome.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

class TestCompilerButton : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InitQmvResources(); }
    void init() { EnterTestHome(m_home); }
    void cleanup() { LeaveTestHome(m_home); }
    void oneWindowKeptBetweenClicks();

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestCompilerButton::oneWindowKeptBetweenClicks()
{
    StartOptions options;
    options.developer = true;
    QmvMain window(options);
    QSignalSpy finished(&window, &QmvMain::startupFinished);
    window.show();
    QVERIFY(finished.wait(5000));
    QVERIFY(window.findChildren<FrmJSONCompiler*>().isEmpty()); // made when first needed
    auto* button = window.findChild<QPushButton*>(QStringLiteral("bJsonCompiler"));
    QVERIFY(button);

    // Each click opens the window modally; the timer looks at it and closes it.
    QList<FrmJSONCompiler*> opened;
    auto openAndClose = [&](const std::function<void(FrmJSONCompiler*)>& look) {
        QTimer::singleShot(0, &window, [&] {
            auto* compiler = qobject_cast<FrmJSONCompiler*>(QApplication::activeModalWidget());
            opened.append(compiler);
            if (!compiler)
                return;
            look(compiler);
            compiler->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
    };
    openAndClose([](FrmJSONCompiler* c) {
        c->findChild<QListWidget*>(QStringLiteral("StatBox"))->addItem(QStringLiteral("01 - Kept / 0"));
        c->findChild<QPushButton*>(QStringLiteral("btnConvertToQMVVault"))->setEnabled(true);
    });
    int statLines = 0;
    bool convertEnabled = false;
    openAndClose([&](FrmJSONCompiler* c) {
        statLines = c->findChild<QListWidget*>(QStringLiteral("StatBox"))->count();
        convertEnabled = c->findChild<QPushButton*>(QStringLiteral("btnConvertToQMVVault"))->isEnabled();
    });
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened[0]);
    QCOMPARE(opened[1], opened[0]);
    QVERIFY(opened[0]->isHidden());
    QCOMPARE(window.findChildren<FrmJSONCompiler*>().size(), 1);
    QCOMPARE(statLines, 1);
    QVERIFY(convertEnabled);
}

int main(int argc, char** argv)
{
    return RunWindowTests<TestCompilerButton>(argc, argv);
}

#include "tst_compilerbutton.moc"
