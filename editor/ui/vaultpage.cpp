/*
 * Runs the vault browser page. GetVaultList searches the vault using the slot's filter, the name
 * box and the sort order. It fills two parallel line lists: the shown texts, and a hidden list of
 * ids on the same rows. Row 0 is always the empty slot, and row 1 is the equipped item when the
 * slot has one. Picking a row finds its id in m_ids, reads that record into the slot's vault item,
 * shows the mini report and has the host refresh the equipment list and the stats. Typing restarts
 * the search timer; its tick or the Enter key reruns the search.
 */
#include "editor/ui/vaultpage.h"

#include "editor/bonustext.h"
#include "editor/buildlinks.h"
#include "editor/datafolder.h"
#include "editor/ui/application.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/texts.h"
#include "vault/codesets.h"
#include "vault/search.h"
#include "vault/text.h"
#include "vault/vaultfile.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// The first row's text, and also the name written into a cleared item. vStatsToEditorClick
// compares manual names against it.
const QString EmptySlot = QStringLiteral("<Empty Slot>");
const QString NoStatsLine = QStringLiteral("No stats or abilities to display in the vault item slot");
// Each search hit ends with this separator followed by the item's id.
const QString Separator = QStringLiteral(" / ");

// Two decimals, fewer where that would pass seven significant digits, always shown with two. Rounded once,
// from the stored single's exact value: a first rounding to seven digits would move values lying just off a
// half (a stored 0.995 is 0.99500000477) to the wrong side.
QString UtilityText(float utility)
{
    const double v = static_cast<double>(utility);
    const double size = std::fabs(v);
    // Below 1e5, and for values that are not finite, there are two decimals: 12345.678 gives
    // "12345.68".
    if (!std::isfinite(v) || size < 1e5)
        return QString::number(v, 'f', 2);
    if (size < 1e7) {
        // 123456.78 gives "123456.8" plus one zero, "123456.80". 1234567.8 gives "1234568", a dot
        // and two zeros, "1234568.00".
        const int decimals = size < 1e6 ? 1 : 0;
        QString text = QString::number(v, 'f', decimals);
        if (decimals == 0)
            text += QLatin1Char('.');
        return text + QString(2 - decimals, QLatin1Char('0'));
    }
    // Eight or more whole digits: the first seven, rounded, then zeros. 'e' gives "d.dddddde+XX".
    const QString e = QString::number(v, 'e', 6);
    const qsizetype at = e.indexOf(QLatin1Char('e'));
    const bool negative = e.startsWith(QLatin1Char('-'));
    QString digits = e.left(at).remove(QLatin1Char('.')).remove(QLatin1Char('-'));
    const int exponent = e.mid(at + 1).toInt();
    // For example, 123456789 gives "1.234568e+08": the digits "1234568", exponent 8, and 8 + 1 - 7
    // = 2 zeros, so "123456800.00".
    digits += QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + digits + QStringLiteral(".00");
}

// qint64 holds counts up to the 2^32 - 1 that the constructor sizes the label for.
QString ItemCountText(qint64 count)
{
    return QString::number(count) + QStringLiteral(" items found");
}

QString SlotTypeLine(int slotType)
{
    static const char* const names[19] = {"Unfiltered",
                                          "Jewel",
                                          "Neck",
                                          "Cloak",
                                          "Belt",
                                          "Ring",
                                          "Wrist",
                                          "Mythirian",
                                          "Chest",
                                          "Head",
                                          "Arms",
                                          "Hands",
                                          "Legs",
                                          "Feet",
                                          "Main Hand Weapon",
                                          "Off Hand Weapon",
                                          "Shield",
                                          "Two Hand Weapon",
                                          "Ranged / Instrument"};
    // A slot type outside 1..18 falls back to "Unfiltered"; a type of 5 gives "Slot : Ring".
    return QStringLiteral("Slot : ") + QLatin1String(slotType >= 1 && slotType <= 18 ? names[slotType] : names[0]);
}

// Re-enables the list at the end of a build, also when the vault file fails it.
class ListEnabledAfter
{
public:
    // Disables the list when built and enables it again when destroyed. Every return or exception
    // out of GetVaultList after this point therefore leaves the list enabled. Copying is deleted
    // so that only one object enables it again.
    explicit ListEnabledAfter(QWidget* list) : m_list(list) { m_list->setEnabled(false); }
    ~ListEnabledAfter() { m_list->setEnabled(true); }
    ListEnabledAfter(const ListEnabledAfter&) = delete;
    ListEnabledAfter& operator=(const ListEnabledAfter&) = delete;

private:
    QWidget* m_list;
};

} // namespace

