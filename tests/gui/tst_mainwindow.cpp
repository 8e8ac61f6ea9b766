// The main window started in-process on a temporary data folder: start-up, settings, the File menu, the
// refresh entries, the error dialog and the frame. Dialogs are answered through the dialog hooks.
#include "editor/datafolder.h"
#include "editor/gemtables.h"
#include "editor/itemedit.h"
#include "editor/settings.h"
#include "editor/templatefile.h"
#include "editor/ui/application.h"
#include "editor/ui/controls.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/qmvmain.h"
#include "resources/qmvresources.h"
#include "tests/filedialog.h"
#include "tests/gui/richtemplate.h"
#include "tests/gui/wholetexts.h"
#include "tests/gui/windowtest.h"
#include "tests/namedpipe.h"
#include "vault/records.h"
#include "vault/text.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <tuple>
#include <utility>

namespace
{

QByteArray BuiltInVaultBytes()
{
    return ReadAll(QString::fromLatin1(BuiltInVaultResource));
}

QByteArray TemplateBytes(const TemplateBlock& t)
{
    return QByteArray(reinterpret_cast<const char*>(&t), sizeof t);
}

// A user's choice in a drop-down list.
void Pick(DropDownList* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// A control's place in its window.
QRect Place(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Whether `b` comes after `a` in reading order: on the same row (their vertical extents overlap) and to its
// right, or below it.
bool ComesAfter(const QWidget* a, const QWidget* b)
{
    const QRect p = Place(a);
    const QRect q = Place(b);
    const bool sameRow = p.top() <= q.bottom() && q.top() <= p.bottom();
    return sameRow ? q.left() > p.left() : q.top() > p.top();
}

QString Described(const QWidget* w)
{
    const QRect p = Place(w);
    return QStringLiteral("%1 at (%2, %3) %4x%5")
        .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
        .arg(p.x())
        .arg(p.y())
        .arg(p.width())
        .arg(p.height());
}

// The lines of the settings file's MAIN section, as written.
QStringList IniLines(const QString& path)
{
    QStringList lines = QString::fromUtf8(ReadAll(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

// Brings the page that holds the control to the front of its page control, as a player's tab click does.
void ShowPageOf(QWidget* control)
{
    for (QWidget* w = control; w; w = w->parentWidget()) {
        auto* page = qobject_cast<Page*>(w);
        auto* pages =
            page && page->parentWidget() ? qobject_cast<PageControl*>(page->parentWidget()->parentWidget()) : nullptr;
        if (pages)
            pages->setActivePage(page);
    }
    QCoreApplication::processEvents();
}

// Types text key by key, as a keyboard that has every character would.
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartOnEmptyFolder();
    void laterStartKeepsFiles();
    void columnsFitAtMinimumSize();
    void dropDownsShowTheirWholeTexts_data();
    void dropDownsShowTheirWholeTexts();
    void tabFollowsVisualOrder_data();
    void tabFollowsVisualOrder();
    void vaultOfAnotherVersionIsReplaced_data();
    void vaultOfAnotherVersionIsReplaced();
    void dataFolderFileThatIsNotAFile_data();
    void dataFolderFileThatIsNotAFile();
    void defaultTemplateFailsBuiltInInUse_data();
    void defaultTemplateFailsBuiltInInUse();
    void startupGoesOnWhenDataFolderCannotBeCreated();
    void hugeDefTempStaysShortOnScreen();
    void noItemLoaderBeforeStartupTick();
    void dataFolderComesBackWhenRemoved();
    void nameBoxTakesOnlyWindows1252();
    void pastedNameStaysOneLineAndIsCut();
    void settingsFileRules();
    void settingsAppliedAtStart();
    void settingChangesWriteAndApply();
    void windowStateFollowsMaxWindow();
    void defaultTemplateButton();
    void hintsInStatusBar();
    void tabClickAndCodeSelection();
    void newAsksBeforeDiscarding();
    void loadWarnsAboutVersion();
    void loadMovesDefaultWhenChosen();
    void loadAndSaveAsRefuseNamedPipe();
    void saveAsProposesNameAndWrites();
    void saveAsOfADamagedNameProposesAFileName();
    void saveAsThroughTheFileDialogKeepsTheExtension();
    void exitAndCloseAskOnlyWithChanges_data();
    void exitAndCloseAskOnlyWithChanges();
    void failingFileShowsErrorAndContinues_data();
    void failingFileShowsErrorAndContinues();
    void errorDialogEscAndCloseContinue_data();
    void errorDialogEscAndCloseContinue();
    void loadErrorNamesTheFileAsItIs_data();
    void loadErrorNamesTheFileAsItIs();
    void helpLinksAndHiddenMenus();
    void frameGeometryAndDeveloperPage();

private:
    QString DataFolder() const { return m_home->path() + QStringLiteral("/data/Quillmoth Studios/Quillmoth Vorlen/"); }
    QString Ini() const { return DataFolder() + QStringLiteral("qmv.ini"); }

    std::unique_ptr<QTemporaryDir> m_home;
};

void TestMainWindow::initTestCase()
{
    InitQmvResources();
    QVERIFY(!BuiltInVaultBytes().isEmpty());
}

void TestMainWindow::init()
{
    EnterTestHome(m_home);
}

void TestMainWindow::cleanup()
{
    LeaveTestHome(m_home);
}

void TestMainWindow::firstStartOnEmptyFolder()
{
    QVERIFY(!QDir(DataFolder()).exists());
    auto window = std::make_unique<QmvMain>();
    QSignalSpy settingsShown(Find<Page>(window.get(), "tSettings"), &Page::shown);
    QSignalSpy finished(window.get(), &QmvMain::startupFinished);
    window->show();
    // The first show chose the Settings page and wrote the settings; the template is still empty.
    QCOMPARE(settingsShown.count(), 1);
    QCOMPARE(window->State().CurrentTemplate.Name.size(), 0);
    QVERIFY(finished.wait(5000));

    QCOMPARE(ReadAll(DataFolder() + QStringLiteral("Primary.qmvvault")), BuiltInVaultBytes());
    const QString defTemp = DataFolder() + QStringLiteral("Default.qmvtemp");
    QCOMPARE(IniLines(Ini()),
             (QStringList{"[MAIN]", "MaxWind=0", "OnTop=0", "StartTemp=0", "DefTemp=" + defTemp, "StatView=0",
                          "RepView=0", "RepEdit=0", "Hints=1", "NameKeep=1", "SortBy=0", "AutoTab=1", "SlotLock=1"}));
    QCOMPARE(ReadAll(defTemp), DefaultTemplateBytes());
    QCOMPARE(TemplateBytes(window->State().CurrentTemplate), DefaultTemplateBytes());
    QCOMPARE(window->State().TemplateFileName, defTemp);
    QVERIFY(!window->State().TemplateChanged);
    QVERIFY(!window->State().StartingUp);
    QCOMPARE(window->pgStats()->activePage()->objectName(), QStringLiteral("tStatTab"));
    QCOMPARE(Find<QLineEdit>(window.get(), "cTemplateName")->text(), QStringLiteral("Default"));
    QCOMPARE(Find<QSpinBox>(window.get(), "cTemplateLevel")->value(), 50);
    QCOMPARE(window->windowTitle(), QStringLiteral("Quillmoth Vorlen v1.127.0.2 [Vorlen Vault - v1 Nov 25, 2020]"));
    // Without a settings file the report is editable, although the layout has the box checked.
    QVERIFY(!Find<QCheckBox>(window.get(), "cbReportEditing")->isChecked());
    QVERIFY(!Find<QPlainTextEdit>(window.get(), "ReportBox")->isReadOnly());
    QCOMPARE(Find<QPushButton>(window.get(), "bDefaultTemplate")->text(),
             QStringLiteral("Choose Default Template : Default.qmvtemp"));
    QCOMPARE(Find<QLabel>(window.get(), "PrimaryStatusText")->text(),
             QStringLiteral(" Welcome to Quillmoth Vorlen! Hint messages will show here when you hover over items "
                            "with your mouse."));
}

void TestMainWindow::columnsFitAtMinimumSize()
{
    // At the minimum size every item page fits the middle column, so the right column keeps its 400 pixels
    // inside the window instead of being pushed past its edge; no text a handler sets moves it, however long.
    auto window = StartWindow();
    window->resize(window->minimumSize());
    QTest::qWait(50);
    QCOMPARE(window->width(), 1024);
    const auto rightColumn = [&] {
        return QRect(window->pgStats()->mapTo(window.get(), QPoint(0, 0)), window->pgStats()->size());
    };
    const QRect right = rightColumn();
    QVERIFY2(right.right() <= window->width() - 1, qPrintable(QString::number(right.right())));
    QCOMPARE(right.width(), 400);
    // Each label a handler rewrites asks its layout for the same room whatever it reads, the room of its widest
    // text, so that no text moves its neighbours or widens the column, whatever the controls beside it need.
    QStringList rewritten{QStringLiteral("lItemCount"),  QStringLiteral("lGemImbueCost"),
                          QStringLiteral("scHighGem"),   QStringLiteral("scCurrentCharge"),
                          QStringLiteral("scImbueCap"),  QStringLiteral("scMaxOvercharge"),
                          QStringLiteral("scBonusLevel")};
    for (int n = 1; n <= GemCount; ++n)
        rewritten.append(QStringLiteral("scGem%1").arg(n));
    const auto asks = [&](const QString& name) {
        const QWidgetItem item(Find<QLabel>(window.get(), name));
        return std::pair(item.minimumSize(), item.sizeHint());
    };
    QHash<QString, std::pair<QSize, QSize>> asked;
    for (const QString& name : rewritten)
        asked.insert(name, asks(name));
    // What is wrong with the columns once the layout has settled; empty when nothing is. Every page must fit
    // the room the page in front has.
    const auto columnFault = [&](const QString& step) -> QString {
        QCoreApplication::processEvents();
        for (const QString& name : rewritten) {
            const auto now = asks(name);
            if (now != asked.value(name))
                return step + QStringLiteral(": %1 reading \"%2\" asks for %3 (at least %4) instead of %5 (%6)")
                                  .arg(name, Find<QLabel>(window.get(), name)->text())
                                  .arg(now.second.width())
                                  .arg(now.first.width())
                                  .arg(asked.value(name).second.width())
                                  .arg(asked.value(name).first.width());
        }
        const int room = window->pgItems()->currentWidget()->width();
        for (int i = 0; i < window->pgItems()->count(); ++i) {
            const QWidget* page = window->pgItems()->widget(i);
            if (page->minimumSizeHint().width() > room)
                return step + QStringLiteral(": %1 needs %2 of %3")
                                  .arg(page->objectName())
                                  .arg(page->minimumSizeHint().width())
                                  .arg(room);
        }
        if (rightColumn() != right)
            return step + QStringLiteral(": the right column moved to x = %1").arg(rightColumn().x());
        return QString();
    };
    QString fault;
    QVERIFY2((fault = columnFault(QStringLiteral("start"))).isEmpty(), qPrintable(fault));

    const auto show = [&](const char* page) {
        window->pgItems()->setActivePage(Find<Page>(window.get(), QString::fromLatin1(page)));
    };
    // The count of a vault of 2^32 - 1 records, more than a test can search.
    show("tVaultItems");
    Find<QLabel>(window.get(), "lItemCount")->setText(QStringLiteral("4294967295 items found"));
    QVERIFY2((fault = columnFault(QStringLiteral("item count"))).isEmpty(), qPrintable(fault));

    // The widest imbue cost, and of equal widths the highest, as the user picks it.
    const QFontMetrics metrics(Find<QLabel>(window.get(), "lGemImbueCost")->font());
    int archtype = 0, stat = 0, grade = 0, width = -1;
    float cost = 0;
    for (int a = 1; a <= codes::GemArchtypeCount - 1; ++a) {
        for (int s = 1; s < static_cast<int>(gems::SpellcraftStats(a).size()); ++s) {
            for (int g = 0; g < static_cast<int>(gems::GemValueChoices(a, s).size()); ++g) {
                const QString text = CalcImbueCostNDX(a, s, g);
                const int w = metrics.horizontalAdvance(text);
                if (w > width || (w == width && CostNumber(text) > cost))
                    std::tie(archtype, stat, grade, width, cost) = std::tuple(a, s, g, w, CostNumber(text));
            }
        }
    }
    // Strength 29 first: the case that once pushed the column.
    show("tOmnicraft");
    for (const auto& [a, s, g] : {std::tuple(1, 1, 9), std::tuple(archtype, stat, grade)}) {
        Pick(Find<DropDownList>(window.get(), "omniArch"), a);
        Pick(Find<DropDownList>(window.get(), "omniGemSelect"), s);
        Pick(Find<DropDownList>(window.get(), "omniGemValue"), g);
        QVERIFY2((fault = columnFault(Find<QLabel>(window.get(), "lGemImbueCost")->text())).isEmpty(),
                 qPrintable(fault));
    }

    // A spellcrafted item of four such gems and three fifth-slot bonuses: the highest charge and bonus level.
    show("tCrafting");
    for (int n = 1; n <= GemCount; ++n) {
        Pick(Find<DropDownList>(window.get(), QStringLiteral("scArch%1").arg(n)), archtype);
        Pick(Find<DropDownList>(window.get(), QStringLiteral("scStat%1").arg(n)), stat);
        Pick(Find<DropDownList>(window.get(), QStringLiteral("scVal%1").arg(n)), grade);
    }
    for (int n = 1; n <= FifthCount; ++n) {
        Pick(Find<DropDownList>(window.get(), QStringLiteral("scFifthSelect%1").arg(n)), 1);
        Pick(Find<DropDownList>(window.get(), QStringLiteral("scFifth%1").arg(n)), 1);
        Find<QSpinBox>(window.get(), QStringLiteral("scFifthVal%1").arg(n))->setValue(127);
    }
    QCOMPARE(Find<QLabel>(window.get(), "scBonusLevel")->text(), QStringLiteral("50"));
    QCOMPARE(Find<QLabel>(window.get(), "scCurrentCharge")->text(), OneDecimal(cost * 5 / 2));
    QVERIFY2((fault = columnFault(QStringLiteral("spellcraft summary"))).isEmpty(), qPrintable(fault));

    for (const char* page : {"tItemFilters", "tManEditTab", "tOmnicraft"}) {
        show(page);
        QVERIFY2((fault = columnFault(QString::fromLatin1(page))).isEmpty(), qPrintable(fault));
    }
}

void TestMainWindow::dropDownsShowTheirWholeTexts_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Fusion, smallest window") << "Fusion" << QSize(1024, 600);
    QTest::newRow("Windows, smallest window") << "Windows" << QSize(1024, 600);
    QTest::newRow("Fusion, 1366 x 768") << "Fusion" << QSize(1366, 768);
}

void TestMainWindow::dropDownsShowTheirWholeTexts()
{
    // Every drop-down box of the window, on its page in front: the opened list shows its lines whole, and a
    // closed box too narrow for its text has it as its tooltip, also once the widest line is chosen by code.
    QFETCH(QString, style);
    QFETCH(QSize, size);
    const AppStyle inStyle(style);
    QVERIFY(AppStyle::InUse(style));
    auto window = StartWindow();
    window->resize(size);
    const QString path = m_home->path() + QStringLiteral("/rich.qmvtemp");
    QVERIFY(rich::Write(path, *rich::Template()));
    dialogs::QueueFileName(path);
    Choose(*window, "menLoadTemplate");

    const QList<QComboBox*> boxes = window->findChildren<QComboBox*>();
    QVERIFY(boxes.size() > 50);
    int cut = 0;
    QString fault;
    for (QComboBox* box : boxes) {
        ShowPageOf(box);
        QVERIFY2(box->isVisible(), qPrintable(box->objectName()));
        QVERIFY2((fault = PopupFault(box)).isEmpty(), qPrintable(fault));
        QVERIFY2((fault = TipFault(box)).isEmpty(), qPrintable(fault));
        const int before = box->currentIndex();
        int widest = 0;
        for (int i = 1; i < box->count(); ++i)
            if (box->fontMetrics().horizontalAdvance(box->itemText(i)) >
                box->fontMetrics().horizontalAdvance(box->itemText(widest)))
                widest = i;
        // The widest line, then back to the line shown before.
        for (int index : {widest, before}) {
            if (auto* list = qobject_cast<DropDownList*>(box))
                list->setItemIndex(index);
            else
                box->setCurrentIndex(index);
            QVERIFY2((fault = TipFault(box)).isEmpty(), qPrintable(fault));
            cut += box->toolTip().isEmpty() ? 0 : 1;
        }
    }
    // The walk met boxes too narrow for their texts.
    QVERIFY(cut > 0);
}

void TestMainWindow::tabFollowsVisualOrder_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("slot");
    // The rich template's slot whose item enables most of the page's controls.
    QTest::newRow("template band") << QStringLiteral("gbTemplateData") << 0;
    QTest::newRow("Filters") << QStringLiteral("tItemFilters") << 0;
    QTest::newRow("Vault") << QStringLiteral("tVaultItems") << 0;
    QTest::newRow("Manual Edit") << QStringLiteral("tManEditTab") << 1;
    QTest::newRow("Spellcraft") << QStringLiteral("tCrafting") << 2;
    QTest::newRow("Omnicraft") << QStringLiteral("tOmnicraft") << 2;
    QTest::newRow("Stats") << QStringLiteral("tStatTab") << 0;
    QTest::newRow("Report") << QStringLiteral("tReport") << 0;
    QTest::newRow("Settings") << QStringLiteral("tSettings") << 0;
}

void TestMainWindow::tabFollowsVisualOrder()
{
    // From the area's first control, Tab reaches every control of the area that can take the focus, each
    // one on the same row to the right of the one before or below it.
    QFETCH(QString, area);
    QFETCH(int, slot);
    auto window = StartWindow();
    const QString path = m_home->path() + QStringLiteral("/rich.qmvtemp");
    QVERIFY(rich::Write(path, *rich::Template()));
    window->LoadTemplate(path, window.get());
    window->State().CurrentSlot = static_cast<std::uint8_t>(slot);
    QWidget* box = Find<QWidget>(window.get(), area);
    if (auto* page = qobject_cast<Page*>(box)) {
        PageControl* pages = window->pgItems()->indexOf(page) >= 0 ? window->pgItems() : window->pgStats();
        if (pages->activePage() == page)
            pages->hideAndShowActivePage();
        else
            pages->setActivePage(page);
    }
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));

    QList<QWidget*> controls;
    for (QWidget* w : box->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisibleTo(window.get()) &&
            w->isEnabled())
            controls.append(w);
    QVERIFY(controls.size() >= 3);
    QWidget* first = controls.first();
    for (QWidget* w : controls)
        if (ComesAfter(w, first))
            first = w;
    first->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), first);

    QList<QWidget*> reached{first};
    while (reached.size() <= controls.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        // An editable memo keeps its Tab; leaving the area ends the walk.
        if (next == reached.last() || !box->isAncestorOf(next))
            break;
        QVERIFY2(ComesAfter(reached.last(), next),
                 qPrintable(Described(next) + QStringLiteral(" follows ") + Described(reached.last())));
        QVERIFY2(!reached.contains(next), qPrintable(Described(next)));
        reached.append(next);
    }
    QStringList missed;
    for (QWidget* w : controls)
        if (!reached.contains(w))
            missed.append(Described(w));
    QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("not reached: ") + missed.join(QStringLiteral(", "))));
}

