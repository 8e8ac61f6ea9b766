// The window's class, level and name controls, the Stats page with its influence memo and the Report page,
// driven in the started main window on a temporary data folder. Dialogs are answered through the hooks.
#include "editor/influence.h"
#include "editor/overview.h"
#include "editor/report.h"
#include "editor/statrows.h"
#include "editor/ui/application.h"
#include "editor/ui/controls.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/qmvmain.h"
#include "editor/ui/statspage.h"
#include "resources/qmvresources.h"
#include "tests/filedialog.h"
#include "tests/gui/richtemplate.h"
#include "tests/gui/wholetexts.h"
#include "tests/gui/windowtest.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include <memory>

namespace
{

// The six texts of a list row, as the report and the memo read them.
QStringList RowTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int c = 0; c < 6; ++c)
        texts.append(item->text(c));
    return texts;
}

} // namespace

class TestStatsPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadShowsTemplateInEveryView();
    void statViewListsEveryRow();
    void cutStatNamesShowWholeInTooltip();
    void userClassChangeRewritesFilters();
    void userLevelChangePullsFilters();
    void nameEditStoresName();
    void refreshSkipsSlotAndPageSendersUnlessALoaderMended();
    void slotAndTabClicksAfterAnEditKeepTheInfluenceView();
    void rowSelectionOpensInfluenceMemo();
    void reportButtons();
    void reportSaveFailsWithMessage();
    void reportSaveThroughTheFileDialog_data();
    void reportSaveThroughTheFileDialog();
    void reportSaveKeepsTheNameWhenAllFilesIsChosen();
    void reportSaveAskedAgainKeepsTheChosenFilter();
    void damagedTemplateShowsErrorAndContinues_data();
    void damagedTemplateShowsErrorAndContinues();
    void failingReportRefreshReportsOnce();

private:
    // Loads a template file through the File menu, as a user does.
    void Load(QmvMain& window, const TemplateBlock& t, const QString& name = QStringLiteral("rich.qmvtemp"));
    static QTreeWidgetItem* RowOf(QmvMain& window, int archtype, int stat)
    {
        auto* list = Find<QTreeWidget>(&window, "iStats");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            if (item->text(4).toInt() == archtype && item->text(5).toInt() == stat)
                return item;
        }
        return nullptr;
    }

    std::unique_ptr<QTemporaryDir> m_home;
};

void TestStatsPage::initTestCase()
{
    InitQmvResources();
}

void TestStatsPage::init()
{
    EnterTestHome(m_home);
}

void TestStatsPage::cleanup()
{
    LeaveTestHome(m_home);
}

void TestStatsPage::Load(QmvMain& window, const TemplateBlock& t, const QString& name)
{
    const QString path = m_home->path() + QLatin1Char('/') + name;
    QVERIFY(rich::Write(path, t));
    window.State().TemplateChanged = false;
    dialogs::QueueFileName(path);
    Choose(window, "menLoadTemplate");
}

