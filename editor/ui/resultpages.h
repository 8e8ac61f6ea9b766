// The result pages of pgStats: stats, report, settings, patch notes and the hidden developer page.
#pragma once

#include "editor/ui/editorpage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// tStatTab: the stat list and the influence view.
class StatsPage : public EditorPage
{
    Q_OBJECT
public:
    StatsPage(EditorHost& host, QWidget* parent = nullptr);
    // Rebuilds the stat list; nothing while a loader fills its controls.
    void StatRefresh(QObject* sender);
    void load(QObject* sender) override { StatRefresh(sender); }

    DropDownList* cbStatView;
    QTreeWidget* iStats;
};

// tReport: the report of the current template.
class ReportPage : public EditorPage
{
    Q_OBJECT
public:
    ReportPage(EditorHost& host, QWidget* parent = nullptr);
    // Rebuilds the report; nothing while a loader fills its controls.
    void bRepRefreshClick(QObject* sender);
    void load(QObject* sender) override { bRepRefreshClick(sender); }

    DropDownList* cbReportDetails;
    QCheckBox* cbReportEditing;
    QPlainTextEdit* ReportBox;
};

// tSettings: the welcome text above the start-up options.
class SettingsPage : public EditorPage
{
    Q_OBJECT
public:
    SettingsPage(EditorHost& host, QWidget* parent = nullptr);

    QPlainTextEdit* qmvWelcomeMemo;
    QGroupBox* gbStartupOptions;
    QCheckBox* cbMaxWindow;
    QCheckBox* cbAlwaysOnTop;
    QCheckBox* cbShowHints;
    QCheckBox* cAutoTabbing;
    DropDownList* cbStartupTemplate;
    QPushButton* bDefaultTemplate;
};

// tPatch: the release notes.
class PatchNotesPage : public Page
{
    Q_OBJECT
public:
    explicit PatchNotesPage(QWidget* parent = nullptr);

    QPlainTextEdit* mPatchNotes;
};

// tDevTab: the developer page, shown only with --developer.
class DevPage : public Page
{
    Q_OBJECT
public:
    explicit DevPage(QWidget* parent = nullptr);

    QGroupBox* ManEntryLists;
    QGroupBox* SCEntryLists;
    ListBox* lbBSID;
    QSpinBox* FidgetSpinner;
    QLabel* invislabel;
    QPushButton* bJsonCompiler;
    QPushButton* btnDatabaseEditor;
};
