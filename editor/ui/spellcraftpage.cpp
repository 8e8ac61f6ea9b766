/*
 * Edits the crafted item of the current slot: name, level, absorb, proc, four gem rows, the
 * fifth-slot bonus rows, a charge summary and an omnicraft pick list. Each control's handler
 * writes its field into Craft(), the CraftBlock of CurrentTemplate at CurrentSlot, and marks the
 * template changed unless ControlsLoading is set. Most handlers then end in scRefreshStats, which
 * recomputes the summary and asks the host to refresh stats. Gem-row handlers find their controls
 * through m_gemRows by the sender's tag, so they also serve the omnicraft page's gem editor once
 * attachOmnicraft registers it. LoadSC pushes a stored item into the controls stage by stage:
 * archtypes, then stats, then values.
 */
#include "editor/ui/spellcraftpage.h"

#include "editor/buildlinks.h"
#include "editor/gemtables.h"
#include "editor/itemedit.h"
#include "editor/ui/application.h"
#include "editor/ui/archrows.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/nameedit.h"
#include "editor/ui/omnicraftpage.h"
#include "editor/ui/texts.h"
#include "vault/codesets.h"
#include "vault/text.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

// Serves both as the name field's placeholder and as the literal text Reset Item writes into the
// name, so a reset item stores this text as its name.
const QString EmptySlot = QStringLiteral("<Empty Slot>");
// Starting text of every gem cost label and of High Gem and Current Charge until scRefreshStats
// first runs.
const QString ZeroCost = QStringLiteral("0.0");
// Every cost, charge, capacity and overcharge the summary shows lies below 100, the bonus level at most 50.
const QString FigureForm = QStringLiteral("00.0");
// Current Charge is blue while the charge fits and red once SummarizeCraft reports the item
// overcharged.
const QColor ChargeOk(0, 0, 255);
const QColor ChargeOver(255, 0, 0);

