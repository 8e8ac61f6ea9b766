// The state the template editor shares between its window and pages: one instance, owned by the window.
#pragma once

#include "editor/settings.h"
#include "editor/statrows.h"
#include "editor/templaterecord.h"

#include <QString>

#include <cstdint>

struct EditorState {
    TemplateBlock CurrentTemplate{};
    // The slot the item pages edit, 0..24.
    std::uint8_t CurrentSlot = 0;
    SettingBlock Settings;
    // The path of the template last loaded or saved.
    QString TemplateFileName;
    // Whether the settings file existed when the window was created.
    bool IniExisted = false;
    // Set while the window is created and while the settings are put into the controls: loaders and
    // settings handlers do nothing then. Set from the start, so that the pages the window builds and puts in
    // front load nothing before the data folder is known.
    bool StartingUp = true;
    // Set by every edit; asked before the template is discarded.
    bool TemplateChanged = false;
    // Set while a page loader fills its controls: change handlers neither mark nor refresh.
    bool ControlsLoading = false;
    // Set when a page loader has left the record changed (it mended a damaged field); cleared by the next
    // rebuild of the stats view. Slot and page changes, which otherwise leave the view as it is, rebuild it then.
    bool LoaderMended = false;

    // Set by every class change (also a load's): the attribute the class's Acuity adds to (5..8, 0 none) and
    // the absorb filter of its armour (1..5, 0 none).
    std::uint8_t AcuityStat = 0;
    std::uint8_t ClassArmorFilter = 0;
    // The stats list's tables and rows as the latest stats refresh left them; the report reads them back.
    StatModel Stats;
};
