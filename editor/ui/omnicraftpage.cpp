/*
 * Builds an omnicraft item from gems kept in the template's OmniGems. An editor row of archtype,
 * gem stat, gem value and Add Gem is registered with the host's archtype rows under OmniTag. Its
 * stat and value lists are handled by SpellcraftPage's scBaseChange and scValChange. moveGemToOmni
 * puts either the editor's gem or one taken from a crafted item's gem row into the first free
 * OmniGems entry. The gem list shows OmniListEntries in order, so removing and editing map the
 * selected line back to an OmniGems index. The page keeps SpellcraftPage's scOmniList filled with
 * the same lines as its own list. The analysis table is refreshed from AnalyseOmniGems with the
 * chosen slot count.
 */
#include "editor/ui/omnicraftpage.h"

#include "editor/itemedit.h"
#include "editor/ui/application.h"
#include "editor/ui/archrows.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/spellcraftpage.h"
#include "editor/ui/texts.h"
#include "vault/codesets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Gives the 13 choices 0 to 12, so the slot count list's item index is the count itself, which
// GemAnalysisRefresh passes on unchanged.
constexpr int SlotCountMax = 12;

// One key per row of the analysis table, in the same order as the values in GemAnalysisRefresh.
const char* const AnalysisKeys[] = {"Gem Count in Omni-Item", "Gem Slots Available", "Gems over Slots Available",
                                    "Highest Imbue Value",    "Lowest Imbue Value",  "Average Imbue Value"};

} // namespace

