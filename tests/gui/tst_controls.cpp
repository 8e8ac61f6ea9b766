// The event rules of the window's controls, each tested directly, the name boxes' rules and the row icons.
#include "editor/ui/controls.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/nameedit.h"
#include "editor/ui/staticons.h"
#include "tests/gui/wholetexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace
{

// A page that writes its show and hide events into a shared log.
class LoggingPage : public Page
{
public:
    // The page keeps only a reference to the log and does not own it; each test declares its log
    // before the PageControl, so the log is destroyed after the pages that write into it.
    LoggingPage(const QString& name, QStringList& log) : Page(name), m_log(log) {}
    void load(QObject* sender) override
    {
        // The tests expect the page control to pass the page itself as the sender, so switching to
        // B logs "show B by B".
        m_log.append(QStringLiteral("show %1 by %2").arg(objectName(), sender->objectName()));
    }
    // Each unload adds one "hide <name>" entry, which lets the tests check whether hiding runs
    // before or after showing.
    void unload() override { m_log.append(QStringLiteral("hide %1").arg(objectName())); }

private:
    QStringList& m_log;
};

// A page whose loader fails, as the vault page's does when the vault file cannot be read.
class FailingPage : public Page
{
public:
    using Page::Page;
    // The message is the text that loaderErrorOnTabClickIsReported expects to find in the reported
    // error box.
    void load(QObject*) override { throw std::runtime_error("the loader failed"); }
};

} // namespace

// Qt Test runs each private slot as a test case; a slot whose name ends in _data supplies the rows
// that the slot of the same name reads with QFETCH.
class TestControls : public QObject
{
    Q_OBJECT
private slots:
    void radioGroupIndexFromCode();
    void radioGroupUserClick();
    void pageFromCodeRunsLoaderOnly();
    void tabClickRunsLoaderHideThenChange();
    void loaderErrorOnTabClickIsReported();
    void hideAndShowRunsHideThenLoader();
    void pageFromCodeFocusesItsFirstControl();
    void dropDownFromCodeIsSilent_data();
    void dropDownFromCodeIsSilent();
    void dropDownUserChoice();
    void dropDownShowsStoredValue_data();
    void dropDownShowsStoredValue();
    void dropDownOpensAsWideAsItsLines_data();
    void dropDownOpensAsWideAsItsLines();
    void dropDownTipFollowsCutText();
    void elidingButtonKeepsBothEnds_data();
    void elidingButtonKeepsBothEnds();
    void listBoxIndexFromCode();
    void listBoxLineTextKeepsSelection();
    void lineListBoxRules();
    void editsRaiseOnChangedValueOnly();
    void disabledControlHandsFocusOn_data();
    void disabledControlHandsFocusOn();
    void nameEditTakesWhatTheRecordHolds_data();
    void nameEditTakesWhatTheRecordHolds();
    void statIcons_data();
    void statIcons();
};