QString EquippedLine(const ItemBlock& item, int sortBy)
{
    const QString b = QString::number(item.BonusLevel);
    const QString n = FromCp1252(item.Name.view());
    const QString u = UtilityText(item.Utility);
    // All three orders use the same three parts. Order 1 puts the name first, order 2 the utility,
    // and every other order the bonus level.
    switch (sortBy) {
    case 1:
        return QStringLiteral("Equipped: ") + n + QStringLiteral(" - BLV:") + b + QStringLiteral(" (") + u +
               QStringLiteral(")");
    case 2:
        return QStringLiteral("Equipped: (") + u + QStringLiteral(") - BLV:") + b + QStringLiteral(" - ") + n;
    default:
        return QStringLiteral("Equipped: BLV:") + b + QStringLiteral(" - ") + n + QStringLiteral(" (") + u +
               QStringLiteral(")");
    }
}

HitParts SplitHit(const QString& line)
{
    // Cutting at the last separator keeps any " / " inside the item's text. "Sword / Hilt / 1234"
    // gives the text "Sword / Hilt" and the id "1234". A line without a separator becomes all text
    // with an empty id.
    const qsizetype at = line.lastIndexOf(Separator);
    if (at < 0)
        return {line, QString()};
    // The whole id: a cut one would be found nowhere in the record index.
    return {line.left(at), line.mid(at + Separator.size())};
}

QStringList MiniReportLines(const ItemBlock& item, int filterSlot)
{
    QStringList lines;
    lines.append(QStringLiteral("[ID#:%1] %2 (BLV:%3)")
                     .arg(QString::number(item.Id), FromCp1252(item.Name.view()), QString::number(item.BonusLevel)));
    // The item's slot is named only for filter slot 0 or 19; any other filter leaves the line out.
    if (filterSlot == 0 || filterSlot == 19)
        lines.append(SlotTypeLine(item.SlotType));
    lines.append(QString());
    bool listed = false;
    for (const StatBonus& bonus : item.Bonuses) {
        // A bonus is listed only when archtype and stat are both 1 or more and the value is not
        // zero.
        if (bonus.Archtype >= 1 && bonus.Stat >= 1 && bonus.Value != 0) {
            lines.append(QStringLiteral("* ") + StatToString(bonus));
            listed = true;
        }
    }
    // The heading appears when either of the first two entries has a kind of 1 or more. The loop
    // then lists every entry of that kind.
    if (item.Abilities[0].Kind >= 1 || item.Abilities[1].Kind >= 1) {
        lines.append(QString());
        lines.append(QStringLiteral("Abilities:"));
        for (const AbilityEntry& ability : item.Abilities)
            if (ability.Kind >= 1)
                lines.append(QStringLiteral(" * ") + AbilToString(ability));
        listed = true;
    }
    // With nothing listed, the single line replaces the whole report, heading and slot line
    // included.
    if (!listed)
        return {NoStatsLine};
    return lines;
}

