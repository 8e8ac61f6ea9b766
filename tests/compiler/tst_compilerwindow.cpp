/*
 * Drives FrmJSONCompiler through its three steps: load a JSON export, pre-convert it into a file
 * of 360-byte records, and convert that file into a vault of 288-byte records. Each test gets a
 * new window and a new temporary folder set as HOME. File dialogs and replace questions are
 * answered from queues that must be filled, in the order the window asks, before the click that
 * needs them. The window records each message as msg() forms it and each dialog it asked for. The
 * tests compare those records, control states, file sizes and file bytes, above all after
 * refusals, failures and closes.
 */
#include "compiler/ui/frmjsoncompiler.h"
#include "testpaths.h"
#include "tests/editor/writelimit.h"
#include "tests/filedialog.h"
#include "tests/namedpipe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace
{
// Both the display name set in initTestCase and msg's default caption, so recorded captions match
// it.
const QString App = QStringLiteral("Quillmoth Vorlen");
// Path fixed at build time from QMV_TEST_DATA_DIR; the export holds 13 items, as the list and
// file-size checks below show.
const QString FixtureJson = QStringLiteral(QMV_TEST_DATA_DIR "/compiler/order/input.json");

// Recorded form of a message box, caption and text joined by '|'; for example msg("File not
// loaded") gives "Quillmoth Vorlen|File not loaded".
QString msg(const QString& text, const QString& caption = App)
{
    return caption + '|' + text;
}

// The question before a save replaces the file at `path`.
QString replaceAsked(const QString& path)
{
    // The replace question has its own caption, not App, and shows the path with native
    // separators, so the expected text must be built the same way.
    return msg(QDir::toNativeSeparators(path) + " already exists.\nDo you want to replace it?", "Replace file?");
}
} // namespace

// QtTest runs each private slot as a test case, with init before it and cleanup after it, so no
// window state carries over between cases.
class TestCompilerWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void initialState();
    void dialogs();
    void threeSteps();
    void cancelledDialogsChangeNothing();
    void savesKeepTheirExtensionAndAskBeforeReplacing();
    void parseWithoutLoad();
    void closeReleasesTheExport();
    void badExportLetsTheUserLoadAgain();
    void refusedExportKeepsThePrecompFile_data();
    void refusedExportKeepsThePrecompFile();
    void damagedPrecompFile();
    void loadRefusesNamedPipe();
    void convertRefusesNamedPipe();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();
    void failedWriteKeepsTheExport();
    void closeDuringAPassWaits();
    void reopenKeepsListsAndButtons();
    void secondExportInTheSameRun();
    void anyErrorEndsThePass_data();
    void anyErrorEndsThePass();

private:
    // Stops the whole run with qFatal instead of returning null, so a renamed widget fails at once
    // with its name rather than crashing later on a null pointer.
    template <typename T> T* child(const char* name)
    {
        auto* w = m_window->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    // Goes through a real mouse event, so a disabled button ignores it; tests that must reach a
    // handler past a disabled button call btn...Click() directly instead.
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    void loadFixture();
    QStringList controls();

    // Made in init and deleted in cleanup, once per test case.
    FrmJSONCompiler* m_window = nullptr;
    QTemporaryDir* m_dir = nullptr;
};

void TestCompilerWindow::initTestCase()
{
    // Must run before any window exists, so that message captions carry App.
    QApplication::setApplicationDisplayName(App);
}

void TestCompilerWindow::init()
{
    // A new temporary folder per case, so files written by one case cannot be found by the next.
    m_dir = new QTemporaryDir;
    // HOME and XDG_DATA_HOME point into the temporary folder, so anything written under the user's
    // home or data folders stays inside it.
    qputenv("HOME", m_dir->path().toUtf8());
    qputenv("XDG_DATA_HOME", m_dir->filePath("data").toUtf8());
    m_window = new FrmJSONCompiler;
    // Without this the messages() and askedDialogs() checks have nothing to compare.
    m_window->setRecordMessages(true);
    m_window->show();
}

void TestCompilerWindow::cleanup()
{
    // The window goes first, so it is gone before the folder holding its files is removed.
    delete m_window;
    delete m_dir;
}

void TestCompilerWindow::loadFixture()
{
    // The name is queued before the click because the click's handler takes the next queued name
    // when it asks for the file.
    m_window->queueFileName(FixtureJson);
    click("btnLoadJSON");
}