void TestMainWindow::laterStartKeepsFiles()
{
    StartWindow().reset();
    const QString vault = DataFolder() + QStringLiteral("Primary.qmvvault");
    const QString defTemp = DataFolder() + QStringLiteral("Default.qmvtemp");
    const QByteArray ini = ReadAll(Ini());
    const QDateTime vaultTime = QFileInfo(vault).lastModified();
    QVERIFY(QFile::remove(defTemp));

    auto window = std::make_unique<QmvMain>();
    QSignalSpy settingsShown(Find<Page>(window.get(), "tSettings"), &Page::shown);
    QSignalSpy statsShown(Find<Page>(window.get(), "tStatTab"), &Page::shown);
    QSignalSpy finished(window.get(), &QmvMain::startupFinished);
    window->show();
    QVERIFY(finished.wait(5000));
    QCOMPARE(settingsShown.count(), 0);
    QVERIFY(statsShown.count() >= 1);
    QCOMPARE(ReadAll(Ini()), ini);
    QCOMPARE(QFileInfo(vault).lastModified(), vaultTime);
    // The deleted default template is written again and loaded.
    QCOMPARE(ReadAll(defTemp), DefaultTemplateBytes());
    QCOMPARE(TemplateBytes(window->State().CurrentTemplate), DefaultTemplateBytes());
}

