// The Spellcraft page: the spellcrafted item of the current slot.
#pragma once

#include "editor/ui/editorpage.h"

// tCrafting: the spellcraft editor.
class SpellcraftPage : public EditorPage
{
    Q_OBJECT
public:
    SpellcraftPage(EditorHost& host, QWidget* parent = nullptr);
    void LoadSC(QObject* sender);
    void load(QObject* sender) override { LoadSC(sender); }
};
