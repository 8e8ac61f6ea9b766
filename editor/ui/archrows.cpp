#include "editor/ui/archrows.h"

#include "editor/ui/controls.h"
#include "editor/ui/editorhost.h"

#include <QVariant>

namespace
{
constexpr const char* TagProperty = "tag";
}

void SetTag(QObject* control, int tag)
{
    control->setProperty(TagProperty, tag);
}

std::uint8_t Tag(const QObject* control)
{
    return static_cast<std::uint8_t>(control->property(TagProperty).toInt());
}

ArchRows::ArchRows(EditorHost& host) : m_host(host) {}

void ArchRows::addRow(const ArchRow& row)
{
    m_rows[Tag(row.arch)] = row;
}

const ArchRow* ArchRows::row(int tag) const
{
    auto found = m_rows.find(tag);
    return found == m_rows.end() ? nullptr : &found->second;
}

void ArchRows::ArchChange(QObject*)
{
    // The rows' refill and stores arrive with the pages that own the rows.
    Q_UNUSED(m_host)
}