VaultPage::VaultPage(EditorHost& host, QWidget* parent)
    : EditorPage(QStringLiteral("tVaultItems"), host, parent),
      cbNameFilter(new QCheckBox(tr("Keep Name Filter on Slot Change"), this)),
      lSortBy(new QLabel(tr("Sort Items by..."), this)),
      fSortChoice(new DropDownList(QStringLiteral("fSortChoice"), this)), eNameFilter(new QLineEdit(this)),
      bNameSearch(new QPushButton(tr("C&lear"), this)), lItemCount(new QLabel(tr("Items"), this)),
      vItemList(new LineListBox(QStringLiteral("vItemList"), this)),
      vItemIDList(new LineListBox(QStringLiteral("vItemIDList"), this)), iStatReport(new QPlainTextEdit(this)),
      vStatsToEditor(new QPushButton(tr("Move Stats to Manual Editor"), this)),
      btnSearchTool(new QPushButton(tr("BroadSword Item Page (Opens Browser)"), this))
{
    cbNameFilter->setObjectName(QStringLiteral("cbNameFilter"));
    QFont bold = cbNameFilter->font();
    bold.setBold(true);
    cbNameFilter->setFont(bold);
    cbNameFilter->setChecked(true);
    lSortBy->setObjectName(QStringLiteral("lSortBy"));
    lSortBy->setBuddy(fSortChoice);
    fSortChoice->setLines(texts::Lines(codes::SortChoiceNames));
    fSortChoice->setItemIndex(0);
    SetLongHint(fSortChoice, tr("This determines the order to show the current item list in"));
    eNameFilter->setObjectName(QStringLiteral("eNameFilter"));
    eNameFilter->setPlaceholderText(tr("Item Name Filter"));
    eNameFilter->setClearButtonEnabled(false);
    SetLongHint(eNameFilter, tr("If you would like to filter by the item's name, enter part of the name here."));
    bNameSearch->setObjectName(QStringLiteral("bNameSearch"));
    lItemCount->setObjectName(QStringLiteral("lItemCount"));
    // Room for the count of the largest vault a record number can reach (2^32 - 1 records).
    lItemCount->setMinimumWidth(WidestTextWidth(lItemCount, ItemCountText(Q_INT64_C(4294967295))));
    SetLongHint(lItemCount, tr("How many items match your current filters."));
    // Both lists start with one row, the empty slot and its id "-1". GetVaultList keeps them the
    // same length, row for row.
    vItemList->setLines({EmptySlot});
    vItemList->setItemIndex(0);
    SetLongHint(vItemList, tr("These are the items that correspond with the current item filters"));
    vItemIDList->setLines({QStringLiteral("-1")});
    vItemIDList->setItemIndex(0);
    // The id list is never shown; it only maps a visible row to its id.
    vItemIDList->hide();
    iStatReport->setObjectName(QStringLiteral("iStatReport"));
    iStatReport->setReadOnly(true);
    iStatReport->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    iStatReport->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetLongHint(iStatReport, tr("Item Stats for either vault items or currently equipped items"));
    vStatsToEditor->setObjectName(QStringLiteral("vStatsToEditor"));
    SetLongHint(vStatsToEditor, tr("Copies this item's stats to the manual editor (Will warn if overwriting anything "
                                   "there, but be careful!)"));
    btnSearchTool->setObjectName(QStringLiteral("btnSearchTool"));
    SetLongHint(btnSearchTool, tr("Brings up the item's page on the official web site."));
    // The item buttons stay off until a row with an item is picked.
    SetItemButtons(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(cbNameFilter);
    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(lSortBy);
    sortRow->addWidget(fSortChoice, 1);
    layout->addLayout(sortRow);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(eNameFilter, 1);
    nameRow->addWidget(bNameSearch);
    layout->addLayout(nameRow);
    layout->addWidget(lItemCount);
    layout->addWidget(vItemList, 3);
    layout->addWidget(vItemIDList);
    layout->addWidget(iStatReport, 2);
    layout->addWidget(vStatsToEditor);
    layout->addWidget(btnSearchTool);

    // Watches key releases in the name box and mouse presses on the list's viewport; see
    // eventFilter.
    eNameFilter->installEventFilter(this);
    m_listViewport = vItemList->viewport();
    m_listViewport->installEventFilter(this);
    // Only selection changes that the signal flags as the user's run the handler.
    connect(vItemList, &LineListBox::selectionChange, this, [this](bool user) {
        if (user)
            RunHandler([this] { vItemListSelectionChange(vItemList); });
    });
    connect(vItemList, &LineListBox::lineClicked, this, [this](int line) {
        // A click on the line that was current already picks it again; a click elsewhere picked on the press.
        if (line == m_rowAtPress)
            RunHandler([this] { vItemListSelectionChange(vItemList); });
    });
    connect(bNameSearch, &QPushButton::clicked, this, Guarded([this] { eNameFilterEditingDone(bNameSearch); }));
    connect(vStatsToEditor, &QPushButton::clicked, this, Guarded([this] { vStatsToEditorClick(vStatsToEditor); }));
    connect(btnSearchTool, &QPushButton::clicked, this, Guarded([this] { btnSearchToolClick(btnSearchTool); }));
}

void VaultPage::setSearchTimer(QTimer* timer)
{
    tmSearch = timer;
}

bool VaultPage::eventFilter(QObject* watched, QEvent* event)
{
    // Every key release, Enter included, goes to eNameFilterKeyUp. The event is still passed on to
    // the base filter.
    if (watched == eNameFilter && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        RunHandler([this, key] { eNameFilterKeyUp(key); });
    } else if (watched == m_listViewport && event->type() == QEvent::MouseButtonPress) {
        // Event filters run before the viewport handles the press, so this is the row that was
        // current before the click.
        m_rowAtPress = vItemList->itemIndex();
    }
    return EditorPage::eventFilter(watched, event);
}

ItemBlock& VaultPage::SlotVaultItem()
{
    EditorState& s = State();
    // A current slot at or past SlotCount falls back to slot 0.
    return s.CurrentTemplate.VaultItems[s.CurrentSlot < SlotCount ? s.CurrentSlot : 0];
}

int VaultPage::SortOrder()
{
    // A hand-edited setting past the three orders browses in the first.
    const int sortBy = State().Settings.SortBy;
    return sortBy <= 2 ? sortBy : 0;
}

void VaultPage::SetItemButtons(bool enabled)
{
    vStatsToEditor->setEnabled(enabled);
    btnSearchTool->setEnabled(enabled);
}

void VaultPage::ReloadIdList()
{
    QStringList ids;
    // A record's number is its position in this list; vItemListSelectionChange relies on that.
    LoadVaultIdList(ids);
    // The same vault gives the same lines: the developer page's list is refilled only when they differ.
    if (ids == m_ids && lbBSID && lbBSID->count() == ids.size())
        return;
    m_ids = std::move(ids);
    // Without a developer page list, only m_ids is updated.
    if (lbBSID)
        lbBSID->setLines(m_ids);
}

void VaultPage::GetVaultList(QObject*)
{
    // During startup nothing is searched and the list stays as it is.
    if (State().StartingUp)
        return;
    ListEnabledAfter enabledAfter(vItemList);
    ReloadIdList();
    const int order = SortOrder();
    const FilterBlock& filter = State().CurrentTemplate.Filters[State().CurrentSlot];
    // The search and the later SearchResultList call use the same order.
    SearchVault(filter, eNameFilter->text(), static_cast<quint8>(order));

    const ItemBlock& item = SlotVaultItem();
    // fSortChoice shows this order: the setting, or the first order for a setting past the three.
    const QStringList& hits = SearchResultList(static_cast<quint8>(order));
    QStringList lines;
    QStringList ids;
    // The extra two rows make room for the empty slot and the equipped item.
    lines.reserve(hits.size() + 2);
    ids.reserve(hits.size() + 2);
    lines.append(EmptySlot);
    ids.append(QStringLiteral("-1"));
    // An Id of 1 or more counts as equipped. Row 1 then holds that item with its own id.
    const bool equipped = item.Id >= 1;
    if (equipped) {
        lines.append(EquippedLine(item, order));
        ids.append(QString::number(item.Id));
    }
    const auto add = [&](const QString& hit) {
        HitParts parts = SplitHit(hit);
        lines.append(std::move(parts.text));
        ids.append(std::move(parts.id));
    };
    // The utility list runs from the lowest up: read from the end, the highest comes first.
    if (order == 2)
        for (auto it = hits.crbegin(); it != hits.crend(); ++it)
            add(*it);
    else
        for (const QString& hit : hits)
            add(hit);

    const UpdatesSuspended listUpdates(vItemList);
    const UpdatesSuspended idUpdates(vItemIDList);
    // The buttons go on again only when the equipped row ends up current.
    SetItemButtons(false);
    vItemList->setLines(lines);
    vItemIDList->setLines(ids);
    if (equipped) {
        vItemList->setItemIndex(1);
        vItemIDList->setItemIndex(1);
        SetItemButtons(true);
    } else {
        // With no equipped item, no row is current, not even the empty slot.
        vItemList->setItemIndex(-1);
        vItemIDList->setItemIndex(-1);
    }
    // Counts only the search hits: 40 hits with an equipped item give 42 rows and "40 items
    // found".
    lItemCount->setText(ItemCountText(hits.size()));
}

void VaultPage::ShowMiniReport()
{
    const EditorState& s = State();
    const int slot = s.CurrentSlot < SlotCount ? s.CurrentSlot : 0;
    QStringList lines;
    try {
        lines = MiniReportLines(s.CurrentTemplate.VaultItems[slot], s.CurrentTemplate.Filters[slot].Slot);
    } catch (...) {
        // An item the report cannot describe leaves the box empty, not showing an earlier item's lines.
        iStatReport->clear();
        // Rethrown so that the caller still sees the error.
        throw;
    }
    const UpdatesSuspended updates(iStatReport);
    iStatReport->setPlainText(lines.join(QLatin1Char('\n')));
}

void VaultPage::vItemListSelectionChange(QObject* sender)
{
    // Stops a pending search, so a timer tick cannot rebuild the list after this pick.
    if (tmSearch)
        tmSearch->stop();
    // A missing vault file is replaced by the default one, and the ids are reloaded before any
    // record is read.
    if (!QFile::exists(VaultFilePath())) {
        WriteDefaultVault(DataDir());
        ReloadIdList();
    }
    SetItemButtons(false);
    ItemBlock& item = SlotVaultItem();
    const int index = vItemList->itemIndex();
    // Row 1 and beyond hold real items. Row 0, or no current row (-1), clears the slot's item
    // instead.
    if (index >= 1) {
        // The id is read from the hidden list at the same row. Its position in m_ids is the record
        // number to read.
        const QString id = vItemIDList->line(index);
        const qsizetype record = m_ids.indexOf(id);
        ReadVaultRecord(static_cast<quint32>(record), item);
        SetItemButtons(true);
        ShowMiniReport();
    } else {
        ClearItemBlock(item);
        // The cleared item is named EmptySlot, so it reads as empty.
        item.Name.assign(EmptySlot.toLatin1());
        ShowMiniReport();
    }
    // The sender is passed on to both refreshes. The template is then marked as changed.
    Host().EquipListRefresh(sender);
    Host().StatRefresh(sender);
    State().TemplateChanged = true;
}

void VaultPage::eNameFilterKeyUp(int key)
{
    // Without a search timer, typing starts no search.
    if (!tmSearch)
        return;
    // Enter searches at once. Any other key stops and starts the timer, so the search runs only
    // after typing pauses.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        tmSearch->stop();
        GetVaultList(eNameFilter);
        Host().EquipListRefresh(eNameFilter);
        ShowMiniReport();
    } else {
        tmSearch->stop();
        tmSearch->start();
    }
}

