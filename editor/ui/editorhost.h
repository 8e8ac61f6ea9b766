// What a page may ask of the main window: the shared state and the refresh entries.
#pragma once

#include "editor/editorstate.h"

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
};