void TestStatsPage::loadShowsTemplateInEveryView()
{
    auto window = StartWindow();
    const auto rich = rich::Template();
    Load(*window, *rich);
    const EditorState& state = window->State();

    // The load keeps every byte of the file, slot filters included, and leaves the template unchanged.
    QCOMPARE(rich::Bytes(state.CurrentTemplate), rich::Bytes(*rich));
    QVERIFY(!state.TemplateChanged);
    QCOMPARE(Find<QLineEdit>(window.get(), "cTemplateName")->text(), QStringLiteral("Rich Wizard"));
    QCOMPARE(Find<DropDownList>(window.get(), "cTemplateClass")->currentText(), QStringLiteral("Wizard (Albion)"));
    QCOMPARE(Find<QSpinBox>(window.get(), "cTemplateLevel")->value(), 50);
    QCOMPARE(int(state.AcuityStat), 6);
    QCOMPARE(int(state.ClassArmorFilter), 1);

    // The list shows the model's rows: texts, icons and colours; only the four visible columns, no header.
    auto* list = Find<QTreeWidget>(window.get(), "iStats");
    QVERIFY(list->isHeaderHidden());
    QVERIFY(list->isColumnHidden(4) && list->isColumnHidden(5));
    QVERIFY(!list->isColumnHidden(3));
    QCOMPARE(list->topLevelItemCount(), static_cast<int>(state.Stats.Rows.size()));
    QVERIFY(list->topLevelItemCount() > 8);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const StatRow& row = state.Stats.Rows[static_cast<std::size_t>(i)];
        const QTreeWidgetItem* item = list->topLevelItem(i);
        QCOMPARE(RowTexts(item), (QStringList{row.Caption, row.Total, row.Cap, row.Diff, row.A, row.B}));
        QVERIFY(!item->icon(0).isNull());
        const StatRowColors colors = StatRowColorsFor(row.ImageIndex);
        QCOMPARE(item->foreground(1).color().rgb() & 0xFFFFFF, colors.Text);
        if (row.IsHeader())
            QCOMPARE(item->background(0).color(), QColor(0, 255, 255));
    }
    // Acuity counts as Intelligence: 15 + 10 + 14 + 2 + 5 (the ring's bonus level is above 50).
    const QTreeWidgetItem* intel = RowOf(*window, 1, 6);
    QVERIFY(intel);
    QCOMPARE(intel->text(1), QStringLiteral("46"));
    QCOMPARE(RowOf(*window, 1, 11)->text(0), QStringLiteral("Acuity (Added to Int)"));
    // The Myth reduction raises Crush, Slash and Thrust.
    QCOMPARE(RowOf(*window, 2, 2)->text(1), QStringLiteral("3"));

    // Counted omnicraft gems mark the Omnicraft tab.
    auto* omni = Find<Page>(window.get(), "tOmnicraft");
    QCOMPARE(window->pgItems()->tabIconIndex(omni), 2);

    // The Report page shows the report of the template as the stats refresh left it.
    auto* box = Find<QPlainTextEdit>(window.get(), "ReportBox");
    const QStringList expected = BuildTemplateReport(state.CurrentTemplate, ReportFull, state.Stats.Rows,
                                                     state.Stats.Caps, OverviewRowTexts(state.CurrentTemplate));
    QCOMPARE(box->toPlainText(), expected.join(QLatin1Char('\n')));
    QVERIFY(box->toPlainText().startsWith(
        QStringLiteral("Quillmoth Vorlen v1.127.0.2 Template\nTemplate: Rich Wizard (Lv50)\n")));
    QVERIFY(box->toPlainText().contains(QStringLiteral(" - Intelligence : 46 /")));

    // A change of kind rebuilds at once.
    auto* kind = Find<DropDownList>(window.get(), "cbReportDetails");
    kind->setCurrentIndex(ReportProcsCharges);
    emit kind->activated(ReportProcsCharges);
    QVERIFY(box->toPlainText().startsWith(QStringLiteral("Quillmoth Vorlen v1.127.0.2 proc/charges overview")));
}

void TestStatsPage::statViewListsEveryRow()
{
    auto window = StartWindow();
    auto* list = Find<QTreeWidget>(window.get(), "iStats");
    // The default template has nothing equipped: only the eight section headers.
    QCOMPARE(list->topLevelItemCount(), 8);
    auto* view = Find<DropDownList>(window.get(), "cbStatView");
    view->setCurrentIndex(1);
    emit view->activated(1);
    QCOMPARE(window->State().Settings.StatView, 1);
    QCOMPARE(list->topLevelItemCount(), 234);
    view->setCurrentIndex(0);
    emit view->activated(0);
    QCOMPARE(list->topLevelItemCount(), 8);
}

void TestStatsPage::cutStatNamesShowWholeInTooltip()
{
    // Every stat listed: a name too long for its cell shows whole in the cell's tooltip, a name that fits has
    // none. The columns keep their widths and the list does not scroll sideways.
    auto window = StartWindow();
    auto* view = Find<DropDownList>(window.get(), "cbStatView");
    view->setCurrentIndex(1);
    emit view->activated(1);
    auto* list = Find<QTreeWidget>(window.get(), "iStats");
    QCOMPARE(list->topLevelItemCount(), 234);
    QCoreApplication::processEvents();
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(window->pgStats()->width(), 400);
    QCOMPARE(list->columnWidth(1), 62);
    QCOMPARE(list->columnWidth(3), 56);
    const QStyle* style = list->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QuietPopupWarnings quiet;
    QStringList cut;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        list->scrollToItem(item);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // The room the style gives the name: the cell less the icon, a focus-frame margin and a pixel each side.
        QStyleOptionViewItem cell;
        cell.initFrom(list);
        cell.rect = rect;
        cell.text = item->text(0);
        cell.icon = item->icon(0);
        cell.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        cell.decorationSize = list->iconSize();
        cell.decorationPosition = QStyleOptionViewItem::Left;
        cell.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, list).width() - 2 * margin;
        const bool tooLong = list->fontMetrics().horizontalAdvance(item->text(0)) > room;

        QHelpEvent help(QEvent::ToolTip, rect.center(), list->viewport()->mapToGlobal(rect.center()));
        QCoreApplication::sendEvent(list->viewport(), &help);
        const bool tip = QToolTip::isVisible() && QToolTip::text() == item->text(0);
        QVERIFY2(tip == tooLong, qPrintable(QStringLiteral("%1 (%2 pixels): %3")
                                                .arg(item->text(0))
                                                .arg(room)
                                                .arg(tip ? QStringLiteral("tooltip") : QStringLiteral("none"))));
        if (tooLong)
            cut.append(item->text(0));
    }
    QToolTip::hideText();
    QVERIFY2(cut.contains(QStringLiteral("Reactionary Style Damage Bonus (PvE Only)")), qPrintable(cut.join(", ")));
    QVERIFY(cut.size() < list->topLevelItemCount() / 2);
}

