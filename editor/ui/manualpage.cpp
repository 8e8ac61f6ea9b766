/*
 * Edits the manual item of the current slot: a name box, BonusCount rows of archtype, stat and
 * value controls, and AbilityCount rows of ability kind and effect. Each row control carries its
 * row number as a tag; the shared handlers read it through RowOf and write straight into Item(),
 * the ManualItems entry of CurrentSlot in the current template. RefreshManualPage fills the
 * controls from the record and then runs every handler under ControlsLoading, which the handlers
 * test so that loading does not mark the template changed. The bonus rows are also handed to the
 * host's archtype rows, whose ArchChange handles archtype changes.
 */
#include "editor/ui/manualpage.h"

#include "editor/itemedit.h"
#include "editor/ui/application.h"
#include "editor/ui/archrows.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/nameedit.h"
#include "editor/ui/texts.h"
#include "vault/codesets.h"
#include "vault/savefile.h"
#include "vault/text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{

// Both the name box's first text and its placeholder; a reset writes it back as the item's name.
const QString EmptySlot = QStringLiteral("<Empty Slot>");
const QString ItemFilter = QStringLiteral("Quillmoth Vorlen Item (*.qmvitem)");
const QString ItemSuffix = QStringLiteral("qmvitem");

// Names are stored as Windows-1252 bytes; the name box shows them converted to a QString.
QString NameText(const Name76& name)
{
    return FromCp1252(name.view());
}

} // namespace