void TestMainWindow::vaultOfAnotherVersionIsReplaced_data()
{
    QTest::addColumn<QByteArray>("vault");
    QTest::addColumn<bool>("replaced");
    ItemBlock header;
    std::memset(&header, 0, sizeof header);
    MakeVaultHeader(header);
    const QByteArray current(reinterpret_cast<const char*>(&header), sizeof header);
    ItemBlock old = header;
    old.Name.assign("Vorlen Vault - v0 Jan 01, 2019");
    QTest::newRow("another version") << QByteArray(reinterpret_cast<const char*>(&old), sizeof old) << true;
    QTest::newRow("shorter than a record") << current.left(100) << true;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("this version") << current + QByteArray(288, 'x') << false;
}

void TestMainWindow::vaultOfAnotherVersionIsReplaced()
{
    QFETCH(QByteArray, vault);
    QFETCH(bool, replaced);
    QVERIFY(QDir().mkpath(DataFolder()));
    WriteAll(DataFolder() + QStringLiteral("Primary.qmvvault"), vault);
    auto window = StartWindow();
    QCOMPARE(ReadAll(DataFolder() + QStringLiteral("Primary.qmvvault")), replaced ? BuiltInVaultBytes() : vault);
    QCOMPARE(window->windowTitle(), QStringLiteral("Quillmoth Vorlen v1.127.0.2 [Vorlen Vault - v1 Nov 25, 2020]"));
}

void TestMainWindow::dataFolderFileThatIsNotAFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    for (const char* file : {"qmv.ini", "Primary.qmvvault"})
        for (const char* kind : {"folder", "named pipe", "link to a device"})
            QTest::addRow("%s is a %s", file, kind) << QString::fromLatin1(file) << QString::fromLatin1(kind);
}

void TestMainWindow::dataFolderFileThatIsNotAFile()
{
    // A settings file or vault that is a folder, a pipe or a device: the read is refused at once (a pipe
    // would freeze start-up in its open), the error is shown, the rest of window creation is skipped, and the
    // window still comes up with the default template; the thing in the file's place is left as it is.
    QFETCH(QString, file);
    QFETCH(QString, kind);
    const QString path = DataFolder() + file;
    const bool settings = file == QLatin1String("qmv.ini");
    QVERIFY(QDir().mkpath(DataFolder()));
    std::unique_ptr<FedPipe> pipe;
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("named pipe")) {
        // It holds what the file would, for a reader that opens it anyway: that fails the test, not hangs it.
        pipe = std::make_unique<FedPipe>(path,
                                         settings ? QByteArray("[MAIN]\nHints=0\n") : BuiltInVaultBytes().left(2880));
        QVERIFY(pipe->made());
    } else {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    }
    const QString refusal = QDir::toNativeSeparators(path) + QStringLiteral(" is not a regular file");
    dialogs::QueueAnswer(QMessageBox::Ok);
    auto window = std::make_unique<QmvMain>();
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QVERIFY2(dialogs::AskedSoFar().at(0).text.contains(refusal), qPrintable(dialogs::AskedSoFar().at(0).text));
    if (settings)
        QVERIFY(!QFile::exists(DataFolder() + QStringLiteral("Primary.qmvvault")));
    QSignalSpy finished(window.get(), &QmvMain::startupFinished);
    // Slot 0 holds a vault item: the Vault page comes to the front and reports the vault it cannot read.
    dialogs::QueueAnswer(QMessageBox::Ok);
    window->show();
    QVERIFY(finished.wait(5000));
    QCOMPARE(dialogs::AskedSoFar().size(), 2);
    const QString second = dialogs::AskedSoFar().at(1).text;
    QVERIFY2(second.contains(QStringLiteral("Primary.qmvvault")), qPrintable(second));
    if (!settings)
        QVERIFY2(second.contains(refusal), qPrintable(second));
    QVERIFY(!window->State().StartingUp);
    QVERIFY(!QmvApplication::QuitRequested());
    QCOMPARE(TemplateBytes(window->State().CurrentTemplate), DefaultTemplateBytes());
    QVERIFY(window->isVisible());
    const QFileInfo after(path);
    QVERIFY(after.exists() && !after.isFile());
}

void TestMainWindow::defaultTemplateFailsBuiltInInUse_data()
{
    QTest::addColumn<QString>("defTemp"); // empty: the data folder's Default.qmvtemp
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("piped");     // the file is a named pipe that holds the content
    QTest::addColumn<QString>("reason"); // in the message
    TemplateBlock badClass = DefaultTemplate();
    badClass.Class = 48;
    badClass.Name.assign("Bad class");
    TemplateBlock whole = DefaultTemplate();
    whole.Name.assign("Piped");
    QTest::newRow("cut short") << QString() << QByteArray(100, '\0') << false << QStringLiteral("holds 100 bytes");
    QTest::newRow("class past the list") << QString() << TemplateBytes(badClass) << false
                                         << QStringLiteral("class number 48");
    QTest::newRow("in a folder that does not exist")
        << QStringLiteral("/no such folder/Mine.qmvtemp") << QByteArray() << false << QStringLiteral("Cannot write");
    // Opening a pipe would wait for a writer for good; this one holds a whole template, so a reader that opens
    // it loads that instead of hanging the test.
    QTest::newRow("a named pipe holding a whole template")
        << QStringLiteral("/Piped.qmvtemp") << TemplateBytes(whole) << true << QStringLiteral("is not a regular file");
}