void TestStatsPage::userClassChangeRewritesFilters()
{
    auto window = StartWindow();
    auto rich = rich::Template();
    for (int s = 0; s < SlotCount; ++s)
        rich->Filters[s].AbsorbFilter = 3;
    Load(*window, *rich);
    EditorState& state = window->State();
    QCOMPARE(state.CurrentTemplate.Filters[0].AbsorbFilter, 3); // a load leaves the filters as stored

    auto* classes = Find<DropDownList>(window.get(), "cTemplateClass");
    classes->setCurrentIndex(22);
    emit classes->activated(22);
    const TemplateBlock& t = state.CurrentTemplate;
    QCOMPARE(int(t.Class), 22);
    QCOMPARE(int(t.Realm), 3);
    QCOMPARE(int(t.ClassBit), 16);
    QCOMPARE(int(state.AcuityStat), 0);
    QCOMPARE(int(state.ClassArmorFilter), 2);
    for (const FilterBlock& f : t.Filters) {
        QCOMPARE(int(f.Class), 22);
        QCOMPARE(int(f.Realm), 3);
        QCOMPARE(int(f.AbsorbFilter), f.Slot >= 8 && f.Slot <= 13 ? 2 : 0);
    }
    QVERIFY(state.TemplateChanged);
    // The stats follow: the Acuity no longer counts as Intelligence.
    QCOMPARE(RowOf(*window, 1, 11)->text(0), QStringLiteral("Acuity (Added to ?)"));
    QCOMPARE(RowOf(*window, 1, 6)->text(1), QStringLiteral("41"));
}

void TestStatsPage::userLevelChangePullsFilters()
{
    auto window = StartWindow();
    auto rich = rich::Template();
    for (int s = 0; s < SlotCount; ++s) {
        rich->Filters[s].MinBLV = s % 2 ? 45 : 30;
        rich->Filters[s].MaxBLV = 51;
    }
    Load(*window, *rich);
    EditorState& state = window->State();
    const QString strengthCapAt50 = RowOf(*window, 1, 6)->text(2);

    Find<QSpinBox>(window.get(), "cTemplateLevel")->setValue(40);
    QCOMPARE(int(state.CurrentTemplate.Level), 40);
    for (int s = 0; s < SlotCount; ++s) {
        QCOMPARE(int(state.CurrentTemplate.Filters[s].MaxBLV), 40);
        QCOMPARE(int(state.CurrentTemplate.Filters[s].MinBLV), s % 2 ? 40 : 30);
    }
    QVERIFY(state.TemplateChanged);
    QVERIFY(RowOf(*window, 1, 6)->text(2) != strengthCapAt50);
    QVERIFY(Find<QPlainTextEdit>(window.get(), "ReportBox")->toPlainText().contains(QStringLiteral("(Lv40)")));

    // Loading a template of another level shows it without touching the stored bonus levels.
    rich->Level = 30;
    Load(*window, *rich, QStringLiteral("level30.qmvtemp"));
    QCOMPARE(Find<QSpinBox>(window.get(), "cTemplateLevel")->value(), 30);
    QCOMPARE(rich::Bytes(state.CurrentTemplate), rich::Bytes(*rich));
    QVERIFY(!state.TemplateChanged);
}

