// A page of the main window's page controls, handed the shared editor state through its host.
#pragma once

#include "editor/ui/controls.h"
#include "editor/ui/editorhost.h"
#include "editor/ui/scopes.h"

class EditorPage : public Page
{
    Q_OBJECT
public:
    EditorPage(const QString& objectName, EditorHost& host, QWidget* parent = nullptr)
        : Page(objectName, parent), m_host(host)
    {
    }

protected:
    EditorHost& Host() { return m_host; }
    EditorState& State() { return m_host.State(); }

private:
    EditorHost& m_host;
};

// A drop-down list whose width follows the page's columns rather than its longest line: it asks for room
// for `chars` characters only. Its popup still opens as wide as its lines.
inline void CompactList(DropDownList* list, int chars)
{
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(chars);
}

// A page loader's scope: ControlsLoading set and the page's painting suspended, both undone also when a step
// in between fails. Only the page's own hold is given back: a loader that runs while the window holds its
// painting must not keep the page held once the window lets go.
class LoadingScope
{
public:
    LoadingScope(QWidget* page, bool& controlsLoading) : m_updates(page), m_flag(controlsLoading, true) {}

private:
    UpdatesSuspended m_updates;
    FlagScope m_flag;
};
