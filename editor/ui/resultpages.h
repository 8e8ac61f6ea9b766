// The result pages of pgStats: stats, report, settings, patch notes and the hidden developer page.
#pragma once

#include "editor/ui/editorpage.h"
#include "editor/ui/reportpage.h"
#include "editor/ui/statspage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// tSettings: the welcome text above the start-up options.
class SettingsPage : public EditorPage
{
    Q_OBJECT
public:
    SettingsPage(EditorHost& host, QWidget* parent = nullptr);

    // Names the default template on its button: the caption shows the file name, the tooltip the whole path.
    void ShowDefaultTemplate(const QString& path);

    QPlainTextEdit* qmvWelcomeMemo;
    QGroupBox* gbStartupOptions;
    QCheckBox* cbMaxWindow;
    QCheckBox* cbAlwaysOnTop;
    QCheckBox* cbShowHints;
    QCheckBox* cAutoTabbing;
    DropDownList* cbStartupTemplate;
    ElidingButton* bDefaultTemplate;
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