void TestStatsPage::nameEditStoresName()
{
    auto window = StartWindow();
    auto* name = Find<QLineEdit>(window.get(), "cTemplateName");
    name->clear();
    window->State().TemplateChanged = false;
    QTest::keyClicks(name, QStringLiteral("Mine"));
    QCOMPARE(window->State().CurrentTemplate.Name.bytes(), QByteArray("Mine"));
    QVERIFY(window->State().TemplateChanged);

    // While the window starts, the box's changes do not reach the template.
    window->State().StartingUp = true;
    name->setText(QStringLiteral("Other"));
    window->State().StartingUp = false;
    QCOMPARE(window->State().CurrentTemplate.Name.bytes(), QByteArray("Mine"));

    // Typing stops at 51 characters; a loaded name of 76 is shown and stored whole.
    name->clear();
    QTest::keyClicks(name, QString(60, QLatin1Char('x')));
    QCOMPARE(window->State().CurrentTemplate.Name.size(), 51);
    auto rich = rich::Template();
    rich::Name(rich->Name, QByteArray(76, 'y').constData());
    Load(*window, *rich);
    QCOMPARE(name->text(), QString(76, QLatin1Char('y')));
    QCOMPARE(window->State().CurrentTemplate.Name.size(), 76);
    // The user can shorten such a name, not lengthen it.
    name->setFocus();
    name->end(false);
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClicks(name, QStringLiteral("zz"));
    QCOMPARE(window->State().CurrentTemplate.Name.size(), 75);
    // The report picks the name up at its next rebuild.
    QTest::mouseClick(Find<QPushButton>(window.get(), "bRepRefresh"), Qt::LeftButton);
    QVERIFY(Find<QPlainTextEdit>(window.get(), "ReportBox")
                ->toPlainText()
                .contains(QStringLiteral("Template: %1 (Lv50)").arg(QString(75, QLatin1Char('y')))));

    // A paste over the whole of a long loaded name is held to the typing limit, even one that starts like the old name.
    for (const QChar c : {QLatin1Char('p'), QLatin1Char('y')}) {
        name->selectAll();
        QGuiApplication::clipboard()->setText(QString(80, c));
        QTest::keySequence(name, QKeySequence::Paste);
        QCOMPARE(name->text(), QString(51, c));
        QCOMPARE(window->State().CurrentTemplate.Name.bytes(), QByteArray(51, c.toLatin1()));
        Load(*window, *rich);
    }
}

void TestStatsPage::refreshSkipsSlotAndPageSendersUnlessALoaderMended()
{
    auto window = StartWindow();
    auto* page = Find<StatsPage>(window.get(), "tStatTab");
    auto* list = Find<QTreeWidget>(window.get(), "iStats");
    QObject* cEquip = window->findChild<QObject*>(QStringLiteral("cEquip"));
    QObject* pgItems = window->findChild<QObject*>(QStringLiteral("pgItems"));
    // A slot or page change leaves the rows as the last rebuild left them, whatever changed since.
    const QTreeWidgetItem* first = list->topLevelItem(0);
    *window->State().CurrentTemplate.OmniGems = rich::Bonus(1, 1, 9);
    for (QObject* sender : {cEquip, pgItems}) {
        QVERIFY(!page->StatRefresh(sender));
        QCOMPARE(list->topLevelItem(0), first);
    }
    // While a loader fills its controls nothing is rebuilt, not even after a mend.
    const StatTable totals = window->State().Stats.Totals;
    window->State().LoaderMended = true;
    window->State().ControlsLoading = true;
    QVERIFY(!page->StatRefresh(window.get()));
    QCOMPARE(list->topLevelItemCount(), 8);
    QVERIFY(window->State().Stats.Totals == totals);
    window->State().ControlsLoading = false;
    // After a loader mended a record a slot or page change rebuilds once; the rebuild takes the mend.
    QVERIFY(page->StatRefresh(cEquip));
    QCOMPARE(list->topLevelItemCount(), 9);
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("Strength"));
    QVERIFY(!window->State().LoaderMended);
    QVERIFY(!page->StatRefresh(pgItems));
    // Any other rebuild takes a mend too.
    window->State().LoaderMended = true;
    QVERIFY(page->StatRefresh(window.get()));
    QVERIFY(!page->StatRefresh(cEquip));
}

