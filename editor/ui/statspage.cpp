/*
 * Builds the stats tab: a view-mode box, a flat list of stat rows and a read-only memo below it.
 * StatRefresh recomputes state.Stats through the free ::StatRefresh, turns each StatRow into a
 * tree item with MakeItem, swaps the whole list in at once and then calls the refreshed hook.
 * Selecting a row reads the archtype and stat numbers back from the two hidden columns and fills
 * the memo with InfluenceLines. An empty selection shrinks the memo to zero height. The icons are
 * built once in the constructor and reused by every rebuild.
 */
#include "editor/ui/statspage.h"

#include "editor/influence.h"
#include "editor/overview.h"
#include "editor/statrows.h"
#include "editor/ui/application.h"
#include "editor/ui/staticons.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// The order matches both the header labels and the cell list MakeItem builds. ColA and ColB are
// hidden and carry the numbers iStatsSelectItem reads back.
enum Column { ColName = 0, ColTotal, ColCap, ColDiff, ColA, ColB, ColumnCount };

// A list in report style draws grid lines between its cells. A stat name the column is too narrow for is cut
// with "…"; its tooltip shows it whole. Decided when the tooltip is asked for, so that it follows the column's
// width (which the vertical scroll bar changes) without rebuilding the rows.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The default drawing comes first, so the grey lines along the bottom and right edges lie
        // on top of it. Together these edges form a grid.
        QStyledItemDelegate::paint(painter, option, index);
        // save and restore keep the pen change from reaching the drawing of later cells.
        painter->save();
        painter->setPen(QColor(0xD0, 0xD0, 0xD0));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // Only tooltips over the name column are handled here. Other help events and other columns
        // take the default path.
        if (event->type() != QEvent::ToolTip || index.column() != ColName)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem cell = option;
        // Fills cell.text and cell.fontMetrics from the item itself, which the width check needs.
        initStyleOption(&cell, index);
        // An empty text hides any tooltip that is showing, so a name that fits shows no tip at
        // all.
        const QString tip = IsCut(cell, view) ? cell.text : QString();
        // Passing the cell's rectangle makes the tip close once the mouse leaves that cell.
        QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
        return true;
    }

private:
    // Whether the style cuts the cell's text: it draws it in the item's text rectangle, a focus-frame margin and
    // one pixel in from each side.
    static bool IsCut(const QStyleOptionViewItem& cell, const QWidget* view)
    {
        const QStyle* style = view->style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        // For example, a 120-pixel text rectangle with a focus margin of 2 gives a margin of 3 and
        // leaves 114 pixels of room.
        const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view).width() - 2 * margin;
        return cell.fontMetrics.horizontalAdvance(cell.text) > room;
    }
};

QTreeWidgetItem* MakeItem(const StatRow& row, const QList<QIcon>& icons)
{
    auto* item = new QTreeWidgetItem(QStringList{row.Caption, row.Total, row.Cap, row.Diff, row.A, row.B});
    // An ImageIndex outside the icon list, a negative one for example, leaves the row without an
    // icon.
    if (row.ImageIndex >= 0 && row.ImageIndex < icons.size())
        item->setIcon(ColName, icons.at(row.ImageIndex));
    for (int c = ColTotal; c <= ColDiff; ++c)
        item->setTextAlignment(c, Qt::AlignCenter);
    // The colours are chosen by the same image index. Each flag applies to all six columns; a
    // colour that is not set keeps the view's default.
    const StatRowColors colors = StatRowColorsFor(row.ImageIndex);
    for (int c = 0; c < ColumnCount; ++c) {
        if (colors.HasText)
            item->setForeground(c, QColor::fromRgb(static_cast<QRgb>(colors.Text)));
        if (colors.HasBackground)
            item->setBackground(c, QColor::fromRgb(static_cast<QRgb>(colors.Background)));
    }
    return item;
}

} // namespace