// What the user sees of every control (enabled, drawn, texts, list lines), whether an export is loaded, and
// the file the conversion's open dialog proposes.
QStringList TestCompilerWindow::controls()
{
    QStringList out;
    // Both snapshots walk the same widgets in the same order, so a before/after comparison is line
    // by line.
    for (const QWidget* w : m_window->findChildren<QWidget*>()) {
        QString line = QStringLiteral("%1 %2 enabled %3 updates %4")
                           .arg(w->metaObject()->className(), w->objectName())
                           .arg(w->isEnabled())
                           .arg(w->updatesEnabled());
        // Only the first matching kind adds its text; a list adds every line, so a changed list
        // line shows as a changed snapshot line.
        if (const auto* b = qobject_cast<const QPushButton*>(w))
            line += " | " + b->text();
        else if (const auto* l = qobject_cast<const QLabel*>(w))
            line += " | " + l->text();
        else if (const auto* g = qobject_cast<const QGroupBox*>(w))
            line += " | " + g->title();
        else if (const auto* list = qobject_cast<const QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                line += " | " + list->item(i)->text();
        out << line;
    }
    // Appended after the widgets: whether an export is loaded, and the name the conversion's open
    // dialog would propose, which a refusal must not change either.
    out << QStringLiteral("loaded %1").arg(m_window->jsonLoaded())
        << "proposed " + m_window->openJsqmvDialog().FileName;
    return out;
}

void TestCompilerWindow::initialState()
{
    QCOMPARE(m_window->windowTitle(), QString("JSON Database Importer"));
    // The window opens at a fixed 706 by 357 size.
    QCOMPARE(m_window->size(), QSize(706, 357));
    QCOMPARE(child<QGroupBox>("gbActionBox")->title(), QString("Actions"));
    QCOMPARE(child<QGroupBox>("gbDatabaseInfo")->title(), QString("Database Information"));
    QCOMPARE(child<QPushButton>("btnLoadJSON")->text(), QString("Load JSON File"));
    QCOMPARE(child<QPushButton>("btnFirstParse")->text(), QString("Parse JSON..."));
    QCOMPARE(child<QPushButton>("btnConvertToQMVVault")->text(), QString("Convert to Vorlen Vault Format"));
    QCOMPARE(child<QLabel>("txtLineCounter")->text(), QString("Line Counter"));
    QVERIFY(child<QPushButton>("btnLoadJSON")->isEnabled());
    QVERIFY(!child<QPushButton>("btnFirstParse")->isEnabled());
    QVERIFY(!child<QPushButton>("btnConvertToQMVVault")->isEnabled());
    // Until a pass has filled them, only StatBox of the three lists is enabled.
    QVERIFY(!child<QListWidget>("ChoiceBox")->isEnabled());
    QVERIFY(child<QListWidget>("StatBox")->isEnabled());
    QVERIFY(!child<QListWidget>("UtilBox")->isEnabled());
}

void TestCompilerWindow::dialogs()
{
    using Setup = FrmJSONCompiler::FileDialogSetup;
    // The setups are read without opening any dialog.
    const Setup& a = m_window->openJsonDialog();
    QCOMPARE(a.Title, QString());
    QCOMPARE(a.FileName, QString("static_objects.json"));
    QCOMPARE(a.DefaultSuffix, QString("json"));
    // Filters are description and pattern pairs separated by '|'.
    QCOMPARE(a.Filter, QString("JSON Files (*.json)|*.json|All Files (*.*)|*.*"));
    // Open dialogs require an existing file; the two save dialogs confirm overwriting instead.
    QVERIFY(!a.Save && a.MustExist);
    const Setup& b = m_window->saveJsqmvDialog();
    QCOMPARE(b.FileName, QString("Precomp"));
    QCOMPARE(b.Filter, QString("Pre-compiled JSON vault|*.jsqmv"));
    QVERIFY(b.Save && b.ConfirmOverwrite);
    const Setup& c = m_window->openJsqmvDialog();
    QCOMPARE(c.Title, QString("Choose broadsword json vault conversion"));
    QCOMPARE(c.DefaultSuffix, QString("jsqmv"));
    QVERIFY(!c.Save && c.MustExist);
    const Setup& d = m_window->saveQmvVaultDialog();
    QCOMPARE(d.Title, QString("Compile final vault file as?"));
    QCOMPARE(d.FileName, QString("Primary"));
    QCOMPARE(d.DefaultSuffix, QString("qmvvault"));
    QCOMPARE(d.Filter, QString("Quillmoth Vorlen Vault File|*.qmvvault"));
    QVERIFY(d.Save && d.ConfirmOverwrite);
}

void TestCompilerWindow::threeSteps()
{
    loadFixture();
    // A successful load records exactly one message.
    QCOMPARE(m_window->messages(), QStringList{msg("JSON Database File loaded")});
    QFile fixture(FixtureJson);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    // The counter shows the count of '\n' bytes; second.json below has 7 newlines and shows "7".
    QCOMPARE(child<QLabel>("txtLineCounter")->text(), QString::number(fixture.readAll().count('\n')));
    QVERIFY(!child<QPushButton>("btnLoadJSON")->isEnabled());
    QVERIFY(child<QPushButton>("btnFirstParse")->isEnabled());
    // Called directly because a click would be ignored by the disabled button; the handler makes
    // its own refusal.
    m_window->btnLoadJSONClick(); // the button is off, but the handler still refuses
    QCOMPARE(m_window->messages().last(), msg("File already loaded"));

    const QString precomp = m_dir->filePath("Precomp.jsqmv");
    m_window->queueFileName(precomp);
    click("btnFirstParse");
    QCOMPARE(m_window->messages().last(), msg("JSON File Pre-convert complete"));
    // One 360-byte record per item: 13 × 360 = 4680 bytes.
    QCOMPARE(QFileInfo(precomp).size(), 13 * 360);
    auto* choice = child<QListWidget>("ChoiceBox");
    QCOMPARE(choice->count(), 13);
    // ChoiceBox lines read "ID: <id> : <name>".
    QCOMPARE(choice->item(0)->text(), QString("ID: 2000 : Zeal Ring"));
    QVERIFY(choice->isEnabled());
    QVERIFY(child<QPushButton>("btnFirstParse")->isEnabled());
    QVERIFY(child<QPushButton>("btnConvertToQMVVault")->isEnabled());

    const QString vault = m_dir->filePath("Primary.qmvvault");
    // The conversion asks two dialogs, the open of the pre-compiled file and then the vault's
    // save, so the names are queued in that order.
    m_window->queueFileName(precomp);
    m_window->queueFileName(vault);
    click("btnConvertToQMVVault");
    QCOMPARE(m_window->messages().last(), msg("Final Vault File Written..."));
    // The open dialog proposed the file that the pre-conversion had just written.
    const auto& asked = m_window->askedDialogs();
    // The vault's save dialog is the last one asked, so the open dialog is second from last.
    QCOMPARE(asked[asked.size() - 2].Name, QString("OpenJSQMV"));
    QCOMPARE(asked[asked.size() - 2].FileName, precomp);
    // The vault holds 14 records of 288 bytes for the 13 items: 4032 bytes.
    QCOMPARE(QFileInfo(vault).size(), 14 * 288);
    auto* stat = child<QListWidget>("StatBox");
    QCOMPARE(stat->count(), 13);
    // StatBox lines read "<number> - <name> / <count>".
    QCOMPARE(stat->item(0)->text(), QString("01 - Top Band / 4"));
    QVERIFY(stat->isEnabled());
    QVERIFY(choice->isEnabled());
    QVERIFY(child<QListWidget>("UtilBox")->isEnabled());
}

void TestCompilerWindow::cancelledDialogsChangeNothing()
{
    // An empty queued name stands for a cancelled dialog.
    m_window->queueFileName(QString());
    click("btnLoadJSON");
    QVERIFY(!m_window->jsonLoaded());
    QVERIFY(m_window->messages().isEmpty());
    loadFixture();
    m_window->queueFileName(QString());
    click("btnFirstParse");
    QVERIFY(child<QPushButton>("btnFirstParse")->isEnabled());
    // x.jsqmv does not exist, yet no "Cannot open" message follows: the input is only checked once
    // both dialogs are answered, and here the second one is cancelled.
    m_window->queueFileName(m_dir->filePath("x.jsqmv"));
    m_window->queueFileName(QString()); // the vault dialog is cancelled
    // Called directly because the convert button is still disabled before a pre-conversion.
    m_window->btnConvertToQMVVaultClick();
    QCOMPARE(m_window->messages(), QStringList{msg("JSON Database File loaded")});
    QVERIFY(child<QListWidget>("StatBox")->isEnabled());
    QVERIFY(!QFile::exists(m_dir->filePath("x.jsqmv")));
}

void TestCompilerWindow::savesKeepTheirExtensionAndAskBeforeReplacing()
{
    // Both saves write a name that ends in their own extension, also a name holding a dot, and ask before
    // replacing a file, naming the file they would write: No shows the dialog again with that name.
    loadFixture();
    // "v1.5" ends in ".5", which is not the step's extension, so ".jsqmv" is appended: Precomp
    // v1.5.jsqmv.
    m_window->queueFileName(m_dir->filePath("Precomp v1.5"));
    click("btnFirstParse");
    // The dialog proposed the setup's "Precomp" with the extension added.
    QCOMPARE(m_window->askedDialogs().last().FileName, QString("Precomp.jsqmv"));
    const QString precomp = m_dir->filePath("Precomp v1.5.jsqmv");
    QCOMPARE(QFileInfo(precomp).size(), 13 * 360);
    QVERIFY(!QFile::exists(m_dir->filePath("Precomp v1.5")));

    // The vault's name typed into the real file dialog.
    m_window->queueFileName(precomp);
    QString proposed;
    QString title;
    {
        // The open dialog takes the queued name; the vault's save dialog, with none left in the
        // queue, is the real QFileDialog handed to this callback.
        FileDialogAnswers answers({[&](QFileDialog& dialog) {
            proposed = FileNameBox(dialog)->text();
            title = dialog.windowTitle();
            TypeFileName(dialog, m_dir->path(), "Primary v2");
        }});
        click("btnConvertToQMVVault");
        // Holds any failure found while answering the real dialog; it must be read while answers
        // is still in scope.
        QVERIFY2(answers.failure().isEmpty(), qPrintable(answers.failure()));
    }
    QCOMPARE(proposed, QString("Primary.qmvvault"));
    QCOMPARE(title, QString("Compile final vault file as?"));
    const QString vault = m_dir->filePath("Primary v2.qmvvault");
    QCOMPARE(QFileInfo(vault).size(), 14 * 288);
    QCOMPARE(m_window->messages().last(), msg("Final Vault File Written..."));

    // Again to both files, typed without their extensions.
    QFile old(vault);
    // A 3-byte "old" vault, so the next save must ask before replacing it.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    m_window->clearMessages();
    m_window->queueFileName(precomp);
    m_window->queueFileName(m_dir->filePath("Primary v2"));
    // No to the question, then the repeated save dialog is cancelled, so only the question is
    // recorded and the file keeps its 3 bytes.
    m_window->queueAnswer(QMessageBox::No);
    m_window->queueFileName(QString());
    click("btnConvertToQMVVault");
    QCOMPARE(m_window->messages(), QStringList{replaceAsked(vault)});
    // The repeated dialog proposes the full name that was refused, extension included.
    QCOMPARE(m_window->askedDialogs().last().FileName, vault);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    old.close();
    m_window->queueFileName(precomp);
    m_window->queueFileName(m_dir->filePath("Primary v2"));
    // Yes this time replaces the 3-byte file with the full 4032-byte vault.
    m_window->queueAnswer(QMessageBox::Yes);
    click("btnConvertToQMVVault");
    QCOMPARE(m_window->messages().last(), msg("Final Vault File Written..."));
    QCOMPARE(QFileInfo(vault).size(), 14 * 288);

    m_window->clearMessages();
    // The same question for the pre-compiled file, typed without its extension.
    m_window->queueFileName(m_dir->filePath("Precomp v1.5"));
    m_window->queueAnswer(QMessageBox::No);
    m_window->queueFileName(QString());
    click("btnFirstParse");
    QCOMPARE(m_window->messages(), QStringList{replaceAsked(precomp)});
    QCOMPARE(m_window->askedDialogs().last().FileName, precomp);
}

void TestCompilerWindow::parseWithoutLoad()
{
    // Called directly because the button is disabled before any load.
    m_window->btnFirstParseClick();
    QCOMPARE(m_window->messages(), QStringList{msg("File not loaded")});
    QVERIFY(!child<QPushButton>("btnConvertToQMVVault")->isEnabled());
    // The "not loaded" check comes before any dialog.
    QVERIFY(m_window->askedDialogs().isEmpty());
}

void TestCompilerWindow::closeReleasesTheExport()
{
    loadFixture();
    const QString precomp = m_dir->filePath("Precomp.jsqmv");
    m_window->queueFileName(precomp);
    click("btnFirstParse");
    // Closing unloads the export but keeps the pre-compiled file on disk.
    m_window->close();
    QVERIFY(m_window->isHidden());
    QVERIFY(!m_window->jsonLoaded());
    QVERIFY(child<QPushButton>("btnLoadJSON")->isEnabled()); // enabled again, for a second export
    m_window->show();
    m_window->clearMessages();
    // The parse button is still enabled after the close, so the click reaches the handler, which
    // refuses.
    click("btnFirstParse");
    QCOMPARE(m_window->messages(), QStringList{msg("File not loaded")});
    QVERIFY(!child<QPushButton>("btnConvertToQMVVault")->isEnabled());
    // The conversion needs no loaded export.
    m_window->queueFileName(precomp);
    m_window->queueFileName(m_dir->filePath("Primary.qmvvault"));
    // Called directly because closing disabled the convert button again, as checked above.
    m_window->btnConvertToQMVVaultClick();
    QCOMPARE(m_window->messages().last(), msg("Final Vault File Written..."));
}

void TestCompilerWindow::badExportLetsTheUserLoadAgain()
{
    const QString bad = m_dir->filePath("bad.json");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(
        "[\n{\n\"id\": 1,\n\"name\": \"Good\",\n},\n{\n\"id\": 2,\n\"name\": \"Bad\",\n\"bonus_level\": many,\n}\n]\n");
    f.close();
    m_window->queueFileName(bad);
    click("btnLoadJSON");
    const QString precomp = m_dir->filePath("Precomp.jsqmv");
    m_window->queueFileName(precomp);
    click("btnFirstParse");
    // The message names the file, the line, the expected field and type, and the line's own text.
    QCOMPARE(m_window->messages().last(),
             msg("bad.json, line 9: expected \"bonus_level\" (a whole number), found \"\"bonus_level\": many,\""));
    // The item before the error is listed, but no file is left: neither a part of one nor a save file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bad.json"});
    // Only "Good", read before the error, is listed.
    QCOMPARE(child<QListWidget>("ChoiceBox")->count(), 1);
    // A refused export is unloaded: parsing is off and loading is on again.
    QVERIFY(!child<QPushButton>("btnFirstParse")->isEnabled());
    QVERIFY(child<QPushButton>("btnLoadJSON")->isEnabled());
    QVERIFY(!m_window->jsonLoaded());
    loadFixture();
    QCOMPARE(m_window->messages().last(), msg("JSON Database File loaded"));
}

void TestCompilerWindow::refusedExportKeepsThePrecompFile_data()
{
    // The first occurrence of "from" in the fixture is replaced by "to"; an empty "to" removes it.
    QTest::addColumn<QByteArray>("from"); // the fixture's bytes that the refused export holds in their place
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("message");
    // Each row also checks the message part in "message" by containment.
    QTest::addColumn<int>("listed"); // the pre-compiled file's items still listed, or those read before the error
    QFile fixture(FixtureJson);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    // Removing the last 40 bytes leaves a list open; this is refused before the pass, so the 13
    // items of the earlier pass stay listed.
    QTest::newRow("cut off") << fixture.readAll().right(40) << QByteArray() << "with a list or object still open" << 13;
    QTest::newRow("refused at a later item")
        << QByteArray("\"realm\": 3,") << QByteArray("\"realm\":3,") << "cut.json, line 57: " << 3;
    QTest::newRow("refused at the first item")
        << QByteArray("\"realm\": 0,") << QByteArray("\"realm\":0,") << "cut.json, line 6: " << 0;
}

// A refused export, whether refused before the pass or at one of its items, leaves the pre-compiled file it
// was to replace as it was.
void TestCompilerWindow::refusedExportKeepsThePrecompFile()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, message);
    QFETCH(int, listed);
    loadFixture();
    const QString precomp = m_dir->filePath("Precomp.jsqmv");
    m_window->queueFileName(precomp);
    click("btnFirstParse");
    // Closing unloads the first export, so the load button takes the damaged one.
    m_window->close();
    m_window->show();
    QFile good(precomp);
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = good.readAll();
    good.close();
    QCOMPARE(goodBytes.size(), 13 * 360);
    QFile fixture(FixtureJson);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QByteArray text = fixture.readAll();
    const qsizetype at = text.indexOf(from);
    QVERIFY(at >= 0);
    text.replace(at, from.size(), to);
    const QString cut = m_dir->filePath("cut.json");
    QFile f(cut);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    m_window->queueFileName(cut);
    click("btnLoadJSON");
    m_window->queueFileName(precomp);
    // Precomp.jsqmv exists from the first pass, so the save asks before replacing it.
    m_window->queueAnswer(QMessageBox::Yes); // replace the pre-compiled file
    click("btnFirstParse");
    // contains() because only the start of the message is given for the item rows.
    QVERIFY2(m_window->messages().last().contains(message), qPrintable(m_window->messages().last()));
    QVERIFY(good.open(QIODevice::ReadOnly));
    QCOMPARE(good.readAll(), goodBytes);
    // Only the input and the untouched pre-compiled file remain: no partial or temporary file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"cut.json", "Precomp.jsqmv"}));
    QCOMPARE(child<QListWidget>("ChoiceBox")->count(), listed);
    QVERIFY(!m_window->jsonLoaded());
    QVERIFY(child<QPushButton>("btnLoadJSON")->isEnabled());
    QVERIFY(!child<QPushButton>("btnFirstParse")->isEnabled());
}