void TestStatsPage::slotAndTabClicksAfterAnEditKeepTheInfluenceView()
{
    // Typing a name changes the template without a stats rebuild; the next slot click or item tab must still
    // leave the selected stat and its influence memo as they were.
    auto window = StartWindow();
    Load(*window, *rich::Template());
    auto* list = Find<QTreeWidget>(window.get(), "iStats");
    auto* memo = Find<QPlainTextEdit>(window.get(), "mItemInfluence");
    auto* cEquip = Find<ListBox>(window.get(), "cEquip");
    list->setCurrentItem(RowOf(*window, 1, 6));
    QCOMPARE(memo->height(), 200);
    const QString lines = memo->toPlainText();

    QTest::keyClicks(Find<QLineEdit>(window.get(), "cTemplateName"), QStringLiteral("z"));
    QVERIFY(window->State().TemplateChanged);
    const TemplateBlock& t = window->State().CurrentTemplate;
    int other = 1;
    while (t.SlotSource[other] != t.SlotSource[window->State().CurrentSlot])
        ++other;
    cEquip->scrollToItem(cEquip->item(other));
    QTest::mouseClick(cEquip->viewport(), Qt::LeftButton, {}, cEquip->visualItemRect(cEquip->item(other)).center());
    QCOMPARE(int(window->State().CurrentSlot), other);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(memo->height(), 200);
    QCOMPARE(memo->toPlainText(), lines);

    QTest::keyClicks(Find<QLineEdit>(window.get(), "cTemplateName"), QStringLiteral("z"));
    QTabBar* tabs = window->pgItems()->tabBar();
    const int next = (tabs->currentIndex() + 1) % tabs->count();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(next).center());
    QCOMPARE(tabs->currentIndex(), next);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(memo->height(), 200);
}

void TestStatsPage::rowSelectionOpensInfluenceMemo()
{
    auto window = StartWindow();
    Load(*window, *rich::Template());
    auto* list = Find<QTreeWidget>(window.get(), "iStats");
    auto* memo = Find<QPlainTextEdit>(window.get(), "mItemInfluence");
    QCOMPARE(memo->height(), 0);

    QTreeWidgetItem* intel = RowOf(*window, 1, 6);
    list->setCurrentItem(intel);
    QCOMPARE(memo->height(), 200);
    const TemplateBlock& t = window->State().CurrentTemplate;
    StatBonus key{};
    key.Archtype = 1;
    key.Stat = 6;
    const QString lines = InfluenceLines(t, key, OverviewRowTexts(t)).join(QLatin1Char('\n'));
    QCOMPARE(memo->toPlainText(), lines);
    // Every Intelligence source, the acuity and the ring beyond the level included.
    QVERIFY(lines.startsWith(QStringLiteral("Stats effecting: Intelligence\n")));
    QVERIFY(lines.contains(QStringLiteral("Acuity : 5")));
    QVERIFY(lines.contains(QStringLiteral("Ring of Ages")));
    QVERIFY(lines.contains(QStringLiteral("Gem 1 : Intelligence : 2")));

    // A section header leaves the memo as it was.
    list->setCurrentItem(list->topLevelItem(0));
    QCOMPARE(memo->height(), 200);
    QCOMPARE(memo->toPlainText(), lines);

    // Another row replaces the lines; no selection closes the memo.
    list->setCurrentItem(RowOf(*window, 2, 4));
    QVERIFY(memo->toPlainText().startsWith(QStringLiteral("Stats effecting: Heat Resist")));
    list->clearSelection();
    QCOMPARE(memo->height(), 0);
    QVERIFY(memo->toPlainText().isEmpty());

    // A rebuild leaves no row selected, so it closes the memo too.
    list->setCurrentItem(RowOf(*window, 1, 6));
    QCOMPARE(memo->height(), 200);
    QTest::mouseClick(Find<QPushButton>(window.get(), "bRepRefresh"), Qt::LeftButton);
    QCOMPARE(memo->height(), 200);
    auto* view = Find<DropDownList>(window.get(), "cbStatView");
    view->setCurrentIndex(1);
    emit view->activated(1);
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(memo->height(), 0);
}

