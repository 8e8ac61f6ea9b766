// The Manual Edit page: the manual item of the current slot.
#pragma once

#include "editor/ui/editorpage.h"

// tManEditTab: the manual item editor.
class ManualEditPage : public EditorPage
{
    Q_OBJECT
public:
    ManualEditPage(EditorHost& host, QWidget* parent = nullptr);
    void RefreshManualPage(QObject* sender);
    void load(QObject* sender) override { RefreshManualPage(sender); }
};