void TestCompilerWindow::damagedPrecompFile()
{
    const QString precomp = m_dir->filePath("Broken.jsqmv");
    QFile f(precomp);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 100 is not a multiple of 360, so the file cannot be whole records.
    f.write(QByteArray(100, 'x'));
    f.close();
    m_window->queueFileName(precomp);
    m_window->queueFileName(m_dir->filePath("Primary.qmvvault"));
    m_window->btnConvertToQMVVaultClick();
    // startsWith because the message goes on after the size; the full text appears in
    // refusedFileChangesNothing_data.
    QVERIFY(m_window->messages().last().startsWith(
        msg(precomp + ": its size of 100 bytes is not a whole number of 360-byte records")));
    // No vault is written, not even an empty one.
    QVERIFY(!QFile::exists(m_dir->filePath("Primary.qmvvault")));
    // Refused before the pass: the lists are as they were.
    QVERIFY(child<QListWidget>("StatBox")->isEnabled());
    // The refusal leaves the window not busy, so later clicks are not blocked.
    QVERIFY(!m_window->busy());
}

// Opening a named pipe waits for a writer for good, so both readers refuse one before opening it. The pipes
// here hold whole files, so a reader that opens one reads it instead of hanging the test.
void TestCompilerWindow::loadRefusesNamedPipe()
{
    QFile fixture(FixtureJson);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QString json = m_dir->filePath("piped.json");
    // The pipe is fed the fixture's bytes, so a reader that opened it would load them rather than
    // block.
    FedPipe jsonPipe(json, fixture.readAll());
    QVERIFY(jsonPipe.made());
    m_window->queueFileName(json);
    click("btnLoadJSON");
    // This is the only message: no "loaded" follows the refusal.
    QCOMPARE(m_window->messages(), QStringList{msg(json + " is not a regular file")});
    QVERIFY(!m_window->jsonLoaded());
    QVERIFY(child<QPushButton>("btnLoadJSON")->isEnabled());
    QVERIFY(!child<QPushButton>("btnFirstParse")->isEnabled());
    // The counter keeps its initial text; nothing was read.
    QCOMPARE(child<QLabel>("txtLineCounter")->text(), QString("Line Counter"));
}