void TestControls::radioGroupIndexFromCode()
{
    // The group gets four entries, so the valid indexes are 0 to 3, with -1 meaning that nothing
    // is chosen.
    RadioGroup group(QStringLiteral("rSlotChoice"), QStringLiteral("Currently Equipped"),
                     {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, 2);
    QSignalSpy changed(&group, &RadioGroup::selectionChanged);
    // A new group starts with nothing chosen.
    QCOMPARE(group.itemIndex(), -1);
    // A change made from code raises selectionChanged once, so a record loaded into the group
    // notifies listeners the same way a real edit does.
    group.setItemIndex(2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(group.itemIndex(), 2);
    // Setting the index that is already chosen raises nothing.
    group.setItemIndex(2);
    QCOMPARE(changed.count(), 1);
    // Clearing the choice to -1 is a real change and raises the signal a second time.
    group.setItemIndex(-1);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(group.itemIndex(), -1);

    // 4 is one past the last of the four entries, and -2 is below the -1 that means none; both
    // must be rejected.
    for (int bad : {4, -2}) {
        try {
            group.setItemIndex(bad);
            QFAIL("an index out of bounds must fail");
        } catch (const IndexOutOfBounds& e) {
            // The message names the control and its valid range, for example "rSlotChoice Index 4
            // out of bounds 0 .. 3".
            QCOMPARE(QString::fromLatin1(e.what()),
                     QStringLiteral("rSlotChoice Index %1 out of bounds 0 .. 3").arg(bad));
        }
    }
    // A rejected index leaves both the signal count and the current choice as they were.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(group.itemIndex(), -1);
}

void TestControls::radioGroupUserClick()
{
    RadioGroup group(QStringLiteral("g"), QString(), {QStringLiteral("a"), QStringLiteral("b")}, 1);
    group.show();
    // The first entry is chosen before the spy exists, so only the click is counted.
    group.setItemIndex(0);
    QSignalSpy changed(&group, &RadioGroup::selectionChanged);
    // The group names its buttons "<group name>_<index>", so the button for entry 1 of group "g"
    // is "g_1".
    auto* second = group.findChild<QRadioButton*>(QStringLiteral("g_1"));
    QVERIFY(second);
    // A mouse click on another entry raises selectionChanged once and moves the index to 1.
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(group.itemIndex(), 1);
    // A click on the entry already chosen changes nothing.
    QTest::mouseClick(second, Qt::LeftButton);
    // The second click on the chosen entry leaves the count at 1.
    QCOMPARE(changed.count(), 1);
}

void TestControls::pageFromCodeRunsLoaderOnly()
{
    QStringList log;
    PageControl pages(QStringLiteral("pgItems"));
    auto* a = new LoggingPage(QStringLiteral("A"), log);
    auto* b = new LoggingPage(QStringLiteral("B"), log);
    pages.addPage(a, QStringLiteral("A"));
    pages.addPage(b, QStringLiteral("B"));
    QSignalSpy changed(&pages, &PageControl::pageChanged);
    // Adding pages does not run any loader.
    QVERIFY(log.isEmpty());

    // Switching pages from code runs the new page's loader first and the old page's unload after
    // it; pageChanged is never raised.
    pages.setActivePage(b);
    // The order is show B, then hide A.
    QCOMPARE(log, (QStringList{QStringLiteral("show B by B"), QStringLiteral("hide A")}));
    QCOMPARE(pages.activePage(), b);
    // The page in front already: nothing.
    pages.setActivePage(b);
    QCOMPARE(log.size(), 2);
    // Choosing the page that is already in front runs neither hook, and the spy confirms that no
    // change signal was raised from code.
    QCOMPARE(changed.count(), 0);
}

void TestControls::tabClickRunsLoaderHideThenChange()
{
    QStringList log;
    PageControl pages(QStringLiteral("pgItems"));
    auto* a = new LoggingPage(QStringLiteral("A"), log);
    auto* b = new LoggingPage(QStringLiteral("B"), log);
    pages.addPage(a, QStringLiteral("First"));
    pages.addPage(b, QStringLiteral("Second"));
    // The change event reloads the active page, as the item pages' refresh does.
    connect(&pages, &PageControl::pageChanged, &pages, [&] {
        log.append(QStringLiteral("changed"));
        pages.hideAndShowActivePage();
    });
    pages.resize(400, 300);
    pages.show();
    // The window must be exposed before the tab rectangles are valid for a click.
    QVERIFY(QTest::qWaitForWindowExposed(&pages));

    // Clicking the middle of tab 1 runs B's loader, A's unload and then pageChanged; the handler
    // then adds "hide B" and "show B by B".
    QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(1).center());
    QCOMPARE(log, (QStringList{QStringLiteral("show B by B"), QStringLiteral("hide A"), QStringLiteral("changed"),
                               QStringLiteral("hide B"), QStringLiteral("show B by B")}));
    // A click on the tab in front raises nothing.
    log.clear();
    // QTabBar raises no current-tab change for a click on the current tab, so neither the hooks
    // nor the handler run.
    QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(1).center());
    QVERIFY(log.isEmpty());
}

void TestControls::loaderErrorOnTabClickIsReported()
{
    // The error goes to the error report from the page control itself; the click's remaining events do not run.
    QStringList log;
    PageControl pages(QStringLiteral("pgStats"));
    pages.addPage(new LoggingPage(QStringLiteral("A"), log), QStringLiteral("First"));
    pages.addPage(new FailingPage(QStringLiteral("B")), QStringLiteral("Second"));
    QSignalSpy changed(&pages, &PageControl::pageChanged);
    pages.resize(400, 300);
    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    // The hooks are reset first so that AskedSoFar counts only the box this click raises; the
    // queued Ok answers that one box.
    dialogs::ResetHooks();
    dialogs::QueueAnswer(QMessageBox::Ok);
    QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(1).center());
    // The loader's exception becomes exactly one message box whose text is the exception's
    // message.
    QCOMPARE(dialogs::AskedSoFar().size(), 1);
    QCOMPARE(dialogs::AskedSoFar().at(0).text, QStringLiteral("the loader failed"));
    // The tab bar still moves to index 1, but A's unload and pageChanged do not run, so the log
    // and the spy stay empty.
    QCOMPARE(pages.currentIndex(), 1);
    QVERIFY(log.isEmpty());
    QCOMPARE(changed.count(), 0);
    // The tab bar still works: back to the first page.
    QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(0).center());
    // Returning to A runs its loader. B is a FailingPage with no logging unload, so nothing else
    // shows in the log.
    QCOMPARE(log, (QStringList{QStringLiteral("show A by A")}));
    // This time pageChanged is raised once, which shows that the failed switch did not block later
    // clicks.
    QCOMPARE(changed.count(), 1);
    // Resetting again keeps the queued answers and recorded questions out of later tests.
    dialogs::ResetHooks();
}

void TestControls::hideAndShowRunsHideThenLoader()
{
    QStringList log;
    PageControl pages(QStringLiteral("pgStats"));
    auto* a = new LoggingPage(QStringLiteral("A"), log);
    pages.addPage(a, QStringLiteral("A"));
    QSignalSpy changed(&pages, &PageControl::pageChanged);
    // The single added page is the active one; reloading it runs unload before load and raises no
    // pageChanged.
    pages.hideAndShowActivePage();
    QCOMPARE(log, (QStringList{QStringLiteral("hide A"), QStringLiteral("show A by A")}));
    QCOMPARE(changed.count(), 0);
}

