// A page of the main window's page controls, handed the shared editor state through its host.
#pragma once

#include "editor/ui/controls.h"
#include "editor/ui/editorhost.h"
#include "editor/ui/scopes.h"

#include <QLabel>

#include <algorithm>
#include <cstring>
#include <initializer_list>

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

// Tab moves through `controls` in the order given: each is put right after the one before it in the focus
// chain. A page builds some controls ahead of the rows they stand below; this gives Tab the reading order.
inline void FollowInTabOrder(std::initializer_list<QWidget*> controls)
{
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

// The width a label needs for the widest text of a form: `form` with its digits, all alike, each of 0 to 9
// ("35.0" stands for every cost from "00.0" to "99.9"). A label whose text handlers rewrite is given it, so
// that no text moves its neighbours or widens the page's column.
inline int WidestTextWidth(QLabel* label, const QString& form)
{
    const QString shown = label->text();
    int width = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        QString text = form;
        for (QChar& c : text)
            if (c.isDigit())
                c = QChar(digit);
        label->setText(text);
        width = std::max(width, label->sizeHint().width());
    }
    label->setText(shown);
    return width;
}

// Watches the record a page loader shows: when the loader leaves it changed (it stored a mended field, also
// when a later step fails), LoaderMended is set so that the stats view follows the record.
template <typename Record> class MendWatch
{
public:
    MendWatch(const Record& record, bool& mended) : m_record(record), m_before(record), m_mended(mended) {}
    ~MendWatch()
    {
        // Byte for byte: the handlers store field by field, so alignment bytes never differ by a load.
        if (std::memcmp(&m_before, &m_record, sizeof(Record)) != 0)
            m_mended = true;
    }
    MendWatch(const MendWatch&) = delete;
    MendWatch& operator=(const MendWatch&) = delete;

private:
    const Record& m_record;
    const Record m_before;
    bool& m_mended;
};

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
