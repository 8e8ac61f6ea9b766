/*
 * Builds three pages from small shared helpers: the settings page with its welcome memo and
 * start-up options, the patch notes page, and the developer page that lays out static stat and gem
 * tables as lists. Memo, CheckBox and ListOf each make one named widget so the constructors can
 * create their members in the initializer list. ListOf turns a span of Latin-1 C strings into list
 * lines. Apart from construction, ShowDefaultTemplate is the only code here that changes the
 * settings page, rewriting the default-template button's caption and tooltip from a path.
 */
#include "editor/ui/resultpages.h"

#include "editor/gemtables.h"
#include "editor/settings.h"
#include "editor/shorttext.h"
#include "editor/ui/texts.h"
#include "vault/codesets.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Read-only text with its vertical scroll bar always shown, whatever the text's length.
QPlainTextEdit* Memo(const QString& name, const QString& text, QWidget* parent)
{
    auto* memo = new QPlainTextEdit(text, parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

// The checked state is set at construction, before any signal connection can exist, so no change
// handler sees it.
QCheckBox* CheckBox(const QString& name, const QString& caption, bool checked, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

// Lines keep the table's order; each entry is read as Latin-1, and an empty span gives an empty
// list.
ListBox* ListOf(const QString& name, std::span<const char* const> lines, QWidget* parent)
{
    auto* list = new ListBox(name, parent);
    QStringList texts;
    for (const char* line : lines)
        texts.append(QString::fromLatin1(line));
    list->setLines(texts);
    return list;
}

} // namespace

SettingsPage::SettingsPage(EditorHost& host, QWidget* parent)
    : EditorPage(QStringLiteral("tSettings"), host, parent),
      qmvWelcomeMemo(Memo(QStringLiteral("qmvWelcomeMemo"), texts::WelcomeText(), this)),
      gbStartupOptions(new QGroupBox(tr("Startup Options"), this)),
      cbMaxWindow(CheckBox(QStringLiteral("cbMaxWindow"), tr("Maximize Window on Startup"), false, gbStartupOptions)),
      cbAlwaysOnTop(CheckBox(QStringLiteral("cbAlwaysOnTop"), tr("Program tries to stay on top of other &windows"),
                             false, gbStartupOptions)),
      cbShowHints(CheckBox(QStringLiteral("cbShowHints"), tr("Show Hints"), true, gbStartupOptions)),
      cAutoTabbing(CheckBox(QStringLiteral("cAutoTabbing"), tr("Automatic tab switching on slot changes"), true,
                            gbStartupOptions)),
      cbStartupTemplate(new DropDownList(QStringLiteral("cbStartupTemplate"), gbStartupOptions)),
      bDefaultTemplate(new ElidingButton(QStringLiteral("bDefaultTemplate"), gbStartupOptions))
{
    gbStartupOptions->setObjectName(QStringLiteral("gbStartupOptions"));
    // The head alone until the settings name a file, before the window is first shown.
    bDefaultTemplate->setCaption(DefaultTemplateCaptionHead.trimmed());
    // Item 0 is the default-template choice and item 1 the previous-template choice.
    cbStartupTemplate->setLines({tr("Load Default template on startup"), tr("Load Previous template on startup")});
    SetLongHint(cbMaxWindow, tr("Expands the window to your screen, or sets it to it's minimum size (800x600)"));
    SetLongHint(cbAlwaysOnTop, tr("The program attempts to float above other programs."));
    SetLongHint(cbShowHints, tr("Disable to hide the hints popups (where they appear)"));
    SetLongHint(cbStartupTemplate, tr("Does the program always use a selected default template, or will it change "
                                      "the default to match the current template every time you load or save?"));
    SetLongHint(bDefaultTemplate, tr("Click to manually choose the default template used when you click on New "
                                     "Template or reload the program."));
    auto* options = new QVBoxLayout(gbStartupOptions);
    // The casts give the braced list one common element type; without them the checkbox, drop-down
    // and button pointers would not deduce a single initializer_list type.
    for (QWidget* w : {static_cast<QWidget*>(cbMaxWindow), static_cast<QWidget*>(cbAlwaysOnTop),
                       static_cast<QWidget*>(cbShowHints), static_cast<QWidget*>(cAutoTabbing),
                       static_cast<QWidget*>(cbStartupTemplate), static_cast<QWidget*>(bDefaultTemplate)})
        options->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    // Stretch 1 gives the memo all spare height, while the options box keeps its natural size.
    layout->addWidget(qmvWelcomeMemo, 1);
    layout->addWidget(gbStartupOptions);
}

void SettingsPage::ShowDefaultTemplate(const QString& path)
{
    // Each call replaces the bare head set in the constructor with a caption built from the path,
    // and passes the head's length along with it.
    bDefaultTemplate->setCaption(DefaultTemplateCaption(path), DefaultTemplateCaptionHead.size());
    // A tooltip is one line that is not wrapped, so only the length of a pathological path needs a bound.
    bDefaultTemplate->setToolTip(CappedForDisplay(QDir::toNativeSeparators(path)));
}

PatchNotesPage::PatchNotesPage(QWidget* parent)
    : Page(QStringLiteral("tPatch"), parent),
      mPatchNotes(Memo(QStringLiteral("mPatchNotes"), texts::PatchNotesText(), this))
{
    auto* layout = new QVBoxLayout(this);
    // The read-only memo is the page's only child and fills it.
    layout->addWidget(mPatchNotes);
}

DevPage::DevPage(QWidget* parent)
    : Page(QStringLiteral("tDevTab"), parent), ManEntryLists(new QGroupBox(tr("Manual Entry Lists"), this)),
      SCEntryLists(new QGroupBox(tr("Spellcraft Entry Lists"), this)),
      lbBSID(new ListBox(QStringLiteral("lbBSID"), this)), FidgetSpinner(new QSpinBox(this)),
      invislabel(new QLabel(tr("Invisible Controls that hold information at runtime :-)"), this)),
      bJsonCompiler(new QPushButton(tr("Open Json Database Compiler"), this)),
      btnDatabaseEditor(new QPushButton(tr("Open Database Editor"), this))
{
    ManEntryLists->setObjectName(QStringLiteral("ManEntryLists"));
    SCEntryLists->setObjectName(QStringLiteral("SCEntryLists"));
    FidgetSpinner->setObjectName(QStringLiteral("FidgetSpinner"));
    // The spinner and the label below are hidden yet still placed in the layout; Qt layouts give
    // hidden widgets no space.
    FidgetSpinner->setReadOnly(true);
    FidgetSpinner->hide();
    invislabel->setObjectName(QStringLiteral("invislabel"));
    invislabel->hide();
    bJsonCompiler->setObjectName(QStringLiteral("bJsonCompiler"));
    btnDatabaseEditor->setObjectName(QStringLiteral("btnDatabaseEditor"));

    auto* man = new QHBoxLayout(ManEntryLists);
    // Seven lists, one per manual-entry table in codes, each named after its table.
    man->addWidget(ListOf(QStringLiteral("manRegStats"), codes::manRegStats, ManEntryLists));
    man->addWidget(ListOf(QStringLiteral("manResStats"), codes::manResStats, ManEntryLists));
    man->addWidget(ListOf(QStringLiteral("manSkillStats"), codes::manSkillStats, ManEntryLists));
    man->addWidget(ListOf(QStringLiteral("manFocusStats"), codes::manFocusStats, ManEntryLists));
    man->addWidget(ListOf(QStringLiteral("manToAStats"), codes::manToAStats, ManEntryLists));
    man->addWidget(ListOf(QStringLiteral("manCataPvEStats"), codes::manCataPvEStats, ManEntryLists));
    man->addWidget(ListOf(QStringLiteral("manMythStats"), codes::manMythStats, ManEntryLists));
    auto* sc = new QHBoxLayout(SCEntryLists);
    // The first four lists come from SpellcraftStats called with 1 through 4, the next four from
    // the matching name tables.
    sc->addWidget(ListOf(QStringLiteral("scRegStats"), gems::SpellcraftStats(1), SCEntryLists));
    sc->addWidget(ListOf(QStringLiteral("scResStats"), gems::SpellcraftStats(2), SCEntryLists));
    sc->addWidget(ListOf(QStringLiteral("scSkillStats"), gems::SpellcraftStats(3), SCEntryLists));
    sc->addWidget(ListOf(QStringLiteral("scFocusStats"), gems::SpellcraftStats(4), SCEntryLists));
    sc->addWidget(ListOf(QStringLiteral("scRegNames"), gems::scRegNames, SCEntryLists));
    sc->addWidget(ListOf(QStringLiteral("scResNames"), gems::scResNames, SCEntryLists));
    sc->addWidget(ListOf(QStringLiteral("scSkillNames"), gems::scSkillNames, SCEntryLists));
    sc->addWidget(ListOf(QStringLiteral("scFocusNames"), gems::scFocusNames, SCEntryLists));

    auto* tables = new QHBoxLayout;
    // lbBSID gets no lines here, so it starts empty, ahead of the twelve table lists.
    tables->addWidget(lbBSID);
    // Pairs each object name with its table so one loop builds every list; a span only views the
    // static table, so no lines are copied until ListOf builds the list texts.
    const struct {
        const char* name;
        std::span<const char* const> lines;
    } lists[] = {{"clothcaps", gems::clothcaps},         {"normalcaps", gems::normalcaps},
                 {"ipRegStats", gems::ipRegStats},       {"ipPowResStats", gems::ipPowResStats},
                 {"ipHPStats", gems::ipHPStats},         {"ipFocusStats", gems::ipFocusStats},
                 {"ipSkillStats", gems::ipSkillStats},   {"icRegStats", gems::icRegStats},
                 {"icPowResStats", gems::icPowResStats}, {"icHPStats", gems::icHPStats},
                 {"icSkillStats", gems::icSkillStats},   {"gemgrade", gems::gemgrade}};
    // Lists are added in array order and named from the array's C strings read as Latin-1.
    for (const auto& list : lists)
        tables->addWidget(ListOf(QString::fromLatin1(list.name), list.lines, this));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bJsonCompiler);
    buttons->addWidget(btnDatabaseEditor);
    buttons->addWidget(FidgetSpinner);
    buttons->addWidget(invislabel);
    // The stretch keeps the two buttons packed to the left.
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    // The manual lists and the table row split spare height evenly; the spellcraft box keeps its
    // natural height.
    layout->addWidget(ManEntryLists, 1);
    layout->addWidget(SCEntryLists);
    layout->addLayout(tables, 1);
    layout->addLayout(buttons);
}
