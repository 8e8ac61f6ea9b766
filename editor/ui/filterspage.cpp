/*
 * Builds the Filters page and keeps its controls and the current slot's FilterBlock in step.
 * FilterLoad copies the record into the controls with ControlsLoading set, so that the change
 * handlers it sets off store nothing. Every user change ends in FilterChange, which writes all
 * fields back and marks the template changed. The level spins pass through minLvChange and
 * maxLvChange first, which keep min ≤ max ≤ the template's level. Archtype boxes report to the
 * host's ArchRows, and AddArchRows gives those rows a hook back into FilterChange.
 */
#include "editor/ui/filterspage.h"

#include "editor/ui/application.h"
#include "editor/ui/archrows.h"
#include "editor/ui/scopes.h"
#include "editor/ui/texts.h"
#include "vault/codesets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{

// The range is set before the value because QSpinBox clamps a value to its current range, which is
// 0..99 until set.
QSpinBox* Spin(const QString& name, int min, int max, int value, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(min, max);
    spin->setValue(value);
    // A typed number counts once it is confirmed, not at every digit.
    spin->setKeyboardTracking(false);
    return spin;
}

// Copies the label's own font and only turns on bold, so family and size still follow the page.
QLabel* BoldLabel(const QString& name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Keeps the low eight bits: 300 becomes 44, -1 becomes 255.
std::uint8_t Byte(int index)
{
    return static_cast<std::uint8_t>(index & 0xFF);
}

} // namespace