// A right-aligned figure label carrying an object name; the summary's values are built with it.
QLabel* Value(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The label's own font is copied and only bold is switched on, so size and family follow the
// label's inherited font.
QLabel* Heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A group's heading that wraps when its column is narrow.
QLabel* WrappingHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// QLabel draws its text in the WindowText role, so only that role of a copy of the label's palette
// is changed.
void SetTextColor(QLabel* label, const QColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

} // namespace

// Controls created here in the initializer list exist before the body lays them out; the gem and
// fifth-slot rows are made inside the body's loops.
SpellcraftPage::SpellcraftPage(EditorHost& host, QWidget* parent)
    : EditorPage(QStringLiteral("tCrafting"), host, parent), scItemName(new QLineEdit(this)),
      scItemLevel(new DropDownList(QStringLiteral("scItemLevel"), this)),
      scAbsorb(new DropDownList(QStringLiteral("scAbsorb"), this)),
      scProc1(new DropDownList(QStringLiteral("scProc1"), this)),
      scHighGem(Value(QStringLiteral("scHighGem"), ZeroCost, this)),
      scCurrentCharge(Value(QStringLiteral("scCurrentCharge"), ZeroCost, this)),
      scImbueCap(Value(QStringLiteral("scImbueCap"), QStringLiteral("32.0"), this)),
      scMaxOvercharge(Value(QStringLiteral("scMaxOvercharge"), QStringLiteral("37.5"), this)),
      scBonusLevel(Value(QStringLiteral("scBonusLevel"), QStringLiteral("0"), this)),
      scOmniList(new ListBox(QStringLiteral("scOmniList"), this)),
      scPlaceOmniGem(new QPushButton(tr("&Place Gem"), this)), scResetItem(new QPushButton(tr("&Reset Item"), this)),
      btnHeraldSC(new QPushButton(tr("Open Herald Spellcraft Armor List (Browser)"), this))
{
    scItemName->setObjectName(QStringLiteral("scItemName"));
    scItemName->setPlaceholderText(EmptySlot);
    // The name is stored as Windows-1252 by scItemNameEditingDone, so typing is held to that code
    // set and to ItemNameCapacity.
    LimitTypedLength(scItemName, ItemNameCapacity);
    RestrictToWindows1252(scItemName);
    scPlaceOmniGem->setObjectName(QStringLiteral("scPlaceOmniGem"));
    // Stays disabled until scOmniListSelectionChange finds a selected gem and a free gem row.
    scPlaceOmniGem->setEnabled(false);
    SetLongHint(scPlaceOmniGem, tr("Places the highlighted omnicraft gem into the first free gem row"));
    scResetItem->setObjectName(QStringLiteral("scResetItem"));
    SetLongHint(scResetItem, tr("This will reset the spellcrafted item back to default. (If you want to keep the "
                                "spellcraft gems, push them into the omnicrafter first)"));
    btnHeraldSC->setObjectName(QStringLiteral("btnHeraldSC"));
    SetLongHint(btnHeraldSC, tr("Opens your browser to the Camelot Herald's page showing all 5th slot items"));
    SetLongHint(scCurrentCharge, tr("The current gem charge of this item. If red, it's impossible to spellcraft"));
    SetTextColor(scCurrentCharge, ChargeOk);
    scOmniList->setEnabled(false);

    // List index i shows level i + 5: index 0 reads 5 and index 45 reads 50.
    QStringList levels;
    for (int level = 5; level <= 51; ++level)
        levels << QString::number(level);
    scItemLevel->setLines(levels);
    scItemLevel->setItemIndex(ItemLevelCount - 1);
    scAbsorb->setLines(texts::Lines(codes::CraftAbsorbNames));
    scAbsorb->setItemIndex(0);
    scProc1->setLines(texts::Lines(codes::CraftedProcNames));
    scProc1->setItemIndex(0);
    CompactList(scProc1, 20);
    CompactList(scItemLevel, 3);
    CompactList(scAbsorb, 9);

    // Item: name, level, absorb, proc.
    auto* itemGrid = new QGridLayout;
    itemGrid->setHorizontalSpacing(3);
    itemGrid->setVerticalSpacing(2);
    itemGrid->addWidget(new QLabel(tr("Name"), this), 0, 0);
    itemGrid->addWidget(scItemName, 0, 1, 1, 3);
    itemGrid->addWidget(new QLabel(tr("Item Level"), this), 1, 0);
    itemGrid->addWidget(scItemLevel, 1, 1);
    itemGrid->addWidget(new QLabel(tr("Absorb"), this), 1, 2);
    itemGrid->addWidget(scAbsorb, 1, 3);
    itemGrid->addWidget(new QLabel(tr("Proc"), this), 2, 0);
    itemGrid->addWidget(scProc1, 2, 1, 1, 3);
    itemGrid->setColumnStretch(1, 1);
    itemGrid->setColumnStretch(3, 1);

    // The four gem rows under their column headings, then the fifth-slot rows.
    auto* gemGrid = new QGridLayout;
    gemGrid->setHorizontalSpacing(3);
    gemGrid->setVerticalSpacing(1);
    gemGrid->addWidget(Heading(tr("Archtypes"), this), 0, 0);
    gemGrid->addWidget(Heading(tr("Stat Names"), this), 0, 1);
    gemGrid->addWidget(Heading(tr("Stat Value"), this), 0, 2, 1, 2);
    // Gem rows offer only the first GemArchtypeCount archtypes; the fifth-slot rows below get the
    // whole list.
    const QStringList gemArchtypes = texts::Lines(codes::ArchtypeNames).mid(0, codes::GemArchtypeCount);
    for (int n = 1; n <= GemCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        auto* arch = new DropDownList(QStringLiteral("scArch%1").arg(n), this);
        arch->setLines(gemArchtypes);
        arch->setItemIndex(0);
        // Archtype lists carry tags counted from ArchRows::FirstGemTag, while the stat, value and
        // push controls carry the row number n, which RowOf uses as the key into m_gemRows.
        SetTag(arch, ArchRows::FirstGemTag - 1 + n);
        CompactList(arch, 9);
        auto* stat = new DropDownList(QStringLiteral("scStat%1").arg(n), this);
        // A placeholder line; the list stays disabled until an archtype is chosen.
        stat->setLines({QStringLiteral("<Choose Archtype")});
        stat->setEnabled(false);
        SetTag(stat, n);
        CompactList(stat, 11);
        auto* val = new DropDownList(QStringLiteral("scVal%1").arg(n), this);
        CompactList(val, 2);
        val->setFixedWidth(54);
        // Starts as a single disabled "0"; scBaseChange refills it once both archtype and stat are
        // chosen.
        val->setLines({QStringLiteral("0")});
        val->setEnabled(false);
        SetTag(val, n);
        auto* push = new QPushButton(QStringLiteral(">>"), this);
        push->setObjectName(QStringLiteral("scPushOmni%1").arg(n));
        push->setEnabled(false);
        push->setFixedWidth(30);
        SetLongHint(push, tr("Pushes the gem into the omnicraft list (at the end)"));
        SetTag(push, n);
        scArch[i] = arch;
        scStat[i] = stat;
        scVal[i] = val;
        scPushOmni[i] = push;
        scGem[i] = Value(QStringLiteral("scGem%1").arg(n), ZeroCost, this);
        // The same controls go to RowOf's map and to the shared archtype rows; a gem row has no
        // spin box, so its ArchRow leaves that slot null.
        m_gemRows[n] = GemRow{arch, stat, val, push, scGem[i]};
        Host().Arch().addRow(ArchRow{arch, stat, nullptr, val, push});
        gemGrid->addWidget(arch, n, 0);
        gemGrid->addWidget(stat, n, 1);
        gemGrid->addWidget(val, n, 2);
        gemGrid->addWidget(push, n, 3);
        connect(arch, &DropDownList::userChanged, this, Guarded([this, arch] { Host().Arch().ArchChange(arch); }));
        connect(stat, &DropDownList::userChanged, this, Guarded([this, stat] { scBaseChange(stat); }));
        connect(val, &DropDownList::userChanged, this, Guarded([this, val] { scValChange(val); }));
    }
    gemGrid->addWidget(Heading(tr("'Fifth slot' bonuses"), this), GemCount + 1, 0, 1, 4);
    const QStringList archtypes = texts::Lines(codes::ArchtypeNames);
    for (int n = 1; n <= FifthCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        auto* arch = new DropDownList(QStringLiteral("scFifthSelect%1").arg(n), this);
        arch->setLines(archtypes);
        arch->setItemIndex(0);
        // Fifth-slot archtype lists are tagged 19 + n, while their stat and value controls carry
        // n, the number FifthOf checks.
        SetTag(arch, 19 + n);
        CompactList(arch, 9);
        auto* stat = new DropDownList(QStringLiteral("scFifth%1").arg(n), this);
        stat->setLines({QStringLiteral("<Choose Archtype")});
        stat->setEnabled(false);
        SetTag(stat, n);
        CompactList(stat, 11);
        auto* val = new QSpinBox(this);
        val->setObjectName(QStringLiteral("scFifthVal%1").arg(n));
        // Matches the signed byte scFifthValChange stores, so every value the spin box allows fits
        // the record.
        val->setRange(-128, 127);
        val->setEnabled(false);
        val->setFixedWidth(54);
        SetTag(val, n);
        scFifthSelect[i] = arch;
        scFifth[i] = stat;
        scFifthVal[i] = val;
        // A fifth-slot row has a spin box but no value list and no push button, so those ArchRow
        // slots are null.
        Host().Arch().addRow(ArchRow{arch, stat, val, nullptr, nullptr});
        // Grid row 0 holds the headings, rows 1..GemCount the gems and GemCount + 1 the fifth-slot
        // heading; with four gems, fifth row 1 lands on grid row 6.
        const int row = GemCount + 1 + n;
        gemGrid->addWidget(arch, row, 0);
        gemGrid->addWidget(stat, row, 1);
        gemGrid->addWidget(val, row, 2);
        connect(arch, &DropDownList::userChanged, this, Guarded([this, arch] { Host().Arch().ArchChange(arch); }));
        connect(stat, &DropDownList::userChanged, this, Guarded([this, stat] { scFifthBaseChange(stat); }));
        connect(val, &QSpinBox::valueChanged, this, Guarded([this, val] { scFifthValChange(val); }));
    }
    gemGrid->setColumnStretch(0, 4);
    gemGrid->setColumnStretch(1, 6);

    // The summary beside the omnicraft pick list.
    // The two headings are labels that may wrap rather than group box titles: a title's full width would
    // make the page wider than the middle column at the window's minimum size.
    auto* info = new QGroupBox(this);
    info->setObjectName(QStringLiteral("scInfoBox"));
    auto* infoGrid = new QGridLayout(info);
    infoGrid->setContentsMargins(4, 0, 4, 2);
    infoGrid->setVerticalSpacing(0);
    // Counts the summary's grid rows as labels are added, so the closing note lands below the last
    // figure.
    int line = 0;
    infoGrid->addWidget(WrappingHeading(tr("Crafted Item Information"), info), line++, 0, 1, 2);
    for (int n = 1; n <= GemCount; ++n) {
        infoGrid->addWidget(new QLabel(tr("Gem %1").arg(n), info), line, 0);
        infoGrid->addWidget(scGem[static_cast<std::size_t>(n - 1)], line++, 1);
    }
    const std::pair<QString, QLabel*> summary[] = {{tr("High Gem"), scHighGem},
                                                   {tr("Current Charge"), scCurrentCharge},
                                                   {tr("Imbue Capacity"), scImbueCap},
                                                   {tr("Max Overcharge"), scMaxOvercharge},
                                                   {tr("Bonus Level*"), scBonusLevel}};
    for (const auto& [caption, label] : summary) {
        infoGrid->addWidget(new QLabel(caption, info), line, 0);
        infoGrid->addWidget(label, line++, 1);
    }
    // The figures keep one width whatever they read, so that their column stays right-aligned and put.
    for (QLabel* label : {scGem[0], scGem[1], scGem[2], scGem[3], scHighGem, scCurrentCharge, scImbueCap,
                          scMaxOvercharge, scBonusLevel})
        label->setFixedWidth(WidestTextWidth(label, FigureForm));
    auto* note = new QLabel(tr("*BLV may not be precise*"), info);
    QFont small = note->font();
    small.setItalic(true);
    note->setFont(small);
    infoGrid->addWidget(note, line, 0, 1, 2);

    auto* omni = new QGroupBox(this);
    omni->setObjectName(QStringLiteral("scOmniBox"));
    auto* omniLayout = new QVBoxLayout(omni);
    omniLayout->setContentsMargins(4, 0, 4, 2);
    omniLayout->setSpacing(2);
    omniLayout->addWidget(WrappingHeading(tr("Omnicrafting - Available Gems"), omni));
    omniLayout->addWidget(scOmniList, 1);
    omniLayout->addWidget(scPlaceOmniGem);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(3);
    lower->addWidget(info, 2);
    lower->addWidget(omni, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(scResetItem);
    buttons->addWidget(btnHeraldSC, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 4, 2, 4);
    layout->setSpacing(3);
    layout->addLayout(itemGrid);
    layout->addLayout(gemGrid);
    layout->addLayout(lower, 1);
    layout->addLayout(buttons);
    // The pick list and the buttons are made before the gem rows above them.
    FollowInTabOrder({scFifthVal.back(), scOmniList, scPlaceOmniGem, scResetItem, btnHeraldSC});
    // Rule 14: Place Gem disables itself, and placing the last gem empties the pick list; neither may leave the
    // focus to Reset Item after them. The pick list is where the next gem is chosen; once empty, the gem rows the
    // gems went into. (A >> button hands it on to the next gem row, Qt's own choice.)
    SetFocusSuccessors(scPlaceOmniGem, {scOmniList, scArch.front()});
    SetFocusSuccessors(scOmniList, {scArch.front()});

    // Fires on every text change, not only when editing ends, so the record follows each
    // keystroke.
    connect(scItemName, &QLineEdit::textChanged, this, Guarded([this] { scItemNameEditingDone(scItemName); }));
    connect(scItemLevel, &DropDownList::userChanged, this, Guarded([this] { scItemLevelChange(scItemLevel); }));
    connect(scAbsorb, &DropDownList::userChanged, this, Guarded([this] { scAbsorbEditingDone(scAbsorb); }));
    connect(scProc1, &DropDownList::userChanged, this, Guarded([this] { scProc1Change(scProc1); }));
    connect(scResetItem, &QPushButton::clicked, this, Guarded([this] { scResetItemClick(scResetItem); }));
    connect(scOmniList, &ListBox::selectionChange, this, Guarded([this] { scOmniListSelectionChange(scOmniList); }));
    connect(scOmniList, &QListWidget::itemDoubleClicked, this, Guarded([this] { scPlaceOmniGemClick(scOmniList); }));
    connect(scPlaceOmniGem, &QPushButton::clicked, this, Guarded([this] { scPlaceOmniGemClick(scPlaceOmniGem); }));
    connect(btnHeraldSC, &QPushButton::clicked, this, Guarded([this] { btnHeraldSCClick(btnHeraldSC); }));

    // The shared archtype rows call back into this page through these hooks.
    Host().Arch().scBaseChange = [this](QObject* sender) { scBaseChange(sender); };
    Host().Arch().scRefreshStats = [this](QObject* sender) { scRefreshStats(sender); };
}

// The omnicraft controls are stored under ArchRows::OmniTag, so RowOf finds them for senders
// carrying that tag. Each call also adds one more clicked connection to every >> button.
void SpellcraftPage::attachOmnicraft(OmnicraftPage* omnicraft)
{
    m_omnicraft = omnicraft;
    m_gemRows[ArchRows::OmniTag] = GemRow{omnicraft->omniArch, omnicraft->omniGemSelect, omnicraft->omniGemValue,
                                          omnicraft->omniAddGem, omnicraft->lGemImbueCost};
    for (QPushButton* push : scPushOmni)
        connect(push, &QPushButton::clicked, this, Guarded([omnicraft, push] { omnicraft->moveGemToOmni(push); }));
}

// Read afresh on every call, so each handler writes into whichever slot is current at that moment.
CraftBlock& SpellcraftPage::Craft()
{
    EditorState& s = State();
    return s.CurrentTemplate.CraftItems[s.CurrentSlot];
}

// A sender whose tag has no entry in m_gemRows throws std::logic_error instead of reaching a row's
// controls.
const SpellcraftPage::GemRow& SpellcraftPage::RowOf(QObject* sender) const
{
    const auto found = m_gemRows.find(Tag(sender));
    if (found == m_gemRows.end())
        throw std::logic_error("a gem control without its row number");
    return found->second;
}

// Only tags 1..FifthCount pass; any other value throws std::logic_error.
int SpellcraftPage::FifthOf(QObject* sender) const
{
    const int n = Tag(sender);
    if (n < 1 || n > FifthCount)
        throw std::logic_error("a fifth-slot control without its row number");
    return n;
}

// Only rows 1..GemCount write into the record; the omnicraft row, registered under a larger tag,
// updates its controls alone. With archtype or stat at index 0 or below, the value list falls back
// to a disabled "0". Otherwise it is rebuilt from GemValueChoices, and the push button is enabled
// only while the template holds fewer than OmniGemCount omni gems.
void SpellcraftPage::scBaseChange(QObject* sender)
{
    const int n = Tag(sender);
    const GemRow& row = RowOf(sender);
    const int a = row.arch->itemIndex();
    const int s = row.stat->itemIndex();
    if (n <= GemCount) {
        Craft().Gems[n - 1].Stat = s;
        if (!State().ControlsLoading)
            State().TemplateChanged = true;
    }
    // The push button is disabled here and enabled again only on the valid branch below.
    row.points->clear();
    row.push->setEnabled(false);
    if (a <= 0 || s <= 0) {
        row.points->setLines({QStringLiteral("0")});
        row.points->setItemIndex(0);
        row.points->setEnabled(false);
    } else {
        row.points->setLines(texts::Lines(gems::GemValueChoices(a, s)));
        row.points->setItemIndex(0);
        row.points->setEnabled(true);
        row.push->setEnabled(CountOmniGems(State().CurrentTemplate) < OmniGemCount);
    }
    // While loading, LoadSC selects the stored value itself and then calls scValChange, so it is
    // skipped here.
    if (!State().ControlsLoading)
        scValChange(row.points);
}

// The grade is the list position, while the stored value is the text read as a decimal integer;
// text that does not parse is stored as 0.
void SpellcraftPage::scValChange(QObject* sender)
{
    const int n = Tag(sender);
    const GemRow& row = RowOf(sender);
    const int grade = row.points->itemIndex();
    bool ok = false;
    int value = row.points->currentText().toInt(&ok, 10);
    if (!ok)
        value = 0;
    if (n <= GemCount) {
        Craft().Gems[n - 1].Value = static_cast<std::int8_t>(value);
        if (!State().ControlsLoading)
            State().TemplateChanged = true;
    }
    // The cost label is set before the summary refresh, because scRefreshStats reads the four cost
    // labels' texts.
    row.cost->setText(CalcImbueCostNDX(row.arch->itemIndex(), row.stat->itemIndex(), grade));
    if (!State().ControlsLoading)
        scRefreshStats(sender);
}

// The summary is computed from the cost labels' texts together with the record, and the bonus
// level it yields is written back into the record. The host's stat refresh is skipped while
// loading.
void SpellcraftPage::scRefreshStats(QObject* sender)
{
    CraftBlock& craft = Craft();
    const CraftSummary s =
        SummarizeCraft({scGem[0]->text(), scGem[1]->text(), scGem[2]->text(), scGem[3]->text()}, craft);
    scHighGem->setText(OneDecimal(s.high));
    scCurrentCharge->setText(OneDecimal(s.charge));
    scImbueCap->setText(OneDecimal(s.capacity));
    scMaxOvercharge->setText(OneDecimal(s.maxOvercharge));
    SetTextColor(scCurrentCharge, s.overcharged ? ChargeOver : ChargeOk);
    craft.BonusLevel = s.bonusLevel;
    scBonusLevel->setText(QString::number(s.bonusLevel));
    if (!State().ControlsLoading)
        Host().StatRefresh(sender);
}

// Refreshes the equipment list and the report even during loading, unlike the TemplateChanged
// flag.
void SpellcraftPage::scItemNameEditingDone(QObject* sender)
{
    Craft().Name.assign(ToCp1252(scItemName->text()));
    if (!State().ControlsLoading)
        State().TemplateChanged = true;
    Host().EquipListRefresh(sender);
    Host().bRepRefreshClick(sender);
}

// The list index passes through NearestIndex with ItemLevelCount before it is narrowed to a byte.
void SpellcraftPage::scItemLevelChange(QObject* sender)
{
    Craft().ItemLevelIndex = static_cast<std::uint8_t>(NearestIndex(scItemLevel->itemIndex(), ItemLevelCount));
    if (!State().ControlsLoading)
        State().TemplateChanged = true;
    scRefreshStats(sender);
}

void SpellcraftPage::scAbsorbEditingDone(QObject* sender)
{
    Craft().AbsorbIndex = static_cast<std::uint8_t>(NearestIndex(scAbsorb->itemIndex(), CraftAbsorbCount));
    if (!State().ControlsLoading)
        State().TemplateChanged = true;
    scRefreshStats(sender);
}

// Unlike the other handlers, this one returns while loading, so no summary refresh follows a
// loaded proc.
void SpellcraftPage::scProc1Change(QObject* sender)
{
    Craft().Proc = scProc1->itemIndex();
    if (State().ControlsLoading)
        return;
    State().TemplateChanged = true;
    scRefreshStats(sender);
}

// The fifth-slot stat list's index is stored as is; the tag only chooses which of the FifthCount
// entries.
void SpellcraftPage::scFifthBaseChange(QObject* sender)
{
    const int n = FifthOf(sender);
    Craft().Fifth[n - 1].Stat = scFifth[static_cast<std::size_t>(n - 1)]->itemIndex();
    if (!State().ControlsLoading)
        State().TemplateChanged = true;
    scRefreshStats(sender);
}

// The spin box range keeps the value within a signed byte before the cast.
void SpellcraftPage::scFifthValChange(QObject* sender)
{
    const int n = FifthOf(sender);
    Craft().Fifth[n - 1].Value = static_cast<std::int8_t>(scFifthVal[static_cast<std::size_t>(n - 1)]->value());
    if (!State().ControlsLoading)
        State().TemplateChanged = true;
    scRefreshStats(sender);
}

void SpellcraftPage::LoadSC(QObject* sender)
{
    // Skipped during start-up, and the omnicraft lists are not rebuilt in that case either.
    if (State().StartingUp)
        return;
    {
        // Both guards end with this block, before the omnicraft lists are rebuilt.
        const MendWatch<CraftBlock> mend(Craft(), State().LoaderMended);
        LoadingScope loading(this, State().ControlsLoading);
        // Every value shown comes from the copy, with indexes its lists lack (a damaged file) brought inside them.
        const CraftBlock copy = CraftItemAsLoaded(Craft());
        // setText below fires scItemNameEditingDone, which rewrites the name from the converted
        // text; the stored bytes are put back at the end of the block.
        const Name76 keptName = Craft().Name;
        scItemName->setText(FromCp1252(copy.Name.view()));
        scAbsorb->setItemIndex(copy.AbsorbIndex);
        scItemLevel->setItemIndex(copy.ItemLevelIndex);
        scProc1->setItemIndex(copy.Proc);
        // Selecting raises nothing: store what is shown, so that a damaged field is mended in the record too.
        Craft().AbsorbIndex = copy.AbsorbIndex;
        Craft().ItemLevelIndex = copy.ItemLevelIndex;
        Craft().Proc = copy.Proc;
        // Stats are selected only after every ArchChange has run, and values only after
        // scBaseChange has rebuilt each value list from its archtype and stat.
        for (int i = 0; i < GemCount; ++i)
            scArch[static_cast<std::size_t>(i)]->setItemIndex(copy.Gems[i].Archtype);
        for (DropDownList* arch : scArch)
            Host().Arch().ArchChange(arch);
        for (int i = 0; i < FifthCount; ++i)
            scFifthSelect[static_cast<std::size_t>(i)]->setItemIndex(copy.Fifth[i].Archtype);
        for (DropDownList* arch : scFifthSelect)
            Host().Arch().ArchChange(arch);
        for (int i = 0; i < GemCount; ++i)
            scStat[static_cast<std::size_t>(i)]->setItemIndex(copy.Gems[i].Stat);
        for (DropDownList* stat : scStat)
            scBaseChange(stat);
        for (int i = 0; i < FifthCount; ++i)
            scFifth[static_cast<std::size_t>(i)]->setItemIndex(copy.Fifth[i].Stat);
        for (DropDownList* stat : scFifth)
            scFifthBaseChange(stat);
        for (int i = 0; i < GemCount; ++i) {
            DropDownList* val = scVal[static_cast<std::size_t>(i)];
            // The value list holds value choices, so the stored value is matched by its text
            // rather than used as an index.
            val->setItemIndex(val->findText(QString::number(copy.Gems[i].Value)));
        }
        for (DropDownList* val : scVal)
            scValChange(val);
        for (int i = 0; i < FifthCount; ++i)
            scFifthVal[static_cast<std::size_t>(i)]->setValue(copy.Fifth[i].Value);
        for (QSpinBox* val : scFifthVal)
            scFifthValChange(val);
        Craft().Name = keptName;
    }
    // m_omnicraft is null until attachOmnicraft runs; until then no omnicraft lists are rebuilt.
    if (m_omnicraft)
        m_omnicraft->BuildOmniListBoxes(sender);
}

void SpellcraftPage::scResetItemClick(QObject* sender)
{
    // The name handler is called directly, so the name, the equipment list and the report follow
    // even if setText raised no signal.
    scItemName->setText(EmptySlot);
    scItemNameEditingDone(scItemName);
    // The level is first clamped to 5..50, then used for both list and record: a template level of
    // 50 gives index 46 in each, and a level of 3 becomes 5 and gives index 1.
    const int level = std::clamp<int>(State().CurrentTemplate.Level, 5, 50);
    scItemLevel->setItemIndex(level + 1 - 5);
    Craft().ItemLevelIndex = static_cast<std::uint8_t>(level - 4);
    // Selecting raises nothing, so each reset field is also written into the record by hand.
    scAbsorb->setItemIndex(0);
    Craft().AbsorbIndex = 0;
    // ArchChange runs after each archtype is reset, so the row's dependent controls follow.
    for (DropDownList* arch : scArch) {
        arch->setItemIndex(0);
        Host().Arch().ArchChange(arch);
    }
    for (DropDownList* arch : scFifthSelect) {
        arch->setItemIndex(0);
        Host().Arch().ArchChange(arch);
    }
    scProc1->setItemIndex(0);
    CompactList(scProc1, 20);
    CompactList(scItemLevel, 3);
    CompactList(scAbsorb, 9);
    Craft().Proc = 0;
    // Set without checking ControlsLoading, since a reset comes only from the button.
    State().TemplateChanged = true;
    scRefreshStats(sender);
    Host().EquipListRefresh(sender);
}

// Enabled only while a gem is selected and fewer than GemCount gem rows are in use.
void SpellcraftPage::scOmniListSelectionChange(QObject*)
{
    scPlaceOmniGem->setEnabled(scOmniList->itemIndex() >= 0 && GemsInUse(Craft()) < GemCount);
}

// The button disables itself first, so every early return below leaves it off until the selection
// changes again.
void SpellcraftPage::scPlaceOmniGemClick(QObject* sender)
{
    scPlaceOmniGem->setEnabled(false);
    const int line = scOmniList->itemIndex();
    if (line < 0 || !m_omnicraft)
        return;
    // A negative row means all gem rows are taken; the user is told and nothing is moved.
    const int row = FirstFreeGemRow(Craft());
    if (row < 0) {
        dialogs::Inform(this, tr("Make some room first"), tr("There is no room in this spellcrafted item."));
        return;
    }
    // The pick list's line is mapped through OmniListEntries to an index in OmniGems; a line past
    // the entries' end changes nothing.
    const std::vector<int> entries = OmniListEntries(State().CurrentTemplate);
    if (line >= static_cast<int>(entries.size()))
        return;
    Craft().Gems[row] = State().CurrentTemplate.OmniGems[entries[static_cast<std::size_t>(line)]];
    // The same line is selected on the omnicraft page so that its remove handler removes the gem
    // just copied.
    m_omnicraft->omniGemList->setItemIndex(line);
    m_omnicraft->omniRemoveGemClick(sender);
    Host().StatRefresh(sender);
}

void SpellcraftPage::btnHeraldSCClick(QObject*)
{
    // The address is the QMV_URL_GAME_SITE macro followed by a fixed path; the result of openUrl
    // is ignored.
    QDesktopServices::openUrl(QUrl(QStringLiteral(QMV_URL_GAME_SITE "content/spellcraft-armor-bonuses")));
}
