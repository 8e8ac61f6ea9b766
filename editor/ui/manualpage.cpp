#include "editor/ui/manualpage.h"

ManualEditPage::ManualEditPage(EditorHost& host, QWidget* parent)
    : EditorPage(QStringLiteral("tManEditTab"), host, parent)
{
}

void ManualEditPage::RefreshManualPage(QObject*)
{
    if (State().StartingUp)
        return;
}
