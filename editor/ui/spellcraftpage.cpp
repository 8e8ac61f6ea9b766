#include "editor/ui/spellcraftpage.h"

SpellcraftPage::SpellcraftPage(EditorHost& host, QWidget* parent)
    : EditorPage(QStringLiteral("tCrafting"), host, parent)
{
}

void SpellcraftPage::LoadSC(QObject*)
{
    if (State().StartingUp)
        return;
}
