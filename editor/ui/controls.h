// The controls every page builds on. Qt raises change signals for code and user alike; the editor's
// handlers expect the classic rules instead:
//  1. RadioGroup::setItemIndex raises selectionChanged when the index changes, nothing when it stays;
//     an index outside -1 .. count-1 throws IndexOutOfBounds.
//  2. PageControl::setActivePage runs the new page's loader and not pageChanged.
//  3. A user's tab click runs the new page's loader, the old page's hide event, then pageChanged.
//  4. PageControl::hideAndShowActivePage runs the hide event, then the loader.
//  5. DropDownList::setItemIndex raises nothing; an index below -1, equal to the current one or past the
//     end is ignored. Filling and clearing raise nothing.
//  6. ListBox::setItemIndex to another index raises selectionChange(false); the same index raises nothing;
//     an index outside -1 .. count-1 throws IndexOutOfBounds. ListBox::itemIndex is the selected line, -1 when
//     none is: a Ctrl-click or a click below the lines can take the selection away from the current line.
//  7. ListBox::setLineText keeps the selection and raises nothing.
//  8. Check boxes, spin boxes and line edits: Qt's own toggled/valueChanged/textChanged already fire on a
//     changed value from code or user, which is the rule.
//  9. A user's choice in a DropDownList raises userChanged.
// 10. LineListBox, the list box for long lists (a list view over a string model, so that 21,000 lines fill at
//     once): setLines and clear raise nothing and leave no line selected; setItemIndex and setLineText
//     follow rules 6 and 7; a user's change of the selected line raises selectionChange(true), and every
//     click on a line raises lineClicked.
// 11. A DropDownList opens its list as wide as its widest line, also in styles that open it only as wide as the
//     box, and keeps the opened list on the screen.
// 12. A DropDownList whose closed box cannot show all of its current text has that text as its tooltip, and
//     none while the text fits. The tooltip follows every change of the current text, by code or user, and
//     every change of the box's size, font or style.
// 13. An ElidingButton shows its caption whole when it fits, and while it is hidden (it has no width of its own
//     then). Otherwise the caption's head stays whole and the rest is cut in its middle with "…", so that both
//     its start and its end show. The caption is plain text: an "&" in it shows as itself.
// 14. A control that has its window's focus and is disabled hands the focus to the first of its successors
//     (SetFocusSuccessors) that is enabled, shown and takes Tab focus, not to the next control in the tab order,
//     which may be a button that empties or resets something without a question. This holds also while the
//     window is not the active one (right after a dialog). With no such successor Qt's choice stands; a control
//     disabled without the focus moves nothing.
// 15. PageControl::setActivePage, while the window's focus is on the page it replaces (the window active or
//     not), gives the focus to the new page's first control in the tab order, never to the control that page
//     had when it was left (its Reset Item, say).
// 16. DropDownList::showStored shows a record's value and raises nothing: its line, or no line (-1) when the list
//     lacks the value (a damaged or foreign record's, below 0 or past the end), so that the line another record
//     chose never stays shown. DropDownList::chosenOr gives the chosen line, or the record's own value while no
//     line is chosen, so that a store of every box keeps what a box could not show.
#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <stdexcept>

// The error a control raises for an index it cannot select; the central error dialog shows it.
class IndexOutOfBounds : public std::out_of_range
{
public:
    IndexOutOfBounds(const QString& control, int index, int last);
};

// A page of a PageControl. Its loader is the page's show event.
class Page : public QWidget
{
    Q_OBJECT
public:
    explicit Page(const QString& objectName, QWidget* parent = nullptr);

    // The page's show event; pages that load content override it. Sender is the page itself.
    virtual void load(QObject* sender) { Q_UNUSED(sender) }
    // The page's hide event; no page handles it.
    virtual void unload() {}

signals:
    // After every run of the loader (lets callers count loads).
    void shown();
    void hidden();

private:
    friend class PageControl;
    void runShow();
    void runHide();
};

class PageControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit PageControl(const QString& objectName, QWidget* parent = nullptr);

    void addPage(Page* page, const QString& caption);
    Page* activePage() const;
    Page* page(int index) const;
    // Rules 2 and 15: runs the page's loader only (nothing when it is in front already).
    void setActivePage(Page* page);
    // Rule 4.
    void hideAndShowActivePage();
    void setPageTabVisible(Page* page, bool visible);
    void setIconList(const QList<QIcon>& icons);
    // An index into the icon list; -1 for none.
    void setTabIconIndex(Page* page, int iconIndex);
    int tabIconIndex(Page* page) const;

signals:
    // The page control's change event: only after a user's change of page (rule 3).
    void pageChanged();

private:
    void onCurrentChanged(int index);

    int m_shownIndex = -1;
    int m_codeChange = 0;
    QList<QIcon> m_icons;
    QHash<const Page*, int> m_iconIndex;
};

class DropDownList : public QComboBox
{
    Q_OBJECT
public:
    explicit DropDownList(const QString& objectName, QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    // Hides QComboBox::clear: emptying the list from code raises nothing.
    void clear();
    int itemIndex() const { return currentIndex(); }
    // Rule 5.
    void setItemIndex(int index);
    // Rule 16.
    void showStored(int value);
    int chosenOr(int stored) const { return currentIndex() >= 0 ? currentIndex() : stored; }
    // Rule 11.
    void showPopup() override;

signals:
    // Rule 9: the user's choice.
    void userChanged(int index);

protected:
    // Rule 12: the room for the text changes with the box's size, font and style.
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Rule 12.
    void followCurrentText();
};

// Rule 13. Its width follows the layout, never its caption: a long caption cannot widen the page.
class ElidingButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ElidingButton(const QString& objectName, QWidget* parent = nullptr);

    // The first `head` characters of the caption stay whole whenever they fit.
    void setCaption(const QString& caption, qsizetype head = 0);
    const QString& caption() const { return m_caption; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitCaption();

    QString m_caption;
    qsizetype m_head = 0;
};

class ListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit ListBox(const QString& objectName, QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    // Hides QListWidget::clear: emptying the list from code raises nothing.
    void clear();
    // Rule 6.
    int itemIndex() const;
    void setItemIndex(int index);
    // Rule 7.
    void setLineText(int index, const QString& text);

signals:
    void selectionChange(bool user);

private:
    int m_codeChange = 0;
};

// Rule 10.
class LineListBox : public QListView
{
    Q_OBJECT
public:
    explicit LineListBox(const QString& objectName, QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    void clear() { setLines({}); }
    const QStringList& lines() const { return m_lines; }
    QString line(int index) const { return m_lines.value(index); }
    int count() const { return static_cast<int>(m_lines.size()); }
    int itemIndex() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
    void setItemIndex(int index);
    void setLineText(int index, const QString& text);
    // The line's place in the view, for tests that click it.
    QRect lineRect(int index) const { return visualRect(m_model->index(index)); }

signals:
    void selectionChange(bool user);
    void lineClicked(int index);

private:
    QStringListModel* m_model;
    // The model's lines, kept beside it so that reading a line costs no variant.
    QStringList m_lines;
    int m_codeChange = 0;
};

class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString& objectName, const QString& caption, const QStringList& items, int columns,
               QWidget* parent = nullptr);

    int count() const { return static_cast<int>(m_group->buttons().size()); }
    int itemIndex() const { return m_group->checkedId(); }
    // Rule 1.
    void setItemIndex(int index);

signals:
    void selectionChanged();

private:
    QButtonGroup* m_group;
    int m_codeChange = 0;
};

// Test hook: called at every run of a page's loader, just before it, with the page. Lets a test see the loaders that
// run while a window is still being built, before its pages can be reached from outside. Empty to stop.
void SetLoaderWatch(std::function<void(Page*)> watch);

// Rule 14: where the focus goes when `control` is disabled while it has it, the first that can take it. A later
// call replaces the successors; a successor deleted meanwhile is passed over.
void SetFocusSuccessors(QWidget* control, const QList<QWidget*>& successors);

// A control's long hint: shown in the status bar while the mouse is over it and hints are on.
void SetLongHint(QWidget* widget, const QString& hint);
QString LongHint(const QObject* object);