void VaultPage::tmSearchTimer()
{
    if (tmSearch)
        tmSearch->stop();
    // The timer itself is passed on as the sender.
    GetVaultList(tmSearch);
    Host().EquipListRefresh(tmSearch);
    ShowMiniReport();
}

void VaultPage::eNameFilterEditingDone(QObject* sender)
{
    if (tmSearch)
        tmSearch->stop();
    // The Clear button empties the name box before searching. Unlike the other search paths, it
    // also calls pgStatsChange.
    eNameFilter->clear();
    GetVaultList(sender);
    Host().EquipListRefresh(sender);
    ShowMiniReport();
    Host().pgStatsChange(sender);
}

void VaultPage::vStatsToEditorClick(QObject*)
{
    if (tmSearch)
        tmSearch->stop();
    // With the empty row, or no row, current, nothing is copied.
    if (vItemList->itemIndex() <= 0)
        return;
    EditorState& s = State();
    const int slot = s.CurrentSlot < SlotCount ? s.CurrentSlot : 0;
    ItemBlock& manual = s.CurrentTemplate.ManualItems[slot];
    const QString name = FromCp1252(manual.Name.view());
    // Asks only when the manual slot holds an item, meaning a non-empty name other than EmptySlot.
    // The dialog's default answer is No.
    if (name != EmptySlot && !name.isEmpty() &&
        dialogs::Ask(window(), tr("Copy?"), tr("Do you really want to overwrite the item in the manual edit slot?"),
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The whole item block is copied. The manual source is then chosen for the slot and its page
    // shown.
    manual = s.CurrentTemplate.VaultItems[slot];
    s.TemplateChanged = true;
    Host().ChooseSlotSource(SourceManual);
    Host().ShowItemPage(SourceManual);
}

void VaultPage::btnSearchToolClick(QObject*)
{
    const ItemBlock& item = SlotVaultItem();
    // An Id below 1 means no item, so no browser page opens.
    if (item.Id < 1)
        return;
    QDesktopServices::openUrl(QUrl(QStringLiteral(QMV_URL_ITEMDB "item/view/") + QString::number(item.Id)));
}