void TestStatsPage::reportButtons()
{
    auto window = StartWindow();
    Load(*window, *rich::Template());
    window->pgStats()->setActivePage(Find<Page>(window.get(), "tReport"));
    auto* box = Find<QPlainTextEdit>(window.get(), "ReportBox");
    Find<QCheckBox>(window.get(), "cbReportEditing")->setChecked(false);
    QVERIFY(!box->isReadOnly());
    // The buttons take the box's text with the user's edits.
    box->appendPlainText(QStringLiteral("My own line"));
    const QString text = box->toPlainText();
    QVERIFY(text.count(QLatin1Char('\n')) > 10);

    dialogs::QueueAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(window.get(), "bRepCopy"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QCOMPARE(dialogs::AskedSoFar().last().caption, QStringLiteral("Copied!"));
    QCOMPARE(dialogs::AskedSoFar().last().text, QStringLiteral("Report copied to clipboard!"));
    QCOMPARE(box->textCursor().position(), 1);
    QVERIFY(!box->textCursor().hasSelection());

    // Saving writes CR LF line ends; cancelling writes nothing and says nothing.
    const QString path = m_home->path() + QStringLiteral("/Report.txt");
    dialogs::QueueFileName(path);
    dialogs::QueueAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(window.get(), "bSaveReport"), Qt::LeftButton);
    QCOMPARE(dialogs::AskedSoFar().last().caption, QStringLiteral("Report saved"));
    QCOMPARE(dialogs::AskedSoFar().last().text, QStringLiteral("Report saved"));
    const QByteArray saved = ReadAll(path);
    QVERIFY(saved.startsWith(text.toUtf8().replace("\n", "\r\n")));
    QVERIFY(!QByteArray(saved).replace("\r\n", "").contains('\n'));
    QCOMPARE(dialogs::ProposedFileNames().last(), QStringLiteral("Report.txt"));
    const qsizetype asked = dialogs::AskedSoFar().size();
    dialogs::QueueFileName(QString());
    QTest::mouseClick(Find<QPushButton>(window.get(), "bSaveReport"), Qt::LeftButton);
    QCOMPARE(dialogs::AskedSoFar().size(), asked);

    // The forum and paste-site buttons open their page and copy the report.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    QGuiApplication::clipboard()->clear();
    dialogs::QueueAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(window.get(), "bHerald"), Qt::LeftButton);
    dialogs::QueueAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(window.get(), "bPasteBin"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(catcher.urls,
             (QList<QUrl>{QUrl(QString::fromLatin1(ForumAddress)), QUrl(QString::fromLatin1(PasteSiteAddress))}));
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QCOMPARE(dialogs::AskedSoFar().last().caption, QStringLiteral("Copied!"));

    // Refresh replaces the edits.
    QTest::mouseClick(Find<QPushButton>(window.get(), "bRepRefresh"), Qt::LeftButton);
    QVERIFY(!box->toPlainText().contains(QStringLiteral("My own line")));
}

void TestStatsPage::reportSaveFailsWithMessage()
{
    auto window = StartWindow();
    // A folder in place of the file: the write fails, the error names the file, "Report saved" never shows.
    const QString path = m_home->path() + QStringLiteral("/Taken.txt");
    QVERIFY(QDir().mkpath(path));
    dialogs::QueueFileName(path);
    dialogs::QueueAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(window.get(), "bSaveReport"), Qt::LeftButton);
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QVERIFY(dialogs::AskedSoFar().last().text.contains(QStringLiteral("Taken.txt")));
    QVERIFY(!QmvApplication::QuitRequested());
    QVERIFY(window->isVisible());
}

void TestStatsPage::reportSaveThroughTheFileDialog_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("Text Files, a dot") << "Text Files (*.txt)"
                                       << "notes.v2"
                                       << "notes.v2.txt";
    QTest::newRow("All Files, a dot") << "All Files (*)"
                                      << "notes.v2"
                                      << "notes.v2";
    QTest::newRow("All Files, no dot") << "All Files (*)"
                                       << "notes"
                                       << "notes";
}

