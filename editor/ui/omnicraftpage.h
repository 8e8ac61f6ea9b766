// The Omnicraft page: the template's omnicraft gem list.
#pragma once

#include "editor/ui/editorpage.h"

// tOmnicraft: the omnicraft gem list.
class OmnicraftPage : public EditorPage
{
    Q_OBJECT
public:
    OmnicraftPage(EditorHost& host, QWidget* parent = nullptr);
    void BuildOmniListBoxes(QObject* sender);
    void load(QObject* sender) override { BuildOmniListBoxes(sender); }
};