// Creates every control as a child of the page, fills the lists from the code-name tables, lays
// them out and connects each control to its handler through Guarded. The level spins start at the
// full 5..50 range.
FiltersPage::FiltersPage(EditorHost& host, QWidget* parent)
    : EditorPage(QStringLiteral("tItemFilters"), host, parent),
      lItemTypeFilters(BoldLabel(QStringLiteral("lItemTypeFilters"), tr("Item Type Filters"), this)),
      fSlotFilter(new DropDownList(QStringLiteral("fSlotFilter"), this)),
      fClassFilter(new DropDownList(QStringLiteral("fClassFilter"), this)),
      fRealmFilter(new DropDownList(QStringLiteral("fRealmFilter"), this)),
      fArmorFilter(new DropDownList(QStringLiteral("fArmorFilter"), this)),
      fQualityFilter(new DropDownList(QStringLiteral("fQualityFilter"), this)),
      fProcFilter(new DropDownList(QStringLiteral("fProcFilter"), this)),
      lMinLevel(new QLabel(tr("Minimum Bonus Level"), this)),
      fMinLevel(Spin(QStringLiteral("fMinLevel"), 5, 50, 5, this)),
      lMaxLevel(new QLabel(tr("Maximum Bonus Level"), this)),
      fMaxLevel(Spin(QStringLiteral("fMaxLevel"), 5, 50, 50, this)),
      lStatFilters(BoldLabel(QStringLiteral("lStatFilters"), tr("Bonus Added Filters"), this)),
      fClearFilters(new QPushButton(tr("Filter Reset"), this)),
      cbLockSlotFilter(new QCheckBox(tr("Lock Slot Filters"), this))
{
    fSlotFilter->setLines(texts::Lines(codes::SlotFilterNames));
    fClassFilter->setLines(texts::Lines(codes::ClassFilterNames));
    fRealmFilter->setLines(texts::Lines(codes::RealmFilterNames));
    fArmorFilter->setLines(texts::Lines(codes::AbsorbFilterNames));
    fQualityFilter->setLines(texts::Lines(codes::QualityFilterNames));
    fProcFilter->setLines(texts::Lines(codes::ProcFilterNames));
    lMinLevel->setObjectName(QStringLiteral("lMinLevel"));
    // The label's shortcut gives focus to its spin box.
    lMinLevel->setBuddy(fMinLevel);
    lMaxLevel->setObjectName(QStringLiteral("lMaxLevel"));
    lMaxLevel->setBuddy(fMaxLevel);
    fClearFilters->setObjectName(QStringLiteral("fClearFilters"));
    cbLockSlotFilter->setObjectName(QStringLiteral("cbLockSlotFilter"));

    SetLongHint(fSlotFilter, tr("This will filter out items that do not belong in the selected slot, as well as "
                                "change the name of the current slot in the overview"));
    SetLongHint(fClassFilter,
                tr("If the class selected can equip the item. Defaults to current class, but can be changed"));
    SetLongHint(fRealmFilter, tr("This determines what realm items will show"));
    SetLongHint(fArmorFilter, tr("Determines what types of armor will show (Specific filter, so it only shows this "
                                 "level of absorb)"));
    SetLongHint(fQualityFilter, tr("Filters out anything below the selected quality"));
    SetLongHint(fProcFilter, tr("Hides items with procs that don't match the filter."));
    SetLongHint(fMinLevel, tr("Items below this bonus level will not be displayed."));
    SetLongHint(fMaxLevel, tr("Items above this bonus level will not be displayed."));
    SetLongHint(fClearFilters, tr("Resets all the filters to their default state."));

    const QString statHint = tr("Stats you wish to filter for. Only amounts equal or above the number will be shown");
    auto* statGrid = new QGridLayout;
    // The archtype and stat boxes share the row evenly instead of growing to their longest line, so that
    // "<Choose Archtype" and most stat names show whole at the narrowest window.
    statGrid->setColumnStretch(0, 1);
    statGrid->setColumnStretch(1, 1);
    // One row per stat filter: archtype, stat, value. The tags run on from
    // ArchRows::FirstFilterTag, one per row, and the stat and value controls start disabled.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        fArch[i] = new DropDownList(QStringLiteral("fArch") + n, this);
        fArch[i]->setLines(texts::Lines(codes::ArchtypeNames));
        SetTag(fArch[i], ArchRows::FirstFilterTag + i);
        fStatFilter[i] = new DropDownList(QStringLiteral("fStatFilter") + n, this);
        for (DropDownList* box : {fArch[i], fStatFilter[i]})
            CompactList(box, 8);
        fStatFilter[i]->setEnabled(false);
        // 0..127 is exactly the positive range of the std::int8_t that FilterChange stores the
        // value in, so no shown value wraps.
        fStatVal[i] = Spin(QStringLiteral("fStatVal") + n, 0, 127, 0, this);
        fStatVal[i]->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(fArch[i]), static_cast<QWidget*>(fStatFilter[i]),
                           static_cast<QWidget*>(fStatVal[i])})
            SetLongHint(w, statHint);
        statGrid->addWidget(fArch[i], i, 0);
        statGrid->addWidget(fStatFilter[i], i, 1);
        statGrid->addWidget(fStatVal[i], i, 2);
    }

    // Slot and class span both columns; realm with absorb, and quality with procs, share a row.
    auto* typeGrid = new QGridLayout;
    typeGrid->addWidget(fSlotFilter, 0, 0, 1, 2);
    typeGrid->addWidget(fClassFilter, 1, 0, 1, 2);
    typeGrid->addWidget(fRealmFilter, 2, 0);
    typeGrid->addWidget(fArmorFilter, 2, 1);
    typeGrid->addWidget(fQualityFilter, 3, 0);
    typeGrid->addWidget(fProcFilter, 3, 1);
    auto* levelGrid = new QGridLayout;
    levelGrid->addWidget(lMinLevel, 0, 0);
    levelGrid->addWidget(fMinLevel, 0, 1);
    levelGrid->addWidget(lMaxLevel, 1, 0);
    levelGrid->addWidget(fMaxLevel, 1, 1);
    // The label column takes the spare width, so the spins keep their natural size at the right.
    levelGrid->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(lItemTypeFilters);
    layout->addLayout(typeGrid);
    layout->addSpacing(6);
    layout->addLayout(levelGrid);
    layout->addSpacing(6);
    layout->addWidget(lStatFilters);
    layout->addLayout(statGrid);
    layout->addSpacing(6);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cbLockSlotFilter);
    bottom->addStretch();
    bottom->addWidget(fClearFilters);
    layout->addLayout(bottom);
    layout->addStretch();
    // The bottom row is made before the stat filter rows above it.
    FollowInTabOrder({fStatVal.back(), cbLockSlotFilter, fClearFilters});

    // Spins report through valueChanged, which also fires when code calls setValue; the
    // ControlsLoading check in FilterChange keeps loads from storing.
    for (DropDownList* list : {fSlotFilter, fClassFilter, fRealmFilter, fArmorFilter, fQualityFilter, fProcFilter,
                               fStatFilter[0], fStatFilter[1], fStatFilter[2], fStatFilter[3]})
        connect(list, &DropDownList::userChanged, this, Guarded([this, list] { FilterChange(list); }));
    for (QSpinBox* spin : fStatVal)
        connect(spin, &QSpinBox::valueChanged, this, Guarded([this, spin] { FilterChange(spin); }));
    // Archtype boxes go to ArchRows rather than straight to FilterChange; the hook set in
    // AddArchRows brings their changes back here.
    for (DropDownList* arch : fArch)
        connect(arch, &DropDownList::userChanged, this, Guarded([this, arch] { Host().Arch().ArchChange(arch); }));
    // The level spins go through their range handlers, which store through FilterChange.
    connect(fMinLevel, &QSpinBox::valueChanged, this, Guarded([this] { minLvChange(fMinLevel); }));
    connect(fMaxLevel, &QSpinBox::valueChanged, this, Guarded([this] { maxLvChange(fMaxLevel); }));
    connect(fClearFilters, &QPushButton::clicked, this, Guarded([this] { fClearFiltersClick(fClearFilters); }));
}