void TestControls::pageFromCodeFocusesItsFirstControl()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* outside = new QPushButton(QStringLiteral("Outside"), &window);
    // The button outside the page control lets the test tell focus inside the pages from focus
    // elsewhere in the window.
    auto* pages = new PageControl(QStringLiteral("pgItems"), &window);
    layout->addWidget(outside);
    layout->addWidget(pages);
    auto* a = new Page(QStringLiteral("A"));
    auto* aLayout = new QVBoxLayout(a);
    auto* name = new QLineEdit(QStringLiteral("Cloak"), a);
    auto* reset = new QPushButton(QStringLiteral("Reset Item"), a);
    aLayout->addWidget(name);
    aLayout->addWidget(reset);
    auto* b = new Page(QStringLiteral("B"));
    auto* move = new QPushButton(QStringLiteral("Move"), b);
    (new QVBoxLayout(b))->addWidget(move);
    pages->addPage(a, QStringLiteral("A"));
    pages->addPage(b, QStringLiteral("B"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The player left page A on its reset button; the way back by code starts at A's first control.
    reset->setFocus();
    pages->setActivePage(b);
    // Leaving A while a control inside it has focus moves the focus to B's first control.
    QCOMPARE(QApplication::focusWidget(), move);
    pages->setActivePage(a);
    // Returning by code focuses A's first control, the name box, rather than the reset button that
    // last had focus.
    QCOMPARE(QApplication::focusWidget(), name);
    // The focus arrives without selecting the box's text, unlike a Tab into a QLineEdit, which
    // selects all.
    QCOMPARE(name->selectedText(), QString());
    // Focus outside the pages stays where it is.
    outside->setFocus();
    pages->setActivePage(b);
    // When the focus is outside the page control, switching pages leaves it where it is.
    QCOMPARE(QApplication::focusWidget(), outside);
}

void TestControls::dropDownFromCodeIsSilent_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");
    // Each row is an index to set after the list already shows entry 1, and the index expected
    // afterwards. With three lines the valid indexes are -1 to 2.
    QTest::newRow("another entry") << 2 << 2;
    QTest::newRow("none") << -1 << -1;
    QTest::newRow("the current one") << 1 << 1;
    // Indexes outside -1..2 are ignored rather than raising, so the earlier choice of 1 stays.
    QTest::newRow("below -1") << -2 << 1;
    QTest::newRow("at the end") << 3 << 1;
    QTest::newRow("past the end") << 7 << 1;
}

void TestControls::dropDownFromCodeIsSilent()
{
    QFETCH(int, index);
    QFETCH(int, expected);
    DropDownList list(QStringLiteral("cbStatView"));
    // The spy on the base QComboBox signal catches any change that gets through, including one
    // that did not come from the user.
    QSignalSpy user(&list, &DropDownList::userChanged);
    QSignalSpy any(&list, &QComboBox::currentIndexChanged);
    list.setLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list.setItemIndex(1);
    list.setItemIndex(index);
    QCOMPARE(list.itemIndex(), expected);
    // Refilling and clearing from code must stay silent as well.
    list.setLines({QStringLiteral("x")});
    list.clear();
    QCOMPARE(user.count(), 0);
    // Neither signal fires for any of the calls made from code, including the refill and the
    // clear.
    QCOMPARE(any.count(), 0);
}

void TestControls::dropDownUserChoice()
{
    DropDownList list(QStringLiteral("fSortChoice"));
    list.setLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy user(&list, &DropDownList::userChanged);
    // The Down key is the user's own change: it moves from the first line to index 1, and
    // userChanged carries the new index.
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(user.count(), 1);
    QCOMPARE(user.at(0).at(0).toInt(), 1);
    QCOMPARE(list.itemIndex(), 1);
}

void TestControls::dropDownShowsStoredValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("stored"); // what chosenOr gives back for the value
    // With three lines, a value from 0 to 2 is shown as that line. Any other value shows nothing,
    // but chosenOr still gives the value back, for example -7 shows -1 and chosenOr(-7) returns
    // -7.
    QTest::newRow("another entry") << 2 << 2 << 2;
    QTest::newRow("the current one") << 1 << 1 << 1;
    QTest::newRow("none") << -1 << -1 << -1;
    QTest::newRow("below -1") << -7 << -1 << -7;
    QTest::newRow("at the end") << 3 << -1 << 3;
    QTest::newRow("far past the end") << 226 << -1 << 226;
}

void TestControls::dropDownShowsStoredValue()
{
    // Rule 16: the line chosen before (another record's) never stays for a value the list lacks.
    QFETCH(int, value);
    QFETCH(int, shown);
    QFETCH(int, stored);
    DropDownList list(QStringLiteral("fRealmFilter"));
    QSignalSpy user(&list, &DropDownList::userChanged);
    QSignalSpy any(&list, &QComboBox::currentIndexChanged);
    list.setLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Entry 1 is chosen first so that each row proves that the earlier line is replaced.
    list.setItemIndex(1);
    list.showStored(value);
    QCOMPARE(list.itemIndex(), shown);
    // When nothing is shown, the box text is empty rather than the text of a stale line.
    QCOMPARE(list.currentText(), shown < 0 ? QString() : list.itemText(shown));
    // With no line chosen, chosenOr returns its argument, so a stored value the list cannot show
    // survives a save.
    QCOMPARE(list.chosenOr(value), stored);
    QCOMPARE(user.count(), 0);
    QCOMPARE(any.count(), 0);
    // A choice made afterwards is what counts.
    list.setItemIndex(0);
    // Once a line is chosen, chosenOr returns that line's index and ignores the stored value.
    QCOMPARE(list.chosenOr(value), 0);
}