void TestCompilerWindow::convertRefusesNamedPipe()
{
    // The conversion ends as for a pre-compiled file that cannot be read: no vault is written.
    const QString precomp = m_dir->filePath("piped.jsqmv");
    // Exactly one 360-byte record, so the size check alone would pass it; only the regular-file
    // check refuses it.
    FedPipe precompPipe(precomp, QByteArray(360, '\0'));
    QVERIFY(precompPipe.made());
    const QString vault = m_dir->filePath("Primary.qmvvault");
    m_window->queueFileName(precomp);
    m_window->queueFileName(vault);
    m_window->btnConvertToQMVVaultClick();
    QCOMPARE(m_window->messages(), QStringList{msg(precomp + " is not a regular file")});
    QVERIFY(!QFile::exists(vault));
    QVERIFY(!m_window->busy());
}

void TestCompilerWindow::refusedFileChangesNothing_data()
{
    // "file" names the step and which of its files is refused; "kind" says what the refused path
    // is.
    QTest::addColumn<QString>("file"); // the step and which of its files is refused
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    auto row = [](const char* file, const char* kind, const char* message) {
        QTest::addRow("%s %s", file, kind) << QString(file) << QString(kind) << QString(message);
    };
    // %1 becomes the refused path with native separators, at the arg() below.
    const char* notRegular = "%1 is not a regular file";
    row("parse output", "pipe", notRegular);
    row("parse output", "folder", notRegular);
    // "gone" is never made, so the save's folder is missing.
    row("parse output", "in a missing folder", "Cannot write the pre-compiled file \"%1\": No such file or directory.");
    row("convert input", "pipe", notRegular);
    row("convert input", "folder", notRegular);
    row("convert input", "missing", "Cannot open %1: No such file or directory");
    row("convert input", "not whole records",
        "%1: its size of 100 bytes is not a whole number of 360-byte records; expected a pre-compiled JSON vault");
    row("convert output", "pipe", notRegular);
    row("convert output", "folder", notRegular);
    row("convert output", "in a missing folder", "Cannot write the vault file \"%1\": No such file or directory.");
}

