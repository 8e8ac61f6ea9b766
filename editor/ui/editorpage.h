// A page of the main window's page controls, handed the shared editor state through its host.
#pragma once

#include "editor/ui/controls.h"
#include "editor/ui/editorhost.h"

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
