/*
 * Builds and runs the editor's main window: a template band for name, class and level, the
 * equipment overview with its slot-source choice, the item pages, the stats pages and the menus.
 * Start-up runs in steps. The constructor builds the controls and calls FormCreate, which reads
 * the settings and checks the vault. The first show runs FormShow, which applies the settings and
 * starts a one-shot timer; the timer's StartupTimer then loads the default template. While
 * StartingUp is true, the settings and refresh handlers return at once. A template is shown
 * through ShowTemplate, whose views each run on their own and whose first failure is reported
 * after the load. Most changes end in pgItemsChange or pgStatsChange, which refresh the overview
 * list, the mini report, the stats and the report.
 */
#include "editor/ui/qmvmain.h"

#include "compiler/ui/frmjsoncompiler.h"
#include "editor/buildlinks.h"
#include "editor/classlevel.h"
#include "editor/datafolder.h"
#include "editor/indexerror.h"
#include "editor/settings.h"
#include "editor/templatefile.h"
#include "editor/ui/application.h"
#include "editor/ui/controls.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/filterspage.h"
#include "editor/ui/manualpage.h"
#include "editor/ui/nameedit.h"
#include "editor/ui/omnicraftpage.h"
#include "editor/ui/overviewpanel.h"
#include "editor/ui/resultpages.h"
#include "editor/ui/scopes.h"
#include "editor/ui/spellcraftpage.h"
#include "editor/ui/staticons.h"
#include "editor/ui/texts.h"
#include "editor/ui/vaultpage.h"
#include "vault/codesets.h"
#include "vault/fileerror.h"
#include "vault/savefile.h"
#include "vault/text.h"
#include "vault/vaultfile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace
{

// The minimum size is also the size the window returns to when WriteIniFile turns maximizing off.
constexpr int MinWidth = 1024;
constexpr int MinHeight = 600;
// The template's name holds 76 characters; the box lets the user type 51.
constexpr int TemplateNameCapacity = 76;

// AskDiscard shows these. The exit text serves both File > Exit and closing the window.
const QString DiscardCaption = QStringLiteral("Discard changes?");
const QString DiscardText = QStringLiteral("Do you really want to discard the changes you have made?");
const QString DiscardExitText = QStringLiteral("Do you really want to discard the changes you have made and exit?");
// The open filter also offers all files, so a template with another extension can still be picked.
// The save filter offers only the template type.
const QString TemplateOpenFilter = QStringLiteral("Quillmoth Vorlen Templates (*.qmvtemp);;All Files (*)");
const QString TemplateSaveFilter = QStringLiteral("Quillmoth Vorlen Templates (*.qmvtemp)");
const QString TemplateSuffix = QStringLiteral("qmvtemp");

// A template that was loaded but that not every view could show: the message says that it was loaded.
class LoadedWithFaults : public IndexError
{
public:
    using IndexError::IndexError;
};

// Reads a template file for a load; throws, before anything is replaced, when it cannot be read or names a
// class the class box cannot show.
void ReadLoadableTemplate(const QString& fileName, TemplateBlock& work)
{
    // work belongs to the caller, so a throw here or in the class check leaves the current
    // template as it was.
    ReadTemplateFile(fileName, work);
    if (work.Class >= codes::ClassCount)
        throw IndexError(QmvMain::tr("%1: the class number %2 is not in the class list (0 to %3); the template was "
                                     "not loaded.")
                             .arg(QDir::toNativeSeparators(fileName), QString::number(work.Class),
                                  QString::number(codes::ClassCount - 1)));
}

// Puts a control in a zero-margin row behind a label that names it as its buddy. The control gets
// stretch 1, so it takes the row's spare width.
QWidget* Panel(const QString& name, const QString& caption, QWidget* control, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, panel);
    label->setBuddy(control);
    layout->addWidget(label);
    layout->addWidget(control, 1);
    return panel;
}

// The hint is kept in its own property as well as in the status tip. ApplyHints can clear the
// status tip when hints are off and set it again from the property later.
QAction* MenuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                  const QString& hint)
{
    auto* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setProperty("qmvLongHint", hint);
    action->setStatusTip(hint);
    return action;
}

} // namespace

// StartingUp is set before anything is built. Setting the controls' first values and the settings
// pages' states can then fire handlers without writing settings or refreshing.
QmvMain::QmvMain(const StartOptions& options, QWidget* parent) : QMainWindow(parent), m_options(options)
{
    // Loaders and settings handlers do nothing until window creation is over: the layout's active pages are
    // chosen before the data folder is known.
    m_state.StartingUp = true;
    setObjectName(QStringLiteral("qmvMain"));
    setWindowTitle(texts::AppTitle);
    setWindowIcon(QIcon(QPixmap::fromImage(StatIconImage(IconSection))));
    setMinimumSize(MinWidth, MinHeight);
    resize(MinWidth, MinHeight);
    // Centers the window on the primary screen's free area. For a free area of 1920x1040 at the
    // origin, the centers are (959,519) and (511,299), so the window's top left lands at
    // (448,220).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    BuildRegions();
    BuildMenus();

    // A one-millisecond timer that StartupTimer stops at its first tick. The default template is
    // therefore loaded once the window is shown and the event loop is running.
    m_startup = new QTimer(this);
    m_startup->setObjectName(QStringLiteral("Startup"));
    m_startup->setInterval(1);
    connect(m_startup, &QTimer::timeout, this, Guarded([this] { StartupTimer(); }));
    // Made after BuildRegions, because the vault page must exist to receive it. pgItemsChange
    // stops it before each refresh.
    tmSearch = new QTimer(this);
    tmSearch->setObjectName(QStringLiteral("tmSearch"));
    tmSearch->setInterval(1000);
    connect(tmSearch, &QTimer::timeout, this, Guarded([this] { tmSearchTimer(); }));
    tVaultItems->setSearchTimer(tmSearch);

    // A throw from FormCreate is reported, and the constructor still returns a usable window.
    try {
        FormCreate();
    } catch (...) {
        // The window is still created and shown; the first show clears StartingUp.
        QmvApplication::HandleException(std::current_exception());
    }
}