// A file refused before a pass starts leaves every control, the loaded export and the proposed file as they
// were; only the message tells. The next click with good files works.
void TestCompilerWindow::refusedFileChangesNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // A full run first, so every list, button and the proposed name hold state that a refusal
    // could disturb.
    loadFixture();
    const QString precomp = m_dir->filePath("Precomp.jsqmv");
    const QString vault = m_dir->filePath("Primary.qmvvault");
    m_window->queueFileName(precomp);
    click("btnFirstParse");
    m_window->queueFileName(precomp);
    m_window->queueFileName(vault);
    click("btnConvertToQMVVault");
    // A UtilBox line, so its contents are part of the snapshot too.
    child<QListWidget>("UtilBox")->addItem("a search line");
    QCOMPARE(m_window->messages().last(), msg("Final Vault File Written..."));

    // Named with its step's extension, which a save would add to a name without it.
    const QString refused = m_dir->filePath((kind == "in a missing folder" ? "gone/Refused" : "Refused") +
                                            QString(file == "convert output" ? ".qmvvault" : ".jsqmv"));
    std::unique_ptr<FedPipe> fed;
    std::unique_ptr<DrainedPipe> drained;
    // The conversion reads this pipe, so it is fed one 360-byte record; the written pipes get a
    // reader instead, so any byte written would show in received().
    if (kind == "pipe" && file == "convert input") {
        fed = std::make_unique<FedPipe>(refused, QByteArray(360, '\0'));
        QVERIFY(fed->made());
    } else if (kind == "pipe") {
        drained = std::make_unique<DrainedPipe>(refused);
        QVERIFY(drained->made());
    } else if (kind == "folder") {
        // mkpath makes a folder where the file would be.
        QVERIFY(QDir().mkpath(refused));
    } else if (kind == "not whole records") {
        // The QFile closes at the end of this block, before the click reads it.
        QFile damaged(refused);
        QVERIFY(damaged.open(QIODevice::WriteOnly) && damaged.write(QByteArray(100, 'x')) == 100);
    }
    // The bytes of both earlier files, to show the refusal left them alone.
    QFile precompFile(precomp);
    QVERIFY(precompFile.open(QIODevice::ReadOnly));
    const QByteArray precompBytes = precompFile.readAll();
    precompFile.close();

    QFile vaultFile(vault);
    QVERIFY(vaultFile.open(QIODevice::ReadOnly));
    const QByteArray vaultBytes = vaultFile.readAll();
    vaultFile.close();

    // Taken after the setup files exist and before the refused click.
    const QStringList before = controls();
    m_window->clearMessages();
    QStringList expected{msg(message.arg(QDir::toNativeSeparators(refused)))};
    if (file == "parse output") {
        m_window->queueFileName(refused);
        click("btnFirstParse");
    } else {
        // The open dialog's name goes first, then the save dialog's.
        m_window->queueFileName(file == "convert input" ? refused : precomp);
        m_window->queueFileName(file == "convert output" ? refused : vault);
        if (file == "convert input") {
            // The vault chosen exists: replacing it is confirmed, and it is still left as it was.
            m_window->queueAnswer(QMessageBox::Yes);
            // Replacing the existing vault is asked before the refused input is reported.
            expected.prepend(replaceAsked(vault));
        }
        click("btnConvertToQMVVault");
    }
    QCOMPARE(m_window->messages(), expected);
    // Every control, the loaded state and the proposed name are unchanged.
    QCOMPARE(controls(), before);
    QVERIFY(!m_window->busy());
    if (drained)
        QCOMPARE(drained->received(), QByteArray());
    QVERIFY(precompFile.open(QIODevice::ReadOnly));
    QCOMPARE(precompFile.readAll(), precompBytes);
    QVERIFY(vaultFile.open(QIODevice::ReadOnly));
    QCOMPARE(vaultFile.readAll(), vaultBytes);

    // A second click with good files must work, so the refusal left nothing blocking.
    const QString again = m_dir->filePath(file == "parse output" ? "Again.jsqmv" : "Again.qmvvault");
    if (file == "parse output") {
        m_window->queueFileName(again);
        click("btnFirstParse");
        QCOMPARE(m_window->messages().last(), msg("JSON File Pre-convert complete"));
        QCOMPARE(QFileInfo(again).size(), 13 * 360);
    } else {
        m_window->queueFileName(precomp);
        m_window->queueFileName(again);
        click("btnConvertToQMVVault");
        QCOMPARE(m_window->messages().last(), msg("Final Vault File Written..."));
        QCOMPARE(QFileInfo(again).size(), 14 * 288);
    }
}

