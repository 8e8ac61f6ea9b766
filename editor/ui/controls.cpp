#include "editor/ui/controls.h"

#include "editor/ui/application.h"

#include <QGridLayout>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace
{

// Counts nested changes made by code, also when a loader throws.
class CodeChange
{
public:
    explicit CodeChange(int& depth) : m_depth(depth) { ++m_depth; }
    ~CodeChange() { --m_depth; }
    CodeChange(const CodeChange&) = delete;
    CodeChange& operator=(const CodeChange&) = delete;

private:
    int& m_depth;
};

std::function<void(Page*)>& LoaderWatch()
{
    static std::function<void(Page*)> watch;
    return watch;
}

std::string BoundsText(const QString& control, int index, int last)
{
    return QStringLiteral("%1 Index %2 out of bounds 0 .. %3").arg(control).arg(index).arg(last).toStdString();
}

// An index outside lowest .. count-1 throws.
template <typename Box> void CheckIndex(const Box& box, int index, int lowest)
{
    if (index < lowest || index >= box.count())
        throw IndexOutOfBounds(box.objectName(), index, box.count() - 1);
}

// The index rules of setItemIndex (rules 1, 6 and 10): an index outside -1 .. count-1 throws; false for the
// index already selected, which changes nothing.
template <typename Box> bool IsNewIndex(const Box& box, int index)
{
    CheckIndex(box, index, -1);
    return index != box.itemIndex();
}

// Whether the event changes the room a control's text has.
bool ChangesTextRoom(const QEvent* event)
{
    return event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange;
}

// Whether Tab could give the widget the focus now.
bool TakesTabFocus(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() && widget->isEnabled() &&
           widget->isVisible();
}

// Not Tab's reason: a line edit given the focus for Tab selects its whole text, for the next key to replace.
void HandFocusTo(QWidget* widget)
{
    widget->setFocus(Qt::OtherFocusReason);
}

// Rule 15: the page's first control that can take the focus, in the window's tab order.
void FocusFirstControl(QWidget* page)
{
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && TakesTabFocus(w)) {
            HandFocusTo(w);
            return;
        }
    }
}

const QString SuccessorsName = QStringLiteral("qmvFocusSuccessors");

// Rule 14. Qt disables a control that has the focus in this order: marked disabled, the window's focus moved on
// to the next control in the tab order, then EnabledChange. The window reports each move of its focus, also
// while it is not the active window (after a file dialog, say), when the control gets no FocusOut; a move away
// from the control while it is already disabled is one that its disabling made. The hand-over waits for
// EnabledChange, once Qt's own move is done.
class FocusSuccessors : public QObject
{
public:
    explicit FocusSuccessors(QWidget* control) : QObject(control), m_control(control)
    {
        setObjectName(SuccessorsName);
        control->installEventFilter(this);
        watchWindow();
    }

    void setSuccessors(const QList<QWidget*>& successors)
    {
        m_successors.clear();
        for (QWidget* successor : successors)
            m_successors.append(successor);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
            watchWindow();
        } else if (event->type() == QEvent::EnabledChange && std::exchange(m_focusLostToDisabling, false) &&
                   !m_control->isEnabled()) {
            for (const QPointer<QWidget>& successor : std::as_const(m_successors)) {
                if (successor && successor->window() == m_control->window() && TakesTabFocus(successor)) {
                    HandFocusTo(successor);
                    break;
                }
            }
        }
        return false;
    }

private:
    // The window's reports of its focus, from the window the control stands in now (it has one once shown).
    void watchWindow()
    {
        QWindow* window = m_control->window()->windowHandle();
        if (!window || window == m_window)
            return;
        disconnect(m_watch);
        m_window = window;
        m_hasFocus = m_control->window()->focusWidget() == m_control;
        m_watch = connect(window, &QWindow::focusObjectChanged, this, [this](QObject* focus) {
            if (m_hasFocus && focus != m_control && !m_control->isEnabled())
                m_focusLostToDisabling = true;
            m_hasFocus = focus == m_control;
        });
    }

    QWidget* m_control;
    QList<QPointer<QWidget>> m_successors;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_watch;
    bool m_hasFocus = false;
    bool m_focusLostToDisabling = false;
};

} // namespace