void TestControls::dropDownOpensAsWideAsItsLines_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("lineCount"); // more than ten lines scroll in a style that opens a list below its box
    QTest::addColumn<bool>("atScreenEdge");
    // Each of the two styles gets three rows, six in all.
    for (const char* style : {"Fusion", "Windows"}) {
        QTest::addRow("%s, few lines", style) << style << 3 << false;
        QTest::addRow("%s, many lines", style) << style << 30 << false;
        QTest::addRow("%s, at the screen's right edge", style) << style << 30 << true;
    }
}

void TestControls::dropDownOpensAsWideAsItsLines()
{
    QFETCH(QString, style);
    QFETCH(int, lineCount);
    QFETCH(bool, atScreenEdge);
    const AppStyle inStyle(style);
    // This check confirms that the style actually took effect before the popup is measured.
    QVERIFY(AppStyle::InUse(style));
    QStringList lines;
    for (int i = 0; i < lineCount; ++i)
        lines.append(QStringLiteral("Line %1").arg(i));
    // The long line goes in the middle, index 1 of 3 or 15 of 30, so with 30 lines it lies outside
    // the first ten and must be scrolled to.
    lines[lineCount / 2] = QStringLiteral("(Offensive) (47) Damage Over Time (64v/4s)");
    DropDownList list(QStringLiteral("scProc1"));
    list.setLines(lines);
    // The 80-pixel box is narrower than the long line, as the check after show confirms.
    list.setFixedWidth(80);
    const QRect screen = list.screen()->availableGeometry();
    // At the edge the box sits 100 pixels from the screen's right side, so a list opened as wide
    // as its longest line cannot extend to the right.
    list.move(atScreenEdge ? screen.right() - 100 : screen.left() + 10, screen.top() + 10);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    QVERIFY(list.fontMetrics().horizontalAdvance(lines[lineCount / 2]) > list.width());
    // PopupFault returns an empty string when it finds nothing wrong with the opened list; any
    // text it returns becomes the failure message.
    const QString fault = PopupFault(&list);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestControls::dropDownTipFollowsCutText()
{
    const QString cut = QStringLiteral("Reactionary Style Damage Bonus (PvE Only)");
    DropDownList list(QStringLiteral("manStat1"));
    // At 120 pixels the long stat name cannot fit, and the next check confirms it.
    list.resize(120, list.sizeHint().height());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(list.fontMetrics().horizontalAdvance(cut) > list.width());
    list.setLines({QStringLiteral("Strength"), cut, QStringLiteral("Piety")});
    // After filling, the current line is "Strength", which fits, so there is no tip.
    QCOMPARE(list.toolTip(), QString());
    list.setItemIndex(1);
    // When the chosen line is cut, the tip holds its whole text.
    QCOMPARE(list.toolTip(), cut);
    // The user's choice.
    QTest::keyClick(&list, Qt::Key_Down);
    // Down moves from the cut line to "Piety", which fits, so the tip is cleared.
    QCOMPARE(list.itemIndex(), 2);
    QCOMPARE(list.toolTip(), QString());
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(list.toolTip(), cut);
    // Room enough, then too little again.
    list.resize(list.fontMetrics().horizontalAdvance(cut) + 80, list.height());
    QCOMPARE(list.toolTip(), QString());
    list.resize(120, list.height());
    QCOMPARE(list.toolTip(), cut);
    // A bigger font takes room as well.
    list.setCurrentIndex(0);
    QCOMPARE(list.toolTip(), QString());
    QFont big = list.font();
    big.setPointSizeF(big.pointSizeF() * 2.5);
    list.setFont(big);
    // At 2.5 times the point size even "Strength" no longer fits in 120 pixels, so it gets a tip
    // of its own.
    QCOMPARE(list.toolTip(), QStringLiteral("Strength"));
    list.clear();
    // With no lines left, there is no text and no tip.
    QCOMPARE(list.toolTip(), QString());
}

void TestControls::elidingButtonKeepsBothEnds_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown"); // "whole", "middle" (head, "…", end) or "end" (cut at its end)
    // The caption is about 90 characters long. 900 pixels shows it whole, 300 pixels keeps the
    // head and the file extension around an ellipsis, and 90 pixels is too narrow even for the
    // head.
    QTest::newRow("wide") << 900 << "whole";
    QTest::newRow("narrow") << 300 << "middle";
    QTest::newRow("narrower than the head") << 90 << "end";
}

