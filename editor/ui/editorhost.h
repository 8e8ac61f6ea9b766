// What a page may ask of the main window: the shared state and the refresh entries.
#pragma once

#include "editor/editorstate.h"

class ArchRows;
class QObject;

class EditorHost
{
public:
    virtual ~EditorHost() = default;
    virtual EditorState& State() = 0;
    // Reloads the visible item page and refreshes the overview and the stat side.
    virtual void pgItemsChange(QObject* sender) = 0;
    // Rebuilds the stats view and the report.
    virtual void pgStatsChange(QObject* sender) = 0;
    // Takes every setting from the controls, writes the settings file and applies it to the window.
    virtual void WriteIniFile(QObject* sender) = 0;
    // Rebuilds the stats view (and the report when it is in front).
    virtual void StatRefresh(QObject* sender) = 0;
    // Refreshes the equipment overview's rows.
    virtual void EquipListRefresh(QObject* sender) = 0;
    // Refreshes the mini report of the current slot's vault item.
    virtual void ShowMiniReport() = 0;
    // Rebuilds the report (nothing while a loader runs); whether the report is the result page in front.
    virtual void bRepRefreshClick(QObject* sender) { Q_UNUSED(sender) }
    virtual bool ReportInFront() const { return false; }
    // The archtype rows of every page.
    virtual ArchRows& Arch() = 0;
    // Shows source (0..3) in the slot-source choice and stores it as the current slot's source through the
    // choice's own handler, which runs once also when the choice showed that source already.
    virtual void ChooseSlotSource(int source) = 0;
    // Brings the item page of a slot source (0 Filters .. 3 Spellcraft) to the front; its loader runs.
    virtual void ShowItemPage(int source) = 0;
};