// Hands the four stat rows to the host's ArchRows, then points its FilterChange hook at this page;
// the assignment replaces any hook set before.
void FiltersPage::AddArchRows()
{
    ArchRows& rows = Host().Arch();
    for (int i = 0; i < 4; ++i) {
        ArchRow row;
        row.arch = fArch[i];
        row.stat = fStatFilter[i];
        row.spin = fStatVal[i];
        rows.addRow(row);
    }
    rows.FilterChange = [this](QObject* sender) { FilterChange(sender); };
}

// Clamped so that it is always a value the level spins accept: level 0 gives 5, level 60 gives 50.
int FiltersPage::Level()
{
    return qBound(5, static_cast<int>(State().CurrentTemplate.Level), 50);
}

void FiltersPage::FilterLoad(QObject*)
{
    if (State().StartingUp)
        return;
    // A copy taken before any control changes, so every control is shown from the record as it
    // stood when the load began.
    const FilterBlock f = State().CurrentTemplate.Filters[State().CurrentSlot];
    FlagScope loading(State().ControlsLoading, true);
    // A value a list lacks (a damaged or foreign file) shows as no choice, and the record keeps it, as the vault
    // search reads it, until that box is changed: see FilterChange.
    fSlotFilter->showStored(f.Slot);
    // The slot box cannot be changed while the SlotLock setting is on.
    fSlotFilter->setEnabled(!State().Settings.SlotLock);
    fClassFilter->showStored(f.Class);
    fRealmFilter->showStored(f.Realm);
    fArmorFilter->showStored(f.AbsorbFilter);
    fQualityFilter->showStored(f.QualityFilter);
    fProcFilter->showStored(f.ProcFilter);
    // Values past a field's range show as its nearest end; the record keeps them until the next store. The
    // range handler runs also when the field already showed that value, so that the range is always kept.
    const auto setLevel = [this](QSpinBox* spin, int value, void (FiltersPage::*handler)(QObject*)) {
        const int before = spin->value();
        spin->setValue(value);
        if (spin->value() == before)
            (this->*handler)(spin);
    };
    // Min is loaded before max. Example with level 50, record min 20 and max 10: min shows 20 and
    // raises max to 20; max then shows 10 and lowers min to 10.
    setLevel(fMinLevel, f.MinBLV, &FiltersPage::minLvChange);
    setLevel(fMaxLevel, f.MaxBLV, &FiltersPage::maxLvChange);
    for (int i = 0; i < 4; ++i) {
        const StatBonus& stat = f.StatFilters[i];
        fArch[i]->showStored(stat.Archtype);
        // Runs after the archtype is shown and before the stored stat is shown, so whatever it
        // does to the row's stat box comes first.
        Host().Arch().ArchChange(fArch[i]);
        fStatFilter[i]->showStored(stat.Stat);
        // A negative stored value shows as 0 because of the 0..127 range; the record keeps it
        // until the next store.
        fStatVal[i]->setValue(stat.Value);
    }
}