QmvMain::~QmvMain() = default;

void QmvMain::BuildRegions()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("qmvCentral"));
    setCentralWidget(central);

    gbTemplateData = new QGroupBox(tr("Class / Level Data"), central);
    gbTemplateData->setObjectName(QStringLiteral("gbTemplateData"));
    gbTemplateData->setFixedHeight(65);
    cTemplateName = new QLineEdit(gbTemplateData);
    cTemplateName->setObjectName(QStringLiteral("cTemplateName"));
    // The template stores up to 76 characters of the name. cTemplateNameEditingDone cuts the text
    // to that capacity before converting it with ToCp1252.
    LimitTypedLength(cTemplateName, 51, TemplateNameCapacity);
    RestrictToWindows1252(cTemplateName);
    cTemplateName->setPlaceholderText(tr("Template Name"));
    cTemplateClass = new DropDownList(QStringLiteral("cTemplateClass"), gbTemplateData);
    // The rows follow the class table's order. A row's index is therefore the class number:
    // cTemplateClassChange stores itemIndex as Class, and ShowTemplate sets the index from Class.
    QStringList classes;
    for (const auto& info : codes::ClassTable)
        classes.append(QString::fromLatin1(info.Text));
    cTemplateClass->setLines(classes);
    cTemplateLevel = new QSpinBox(gbTemplateData);
    cTemplateLevel->setObjectName(QStringLiteral("cTemplateLevel"));
    // The range and start value are set before the valueChanged connection further down in this
    // method, so they trigger no handler.
    cTemplateLevel->setRange(5, 50);
    cTemplateLevel->setValue(50);
    // A typed level counts once it is confirmed, not at every digit.
    cTemplateLevel->setKeyboardTracking(false);
    auto* band = new QHBoxLayout(gbTemplateData);
    band->addWidget(Panel(QStringLiteral("panTempName"), tr("Template Name"), cTemplateName, gbTemplateData), 3);
    band->addWidget(Panel(QStringLiteral("panClassName"), tr("Class"), cTemplateClass, gbTemplateData), 2);
    band->addWidget(Panel(QStringLiteral("panLevel"), tr("Level"), cTemplateLevel, gbTemplateData), 1);

    gbOverview = new QGroupBox(tr("Equipment Overview"), central);
    gbOverview->setObjectName(QStringLiteral("gbOverview"));
    gbOverview->setFixedWidth(250);
    // The group box's bold font gives a bold title. Child widgets inherit it, so the list and the
    // button are set back to the normal font.
    QFont bold = gbOverview->font();
    bold.setBold(true);
    QFont normal = bold;
    normal.setBold(false);
    gbOverview->setFont(bold);
    cEquip = new ListBox(QStringLiteral("cEquip"), gbOverview);
    auto* bUnequipAll = new QPushButton(tr("Unequip All"), gbOverview);
    bUnequipAll->setObjectName(QStringLiteral("bUnequipAll"));
    for (QWidget* w : {static_cast<QWidget*>(cEquip), static_cast<QWidget*>(bUnequipAll)})
        w->setFont(normal);
    auto* overview = new QVBoxLayout(gbOverview);
    overview->addWidget(cEquip, 1);
    overview->addWidget(bUnequipAll);

    auto* panSlotSelect = new QWidget(central);
    panSlotSelect->setObjectName(QStringLiteral("panSlotSelect"));
    panSlotSelect->setFixedSize(250, 64);
    // The choice indices are the slot sources: 0 Unequipped, 1 Vault Item, 2 Manual Edit, 3
    // Spellcrafted. The overview panel maps them to the pages Filters, Vault, Manual Edit and
    // Spellcraft. For example, choosing source 0 with auto-tabbing on brings up the Filters page.
    rSlotChoice =
        new RadioGroup(QStringLiteral("rSlotChoice"), tr("Currently Equipped"),
                       {tr("Unequipped"), tr("Vault Item"), tr("Manual Edit"), tr("Spellcrafted")}, 2, panSlotSelect);
    // Set before OverviewPanel connects to the choice, so no slot source is stored here.
    rSlotChoice->setItemIndex(0);
    rSlotChoice->setFont(bold);
    for (QWidget* w : rSlotChoice->findChildren<QWidget*>())
        w->setFont(normal);
    auto* slotLayout = new QVBoxLayout(panSlotSelect);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->addWidget(rSlotChoice);

    m_pgItems = new PageControl(QStringLiteral("pgItems"), central);
    m_pgItems->setIconList(StatIcons());
    // Five tabs share the middle column's 360 pixels at the minimum size: narrower tabs than the style's.
    const QString tabs = QStringLiteral(
        "QTabBar::tab { padding: 4px 5px; margin-right: 1px; border: 1px solid palette(mid); border-bottom: none;"
        " border-top-left-radius: 3px; border-top-right-radius: 3px; background: palette(button); }"
        "QTabBar::tab:selected { background: palette(window); margin-bottom: -1px; }"
        "QTabBar::tab:!selected { margin-top: 2px; }");
    m_pgItems->setStyleSheet(tabs);
    // Each page reaches the window through the host reference. The Omnicraft page also takes the
    // spellcraft page, so tCrafting must be created before it.
    tItemFilters = new FiltersPage(*this, m_pgItems);
    tVaultItems = new VaultPage(*this, m_pgItems);
    tManEditTab = new ManualEditPage(*this, m_pgItems);
    tCrafting = new SpellcraftPage(*this, m_pgItems);
    tOmnicraft = new OmnicraftPage(*this, *tCrafting, m_pgItems);
    // The order of addPage is the order of the tabs.
    m_pgItems->addPage(tItemFilters, tr("Filters"));
    m_pgItems->addPage(tVaultItems, tr("Vault"));
    m_pgItems->addPage(tManEditTab, tr("Manual Edit"));
    m_pgItems->addPage(tCrafting, tr("Spellcraft"));
    m_pgItems->addPage(tOmnicraft, tr("Omnicraft"));

    auto* bCenterLine = new QWidget(central);
    bCenterLine->setObjectName(QStringLiteral("bCenterLine"));
    bCenterLine->setFixedWidth(1);

    m_pgStats = new PageControl(QStringLiteral("pgStats"), central);
    m_pgStats->setFixedWidth(400);
    m_pgStats->setStyleSheet(tabs);
    tStatTab = new StatsPage(*this, m_pgStats);
    tReport = new ReportPage(*this, m_pgStats);
    tSettings = new SettingsPage(*this, m_pgStats);
    tPatch = new PatchNotesPage(m_pgStats);
    tDevTab = new DevPage(m_pgStats);
    m_pgStats->addPage(tStatTab, tr("Stats"));
    m_pgStats->addPage(tReport, tr("Report"));
    m_pgStats->addPage(tSettings, tr("Settings"));
    m_pgStats->addPage(tPatch, tr("Patch Notes"));
    m_pgStats->addPage(tDevTab, tr("DevTab"));
    // Hidden here; FormCreate shows it only when the developer start option is set.
    m_pgStats->setPageTabVisible(tDevTab, false);

    // The overview and the item pages' links to the frame.
    m_overview = new OverviewPanel(*this, this, cEquip, rSlotChoice, bUnequipAll, m_pgItems,
                                   {tItemFilters, tVaultItems, tManEditTab, tCrafting}, tVaultItems->eNameFilter);
    // The overview panel is created first because its constructor fills the equipment rows.
    tItemFilters->AddArchRows();
    tVaultItems->setIndexList(tDevTab->lbBSID);

    // The layout's active pages, before window creation chooses its own.
    m_pgItems->setActivePage(tVaultItems);
    m_pgStats->setActivePage(tPatch);

    // Column 0 holds the overview and the slot choice, column 1 the item pages (the one that
    // stretches), column 2 the one-pixel divider and column 3 the stats pages. The template band
    // spans columns 0 and 1 in row 0. Row 1 stretches, so the overview list grows while the slot
    // choice keeps its fixed height.
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(2, 2, 2, 0);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    grid->addWidget(gbTemplateData, 0, 0, 1, 2);
    grid->addWidget(gbOverview, 1, 0);
    grid->addWidget(panSlotSelect, 2, 0);
    grid->addWidget(m_pgItems, 1, 1, 2, 1);
    grid->addWidget(bCenterLine, 0, 2, 3, 1);
    grid->addWidget(m_pgStats, 0, 3, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    auto* status = statusBar();
    status->setObjectName(QStringLiteral("PrimaryStatus"));
    status->setSizeGripEnabled(true);
    status->setMinimumHeight(23);
    // The event override writes status tips into this label.
    PrimaryStatus = new QLabel(texts::StatusWelcome, status);
    PrimaryStatus->setObjectName(QStringLiteral("PrimaryStatusText"));
    status->addWidget(PrimaryStatus, 1);

    // The settings controls.
    for (QCheckBox* box :
         {tSettings->cbMaxWindow, tSettings->cbAlwaysOnTop, tSettings->cbShowHints, tSettings->cAutoTabbing})
        connect(box, &QCheckBox::toggled, this, Guarded([this, box] { WriteIniFile(box); }));
    // Every settings control passes itself as sender to WriteIniFile. WriteIniFile stores all the
    // controls at once and returns while StartingUp is set, so LoadSettings setting these controls
    // writes nothing.
    for (DropDownList* list : {tSettings->cbStartupTemplate, tStatTab->cbStatView, tReport->cbReportDetails})
        connect(list, &DropDownList::userChanged, this, Guarded([this, list] { WriteIniFile(list); }));
    connect(tVaultItems->fSortChoice, &DropDownList::userChanged, this,
            Guarded([this] { fSortChoiceChange(tVaultItems->fSortChoice); }));
    connect(tItemFilters->cbLockSlotFilter, &QCheckBox::toggled, this,
            Guarded([this] { cbLockSlotFilterChange(tItemFilters->cbLockSlotFilter); }));
    connect(tVaultItems->cbNameFilter, &QCheckBox::toggled, this,
            Guarded([this] { cbNameFilterChange(tVaultItems->cbNameFilter); }));
    connect(tReport->cbReportEditing, &QCheckBox::toggled, this,
            Guarded([this] { cbReportEditingChange(tReport->cbReportEditing); }));
    connect(tSettings->bDefaultTemplate, &QPushButton::clicked, this,
            Guarded([this] { bDefaultTemplateClick(tSettings->bDefaultTemplate); }));

    // Changing a tab refreshes that side: an item tab runs the full refresh chain, a stats tab
    // runs only the stats and the report.
    connect(m_pgItems, &PageControl::pageChanged, this, Guarded([this] { pgItemsChange(m_pgItems); }));
    connect(m_pgStats, &PageControl::pageChanged, this, Guarded([this] { pgStatsChange(m_pgStats); }));
    connect(tDevTab->bJsonCompiler, &QPushButton::clicked, this,
            Guarded([this] { bJsonCompilerClick(tDevTab->bJsonCompiler); }));

    // Class, level and name; a load shows the stored values without these user branches (see LoadTemplate).
    connect(cTemplateClass, &DropDownList::userChanged, this,
            Guarded([this] { cTemplateClassChange(cTemplateClass); }));
    // With keyboard tracking off, this fires on a confirmed value or an arrow step. ShowTemplate
    // blocks it while it shows a stored level.
    connect(cTemplateLevel, &QSpinBox::valueChanged, this,
            Guarded([this] { cTemplateLevelEditingDone(cTemplateLevel); }));
    // This also fires on ShowTemplate's setText and marks the template changed. ShowTemplate
    // resets TemplateChanged at its end.
    connect(cTemplateName, &QLineEdit::textChanged, this, Guarded([this] { cTemplateNameEditingDone(cTemplateName); }));
    // After a stats refresh, the Omnicraft tab shows the over-cap icon when omni gems were
    // counted; index -1 removes the icon. The report is rebuilt here only when it is the page in
    // front (see pgStatsChange).
    tStatTab->refreshed = [this](QObject* sender) {
        m_pgItems->setTabIconIndex(tOmnicraft, m_state.Stats.OmniGemsCounted ? IconOverCap : -1);
        if (ReportInFront())
            tReport->bRepRefreshClick(sender);
    };
}

