// tStatTab: the stats list with its view-mode box above and the stat-influence memo below.
#pragma once

#include "editor/ui/editorpage.h"

#include <QIcon>
#include <QList>

#include <functional>

class QPlainTextEdit;
class QTreeWidget;

class StatsPage : public EditorPage
{
    Q_OBJECT
public:
    // The memo's height once a stat row is selected.
    static constexpr int InfluenceHeight = 200;

    StatsPage(EditorHost& host, QWidget* parent = nullptr);
    // Recomputes the tables and rebuilds every row. Returns at once while a loader fills its controls, and for
    // the equipment list and the item pages, whose changes do not touch the stats, unless a page loader has
    // mended a damaged record since the last rebuild (LoaderMended). Returns whether it rebuilt (and so ran
    // `refreshed`).
    bool StatRefresh(QObject* sender);
    void load(QObject* sender) override { StatRefresh(sender); }
    // The list's selection event: fills the influence memo for a stat row, hides it when nothing is selected.
    void iStatsSelectItem();

    DropDownList* cbStatView;
    QTreeWidget* iStats;
    QPlainTextEdit* mItemInfluence;

    // Runs after every rebuild, with the sender the refresh was called with. A plain call, not a signal: an
    // error there (a report rebuild that fails) ends the refresh and the handler that asked for it.
    std::function<void(QObject*)> refreshed;

private:
    QList<QIcon> m_icons;
};
