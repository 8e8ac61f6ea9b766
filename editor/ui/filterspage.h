// The Filters page: the current slot's vault filter — slot type, class, realm, absorb, quality, procs, the
// bonus-level range and four stat filters. The record is stored at every change and never by a load; a value
// a box's list lacks (a damaged or foreign file) shows as no choice and stays in the record until that box is
// changed.
#pragma once

#include "editor/ui/editorpage.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

// tItemFilters: the slot's vault filter.
class FiltersPage : public EditorPage
{
    Q_OBJECT
public:
    FiltersPage(EditorHost& host, QWidget* parent = nullptr);
    // Registers the four stat-filter rows with the archtype rows; the host's rows must exist.
    void AddArchRows();

    // Shows the current slot's filter; nothing while the program starts.
    void FilterLoad(QObject* sender);
    void load(QObject* sender) override { FilterLoad(sender); }
    void FilterChange(QObject* sender);
    void minLvChange(QObject* sender);
    void maxLvChange(QObject* sender);
    void fClearFiltersClick(QObject* sender);

    QLabel* lItemTypeFilters;
    DropDownList* fSlotFilter;
    DropDownList* fClassFilter;
    DropDownList* fRealmFilter;
    DropDownList* fArmorFilter;
    DropDownList* fQualityFilter;
    DropDownList* fProcFilter;
    QLabel* lMinLevel;
    QSpinBox* fMinLevel;
    QLabel* lMaxLevel;
    QSpinBox* fMaxLevel;
    QLabel* lStatFilters;
    std::array<DropDownList*, 4> fArch;
    std::array<DropDownList*, 4> fStatFilter;
    std::array<QSpinBox*, 4> fStatVal;
    QPushButton* fClearFilters;
    QCheckBox* cbLockSlotFilter;

private:
    // The template's level, which the range may not pass.
    int Level();
};