// Shortcut texts go through tr, so a translation can change them together with the captions.
void QmvMain::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MM"));
    QStyle* s = style();

    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("menFile"));
    QAction* item = MenuItem(file, QStringLiteral("menNewTemplate"), tr("&New"), QKeySequence(tr("Ctrl+N")),
                             tr("Create a new template"));
    item->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    connect(item, &QAction::triggered, this, Guarded([this, item] { menNewTemplateClick(item); }));
    item = MenuItem(file, QStringLiteral("menLoadTemplate"), tr("&Load"), QKeySequence(tr("Ctrl+L")),
                    tr("Load a previously saved template"));
    item->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    connect(item, &QAction::triggered, this, Guarded([this, item] { menLoadTemplateClick(item); }));
    item = MenuItem(file, QStringLiteral("menSaveAsTemplate"), tr("Save &As"), QKeySequence(tr("Ctrl+S")),
                    tr("Saves current template with a new filename"));
    item->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    connect(item, &QAction::triggered, this, Guarded([this, item] { menSaveAsTemplateClick(item); }));
    file->addSeparator()->setObjectName(QStringLiteral("menfilediv"));
    item =
        MenuItem(file, QStringLiteral("menExit"), tr("E&xit"), QKeySequence(tr("Ctrl+Q")), tr("Exit Quillmoth Vorlen"));
    connect(item, &QAction::triggered, this, Guarded([this, item] { menExitClick(item); }));

    QMenu* vault = bar->addMenu(tr("&Vault"));
    vault->setObjectName(QStringLiteral("menVault"));
    item = MenuItem(vault, QStringLiteral("mnuExtract"), tr("&Extract and Update vault"), QKeySequence(),
                    tr("This extracts the embedded vault file, replacing the old one."));
    item->setVisible(false);
    item->setEnabled(false);
    connect(item, &QAction::triggered, this, Guarded([this, item] { mnuExtractClick(item); }));
    vault->menuAction()->setVisible(false);
    vault->menuAction()->setEnabled(false);

    QMenu* help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("menHelp"));
    item = MenuItem(help, QStringLiteral("helpItchio"), tr("Check &Itch.io for updates"), QKeySequence(tr("Ctrl+I")),
                    tr("Quillmoth Studios on itch.io: %1").arg(QStringLiteral(QMV_URL_DOWNLOAD)));
    item->setIcon(s->standardIcon(QStyle::SP_ArrowDown));
    connect(item, &QAction::triggered, this, Guarded([this, item] { helpItchioClick(item); }));
    item = MenuItem(help, QStringLiteral("helpTwitch"), tr("Watch on &Twitch"), QKeySequence(tr("Ctrl+T")),
                    QStringLiteral(QMV_URL_STREAM));
    item->setIcon(s->standardIcon(QStyle::SP_MediaPlay));
    item->setVisible(false);
    item->setEnabled(false);
    connect(item, &QAction::triggered, this, Guarded([this, item] { helpTwitchClick(item); }));
    item = MenuItem(help, QStringLiteral("helpDiscord"), tr("Join our &Discord"), QKeySequence(tr("Ctrl+J")),
                    tr("Gives the link to join our Discord server"));
    item->setIcon(s->standardIcon(QStyle::SP_MessageBoxInformation));
    connect(item, &QAction::triggered, this, Guarded([this, item] { helpDiscordClick(item); }));
    item = MenuItem(help, QStringLiteral("helpPaypal"), tr("Support us on &Paypal"), QKeySequence(tr("Ctrl+P")),
                    tr("If you would like to financially support our studio, this link will take you directly to "
                       "our Paypal page"));
    item->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
    connect(item, &QAction::triggered, this, Guarded([this, item] { helpPaypalClick(item); }));
}