void TestCompilerWindow::failedWriteKeepsTheExport()
{
    // The pre-compiled file cannot be written whole (a full disk): the file it was to replace stays as it was,
    // and the export itself is sound, so it stays loaded and "Parse JSON..." runs it again once there is room.
    loadFixture();
    const QString precomp = m_dir->filePath("Precomp.jsqmv");
    m_window->queueFileName(precomp);
    click("btnFirstParse");
    QFile good(precomp);
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = good.readAll();
    good.close();
    m_window->queueFileName(precomp);
    m_window->queueAnswer(QMessageBox::Yes);
    {
        // Scoped so the limit ends before the checks and the retry below.
        const WriteLimit limit(1000);
        click("btnFirstParse");
    }
    // contains() because the rest of the message depends on the failed write.
    QVERIFY2(m_window->messages().last().contains("Cannot write"), qPrintable(m_window->messages().last()));
    QVERIFY(good.open(QIODevice::ReadOnly));
    QCOMPARE(good.readAll(), goodBytes);
    good.close();
    // Only the earlier file remains; the partial write left nothing.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Precomp.jsqmv"});
    // A failed write keeps the export loaded, so its buttons stay as they were.
    QVERIFY(m_window->jsonLoaded());
    QVERIFY(child<QPushButton>("btnFirstParse")->isEnabled());
    QVERIFY(!child<QPushButton>("btnLoadJSON")->isEnabled());
    QVERIFY(!m_window->busy());
    m_window->queueFileName(precomp);
    m_window->queueAnswer(QMessageBox::Yes);
    click("btnFirstParse");
    QCOMPARE(m_window->messages().last(), msg("JSON File Pre-convert complete"));
    // The retry writes all 13 records: 4680 bytes.
    QCOMPARE(QFileInfo(precomp).size(), 13 * 360);
}

