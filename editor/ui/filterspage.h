// The Filters page: the current slot's vault filter.
#pragma once

#include "editor/ui/editorpage.h"

class QCheckBox;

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