// ---- Start-up ----

QString QmvMain::DefaultTemplatePath() const
{
    // The qualifier is needed because this member has the same name as the free function it calls.
    return ::DefaultTemplatePath(GetDataDir());
}

void QmvMain::FormCreate()
{
    m_state.StartingUp = true;
    QCoreApplication::setOrganizationName(QString::fromLatin1(VendorName));
    QCoreApplication::setApplicationName(texts::AppTitle);
    setWindowTitle(texts::MainCaption());
    m_pgStats->setPageTabVisible(tDevTab, m_options.developer);

    const QString dataDir = GetDataDir();
    // IniExisted records whether a settings file was there; FormShow uses it to choose the first
    // stats page and to write a new file.
    m_state.Settings = ReadSettings(SettingsFilePath(dataDir), ::DefaultTemplatePath(dataDir), &m_state.IniExisted);
    // A vault that cannot be checked or written is reported, and start-up goes on.
    try {
        // Only file errors are caught here. Any other error ends FormCreate and reaches the
        // constructor's handler, with StartingUp still set.
        EnsureCurrentVault(dataDir, [] { return CheckVaultVersion(); });
    } catch (const FileError&) {
        QmvApplication::HandleException(std::current_exception());
    }

    // Start-up is only half done here: FormShow sets StartingUp again while it applies the
    // settings.
    m_pgItems->setActivePage(tItemFilters);
    m_state.StartingUp = false;
}

void QmvMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // ApplyOnTop calls show() again when it changes the window flags. The flag keeps FormShow to
    // the first show only.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void QmvMain::FormShow()
{
    {
        // The scope keeps settings writes from happening while the controls are set from the file
        // just read.
        FlagScope starting(m_state.StartingUp, true);
        LoadSettings();
    }
    // The scope restores the earlier value, which is still true when FormCreate threw before
    // clearing it. This line clears it in both cases.
    m_state.StartingUp = false;
    // With no settings file, the settings page comes to the front, and a file is written from the
    // control values LoadSettings has just set.
    if (m_state.IniExisted) {
        m_pgStats->setActivePage(tStatTab);
    } else {
        m_pgStats->setActivePage(tSettings);
        // A settings file that cannot be written is reported; start-up goes on to load the template.
        RunHandler([this] { WriteIniFile(this); });
    }
    // Applying the settings can mark the template changed. Clearing the mark keeps the start-up
    // load from asking to discard.
    m_state.TemplateChanged = false;
    m_startup->start();
}

void QmvMain::StartupTimer()
{
    m_startup->stop();
    // Its destructor emits startupFinished on every exit from this method, including a throw from
    // the template load.
    struct Finished {
        QmvMain* window;
        ~Finished() { emit window->startupFinished(); }
    } finished{this};
    // With the template unmarked, AskDiscard in menNewTemplateClick returns true without asking.
    m_state.TemplateChanged = false;
    UpdatesSuspended suspended(this);
    menNewTemplateClick(m_startup);
}

// ---- Settings ----

void QmvMain::ApplyHints(bool on)
{
    // The vault name filter keeps its status tip even with hints off. Actions have no such
    // exception. Widgets and actions without a long hint are left alone.
    const QWidget* keeps = tVaultItems->eNameFilter;
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString hint = LongHint(w);
        if (!hint.isEmpty())
            w->setStatusTip(on || w == keeps ? hint : QString());
    }
    for (QAction* a : findChildren<QAction*>()) {
        const QString hint = LongHint(a);
        if (!hint.isEmpty())
            a->setStatusTip(on ? hint : QString());
    }
}

void QmvMain::ApplyOnTop(bool on)
{
    // Qt hides a visible window when its flags change, so the window is shown again only if it was
    // visible. When the flag already matches, nothing is touched.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible)
        show();
}

void QmvMain::LoadSettings()
{
    SettingBlock& s = m_state.Settings;
    tSettings->cbMaxWindow->setChecked(s.MaxWind);
    // This state change reaches changeEvent, whose FormWindowStateChange tries a write;
    // StartingUp, set by FormShow around this call, stops it.
    setWindowState(s.MaxWind ? Qt::WindowMaximized : Qt::WindowNoState);
    tSettings->cbAlwaysOnTop->setChecked(s.OnTop);
    ApplyOnTop(s.OnTop);
    // The checked default-template path is also the file name of the template until one is loaded
    // or saved.
    s.DefTemp = CheckedDefTemp(s.DefTemp, DefaultTemplatePath());
    tSettings->ShowDefaultTemplate(s.DefTemp);
    m_state.TemplateFileName = s.DefTemp;
    tReport->cbReportEditing->setChecked(s.RepEdit);
    tReport->ReportBox->setReadOnly(s.RepEdit);
    tSettings->cbStartupTemplate->setItemIndex(s.StartTemp);
    tStatTab->cbStatView->setItemIndex(s.StatView);
    tReport->cbReportDetails->setItemIndex(s.RepView);
    tSettings->cbShowHints->setChecked(s.Hints);
    ApplyHints(s.Hints);
    tVaultItems->cbNameFilter->setChecked(s.NameKeep);
    tVaultItems->fSortChoice->setItemIndex(s.SortBy);
    tSettings->cAutoTabbing->setChecked(s.AutoTab);
    tItemFilters->cbLockSlotFilter->setChecked(s.SlotLock);
}

void QmvMain::WriteIniFile(QObject* sender)
{
    if (m_state.StartingUp)
        return;
    // The whole block is read back from the controls, so a write from any single control stores
    // every setting.
    SettingBlock& s = m_state.Settings;
    s.MaxWind = tSettings->cbMaxWindow->isChecked();
    s.OnTop = tSettings->cbAlwaysOnTop->isChecked();
    s.RepEdit = tReport->cbReportEditing->isChecked();
    s.Hints = tSettings->cbShowHints->isChecked();
    s.StartTemp = tSettings->cbStartupTemplate->itemIndex();
    s.StatView = tStatTab->cbStatView->itemIndex();
    s.RepView = tReport->cbReportDetails->itemIndex();
    s.NameKeep = tVaultItems->cbNameFilter->isChecked();
    // Only the low 8 bits are kept: an index of -1 (no sort chosen) is stored as 255.
    s.SortBy = static_cast<std::uint8_t>(tVaultItems->fSortChoice->itemIndex() & 0xFF);
    s.AutoTab = tSettings->cAutoTabbing->isChecked();
    s.SlotLock = tItemFilters->cbLockSlotFilter->isChecked();
    const QString dataDir = GetDataDir();
    // The data folder is created before the write, in case it does not exist yet.
    CreateDataDir(dataDir);
    WriteSettings(SettingsFilePath(dataDir), s);

    ApplyHints(s.Hints);
    tReport->ReportBox->setReadOnly(s.RepEdit);
    ApplyOnTop(s.OnTop);
    // Maximizing on adds to the current state flags. Maximizing off also leaves full screen and
    // returns to the minimum size.
    if (s.MaxWind) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        resize(MinWidth, MinHeight);
    }
    // Only the sender's own view is refreshed: report details rebuild the report, the stat view
    // refreshes the stats.
    if (sender == tReport->cbReportDetails)
        tReport->bRepRefreshClick(sender);
    else if (sender == tStatTab->cbStatView)
        pgStatsChange(sender);
    tItemFilters->fSlotFilter->setEnabled(!s.SlotLock);
    tSettings->ShowDefaultTemplate(s.DefTemp);
}

void QmvMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The check skips state changes that arrive before the settings page exists.
    if (event->type() == QEvent::WindowStateChange && tSettings)
        FormWindowStateChange(this);
}

void QmvMain::FormWindowStateChange(QObject* sender)
{
    // A minimized window matches neither branch, so MaxWind keeps its value. For example, a window
    // minimized from maximized still starts maximized.
    if (isMaximized()) {
        m_state.Settings.MaxWind = true;
        tSettings->cbMaxWindow->setChecked(true);
        WriteIniFile(sender);
    }
    if (!isMaximized() && !isMinimized() && !isFullScreen()) {
        m_state.Settings.MaxWind = false;
        tSettings->cbMaxWindow->setChecked(false);
        WriteIniFile(sender);
    }
}

void QmvMain::fSortChoiceChange(QObject* sender)
{
    if (m_state.StartingUp)
        return;
    // Stored before the write, although WriteIniFile reads it from the control again.
    // pgItemsChange then redraws the item page in the new order.
    m_state.Settings.SortBy = static_cast<std::uint8_t>(tVaultItems->fSortChoice->itemIndex() & 0xFF);
    WriteIniFile(sender);
    pgItemsChange(sender);
}

void QmvMain::cbLockSlotFilterChange(QObject* sender)
{
    if (m_state.StartingUp)
        return;
    m_state.Settings.SlotLock = tItemFilters->cbLockSlotFilter->isChecked();
    // While the lock is on, the slot filter can't be changed by hand.
    tItemFilters->fSlotFilter->setEnabled(!m_state.Settings.SlotLock);
    WriteIniFile(sender);
}

void QmvMain::cbNameFilterChange(QObject* sender)
{
    if (m_state.StartingUp)
        return;
    WriteIniFile(sender);
}

void QmvMain::cbReportEditingChange(QObject* sender)
{
    if (m_state.StartingUp)
        return;
    tReport->ReportBox->setReadOnly(tReport->cbReportEditing->isChecked());
    WriteIniFile(sender);
}

void QmvMain::bDefaultTemplateClick(QObject* sender)
{
    // An empty path means the dialog was cancelled, and nothing changes.
    const QString path = dialogs::OpenFileName(this, TemplateOpenFilter, TemplateSuffix);
    if (path.isEmpty())
        return;
    // A default template that is no regular file could never be loaded; the choice stays as it was.
    RequireRegularFile(path);
    m_state.Settings.DefTemp = path;
    WriteIniFile(sender);
    tSettings->ShowDefaultTemplate(path);
}

// ---- File menu ----