void TestStatsPage::reportSaveThroughTheFileDialog()
{
    // The real file dialog, answered as a player does: Text Files writes a ".txt" file, also for a name that
    // holds a dot; All Files writes the name as typed.
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    auto window = StartWindow();
    window->pgStats()->setActivePage(Find<Page>(window.get(), "tReport"));
    const QString text = Find<QPlainTextEdit>(window.get(), "ReportBox")->toPlainText();
    dialogs::SetAnswersRequired(false);
    const auto required = qScopeGuard([] { dialogs::SetAnswersRequired(true); });
    const QString folder = m_home->path() + QStringLiteral("/reports");
    QVERIFY(QDir().mkpath(folder));
    QString chosenFilter;
    dialogs::QueueAnswer(QMessageBox::Ok); // "Report saved"
    FileDialogAnswers answers({[&](QFileDialog& dialog) {
        TypeFileName(dialog, folder, typed, filter);
        chosenFilter = dialog.selectedNameFilter();
    }});
    QTest::mouseClick(Find<QPushButton>(window.get(), "bSaveReport"), Qt::LeftButton);
    QVERIFY2(answers.failure().isEmpty(), qPrintable(answers.failure()));
    QCOMPARE(chosenFilter, filter);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    QVERIFY(ReadAll(folder + QLatin1Char('/') + written).startsWith(text.toUtf8().replace("\n", "\r\n")));
    QCOMPARE(dialogs::AskedSoFar().last().text, QStringLiteral("Report saved"));
}