StatsPage::StatsPage(EditorHost& host, QWidget* parent)
    : EditorPage(QStringLiteral("tStatTab"), host, parent),
      cbStatView(new DropDownList(QStringLiteral("cbStatView"), this)), iStats(new QTreeWidget(this)),
      mItemInfluence(new QPlainTextEdit(this)), m_icons(StatIcons())
{
    // The two lines are the two view modes: stats touched by equipment only, or every stat.
    cbStatView->setLines({tr("Only show stats that are being impacted by equipment"),
                          tr("Display all stats... Yes, all of them (Use to remind yourself what there is?)")});
    SetLongHint(cbStatView,
                tr("Can be set to show every possible stat, or just those that have points assigned to them."));

    iStats->setObjectName(QStringLiteral("iStats"));
    iStats->setColumnCount(ColumnCount);
    iStats->setHeaderLabels({tr("Stat Name"), tr("Total"), tr("Cap"), tr("Diff"), tr("A"), tr("B")});
    // No header, no root decoration and no expanding make the tree look like a flat report.
    iStats->setHeaderHidden(true);
    iStats->setRootIsDecorated(false);
    iStats->setItemsExpandable(false);
    iStats->setUniformRowHeights(true);
    iStats->setSortingEnabled(false);
    iStats->setSelectionMode(QAbstractItemView::SingleSelection);
    iStats->setSelectionBehavior(QAbstractItemView::SelectRows);
    iStats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    iStats->setIconSize(QSize(16, 16));
    // Parented to iStats, the delegate is deleted with it.
    iStats->setItemDelegate(new GridDelegate(iStats));
    iStats->header()->setStretchLastSection(false);
    // The stat name takes what the three number columns leave of the page's 400 pixels; no sideways scrolling.
    iStats->header()->setSectionResizeMode(QHeaderView::Fixed);
    iStats->header()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    iStats->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 62 + 62 + 56 gives 180 pixels to the number columns, leaving 220 of the 400 for the name
    // before the scroll bar takes its share.
    iStats->setColumnWidth(ColTotal, 62);
    iStats->setColumnWidth(ColCap, 62);
    iStats->setColumnWidth(ColDiff, 56);
    // Hidden columns still keep their text for iStatsSelectItem.
    iStats->setColumnHidden(ColA, true);
    iStats->setColumnHidden(ColB, true);
    SetLongHint(iStats, tr("Click on a stat to see all items effecting it"));

    mItemInfluence->setObjectName(QStringLiteral("mItemInfluence"));
    mItemInfluence->setReadOnly(true);
    // A height of zero keeps the memo closed until a row is picked.
    mItemInfluence->setFixedHeight(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(cbStatView);
    // Stretch factor 1 gives the list all the spare height.
    layout->addWidget(iStats, 1);
    layout->addWidget(mItemInfluence);

    // A damaged template fails the influence lines; the error ends this handler only.
    connect(iStats, &QTreeWidget::itemSelectionChanged, this, Guarded([this] { iStatsSelectItem(); }));
}

bool StatsPage::StatRefresh(QObject* sender)
{
    // Returns false, so refreshed does not run while a loader fills the controls.
    if (State().ControlsLoading)
        return false;
    EditorState& state = State();
    // A null sender always rebuilds. Changes from cEquip or pgItems are skipped unless
    // LoaderMended is set.
    if (sender && !state.LoaderMended) {
        const QString name = sender->objectName();
        if (name == QLatin1String("cEquip") || name == QLatin1String("pgItems"))
            return false;
    }
    ::StatRefresh(state.CurrentTemplate, state.AcuityStat, state.Settings.StatView, state.Stats);
    // Cleared after the rebuild, so the next change from the equipment list or an item page is
    // skipped again.
    state.LoaderMended = false;

    // Losing the selected row is a selection event of its own: the memo closes.
    if (!iStats->selectedItems().isEmpty())
        iStats->clearSelection();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(state.Stats.Rows.size()));
    for (const StatRow& row : state.Stats.Rows)
        items.append(MakeItem(row, m_icons));
    // Updates are off around clear and add, so the list repaints once rather than once per row.
    iStats->setUpdatesEnabled(false);
    iStats->clear();
    // The tree takes ownership of the new items; clear deleted the old ones.
    iStats->addTopLevelItems(items);
    iStats->setUpdatesEnabled(true);
    // An empty refreshed hook is skipped.
    if (refreshed)
        refreshed(sender);
    return true;
}

void StatsPage::iStatsSelectItem()
{
    // With single selection, at most one row is selected.
    const QList<QTreeWidgetItem*> selected = iStats->selectedItems();
    if (selected.isEmpty()) {
        mItemInfluence->clear();
        mItemInfluence->setFixedHeight(0);
        return;
    }
    const QTreeWidgetItem* item = selected.first();
    StatBonus key{};
    key.Archtype = item->text(ColA).toInt();
    key.Stat = item->text(ColB).toInt();
    // Text that toInt cannot read gives 0. A zero in either hidden column leaves the memo as it
    // was.
    if (key.Archtype == 0 || key.Stat == 0)
        return;
    const TemplateBlock& tmpl = State().CurrentTemplate;
    // The overview row texts are computed fresh from the same template on every pick.
    const QStringList lines = InfluenceLines(tmpl, key, OverviewRowTexts(tmpl));
    mItemInfluence->setUpdatesEnabled(false);
    mItemInfluence->setPlainText(lines.join(QLatin1Char('\n')));
    mItemInfluence->setUpdatesEnabled(true);
    // Reopening the memo takes its height from the list, since the list holds the layout's
    // stretch.
    mItemInfluence->setFixedHeight(InfluenceHeight);
}