bool QmvMain::AskDiscard(const QString& question)
{
    if (!m_state.TemplateChanged)
        return true;
    // Returns true without asking when nothing has changed. No is the default button.
    return dialogs::Ask(this, DiscardCaption, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void QmvMain::LoadTemplate(const QString& fileName, QObject* sender)
{
    // Read into a local block, so a read failure leaves the shown template and its file name as
    // they were.
    TemplateBlock work;
    ReadLoadableTemplate(fileName, work);
    ShowTemplate(work, fileName, sender);
}

void QmvMain::ShowTemplate(const TemplateBlock& work, const QString& fileName, QObject* sender)
{
    // Record and file name are replaced first, so every step below sees the new template.
    m_state.CurrentTemplate = work;
    m_state.TemplateFileName = fileName;
    const QString warning = TemplateVersionWarning(work);
    if (!warning.isEmpty())
        dialogs::Inform(this, texts::AppTitle, warning);
    // A view that cannot show the template (a field past its name list in a damaged file) does not end the
    // load: the other views and the controls still show the template, it is not marked changed, and the
    // first failure is reported once the load is complete.
    std::exception_ptr fault;
    // Runs one view step and keeps only the first exception, so a failing view does not stop the
    // steps after it.
    const auto step = [&fault](auto&& run) {
        try {
            run();
        } catch (...) {
            if (!fault)
                fault = std::current_exception();
        }
    };
    // The rows are refreshed before row 0 is selected. The slot index is reset to 0 in the same
    // step.
    step([&] { EquipListRefresh(sender); });
    step([&] {
        m_state.CurrentSlot = 0;
        if (cEquip->count() > 0)
            cEquip->setItemIndex(0);
    });
    tVaultItems->eNameFilter->clear();
    // Sender this is the window branch of the overview's selection handler: it shows slot 0's
    // source without changing the slot.
    step([&] { cEquipSelectionChange(this, true); });
    step([&] { m_pgStats->setActivePage(tStatTab); });
    step([&] { cTemplateName->setText(FromCp1252(work.Name.view())); });
    step([&] {
        // The sender is not the class box, so only the class, realm, acuity stat and armor filter
        // follow. The slot filters and the changed mark stay untouched.
        cTemplateClass->setItemIndex(work.Class);
        cTemplateClassChange(sender);
    });
    step([&] {
        {
            // Showing the stored level is no level change of the user's: the slot filters keep their levels.
            const QSignalBlocker blocker(cTemplateLevel);
            cTemplateLevel->setValue(work.Level);
        }
        cTemplateLevelEditingDone(sender);
    });
    step([&] { pgItemsChange(sender); });
    // These two calls sit outside step, so an exception from them ends the load at once and the
    // first fault is not reported.
    tStatTab->iStats->clearSelection();
    step([&] { pgStatsChange(sender); });
    // Clears the mark that showing the name set through textChanged.
    m_state.TemplateChanged = false;
    if (!fault)
        return;
    // The built-in template, shown when the default one failed, has no file to name.
    const QString loaded = fileName.isEmpty() ? tr("The built-in template")
                                              : tr("The template \"%1\"").arg(QDir::toNativeSeparators(fileName));
    // The reason is read before the rethrow below, which only chooses between the two message
    // texts.
    const QString reason = QmvApplication::ErrorMessage(fault);
    try {
        std::rethrow_exception(fault);
    } catch (const IndexError&) {
        throw LoadedWithFaults(
            tr("%1 was loaded, but it holds an entry outside its list (%2); the views that need that entry stay "
               "empty.")
                .arg(loaded, reason));
    } catch (...) {
        throw LoadedWithFaults(tr("%1 was loaded, but not every view could show it: %2").arg(loaded, reason));
    }
}

void QmvMain::menNewTemplateClick(QObject* sender)
{
    if (!AskDiscard(DiscardText))
        return;
    // The ensured default path is stored in the settings block, so the message below and the later
    // ShowTemplate use it.
    SettingBlock& s = m_state.Settings;
    TemplateBlock work;
    try {
        // A missing default template is written again; the settings file keeps the old path until its next
        // write.
        s.DefTemp = EnsureDefaultTemplate(s.DefTemp, GetDataDir(), DefaultTemplateBytes());
        ReadLoadableTemplate(s.DefTemp, work);
    } catch (const std::exception&) {
        // Record and controls must agree, and the user must learn what to do about a default template that
        // fails at every start: the built-in template takes its place in memory.
        const QString failure = QmvApplication::ErrorMessage(std::current_exception());
        // A view that cannot show the built-in template either (no vault) is told in the same message.
        QString viewFault;
        try {
            // An empty file name makes ShowTemplate's fault message name the built-in template.
            ShowTemplate(DefaultTemplate(), QString(), sender);
        } catch (const LoadedWithFaults& e) {
            viewFault = QStringLiteral("\n\n") + e.message();
        }
        throw FileError(tr("%1\n\nThe default template \"%2\" could not be loaded, so the built-in template is in "
                           "use. Choose another default template on the Settings page, or save over this one with "
                           "File > Save As.%3")
                            .arg(failure, QDir::toNativeSeparators(s.DefTemp), viewFault));
    }
    // Outside the try: a view fault here reaches the caller as LoadedWithFaults, with the template
    // loaded.
    ShowTemplate(work, s.DefTemp, sender);
}

void QmvMain::menLoadTemplateClick(QObject* sender)
{
    if (!AskDiscard(DiscardText))
        return;
    const QString path = dialogs::OpenFileName(this, TemplateOpenFilter, TemplateSuffix);
    if (path.isEmpty())
        return;
    // A template that was loaded with a view it failed is loaded all the same: the default follows it too.
    std::exception_ptr fault;
    // Only LoadedWithFaults is held back. A failed read propagates at once and leaves the default
    // template path unchanged.
    try {
        LoadTemplate(path, sender);
    } catch (const LoadedWithFaults&) {
        fault = std::current_exception();
    }
    // When the start-up choice is index 1, the loaded file becomes the default template and is
    // written to the settings file.
    if (m_state.Settings.StartTemp == 1) {
        m_state.Settings.DefTemp = path;
        WriteIniFile(sender);
    }
    if (fault)
        std::rethrow_exception(fault);
}

void QmvMain::menSaveAsTemplateClick(QObject* sender)
{
    // The suggested name comes from the template's name. A previous save path that contains it
    // stays the suggestion, so the dialog opens on the last folder. An empty name empties the
    // suggestion.
    const QString name = FileNameForName(FromCp1252(m_state.CurrentTemplate.Name.view()));
    if (name.isEmpty() || !m_saveFileName.contains(name))
        m_saveFileName = name;
    const QString path = dialogs::SaveFileName(this, TemplateSaveFilter, TemplateSuffix, m_saveFileName);
    if (path.isEmpty())
        return;
    m_saveFileName = path;
    m_state.TemplateFileName = path;
    // The version is set to 0 before writing. If the write throws, the template stays marked
    // changed, while the save path and file name are already set.
    m_state.CurrentTemplate.Version = 0;
    WriteTemplateFile(path, m_state.CurrentTemplate);
    // This reads the start-up choice from its control, where menLoadTemplateClick reads the stored
    // setting.
    if (tSettings->cbStartupTemplate->itemIndex() == 1) {
        m_state.Settings.DefTemp = path;
        WriteIniFile(sender);
        tSettings->ShowDefaultTemplate(path);
    }
    m_state.TemplateChanged = false;
}

void QmvMain::menExitClick(QObject*)
{
    if (!AskDiscard(DiscardExitText))
        return;
    // The flag lets closeEvent accept without asking a second time.
    m_exitConfirmed = true;
    close();
}

void QmvMain::closeEvent(QCloseEvent* event)
{
    // FormCloseQuery: Exit has asked already.
    if (m_exitConfirmed || AskDiscard(DiscardExitText)) {
        event->accept();
        QMainWindow::closeEvent(event);
    } else {
        event->ignore();
    }
    // Reset after every close attempt, so a later close asks again.
    m_exitConfirmed = false;
}

void QmvMain::mnuExtractClick(QObject*) {}

// ---- Class, level and name ----

void QmvMain::UpdateClassRealm()
{
    ::UpdateClassRealm(m_state.CurrentTemplate);
}

void QmvMain::cTemplateClassChange(QObject* sender)
{
    TemplateBlock& t = m_state.CurrentTemplate;
    // qMax maps an index of -1 (no row) to class 0.
    t.Class = static_cast<std::uint8_t>(qMax(0, cTemplateClass->itemIndex()));
    UpdateClassRealm();
    m_state.AcuityStat = AcuityStatOf(t.Class);
    m_state.ClassArmorFilter = ClassArmorFilterOf(t.Class, m_state.ClassArmorFilter);
    // The part above runs for loads as well; the part below only for a change the user made in the
    // box.
    if (sender != cTemplateClass)
        return;
    ApplyClassToSlotFilters(t, m_state.ClassArmorFilter);
    m_state.TemplateChanged = true;
    pgItemsChange(sender);
    tStatTab->StatRefresh(sender);
}

void QmvMain::cTemplateLevelEditingDone(QObject* sender)
{
    TemplateBlock& t = m_state.CurrentTemplate;
    // The spin box range of 5 to 50 always fits in the byte.
    t.Level = static_cast<std::uint8_t>(cTemplateLevel->value() & 0xFF);
    // Stats are refreshed for every sender; slot filters, the changed mark and item pages only for
    // the user's own level change.
    pgStatsChange(sender);
    if (sender != cTemplateLevel)
        return;
    ApplyLevelToSlotFilters(t, t.Level);
    m_state.TemplateChanged = true;
    pgItemsChange(sender);
}

void QmvMain::cTemplateNameEditingDone(QObject*)
{
    // A name shown during start-up is not stored or marked.
    if (m_state.StartingUp)
        return;
    m_state.CurrentTemplate.Name.assign(ToCp1252(cTemplateName->text().left(TemplateNameCapacity)));
    m_state.TemplateChanged = true;
}

// ---- Refresh entries ----

void QmvMain::pgItemsChange(QObject* sender)
{
    if (m_state.StartingUp)
        return;
    // The pending vault search timer is stopped before the pages are rebuilt.
    tmSearch->stop();
    UpdatesSuspended suspended(this);
    m_pgItems->hideAndShowActivePage();
    EquipListRefresh(sender);
    ShowMiniReport();
    pgStatsChange(sender);
}

void QmvMain::pgStatsChange(QObject* sender)
{
    // A stats rebuild ends by rebuilding the report in front; a refresh that skipped its rebuild (a slot or
    // item-page change, controls loading) left it, so each call rebuilds the report exactly once.
    const bool rebuilt = tStatTab->StatRefresh(sender);
    // A refresh that skipped its rebuild gets the report here. A rebuild with the report in front
    // was already covered by the refreshed callback. A rebuild with the report behind also
    // rebuilds it here.
    if (!rebuilt || !ReportInFront())
        tReport->bRepRefreshClick(sender);
}

void QmvMain::StatRefresh(QObject* sender)
{
    tStatTab->StatRefresh(sender);
}

void QmvMain::EquipListRefresh(QObject* sender)
{
    // The pages reach the overview panel only through these host forwarders.
    m_overview->EquipListRefresh(sender);
}

void QmvMain::cEquipSelectionChange(QObject* sender, bool user)
{
    m_overview->cEquipSelectionChange(sender, user);
}

void QmvMain::ShowMiniReport()
{
    tVaultItems->ShowMiniReport();
}

void QmvMain::ChooseSlotSource(int source)
{
    m_overview->ChooseSlotSource(source);
}

void QmvMain::ShowItemPage(int source)
{
    m_overview->ShowItemPage(source);
}

void QmvMain::tmSearchTimer()
{
    tVaultItems->tmSearchTimer();
}

// ---- Help menu and developer page ----

void QmvMain::helpItchioClick(QObject*)
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(QMV_URL_DOWNLOAD)));
}