void TestStatsPage::reportSaveKeepsTheNameWhenAllFilesIsChosen()
{
    // Qt's dialog gives the name the extension of a filter chosen after it was typed; All Files has none to give,
    // so the name stays as typed and is written so.
    auto window = StartWindow();
    window->pgStats()->setActivePage(Find<Page>(window.get(), "tReport"));
    dialogs::SetAnswersRequired(false);
    const auto required = qScopeGuard([] { dialogs::SetAnswersRequired(true); });
    const QString folder = m_home->path() + QStringLiteral("/reports");
    QVERIFY(QDir().mkpath(folder));
    QString shown;
    dialogs::QueueAnswer(QMessageBox::Ok); // "Report saved"
    FileDialogAnswers answers({[&](QFileDialog& dialog) {
        OpenFolder(dialog, folder);
        TypeName(dialog, QStringLiteral("Report.txt"));
        PickFilter(dialog, QStringLiteral("All Files (*)"));
        shown = FileNameBox(dialog)->text();
        ClickSave(dialog);
    }});
    QTest::mouseClick(Find<QPushButton>(window.get(), "bSaveReport"), Qt::LeftButton);
    QVERIFY2(answers.failure().isEmpty(), qPrintable(answers.failure()));
    QCOMPARE(shown, QStringLiteral("Report.txt"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Report.txt")});
}

void TestStatsPage::reportSaveAskedAgainKeepsTheChosenFilter()
{
    // "No" to replacing a file chosen under All Files: the dialog again, under All Files, so the name it holds is
    // still the one that would be written; closing it then writes nothing.
    auto window = StartWindow();
    window->pgStats()->setActivePage(Find<Page>(window.get(), "tReport"));
    dialogs::SetAnswersRequired(false);
    const auto required = qScopeGuard([] { dialogs::SetAnswersRequired(true); });
    const QString folder = m_home->path() + QStringLiteral("/reports");
    QVERIFY(QDir().mkpath(folder));
    const QString notes = folder + QStringLiteral("/Notes");
    {
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("old notes"), 9);
    }
    dialogs::QueueAnswer(QMessageBox::No); // "Replace file?"
    QString filterAgain;
    QString nameAgain;
    FileDialogAnswers answers({[&](QFileDialog& dialog) { TypeFileName(dialog, folder, "Notes", "All Files (*)"); },
                               [&](QFileDialog& dialog) {
                                   filterAgain = dialog.selectedNameFilter();
                                   nameAgain = FileNameBox(dialog)->text();
                                   dialog.reject();
                               }});
    QTest::mouseClick(Find<QPushButton>(window.get(), "bSaveReport"), Qt::LeftButton);
    QVERIFY2(answers.failure().isEmpty(), qPrintable(answers.failure()));
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QVERIFY(dialogs::AskedSoFar().first().text.contains(notes));
    QCOMPARE(filterAgain, QStringLiteral("All Files (*)"));
    QCOMPARE(nameAgain, QStringLiteral("Notes"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Notes")});
    QCOMPARE(ReadAll(notes), QByteArray("old notes"));
}

void TestStatsPage::damagedTemplateShowsErrorAndContinues_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("stat beyond its list") << 0 << "40" << true;
    QTest::newRow("stat 200 of the Attributes list") << 4 << "entry 200 of the Attributes list" << true;
    QTest::newRow("effect beyond the effect list") << 1 << "500" << true;
    QTest::newRow("proc beyond the proc list") << 2 << "500" << true;
    QTest::newRow("class above 47") << 3 << "60" << false;
}

void TestStatsPage::damagedTemplateShowsErrorAndContinues()
{
    QFETCH(int, damage);
    QFETCH(QString, message);
    QFETCH(bool, loaded);
    auto window = StartWindow();
    Load(*window, *rich::Template());
    auto damaged = rich::Template();
    rich::Name(damaged->Name, "Damaged");
    switch (damage) {
    case 0:
        damaged->VaultItems[0].Bonuses[5] = rich::Bonus(1, 40, 3); // the Attributes list has 32 entries
        break;
    case 4:
        damaged->VaultItems[0].Bonuses[5] = rich::Bonus(1, 200, 3);
        break;
    case 1:
        damaged->ManualItems[1].Abilities[0] = {2, 500};
        break;
    case 2:
        damaged->CraftItems[2].Proc = 500;
        break;
    default:
        damaged->Class = 60;
        break;
    }
    const QByteArray before = rich::Bytes(window->State().CurrentTemplate);
    dialogs::QueueAnswer(QMessageBox::Ok);
    Load(*window, *damaged, QStringLiteral("damaged.qmvtemp"));
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    const QString shown = dialogs::AskedSoFar().last().text;
    QVERIFY2(shown.contains(message) && shown.contains(QStringLiteral("damaged.qmvtemp")), qPrintable(shown));
    QVERIFY(!QmvApplication::QuitRequested());
    QVERIFY(window->isVisible());
    const EditorState& state = window->State();
    QCOMPARE(rich::Bytes(state.CurrentTemplate) == before, !loaded);
    auto* box = Find<QPlainTextEdit>(window.get(), "ReportBox");
    const QString path = m_home->path() + QStringLiteral("/damaged.qmvtemp");
    if (loaded) {
        // The load finished as a load and says so; no view hands out the previous template's report.
        QVERIFY2(shown.contains(QStringLiteral("was loaded")), qPrintable(shown));
        QCOMPARE(state.TemplateFileName, path);
        QVERIFY(!state.TemplateChanged);
        QCOMPARE(Find<QLineEdit>(window.get(), "cTemplateName")->text(), QStringLiteral("Damaged"));
        QVERIFY(!box->toPlainText().contains(QStringLiteral("Rich Wizard")));
        dialogs::QueueAnswer(QMessageBox::Ok);
        QTest::mouseClick(Find<QPushButton>(window.get(), "bRepCopy"), Qt::LeftButton);
        QVERIFY(!QGuiApplication::clipboard()->text().contains(QStringLiteral("Rich Wizard")));
    } else {
        QVERIFY(state.TemplateFileName != path);
        QVERIFY(box->toPlainText().contains(QStringLiteral("Rich Wizard")));
    }
    const auto asked = dialogs::AskedSoFar().size();

    // The program goes on: a sound template loads and shows its report.
    Load(*window, *rich::Template());
    QCOMPARE(dialogs::AskedSoFar().size(), asked);
    QVERIFY(Find<QPlainTextEdit>(window.get(), "ReportBox")->toPlainText().contains(QStringLiteral("Rich Wizard")));
}

// With the report page in front a stats refresh ends in a report rebuild; when that rebuild fails, the user
// hears of it once and the change that asked for the refresh stops there.
void TestStatsPage::failingReportRefreshReportsOnce()
{
    auto window = StartWindow();
    Load(*window, *rich::Template());
    window->pgStats()->setActivePage(Find<Page>(window.get(), "tReport"));
    EditorState& state = window->State();
    state.CurrentTemplate.CraftItems[2].Proc = 500; // past the proc list
    const std::uint8_t maxBefore = state.CurrentTemplate.Filters[0].MaxBLV;
    state.TemplateChanged = false;
    const auto asked = dialogs::AskedSoFar().size();

    dialogs::QueueAnswer(QMessageBox::Ok);
    Find<QSpinBox>(window.get(), "cTemplateLevel")->setValue(40);
    QCOMPARE(dialogs::AskedSoFar().size(), asked + 1);
    QVERIFY2(dialogs::AskedSoFar().last().text.contains(QStringLiteral("500")),
             qPrintable(dialogs::AskedSoFar().last().text));
    QCOMPARE(int(state.CurrentTemplate.Level), 40);
    QCOMPARE(state.CurrentTemplate.Filters[0].MaxBLV, maxBefore);
    QVERIFY(!state.TemplateChanged);
}

int main(int argc, char** argv)
{
    return RunWindowTests<TestStatsPage>(argc, argv);
}

#include "tst_statspage.moc"