IndexOutOfBounds::IndexOutOfBounds(const QString& control, int index, int last)
    : std::out_of_range(BoundsText(control, index, last))
{
}

Page::Page(const QString& objectName, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
}

void Page::runShow()
{
    if (LoaderWatch())
        LoaderWatch()(this);
    load(this);
    emit shown();
}

void SetLoaderWatch(std::function<void(Page*)> watch)
{
    LoaderWatch() = std::move(watch);
}

void Page::runHide()
{
    unload();
    emit hidden();
}

PageControl::PageControl(const QString& objectName, QWidget* parent) : QTabWidget(parent)
{
    setObjectName(objectName);
    connect(this, &QTabWidget::currentChanged, this, &PageControl::onCurrentChanged);
}

void PageControl::addPage(Page* page, const QString& caption)
{
    CodeChange change(m_codeChange);
    addTab(page, caption);
    m_shownIndex = currentIndex();
}

Page* PageControl::activePage() const
{
    return qobject_cast<Page*>(currentWidget());
}

Page* PageControl::page(int index) const
{
    return qobject_cast<Page*>(widget(index));
}

void PageControl::setActivePage(Page* page)
{
    const int index = indexOf(page);
    if (index < 0 || index == currentIndex())
        return;
    Page* old = activePage();
    // The window's focus, whether or not it is the active window (as it is not yet right after a dialog).
    const QWidget* focus = window()->focusWidget();
    const bool focusLeaves = old && focus && old->isAncestorOf(focus);
    {
        CodeChange change(m_codeChange);
        setCurrentIndex(index);
        m_shownIndex = index;
    }
    // Rule 15, ahead of the loader: a loader that fails must not leave the focus where Qt put it back.
    if (focusLeaves)
        FocusFirstControl(page);
    page->runShow();
    if (old)
        old->runHide();
}

void PageControl::hideAndShowActivePage()
{
    if (Page* page = activePage()) {
        page->runHide();
        page->runShow();
    }
}

void PageControl::setPageTabVisible(Page* page, bool visible)
{
    CodeChange change(m_codeChange);
    setTabVisible(indexOf(page), visible);
    m_shownIndex = currentIndex();
}

void PageControl::setIconList(const QList<QIcon>& icons)
{
    m_icons = icons;
}

void PageControl::setTabIconIndex(Page* page, int iconIndex)
{
    const int index = indexOf(page);
    if (index < 0)
        return;
    const bool known = iconIndex >= 0 && iconIndex < m_icons.size();
    const int shown = known ? iconIndex : -1;
    // Setting a tab's icon lays out and repaints the whole page control, even for the same icon.
    if (m_iconIndex.value(page, -1) == shown && (known || tabIcon(index).isNull()))
        return;
    setTabIcon(index, known ? m_icons.at(iconIndex) : QIcon());
    m_iconIndex[page] = shown;
}

int PageControl::tabIconIndex(Page* page) const
{
    return m_iconIndex.value(page, -1);
}

void PageControl::onCurrentChanged(int index)
{
    if (m_codeChange > 0)
        return;
    // A change the user made (tab click or keyboard): loader, old page's hide, then the change event. An
    // error of a loader ends the change here and goes to the error report, instead of unwinding through the
    // tab bar's own code, which skips its clean-up.
    RunHandler([this, index] {
        Page* old = (m_shownIndex >= 0 && m_shownIndex != index) ? page(m_shownIndex) : nullptr;
        m_shownIndex = index;
        if (Page* now = page(index))
            now->runShow();
        if (old)
            old->runHide();
        emit pageChanged();
    });
}

DropDownList::DropDownList(const QString& objectName, QWidget* parent) : QComboBox(parent)
{
    setObjectName(objectName);
    connect(this, &QComboBox::activated, this, &DropDownList::userChanged);
    // A change the signal blocker of rules 5 and 9 lets through (a user's choice, a plain setCurrentIndex).
    connect(this, &QComboBox::currentTextChanged, this, &DropDownList::followCurrentText);
}