void TestMainWindow::defaultTemplateFailsBuiltInInUse()
{
    // The built-in template takes the place of a default template that cannot be loaded, so that record and
    // controls agree; the message names the file and says what to do. File > New does the same.
    QFETCH(QString, defTemp);
    QFETCH(QByteArray, content);
    QFETCH(bool, piped);
    QFETCH(QString, reason);
    QVERIFY(QDir().mkpath(DataFolder()));
    QString file = DataFolder() + QStringLiteral("Default.qmvtemp");
    if (!defTemp.isEmpty()) {
        file = m_home->path() + defTemp;
        WriteAll(Ini(), "[MAIN]\nDefTemp=" + file.toUtf8() + "\n");
    }
    std::unique_ptr<FedPipe> pipe;
    if (piped) {
        pipe = std::make_unique<FedPipe>(file, content);
        QVERIFY(pipe->made());
    } else if (defTemp.isEmpty()) {
        WriteAll(file, content);
    }
    auto window = std::make_unique<QmvMain>();
    QSignalSpy finished(window.get(), &QmvMain::startupFinished);
    dialogs::QueueAnswer(QMessageBox::Ok);
    window->show();
    QVERIFY(finished.wait(5000));
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    const QString message = dialogs::AskedSoFar().at(0).text;
    QVERIFY2(message.contains(QDir::toNativeSeparators(file)), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("the built-in template is in use")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Settings page")), qPrintable(message));

    const EditorState& state = window->State();
    QCOMPARE(TemplateBytes(state.CurrentTemplate), DefaultTemplateBytes());
    QVERIFY(!state.TemplateChanged);
    QVERIFY(state.TemplateFileName.isEmpty());
    QCOMPARE(state.Settings.DefTemp, file);
    QCOMPARE(Find<QLineEdit>(window.get(), "cTemplateName")->text(), QStringLiteral("Default"));
    QVERIFY(Find<QPlainTextEdit>(window.get(), "ReportBox")
                ->toPlainText()
                .contains(QStringLiteral("Template: Default (Lv50)")));
    QVERIFY(window->isVisible());
    QVERIFY(window->updatesEnabled());
    QVERIFY(!QmvApplication::QuitRequested());
    // The level box and the record agree: a new level reaches the template.
    Find<QSpinBox>(window.get(), "cTemplateLevel")->setValue(40);
    QCOMPARE(int(state.CurrentTemplate.Level), 40);

    // File > New tells the same, and the user's file is left as it was.
    dialogs::QueueAnswer(QMessageBox::Yes);
    dialogs::QueueAnswer(QMessageBox::Ok);
    Choose(*window, "menNewTemplate");
    QCOMPARE(dialogs::AskedSoFar().size(), 3);
    QCOMPARE(dialogs::AskedSoFar().at(2).text, message);
    QCOMPARE(TemplateBytes(state.CurrentTemplate), DefaultTemplateBytes());
    // A pipe stays a pipe (what it held may be gone: the check opens it, without waiting, to see what it is).
    if (piped)
        QVERIFY(QFileInfo(file).exists() && !QFileInfo(file).isFile());
    else
        QCOMPARE(ReadAll(file), content);
}

void TestMainWindow::startupGoesOnWhenDataFolderCannotBeCreated()
{
    // A file where the vendor's folder should be: every write at start-up fails, says why, and start-up goes
    // on to the built-in template.
    const QString blocker = m_home->path() + QStringLiteral("/data/Quillmoth Studios");
    QVERIFY(QDir().mkpath(m_home->path() + QStringLiteral("/data")));
    WriteAll(blocker, "in the way");
    for (int i = 0; i < 3; ++i)
        dialogs::QueueAnswer(QMessageBox::Ok);
    auto window = std::make_unique<QmvMain>();
    QSignalSpy finished(window.get(), &QmvMain::startupFinished);
    window->show();
    QVERIFY(finished.wait(5000));
    // The vault, the settings and the default template each say why; the last message also tells that the
    // Vault page, shown for the built-in template's first slot, finds no vault.
    QCOMPARE(dialogs::AskedSoFar().size(), 3);
    for (const dialogs::Asked& asked : dialogs::AskedSoFar()) {
        QVERIFY2(asked.text.contains(QStringLiteral("Cannot create the data folder")), qPrintable(asked.text));
        QVERIFY2(asked.text.contains(QStringLiteral("is a file, not a folder")), qPrintable(asked.text));
    }
    QVERIFY(dialogs::AskedSoFar().at(2).text.contains(QStringLiteral("the built-in template is in use")));
    const QString vault = dialogs::AskedSoFar().at(2).text;
    QVERIFY2(vault.contains(QStringLiteral("The built-in template was loaded, but not every view could show it")),
             qPrintable(vault));
    QVERIFY2(vault.contains(QStringLiteral("Primary.qmvvault")), qPrintable(vault));
    QCOMPARE(TemplateBytes(window->State().CurrentTemplate), DefaultTemplateBytes());
    QVERIFY(!window->State().StartingUp);
    QCOMPARE(window->pgStats()->activePage()->objectName(), QStringLiteral("tStatTab"));
    QCOMPARE(ReadAll(blocker), QByteArray("in the way"));
}

void TestMainWindow::hugeDefTempStaysShortOnScreen()
{
    // A default template path of megabytes must not make start-up slow: what the window shows of it (the
    // error message, the default-template button) is short, whatever its length.
    QVERIFY(QDir().mkpath(DataFolder()));
    const QString huge = m_home->path() + QLatin1Char('/') + QString(5'000'000, QLatin1Char('a')) + ".qmvtemp";
    WriteAll(Ini(), "[MAIN]\nDefTemp=" + huge.toUtf8() + "\n");
    dialogs::QueueAnswer(QMessageBox::Ok);
    auto window = StartWindow();
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    const QString message = dialogs::AskedSoFar().at(0).text;
    QVERIFY2(message.size() < 2100, qPrintable(message.left(3000)));
    QVERIFY(message.contains(QStringLiteral("the built-in template is in use")));
    auto* button = Find<QPushButton>(window.get(), "bDefaultTemplate");
    QVERIFY(button->text().size() < 200);
    QVERIFY(button->toolTip().size() < 2100);
    QVERIFY(button->toolTip().startsWith(m_home->path() + QStringLiteral("/aaa")));
    QVERIFY(button->toolTip().endsWith(QStringLiteral("aaa.qmvtemp")));
    window->pgStats()->setActivePage(Find<Page>(window.get(), "tSettings"));
    QCoreApplication::processEvents();
    QVERIFY(button->text().size() < 200);
    QCOMPARE(window->State().Settings.DefTemp, huge);
    QCOMPARE(TemplateBytes(window->State().CurrentTemplate), DefaultTemplateBytes());
}

void TestMainWindow::noItemLoaderBeforeStartupTick()
{
    // Before the start-up tick no item page may load anything: the data folder and the vault are not ready
    // while the window is built. Loaders called while StartingUp is set do nothing.
    QStringList early;
    SetLoaderWatch([&early](Page* page) {
        auto* control =
            qobject_cast<PageControl*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr);
        auto* window = qobject_cast<QmvMain*>(page->window());
        if (control && control->objectName() == QLatin1String("pgItems") && !(window && window->State().StartingUp))
            early.append(page->objectName());
    });
    const auto stopWatching = qScopeGuard([] { SetLoaderWatch({}); });
    auto window = std::make_unique<QmvMain>();
    QCOMPARE(early, QStringList());
    QCOMPARE(window->pgItems()->activePage()->objectName(), QStringLiteral("tItemFilters"));
    QSignalSpy finished(window.get(), &QmvMain::startupFinished);
    window->show();
    QCOMPARE(early, QStringList());
    QVERIFY(finished.wait(5000));
    // The tick's load refreshes the item page in front.
    QVERIFY(!early.isEmpty());
}

void TestMainWindow::dataFolderComesBackWhenRemoved()
{
    auto window = StartWindow();
    QVERIFY(QDir(DataFolder()).removeRecursively());
    // A settings change writes the file into a new folder.
    Find<QCheckBox>(window.get(), "cbShowHints")->setChecked(false);
    QVERIFY(IniLines(Ini()).contains(QStringLiteral("Hints=0")));
    // File > New writes the default template again and loads it.
    QVERIFY(QDir(DataFolder()).removeRecursively());
    window->State().CurrentTemplate.Level = 20;
    // The vault went with the folder: the Vault page, in front for the first slot, says so.
    dialogs::QueueAnswer(QMessageBox::Ok);
    Choose(*window, "menNewTemplate");
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QVERIFY(dialogs::AskedSoFar().at(0).text.contains(QStringLiteral("Primary.qmvvault")));
    QCOMPARE(ReadAll(DataFolder() + QStringLiteral("Default.qmvtemp")), DefaultTemplateBytes());
    QCOMPARE(TemplateBytes(window->State().CurrentTemplate), DefaultTemplateBytes());
}

void TestMainWindow::nameBoxTakesOnlyWindows1252()
{
    // The file stores Windows-1252: what the box shows is what the record, Save As and a reload hold.
    auto window = StartWindow();
    auto* name = Find<QLineEdit>(window.get(), "cTemplateName");
    name->clear();
    name->setFocus();
    TypeText(name, QStringLiteral("\u00C9lan \u03A9mega"));
    QCOMPARE(name->text(), QStringLiteral("\u00C9lan mega"));
    // Pasted text loses what the record cannot hold; the euro sign it can.
    QGuiApplication::clipboard()->setText(QStringLiteral(" \u20AC5\u2713"));
    QTest::keySequence(name, QKeySequence::Paste);
    const QString shown = QStringLiteral("\u00C9lan mega \u20AC5");
    QCOMPARE(name->text(), shown);
    QCOMPARE(FromCp1252(window->State().CurrentTemplate.Name.view()), shown);
    // A refused key changes nothing, the template's state included.
    window->State().TemplateChanged = false;
    TypeText(name, QStringLiteral("\u03A9"));
    QCOMPARE(name->text(), shown);
    QVERIFY(!window->State().TemplateChanged);
    // Text set by code keeps the rule as well.
    name->setText(shown + QStringLiteral("\u03A9"));
    QCOMPARE(name->text(), shown);
    name->setText(QStringLiteral("\u03A9z"));
    QCOMPARE(name->text(), QStringLiteral("z"));
    QCOMPARE(window->State().CurrentTemplate.Name.bytes(), QByteArray("z"));
    name->setText(shown);

    const QString path = m_home->path() + QStringLiteral("/named.qmvtemp");
    dialogs::QueueFileName(path);
    Choose(*window, "menSaveAsTemplate");
    QCOMPARE(dialogs::ProposedFileNames().last(), shown + QStringLiteral(".qmvtemp"));
    dialogs::QueueFileName(path);
    Choose(*window, "menLoadTemplate");
    QCOMPARE(name->text(), shown);
}

void TestMainWindow::pastedNameStaysOneLineAndIsCut()
{
    auto window = StartWindow();
    auto* name = Find<QLineEdit>(window.get(), "cTemplateName");
    name->setFocus();
    name->selectAll();
    // Pasted over the whole name: the line breaks and the tab go, the rest is cut at the typing limit.
    QGuiApplication::clipboard()->setText(QStringLiteral("Wizard\r\nof the\tNorth ") + QString(50, QLatin1Char('x')));
    QTest::keySequence(name, QKeySequence::Paste);
    const QString kept = QStringLiteral("Wizardof theNorth ") + QString(33, QLatin1Char('x'));
    QCOMPARE(name->text(), kept);
    QCOMPARE(FromCp1252(window->State().CurrentTemplate.Name.view()), kept);
    QTest::mouseClick(Find<QPushButton>(window.get(), "bRepRefresh"), Qt::LeftButton);
    QVERIFY(Find<QPlainTextEdit>(window.get(), "ReportBox")
                ->toPlainText()
                .contains(QStringLiteral("\nTemplate: %1 (Lv50)\n").arg(kept)));
}

