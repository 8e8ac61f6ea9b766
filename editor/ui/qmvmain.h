// The main window frame: regions, page controls, menus, timers and the shared editor state. Pages fill
// themselves; this class runs start-up, the settings controls and the File menu.
#pragma once

#include "editor/ui/archrows.h"
#include "editor/ui/editorhost.h"

#include <QMainWindow>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTimer;

class DropDownList;
class FiltersPage;
class ListBox;
class ManualEditPage;
class OverviewPanel;
class OmnicraftPage;
class PageControl;
class RadioGroup;
class ReportPage;
class SettingsPage;
class SpellcraftPage;
class StatsPage;
class VaultPage;
class PatchNotesPage;
class DevPage;

struct StartOptions {
    // Shows the developer page.
    bool developer = false;
};

class QmvMain : public QMainWindow, public EditorHost
{
    Q_OBJECT
public:
    explicit QmvMain(const StartOptions& options = {}, QWidget* parent = nullptr);
    ~QmvMain() override;

    EditorState& State() override { return m_state; }
    const EditorState& State() const { return m_state; }

    // Start-up.
    void FormCreate();
    void FormShow();
    void StartupTimer();

    // Settings.
    void LoadSettings();
    void WriteIniFile(QObject* sender) override;
    void FormWindowStateChange(QObject* sender);
    void fSortChoiceChange(QObject* sender);
    void cbLockSlotFilterChange(QObject* sender);
    void cbNameFilterChange(QObject* sender);
    void cbReportEditingChange(QObject* sender);
    void bDefaultTemplateClick(QObject* sender);

    // File menu.
    void LoadTemplate(const QString& fileName, QObject* sender);
    void menNewTemplateClick(QObject* sender);
    void menLoadTemplateClick(QObject* sender);
    void menSaveAsTemplateClick(QObject* sender);
    void menExitClick(QObject* sender);
    void mnuExtractClick(QObject* sender);

    // Class, level and name.
    void cTemplateClassChange(QObject* sender);
    void cTemplateLevelEditingDone(QObject* sender);
    void cTemplateNameEditingDone(QObject* sender);
    void UpdateClassRealm();

    // Refresh entries.
    void pgItemsChange(QObject* sender) override;
    void pgStatsChange(QObject* sender) override;
    void EquipListRefresh(QObject* sender) override;
    void StatRefresh(QObject* sender) override;
    ArchRows& Arch() override { return m_arch; }
    void bRepRefreshClick(QObject* sender) override;
    bool ReportInFront() const override;
    void cEquipSelectionChange(QObject* sender, bool user);
    void ShowMiniReport() override;
    void ChooseSlotSource(int source) override;
    void ShowItemPage(int source) override;
    void tmSearchTimer();

    // Help menu and developer page.
    void helpItchioClick(QObject* sender);
    void helpTwitchClick(QObject* sender);
    void helpDiscordClick(QObject* sender);
    void helpPaypalClick(QObject* sender);
    void bJsonCompilerClick(QObject* sender);

    PageControl* pgItems() const { return m_pgItems; }
    PageControl* pgStats() const { return m_pgStats; }
    QTimer* startupTimer() const { return m_startup; }

signals:
    // The start-up tick has loaded the default template (or failed to).
    void startupFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildRegions();
    void BuildMenus();
    void ApplyHints(bool on);
    void ApplyOnTop(bool on);
    bool AskDiscard(const QString& question);
    // LoadTemplate's steps after the read: the template replaces the current one and every view shows it.
    // A view that fails does not stop the others; the load finishes and then throws its error, saying that
    // the template was loaded. An empty file name stands for the built-in template.
    void ShowTemplate(const TemplateBlock& work, const QString& fileName, QObject* sender);
    QString DefaultTemplatePath() const;

    EditorState m_state;
    ArchRows m_arch{*this};
    StartOptions m_options;
    bool m_shownOnce = false;
    bool m_exitConfirmed = false;
    bool m_applyingState = false;
    // The save dialog remembers its file name between runs, starting with "TemplateName".
    QString m_saveFileName = QStringLiteral("TemplateName");

    // Template data band and overview.
    QGroupBox* gbTemplateData = nullptr;
    QLineEdit* cTemplateName = nullptr;
    DropDownList* cTemplateClass = nullptr;
    QSpinBox* cTemplateLevel = nullptr;
    QGroupBox* gbOverview = nullptr;
    ListBox* cEquip = nullptr;
    RadioGroup* rSlotChoice = nullptr;
    OverviewPanel* m_overview = nullptr;
    QLabel* PrimaryStatus = nullptr;

    PageControl* m_pgItems = nullptr;
    PageControl* m_pgStats = nullptr;
    FiltersPage* tItemFilters = nullptr;
    VaultPage* tVaultItems = nullptr;
    ManualEditPage* tManEditTab = nullptr;
    SpellcraftPage* tCrafting = nullptr;
    OmnicraftPage* tOmnicraft = nullptr;
    StatsPage* tStatTab = nullptr;
    ReportPage* tReport = nullptr;
    SettingsPage* tSettings = nullptr;
    PatchNotesPage* tPatch = nullptr;
    DevPage* tDevTab = nullptr;

    QTimer* m_startup = nullptr;
    QTimer* tmSearch = nullptr;
};