void DropDownList::setLines(const QStringList& lines)
{
    {
        const QSignalBlocker blocker(this);
        QComboBox::clear();
        addItems(lines);
    }
    followCurrentText();
}

void DropDownList::clear()
{
    {
        const QSignalBlocker blocker(this);
        QComboBox::clear();
    }
    followCurrentText();
}

void DropDownList::setItemIndex(int index)
{
    if (index < -1 || index >= count() || index == currentIndex())
        return;
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(index);
    }
    followCurrentText();
}

void DropDownList::showStored(int value)
{
    setItemIndex(value >= 0 && value < count() ? value : -1);
}

void DropDownList::showPopup()
{
    QComboBox::showPopup();
    QAbstractItemView* list = view();
    QWidget* popup = list->window();
    if (popup == window() || !popup->isVisible())
        return;
    // The list's own layout may still be pending, and with it a scroll bar that takes room from the lines.
    list->doItemsLayout();
    int frame = popup->width() - list->viewport()->width();
    const QScrollBar* bar = list->verticalScrollBar();
    if (list->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && bar->maximum() > 0 && !bar->isVisible())
        frame += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    const QRect screen = popup->screen()->availableGeometry();
    QRect place = popup->geometry();
    const int width = std::min(std::max(place.width(), list->sizeHintForColumn(0) + frame), screen.width());
    // Widened away from the box's start edge, then moved back onto the screen where it would leave it.
    if (layoutDirection() == Qt::RightToLeft)
        place.setLeft(place.right() + 1 - width);
    else
        place.setWidth(width);
    place.setHeight(std::min(place.height(), screen.height()));
    place.moveRight(std::min(place.right(), screen.right()));
    place.moveLeft(std::max(place.left(), screen.left()));
    place.moveBottom(std::min(place.bottom(), screen.bottom()));
    place.moveTop(std::max(place.top(), screen.top()));
    if (place != popup->geometry())
        popup->setGeometry(place);
}

void DropDownList::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    followCurrentText();
}

void DropDownList::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (ChangesTextRoom(event))
        followCurrentText();
}

void DropDownList::followCurrentText()
{
    const QString text = currentText();
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the text one pixel in from each side of the edit field, after the icon if there is one.
    int room = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() - 2;
    if (!option.currentIcon.isNull())
        room -= option.iconSize.width() + 4;
    const QString tip = fontMetrics().horizontalAdvance(text) > room ? text : QString();
    if (tip != toolTip())
        setToolTip(tip);
}

ElidingButton::ElidingButton(const QString& objectName, QWidget* parent) : QPushButton(parent)
{
    setObjectName(objectName);
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

void ElidingButton::setCaption(const QString& caption, qsizetype head)
{
    m_caption = caption;
    m_head = std::clamp<qsizetype>(head, 0, caption.size());
    fitCaption();
}

void ElidingButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    fitCaption();
}

void ElidingButton::showEvent(QShowEvent* event)
{
    QPushButton::showEvent(event);
    fitCaption();
}

void ElidingButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (ChangesTextRoom(event))
        fitCaption();
}

void ElidingButton::fitCaption()
{
    // The caption is plain text (a file name may hold "&"), while a button's text marks a shortcut with "&".
    const auto show = [this](QString shown) {
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (shown != text())
            setText(shown);
    };
    // A hidden button on a page that was never shown has not been laid out yet.
    if (!isVisible()) {
        show(m_caption);
        return;
    }
    // The room a text has is the button's width less what the style adds around a text when it sizes a button.
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    const QFontMetrics metrics = fontMetrics();
    const int frame =
        style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, metrics.height()), this).width();
    const int room = width() - frame;
    QString shown = m_caption;
    if (metrics.horizontalAdvance(m_caption) > room) {
        const QString head = m_caption.first(m_head);
        const QString rest =
            metrics.elidedText(m_caption.sliced(m_head), Qt::ElideMiddle, room - metrics.horizontalAdvance(head));
        // Too narrow for even the head and "…": the head is cut at its end instead.
        shown = rest.isEmpty() ? metrics.elidedText(m_caption, Qt::ElideRight, room) : head + rest;
    }
    show(shown);
}