void TestControls::elidingButtonKeepsBothEnds()
{
    QFETCH(int, width);
    QFETCH(QString, shown);
    const QString head = QStringLiteral("Choose Default Template : ");
    // A file name may hold "&": shown as itself, not as the mark of a shortcut.
    const QString caption = head + QStringLiteral("Brakka & the Unbreakable Armsman Level Fifty Full Ten.qmvtemp");
    // QAbstractButton treats a single "&" as a shortcut mark, so the expected button text doubles
    // each one.
    const QString whole = QString(caption).replace(QStringLiteral("&"), QStringLiteral("&&"));
    ElidingButton button(QStringLiteral("bDefaultTemplate"));
    // The second argument is the length of the head, 26 characters, which is kept whole when the
    // middle is cut.
    button.setCaption(caption, head.size());
    QCOMPARE(button.text(), whole);
    button.resize(width, button.sizeHint().height());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    const QString text = button.text();
    // At every width the shortened text must fit, so that the size hint never exceeds the width
    // the button was given.
    QVERIFY2(button.sizeHint().width() <= button.width(), qPrintable(text));
    if (shown == QLatin1String("whole")) {
        QCOMPARE(text, whole);
    } else if (shown == QLatin1String("middle")) {
        // In the middle case the head is kept along with at least "Br" of the file name, and the
        // ".qmvtemp" ending stays after the ellipsis.
        QVERIFY2(text.startsWith(head + QStringLiteral("Br")) && text.endsWith(QStringLiteral(".qmvtemp")) &&
                     text.contains(QStringLiteral("\u2026")),
                 qPrintable(text));
    } else {
        // When even the head does not fit, the text is cut at its end and keeps only the start.
        QVERIFY2(text.startsWith(QStringLiteral("Choose")) && text.endsWith(QStringLiteral("\u2026")),
                 qPrintable(text));
    }
    // It follows its width: whole again once there is room.
    button.resize(900, button.height());
    QCOMPARE(button.text(), whole);
    button.resize(width, button.height());
    QCOMPARE(button.text(), text);
    // caption() returns the original text with single "&" characters, not the doubled display
    // text.
    QCOMPARE(button.caption(), caption);
}