void TestCompilerWindow::closeDuringAPassWaits()
{
    loadFixture();
    const QString precomp = m_dir->filePath("Precomp.jsqmv");
    m_window->queueFileName(precomp);
    bool closedWhileBusy = false;
    // Runs while the click's pass is under way; a failing QVERIFY here returns only from the
    // lambda, leaving closedWhileBusy false for the check after the click.
    QTimer::singleShot(0, this, [&] {
        QVERIFY(m_window->busy());
        m_window->close();
        // The close is held back: the window stays visible and the export loaded while the pass
        // runs.
        closedWhileBusy = m_window->isVisible() && m_window->jsonLoaded();
        // Both handlers are called directly and refused while busy; the final message below is
        // still the pass's own.
        m_window->btnFirstParseClick(); // a second pass is refused
        m_window->btnConvertToQMVVaultClick();
    });
    click("btnFirstParse");
    QVERIFY(closedWhileBusy);
    QCOMPARE(QFileInfo(precomp).size(), 13 * 360);
    QCOMPARE(m_window->messages().last(), msg("JSON File Pre-convert complete"));
    // The close held back during the pass ran once the pass ended.
    QVERIFY(m_window->isHidden()); // the close ran once the pass had ended
    // That close also unloaded the export.
    QVERIFY(!m_window->jsonLoaded());
}

void TestCompilerWindow::reopenKeepsListsAndButtons()
{
    loadFixture();
    const QString precomp = m_dir->filePath("Precomp.jsqmv");
    m_window->queueFileName(precomp);
    click("btnFirstParse");
    m_window->queueFileName(precomp);
    m_window->queueFileName(m_dir->filePath("Primary.qmvvault"));
    click("btnConvertToQMVVault");
    // The close must keep this line as well.
    child<QListWidget>("UtilBox")->addItem("a search line"); // the vault search's list
    const QString lineCount = child<QLabel>("txtLineCounter")->text();
    m_window->close();
    m_window->show();
    QCOMPARE(child<QListWidget>("ChoiceBox")->count(), 13);
    QCOMPARE(child<QListWidget>("StatBox")->count(), 13);
    QCOMPARE(child<QListWidget>("UtilBox")->count(), 1);
    QVERIFY(child<QListWidget>("ChoiceBox")->isEnabled());
    QVERIFY(child<QListWidget>("UtilBox")->isEnabled());
    QCOMPARE(child<QLabel>("txtLineCounter")->text(), lineCount);
    QVERIFY(child<QPushButton>("btnLoadJSON")->isEnabled());
    QVERIFY(child<QPushButton>("btnFirstParse")->isEnabled());
    QVERIFY(child<QPushButton>("btnConvertToQMVVault")->isEnabled());
    // The open dialog of the conversion still proposes the file last written.
    m_window->queueFileName(QString());
    click("btnConvertToQMVVault");
    QCOMPARE(m_window->askedDialogs().last().FileName, precomp);
}