void TestMainWindow::settingsFileRules()
{
    QVERIFY(QDir().mkpath(DataFolder()));
    const QByteArray written = "; kept\r\n[Other]\r\nKey=C:\\Path\\x\r\n[main]\r\nHints=true\r\nSortBy=257\r\n"
                               "StatView=7\r\nRepEdit=1\r\nDefTemp=C:\\Notes\\plan.txt\r\nUnknown=1\r\n";
    WriteAll(Ini(), written);
    auto window = StartWindow();
    const EditorState& state = window->State();
    QVERIFY(!state.Settings.Hints);
    QVERIFY(!Find<QCheckBox>(window.get(), "cbShowHints")->isChecked());
    QCOMPARE(state.Settings.SortBy, 1);
    QCOMPARE(Find<DropDownList>(window.get(), "fSortChoice")->itemIndex(), 1);
    // A value the list cannot show is kept until the next write; the list stays at its entry.
    QCOMPARE(state.Settings.StatView, 7);
    QCOMPARE(Find<DropDownList>(window.get(), "cbStatView")->itemIndex(), 0);
    QVERIFY(Find<QPlainTextEdit>(window.get(), "ReportBox")->isReadOnly());
    // A default template without ".qmvtemp" falls back to the data folder's, which is loaded.
    const QString defTemp = DataFolder() + QStringLiteral("Default.qmvtemp");
    QCOMPARE(state.Settings.DefTemp, defTemp);
    QCOMPARE(Find<QPushButton>(window.get(), "bDefaultTemplate")->text(),
             QStringLiteral("Choose Default Template : Default.qmvtemp"));
    QCOMPARE(TemplateBytes(state.CurrentTemplate), DefaultTemplateBytes());
    QCOMPARE(ReadAll(Ini()), written);

    // Any change writes every key from the controls; other sections and keys stay.
    Find<QCheckBox>(window.get(), "cbShowHints")->setChecked(true);
    const QString ini = QString::fromUtf8(ReadAll(Ini()));
    QVERIFY(ini.contains(QStringLiteral("Key=C:\\Path\\x")));
    QVERIFY(ini.contains(QStringLiteral("Unknown=1")));
    QVERIFY(ini.contains(QStringLiteral("Hints=1")));
    QVERIFY(ini.contains(QStringLiteral("StatView=0")));
    QVERIFY(ini.contains(QStringLiteral("SortBy=1")));
    QVERIFY(ini.contains(QStringLiteral("DefTemp=") + defTemp));
    QCOMPARE(window->State().Settings.StatView, 0);
}

void TestMainWindow::settingsAppliedAtStart()
{
    QVERIFY(QDir().mkpath(DataFolder()));
    WriteAll(Ini(), "[MAIN]\nMaxWind=1\nOnTop=1\nHints=0\nSlotLock=0\nAutoTab=0\nStartTemp=1\n");
    auto window = StartWindow();
    QVERIFY(window->isVisible());
    QVERIFY(window->isMaximized());
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(Find<QCheckBox>(window.get(), "cbMaxWindow")->isChecked());
    QVERIFY(Find<QCheckBox>(window.get(), "cbAlwaysOnTop")->isChecked());
    QVERIFY(!Find<QCheckBox>(window.get(), "cAutoTabbing")->isChecked());
    QVERIFY(!Find<QCheckBox>(window.get(), "cbLockSlotFilter")->isChecked());
    QCOMPARE(Find<DropDownList>(window.get(), "cbStartupTemplate")->itemIndex(), 1);
    QVERIFY(Find<QCheckBox>(window.get(), "cbMaxWindow")->statusTip().isEmpty());
    // Putting the settings into the controls writes nothing.
    QCOMPARE(ReadAll(Ini()), QByteArray("[MAIN]\nMaxWind=1\nOnTop=1\nHints=0\nSlotLock=0\nAutoTab=0\nStartTemp=1\n"));
}

void TestMainWindow::settingChangesWriteAndApply()
{
    auto window = StartWindow();
    auto* lock = Find<QCheckBox>(window.get(), "cbLockSlotFilter");
    auto* slotFilter = Find<DropDownList>(window.get(), "fSlotFilter");
    lock->setChecked(false);
    QVERIFY(slotFilter->isEnabled());
    QVERIFY(IniLines(Ini()).contains(QStringLiteral("SlotLock=0")));
    lock->setChecked(true);
    QVERIFY(!slotFilter->isEnabled());

    Find<QCheckBox>(window.get(), "cbReportEditing")->setChecked(true);
    QVERIFY(Find<QPlainTextEdit>(window.get(), "ReportBox")->isReadOnly());
    QVERIFY(IniLines(Ini()).contains(QStringLiteral("RepEdit=1")));

    Find<QCheckBox>(window.get(), "cbNameFilter")->setChecked(false);
    QVERIFY(IniLines(Ini()).contains(QStringLiteral("NameKeep=0")));

    // A user's choice in a list writes; the report kind takes effect at once.
    auto* sort = Find<DropDownList>(window.get(), "fSortChoice");
    window->pgItems()->setActivePage(Find<Page>(window.get(), "tVaultItems"));
    QSignalSpy vaultShown(Find<Page>(window.get(), "tVaultItems"), &Page::shown);
    sort->setCurrentIndex(2);
    emit sort->activated(2);
    QCOMPARE(window->State().Settings.SortBy, 2);
    QVERIFY(IniLines(Ini()).contains(QStringLiteral("SortBy=2")));
    QCOMPARE(vaultShown.count(), 1);

    // Settings applied while the window starts raise no writes.
    auto* startTemp = Find<DropDownList>(window.get(), "cbStartupTemplate");
    startTemp->setItemIndex(1);
    QVERIFY(IniLines(Ini()).contains(QStringLiteral("StartTemp=0")));
    emit startTemp->activated(1);
    QVERIFY(IniLines(Ini()).contains(QStringLiteral("StartTemp=1")));
}

void TestMainWindow::windowStateFollowsMaxWindow()
{
    auto window = StartWindow();
    auto* maxBox = Find<QCheckBox>(window.get(), "cbMaxWindow");
    maxBox->setChecked(true);
    QVERIFY(window->isMaximized());
    QVERIFY(IniLines(Ini()).contains(QStringLiteral("MaxWind=1")));
    maxBox->setChecked(false);
    QVERIFY(!window->isMaximized());
    QCOMPARE(window->size(), QSize(1024, 600));
    QVERIFY(IniLines(Ini()).contains(QStringLiteral("MaxWind=0")));

    // Maximising by the title bar checks the box and writes.
    window->setWindowState(Qt::WindowMaximized);
    QVERIFY(maxBox->isChecked());
    QVERIFY(IniLines(Ini()).contains(QStringLiteral("MaxWind=1")));
    window->setWindowState(Qt::WindowNoState);
    QVERIFY(!maxBox->isChecked());

    // Any write brings a grown window in the normal state back to its minimum size.
    window->resize(1300, 800);
    Pick(Find<DropDownList>(window.get(), "cbReportDetails"), 3);
    QCOMPARE(window->size(), QSize(1024, 600));
    QVERIFY(IniLines(Ini()).contains(QStringLiteral("RepView=3")));

    Find<QCheckBox>(window.get(), "cbAlwaysOnTop")->setChecked(true);
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window->isVisible());
    Find<QCheckBox>(window.get(), "cbAlwaysOnTop")->setChecked(false);
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestMainWindow::defaultTemplateButton()
{
    auto window = StartWindow();
    auto* button = Find<QPushButton>(window.get(), "bDefaultTemplate");
    const QString chosen = m_home->path() + QStringLiteral("/Mine.qmvtemp");
    WriteTemplateFile(chosen, DefaultTemplate());
    dialogs::QueueFileName(QString());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("Choose Default Template : Default.qmvtemp"));
    dialogs::QueueFileName(chosen);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(window->State().Settings.DefTemp, chosen);
    QCOMPARE(button->text(), QStringLiteral("Choose Default Template : Mine.qmvtemp"));
    QCOMPARE(button->toolTip(), chosen);
    QVERIFY(IniLines(Ini()).contains(QStringLiteral("DefTemp=") + chosen));

    // A name too long for the button: its head and the name's end show, the middle is cut; the tooltip holds the
    // whole path.
    const QString head = QStringLiteral("Choose Default Template : ");
    const QString name = QStringLiteral("Brakka the Unbreakable Armsman Level Fifty Full Ten.qmvtemp");
    const QString longPath = m_home->path() + QLatin1Char('/') + name;
    WriteTemplateFile(longPath, DefaultTemplate());
    window->pgStats()->setActivePage(Find<Page>(window.get(), "tSettings"));
    dialogs::QueueFileName(longPath);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(Find<ElidingButton>(window.get(), "bDefaultTemplate")->caption(), head + name);
    QVERIFY2(button->text().startsWith(head + QStringLiteral("Br")) &&
                 button->text().endsWith(QStringLiteral(".qmvtemp")) &&
                 button->text().contains(QStringLiteral("\u2026")),
             qPrintable(button->text()));
    QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
    QCOMPARE(button->toolTip(), longPath);
    dialogs::QueueFileName(chosen);
    QTest::mouseClick(button, Qt::LeftButton);

    // A named pipe could never be loaded (opening it waits for a writer): it is refused, and the choice stays.
    const QString piped = m_home->path() + QStringLiteral("/Piped.qmvtemp");
    FedPipe pipe(piped, QByteArray());
    QVERIFY(pipe.made());
    const QByteArray ini = ReadAll(Ini());
    dialogs::QueueFileName(piped);
    dialogs::QueueAnswer(QMessageBox::Ok);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QCOMPARE(dialogs::AskedSoFar().at(0).text, piped + QStringLiteral(" is not a regular file"));
    QCOMPARE(window->State().Settings.DefTemp, chosen);
    QCOMPARE(button->text(), QStringLiteral("Choose Default Template : Mine.qmvtemp"));
    QCOMPARE(ReadAll(Ini()), ini);
}

