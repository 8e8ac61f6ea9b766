// The Vault page: the vault browser of the current slot.
#pragma once

#include "editor/ui/editorpage.h"

class QCheckBox;
class QLineEdit;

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