OmnicraftPage::OmnicraftPage(EditorHost& host, SpellcraftPage& spellcraft, QWidget* parent)
    : EditorPage(QStringLiteral("tOmnicraft"), host, parent),
      omniArch(new DropDownList(QStringLiteral("omniArch"), this)),
      omniGemSelect(new DropDownList(QStringLiteral("omniGemSelect"), this)),
      omniGemValue(new DropDownList(QStringLiteral("omniGemValue"), this)), lGemImbueCost(new QLabel(this)),
      omniAddGem(new QPushButton(tr("&Add Gem"), this)), omniGemList(new ListBox(QStringLiteral("omniGemList"), this)),
      omniEditGem(new QPushButton(tr("E&dit Gem"), this)), omniRemoveGem(new QPushButton(tr("&Remove Gem"), this)),
      omniClearList(new QPushButton(tr("&Empty Gem List"), this)),
      omniSlotCount(new DropDownList(QStringLiteral("omniSlotCount"), this)),
      omniStatsPage(new QTableWidget(6, 2, this)), m_spellcraft(spellcraft)
{
    // Only the first GemArchtypeCount archtype names are offered for gems.
    omniArch->setLines(texts::Lines(codes::ArchtypeNames).mid(0, codes::GemArchtypeCount));
    omniArch->setItemIndex(0);
    CompactList(omniArch, 9);
    CompactList(omniGemSelect, 12);
    CompactList(omniGemValue, 5);
    // The stat and value lists hold only a placeholder and stay disabled until an archtype is
    // chosen.
    for (DropDownList* box : {omniGemSelect, omniGemValue}) {
        box->setLines({QStringLiteral("<Select>")});
        box->setItemIndex(0);
        box->setEnabled(false);
    }
    // OmniTag on the editor's controls tells moveGemToOmni, and the shared handlers, that the gem
    // comes from this editor rather than from a crafted item's gem row.
    for (QObject* c : {static_cast<QObject*>(omniArch), static_cast<QObject*>(omniGemSelect),
                       static_cast<QObject*>(omniGemValue), static_cast<QObject*>(omniAddGem)})
        SetTag(c, ArchRows::OmniTag);
    lGemImbueCost->setObjectName(QStringLiteral("lGemImbueCost"));
    lGemImbueCost->setText(QStringLiteral("0.0"));
    omniAddGem->setObjectName(QStringLiteral("omniAddGem"));
    omniAddGem->setEnabled(false);
    SetLongHint(omniAddGem, tr("Pushes the gem into the omnicraft list (at the end)"));
    omniGemList->setEnabled(false);
    omniEditGem->setObjectName(QStringLiteral("omniEditGem"));
    omniEditGem->setEnabled(false);
    SetLongHint(omniEditGem, tr("Push the currently selected gem back into the editing panel"));
    omniRemoveGem->setObjectName(QStringLiteral("omniRemoveGem"));
    omniRemoveGem->setEnabled(false);
    SetLongHint(omniRemoveGem, tr("Deletes the highlighted gem from the omnicraft item"));
    omniClearList->setObjectName(QStringLiteral("omniClearList"));
    SetLongHint(omniClearList, tr("Empties the entire list, resetting the omnicrafted item"));
    // The lines are the numbers 0 through SlotCountMax, index n showing n.
    QStringList counts;
    for (int n = 0; n <= SlotCountMax; ++n)
        counts << QString::number(n);
    omniSlotCount->setLines(counts);
    omniSlotCount->setItemIndex(0);
    SetLongHint(omniSlotCount, tr("The number of slots to use with the calculator"));

    omniStatsPage->setObjectName(QStringLiteral("omniStatsPage"));
    omniStatsPage->horizontalHeader()->hide();
    omniStatsPage->verticalHeader()->hide();
    omniStatsPage->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    omniStatsPage->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Each row is one text line plus 4 pixels. The table's fixed height below is six such rows
    // plus the frame on both sides, so, with the scroll bars off, all six rows show at once.
    omniStatsPage->verticalHeader()->setDefaultSectionSize(omniStatsPage->fontMetrics().height() + 4);
    omniStatsPage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    omniStatsPage->setSelectionMode(QAbstractItemView::NoSelection);
    omniStatsPage->setFocusPolicy(Qt::NoFocus);
    omniStatsPage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    omniStatsPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The initial texts take the formats GemAnalysisRefresh writes: whole counts for the first
    // three rows, one decimal for the imbue values.
    const QStringList initial{"0", "0", "0", "0.0", "0.0", "0.0"};
    for (int r = 0; r < 6; ++r) {
        omniStatsPage->setItem(r, 0, new QTableWidgetItem(QString::fromLatin1(AnalysisKeys[r])));
        auto* value = new QTableWidgetItem(initial[r]);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        omniStatsPage->setItem(r, 1, value);
    }
    omniStatsPage->setFixedHeight(6 * omniStatsPage->verticalHeader()->defaultSectionSize() +
                                  2 * omniStatsPage->frameWidth());

    auto* editor = new QGroupBox(tr("Gem Selector"), this);
    editor->setObjectName(QStringLiteral("omniEditorBox"));
    auto* editorGrid = new QGridLayout(editor);
    editorGrid->setContentsMargins(4, 2, 4, 2);
    editorGrid->setHorizontalSpacing(3);
    editorGrid->setVerticalSpacing(2);
    editorGrid->addWidget(omniArch, 0, 0);
    editorGrid->addWidget(omniGemSelect, 0, 1);
    // The value box asks only for room for "<Select>" and the cost keeps the width of the widest cost, so
    // that the row fits the middle column whatever gem is chosen.
    lGemImbueCost->setFixedWidth(WidestTextWidth(lGemImbueCost, QStringLiteral("00.0")));
    auto* costRow = new QHBoxLayout;
    costRow->addWidget(omniGemValue);
    costRow->addWidget(new QLabel(tr("Gem Imbue Cost : "), editor));
    costRow->addWidget(lGemImbueCost);
    costRow->addStretch();
    costRow->addWidget(omniAddGem);
    editorGrid->addLayout(costRow, 1, 0, 1, 2);
    editorGrid->setColumnStretch(0, 2);
    editorGrid->setColumnStretch(1, 3);
    // These were made as children of the page; they now belong to the group box that lays them
    // out. The list, its buttons and the analysis controls are moved the same way below.
    for (QWidget* w :
         {static_cast<QWidget*>(omniArch), static_cast<QWidget*>(omniGemSelect), static_cast<QWidget*>(omniGemValue),
          static_cast<QWidget*>(lGemImbueCost), static_cast<QWidget*>(omniAddGem)})
        w->setParent(editor);

    auto* listing = new QGroupBox(tr("Omnicraft Gem Listing"), this);
    listing->setObjectName(QStringLiteral("omniListingBox"));
    auto* listLayout = new QVBoxLayout(listing);
    listLayout->setContentsMargins(4, 2, 4, 2);
    listLayout->setSpacing(2);
    omniGemList->setParent(listing);
    listLayout->addWidget(omniGemList, 1);
    auto* listButtons = new QHBoxLayout;
    for (QPushButton* b : {omniEditGem, omniRemoveGem, omniClearList}) {
        b->setParent(listing);
        listButtons->addWidget(b);
    }
    listLayout->addLayout(listButtons);

    auto* analysis = new QGroupBox(tr("Gem Analysis"), this);
    analysis->setObjectName(QStringLiteral("omniAnalysisBox"));
    auto* analysisLayout = new QVBoxLayout(analysis);
    analysisLayout->setContentsMargins(4, 2, 4, 2);
    analysisLayout->setSpacing(2);
    auto* slotRow = new QHBoxLayout;
    auto* slotLabel = new QLabel(tr("Slot Count"), analysis);
    slotLabel->setBuddy(omniSlotCount);
    omniSlotCount->setParent(analysis);
    omniStatsPage->setParent(analysis);
    slotRow->addWidget(slotLabel);
    slotRow->addWidget(omniSlotCount);
    slotRow->addStretch();
    analysisLayout->addLayout(slotRow);
    analysisLayout->addWidget(omniStatsPage);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 4, 2, 4);
    layout->setSpacing(3);
    layout->addWidget(editor);
    layout->addWidget(listing, 1);
    layout->addWidget(analysis);

    // Rule 14: the buttons that disable themselves, and the list once it empties, must not leave the focus to
    // Empty Gem List next to them. An edited gem stands in the editor: its value first, the field an edit most
    // often changes (Tab reaches Add Gem from there), else its stat or archtype. After a removal the list, for the
    // next gem; after an addition the emptied editor's archtype, where the next gem starts.
    SetFocusSuccessors(omniEditGem, {omniGemValue, omniGemSelect, omniArch});
    SetFocusSuccessors(omniGemList, {omniGemValue, omniGemSelect, omniArch});
    SetFocusSuccessors(omniRemoveGem, {omniGemList, omniArch});
    SetFocusSuccessors(omniAddGem, {omniArch});

    // The editor has no spin box, so that field is null; the value list and the Add Gem button
    // fill the last two fields.
    Host().Arch().addRow(ArchRow{omniArch, omniGemSelect, nullptr, omniGemValue, omniAddGem});
    connect(omniArch, &DropDownList::userChanged, this, Guarded([this] { Host().Arch().ArchChange(omniArch); }));
    connect(omniGemSelect, &DropDownList::userChanged, this,
            Guarded([this] { m_spellcraft.scBaseChange(omniGemSelect); }));
    connect(omniGemValue, &DropDownList::userChanged, this,
            Guarded([this] { m_spellcraft.scValChange(omniGemValue); }));
    connect(omniAddGem, &QPushButton::clicked, this, Guarded([this] { moveGemToOmni(omniAddGem); }));
    connect(omniGemList, &ListBox::selectionChange, this, Guarded([this] { omniGemListSelectionChange(omniGemList); }));
    // A double-click on a gem does the same as Edit Gem.
    connect(omniGemList, &QListWidget::itemDoubleClicked, this, Guarded([this] { omniEditGemClick(omniGemList); }));
    connect(omniEditGem, &QPushButton::clicked, this, Guarded([this] { omniEditGemClick(omniEditGem); }));
    connect(omniRemoveGem, &QPushButton::clicked, this, Guarded([this] { omniRemoveGemClick(omniRemoveGem); }));
    connect(omniClearList, &QPushButton::clicked, this, Guarded([this] { omniClearListClick(omniClearList); }));
    connect(omniSlotCount, &DropDownList::userChanged, this, Guarded([this] { GemAnalysisRefresh(omniSlotCount); }));

    // Done last, when every control the spellcraft page may reach through this page exists.
    spellcraft.attachOmnicraft(this);
}