void TestMainWindow::hintsInStatusBar()
{
    auto window = StartWindow();
    auto* status = Find<QLabel>(window.get(), "PrimaryStatusText");
    auto* maxBox = Find<QCheckBox>(window.get(), "cbMaxWindow");
    const QString hint = QStringLiteral("Expands the window to your screen, or sets it to it's minimum size (800x600)");
    QCOMPARE(maxBox->statusTip(), hint);
    QStatusTipEvent tip(maxBox->statusTip());
    QCoreApplication::sendEvent(maxBox, &tip);
    QCOMPARE(status->text(), hint);
    QVERIFY(maxBox->toolTip().isEmpty());

    Find<QCheckBox>(window.get(), "cbShowHints")->setChecked(false);
    QVERIFY(maxBox->statusTip().isEmpty());
    // The vault name filter keeps its own hint.
    auto* nameFilter = Find<QLineEdit>(window.get(), "eNameFilter");
    QCOMPARE(nameFilter->statusTip(),
             QStringLiteral("If you would like to filter by the item's name, enter part of the name here."));
    QStatusTipEvent nameTip(nameFilter->statusTip());
    QCoreApplication::sendEvent(nameFilter, &nameTip);
    QCOMPARE(status->text(), nameFilter->statusTip());
    QVERIFY(Find<QAction>(window.get(), "menNewTemplate")->statusTip().isEmpty());
    Find<QCheckBox>(window.get(), "cbShowHints")->setChecked(true);
    QCOMPARE(maxBox->statusTip(), hint);
    QCOMPARE(Find<QAction>(window.get(), "menNewTemplate")->statusTip(), QStringLiteral("Create a new template"));
}

void TestMainWindow::tabClickAndCodeSelection()
{
    auto window = StartWindow();
    PageControl* items = window->pgItems();
    auto* vault = Find<Page>(window.get(), "tVaultItems");
    items->setActivePage(Find<Page>(window.get(), "tItemFilters"));
    QSignalSpy vaultShown(vault, &Page::shown);
    QSignalSpy statsShown(Find<Page>(window.get(), "tStatTab"), &Page::shown);
    // A click on the Vault tab builds the list twice: its show event, then the change event's reload.
    QTest::mouseClick(items->tabBar(), Qt::LeftButton, {}, items->tabBar()->tabRect(1).center());
    QCOMPARE(items->activePage(), vault);
    QCOMPARE(vaultShown.count(), 2);
    QCOMPARE(statsShown.count(), 0);

    // Selected in code, a page runs its loader once and no change event.
    vaultShown.clear();
    auto* report = Find<Page>(window.get(), "tReport");
    QSignalSpy reportShown(report, &Page::shown);
    window->pgStats()->setActivePage(report);
    QCOMPARE(reportShown.count(), 1);
    items->setActivePage(Find<Page>(window.get(), "tOmnicraft"));
    items->setActivePage(vault);
    QCOMPARE(vaultShown.count(), 1);

    // The refresh entry reloads the visible item page; it does nothing while the program starts.
    window->pgItemsChange(window.get());
    QCOMPARE(vaultShown.count(), 2);
    window->State().StartingUp = true;
    window->pgItemsChange(window.get());
    window->State().StartingUp = false;
    QCOMPARE(vaultShown.count(), 2);
}

void TestMainWindow::newAsksBeforeDiscarding()
{
    auto window = StartWindow();
    window->State().CurrentTemplate.Level = 20;
    window->State().TemplateChanged = true;
    dialogs::QueueAnswer(QMessageBox::No);
    Choose(*window, "menNewTemplate");
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QCOMPARE(dialogs::AskedSoFar().at(0).caption, QStringLiteral("Discard changes?"));
    QCOMPARE(dialogs::AskedSoFar().at(0).text,
             QStringLiteral("Do you really want to discard the changes you have made?"));
    QCOMPARE(window->State().CurrentTemplate.Level, 20);
    QVERIFY(window->State().TemplateChanged);

    dialogs::QueueAnswer(QMessageBox::Yes);
    Choose(*window, "menNewTemplate");
    QCOMPARE(window->State().CurrentTemplate.Level, 50);
    QVERIFY(!window->State().TemplateChanged);

    // Without changes nothing is asked.
    Choose(*window, "menNewTemplate");
    QCOMPARE(dialogs::AskedSoFar().size(), 2);
}

void TestMainWindow::loadWarnsAboutVersion()
{
    auto window = StartWindow();
    TemplateBlock future = DefaultTemplate();
    future.Version = 3;
    future.Level = 33;
    future.Name.assign("Future");
    const QString path = m_home->path() + QStringLiteral("/future.qmvtemp");
    WriteTemplateFile(path, future);

    dialogs::QueueFileName(QString());
    Choose(*window, "menLoadTemplate");
    QCOMPARE(window->State().CurrentTemplate.Level, 50);

    dialogs::QueueFileName(path);
    dialogs::QueueAnswer(QMessageBox::Ok);
    Choose(*window, "menLoadTemplate");
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QCOMPARE(dialogs::AskedSoFar().at(0).caption, QStringLiteral("Quillmoth Vorlen"));
    QCOMPARE(dialogs::AskedSoFar().at(0).text,
             QStringLiteral("The version data in the header is v3. If this file came from a future version of "
                            "Vorlen, data will be lost if resaved..."));
    QCOMPARE(TemplateBytes(window->State().CurrentTemplate), TemplateBytes(future));
    QCOMPARE(window->State().TemplateFileName, path);
    QCOMPARE(Find<QLineEdit>(window.get(), "cTemplateName")->text(), QStringLiteral("Future"));
    QCOMPARE(Find<QSpinBox>(window.get(), "cTemplateLevel")->value(), 33);
    QCOMPARE(window->pgStats()->activePage()->objectName(), QStringLiteral("tStatTab"));
    QVERIFY(!window->State().TemplateChanged);
    // The default template stays as chosen.
    QCOMPARE(window->State().Settings.DefTemp, DataFolder() + QStringLiteral("Default.qmvtemp"));

    // Save As writes version 0.
    const QString saved = m_home->path() + QStringLiteral("/saved.qmvtemp");
    dialogs::QueueFileName(saved);
    Choose(*window, "menSaveAsTemplate");
    TemplateBlock back;
    ReadTemplateFile(saved, back);
    QCOMPARE(back.Version, 0);
    QCOMPARE(window->State().CurrentTemplate.Version, 0);
}

void TestMainWindow::loadMovesDefaultWhenChosen()
{
    auto window = StartWindow();
    Pick(Find<DropDownList>(window.get(), "cbStartupTemplate"), 1);
    const QString path = m_home->path() + QStringLiteral("/other.qmvtemp");
    WriteTemplateFile(path, DefaultTemplate());
    dialogs::QueueFileName(path);
    Choose(*window, "menLoadTemplate");
    QCOMPARE(window->State().Settings.DefTemp, path);
    QVERIFY(IniLines(Ini()).contains(QStringLiteral("DefTemp=") + path));
    QCOMPARE(Find<QPushButton>(window.get(), "bDefaultTemplate")->text(),
             QStringLiteral("Choose Default Template : other.qmvtemp"));

    // A template loaded with a view it fails (a bonus past its stat list) is loaded all the same: the default
    // follows it, and then the message says so.
    TemplateBlock damaged = DefaultTemplate();
    damaged.VaultItems[0].Bonuses[0] = StatBonus{1, 200, 3, {}};
    const QString damagedPath = m_home->path() + QStringLiteral("/damaged.qmvtemp");
    WriteTemplateFile(damagedPath, damaged);
    dialogs::QueueFileName(damagedPath);
    dialogs::QueueAnswer(QMessageBox::Ok);
    Choose(*window, "menLoadTemplate");
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QVERIFY2(dialogs::AskedSoFar().at(0).text.contains(QStringLiteral("was loaded")),
             qPrintable(dialogs::AskedSoFar().at(0).text));
    QCOMPARE(window->State().Settings.DefTemp, damagedPath);
    QVERIFY(IniLines(Ini()).contains(QStringLiteral("DefTemp=") + damagedPath));
    QCOMPARE(window->State().TemplateFileName, damagedPath);
}

