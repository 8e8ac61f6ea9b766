#include "editor/ui/overviewpanel.h"

#include "editor/overview.h"
#include "editor/ui/application.h"
#include "editor/ui/controls.h"
#include "editor/ui/scopes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

OverviewPanel::OverviewPanel(EditorHost& host, QObject* window, ListBox* cEquip, RadioGroup* rSlotChoice,
                             QPushButton* bUnequipAll, PageControl* pgItems, const std::array<Page*, 4>& sourcePages,
                             QLineEdit* eNameFilter)
    : QObject(window), m_host(host), m_window(window), cEquip(cEquip), rSlotChoice(rSlotChoice),
      bUnequipAll(bUnequipAll), m_pgItems(pgItems), m_sourcePages(sourcePages), eNameFilter(eNameFilter)
{
    setObjectName(QStringLiteral("overviewPanel"));
    // The column has a fixed width: a long row is cut at its edge (its tip shows it whole) and never brings a
    // scroll bar that would come and go with each item name.
    cEquip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cEquip->setUniformItemSizes(true);
    connect(cEquip, &ListBox::selectionChange, this,
            [this](bool user) { RunHandler([this, user] { cEquipSelectionChange(this->cEquip, user); }); });
    connect(rSlotChoice, &RadioGroup::selectionChanged, this, [this] {
        if (!m_settingChoice)
            RunHandler([this] { rSlotChoiceChange(this->rSlotChoice); });
    });
    connect(bUnequipAll, &QPushButton::clicked, this, Guarded([this] { bUnequipAllClick(this->bUnequipAll); }));
    m_viewport = cEquip->viewport();
    m_viewport->installEventFilter(this);
    // A wheel over the list's scroll bar moves the selection too, instead of scrolling the list.
    m_scrollBar = cEquip->verticalScrollBar();
    m_scrollBar->installEventFilter(this);
    // Exactly one row per slot from the start; every refresh rewrites them in place.
    EquipListRefresh(window);
}

bool OverviewPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Compared by the pointer kept: the list may be half destroyed when its viewport's last events arrive.
    if (watched != m_viewport && watched != m_scrollBar)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel) {
        bool handled = false;
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        RunHandler([&] {
            if (delta < 0)
                cEquipMouseWheelDown(cEquip, handled);
            else if (delta > 0)
                cEquipMouseWheelUp(cEquip, handled);
        });
        // The list never scrolls by the wheel.
        event->accept();
        return true;
    }
    // The press before it has selected the row already.
    if (watched == m_viewport && event->type() == QEvent::MouseButtonDblClick)
        RunHandler([this] { cEquipDblClick(cEquip); });
    return QObject::eventFilter(watched, event);
}

int OverviewPanel::CurrentSource() const
{
    const EditorState& s = m_host.State();
    return s.CurrentTemplate.SlotSource[s.CurrentSlot < SlotCount ? s.CurrentSlot : 0];
}

void OverviewPanel::EquipListRefresh(QObject*)
{
    // No suspension of painting is needed: the rows rewritten here are painted together once the handler is
    // done, and only the rows whose text changed.
    const QStringList rows = OverviewRowTexts(m_host.State().CurrentTemplate);
    if (cEquip->count() != rows.size()) {
        cEquip->setLines(rows);
        for (int i = 0; i < rows.size(); ++i)
            cEquip->item(i)->setToolTip(rows.at(i));
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (cEquip->item(i)->text() == rows.at(i))
            continue;
        cEquip->setLineText(i, rows.at(i));
        // The column is narrow: a long name is cut at the edge, the tip shows the whole row.
        cEquip->item(i)->setToolTip(rows.at(i));
    }
}

void OverviewPanel::SetChoice(int index)
{
    // The choice's handler runs here rather than from its signal, so that its error ends the handler that
    // set the choice.
    const int before = rSlotChoice->itemIndex();
    {
        FlagScope setting(m_settingChoice, true);
        rSlotChoice->setItemIndex(index);
    }
    if (rSlotChoice->itemIndex() != before)
        rSlotChoiceChange(rSlotChoice);
}

void OverviewPanel::ShowCurrentSource()
{
    FlagScope showing(m_showingSource, true);
    const int source = CurrentSource();
    if (source >= rSlotChoice->count()) {
        // A damaged or foreign file's source names no choice: show none and leave the stored source alone until
        // the user picks one, so the choice's handler (which stores) must not run.
        FlagScope setting(m_settingChoice, true);
        rSlotChoice->setItemIndex(-1);
        return;
    }
    SetChoice(source);
}

void OverviewPanel::ShowItemPage(int source)
{
    if (source >= 0 && source < static_cast<int>(m_sourcePages.size()))
        m_pgItems->setActivePage(m_sourcePages[static_cast<std::size_t>(source)]);
}

void OverviewPanel::cEquipSelectionChange(QObject* sender, bool user)
{
    if (!user)
        return;
    EditorState& state = m_host.State();
    if (sender == cEquip) {
        const int row = cEquip->itemIndex();
        if (row < 0 || row >= SlotCount || row == state.CurrentSlot)
            return;
        state.CurrentSlot = static_cast<std::uint8_t>(row);
        ShowCurrentSource();
        if (!state.Settings.NameKeep)
            eNameFilter->clear();
    } else if (sender == m_window) {
        ShowCurrentSource();
    }
    if ((sender == rSlotChoice || sender == cEquip || sender == m_window) && state.Settings.AutoTab)
        ShowItemPage(CurrentSource());
    m_host.pgItemsChange(sender);
}

void OverviewPanel::rSlotChoiceChange(QObject* sender)
{
    if (sender != rSlotChoice)
        return;
    EditorState& state = m_host.State();
    const int index = rSlotChoice->itemIndex();
    state.CurrentTemplate.SlotSource[state.CurrentSlot] = static_cast<std::uint8_t>(index < 0 ? 0 : index);
    if (!m_showingSource)
        state.TemplateChanged = true;
    m_host.EquipListRefresh(sender);
    cEquipSelectionChange(rSlotChoice, true);
    m_host.pgStatsChange(sender);
}

void OverviewPanel::ChooseSlotSource(int source)
{
    if (rSlotChoice->itemIndex() == source)
        rSlotChoiceChange(rSlotChoice);
    else
        SetChoice(source);
}

void OverviewPanel::bUnequipAllClick(QObject* sender)
{
    EditorState& state = m_host.State();
    for (auto& source : state.CurrentTemplate.SlotSource)
        source = SourceUnequipped;
    m_host.pgItemsChange(sender);
    m_host.pgStatsChange(sender);
    m_host.EquipListRefresh(sender);
    SetChoice(0);
    state.TemplateChanged = true;
}

void OverviewPanel::cEquipDblClick(QObject*)
{
    if (m_host.State().Settings.AutoTab)
        return;
    ShowItemPage(CurrentSource());
    m_host.pgItemsChange(cEquip);
}

void OverviewPanel::cEquipMouseWheelDown(QObject*, bool& handled)
{
    const int index = cEquip->itemIndex();
    if (index < cEquip->count() - 1) {
        cEquip->setItemIndex(index + 1);
        cEquipSelectionChange(cEquip, true);
    }
    handled = true;
}

void OverviewPanel::cEquipMouseWheelUp(QObject*, bool& handled)
{
    const int index = cEquip->itemIndex();
    if (index > 0) {
        cEquip->setItemIndex(index - 1);
        cEquipSelectionChange(cEquip, true);
    }
    handled = true;
}
