#include "editor/ui/omnicraftpage.h"

OmnicraftPage::OmnicraftPage(EditorHost& host, QWidget* parent) : EditorPage(QStringLiteral("tOmnicraft"), host, parent)
{
}

void OmnicraftPage::BuildOmniListBoxes(QObject*)
{
    if (State().StartingUp)
        return;
}
