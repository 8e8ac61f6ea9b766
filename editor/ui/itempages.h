// The five item pages of pgItems. Each one edits the current slot; their editors arrive page by page.
#pragma once

#include "editor/ui/editorpage.h"

class QCheckBox;
class QLineEdit;

// tItemFilters: the slot's vault filter.
class FiltersPage : public EditorPage
{
    Q_OBJECT
public:
    FiltersPage(EditorHost& host, QWidget* parent = nullptr);
    // Shows the current slot's filter; nothing while the program starts.
    void FilterLoad(QObject* sender);
    void load(QObject* sender) override { FilterLoad(sender); }

    QCheckBox* cbLockSlotFilter;
    DropDownList* fSlotFilter;
};

// tVaultItems: the vault browser.
class VaultPage : public EditorPage
{
    Q_OBJECT
public:
    VaultPage(EditorHost& host, QWidget* parent = nullptr);
    // Builds the vault list of the current slot; nothing while the program starts.
    void GetVaultList(QObject* sender);
    void load(QObject* sender) override { GetVaultList(sender); }

    QLineEdit* eNameFilter;
    QCheckBox* cbNameFilter;
    DropDownList* fSortChoice;
};

// tManEditTab: the manual item editor.
class ManualEditPage : public EditorPage
{
    Q_OBJECT
public:
    ManualEditPage(EditorHost& host, QWidget* parent = nullptr);
    void RefreshManualPage(QObject* sender);
    void load(QObject* sender) override { RefreshManualPage(sender); }
};

// tCrafting: the spellcraft editor.
class SpellcraftPage : public EditorPage
{
    Q_OBJECT
public:
    SpellcraftPage(EditorHost& host, QWidget* parent = nullptr);
    void LoadSC(QObject* sender);
    void load(QObject* sender) override { LoadSC(sender); }
};

// tOmnicraft: the omnicraft gem list.
class OmnicraftPage : public EditorPage
{
    Q_OBJECT
public:
    OmnicraftPage(EditorHost& host, QWidget* parent = nullptr);
    void BuildOmniListBoxes(QObject* sender);
    void load(QObject* sender) override { BuildOmniListBoxes(sender); }
};