void TestMainWindow::loadAndSaveAsRefuseNamedPipe()
{
    // File > Load of a named pipe is refused without waiting on it (opening it to read would wait for a writer
    // for good), and the unsaved template stays as it was. The pipe holds a whole template, so a load that
    // opens it reads that template instead of hanging the test.
    auto window = StartWindow();
    EditorState& state = window->State();
    Pick(Find<DropDownList>(window.get(), "cbStartupTemplate"), 1);
    Find<QSpinBox>(window.get(), "cTemplateLevel")->setValue(41);
    state.CurrentSlot = 5;
    QVERIFY(state.TemplateChanged);
    const QByteArray before = TemplateBytes(state.CurrentTemplate);
    const QString fileBefore = state.TemplateFileName;
    const QString defBefore = state.Settings.DefTemp;

    TemplateBlock piped = DefaultTemplate();
    piped.Name.assign("Piped");
    const QString path = m_home->path() + QStringLiteral("/piped.qmvtemp");
    FedPipe pipe(path, TemplateBytes(piped));
    QVERIFY(pipe.made());
    dialogs::QueueAnswer(QMessageBox::Yes); // discard the changes
    dialogs::QueueFileName(path);
    dialogs::QueueAnswer(QMessageBox::Ok);
    Choose(*window, "menLoadTemplate");
    QCOMPARE(dialogs::AskedSoFar().size(), 2);
    QCOMPARE(dialogs::AskedSoFar().at(1).text, path + QStringLiteral(" is not a regular file"));
    QCOMPARE(TemplateBytes(state.CurrentTemplate), before);
    QCOMPARE(int(state.CurrentSlot), 5);
    QVERIFY(state.TemplateChanged);
    QCOMPARE(state.TemplateFileName, fileBefore);
    QCOMPARE(state.Settings.DefTemp, defBefore);
    QCOMPARE(Find<QLineEdit>(window.get(), "cTemplateName")->text(), QStringLiteral("Default"));

    // Save As onto a link to the pipe (a pipe stands in for a device such as /dev/zero): a save file would put
    // a regular file in the pipe's place. It is refused, the pipe and the link stay, and the template is
    // still unsaved, so the default template does not follow it.
    const QString link = m_home->path() + QStringLiteral("/link.qmvtemp");
    QVERIFY(QFile::link(path, link));
    dialogs::QueueFileName(link);
    dialogs::QueueAnswer(QMessageBox::Ok);
    Choose(*window, "menSaveAsTemplate");
    QCOMPARE(dialogs::AskedSoFar().size(), 3);
    QCOMPARE(dialogs::AskedSoFar().at(2).text, link + QStringLiteral(" is not a regular file"));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
    QVERIFY(state.TemplateChanged);
    QCOMPARE(state.Settings.DefTemp, defBefore);
}

void TestMainWindow::saveAsProposesNameAndWrites()
{
    auto window = StartWindow();
    EditorState& state = window->State();
    // The first proposal is the template's name, since "TemplateName" does not contain it.
    dialogs::QueueFileName(QString());
    state.TemplateChanged = true;
    Choose(*window, "menSaveAsTemplate");
    QCOMPARE(dialogs::ProposedFileNames(), QStringList{QStringLiteral("Default.qmvtemp")});
    QVERIFY(state.TemplateChanged);

    const QString path = m_home->path() + QStringLiteral("/Default Paladin.qmvtemp");
    dialogs::QueueFileName(path);
    Choose(*window, "menSaveAsTemplate");
    QCOMPARE(ReadAll(path), TemplateBytes(state.CurrentTemplate));
    QCOMPARE(state.TemplateFileName, path);
    QVERIFY(!state.TemplateChanged);
    // The last file chosen contains the name, so it is proposed again.
    dialogs::QueueFileName(QString());
    Choose(*window, "menSaveAsTemplate");
    QCOMPARE(dialogs::ProposedFileNames().last(), path);
    // A template without a name gets an empty proposal.
    state.CurrentTemplate.Name.assign("");
    dialogs::QueueFileName(QString());
    Choose(*window, "menSaveAsTemplate");
    QCOMPARE(dialogs::ProposedFileNames().last(), QString());
    // The default template follows Save As only with "Load Previous template on startup".
    QCOMPARE(state.Settings.DefTemp, DataFolder() + QStringLiteral("Default.qmvtemp"));

    // A file name cannot hold "/": the proposal has "-" in its place, and the file keeps the name as typed.
    auto* name = Find<QLineEdit>(window.get(), "cTemplateName");
    name->clear();
    name->setFocus();
    TypeText(name, QStringLiteral("Tank/Healer"));
    dialogs::QueueFileName(QString());
    Choose(*window, "menSaveAsTemplate");
    QCOMPARE(dialogs::ProposedFileNames().last(), QStringLiteral("Tank-Healer.qmvtemp"));
    const QString accepted = m_home->path() + QLatin1Char('/') + dialogs::ProposedFileNames().last();
    dialogs::QueueFileName(accepted);
    Choose(*window, "menSaveAsTemplate");
    QVERIFY(QFileInfo(accepted).isFile());
    TemplateBlock back;
    ReadTemplateFile(accepted, back);
    QCOMPARE(back.Name.bytes(), QByteArray("Tank/Healer"));
    // The file chosen holds the name as proposed, so it is proposed again.
    dialogs::QueueFileName(QString());
    Choose(*window, "menSaveAsTemplate");
    QCOMPARE(dialogs::ProposedFileNames().last(), accepted);
}

void TestMainWindow::saveAsOfADamagedNameProposesAFileName()
{
    // A damaged file's name holds control characters: the proposal drops them, so the file written, and the
    // default template that "Load Previous template on startup" makes of it, is the one proposed, with its
    // extension. The name in the file stays as it was.
    auto window = StartWindow();
    EditorState& state = window->State();
    Pick(Find<DropDownList>(window.get(), "cbStartupTemplate"), 1);
    static const char name[] = "Evil\tName\nLine/With/Slash\x81\0end";
    const QByteArray damaged(name, sizeof name - 1);
    TemplateBlock t = DefaultTemplate();
    t.Name.assign(damaged);
    const QString loaded = m_home->path() + QStringLiteral("/damaged.qmvtemp");
    WriteAll(loaded, TemplateBytes(t));
    dialogs::QueueFileName(loaded);
    Choose(*window, "menLoadTemplate");
    QCOMPARE(state.CurrentTemplate.Name.bytes(), damaged);

    dialogs::QueueFileName(QString());
    Choose(*window, "menSaveAsTemplate");
    QCOMPARE(dialogs::ProposedFileNames().last(), QStringLiteral("EvilNameLine-With-Slashend.qmvtemp"));
    const QString accepted = m_home->path() + QLatin1Char('/') + dialogs::ProposedFileNames().last();
    dialogs::QueueFileName(accepted);
    Choose(*window, "menSaveAsTemplate");
    QVERIFY(dialogs::AskedSoFar().isEmpty());
    QVERIFY(QFileInfo(accepted).isFile());
    QStringList files = QDir(m_home->path()).entryList(QDir::Files);
    files.sort();
    QCOMPARE(files, (QStringList{QStringLiteral("EvilNameLine-With-Slashend.qmvtemp"), QStringLiteral("damaged.qmvtemp")}));
    TemplateBlock back;
    ReadTemplateFile(accepted, back);
    QCOMPARE(back.Name.bytes(), damaged);
    QCOMPARE(state.Settings.DefTemp, accepted);
    QVERIFY(QString::fromUtf8(ReadAll(Ini())).contains(QStringLiteral("DefTemp=") + accepted + u'\n'));
}

void TestMainWindow::saveAsThroughTheFileDialogKeepsTheExtension()
{
    // The real file dialog, answered as a player does. A name holding a dot still gets ".qmvtemp", so File >
    // Load's filter lists the file; a file of the name as typed is another one, which nothing asks about and
    // nothing replaces.
    auto window = StartWindow();
    EditorState& state = window->State();
    dialogs::SetAnswersRequired(false);
    const auto required = qScopeGuard([] { dialogs::SetAnswersRequired(true); });
    auto* name = Find<QLineEdit>(window.get(), "cTemplateName");
    name->clear();
    name->setFocus();
    TypeText(name, QStringLiteral("Plan v1.5"));
    const QString folder = m_home->path();
    const QString typed = folder + QStringLiteral("/Plan v1.5");
    WriteAll(typed, "another file");
    QString proposed;
    {
        FileDialogAnswers answers({[&](QFileDialog& dialog) {
            proposed = FileNameBox(dialog)->text();
            TypeFileName(dialog, folder, QStringLiteral("Plan v1.5"));
        }});
        Choose(*window, "menSaveAsTemplate");
        QVERIFY2(answers.failure().isEmpty(), qPrintable(answers.failure()));
    }
    QCOMPARE(proposed, QStringLiteral("Plan v1.5.qmvtemp"));
    const QString written = typed + QStringLiteral(".qmvtemp");
    const QByteArray saved = TemplateBytes(state.CurrentTemplate);
    QCOMPARE(ReadAll(written), saved);
    QCOMPARE(ReadAll(typed), QByteArray("another file"));
    QCOMPARE(state.TemplateFileName, written);
    QVERIFY(dialogs::AskedSoFar().isEmpty());

    // The same name again: the question names the file that would be replaced. No shows the dialog again with
    // that file's name, and a cancel there writes nothing.
    Find<QSpinBox>(window.get(), "cTemplateLevel")->setValue(20);
    dialogs::QueueAnswer(QMessageBox::No);
    QString shownAgain;
    {
        FileDialogAnswers answers(
            {[&](QFileDialog& dialog) { TypeFileName(dialog, folder, QStringLiteral("Plan v1.5")); },
             [&](QFileDialog& dialog) {
                 shownAgain = dialog.directory().filePath(FileNameBox(dialog)->text());
                 dialog.reject();
             }});
        Choose(*window, "menSaveAsTemplate");
        QVERIFY2(answers.failure().isEmpty(), qPrintable(answers.failure()));
    }
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QCOMPARE(dialogs::AskedSoFar().at(0).caption, QStringLiteral("Replace file?"));
    QCOMPARE(dialogs::AskedSoFar().at(0).text,
             written + QStringLiteral(" already exists.\nDo you want to replace it?"));
    QCOMPARE(shownAgain, written);
    QCOMPARE(ReadAll(written), saved);
    QVERIFY(state.TemplateChanged);
}