// Does nothing during startup.
void OmnicraftPage::BuildOmniListBoxes(QObject* sender)
{
    if (State().StartingUp)
        return;
    const TemplateBlock& tmpl = State().CurrentTemplate;
    ListBox* lists[] = {omniGemList, m_spellcraft.scOmniList};
    const std::vector<int> entries = OmniListEntries(tmpl);
    // Both lists get the same lines, one per entry of OmniListEntries, so a line's position maps
    // to the same OmniGems index in either list. An empty set clears and disables both.
    if (!entries.empty()) {
        QStringList lines;
        for (int entry : entries)
            lines << OmniGemLine(tmpl.OmniGems[entry]);
        for (ListBox* list : lists) {
            {
                const UpdatesSuspended updates(list);
                list->setLines(lines);
            }
            list->setEnabled(true);
        }
    } else {
        for (ListBox* list : lists) {
            list->clear();
            list->setEnabled(false);
        }
    }
    // Any selection is cleared in both lists. The spellcraft page's selection handler then runs,
    // so its controls match. Edit and Remove are off because nothing is selected.
    for (ListBox* list : lists)
        list->setItemIndex(-1);
    m_spellcraft.scOmniListSelectionChange(m_spellcraft.scOmniList);
    omniEditGem->setEnabled(false);
    omniRemoveGem->setEnabled(false);
    GemAnalysisRefresh(sender);
}