void TestCompilerWindow::secondExportInTheSameRun()
{
    loadFixture();
    const QString precomp = m_dir->filePath("Precomp.jsqmv");
    m_window->queueFileName(precomp);
    click("btnFirstParse");
    m_window->close();
    m_window->show();

    const QString second = m_dir->filePath("second.json");
    QFile f(second);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One item in 7 lines of text.
    f.write("[\n  {\n    \"id\": 31,\n    \"name\": \"Second Export Ring\",\n    \"bonus_level\": 12\n  }\n]\n");
    f.close();
    m_window->clearMessages();
    m_window->queueFileName(second);
    click("btnLoadJSON");
    QCOMPARE(m_window->messages(), QStringList{msg("JSON Database File loaded")});
    QCOMPARE(child<QLabel>("txtLineCounter")->text(), QString("7"));
    QVERIFY(!child<QPushButton>("btnLoadJSON")->isEnabled());
    m_window->queueFileName(precomp);
    // Precomp.jsqmv exists from the first export, so the save asks before replacing it.
    m_window->queueAnswer(QMessageBox::Yes); // replace the first export's pre-compiled file
    click("btnFirstParse");
    QCOMPARE(m_window->messages().last(), msg("JSON File Pre-convert complete"));
    auto* choice = child<QListWidget>("ChoiceBox");
    QCOMPARE(choice->count(), 1);
    QCOMPARE(choice->item(0)->text(), QString("ID: 31 : Second Export Ring"));
    // One record: 360 bytes, replacing the first export's 4680.
    QCOMPARE(QFileInfo(precomp).size(), 360);
}

void TestCompilerWindow::anyErrorEndsThePass_data()
{
    // Which step fails, and whether a close is asked for while it runs.
    QTest::addColumn<bool>("conversion");
    QTest::addColumn<bool>("closeAsked");
    QTest::newRow("pre-conversion") << false << false;
    QTest::newRow("pre-conversion, close asked") << false << true;
    QTest::newRow("conversion") << true << false;
    QTest::newRow("conversion, close asked") << true << true;
}

void TestCompilerWindow::anyErrorEndsThePass()
{
    QFETCH(bool, conversion);
    QFETCH(bool, closeAsked);
    loadFixture();
    const QString precomp = m_dir->filePath("Precomp.jsqmv");
    m_window->queueFileName(precomp);
    click("btnFirstParse");
    // The pump runs inside the pass; it throws there, after a close when the row asks for one.
    m_window->setEventPump([&] {
        if (closeAsked)
            m_window->close();
        throw std::runtime_error("out of memory");
    });
    // The conversion asks for the vault's name and no question, since Primary.qmvvault does not
    // exist yet; the pre-conversion instead must answer the replace question for the existing
    // pre-compiled file.
    m_window->queueFileName(precomp);
    if (conversion)
        m_window->queueFileName(m_dir->filePath("Primary.qmvvault"));
    else
        m_window->queueAnswer(QMessageBox::Yes); // replace the first pass's pre-compiled file
    // The exception leaves the handler, so the handler is called directly to catch it.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             conversion ? m_window->btnConvertToQMVVaultClick() : m_window->btnFirstParseClick());
    // The window is no longer busy after the throw.
    QVERIFY(!m_window->busy());
    // The step's list has its updates turned on again.
    QVERIFY(child<QListWidget>(conversion ? "StatBox" : "ChoiceBox")->updatesEnabled());
    QCOMPARE(m_window->isHidden(), closeAsked); // a close asked for during the pass ran when it ended
    // Cleared so the retry below runs without throwing.
    m_window->setEventPump({});
    if (!closeAsked) {
        // The export is still loaded and sound: the step's button runs it again.
        m_window->clearMessages();
        m_window->queueFileName(precomp);
        if (conversion)
            m_window->queueFileName(m_dir->filePath("Primary.qmvvault"));
        else
            m_window->queueAnswer(QMessageBox::Yes);
        click(conversion ? "btnConvertToQMVVault" : "btnFirstParse");
        // The retried conversion asks no replace question, so the failed pass left no vault
        // behind; the retried pre-conversion asks again for the existing pre-compiled file.
        const QStringList expected = conversion
                                         ? QStringList{msg("Final Vault File Written...")}
                                         : QStringList{replaceAsked(precomp), msg("JSON File Pre-convert complete")};
        QCOMPARE(m_window->messages(), expected);
    }
    // Closing after either outcome unloads the export.
    m_window->close();
    QVERIFY(m_window->isHidden());
    QVERIFY(!m_window->jsonLoaded());
}

// Supplies main, with the QApplication that the window and its dialogs need.
QTEST_MAIN(TestCompilerWindow)
#include "tst_compilerwindow.moc"