void TestControls::listBoxIndexFromCode()
{
    ListBox list(QStringLiteral("cEquip"));
    QSignalSpy change(&list, &ListBox::selectionChange);
    // Filling the list from code raises no selectionChange.
    list.setLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(change.count(), 0);
    list.setItemIndex(1);
    QCOMPARE(change.count(), 1);
    // The signal's argument is false for a change made from code; a user's click passes true.
    QCOMPARE(change.at(0).at(0).toBool(), false);
    list.setItemIndex(1);
    // Selecting the selected line again raises nothing.
    QCOMPARE(change.count(), 1);
    list.setItemIndex(-1);
    QCOMPARE(change.count(), 2);
    QCOMPARE(list.itemIndex(), -1);
    QVERIFY(list.selectedItems().isEmpty());
    // Three lines allow indexes -1 to 2; index 3 throws and raises no signal.
    QVERIFY_THROWS_EXCEPTION(IndexOutOfBounds, list.setItemIndex(3));
    QCOMPARE(change.count(), 2);

    // A click is the user's.
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QRect row = list.visualItemRect(list.item(2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(list.itemIndex(), 2);
    // One click may raise more than one signal, so only the last one is checked, and it must be
    // marked as the user's.
    QVERIFY(change.count() >= 3);
    QCOMPARE(change.last().at(0).toBool(), true);

    // A Ctrl-click takes the user's selection away while the line stays current: no line is selected.
    const qsizetype before = change.count();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
    QCOMPARE(list.currentRow(), 2);
    // itemIndex follows the selection and not the current row, so it reports -1 while row 2 stays
    // current.
    QCOMPARE(list.itemIndex(), -1);
    QCOMPARE(change.count(), before + 1);
    QCOMPARE(change.last().at(0).toBool(), true);
    // Selecting that line again from code selects it.
    list.setItemIndex(2);
    QCOMPARE(list.itemIndex(), 2);
    QVERIFY(list.item(2)->isSelected());
    // Reselecting from code raises once more with false, even though row 2 was already current.
    QCOMPARE(change.count(), before + 2);
    QCOMPARE(change.last().at(0).toBool(), false);
}

void TestControls::listBoxLineTextKeepsSelection()
{
    ListBox list(QStringLiteral("cEquip"));
    list.setLines({QStringLiteral("a"), QStringLiteral("b")});
    list.setItemIndex(1);
    QSignalSpy change(&list, &ListBox::selectionChange);
    // Rewriting line texts from code, whether or not the line is selected, raises nothing.
    list.setLineText(1, QStringLiteral("B"));
    list.setLineText(0, QStringLiteral("A"));
    QCOMPARE(change.count(), 0);
    QCOMPARE(list.itemIndex(), 1);
    QCOMPARE(list.item(1)->text(), QStringLiteral("B"));
    QVERIFY(list.item(1)->isSelected());
}

void TestControls::lineListBoxRules()
{
    LineListBox list(QStringLiteral("vItemList"));
    QSignalSpy change(&list, &LineListBox::selectionChange);
    QSignalSpy clicked(&list, &LineListBox::lineClicked);
    list.setLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(list.count(), 3);
    // This model-based list also starts with nothing selected after it is filled.
    QCOMPARE(list.itemIndex(), -1);
    list.setItemIndex(1);
    list.setItemIndex(1);
    // As with ListBox, a repeated index is silent and the one real change is marked as made from
    // code.
    QCOMPARE(change.count(), 1);
    QCOMPARE(change.at(0).at(0).toBool(), false);
    QVERIFY_THROWS_EXCEPTION(IndexOutOfBounds, list.setItemIndex(3));
    // setLineText checks its index as well: -1 is not a line and throws.
    QVERIFY_THROWS_EXCEPTION(IndexOutOfBounds, list.setLineText(-1, QStringLiteral("x")));

    // Rule 7: a rewritten line keeps the selection, silently.
    list.setLineText(1, QStringLiteral("B"));
    QCOMPARE(list.line(1), QStringLiteral("B"));
    // The new text is both what line() reports and what the model holds.
    QCOMPARE(list.model()->index(1, 0).data().toString(), QStringLiteral("B"));
    QCOMPARE(list.itemIndex(), 1);
    // The row is still selected in the selection model, not just reported as selected by
    // itemIndex.
    QVERIFY(list.selectionModel()->isRowSelected(1, {}));

    // Refilling selects nothing and raises nothing.
    list.setLines({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    QCOMPARE(list.itemIndex(), -1);
    // Clearing the selection by refilling does not count as a change.
    QCOMPARE(change.count(), 1);

    // A click is the user's: a new line raises both, the same line again only the click.
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // lineRect gives the line's place in the viewport, and its centre is clicked.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.lineRect(2).center());
    QCOMPARE(list.itemIndex(), 2);
    // A click on a new line raises selectionChange marked as the user's, and also lineClicked.
    QCOMPARE(change.last().at(0).toBool(), true);
    const auto changes = change.count();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.lineRect(2).center());
    // A click on the line that is already selected raises no selectionChange, but lineClicked
    // fires again.
    QCOMPARE(change.count(), changes);
    QCOMPARE(clicked.count(), 2);
    // Both clicks are counted, and the last one carries row 2.
    QCOMPARE(clicked.last().at(0).toInt(), 2);
}

void TestControls::editsRaiseOnChangedValueOnly()
{
    QCheckBox box;
    QSpinBox spin;
    spin.setRange(5, 50);
    // The spin box starts at 50, before its spy exists, so that setting 20 is a real change.
    spin.setValue(50);
    QLineEdit edit;
    QSignalSpy toggled(&box, &QCheckBox::toggled);
    QSignalSpy value(&spin, &QSpinBox::valueChanged);
    QSignalSpy text(&edit, &QLineEdit::textChanged);
    box.setChecked(true);
    box.setChecked(true);
    spin.setValue(20);
    spin.setValue(20);
    edit.setText(QStringLiteral("Default"));
    edit.setText(QStringLiteral("Default"));
    // The stock Qt controls raise a signal only when their value actually changes; each repeated
    // set is silent.
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(value.count(), 1);
    QCOMPARE(text.count(), 1);
}

void TestControls::disabledControlHandsFocusOn_data()
{
    QTest::addColumn<bool>("focused");     // the control has the focus when it is disabled
    QTest::addColumn<QString>("unusable"); // what keeps the first successor from taking the focus
    QTest::addColumn<bool>("secondHidden");
    QTest::addColumn<QString>("expected"); // the focus afterwards
    QTest::addColumn<bool>("inactive");    // another window is active meanwhile (a dialog)
    // In each row the focused state of edit, what spoils the first successor, whether the second
    // is hidden, the expected focus widget's name and whether a dialog is active.
    QTest::newRow("to the first successor") << true << "" << false << "first" << false;
    QTest::newRow("past a disabled one") << true << "disabled" << false << "second" << false;
    QTest::newRow("past one that takes no Tab focus") << true << "no tab focus" << false << "second" << false;
    QTest::newRow("past a deleted one") << true << "deleted" << false << "second" << false;
    // When both successors are unusable, Qt's own next-in-chain choice decides, which here is the
    // Empty button right after edit.
    QTest::newRow("none can take it: Qt's choice") << true << "disabled" << true << "empty" << false;
    QTest::newRow("without the focus: nothing moves") << false << "" << false << "other" << false;
    QTest::newRow("window inactive: to the first successor") << true << "" << false << "first" << true;
    QTest::newRow("window inactive, without the focus") << false << "" << false << "other" << true;
}

void TestControls::disabledControlHandsFocusOn()
{
    QFETCH(bool, focused);
    QFETCH(QString, unusable);
    QFETCH(bool, secondHidden);
    QFETCH(QString, expected);
    QFETCH(bool, inactive);
    // In tab order: other, edit, then the button next to it that empties a list without a question.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    auto* edit = new QPushButton(QStringLiteral("Edit"), &window);
    auto* empty = new QPushButton(QStringLiteral("Empty"), &window);
    // first is a DropDownList and second a plain QListWidget; both are named so the final
    // comparisons can go by objectName.
    auto* first = new DropDownList(QStringLiteral("first"), &window);
    auto* second = new QListWidget(&window);
    other->setObjectName(QStringLiteral("other"));
    empty->setObjectName(QStringLiteral("empty"));
    second->setObjectName(QStringLiteral("second"));
    for (QWidget* w : {static_cast<QWidget*>(other), static_cast<QWidget*>(edit), static_cast<QWidget*>(empty),
                       static_cast<QWidget*>(first), static_cast<QWidget*>(second)})
        layout->addWidget(w);
    // Declared twice: the later list counts.
    SetFocusSuccessors(edit, {second});
    // The second call replaces the first, so the order is first, then second.
    SetFocusSuccessors(edit, {first, second});
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Each way of spoiling the first successor must be skipped, leaving the focus to pass to
    // second.
    if (unusable == QLatin1String("disabled"))
        first->setEnabled(false);
    else if (unusable == QLatin1String("no tab focus"))
        first->setFocusPolicy(Qt::ClickFocus);
    else if (unusable == QLatin1String("deleted"))
        delete first;
    second->setVisible(!secondHidden);
    (focused ? static_cast<QWidget*>(edit) : other)->setFocus(Qt::TabFocusReason);
    QWidget dialog;
    if (inactive) {
        // The dialog takes activation, so focus moves while the main window is inactive;
        // window.focusWidget still reports that window's own focus widget.
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
    // Disabling edit while it has the focus hands the focus to the first usable successor.
    edit->setEnabled(false);
    QVERIFY(window.focusWidget());
    QCOMPARE(window.focusWidget()->objectName(), expected);
    // Enabled and disabled again without the focus: it stays.
    edit->setEnabled(true);
    // By now edit no longer has the focus, so enabling and disabling it again leaves the focus
    // where it is.
    edit->setEnabled(false);
    QCOMPARE(window.focusWidget()->objectName(), expected);
    if (inactive) {
        dialog.hide();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // After the main window is active again, the application's focus is the widget chosen while it
    // was inactive.
    QCOMPARE(QApplication::focusWidget()->objectName(), expected);
}

void TestControls::nameEditTakesWhatTheRecordHolds_data()
{
    // The box below takes 8 typed characters, 12 from code.
    QTest::addColumn<QString>("start");  // set by code
    QTest::addColumn<int>("cursor");     // -1 at the end, -2 all selected, -3 the third to fifth selected
    QTest::addColumn<int>("backspaces"); // pressed before the action
    QTest::addColumn<QString>("action"); // type, paste, insert, undo or none
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCursor");
    const QString eleven = QStringLiteral("abcdefghijk");
    const QString twelve = QStringLiteral("abcdefghijkl");
    // Eleven typed characters stop at the eighth, "abcdefgh", with the cursor at 8.
    QTest::newRow("typing stops at the limit") << "" << -1 << 0 << "type" << eleven << "abcdefgh" << 8;
    QTest::newRow("long paste into an empty box") << "" << -1 << 0 << "paste" << eleven << "abcdefgh" << 8;
    QTest::newRow("long paste over all") << "old" << -2 << 0 << "paste" << eleven << "abcdefgh" << 8;
    QTest::newRow("long insert") << "" << -1 << 0 << "insert" << eleven << "abcdefgh" << 8;
    // A box that already holds 8 characters takes nothing from a paste, and the cursor stays at 4.
    QTest::newRow("paste into a full box") << "abcdefgh" << 4 << 0 << "paste"
                                           << "XY"
                                           << "abcdefgh" << 4;
    // "abcdef" with the cursor at 3 has room for 2 more, so "XYZ" becomes "XY", giving "abcXYdef"
    // with the cursor at 5.
    QTest::newRow("paste into the middle") << "abcdef" << 3 << 0 << "paste"
                                           << "XYZ"
                                           << "abcXYdef" << 5;
    QTest::newRow("tab and line breaks dropped") << "" << -1 << 0 << "paste"
                                                 << "a\tb\r\nc"
                                                 << "abc" << 3;
    QTest::newRow("other controls dropped")
        << "" << -1 << 0 << "paste" << QStringLiteral("\u0001d\u007Fe\u0085") << "de" << 2;
    // The control characters are dropped before the limit is applied: "xy" leaves room for 6, so
    // "123456789" becomes "123456" and the result is "x123456y" with the cursor at 7.
    QTest::newRow("controls before the cut")
        << "xy" << 1 << 0 << "paste" << QStringLiteral("\t\t\t\t\t\t\t\t\t\t\n123456789") << "x123456y" << 7;
    // Characters outside Windows-1252 are dropped and those inside it are kept, so four of the six
    // pasted characters remain.
    QTest::newRow("no Windows-1252") << "" << -1 << 0 << "paste" << QStringLiteral("\u03A9\u20ACa\u2713b\u00F1")
                                     << QStringLiteral("\u20ACab\u00F1") << 4;
    QTest::newRow("longer from code") << twelve << -1 << 0 << "none"
                                      << "" << twelve << 12;
    // A text set from code may reach 12 characters: 14 are cut to 12, and 12 pass unchanged.
    QTest::newRow("from code cut") << twelve + "mn" << -1 << 0 << "none"
                                   << "" << twelve << 12;
    // A text from code that is already longer than 8 takes no typed characters, and the cursor
    // stays at 5.
    QTest::newRow("from code, typed") << twelve << 5 << 0 << "type"
                                      << "x" << twelve << 5;
    // Six backspaces leave "abcdef", which has room for two typed characters, "xy", and the cursor
    // ends at 8.
    QTest::newRow("from code, shortened") << twelve << -1 << 6 << "type"
                                          << "xyz"
                                          << "abcdefxy" << 8;
    // One backspace leaves 11 characters, still over 8, so the paste adds nothing.
    QTest::newRow("from code, shortened, pasted") << twelve << -1 << 1 << "paste"
                                                  << "XY" << eleven << 11;
    // Undo brings back the 12-character text that the backspace shortened.
    QTest::newRow("from code, undone") << twelve << -1 << 1 << "undo"
                                       << "" << twelve << 12;
    // What replaces a longer text from code is held to the typing limit, not to the old length.
    QTest::newRow("from code, all pasted over") << twelve << -2 << 0 << "paste" << eleven + "mn"
                                                << "abcdefgh" << 8;
    QTest::newRow("from code, all typed over") << twelve << -2 << 0 << "type" << eleven << "abcdefgh" << 8;
    // Over a part of it, where what stays is already past the typing limit: nothing gets in, nothing goes.
    QTest::newRow("from code, part typed over") << twelve << -3 << 0 << "type"
                                                << "x" << twelve << 5;
    QTest::newRow("from code, part pasted over") << twelve << -3 << 0 << "paste"
                                                 << "XYZ" << twelve << 5;
    // Replacing "cde" in "abcdefg" leaves 4 characters and room for 4, so "XYZWV" becomes "XYZW",
    // giving "abXYZWfg" with the cursor at 6.
    QTest::newRow("part pasted over, cut") << "abcdefg" << -3 << 0 << "paste"
                                           << "XYZWV"
                                           << "abXYZWfg" << 6;
}

void TestControls::nameEditTakesWhatTheRecordHolds()
{
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(int, backspaces);
    QFETCH(QString, action);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(int, expectedCursor);
    QLineEdit edit;
    // The box takes 8 typed characters and 12 from code, as the rows above assume.
    LimitTypedLength(&edit, 8, 12);
    RestrictToWindows1252(&edit);
    // The text set by code comes in through the 12-character limit.
    edit.setText(start);
    if (cursor == -2)
        edit.selectAll();
    else if (cursor == -3)
        edit.setSelection(2, 3);
    else if (cursor >= 0)
        edit.setCursorPosition(cursor);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(&edit, Qt::Key_Backspace);
    const QString before = edit.text();
    QSignalSpy changed(&edit, &QLineEdit::textChanged);
    if (action == QLatin1String("type")) {
        // Each character is sent as a key event with no key code, so only its text goes in, one
        // keystroke at a time.
        for (const QChar c : input)
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    } else if (action == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(input);
        QTest::keySequence(&edit, QKeySequence::Paste);
    } else if (action == QLatin1String("insert")) {
        edit.insert(input);
    } else if (action == QLatin1String("undo")) {
        QTest::keySequence(&edit, QKeySequence::Undo);
    }
    QCOMPARE(edit.text(), expected);
    QCOMPARE(edit.cursorPosition(), expectedCursor);
    // A paste reaches the record once, with what the box ends up showing; one that adds nothing not at all.
    if (action != QLatin1String("type"))
        QCOMPARE(changed.count(), expected == before ? 0 : 1);
    // Whatever was raised, the last signal carries the text the box ends up showing.
    if (!changed.isEmpty())
        QCOMPARE(changed.last().at(0).toString(), expected);
}

void TestControls::statIcons_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("colour"); // invalid: transparent
    const QColor none;
    const QColor blue(0, 38, 255), green(0, 99, 0), red(255, 0, 0), black(0, 0, 0);
    // Each row samples one pixel of one 16 by 16 icon and gives either the expected colour or an
    // invalid colour for a transparent pixel.
    QTest::newRow("minus left end") << 0 << QPoint(2, 6) << blue;
    QTest::newRow("minus right end") << 0 << QPoint(13, 9) << blue;
    QTest::newRow("minus above") << 0 << QPoint(7, 5) << none;
    QTest::newRow("minus past end") << 0 << QPoint(14, 7) << none;
    QTest::newRow("equals upper bar") << 1 << QPoint(2, 3) << green;
    QTest::newRow("equals gap") << 1 << QPoint(7, 7) << none;
    QTest::newRow("equals lower bar") << 1 << QPoint(13, 12) << green;
    QTest::newRow("plus top") << 2 << QPoint(5, 1) << red;
    QTest::newRow("plus bottom") << 2 << QPoint(8, 14) << red;
    QTest::newRow("plus cross left") << 2 << QPoint(1, 6) << red;
    QTest::newRow("plus cross right") << 2 << QPoint(12, 9) << red;
    QTest::newRow("plus corner") << 2 << QPoint(2, 2) << none;
    QTest::newRow("target centre") << 3 << QPoint(7, 7) << black;
    QTest::newRow("target outer ring") << 3 << QPoint(1, 7) << black;
    QTest::newRow("target between rings") << 3 << QPoint(3, 7) << none;
    QTest::newRow("target corner") << 3 << QPoint(0, 0) << none;
}

void TestControls::statIcons()
{
    QFETCH(int, index);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, colour);
    const QImage image = StatIconImage(index);
    // Every icon is 16 by 16 and has an alpha channel, so the pixels left unpainted can be checked
    // for full transparency.
    QCOMPARE(image.size(), QSize(16, 16));
    QVERIFY(image.hasAlphaChannel());
    const QColor got = image.pixelColor(pixel);
    // Painted pixels must match the row's colour exactly; for an invalid colour, only zero alpha
    // is required.
    if (colour.isValid())
        QCOMPARE(got, colour);
    else
        QCOMPARE(got.alpha(), 0);
    // The icon set holds four icons, matching indexes 0 to 3 used by the rows.
    QCOMPARE(StatIcons().size(), 4);
}

// QTEST_MAIN creates the QApplication that the widgets need and runs every test slot; the moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