void TestMainWindow::exitAndCloseAskOnlyWithChanges_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("File > Exit") << QStringLiteral("exit");
    QTest::newRow("closing the window") << QStringLiteral("close");
}

void TestMainWindow::exitAndCloseAskOnlyWithChanges()
{
    QFETCH(QString, how);
    auto window = StartWindow();
    const auto leave = [&] {
        if (how == QLatin1String("exit"))
            Choose(*window, "menExit");
        else
            window->close();
    };
    window->State().TemplateChanged = true;
    dialogs::QueueAnswer(QMessageBox::No);
    leave();
    QVERIFY(window->isVisible());
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QCOMPARE(dialogs::AskedSoFar().at(0).text,
             QStringLiteral("Do you really want to discard the changes you have made and exit?"));
    dialogs::QueueAnswer(QMessageBox::Yes);
    leave();
    QVERIFY(!window->isVisible());
    QCOMPARE(dialogs::AskedSoFar().size(), 2);

    window->show();
    window->State().TemplateChanged = false;
    leave();
    QVERIFY(!window->isVisible());
    QCOMPARE(dialogs::AskedSoFar().size(), 2);
}

void TestMainWindow::failingFileShowsErrorAndContinues_data()
{
    QTest::addColumn<bool>("quit");
    QTest::newRow("continue") << false;
    QTest::newRow("quit") << true;
}

void TestMainWindow::failingFileShowsErrorAndContinues()
{
    QFETCH(bool, quit);
    auto window = StartWindow();
    const QString shortFile = m_home->path() + QStringLiteral("/short.qmvtemp");
    WriteAll(shortFile, QByteArray(100, '\0'));
    const QByteArray before = TemplateBytes(window->State().CurrentTemplate);
    dialogs::QueueFileName(shortFile);
    dialogs::QueueAnswer(quit ? QMessageBox::Abort : QMessageBox::Ok);
    Choose(*window, "menLoadTemplate");
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QVERIFY(dialogs::AskedSoFar().at(0).text.contains(QStringLiteral("short.qmvtemp")));
    QCOMPARE(TemplateBytes(window->State().CurrentTemplate), before);
    QCOMPARE(QmvApplication::QuitRequested(), quit);
    QVERIFY(window->isVisible());

    // A failing write keeps the program running as well: a folder of the name is not replaced, and nothing asks
    // to replace it.
    if (!quit) {
        const QString folder = m_home->path() + QStringLiteral("/taken.qmvtemp");
        QVERIFY(QDir().mkpath(folder));
        dialogs::QueueFileName(folder);
        dialogs::QueueAnswer(QMessageBox::Ok);
        Choose(*window, "menSaveAsTemplate");
        QCOMPARE(dialogs::AskedSoFar().size(), 2);
        QCOMPARE(dialogs::AskedSoFar().at(1).text, folder + QStringLiteral(" is not a regular file"));
        QVERIFY(window->isVisible());
    }
}

void TestMainWindow::errorDialogEscAndCloseContinue_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("quits");
    QTest::newRow("Esc") << QStringLiteral("esc") << false;
    QTest::newRow("the dialog's close button") << QStringLiteral("close") << false;
    QTest::newRow("Continue") << QStringLiteral("continue") << false;
    QTest::newRow("Quit") << QStringLiteral("quit") << true;
}

void TestMainWindow::errorDialogEscAndCloseContinue()
{
    // The real error dialog, answered as a user would: only a click on Quit ends the program with its unsaved
    // work; Esc and closing the dialog mean Continue.
    QFETCH(QString, how);
    QFETCH(bool, quits);
    auto window = StartWindow();
    window->State().TemplateChanged = true;
    dialogs::SetAnswersRequired(false);
    const auto required = qScopeGuard([] { dialogs::SetAnswersRequired(true); });
    QString shown;
    QTimer::singleShot(0, window.get(), [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = box->text();
        if (how == QLatin1String("esc"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            box->close();
        else
            box->button(how == QLatin1String("quit") ? QMessageBox::Abort : QMessageBox::Ok)->click();
    });
    // A Save As into a folder that does not exist fails; the menu's handler shows the dialog.
    dialogs::QueueFileName(m_home->path() + QStringLiteral("/no such folder/Mine.qmvtemp"));
    Find<QAction>(window.get(), "menSaveAsTemplate")->trigger();
    QVERIFY2(shown.contains(QStringLiteral("Mine.qmvtemp")), qPrintable(shown));
    QCOMPARE(QmvApplication::QuitRequested(), quits);
    QVERIFY(window->isVisible());
    QVERIFY(window->State().TemplateChanged);
}

void TestMainWindow::loadErrorNamesTheFileAsItIs_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fragment");
    TemplateBlock badClass = DefaultTemplate();
    badClass.Class = 48;
    QTest::newRow("cut short") << QByteArray(100, '\0') << QStringLiteral("holds 100 bytes, a template needs 20788");
    QTest::newRow("class past the list") << TemplateBytes(badClass) << QStringLiteral("the class number 48");
}

void TestMainWindow::loadErrorNamesTheFileAsItIs()
{
    // A file name holding "%2" (as in a downloaded "a%2Fb") stays as it is in the message.
    QFETCH(QByteArray, content);
    QFETCH(QString, fragment);
    auto window = StartWindow();
    const QString path = m_home->path() + QStringLiteral("/Tank%2Fcut %1.qmvtemp");
    WriteAll(path, content);
    dialogs::QueueFileName(path);
    dialogs::QueueAnswer(QMessageBox::Ok);
    Choose(*window, "menLoadTemplate");
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    const QString message = dialogs::AskedSoFar().at(0).text;
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains(fragment), qPrintable(message));
    QCOMPARE(TemplateBytes(window->State().CurrentTemplate), DefaultTemplateBytes());
}

void TestMainWindow::helpLinksAndHiddenMenus()
{
    auto window = StartWindow();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    for (const char* name : {"helpItchio", "helpDiscord", "helpPaypal"})
        Choose(*window, name);
    QCOMPARE(catcher.urls.size(), 3);
    for (const QUrl& url : catcher.urls)
        QVERIFY(url.isValid() && !url.host().isEmpty());

    auto* twitch = Find<QAction>(window.get(), "helpTwitch");
    QVERIFY(!twitch->isVisible());
    QVERIFY(!twitch->isEnabled());
    QCOMPARE(twitch->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    twitch->trigger();
    QCOMPARE(catcher.urls.size(), 3);
    auto* extract = Find<QAction>(window.get(), "mnuExtract");
    QVERIFY(!extract->isVisible() && !extract->isEnabled());
    QVERIFY(!Find<QMenu>(window.get(), "menVault")->menuAction()->isVisible());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    struct Item {
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    for (const Item& item :
         {Item{"menNewTemplate", "&New", "Ctrl+N"}, Item{"menLoadTemplate", "&Load", "Ctrl+L"},
          Item{"menSaveAsTemplate", "Save &As", "Ctrl+S"}, Item{"menExit", "E&xit", "Ctrl+Q"},
          Item{"helpDiscord", "Join our &Discord", "Ctrl+J"}, Item{"helpPaypal", "Support us on &Paypal", "Ctrl+P"}}) {
        auto* action = Find<QAction>(window.get(), item.name);
        QCOMPARE(action->text(), QString::fromLatin1(item.caption));
        QCOMPARE(action->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut)));
    }
}

void TestMainWindow::frameGeometryAndDeveloperPage()
{
    auto window = StartWindow();
    QCOMPARE(window->minimumSize(), QSize(1024, 600));
    window->resize(1400, 900);
    QCoreApplication::processEvents();
    QCOMPARE(Find<QGroupBox>(window.get(), "gbOverview")->width(), 250);
    QCOMPARE(window->pgStats()->width(), 400);
    QVERIFY(window->pgItems()->width() > 364);
    QVERIFY(!window->pgStats()->isTabVisible(4));
    QCOMPARE(window->pgItems()->count(), 5);
    QCOMPARE(window->pgStats()->count(), 5);
    window.reset();

    StartOptions developer;
    developer.developer = true;
    window = StartWindow(developer);
    QVERIFY(window->pgStats()->isTabVisible(4));
    QCOMPARE(Find<ListBox>(window.get(), "manRegStats")->count(), 32);
    QCOMPARE(Find<ListBox>(window.get(), "manMythStats")->count(), 21);
    QCOMPARE(Find<ListBox>(window.get(), "scSkillStats")->count(), 89);
    QCOMPARE(Find<ListBox>(window.get(), "gemgrade")->count(), 10);
    QVERIFY(!Find<QLabel>(window.get(), "invislabel")->isVisibleTo(window.get()));

    // The developer page's button opens the compiler window modally; the window waits until it closes.
    QString opened;
    QTimer::singleShot(0, window.get(), [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    QTest::mouseClick(Find<QPushButton>(window.get(), "bJsonCompiler"), Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("FrmJSONCompiler"));
}

int main(int argc, char** argv)
{
    return RunWindowTests<TestMainWindow>(argc, argv);
}

#include "tst_mainwindow.moc"
