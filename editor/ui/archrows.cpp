#include "editor/ui/archrows.h"

#include "editor/gemtables.h"
#include "editor/ui/controls.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/editorhost.h"
#include "editor/ui/texts.h"
#include "vault/codesets.h"

#include <QPushButton>
#include <QSpinBox>
#include <QVariant>

namespace
{
constexpr const char* TagProperty = "tag";

// The stat box's single line while no archtype is chosen (the missing bracket is the program's own text).
const QString NoArchtypeLine = QStringLiteral("<Choose Archtype");
const QString NoPointsLine = QStringLiteral("0");

QStringList StatLines(int tag, int archtype)
{
    if (tag >= ArchRows::FirstGemTag && archtype <= 4)
        return texts::Lines(gems::SpellcraftStats(archtype));
    return texts::Lines(codes::StatNames(archtype));
}

// A gem row's points box and button wait for a stat before they offer anything.
void ResetPoints(const ArchRow& row, int index)
{
    if (row.points) {
        row.points->setLines({NoPointsLine});
        if (index < 0)
            row.points->setItemIndex(-1);
        row.points->setEnabled(false);
    }
    if (row.push)
        row.push->setEnabled(false);
}

} // namespace

void SetTag(QObject* control, int tag)
{
    control->setProperty(TagProperty, tag);
}

std::uint8_t Tag(const QObject* control)
{
    return static_cast<std::uint8_t>(control->property(TagProperty).toInt());
}

ArchRows::ArchRows(EditorHost& host) : m_host(host) {}

void ArchRows::addRow(const ArchRow& row)
{
    m_rows[Tag(row.arch)] = row;
}

const ArchRow* ArchRows::row(int tag) const
{
    auto found = m_rows.find(tag);
    return found == m_rows.end() ? nullptr : &found->second;
}

bool ArchRows::IsArchTag(int tag)
{
    return (tag >= 1 && tag <= 12) || (tag >= FirstFifthTag && tag <= LastFifthTag) ||
           (tag >= FirstFilterTag && tag <= 28) || (tag >= FirstGemTag && tag <= 33) || tag == OmniTag;
}

StatBonus* ArchRows::StoredBonus(EditorState& state, int tag)
{
    const int slot = state.CurrentSlot < SlotCount ? state.CurrentSlot : 0;
    TemplateBlock& t = state.CurrentTemplate;
    if (tag >= 1 && tag <= 12)
        return &t.ManualItems[slot].Bonuses[tag - 1];
    if (tag >= FirstFifthTag && tag <= LastFifthTag)
        return &t.CraftItems[slot].Fifth[tag - FirstFifthTag];
    if (tag >= FirstGemTag && tag <= 33)
        return &t.CraftItems[slot].Gems[tag - FirstGemTag];
    return nullptr;
}

void ArchRows::ArchChange(QObject* sender)
{
    EditorState& state = m_host.State();
    if (!state.ControlsLoading)
        state.TemplateChanged = true;

    const int tag = Tag(sender);
    const ArchRow* found = IsArchTag(tag) ? row(tag) : nullptr;
    if (!found || !found->arch || !found->stat) {
        auto* widget = qobject_cast<QWidget*>(sender);
        dialogs::Inform(widget ? widget->window() : nullptr, ErrorCaption, ErrorText);
        return;
    }
    const ArchRow& r = *found;
    const bool gemRow = tag >= FirstGemTag;

    const int a = r.arch->itemIndex();
    if (a <= 0) {
        if (r.spin) {
            r.spin->setValue(0);
            r.spin->setEnabled(false);
        }
        r.stat->setEnabled(false);
        // A filter row's archtype its box lacks (a damaged record's, shown as none) has no stat list to show
        // its stat in: the box stays empty rather than keeping the stat list of the row shown before.
        if (a < 0)
            r.stat->clear();
        else
            r.stat->setLines({NoArchtypeLine});
        if (gemRow)
            ResetPoints(r, -1);
    } else if (a >= 1 && a <= 7) {
        r.stat->setLines(StatLines(tag, a));
    }

    if (a > 0) {
        r.stat->setItemIndex(0);
        r.stat->setEnabled(true);
        if (r.spin) {
            r.spin->setValue(0);
            r.spin->setEnabled(true);
        }
        if (gemRow)
            ResetPoints(r, 0);
    }

    // A row that changes its archtype starts again from an empty stat, also while a loader fills the rows.
    if (StatBonus* bonus = StoredBonus(state, tag)) {
        bonus->Archtype = a;
        bonus->Stat = 0;
        bonus->Value = 0;
    }

    if (tag >= FirstFilterTag && tag <= 28) {
        if (FilterChange)
            FilterChange(sender);
        return;
    }
    if (tag == OmniTag) {
        if (scBaseChange)
            scBaseChange(r.stat);
    } else if (gemRow && !state.ControlsLoading && scBaseChange) {
        scBaseChange(r.stat);
    }
    if (state.ControlsLoading)
        return;
    // A fifth-slot entry with an archtype counts in the item's bonus level even at value 0: the summary
    // follows at once, and its refresh ends in the stats view's.
    if (tag >= FirstFifthTag && tag <= LastFifthTag && scRefreshStats)
        scRefreshStats(sender);
    else
        m_host.StatRefresh(sender);
}