// Returns while controls are loading. Otherwise it writes the whole block from the controls,
// whichever control sent the change.
void FiltersPage::FilterChange(QObject* sender)
{
    EditorState& s = State();
    if (s.ControlsLoading)
        return;
    FilterBlock& f = s.CurrentTemplate.Filters[s.CurrentSlot];
    // Every box is stored; one that shows no choice keeps the slot's own value.
    f.Slot = Byte(fSlotFilter->chosenOr(f.Slot));
    f.Class = Byte(fClassFilter->chosenOr(f.Class));
    f.Realm = Byte(fRealmFilter->chosenOr(f.Realm));
    f.AbsorbFilter = Byte(fArmorFilter->chosenOr(f.AbsorbFilter));
    f.QualityFilter = Byte(fQualityFilter->chosenOr(f.QualityFilter));
    f.ProcFilter = Byte(fProcFilter->chosenOr(f.ProcFilter));
    // Both spins stay within 5..50, so the byte cast never truncates.
    f.MinBLV = Byte(fMinLevel->value());
    f.MaxBLV = Byte(fMaxLevel->value());
    for (int i = 0; i < 4; ++i) {
        f.StatFilters[i].Archtype = fArch[i]->chosenOr(f.StatFilters[i].Archtype);
        f.StatFilters[i].Stat = fStatFilter[i]->chosenOr(f.StatFilters[i].Stat);
        f.StatFilters[i].Value = static_cast<std::int8_t>(fStatVal[i]->value());
    }
    s.TemplateChanged = true;
    // Only the slot box refreshes the equipment overview, because the slot filter also names the
    // current slot there.
    if (sender == fSlotFilter)
        Host().EquipListRefresh(sender);
}

// Caps min at the template's level, then raises max to min. Example at level 30: min typed 40
// becomes 30, and a max of 20 becomes 30.
void FiltersPage::minLvChange(QObject* sender)
{
    const int level = Level();
    if (fMinLevel->value() > level)
        fMinLevel->setValue(level);
    if (fMaxLevel->value() < fMinLevel->value())
        fMaxLevel->setValue(fMinLevel->value());
    FilterChange(sender);
}

// Caps max at the template's level, then lowers min to max. Example at level 50: max 8 with min 12
// makes min 8.
void FiltersPage::maxLvChange(QObject* sender)
{
    const int level = Level();
    if (fMaxLevel->value() > level)
        fMaxLevel->setValue(level);
    if (fMaxLevel->value() < fMinLevel->value())
        fMinLevel->setValue(fMaxLevel->value());
    FilterChange(sender);
}

// Class and realm follow the template; quality, proc and every archtype go to their first line;
// levels become 5..Level(). The slot and absorb boxes are left as they are.
void FiltersPage::fClearFiltersClick(QObject* sender)
{
    EditorState& s = State();
    {
        // The inner scope ends before FilterChange runs; with ControlsLoading still set it would
        // return without storing.
        FlagScope loading(s.ControlsLoading, true);
        fClassFilter->setItemIndex(s.CurrentTemplate.Class);
        fRealmFilter->setItemIndex(s.CurrentTemplate.Realm);
        fQualityFilter->setItemIndex(0);
        fProcFilter->setItemIndex(0);
        fMinLevel->setValue(5);
        fMaxLevel->setValue(Level());
        for (DropDownList* arch : fArch) {
            arch->setItemIndex(0);
            Host().Arch().ArchChange(arch);
        }
    }
    // Stores every field once, after all the controls are reset.
    FilterChange(sender);
    // Refreshes the overview whichever control sent the reset, unlike FilterChange, which
    // refreshes only for the slot box.
    Host().EquipListRefresh(sender);
    s.TemplateChanged = true;
}