// The name box and the three buttons are made in the initializer list, before the rows, which is
// why the tab order is set by hand further down.
ManualEditPage::ManualEditPage(EditorHost& host, QWidget* parent)
    : EditorPage(QStringLiteral("tManEditTab"), host, parent), manItemName(new QLineEdit(EmptySlot, this)),
      manResetItem(new QPushButton(tr("&Reset Item"), this)), manImportItem(new QPushButton(tr("&Import Item"), this)),
      manExportItem(new QPushButton(tr("&Export Item"), this))
{
    manItemName->setObjectName(QStringLiteral("manItemName"));
    manItemName->setPlaceholderText(EmptySlot);
    // Only typing is limited: no stored limit is given, so a longer name loaded from a record is
    // still shown whole.
    LimitTypedLength(manItemName, ItemNameCapacity);
    RestrictToWindows1252(manItemName);
    manResetItem->setObjectName(QStringLiteral("manResetItem"));
    manImportItem->setObjectName(QStringLiteral("manImportItem"));
    manExportItem->setObjectName(QStringLiteral("manExportItem"));

    auto* bonuses = new QGroupBox(tr("Item Bonuses"), this);
    bonuses->setObjectName(QStringLiteral("manBonusBox"));
    auto* grid = new QGridLayout(bonuses);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(1);
    const QStringList archtypes = texts::Lines(codes::ArchtypeNames);
    // Rows are numbered from 1 for the tags and object names, while `i` is the zero-based index
    // into the control arrays.
    for (int n = 1; n <= BonusCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        auto* arch = new DropDownList(QStringLiteral("manArch%1").arg(n), bonuses);
        arch->setLines(archtypes);
        arch->setItemIndex(0);
        CompactList(arch, 9);
        auto* stat = new DropDownList(QStringLiteral("manStat%1").arg(n), bonuses);
        CompactList(stat, 12);
        // The stat list starts with one placeholder line and stays disabled, like the value box,
        // until an archtype is chosen.
        stat->setLines({QStringLiteral("<Choose Archtype")});
        stat->setEnabled(false);
        auto* val = new QSpinBox(bonuses);
        val->setObjectName(QStringLiteral("manVal%1").arg(n));
        // The range matches the int8_t that manValChange stores, so the cast there never wraps.
        val->setRange(-128, 127);
        val->setEnabled(false);
        val->setFixedWidth(54);
        // The tag is the row number that RowOf reads back, so one handler serves every row.
        for (QObject* c : {static_cast<QObject*>(arch), static_cast<QObject*>(stat), static_cast<QObject*>(val)})
            SetTag(c, n);
        manArch[i] = arch;
        manStat[i] = stat;
        manVal[i] = val;
        grid->addWidget(arch, n - 1, 0);
        grid->addWidget(stat, n - 1, 1);
        grid->addWidget(val, n - 1, 2);
        // This page has no gem value list or push button, so those two fields stay null, where the
        // omnicraft editor fills them.
        Host().Arch().addRow(ArchRow{arch, stat, val, nullptr, nullptr});
        connect(arch, &DropDownList::userChanged, this, Guarded([this, arch] { Host().Arch().ArchChange(arch); }));
        connect(stat, &DropDownList::userChanged, this, Guarded([this, stat] { manBaseChange(stat); }));
        connect(val, &QSpinBox::valueChanged, this, Guarded([this, val] { manValChange(val); }));
    }
    grid->setColumnStretch(0, 4);
    grid->setColumnStretch(1, 6);

    auto* abilities = new QGroupBox(tr("Abilities"), this);
    abilities->setObjectName(QStringLiteral("manAbilityBox"));
    auto* abilityGrid = new QGridLayout(abilities);
    abilityGrid->setContentsMargins(4, 2, 4, 2);
    abilityGrid->setHorizontalSpacing(3);
    abilityGrid->setVerticalSpacing(1);
    for (int n = 1; n <= AbilityCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        auto* kind = new DropDownList(QStringLiteral("manProcKind%1").arg(n), abilities);
        kind->setLines(texts::Lines(codes::AbilityKindNames));
        kind->setItemIndex(0);
        CompactList(kind, 9);
        auto* effect = new DropDownList(QStringLiteral("manProcArch%1").arg(n), abilities);
        effect->setLines(texts::Lines(codes::AbilityEffectNames));
        // No effect is selected at first; the effect list is enabled only once a kind above index
        // 0 is chosen.
        effect->setItemIndex(-1);
        CompactList(effect, 12);
        effect->setEnabled(false);
        SetTag(kind, n);
        SetTag(effect, n);
        manProcKind[i] = kind;
        manProcArch[i] = effect;
        abilityGrid->addWidget(kind, n - 1, 0);
        abilityGrid->addWidget(effect, n - 1, 1);
        connect(kind, &DropDownList::userChanged, this, Guarded([this, kind] { manProcKindchange(kind); }));
        connect(effect, &DropDownList::userChanged, this, Guarded([this, effect] { manProcArchChange(effect); }));
    }
    abilityGrid->setColumnStretch(0, 4);
    abilityGrid->setColumnStretch(1, 6);

    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(tr("Item Name"), this);
    nameLabel->setBuddy(manItemName);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(manItemName, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(manResetItem);
    buttons->addStretch();
    buttons->addWidget(manImportItem);
    buttons->addWidget(manExportItem);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addLayout(nameRow);
    layout->addWidget(bonuses);
    layout->addWidget(abilities);
    layout->addLayout(buttons);
    layout->addStretch();

    // The buttons are made before the rows above them.
    FollowInTabOrder({manProcArch.back(), manResetItem, manImportItem, manExportItem});

    // The name is written on every text change, not only when editing ends, and also when code
    // sets the text; RefreshManualPage relies on this and then puts the stored bytes back.
    connect(manItemName, &QLineEdit::textChanged, this, Guarded([this] { manItemNameEditingDone(manItemName); }));
    connect(manResetItem, &QPushButton::clicked, this, Guarded([this] { manResetItemClick(manResetItem); }));
    connect(manImportItem, &QPushButton::clicked, this, Guarded([this] { manImportItemClick(manImportItem); }));
    connect(manExportItem, &QPushButton::clicked, this, Guarded([this] { manExportItemClick(manExportItem); }));
}

// Looked up on every call, so each handler writes into whatever slot is current at that moment.
ItemBlock& ManualEditPage::Item()
{
    EditorState& s = State();
    return s.CurrentTemplate.ManualItems[s.CurrentSlot];
}

// An untagged control (tag 0) or a tag past the table, such as 3 for the two ability rows, throws
// instead of writing outside the arrays.
int ManualEditPage::RowOf(QObject* sender, int rows) const
{
    const int n = Tag(sender);
    if (n < 1 || n > rows)
        throw std::logic_error("a manual item control without its row number");
    return n;
}

// Does nothing during startup.
void ManualEditPage::RefreshManualPage(QObject*)
{
    if (State().StartingUp)
        return;
    const MendWatch<ItemBlock> mend(Item(), State().LoaderMended);
    LoadingScope loading(this, State().ControlsLoading);
    // Every value shown comes from the copy: the handlers below rewrite the record as they run. Indexes the
    // lists lack (a damaged file) show as the list's empty entry.
    const ItemBlock copy = ManualItemAsLoaded(Item());
    // The record's name as stored, before setText below rewrites it through the name handler.
    const ItemBlock kept = Item();
    manItemName->setText(NameText(copy.Name));
    // Each group is set and then its handler runs for every row, in the order archtype, stat,
    // value, kind, effect. The effects come last because manProcKindchange resets each row's
    // effect to 0 in both the list and the record; reading them from the copy keeps the loaded
    // effects.
    for (int i = 0; i < BonusCount; ++i)
        manArch[static_cast<std::size_t>(i)]->setCurrentIndex(copy.Bonuses[i].Archtype);
    for (DropDownList* arch : manArch)
        Host().Arch().ArchChange(arch);
    for (int i = 0; i < BonusCount; ++i)
        manStat[static_cast<std::size_t>(i)]->setCurrentIndex(copy.Bonuses[i].Stat);
    for (DropDownList* stat : manStat)
        manBaseChange(stat);
    for (int i = 0; i < BonusCount; ++i)
        manVal[static_cast<std::size_t>(i)]->setValue(copy.Bonuses[i].Value);
    for (QSpinBox* val : manVal)
        manValChange(val);
    for (int i = 0; i < AbilityCount; ++i)
        manProcKind[static_cast<std::size_t>(i)]->setCurrentIndex(copy.Abilities[i].Kind);
    for (DropDownList* kind : manProcKind)
        manProcKindchange(kind);
    for (int i = 0; i < AbilityCount; ++i)
        manProcArch[static_cast<std::size_t>(i)]->setCurrentIndex(copy.Abilities[i].Effect);
    for (DropDownList* effect : manProcArch)
        manProcArchChange(effect);
    // The name box may show a name the record holds in other bytes (past its length): keep those.
    Item().Name = kept.Name;
}

void ManualEditPage::manBaseChange(QObject* sender)
{
    // The stat list's index is stored as it stands. The stat refresh and the changed flag are
    // skipped while controls load.
    const int n = RowOf(sender, BonusCount);
    Item().Bonuses[n - 1].Stat = manStat[static_cast<std::size_t>(n - 1)]->itemIndex();
    if (!State().ControlsLoading) {
        Host().StatRefresh(sender);
        State().TemplateChanged = true;
    }
}

void ManualEditPage::manValChange(QObject* sender)
{
    const int n = RowOf(sender, BonusCount);
    // Same pattern as manBaseChange, with the two steps after the store in the other order.
    Item().Bonuses[n - 1].Value = static_cast<std::int8_t>(manVal[static_cast<std::size_t>(n - 1)]->value());
    if (!State().ControlsLoading) {
        State().TemplateChanged = true;
        Host().StatRefresh(sender);
    }
}

void ManualEditPage::manItemNameEditingDone(QObject* sender)
{
    // The name is re-encoded to Windows-1252. Only the changed flag waits on loading: the
    // equipment list and the report refresh even while controls load.
    Item().Name.assign(ToCp1252(manItemName->text()));
    if (!State().ControlsLoading)
        State().TemplateChanged = true;
    Host().EquipListRefresh(sender);
    Host().bRepRefreshClick(sender);
}

// The common end of both ability handlers; while controls load it does nothing at all.
void ManualEditPage::AbilityTail(QObject* sender)
{
    if (State().ControlsLoading)
        return;
    State().TemplateChanged = true;
    // Abilities do not count in the totals: only a report in front changes.
    if (Host().ReportInFront())
        Host().bRepRefreshClick(sender);
}

void ManualEditPage::manProcKindchange(QObject* sender)
{
    const int n = RowOf(sender, AbilityCount);
    const auto i = static_cast<std::size_t>(n - 1);
    const int k = manProcKind[i]->itemIndex();
    // A new kind always starts its effect at the first entry, both shown and stored. Kind 0 leaves
    // the effect list disabled.
    manProcArch[i]->setItemIndex(0);
    manProcArch[i]->setEnabled(k > 0);
    Item().Abilities[n - 1].Kind = k;
    Item().Abilities[n - 1].Effect = 0;
    AbilityTail(sender);
}

void ManualEditPage::manProcArchChange(QObject* sender)
{
    const int n = RowOf(sender, AbilityCount);
    Item().Abilities[n - 1].Effect = manProcArch[static_cast<std::size_t>(n - 1)]->itemIndex();
    AbilityTail(sender);
}

void ManualEditPage::manResetItemClick(QObject* sender)
{
    // The name handler runs only if the box showed another text, since the text-changed signal
    // fires only on a real change.
    manItemName->setText(EmptySlot);
    // Every archtype goes back to its first entry. The kinds go back to 0, and manProcKindchange
    // clears their effects. Because this runs outside loading, each handler also marks the
    // template changed.
    for (DropDownList* arch : manArch) {
        arch->setItemIndex(0);
        Host().Arch().ArchChange(arch);
    }
    for (DropDownList* kind : manProcKind) {
        kind->setItemIndex(0);
        CompactList(kind, 9);
        manProcKindchange(kind);
    }
    Item().BonusLevel = 5;
    State().TemplateChanged = true;
    Host().EquipListRefresh(sender);
    Host().StatRefresh(sender);
}

void ManualEditPage::manExportItemClick(QObject*)
{
    // The file name proposed in the save dialog comes from the item's name.
    const QString proposed = FileNameForName(NameText(Item().Name));
    const QString path = dialogs::SaveFileName(this, ItemFilter, ItemSuffix, proposed, tr("Save item as"));
    // An empty path means the dialog was cancelled; nothing is written.
    if (path.isEmpty())
        return;
    WriteItemFile(path, Item());
}

void ManualEditPage::manImportItemClick(QObject* sender)
{
    const QString path = dialogs::OpenFileName(this, ItemFilter, ItemSuffix);
    if (path.isEmpty())
        return;
    // Read in full before the slot's item is replaced: a failed read leaves it as it was.
    const ItemBlock item = ReadItemFile(path);
    Item() = item;
    // The imported item replaces the whole record, name included; the host then refreshes the
    // pages that show it.
    Host().pgItemsChange(sender);
    State().TemplateChanged = true;
    Host().StatRefresh(sender);
    Host().EquipListRefresh(sender);
}
