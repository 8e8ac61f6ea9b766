// The Manual Edit page: the manual item of the current slot.
#pragma once

#include "editor/ui/editorpage.h"

#include <array>

class QLineEdit;
class QPushButton;
class QSpinBox;

// tManEditTab: the manual item editor. Every edit goes straight into the slot's manual item.
class ManualEditPage : public EditorPage
{
    Q_OBJECT
public:
    ManualEditPage(EditorHost& host, QWidget* parent = nullptr);
    void RefreshManualPage(QObject* sender);
    void load(QObject* sender) override { RefreshManualPage(sender); }

    void manBaseChange(QObject* sender);
    void manValChange(QObject* sender);
    void manItemNameEditingDone(QObject* sender);
    void manProcKindchange(QObject* sender);
    void manProcArchChange(QObject* sender);
    void manResetItemClick(QObject* sender);
    void manExportItemClick(QObject* sender);
    void manImportItemClick(QObject* sender);

    QLineEdit* manItemName;
    std::array<DropDownList*, BonusCount> manArch{};
    std::array<DropDownList*, BonusCount> manStat{};
    std::array<QSpinBox*, BonusCount> manVal{};
    std::array<DropDownList*, AbilityCount> manProcKind{};
    std::array<DropDownList*, AbilityCount> manProcArch{};
    QPushButton* manResetItem;
    QPushButton* manImportItem;
    QPushButton* manExportItem;

private:
    ItemBlock& Item();
    // The row number (1..12 or 1..2) a control carries, checked against the table.
    int RowOf(QObject* sender, int rows) const;
    void AbilityTail(QObject* sender);
};