void OmnicraftPage::moveGemToOmni(QObject* sender)
{
    TemplateBlock& tmpl = State().CurrentTemplate;
    // FirstFreeOmniGem returns 255 when every OmniGems entry is taken; nothing is added then.
    const std::uint8_t free = FirstFreeOmniGem(tmpl);
    if (free == 255) {
        dialogs::Inform(this, tr("Omnicraft Full"), tr("No room in omnicrafted item"));
        return;
    }
    const int row = Tag(sender);
    if (row == ArchRows::OmniTag) {
        bool ok = false;
        // A value text that is not a number, such as the "<Select>" placeholder, counts as 0. A
        // gem of value 0 is not stored.
        int value = omniGemValue->currentText().toInt(&ok, 10);
        if (!ok)
            value = 0;
        if (value != 0) {
            StatBonus& gem = tmpl.OmniGems[free];
            gem.Archtype = omniArch->itemIndex();
            gem.Stat = omniGemSelect->itemIndex();
            gem.Value = static_cast<std::int8_t>(value);
            // After a gem is stored, the editor's archtype returns to its first entry, and
            // ArchChange resets the rest of the row.
            omniArch->setItemIndex(0);
            Host().Arch().ArchChange(omniArch);
        }
    } else if (row >= 1 && row <= GemCount) {
        StatBonus& gem = tmpl.CraftItems[State().CurrentSlot].Gems[row - 1];
        tmpl.OmniGems[free] = gem;
        gem = StatBonus{};
    } else {
        throw std::logic_error("a gem push button without its row number");
    }
    Host().pgItemsChange(sender);
    State().TemplateChanged = true;
}

void OmnicraftPage::omniGemListSelectionChange(QObject*)
{
    // Edit and Remove are enabled only while a line is selected (index 0 or more).
    const bool selected = omniGemList->itemIndex() >= 0;
    omniEditGem->setEnabled(selected);
    omniRemoveGem->setEnabled(selected);
}

void OmnicraftPage::omniRemoveGemClick(QObject* sender)
{
    const int line = omniGemList->itemIndex();
    const std::vector<int> entries = OmniListEntries(State().CurrentTemplate);
    // Both buttons go off before the range check, so they are off even when no valid line was
    // selected.
    omniEditGem->setEnabled(false);
    omniRemoveGem->setEnabled(false);
    if (line < 0 || line >= static_cast<int>(entries.size()))
        return;
    // The selected line is mapped through OmniListEntries to the OmniGems index that is removed.
    RemoveOmniGem(State().CurrentTemplate, entries[static_cast<std::size_t>(line)]);
    Host().pgItemsChange(sender);
    Host().pgStatsChange(sender);
    State().TemplateChanged = true;
}

void OmnicraftPage::omniEditGemClick(QObject* sender)
{
    const int line = omniGemList->itemIndex();
    const std::vector<int> entries = OmniListEntries(State().CurrentTemplate);
    if (line < 0 || line >= static_cast<int>(entries.size()))
        return;
    // The gem is copied before omniRemoveGemClick deletes it from the template.
    const StatBonus gem = State().CurrentTemplate.OmniGems[entries[static_cast<std::size_t>(line)]];
    // Archtype, stat and value are set in that order, each followed by its handler, so that each
    // list can be chosen from once the step before has run. The value is found by its text; if no
    // line matches, findText gives -1 and no value is selected.
    omniArch->setItemIndex(ShownIndex(gem.Archtype, codes::GemArchtypeCount));
    Host().Arch().ArchChange(omniArch);
    omniGemSelect->setItemIndex(gem.Stat);
    m_spellcraft.scBaseChange(omniGemSelect);
    omniGemValue->setItemIndex(omniGemValue->findText(QString::number(gem.Value)));
    m_spellcraft.scValChange(omniGemValue);
    // The gem moves back into the editor: it is removed from the list, using the selection that is
    // still current.
    omniRemoveGemClick(sender);
    Host().pgStatsChange(sender);
    State().TemplateChanged = true;
}

void OmnicraftPage::omniClearListClick(QObject* sender)
{
    // Both lists are cleared directly rather than rebuilt, because the template now holds no gems.
    ClearOmniGems(State().CurrentTemplate);
    for (ListBox* list : {omniGemList, m_spellcraft.scOmniList})
        list->clear();
    GemAnalysisRefresh(sender);
    Host().pgStatsChange(sender);
    State().TemplateChanged = true;
}

void OmnicraftPage::GemAnalysisRefresh(QObject*)
{
    // The slot count list's index is the count itself, 0 to 12.
    const GemAnalysis a = AnalyseOmniGems(State().CurrentTemplate, omniSlotCount->itemIndex());
    // The first three values are whole numbers; the highest, lowest and average imbue values show
    // one decimal.
    const QString values[] = {QString::number(a.count), QString::number(a.capacity), QString::number(a.over),
                              OneDecimal(a.high),       OneDecimal(a.low),           OneDecimal(a.average)};
    for (int r = 0; r < 6; ++r)
        omniStatsPage->item(r, 1)->setText(values[r]);
}