ListBox::ListBox(const QString& objectName, QWidget* parent) : QListWidget(parent)
{
    setObjectName(objectName);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_codeChange == 0)
            emit selectionChange(true);
    });
}

void ListBox::setLines(const QStringList& lines)
{
    CodeChange change(m_codeChange);
    QListWidget::clear();
    addItems(lines);
}

void ListBox::clear()
{
    CodeChange change(m_codeChange);
    QListWidget::clear();
}

int ListBox::itemIndex() const
{
    const int row = currentRow();
    if (row >= 0 && item(row)->isSelected())
        return row;
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : this->row(selected.constFirst());
}

void ListBox::setItemIndex(int index)
{
    if (!IsNewIndex(*this, index))
        return;
    {
        CodeChange change(m_codeChange);
        if (index < 0) {
            setCurrentRow(-1);
            clearSelection();
        } else {
            setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        }
    }
    emit selectionChange(false);
}

void ListBox::setLineText(int index, const QString& text)
{
    CheckIndex(*this, index, 0);
    CodeChange change(m_codeChange);
    const QSignalBlocker blocker(model());
    item(index)->setText(text);
    viewport()->update(visualItemRect(item(index)));
}

LineListBox::LineListBox(const QString& objectName, QWidget* parent)
    : QListView(parent), m_model(new QStringListModel(this))
{
    setObjectName(objectName);
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_codeChange == 0)
            emit selectionChange(true);
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit lineClicked(index.row());
    });
}

void LineListBox::setLines(const QStringList& lines)
{
    CodeChange change(m_codeChange);
    m_lines = lines;
    m_model->setStringList(lines);
    setCurrentIndex(QModelIndex());
}

void LineListBox::setItemIndex(int index)
{
    if (!IsNewIndex(*this, index))
        return;
    {
        CodeChange change(m_codeChange);
        if (index < 0) {
            setCurrentIndex(QModelIndex());
            clearSelection();
        } else {
            setCurrentIndex(m_model->index(index));
        }
    }
    emit selectionChange(false);
}

void LineListBox::setLineText(int index, const QString& text)
{
    CheckIndex(*this, index, 0);
    CodeChange change(m_codeChange);
    m_lines[index] = text;
    m_model->setData(m_model->index(index), text);
}

RadioGroup::RadioGroup(const QString& objectName, const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this))
{
    setObjectName(objectName);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 0, 6, 0);
    grid->setVerticalSpacing(0);
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        button->setObjectName(QStringLiteral("%1_%2").arg(objectName).arg(i));
        m_group->addButton(button, i);
        grid->addWidget(button, i % rows, i / rows);
    }
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && m_codeChange == 0)
            emit selectionChanged();
    });
}

void RadioGroup::setItemIndex(int index)
{
    if (!IsNewIndex(*this, index))
        return;
    {
        CodeChange change(m_codeChange);
        if (index < 0) {
            m_group->setExclusive(false);
            m_group->checkedButton()->setChecked(false);
            m_group->setExclusive(true);
        } else {
            m_group->button(index)->setChecked(true);
        }
    }
    emit selectionChanged();
}

void SetFocusSuccessors(QWidget* control, const QList<QWidget*>& successors)
{
    auto* filter =
        dynamic_cast<FocusSuccessors*>(control->findChild<QObject*>(SuccessorsName, Qt::FindDirectChildrenOnly));
    if (!filter)
        filter = new FocusSuccessors(control);
    filter->setSuccessors(successors);
}

void SetLongHint(QWidget* widget, const QString& hint)
{
    widget->setProperty("qmvLongHint", hint);
    widget->setStatusTip(hint);
}

QString LongHint(const QObject* object)
{
    return object->property("qmvLongHint").toString();
}