void QmvMain::helpTwitchClick(QObject*)
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(QMV_URL_STREAM)));
}

void QmvMain::bRepRefreshClick(QObject* sender)
{
    tReport->bRepRefreshClick(sender);
}

bool QmvMain::ReportInFront() const
{
    // True only when the report is the active stats page; hidden or other pages give false.
    return m_pgStats->activePage() == tReport;
}

void QmvMain::helpDiscordClick(QObject*)
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(QMV_URL_DISCORD)));
}

void QmvMain::helpPaypalClick(QObject*)
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(QMV_URL_PAYPAL)));
}

void QmvMain::bJsonCompilerClick(QObject*)
{
    // One compiler window for the program's life, made when first asked for: a close only hides it, so it
    // opens again with its lists and buttons as they were.
    auto* compiler = findChild<FrmJSONCompiler*>(QStringLiteral("frmJSONCompiler"), Qt::FindDirectChildrenOnly);
    // A compiler window found among the direct children is reused; otherwise one is created with
    // this window as its parent.
    if (!compiler)
        compiler = new FrmJSONCompiler(this);
    // exec runs the window modally, so the main window waits until it is closed.
    compiler->exec();
}

bool QmvMain::event(QEvent* event)
{
    // Status tips go to the status label instead of the status bar's own message. Returning true
    // stops the main window's default handling. The null check covers tips that arrive before the
    // label exists.
    if (event->type() == QEvent::StatusTip && PrimaryStatus) {
        PrimaryStatus->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}
